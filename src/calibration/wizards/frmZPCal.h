#pragma once
// "Zeta Potential Calibration": the main window loads the standard's set-up file
// "zpStd1.DAT", runs and analyses the standard, and the analysis window's zeta potential and
// CVI phase give the new electroacoustic response IC(48), phase offset IC(47), reference
// phase IC(156) and calibration temperature IC(158), which Save writes to "IC.dat".
#include <QString>
#include <array>
#include <vector>

#include "calibration/ConstantsGate.h"
#include "platform/Form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmZPCal : public ui::Form {
  Q_OBJECT
 public:
  frmZPCal();

  void cmbCalSample_Click();
  void cmdNext_Click();
  void cmdCalculate_Click();
  void cmdSave_Click();
  void cmdCancel_Click();
  void Form_DblClick();
  void Label2_DblClick();

  QComboBox* cmbCalSample() const;
  QPlainTextEdit* txtInstructions() const;
  QPushButton* cmdNext() const;
  QPushButton* cmdCancel() const;
  QPushButton* cmdSave() const;
  QPushButton* cmdCalculate() const;
  QCheckBox* chkMultiFreq() const;
  QLabel* label(const char* name) const;

  float NewResponse = 0;
  float NewPhaseOffset = 0;
  float NewReflectionPhase = 0;
  float NewTemp = 0;

  // The standard's set-up file, in the program folder.
  static const QString kStandardFile;
  // Copies the shipped standard file into the program folder when none is there.
  static void InstallStandardFile();

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // The four constants Save stores.
  std::vector<icgate::Change> changes() const;
  void step1();
  void step2();
  void step3();
  void setBusy(bool busy);
  void writeCalibrationGrid(int k);
  void close();

  bool busy_ = false;
  bool closing_ = false;
  bool calculated_ = false;
  // The constants a multi-frequency run's reduction sets in memory, as the window found them.
  float LoadedReference = 0;
  std::array<float, 21> LoadedPhases{};
};
