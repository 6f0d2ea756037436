#pragma once
// What every calibration wizard's window starts with: its caption, and a fixed border whose
// title bar has no control box, since a wizard ends through its own buttons.
#include <QString>
#include <Qt>

class QPlainTextEdit;
namespace ui {
class Form;
}

namespace wizard {

void StartWizardWindow(ui::Form& w, const QString& caption, Qt::WindowType kind = Qt::Window);
// The instructions box: read only, without a frame, its lines wrapped to its width.
void ShowInstructionsOnly(QPlainTextEdit* box);

}  // namespace wizard
