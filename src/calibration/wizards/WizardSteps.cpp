#include "calibration/wizards/WizardSteps.h"

#include "platform/Forms.h"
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
