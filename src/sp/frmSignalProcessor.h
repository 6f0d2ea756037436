#pragma once
// The signal-processor window "Signal Processor Control": the engineering panel of the
// board's front end (frame "Inputs to Signal Processor"), the output panel of the last
// collection (frame "Outputs from Signal Processor"), the buttons that connect the panel to
// the board, and the Test menu. The point measurement and the diagnostics drive it by
// writing its panel texts and pressing its buttons.
#include <QChartView>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "platform/Form.h"
#include "sp/ApplyPoint.h"
#include "state/acquisition/CollectionSlots.h"
#include "sp/SpPresets.h"
#include "sp/SpState.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class SpHistogramChart;
class SpPointChart;

// The gate chart graGates: the transmit, receive and conversion gates drawn as three pulses
// over time in 100 ns, from the six values "Set hardware" gives it (the three starts, then
// the three ends).
class GateChart : public QChartView {
  Q_OBJECT
 public:
  explicit GateChart(QWidget* parent = nullptr);
  void setGates(const std::array<double, 6>& values);
  // The values last drawn; none before the first.
  const std::optional<std::array<double, 6>>& gates() const { return gates_; }

 private:
  std::optional<std::array<double, 6>> gates_;
};

class frmSignalProcessor : public ui::Form, public SpStatusView {
  Q_OBJECT
 public:
  frmSignalProcessor();
  ~frmSignalProcessor() override;

  // The status picture's text and the main window's panel 1, as the driver shows them.
  void showStatusLine(const QString& line) override;
  void showMainStatus(const QString& text) override;

  // Twips the output frame is wider than designed, so that the estimate, the captions and
  // the values of its rows stand whole side by side; everything right of it moves as far.
  static constexpr int kOutputGrowth = 360;

  // Size and place of the window; the Test menu and the status picture with the Service right.
  void configureForm();
  // The automatic period box ticked.
  bool AutoPeriodTicked();

  // Writes eleven values of a processed collection into the output panel.
  void DisplayRF(const RFRecord& rf);

  // Controls by name.
  QComboBox* cmbData(int index) const;
  QLabel* lblOutputData(int index) const;
  QLabel* lblOutputName(int index) const;
  QScrollBar* hscData() const;
  QCheckBox* check(const QString& name) const;
  QPushButton* button(const QString& name) const;
  GateChart* graGates() const { return graGates_; }
  // A menu item's check mark.
  bool ticked(const QString& menuItem) const;
  void setTicked(const QString& menuItem, bool on);

  // The text of a panel combo, and writing it from code (runs no handler, applies nothing).
  QString panelText(int index) const;
  void setPanelText(int index, const QString& text);
  // Selecting a list entry from code; runs the combo's Click when the shown value changes.
  void selectEntry(QComboBox* box, int entry);
  // The text "Set hardware" last applied (the combo's Tag).
  QString panelTag(int index) const;
  void setPanelTag(int index, const QString& tag);
  // The combo the scroll bar writes to (hscData.Tag) and whether it writes at all.
  QString scrollTag() const;
  bool scrollLinkArmed() const { return ScrollLinkArmed; }

  // The panel as plain values for the computation.
  HardwarePanel readPanel() const;

  // The panel's set-up as a diagnostic finds it: every list of the input frame with its
  // entries and choice, its boxes, check boxes and scroll bar, and the synthesizers'
  // resolution and gain switches.
  struct PanelSetUp {
    std::vector<std::pair<QStringList, QString>> lists;
    std::vector<bool> checks;
    std::vector<QString> boxes;
    int scroll = 0;
    std::vector<bool> resolution, gain;
  };
  PanelSetUp panelSetUp() const;
  // Puts a set-up back and applies every field of it to the board ("Set hardware"); the
  // check boxes that changed run their handlers, which set their gate bits.
  void restorePanelSetUp(const PanelSetUp& setUp);

  // Buttons.
  void cmdGetPointSpec_Click();
  void cmdSetHardware_Click();
  void Command5_Click();

  // The collection buttons (sp/SpPointMeasurement.h). Called directly, a handler runs
  // also while its button is disabled, as a press from code of the classic toolkit does.
  void cmdCollectPoint_Click();
  void CmdCollectNoPulses_Click();
  void cmdCalGate_Click();
  void cmdNull_Click();
  void cmdNullCVI_Click();
  // "Repeat Collect Point" and "Repeat Collect # Pulses": a tick appends the test log's header.
  void mnuTDRepeatCollectPoint_Click();
  void mnuTDRepeatCollectNoPulses_Click();
  // "&Extra Display Modes": ticked, the window widens and the extra display's charts
  // (sp/SpPointChart.h: Graph1, Graph3, Graph4, GraRelay) start again from now; unticked,
  // it narrows and the charts keep their data.
  void mnuTPolarDisplay_Click();
  // The time origin of the extra display's time charts; none until the display starts.
  QDateTime TimePlotOrigin;
  // The extra display's buttons: "Histogram" (of the polar plot's points, shown in Graph2),
  // "Polar plot", "Time Plot" (which charts show) and "Reset" (a new record).
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  SpPointChart* pointChart(const QString& name) const;
  SpHistogramChart* histogramChart() const;

  // "&Diagnostic Tests": "Show AttenControl" (attenuator numbers 1..13 of the table),
  // "ReadRAM" (the first 24 words of the board's memory, ReadRAM, always 1) and "Run RF
  // Test" (a mark only).
  void mnuTDShowAttenControl_Click();
  void mnuDReadRAM_Click();
  int16_t ReadRAM();
  void mnuTDRunRFTest_Click();

  // The return code of the board operation run last.
  int16_t SPErrorCode = 0;

  // Panel handlers.
  void cmbData_GotFocus(int index);
  void cmbData_Click(int index);
  void hscData_Change();
  void hscData_Scroll();
  void chkRGEnable_Click();
  void ChkTransmit_Click();
  void ChkRandom_Click();
  void cmbAttSchedule_Click();
  void chkRefresh_Click() {}

  // Set-up presets and the multiplexer toggles of "&Diagnostic Tests".
  void mnuTDSetupCVITrans_Click();
  void mnuTDSetupRefChan_Click();
  void mnuTDSetupTransmTrans_Click();
  void mnuTDstandardconditions_Click();
  void mnuTDSetOnlyRcMux_Click();
  void mnuTDSetOnlyTxMux_Click();

  // Test > "Signal Processor Standalone Test" (sp/diagnostics/StandaloneTest.h).
  void mnuTSignalProcessorStandaloneTest_Click();
  // The Test menu's switches: each inverts its check mark.
  void mnuTMB_Click();
  void mnuTContinuous_Click();
  void mnuTDDisablePhaseDemod_Click();
  void mnuTDWithAGCControl_Click();
  void mnuTDCalculateTransEff_Click();
  void mnuTDetails_Click();
  // Synthesizer resolution and gain.
  void mnuTSynRes_Click(int index);
  void mnuTSynGain_Click(int index);

  // The window's own entry of gComponentStatus.
  int16_t ComponentNo = 0;

  // The quick tests (frmSignalProcessorQuickTests.cpp): "Ref QTest", the reference channel's,
  // and "SP QTest", the signal processor's with the mixer fixture.
  void cmdTest_Click();
  void cmdSPQuickCheck_Click();
  // Test menu: "Ref Chan Quick Check" and "Signal Processor + RF Quick Check" press the
  // buttons of the two quick tests.
  void mnuTRefChanQuick_Click();
  void mnuTSPQuick_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  // The panel's controls, looked up once: every hardware set-up reads them all.
  mutable std::vector<QPointer<QComboBox>> cmbData_;
  mutable QPointer<QLineEdit> txtFreqDelay_, txtAttDelay_;
  mutable QPointer<QLabel> lblSoundSpeedError_;
  void buildControls();   // frmSignalProcessorControls.cpp
  void wireCollection();  // frmSignalProcessorCollection.cpp
  void buildMenuBar();    // frmSignalProcessorControls.cpp
  void wireHandlers();
  void wireTestMenu();       // frmSignalProcessorDiagnostics.cpp
  void buildResultGraphs();  // frmSignalProcessorGraphs.cpp
  void setChartsShown(bool polar, bool histogram, bool magnitude, bool phase);
  void startNewRecord(const QString& procedure);
  void FillPanelLists();  // frmSignalProcessorControls.cpp
  void applyMeasurementPreset(const SpPanelPreset& preset);
  void setGateBit(const QString& box, int16_t bit, const QString& procedure);
  void setScrollValueFrom(int index);
  void scrollMoved(bool dragging);
  void setMainStatus(const QString& text);
  void syncSwitches();

  // The board's bring-up (frmSignalProcessorBringUp.cpp).
  void wireBringUpHandlers();
  void chooseBus();
  void bringUpPci();
  void bringUpIsa();
  void runStartupExercises();

  bool ScrollLinkArmed = false;
  GateChart* graGates_ = nullptr;
  QLabel* statusText_ = nullptr;  // the text of picStatusBar
};
