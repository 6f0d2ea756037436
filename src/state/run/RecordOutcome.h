#pragma once
// Whether the last press of the main window's "Write db" stored its measurement row: the
// writer sets it, the experiment loop reads it, so the branch after a repetition acts only
// on a record that repetition wrote.
namespace run {

void SetRecordStored(bool stored);
bool RecordStored();

// The last press found that the database cannot store a record at all (a full disk, a file
// locked or read-only) and told the operator so: the run stops rather than measure on.
void SetRecordStoreRefused(bool refused);
bool RecordStoreRefused();

void ResetRecordOutcomeState();

}  // namespace run
