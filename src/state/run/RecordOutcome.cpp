/*
 * Keeps two independent flags about the last record write; setting one leaves the other as it was,
 * and reset clears both.
 */
#include "state/run/RecordOutcome.h"

namespace run {
namespace {
bool gStored = false;
bool gRefused = false;
}

void SetRecordStored(bool stored) { gStored = stored; }
bool RecordStored() { return gStored; }
void SetRecordStoreRefused(bool refused) { gRefused = refused; }
bool RecordStoreRefused() { return gRefused; }
void ResetRecordOutcomeState() {
  gStored = false;
  gRefused = false;
}

}  // namespace run
