#include "run/NonAqProbe.h"

namespace run {

namespace {
std::function<NonAqProbeWindow*()>& Source() {
  static std::function<NonAqProbeWindow*()> source;
  return source;
}
}  // namespace

NonAqProbeWindow* NonAqProbe() { return Source() ? Source()() : nullptr; }
void SetNonAqProbe(std::function<NonAqProbeWindow*()> source) { Source() = std::move(source); }

}  // namespace run
