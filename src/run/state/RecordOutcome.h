#pragma once
// Whether the last press of the main window's "Write db" stored its measurement row: the
// writer sets it, the experiment loop reads it, so the branch after a repetition acts only
// on a record that repetition wrote.
namespace run {

void SetRecordStored(bool stored);
bool RecordStored();

void ResetRecordOutcomeState();

}  // namespace run
