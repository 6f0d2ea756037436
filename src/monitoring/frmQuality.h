#pragma once
// The quality-control worksheet: the operator dilutes a two-phase slurry, has it measured,
// weighs a volume of it and dries a part of it; Make Report turns the weights into the
// weight fractions (QcWorksheet.h). The worksheet and the run signal each other through the
// italics of its two buttons: "Run Measurement" in italics while a measurement is under way,
// "Make Report" in italics once the report releases the waiting run.
#include <QString>

#include "platform/Form.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The main window as the worksheet reaches it; it sits above the worksheet and the program's
// wiring installs it.
class QcMainWindow {
 public:
  virtual ~QcMainWindow() = default;
  // The Run button pressed, and whether a run is in progress after the press.
  virtual void pressRun() = 0;
  virtual bool runInProgress() = 0;
  // Whether the experiment design has a measurement ticked.
  virtual bool measurementChosen() = 0;
  // The worksheet's Sample ID becomes the sample's name.
  virtual void nameSample(const QString& id) = 0;
};

// No main window: Run presses nothing, no run is under way, any measurement will do and the
// name goes nowhere.
class NullQcMainWindow final : public QcMainWindow {
 public:
  void pressRun() override {}
  bool runInProgress() override { return false; }
  bool measurementChosen() override { return true; }
  void nameSample(const QString&) override {}
};

class frmQuality : public ui::Form {
  Q_OBJECT
 public:
  frmQuality();

  QPushButton* cmdRunMeasurement() const;
  QPushButton* cmdRunCalculation() const;
  QLineEdit* box(const QString& name) const;
  QCheckBox* chkRunAnalysis() const;

  // nullptr puts the stand-in back; returns the one replaced (nullptr for the stand-in).
  static QcMainWindow* InstallMainWindow(QcMainWindow* main);

  void txtSampleID_Click();
  void cmdRunMeasurement_Click();
  void txtWeight_Change();
  // Leaving a weight box whose text is not a number says so.
  void txtWeight_LostFocus(const QString& name);
  void cmdRunCalculation_Click();

  // The run's side of the hand-shake. After the record: the worksheet on screen, the weight
  // boxes open for this repetition's report. Released: "Make Report" in italics. At the end
  // of a repetition: "Make Report" plain again and the Sample ID box open.
  void handOver();
  bool released() const;
  void repetitionEnded();
  // Between handOver and the release or the end of the repetition.
  bool runWaits() const { return runWaits_; }

 protected:
  void Form_Load() override;
  void Form_QueryUnload(bool& cancel) override;

 private:
  bool runWaits_ = false;
};
