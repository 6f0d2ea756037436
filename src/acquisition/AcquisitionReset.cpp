#include "acquisition/AcquisitionReset.h"

#include "acquisition/Averaging.h"
#include "acquisition/CollectionRecord.h"
#include "acquisition/PointMeasurement.h"
#include "acquisition/PointRecord.h"
#include "acquisition/ProcessRF.h"

void ResetAcquisitionOwners() {
  ResetAcquisitionState();
  ResetPointState();
  ResetPointMeasurementState();
  ResetAveragingState();
  ResetProcessRFState();
}
