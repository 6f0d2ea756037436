/*
 * Passes calls from the sample definition on to callbacks kept in one static set. Each function in
 * beside picks its callback from Stored(), has Installed() check it and then calls it, so
 * InstallNeighbourFrames has to run first.
 */
#include "sample/NeighbourFrames.h"

#include "platform/RuntimeError.h"

namespace sample {

namespace {

NeighbourFrames& Stored() {
  static NeighbourFrames frames;
  return frames;
}

// Works for every callback signature, since F is deduced. Testing first turns an empty callback
// into error 91 instead of std::bad_function_call.
template <class F>
const F& Installed(const F& f) {
  if (!f) rt::Raise(rt::ErrObjectVariable, QStringLiteral("The main window is not loaded"));
  return f;
}

}  // namespace

// Replaces the whole set: a callback left empty here raises 91 even if the previous set had it.
void InstallNeighbourFrames(NeighbourFrames frames) { Stored() = std::move(frames); }

namespace beside {
bool AttenuationMeasured() { return Installed(Stored().attenuationMeasured)(); }
void SetAttenuationMeasured(bool on) { Installed(Stored().setAttenuationMeasured)(on); }
void ClearAprioriTick() { Installed(Stored().clearAprioriTick)(); }
void SetAprioriText(AprioriBox box, const QString& text) { Installed(Stored().setAprioriText)(box, text); }
bool AprioriFrameShown() { return Installed(Stored().aprioriFrameShown)(); }
void ShowAprioriFrame(bool shown) { Installed(Stored().showAprioriFrame)(shown); }
void ShowAprioriExtraSize(bool shown) { Installed(Stored().showAprioriExtraSize)(shown); }
double VoidPercent() { return Installed(Stored().voidPercent)(); }
void ShowPorousCoefficient(int index, const QString& text) { Installed(Stored().showPorousCoefficient)(index, text); }
void FitExtraPhaseRows(bool shown) { Installed(Stored().fitExtraPhaseRows)(shown); }
}  // namespace beside

}  // namespace sample
