#include "core/InstrumentStatusUpdate.h"

namespace {
std::function<void()>& Hook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void PressInstrumentStatusUpdate() {
  if (Hook()) Hook()();
}

void SetInstrumentStatusUpdateHook(std::function<void()> press) { Hook() = std::move(press); }
