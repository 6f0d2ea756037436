#pragma once
// The run console's view over whatever stand-in main window is the face, for tests that link
// no run: what the folders below the run ask of its console reaches the stand-in's controls.
#include <QAbstractButton>
#include <QCheckBox>

#include "core/MainFace.h"
#include "platform/Events.h"
#include "platform/RuntimeError.h"
#include "state/run/RunConsoleView.h"

class StandInConsole final : public console::View {
 public:
  std::optional<QString> startedText() override { return shown(MainCtl::lblTimeExperimentStarted); }
  std::optional<QString> pauseCaption() override { return shown(MainCtl::cmdPauseRestart); }
  std::optional<int16_t> runTimeAnalysisState() override {
    // The mapping is spelled out because Qt numbers a partly checked box 1 and a checked one 2,
    // the reverse of the 1 and 2 used here.
    auto* box = MainWidget<QCheckBox>(MainCtl::chkRunTA);
    if (!box) return std::nullopt;
    return int16_t(box->checkState() == Qt::Unchecked ? 0 : box->checkState() == Qt::Checked ? 1 : 2);
  }
  bool collectingData() override { return MainTicked(MainCtl::chkCollectingData); }
  void clearCollectingData() override { SetMainTicked(MainCtl::chkCollectingData, false); }
  void setRunTimeAnalysisState(int16_t state) override {
    auto* box = MainWidget<QCheckBox>(MainCtl::chkRunTA);
    if (!box) rt::Raise(rt::ErrObjectVariable, QStringLiteral("The main window is not loaded"));
    box->setCheckState(state == 0 ? Qt::Unchecked : state == 1 ? Qt::Checked : Qt::PartiallyChecked);
  }
  void pressRun() override {
    auto* b = MainWidget<QAbstractButton>(MainCtl::cmdRun);
    if (!b) rt::Raise(rt::ErrObjectVariable, QStringLiteral("The main window is not loaded"));
    ui::press(b);
  }
  // The second argument is ignored, and a missing Run button is passed over without an error.
  void setRunEnabled(bool on, bool) override {
    if (auto* run = MainWidget<QWidget>(MainCtl::cmdRun)) run->setEnabled(on);
  }

 private:
  // Looking for the object first keeps a control with empty text apart from one that is not there.
  static std::optional<QString> shown(MainCtl c) {
    if (MainObject(c)) return MainText(c);
    return std::nullopt;
  }
};

// The view is static because its bare address is installed and has to stay valid after this
// returns; calling again installs the same object.
inline void ShowStandInConsole() {
  static StandInConsole console;
  console::Install(&console);
}
