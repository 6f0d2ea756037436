/*
 * Runs a statement, turns whatever it throws into an error number, and reports a non-zero number
 * in a box, so that the calling handler can carry on.
 */
#include "calibration/wizards/WizardSteps.h"

#include "platform/NumberForms.h"
#include "platform/Prompts.h"

void ShowNextStepError(int number, const QString& title) {
  QString text;
  switch (number) {
    case 68: text = QStringLiteral("Error 68: Drive not available"); break;
    case 76: text = QStringLiteral("Error 76: Path not Found "); break;
    default: text = "Error " + rt::CStr(number) + " occurred"; break;
  }
  prompts::MsgBox(text, prompts::OKOnly, title);
}

namespace wizard {

int StatementError(const std::function<void()>& statement) {
  try {
    statement();
    return 0;
  } catch (const rt::RuntimeError& e) {
    // Zero means success to NextStatement, so an error carrying number 0 is given another number.
    return e.number() ? e.number() : rt::ErrInvalidCall;
  } catch (...) {
    return rt::ErrInvalidCall;
  }
}

void NextStatement(const QString& title, const std::function<void()>& statement) {
  if (const int n = StatementError(statement)) ShowNextStepError(n, title);
}

}  // namespace wizard
