#pragma once
// The temperature probe calibration "Temperature Probe Calibration": hot, then
// room-temperature water, each read by the probe and by a laboratory thermometer; the new
// response and offset are checked within fixed limits and saved to IC, "IC.dat" and through
// the constants editor's hand-over. Cancel leaves the constants as the window found them.
#include <QString>

#include "calibration/wizards/TempCalibration.h"
#include "platform/Form.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace clk {
class Timer;
}

class frmCalTemp : public ui::Form {
  Q_OBJECT
 public:
  frmCalTemp();

  void cmdNext_Click();
  void Timer1_Timer();
  void cmdSave_Click();
  void cmdCancel_Click();

  QPlainTextEdit* txtInstructions() const;
  QPushButton* cmdNext() const;
  QPushButton* cmdCancel() const;
  QPushButton* cmdSave() const;
  QLineEdit* TxtT(int k) const;
  QLineEdit* TxtStd(int k) const;
  QLabel* lblNewResponse() const;
  QLabel* lblNewOffset() const;
  QLabel* lblOldResponse() const;
  QLabel* lblOldOffset() const;
  clk::Timer* Timer1() const;

  // ---- The window's state ----
  int16_t CalTempStep = 0;
  double NewResponse = 0;
  double NewOffset = 0;
  tempcal::History TempHistory{};

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  void showStep(const tempcal::StepLayout& layout);
  void check();
  void setInstructions(const QString& text, bool red);
  void restoreConstants();
  QString mainTemperatureText() const;

  // IC(41) and IC(42) as the window found them, given back on every way out but Save.
  float OldResponse = 0;
  float OldOffset = 0;
  bool Saved = false;
};
