#include "calibration/wizards/WizardWindow.h"

#include <QFrame>
#include <QPlainTextEdit>

#include "core/MainFace.h"
#include "platform/Form.h"

namespace wizard {

void StartWizardWindow(ui::Form& w, const QString& caption, Qt::WindowType kind) {
  w.setCaption(caption);
  const Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
  // Owned by the main window, the wizard stays above it while the run it started raises the
  // main window. A window manager keeps only a dialog above its owner; a plain window owned
  // by another stands free of it.
  if (QWidget* main = MainFrame(); main && main != &w) w.setParent(main, flags | Qt::Dialog);
  else w.setWindowFlags(flags | kind);
}

void ShowInstructionsOnly(QPlainTextEdit* box) {
  box->setReadOnly(true);
  box->setFrameShape(QFrame::NoFrame);
  box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

}  // namespace wizard
