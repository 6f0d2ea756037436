/*
 * Holds the entered sound speed and answers questions about the grid window for code that does not
 * include its class.
 */
#include "gridview/state/GridViewState.h"

#include <QLabel>

#include "platform/Form.h"

float GivenSoundSpeed = 0;

void ResetGridViewState() { GivenSoundSpeed = 0; }

QString GridTOFFrequencyCaption() {
  ui::Form* grid = ui::Forms::loadedNamed(QStringLiteral("frmGrid"));
  if (!grid || !grid->has(QStringLiteral("lblTOF_f"))) return {};
  return grid->ctl<QLabel>(QStringLiteral("lblTOF_f"))->text();
}

namespace {
// Kept inside a function so that it exists before its first use, even during start-up.
std::function<QString()>& SampleTitleSource() {
  static std::function<QString()> source;
  return source;
}
}  // namespace

void SetSampleTitleSource(std::function<QString()> source) { SampleTitleSource() = std::move(source); }
QString GridSampleTitle() { return SampleTitleSource() ? SampleTitleSource()() : QString(); }
