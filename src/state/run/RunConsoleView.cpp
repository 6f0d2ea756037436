#include "state/run/RunConsoleView.h"

#include "platform/RuntimeError.h"

namespace console {

namespace {

View& Installed() {
  static View view;
  return view;
}

[[noreturn]] void NoWindow() { rt::Raise(rt::ErrObjectVariable, QStringLiteral("The main window is not loaded")); }

}  // namespace

void Install(View view) { Installed() = std::move(view); }

QString StartedText(bool strict) {
  const View& v = Installed();
  if (const auto text = v.startedText ? v.startedText() : std::nullopt) return *text;
  if (strict) NoWindow();
  return {};
}

QString PauseCaption() {
  const View& v = Installed();
  return (v.pauseCaption ? v.pauseCaption() : std::nullopt).value_or(QString());
}

int16_t RunTimeAnalysisState() {
  const View& v = Installed();
  if (const auto state = v.runTimeAnalysisState ? v.runTimeAnalysisState() : std::nullopt) return *state;
  NoWindow();
}

void SetRunTimeAnalysisState(int16_t state) {
  if (!Installed().setRunTimeAnalysisState) NoWindow();
  Installed().setRunTimeAnalysisState(state);
}

bool RunTimeAnalysisMarked() {
  const View& v = Installed();
  return (v.runTimeAnalysisState ? v.runTimeAnalysisState() : std::nullopt).value_or(0) != 0;
}

bool CollectingData() { return Installed().collectingData && Installed().collectingData(); }

void ClearCollectingData() {
  if (Installed().clearCollectingData) Installed().clearCollectingData();
}

void PressRun() {
  if (!Installed().pressRun) NoWindow();
  Installed().pressRun();
}

void SetRunEnabled(bool on, bool strict) {
  if (Installed().setRunEnabled) Installed().setRunEnabled(on, strict);
  else if (strict) NoWindow();
}

}  // namespace console
