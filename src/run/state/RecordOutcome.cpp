/*
 * Keeps one process-wide flag, false at start, behind a setter, getter and reset.
 */
#include "run/state/RecordOutcome.h"

namespace run {
namespace {
bool gStored = false;
}

void SetRecordStored(bool stored) { gStored = stored; }
bool RecordStored() { return gStored; }
void ResetRecordOutcomeState() { gStored = false; }

}  // namespace run
