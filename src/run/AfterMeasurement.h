#pragma once
// What the experiment loop does once a repetition has been measured: one branch (the
// porous-body evaluation, the real-time analysis or the data-view refresh).
namespace run {

// Called by the experiment loop after each repetition's record write. recordWritten: the
// writer stored this repetition's record; the branches act only on such a record.
void AfterMeasurement(bool recordWritten);

}  // namespace run
