/*
 * Clears the measured grid's record first, then the protocol in force.
 */
#include "state/protocol/ProtocolStateReset.h"

#include "state/protocol/GridRecord.h"
#include "state/protocol/MeasurementProtocol.h"

void ResetProtocolStateOwners() {
  ResetGridRecordState();
  ResetProtocolState();
}
