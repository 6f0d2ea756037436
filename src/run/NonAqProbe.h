#pragma once
// The non-aqueous probe's window as the run reaches it: it sits above the run, so the main
// window's layer installs it here. Without it the run measures nothing with the probe (its
// callers skip the probe's steps, so there is no stand-in).
#include <QString>

namespace run {

class NonAqProbeWindow {
 public:
  virtual ~NonAqProbeWindow() = default;
  // cmbTimes: its text, or its first entry ("1") selected.
  virtual void setTimesText(const QString& text) = 0;
  virtual void selectFirstTimes() = 0;
  // A press of cmdMeasure (nothing while it is disabled); a series runs inside it.
  virtual void pressMeasure() = 0;
  // cmdMeasure_Click called directly, as the monitoring item's stop does.
  virtual void cmdMeasure_Click() = 0;
  virtual QString measureCaption() const = 0;
  virtual QString conductivityText() const = 0;
};

// The window, loaded at first use; nullptr when none is installed.
NonAqProbeWindow* NonAqProbe();
// nullptr takes it away; returns the one replaced.
NonAqProbeWindow* InstallNonAqProbe(NonAqProbeWindow* probe);

}  // namespace run
