#pragma once
// The motor window "Motor Control": the link to the motion-controller board (bring-up at
// load, every command through SendCmd, the flags and the position watched on DisplayTimer
// while a command is outstanding), the gap requests of the frame "Set Acoustic Sensor Gap"
// with the hidden Go button the grid loop presses, the stirrer and the sample valve, and
// the Test menu with its two gap calibrations. The end of each gap move is the tick of
// the hidden box chkGapMoveComplete, which the grid loop and the calibrations wait for.
#include <QFrame>
#include <QString>

#include "devices/motion/GapMoves.h"
#include "platform/Form.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QScrollBar;
namespace clk {
class Timer;
}

// The gauge graGauge: one bar, the present gap on a scale of 0 to 22 mm; its colour (a
// palette index: 10 light green, 12 light red, 14 yellow) shows the home and stop states.
class GapGauge : public QFrame {
  Q_OBJECT
 public:
  explicit GapGauge(QWidget* parent = nullptr);
  void setGap(double gapMm);
  void setColourIndex(int paletteIndex);
  double gap() const { return gapMm_; }
  int colourIndex() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double gapMm_ = 0;
  int colour_ = 12;
};

class frmMotor : public ui::Form {
  Q_OBJECT
 public:
  frmMotor();

  // ---- public procedures ----
  // Clears the flags, sends the command and starts DisplayTimer; nothing in demo mode.
  void SendCmd(const QString& command);
  // The next gap move homes and references the axis again.
  void mnuTForgetGap_Click();
  // Applies the user rights: the Test menu and the window's height.
  void configureForm();
  // "On" with a speed, or "Off"; sends only while the Motor Control status is above 1.
  void Stir(const QString& mode, float& speed);
  // Turns a gap request into one command (private to the window in its design; public
  // here so the calibrations and tests can call it).
  void SetGap(int16_t& mode, float& target);
  void SetValve(int16_t degrees);

  // ---- handlers ----
  void DisplayTimer_Timer();
  void chkGapMoveComplete_Click();
  void optGap_Click(int index);
  void cmbGapDesired_Click();
  void cmbGapDesired_Change();
  void cmbGapNoDesired_Click();
  void cmbGapNoDesired_GotFocus();
  void HScroll1_Change();
  void HScroll1_GotFocus();
  void cmdGo_Click();
  void FraGapControl_DblClick();
  void lblGapNow_DblClick();
  void cmdClose_Click();
  void cmdClose2_Click();
  void optValve_Click(int index);
  // The Test menu. Each checks the Service or Administrator right itself.
  void mnuTInformation_Click();
  void mnuTPassive_Click();
  void mnuTDMB_Click();
  void mnuTForgetGapMenu_Click();
  void mnuTMS_Click(int index);
  void mnuTMoveOut_Click();
  void mnuTMoveIn_Click();
  void mnuTCalibrateCompliance_Click();  // frmMotorGapCalibrations.cpp
  void mnuCMinimumGap_Click();           // frmMotorGapCalibrations.cpp

  // ---- controls ----
  QCheckBox* chkGapMoveComplete() const;
  QRadioButton* optGap(int index) const;
  QRadioButton* optValve(int index) const;
  QComboBox* cmbGapDesired() const;
  QComboBox* cmbGapNoDesired() const;
  QScrollBar* HScroll1() const;
  QLabel* lblGapNow() const;
  GapGauge* graGauge() const { return graGauge_; }
  clk::Timer* DisplayTimer() const;
  bool debugBoxes() const;

  // ---- the window's values ----
  GapAxisSettings gap;
  GapAxisState axis;
  int16_t& GapHomeState = axis.GapHomeState;
  int16_t& GapStopState = axis.GapStopState;
  int32_t& GapCountNow = axis.GapCountNow;
  float ValveScale = 0.025f;
  int32_t ValveVelocity = 2000;
  int16_t ValveHomeState = 0;
  int32_t ValveCountNow = 0;

  // How long a calibration waits for a move before it gives up (program time).
  static constexpr int kCalibrationWaitMs = 60000;

 protected:
  void Form_Load() override;

 private:
  void buildWindow();  // frmMotorControls.cpp
  void wireHandlers();
  void setGauge(int paletteIndex);
  void selectGap(int index);
  void selectNoOp() { selectGap(GapRequestMode::NoOp); }
  void setDesiredIndex(QComboBox* box, int index);
  bool testMenuAllowed();
  void showGapDebug(int mode, const GapPlan& plan);
  // Calibration steps (frmMotorGapCalibrations.cpp): false when the move did not complete in time,
  // after telling the operator.
  bool waitForMove(bool constantsChanged);
  void fillCalibrationLists(int numbers, const std::function<QString(int)>& gapText, int first, int last);

  GapGauge* graGauge_ = nullptr;
};

// The main window's side of the motor window (its start-up stage, View menu and exit).
// Loads the window, which brings the board up, unless in demo mode or while the Motor
// Control status is below -1; enables "&Motor Control" and waits 2 ticks.
void StartMotorControl();
// View > "&Motor Control", ticked or not before the click: when ticked, unticks it and hides
// the window; otherwise ticks it, shows the window and applies the rights.
void ToggleMotorControlWindow(bool ticked);
// At exit: stirrer off and the Close/s Gap button, while the Motor Control status is 0 or more.
void CloseMotorControl();
