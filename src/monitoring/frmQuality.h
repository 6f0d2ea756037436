#pragma once
// The quality-control worksheet: the operator dilutes a two-phase slurry, has it measured,
// weighs a volume of it and dries a part of it; Make Report turns the weights into the
// weight fractions (QcWorksheet.h). The worksheet and the run signal each other through the
// italics of its two buttons: "Run Measurement" in italics while a measurement is under way,
// "Make Report" in italics once the report releases the waiting run.
#include <functional>

#include "platform/Form.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class frmQuality : public ui::Form {
  Q_OBJECT
 public:
  frmQuality();

  QPushButton* cmdRunMeasurement() const;
  QPushButton* cmdRunCalculation() const;
  QLineEdit* box(const QString& name) const;
  QCheckBox* chkRunAnalysis() const;

  // The main window's Run button and whether a run is in progress after its press; the
  // program's wiring installs them (the worksheet sits below the main window).
  static void SetRun(std::function<void()> pressRun, std::function<bool()> runInProgress);
  // Whether the main window's experiment design has a measurement ticked, and how the
  // worksheet's Sample ID becomes the main window's sample name; installed by the wiring.
  static void SetSample(std::function<bool()> measurementChosen, std::function<void(const QString&)> nameSample);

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
