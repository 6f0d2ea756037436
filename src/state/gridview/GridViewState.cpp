/*
 * Keeps the given sound speed and a pointer to the grid window's view, to which the caption and
 * place queries are forwarded. Resetting clears the speed but leaves the installed view in place.
 */
#include "state/gridview/GridViewState.h"

#include <utility>

float GivenSoundSpeed = 0;

void ResetGridViewState() { GivenSoundSpeed = 0; }

namespace {
GridWindowView*& InstalledGridWindow() {
  static GridWindowView* view = nullptr;
  return view;
}
GridWindowView& GridWindow() {
  static NullGridWindowView none;
  return InstalledGridWindow() ? *InstalledGridWindow() : none;
}
}  // namespace

GridWindowView* InstallGridWindowView(GridWindowView* view) { return std::exchange(InstalledGridWindow(), view); }
QString GridTOFFrequencyCaption() { return GridWindow().tofFrequencyCaption(); }
std::optional<QRect> GridWindowPlace() { return GridWindow().place(); }
