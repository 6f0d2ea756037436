#pragma once
// The step after the size searches: the theory of the best unimodal and bimodal
// distributions recomputed, their percentiles taken, the sound speeds at the
// time-of-flight point, the spectra brought back from the reduced unit to dB/cm/MHz, and
// the tables "AttComponents.csv", "spsd.csv" and "satt.csv" in the data folder. Each
// statement is a quiet step: a file that cannot be written is skipped and the results
// still come.
#include <QString>
#include <QVariant>

#include "analysis/engine/AnalysisHost.h"
#include "analysis/results/SizeRoutines.h"

namespace analysis {

// What the step reads of the record and the window.
struct ComponentInputs {
  QVariant v7;                     // record field "V7": the time-of-flight point
  QString measured_sound_speed;    // caption of lblSSpeedExp, m/s
  bool triple_mixture = false;     // chkTripleMixture ticked
};

void write_components_files(AnalysisState& s, SizeRoutines& routines, const ComponentInputs& in);

// The phase speed from the measured speed c_m and the theory's slope at point k (the first
// point takes the slope of points 1 and 2); 0 without a measured speed or when q <= 0.
// Raises when the slope has no value.
float PhaseSpeed(const AnalysisState& s, int k, double c_m);

}  // namespace analysis
