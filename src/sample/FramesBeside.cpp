#include "sample/FramesBeside.h"

#include <utility>

#include "platform/RuntimeError.h"

namespace sample {

namespace {

FramesBeside*& Installed() {
  static FramesBeside* frames = nullptr;
  return frames;
}

// [[noreturn]] lets the bool and double methods below end without a return statement.
[[noreturn]] void NotLoaded() { rt::Raise(rt::ErrObjectVariable, QStringLiteral("The main window is not loaded")); }

}  // namespace

bool NullFramesBeside::attenuationMeasured() { NotLoaded(); }
void NullFramesBeside::setAttenuationMeasured(bool) { NotLoaded(); }
void NullFramesBeside::clearAprioriTick() { NotLoaded(); }
void NullFramesBeside::setAprioriText(AprioriBox, const QString&) { NotLoaded(); }
bool NullFramesBeside::aprioriFrameShown() { NotLoaded(); }
void NullFramesBeside::showAprioriFrame(bool) { NotLoaded(); }
void NullFramesBeside::showAprioriExtraSize(bool) { NotLoaded(); }
double NullFramesBeside::voidPercent() { NotLoaded(); }
void NullFramesBeside::showPorousCoefficient(int, const QString&) { NotLoaded(); }
void NullFramesBeside::fitExtraPhaseRows(bool) { NotLoaded(); }

// The pointer is borrowed: nothing here deletes it, so whoever installs frames must replace them
// before they are destroyed.
FramesBeside* InstallFramesBeside(FramesBeside* frames) { return std::exchange(Installed(), frames); }

FramesBeside& Beside() {
  static NullFramesBeside none;
  return Installed() ? *Installed() : none;
}

}  // namespace sample
