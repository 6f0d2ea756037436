/*
 * Holds the run values and record sets the records share; one reset clears them together with the
 * measurement record's state, so none outlives the others.
 */
#include "records/RecordsState.h"

#include "records/MeasurementRecord.h"

QString SampleTitle;
float gParticleDensity = 0;
float gParticleSoundSpeed = 0;
float gWeightFraction = 0;
QString PorousReportName;
db::RecordSet Data2;
db::RecordSet DataMeas;

void ResetRecordsState() {
  SampleTitle.clear();
  gParticleDensity = 0;
  gParticleSoundSpeed = 0;
  gWeightFraction = 0;
  PorousReportName.clear();
  Data2 = {};
  DataMeas = {};
  records::ResetMeasurementRecordState();
}
