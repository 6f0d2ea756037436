#include "state/gridview/GridViewState.h"

float GivenSoundSpeed = 0;

void ResetGridViewState() { GivenSoundSpeed = 0; }

namespace {
std::function<QString()>& SampleTitleSource() {
  static std::function<QString()> source;
  return source;
}
std::function<QString()>& TOFFrequencySource() {
  static std::function<QString()> source;
  return source;
}
std::function<std::optional<QRect>()>& WindowPlaceSource() {
  static std::function<std::optional<QRect>()> source;
  return source;
}
}  // namespace

void SetGridTOFFrequencySource(std::function<QString()> source) { TOFFrequencySource() = std::move(source); }
QString GridTOFFrequencyCaption() { return TOFFrequencySource() ? TOFFrequencySource()() : QString(); }

void SetGridWindowPlaceSource(std::function<std::optional<QRect>()> source) { WindowPlaceSource() = std::move(source); }
std::optional<QRect> GridWindowPlace() { return WindowPlaceSource() ? WindowPlaceSource()() : std::nullopt; }

void SetSampleTitleSource(std::function<QString()> source) { SampleTitleSource() = std::move(source); }
QString GridSampleTitle() { return SampleTitleSource() ? SampleTitleSource()() : QString(); }
