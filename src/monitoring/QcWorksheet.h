#pragma once
// Make Report of the quality-control worksheet as plain arithmetic: the values of the
// worksheet's boxes in, the texts its result boxes take and the messages it shows out, in
// the order the worksheet shows them. A divisor the operator left at 0 (or at a text that
// is no number) stops it before anything is computed.
#include <QString>
#include <optional>
#include <vector>

#include "core/WaterDensity.h"

namespace qc {

// The boxes Make Report reads, as their numeric values.
struct WorksheetValues {
  double weightSolid = 0;          // txtWeightSolid: dry weight, g
  double weightWeight = 0;         // txtWeightWeight: wet weight, g
  double weightDilute = 0;         // txtWeightDilute: water added, g
  double weightInitialSlurry = 0;  // txtWeightInitialSlurry: slurry taken, g
  double density1 = 0;             // txtDensity1: small particles, g/cm3
  double density2 = 0;             // txtDensity2: large particles, g/cm3
  double temperature = 0;          // txtTemperature: degrees C
  double weightVolume = 0;         // txtWeightVolume: weight of the volume, g
  double volumeWeight = 0;         // txtVolumeWeight: the volume, ml
  bool runAnalysis = false;        // chkRunAnalysis
};

// The working values, single precision, in the order they are set.
struct WorkingValues {
  float WeightFraction = 0, Wfr1 = 0, Wfr2 = 0, Density1 = 0, Density2 = 0, DensitySystem = 0, DensityMedia = 0,
        SampleTemperature = 0;
};

// What Make Report writes: a box left as it stands has no text here.
struct Report {
  std::optional<QString> weightFraction, weightFractionInitial, densityMedia, wfr1, wfr2, largeToSmall;
  // The message boxes, in order.
  std::vector<QString> messages;
  // Make Report went through to its end; with runAnalysis it releases the run.
  bool completed = false;
  // Completed with "run Analysis" ticked: the waiting run may go on.
  bool release = false;
  WorkingValues working;
};

// Water density in g/cm3 at `celsius`, computed in double and held in single precision.
inline float WaterDensity(float celsius) { return WaterDensitySingle(celsius); }

Report MakeReport(const WorksheetValues& in);

// What Run Measurement needs before it starts a run: the sample ID typed and a measurement
// chosen in the main window's experiment design. Empty when both are there, else one
// message that names every missing item.
QString MeasurementStartProblem(const QString& sampleId, bool measurementChosen);

// A box of the worksheet that should hold a number: the words the operator reads for it and
// its text.
struct NumberBox {
  QString words, text;
};
// One message naming each box whose text is not a number (an empty one is not named: it is
// not entered yet); empty when every text is a number.
QString NotNumbersMessage(const std::vector<NumberBox>& boxes);

}  // namespace qc
