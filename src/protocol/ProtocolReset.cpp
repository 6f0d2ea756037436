#include "protocol/ProtocolReset.h"

#include "protocol/ExperimentDesign.h"
#include "protocol/FrmMeasProt.h"

void ResetProtocolOwners() {
  FrmMeasProt::mEdit = MeasurementProtocol{};
  ResetExperimentDesignState();
}
