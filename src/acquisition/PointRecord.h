#pragma once
// The point-computation record `pc`: the one grid point being measured, shared by the point
// window, the signal-processor window and the grid loop, and the time stamps of the point in
// progress. Fields keep the record's order and widths; "x100 ns" is the board's gate unit.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "platform/Array.h"
#include "platform/SpProtocol.h"

struct PointComputation {
  float Freq = 0;                  // MHz
  float Gap = 0;                   // mm
  int16_t Mux = 0;                 // receiver multiplexer code
  int16_t AttNo = 0;               // attenuator number to start from; after a point, the one used
  float soundvelocity = 0;         // m/s
  float SoundVelocityError = 0;    // m/s, within -500..500
  int32_t Count = 0;               // pulses; after a point, those needed for the S/N target
  float SampleDelay = 0;           // us, with the running correction
  float TransducerDelay = 0;       // us
  float ProcessDelay = 0;          // us, receive chain up to the converter
  int16_t VideoAdjDelay = 0;       // x100 ns
  int16_t TGPeriod = 0;            // x100 ns
  int16_t TGWidth = 0;             // x100 ns
  int16_t RGDelay = 0;             // x100 ns, 1..32000
  int16_t RGWidth = 0;             // x100 ns
  int16_t CGDelay = 0;             // x100 ns
  float Level = 0;                 // dBm
  float Phase = 0;                 // degrees
  float SNR = 0;                   // dB
  float CGDelayOptimum = 0;        // x100 ns; -999 when the last gate alignment found none
  float OntheFlySSCorrection = 0;  // us, running correction of the sample delay
  // Not in the classic record: true only while Level, Phase, SNR, AttNo and Count hold the
  // result of the point last measured; a stopped or failed measurement leaves it false.
  bool Measured = false;
};

extern PointComputation pc;

// The fields of a point that the signal-processor window's "Get point spec" copies
// (sp/ApplyPoint.h); the window reads pc through them.
struct PointSpec;
PointSpec PointSpecOf(const PointComputation& point);

// pc.Mux holds one of the board's channel codes, MuxCode (platform/SpProtocol.h).

// Time stamps of the point in progress (seconds since midnight), indexes 0..6: 0 and 1 by
// the grid loop before the point and before "Start", 2 after ComputeParameters, 4 after
// SetPointHardware, 5 after AccumulatePulses, 6 by the grid loop after the point.
extern rt::Array<float> PointTimes;

// The value CGDelayOptimum holds when no gate alignment found an optimum.
constexpr float kNoCGDelayOptimum = -999.0f;

// The controls of other windows that the timing reads: the signal-processor panel's
// chkAutoPeriod and the grid window's "Write Sound Speed details" item. The program's
// wiring installs the source at start-up; without one both read unticked.
struct PointTimingSwitches {
  bool autoPeriod = false;
  bool writeSoundSpeedFile = false;
};
void SetPointTimingSwitchesSource(std::function<PointTimingSwitches()> source);
PointTimingSwitches CurrentPointTimingSwitches();

// The intermediate values of one timing computation that only the debug box shows (us).
struct PointTimingDetail {
  double rfAmpDelayUs = 0;
  double videoResponseUs = 0;
  double totalVideoDelayUs = 0;
  double uncorrectedSampleDelayUs = 0;
  int32_t basePeriod = 0;  // P0, 100 ns units
};

// The timing of the point in pc (fields 4, 8..16 and the running correction) from its
// frequency, gap, channel and sound velocity, ThisGrid, IC and the point's raw record.
// A failure (an Integer field out of range, a sound velocity of 0 where the channel divides
// by it, a point outside SensorLevel) raises at that step: the fields computed before keep
// their new values. `soundSpeedLine`, when given, receives the attenuation channel's
// sound-speed detail line at the moment it is formed.
void ComputePointTiming(bool autoPeriod, const std::function<void(const QString&)>& soundSpeedLine,
                        PointTimingDetail& detail);

// The value boxes' texts of pc, box 0..14.
std::array<QString, 15> PointParameterTexts();
// The debug box's text for the last computation.
QString PointDebugText(const PointTimingDetail& detail);
inline const QString kPointDebugTitle = QStringLiteral("Point computations  PC()");

// The editor: stores the leading number of `text` into the field of value box `box` when
// it lies in that box's range; false (pc unchanged) otherwise and for boxes 6..14.
bool StorePointEntry(int box, const QString& text);

// pc, PointTimes and the switches' source back to their start values.
void ResetPointState();

// The hooks by which the signal-processor window and the board's self-test reach the point
// measurement above them. Installed by the program's wiring (and by every test fixture).
void WireAcquisition();
