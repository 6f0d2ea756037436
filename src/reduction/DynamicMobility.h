#pragma once
// The second half of an electroacoustic reduction: the mean electroacoustic vector over
// the valid gaps of each frequency, less the transducer loss, calibrated into the dynamic
// mobility spectrum in ColloidLoss(f, 0), and the probe spectra calibration that makes a
// calibration sample's spectrum flat.
#include <cstdint>

#include "reduction/CalculateArrays.h"
#include "reduction/CviCorrections.h"

// The mean of unit-free vectors given as losses (dB) and phases (degrees), as loss and
// phase again; pi is taken as 3.14159 both ways, as the calibrations were made with it.
struct CviVector {
  float magnitudeDb = 0;  // -300 for a vector of length 1E-20 or less
  float phase = 0;        // 0 <= phase < 360
};
// Adds one gap's loss and phase to the running sums.
void AddCviGap(float lossDb, float phase, float& sumReal, float& sumImag);
CviVector MeanCviVector(float sumReal, float sumImag, int count);

// The phase table's calibrated entry: old - first + here, folded once only when above 360
// or below 0, so an entry of exactly 360 stays.
float CalibratedCviPhase(float old, float firstPhase, float phase);

// Where a CVI grid's measurements start: gap 3 behind the two echoes of a probe without
// electroacoustic gap, else gap 1.
int FirstCviGap();

// The rest of the branch: colloid loss per gap, dynamic mobility per frequency (with
// `calibrate`, the response and phase tables first), then the end of the branch: the
// calibration box unticked, the summary box, the graphs and the test file's row.
void ReduceDynamicMobility(ReductionRun& r, bool calibrate, const CviLastFrequency& last);
