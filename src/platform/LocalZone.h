#pragma once
// The local zone of the program's dates.

namespace clk {

// Names the system's zone file as the local zone when no zone is named: glibc then reads
// it once instead of looking at it again at every local time Qt converts. Call before any
// date is used; a zone already named stays.
void PinLocalZone();

}  // namespace clk
