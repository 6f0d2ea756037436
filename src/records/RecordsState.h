#pragma once
// What the run's records keep between their procedures: the run values copied from the
// sample frame when a run starts, the porous-body report name, and the main window's data
// controls on "Samples" (Data2) and "measurements" (DataMeas).
#include <QString>

#include "db/RecordSet.h"

// Set when a run starts; read by the measurement record writer, the run and the reduction.
extern QString SampleTitle;
extern float gParticleDensity;     // kg/m3
extern float gParticleSoundSpeed;  // m/s
extern float gWeightFraction;      // fraction of the dispersed phases, not %

// The current porous-body report's name; stored with each measurement in porous-body mode.
extern QString PorousReportName;

// Data2 stands on the newest sample row once a run has started; DataMeas on the
// measurement row being written or written last.
extern db::RecordSet Data2;
extern db::RecordSet DataMeas;

void ResetRecordsState();
