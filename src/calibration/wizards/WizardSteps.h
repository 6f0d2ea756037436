#pragma once
// What the calibration wizards' Next handlers share: the box a failed statement shows
// before the handler goes on.
#include <QString>
#include <functional>

#include "core/MainFace.h"
#include "platform/RuntimeError.h"

// "Error 68: Drive not available", "Error 76: Path not Found " or "Error N occurred", under
// the handler's own title.
void ShowNextStepError(int number, const QString& title);

namespace wizard {

// The number of the error a statement raised (Invalid procedure call for one without a
// number), 0 when it ran through.
int StatementError(const std::function<void()>& statement);

// One statement of a Next handler: a failure gets the handler's box, then the handler goes on.
void NextStatement(const QString& title, const std::function<void()>& statement);

// A main-window control a wizard cannot do without; a missing one raises Object variable.
template <class T>
T* Main(MainCtl name, int index = -1) {
  T* c = MainWidget<T>(name, index);
  if (!c) rt::Raise(rt::ErrObjectVariable);
  return c;
}

}  // namespace wizard
