#pragma once
// The grid definition and the measurement-protocol record that holds up to four of them.
// Plain value records: assigning one copies every field. ThisGrid is the grid being
// measured, a copy of one row of the protocol's table that never flows back into it.
#include <QDateTime>
#include <QString>
#include <cstdint>

#include "platform/Array.h"
#include "platform/DeferredText.h"
#include "state/reduction/GridData.h"

// Measured property of a grid (GridRecord::param).
namespace GridParam {
constexpr int32_t Reference = 0;  // every point on the reference channel (legacy grid table)
constexpr int32_t Attenuation = 1;
constexpr int32_t Conductivity = 2;
constexpr int32_t CVI = 3;
constexpr int32_t Impedance = 4;
}  // namespace GridParam

// Bits of NomParamStatus and of a grid's ParamStatus.
namespace ProtocolStatus {
constexpr int32_t SetupModeBits = 0x0F;  // NomParamStatus: setup mode; ParamStatus: preset code
constexpr int32_t Modified = 0x20;
constexpr int32_t NotDefined = 0x40;
constexpr int32_t OtherDataPlace = 0x80;  // NomParamStatus only
}  // namespace ProtocolStatus

// One grid definition: the frequency and gap schedule (MHz, mm), the run parameters of the
// point measurement (dB, s) and the limits of the data reduction.
struct GridRecord {
  int16_t fn = 0;  // frequency being measured, 1..fnum
  int16_t gn = 0;  // gap being measured, 0 the reference channel
  int32_t param = 0;
  float flo = 0;
  float fhi = 0;
  int16_t fnum = 0;
  int16_t fscale = 0;
  int16_t fdir = 0;
  float glo = 0;
  float ghi = 0;
  int16_t gnum = 0;
  int16_t gscale = 0;
  int16_t gdir = 0;
  int32_t ParamStatus = 0;
  int16_t RunLevel = 0;
  float EquilibrateTime = 0;
  int16_t SNTarget = 0;
  int16_t SNAbort = 0;
  float ITMax = 0;  // s; fractions of a second are offered
  int16_t GapMode = 0;
  int16_t TargetGaps = 0;
  int16_t MeasureRef = 0;
  int32_t GapMask = 0;
  int32_t FreqMask = 0;
  int16_t AuxInfo = 0;
  int16_t AuxInfo2 = 0;  // 1: subtract the saved ion-vibration signal
  int16_t SNMin = 0;
  int16_t SignalMin = 0;
  int16_t SensorLossMax = 0;
  int16_t ColloidLossMax = 0;
  // The three error limits are offered in fractions (0.01 dB/cm, 0.1 %), so they are floats.
  float dbCmErrorMax = 0;
  float dbCmMhzErrorMax = 0;
  float PercentErrorMax = 0;
  float CCMin = 0;
  int16_t MinGaps = 0;
  int16_t MaxPolyDegree = 0;
  int16_t BimodalThreshold = 0;

  bool operator==(const GridRecord&) const = default;
};

// The grid's frequencies, MHz, into freq(1..fnum) and its gaps, mm, into gap(0..gnum), gap(0)
// = 0 being the reference channel, each spaced as the grid's scale and direction say. A
// frequency list that cannot be spaced (a logarithmic scale from 0 or below) still lets the
// gaps be spaced, and raises after them; gaps that cannot be spaced leave gap as it was.
void FillGridArrays(const GridRecord& grid, rt::Array<float>& freq, rt::Array<float>& gap);

// The measurement conditions of one repetition, in the record's entry order; no part reads
// the two zero entries or the time.
struct MeasConditionsRecord {
  int16_t Zero1 = 0;
  double pH = 0;
  int16_t Zero2 = 0;
  double Temp = 0;  // degrees C
  QDateTime When;
};

// What an experiment measures and how.
struct MeasurementProtocol {
  MeasurementProtocol() : GridDef(0, 4), GridResults(0, 21, 0, 4) {}
  int32_t DataPlace = 0;  // 0 Trash, 1 Database, 2 Excel File, 3 Database & Excel File
  int32_t TxtFileFormat = 0;
  int32_t NomParamStatus = 0;
  int16_t RepeatCount = 0;
  int16_t Snum = 0;  // active grids are GridDef(1)..GridDef(Snum)
  rt::Array<GridRecord> GridDef;
  int16_t CurrentGrid = 0;
  MeasConditionsRecord MeasConditions;
  // Frequency 0..21 by grid 0..4, as the grid's reduction left them. An attenuation grid
  // holds the attenuation in dB/cm/MHz (magnitude) and its error (SN), the sound speed and
  // its error in m/s (phase, CGDelayOptimum); the other grids their magnitude and its phase
  // in degrees.
  Array2D<GridPoint> GridResults;
  DeferredText RawDataText;  // the raw data of the last attenuation grid, built when read
};

// The grid being measured.
extern GridRecord ThisGrid;

// ThisGrid back to its start value (every field 0).
void ResetGridRecordState();
