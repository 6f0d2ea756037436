#pragma once
// The run's own after-measurement set with the windows above the run a test chooses, as the
// program's wiring adds them. Installed from install() on while it lives; the set it
// replaced comes back after.
#include <QString>
#include <functional>

#include "run/frmSetAfterMeasurement.h"

class TestAfterMeasurementWindows : public run::RunAfterMeasurementWindows {
 public:
  ~TestAfterMeasurementWindows() override { remove(); }
  void install() {
    remove();
    replaced_ = run::InstallAfterMeasurementWindows(this);
    installed_ = true;
  }
  void remove() {
    if (installed_ && &run::InstalledAfterMeasurementWindows() == this) run::InstallAfterMeasurementWindows(replaced_);
    installed_ = false;
  }

  void sendRemoteMessage(QString& message) override {
    if (remote) remote(message);
  }
  run::DataView* dataView() override { return view; }
  run::Monitoring* monitoring() override { return monitor; }

  std::function<void(QString& message)> remote;
  run::DataView* view = nullptr;
  run::Monitoring* monitor = nullptr;

 private:
  run::AfterMeasurementWindows* replaced_ = nullptr;
  bool installed_ = false;
};
