#pragma once
// "Non Aqueous Conductivity Probe Calibration": leads the operator through the electronics
// calibration on the resistor fixture (log amplifier offset and scale, IC(171), IC(170)) and
// the cell calibration in air and toluene (stray capacitance and cell constant, IC(168),
// IC(169)), measuring through the non-aqueous window, and saves through the constants editor.
// The shared CalibrationStep names the step the next OK performs.
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <vector>

#include "calibration/ConstantsGate.h"
#include "platform/Form.h"

class frmConductivityProbe;

class frmCalCondNAProbe : public ui::Form {
  Q_OBJECT
 public:
  frmCalCondNAProbe();

  void cmdNext_Click();
  void cmdSkip_Click();
  void cmdSave_Click();
  void cmdCancel_Click();
  void cmdCancel_MouseDown(int button);
  void cmdSave_MouseDown(int button);

  // The toluene step's results, written by the measurement.
  void showCellResults(const QString& strayCapNew, const QString& cellConstantNew);

  QPushButton* button(const char* name) const { return ctl<QPushButton>(name); }
  QLabel* label(const char* name) const { return ctl<QLabel>(name); }
  // The instruction lines as joined, CR LF between them.
  const QString& instructions() const { return instructions_; }
  // The one row label shown in red, empty when none.
  QString redRow() const;
  float NewLogAmpScale = 0;
  float NewLogAmpOffset = 0;
  bool measuring() const { return measuring_; }

 protected:
  void Form_Load() override;
  void Form_QueryUnload(bool& cancel) override;
  void Form_Unload(bool& cancel) override;

 private:
  void buildControls();
  void runStep(int step);
  void instruct(const QStringList& lines, std::initializer_list<const char*> buttons, const char* red);
  void startMeasuring(const QStringList& lines, const char* red);
  // Runs one series on the non-aqueous window; false (and the operator told) when it found a
  // series running or delivered nothing.
  bool measureOnProbe(const QString& what);
  void measureResistor(int k);
  void enlarge();
  void handOver();
  // Saves the new constants through the constants check; false (Save hidden when refused)
  // when they were not saved.
  bool saveThroughGate(const std::vector<icgate::Change>& changes);
  void finishExit();
  void requestExitAfterMeasurement();
  frmConductivityProbe& probe();

  QString instructions_;
  bool measuring_ = false;
  bool exitRequested_ = false;
  bool exited_ = false;
  // The resistor step gave no reading of its resistor: OK measures it again.
  bool remeasure_ = false;
  // A resistor step could not compute: the electronics constants are not offered.
  bool electronicsFailed_ = false;
};
