#pragma once
// What the grid raw-data display keeps between grids.
#include <QRect>
#include <QString>
#include <optional>

// The sample's given sound speed, m/s.
extern float GivenSoundSpeed;

void ResetGridViewState();

// The grid window as readers beyond it see it; the grid window, above this folder, installs
// itself at start-up. Without it NullGridWindowView stands in: no window loaded.
class GridWindowView {
 public:
  virtual ~GridWindowView() = default;
  // The caption of the window's lblTOF_f (the position, in the attenuation grid's frequency
  // list, of the frequency nearest 10 MHz); empty while the window is not loaded or has no
  // such label.
  virtual QString tofFrequencyCaption() = 0;
  // Where the window stands, in twips, while it is loaded.
  virtual std::optional<QRect> place() = 0;
};

class NullGridWindowView final : public GridWindowView {
 public:
  QString tofFrequencyCaption() override { return {}; }
  std::optional<QRect> place() override { return std::nullopt; }
};

// nullptr puts the stand-in back; returns the view replaced (nullptr for the stand-in).
GridWindowView* InstallGridWindowView(GridWindowView* view);
// The installed view's answers.
QString GridTOFFrequencyCaption();
std::optional<QRect> GridWindowPlace();
