#pragma once
// The experiment design's temperature dimension as the temperature windows ask it: the design
// lies above the devices and installs this (design::WireExperimentDesign); a reset of the
// shared state keeps it. Without it nothing is held, shown or given back, as without the
// main window.
#include <QString>
#include <functional>

namespace tempdesign {

struct Dimension {
  // The dimension marked for its editor; the mark taken off.
  std::function<bool(int slot)> heldForEditor;
  std::function<void(int slot)> release;
  // `text` as the only entry, chosen, of the dimension's protocol list.
  std::function<void(int slot, const QString& text)> showProtocol;
  // The design frame enabled again.
  std::function<void()> enableFrame;
};
void Install(Dimension dimension);
const Dimension& Installed();

}  // namespace tempdesign
