#include "calibration/wizards/WizardWindow.h"

#include <QFrame>
#include <QPlainTextEdit>

#include "platform/Form.h"

namespace wizard {

void StartWizardWindow(ui::Form& w, const QString& caption, Qt::WindowType kind) {
  w.setCaption(caption);
  w.setWindowFlags(kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
}

void ShowInstructionsOnly(QPlainTextEdit* box) {
  box->setReadOnly(true);
  box->setFrameShape(QFrame::NoFrame);
  box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

}  // namespace wizard
