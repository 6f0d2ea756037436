/*
 * Keeps the probe window's pointer in a function-local static; installing swaps it and hands back
 * the previous one undeleted.
 */
#include "run/NonAqProbe.h"

#include <utility>

namespace run {

namespace {
NonAqProbeWindow*& Installed() {
  static NonAqProbeWindow* probe = nullptr;
  return probe;
}
}  // namespace

NonAqProbeWindow* NonAqProbe() { return Installed(); }
NonAqProbeWindow* InstallNonAqProbe(NonAqProbeWindow* probe) { return std::exchange(Installed(), probe); }

}  // namespace run
