#pragma once
// The temperature controller "Temperature Control": it loads the temperature protocol of
// slot 5, walks its set points point by point and sweep by sweep, decides after every new
// temperature reading whether the sample is at its set point, and drives the heater. Much
// of its state is the text of its boxes, which the run reads; the run drives it through the
// controller interface it shares with the titration controller.
#include <QColor>
#include <QList>
#include <array>
#include <cstdint>
#include <vector>

#include "devices/temperature/HeaterDrive.h"
#include "platform/Form.h"
#include "core/ExperimentController.h"

class QChartView;
class QComboBox;

class FrmTempContr : public ui::Form, public ExperimentController {
  Q_OBJECT
 public:
  FrmTempContr();
  ui::Form& controllerWindow() override { return *this; }

  // ---- Loaded from the protocol ----
  QString ProtocolType;
  float SetPointMin = 0;
  float SetPointMax = 0;
  int16_t NumPoints = 0;
  int16_t NumSweeps = 0;
  QString ScaleType;
  QString InitialDirection;
  int16_t InitialPoint = 0;
  int16_t FinalPoint = 0;
  float Tolerance = 0;
  float Drift = 0;

  QString SavedSetPoint;
  // Temperature errors (deg C), index 0 the newest.
  std::array<float, 51> TempErrorHistory{};
  // The heater law's state (IntegralTerm, DerivativeTerm, ...).
  HeaterLawState Law;
  // The count of the last heater output, and how many outputs went out.
  int16_t PulseCount = 0;
  int OutputsSent = 0;

  // Handlers.
  void CmdLoadProtocol_Click();
  void CmdReset_Click();
  void CmdNextPt_Click();
  void CmdCompute_Click();
  void OptMode_Click(int index);
  void chkExpert_Click();
  void CmdOK_Click();
  void Command1_Click();
  void CmbSetPoint_Change();
  void PlotTemperatureHistory();

  QComboBox* CmbSetPoint() const;
  // The plot as drawn: 50 errors, oldest first; the value axis's half range; its colour.
  QList<double> plotValues() const { return plotValues_; }
  double plotHalfRange() const { return plotHalfRange_; }
  QColor plotColour() const { return plotColour_; }

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  void buildControls();
  void wireHandlers();
  QString text(const char* box) const;
  void setText(const char* box, const QString& text);
  void selectSetPoint(int index);
  void takeTemperature();
  void heaterOutput(float dutyCycle);
  void recordStep();

  std::vector<float> setPoints_;
  QChartView* chart_ = nullptr;
  QList<double> plotValues_;
  double plotHalfRange_ = 5;
  QColor plotColour_;
};

// The main window's View item "&Temperature Control" after its click toggled its mark:
// marked, the controller is restored and shown below the main window; cleared, hidden.
void ShowTemperatureControllerFromMenu(bool marked);

// The start-up's continuous temperature control (its option "Continuous Temperature
// Control"): the controller loads its protocol, goes to its set point and runs Normal.
void StartContinuousTemperatureControl();
// The heartbeat steps the controller also outside a run while slot 5 holds a continuous
// protocol the controller accepts and the main window's temperature option does not carry
// the tag "1".
bool ContinuousTemperatureControlDue();
