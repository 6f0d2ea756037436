#pragma once
// The run console's view over whatever stand-in main window is the face, for tests that link
// no run: what the folders below the run ask of its console reaches the stand-in's controls.
#include <QAbstractButton>
#include <QCheckBox>

#include "core/MainFace.h"
#include "platform/Events.h"
#include "platform/RuntimeError.h"
#include "state/run/RunConsoleView.h"

inline void ShowStandInConsole() {
  const auto shown = [](MainCtl c) -> std::optional<QString> {
    if (MainObject(c)) return MainText(c);
    return std::nullopt;
  };
  const auto button = [](MainCtl c) {
    auto* b = MainWidget<QAbstractButton>(c);
    if (!b) rt::Raise(rt::ErrObjectVariable, QStringLiteral("The main window is not loaded"));
    return b;
  };
  console::Install({
      .startedText = [shown] { return shown(MainCtl::lblTimeExperimentStarted); },
      .pauseCaption = [shown] { return shown(MainCtl::cmdPauseRestart); },
      .runTimeAnalysisState = []() -> std::optional<int16_t> {
        auto* box = MainWidget<QCheckBox>(MainCtl::chkRunTA);
        if (!box) return std::nullopt;
        return int16_t(box->checkState() == Qt::Unchecked ? 0 : box->checkState() == Qt::Checked ? 1 : 2);
      },
      .collectingData = [] { return MainTicked(MainCtl::chkCollectingData); },
      .clearCollectingData = [] { SetMainTicked(MainCtl::chkCollectingData, false); },
      .setRunTimeAnalysisState =
          [](int16_t state) {
            auto* box = MainWidget<QCheckBox>(MainCtl::chkRunTA);
            if (!box) rt::Raise(rt::ErrObjectVariable, QStringLiteral("The main window is not loaded"));
            box->setCheckState(state == 0 ? Qt::Unchecked : state == 1 ? Qt::Checked : Qt::PartiallyChecked);
          },
      .pressRun = [button] { ui::press(button(MainCtl::cmdRun)); },
      .setRunEnabled = [](bool on, bool) {
        if (auto* run = MainWidget<QWidget>(MainCtl::cmdRun)) run->setEnabled(on);
      },
  });
}
