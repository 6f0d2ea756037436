/*
 * Resets the grid being measured, then the protocol and run mode.
 */
#include "state/protocol/ProtocolStateOwners.h"

#include "state/protocol/GridRecord.h"
#include "state/protocol/MeasurementProtocol.h"

void ResetProtocolStateOwners() {
  ResetGridRecordState();
  ResetProtocolState();
}
