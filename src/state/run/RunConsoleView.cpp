/*
 * Forwards the run's queries and commands to the installed main-window view, or to a null view
 * while none is installed. Where the view has no value to give, some functions fall back to a
 * neutral answer and others raise.
 */
#include "state/run/RunConsoleView.h"

#include <utility>

#include "platform/RuntimeError.h"

namespace console {

namespace {

View*& Installed() {
  static View* view = nullptr;
  return view;
}

View& Shown() {
  static NullView none;
  return Installed() ? *Installed() : none;
}

[[noreturn]] void NoWindow() { rt::Raise(rt::ErrObjectVariable, QStringLiteral("The main window is not loaded")); }

}  // namespace

void NullView::setRunTimeAnalysisState(int16_t) { NoWindow(); }
void NullView::pressRun() { NoWindow(); }
void NullView::setRunEnabled(bool, bool strict) {
  if (strict) NoWindow();
}

View* Install(View* view) { return std::exchange(Installed(), view); }

QString StartedText(bool strict) {
  // An empty text from the view is returned as it is; strict matters only when there is no text at
  // all.
  if (const auto text = Shown().startedText()) return *text;
  if (strict) NoWindow();
  return {};
}

QString PauseCaption() { return Shown().pauseCaption().value_or(QString()); }

int16_t RunTimeAnalysisState() {
  // RunTimeAnalysisMarked takes a missing state as 0, but here it raises; NoWindow does not
  // return, so that path needs no value.
  if (const auto state = Shown().runTimeAnalysisState()) return *state;
  NoWindow();
}

void SetRunTimeAnalysisState(int16_t state) { Shown().setRunTimeAnalysisState(state); }

bool RunTimeAnalysisMarked() { return Shown().runTimeAnalysisState().value_or(0) != 0; }

bool CollectingData() { return Shown().collectingData(); }

void ClearCollectingData() { Shown().clearCollectingData(); }

void PressRun() { Shown().pressRun(); }

void SetRunEnabled(bool on, bool strict) { Shown().setRunEnabled(on, strict); }

}  // namespace console
