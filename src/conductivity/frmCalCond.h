#pragma once
// "Aqueous Conductivity Calibration": distilled water, then a 0.01 M and a 0.1 M KCl
// standard, each measured by an ordinary conductivity run of the main window. Water gives the
// phase offset IC(10), set at once; the two standards give the response IC(30) and the
// linearity IC(34). Save stores them (with IC(28) and IC(50) unchanged) and hands over to the
// constants editor. The shared CalibrationStep names the step the next OK performs.
#include <QString>
#include <vector>

#include "calibration/ConstantsGate.h"
#include "platform/Form.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmCalCond : public ui::Form {
  Q_OBJECT
 public:
  frmCalCond();

  void cmdNext_Click();
  void cmdSave_Click();
  void cmdCancel_Click();
  void cmdSkip_Click();
  void cmdCancel_MouseDown(int button);
  void cmdSave_MouseDown(int button);

  QPlainTextEdit* txtInstructions() const;
  QPushButton* cmdNext() const;
  QPushButton* cmdSkip() const;
  QPushButton* cmdSave() const;
  QPushButton* cmdCancel() const;
  QLabel* label(const char* name) const;
  QLineEdit* box(const char* name, int index) const;
  // The row label shown in red, empty when none.
  QString redRow() const;

  float NewPhaseOffset = 0;
  float NewResponse = 0;
  float NewLinearity = 0;
  float NewStray = 0;
  float NewExtra = 0;
  double loss0 = 0;
  double loss1 = 0;
  double tempv = 0;

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  void instructions(int step);
  // Steps 0, 2 and 4; false when the measurement did not deliver (the window may be gone).
  bool measure(int step);
  void evaluateWater();
  void evaluateStandard(int k);
  void computeConstants();
  void setBusy(bool busy);
  // The rows Save stores; response and linearity count as failed when the standards gave none.
  std::vector<icgate::Change> changes() const;
  QString standardsFailedText() const;

  float LoadedPhaseOffset = 0;
  bool Saved = false;
  // The standards' step could not compute, or its result is outside the limits: no Save.
  bool failed_ = false;
  bool busy_ = false;
};
