#pragma once
// "Titration Control": controller slot 4 of a run. One object lives from the first run to
// the end of the program; each run unloads and loads its window again, so the controls
// start from their design values while the protocol, the working state and the step's
// memory, all members, carry over unless loading or resetting sets them.
#include <QDateTime>
#include <QString>
#include <array>
#include <vector>

#include "platform/Form.h"
#include "core/ExperimentController.h"
#include "titration/controller/AnalysedPointWindow.h"
#include "titration/controller/TitrationCurve.h"
#include "titration/controller/TitrationStep.h"
#include "titration/controller/TitrationSteps.h"
#include "titration/protocol/TitrationProtocol.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
namespace ui {
class Chart;
}

class FrmTitContr : public ui::Form, public ExperimentController, public AnalysedPointWindow {
  Q_OBJECT
 public:
  FrmTitContr();
  ui::Form& controllerWindow() override { return *this; }

  // AnalysedPointWindow
  void StartAnalysedPoint() override;
  PointBoxes AnalysedPointBoxes() override;
  void SetAnalysedPointPosition(double x) override;
  void DrawAnalysedPoint(const AnalysisResults& r) override;
  void AddAnalysedLine(const QString& line) override;
  QString TestSampleVolumeText() override;

  // ---- The controller interface and the window's handlers ----
  void CmdLoadProtocol_Click();
  void CmdReset_Click();
  // One control step: reading, stability, slope, dose, readiness and dispensing.
  void CmdCompute_Click();
  void CmdNextPt_Click();
  void OptMode_Click(int index);
  void CmbSetPoint_Change();
  void cmdExit_Click();
  void cmdOK_Click();
  void Form_DblClick();
  // Hide and show the main window. The window's own focus events run them, and a window
  // whose controls take the focus never gets it itself, so in practice neither runs.
  void Form_GotFocus();
  void Form_LostFocus();
  void Command2_Click();

  // ---- Graphs and menus ----
  void MakeGraph();
  void MakeTitrationGraph();
  void Graph2_Activate();
  void grpZetaPH_Activate();
  void mnuVData_Click();
  void mnuVSurfaceTitration_Click();
  void mnuVDynamicResponse_Click();
  void mnuOTestDetails_Click();
  void mnuOverlay_Click();
  void mnuOPlotvsPh_Click();
  // Writes the window's image as a one-page PDF into the data folder's "Prints"; the path
  // written, empty when it could not be (the failure is passed over).
  QString frmPrintForm_Click();

  // The isoelectric point is not computed: both stay as they are and the result is 0.
  int ComputeIsoelectricPoint(double& pH, double& meq);
  // ---- Saved files ----
  // The run's end: the spreadsheet copies named by the experiment's start.
  void WriteTitrationDetails();
  void mnuFSaveTitration_Click();
  void mnuFSaveAs_Click();
  void mnuFOpenLastExperiment_Click();
  void mnuFOpen_Click();

  // ---- Controls the run and the record writer read ----
  QLineEdit* txtTitMode() const;
  QLineEdit* txtPtsLeft() const;
  QLineEdit* txtReagentVolume() const;
  QLineEdit* txtPointNum() const;
  QLineEdit* TxtReagentA() const;
  QLineEdit* txtReagentB() const;
  QLineEdit* txtTestSampleVolume() const;
  QLabel* lblSample() const;
  QListWidget* lstData() const;
  QListWidget* lstTitration() const;
  QComboBox* CmbSetPoint() const;
  QLineEdit* box(const char* name) const;
  QCheckBox* check(const char* name) const;
  ui::Chart* chart(const char* name) const;

  // ---- Protocol state (set by loading) ----
  titration::TitrationProtocolState protocol;
  titration::TitrationType type = titration::TitrationType::Other;
  std::array<int16_t, 3> ReagentBurette{};
  std::array<float, 3> ReagentConc{};

  // ---- Working state and the step's memory ----
  QDateTime LastDoseTime;
  int16_t StableSteps = 0;
  bool InitialPointChecked = false;
  int16_t DoseNum = 0;
  std::array<float, 51> PhError{};
  std::vector<titration::DoseRecord> DoseHistory = std::vector<titration::DoseRecord>(2);
  int32_t ElapsedSeconds = 0;
  int16_t PointsSinceGapReset = 0;
  // What the operator was told at this set point (once each per point).
  titration::ToldAtPoint told;
  // The control steps since the protocol was loaded (the run's tests count them).
  int computeCount = 0;
  titration::StepMemory stepMemory;
  // What the last control step left (tests and the curve row read it).
  titration::StepResult lastStep;
  // The status picture's lines.
  QStringList statusLines() const;
  // The curve file's row, kept from one just-stable step to the next.
  titration::TitrationCurveFile curve;

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void buildWindow();
  void restoreDesign();
  void arrange(const titration::TypeLayout& layout);
  void chooseView(const char* item);
  void selectSetPoint(int index);
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The curve file: the previous row written and this step's built; the pending one at the end.
  void writeCurveRow(const titration::StepControls& c, const titration::StepResult& r);
  void finishCurve();
  void takeCurveDeriv();

  // The control table, kept to put every control back to its design value at each load.
  std::vector<ui::ControlSpec> controls_;
  // A step pressed while one runs (inside a dispense's wait or a box) returns at once.
  bool computing_ = false;
};
