#pragma once
// The quality-control worksheet joined to the run: its Run Measurement presses the main
// window's Run, and the experiment loop reaches it through run::QcWorksheet.
#include "monitoring/frmQuality.h"

// The main window as the worksheet reaches it; WireQcWorksheet installs one.
class QcWorksheetMain : public QcMainWindow {
 public:
  void pressRun() override;
  bool runInProgress() override;
  bool measurementChosen() override;
  void nameSample(const QString& id) override;
};

void WireQcWorksheet();
