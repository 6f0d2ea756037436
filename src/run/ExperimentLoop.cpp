#include "run/ExperimentLoop.h"

#include <QAction>
#include <QComboBox>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <malloc.h>

#include "acquisition/frmPoint.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "core/Services.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/ScopeExit.h"
#include "protocol/ExperimentDesign.h"
#include "protocol/frmSet.h"
#include "records/RecordLabels.h"
#include "run/QcHandShake.h"
#include "state/protocol/MeasurementProtocol.h"
#include "state/reduction/ReductionState.h"
#include "run/frmSetAfterMeasurement.h"
#include "state/run/RunState.h"
#include "state/run/RecordOutcome.h"

namespace run {
namespace {

const QString kWindow = QStringLiteral("frmSet");
const QString kProcedure = QStringLiteral("Start");

bool step(const std::function<void()>& statement) {
  return StepRetryingLocked(kWindow, kProcedure, kTitDataLocked, prompts::OKOnly | prompts::Exclamation, statement);
}

bool StopSeen() { return StopRequested(); }

void SetStartCaption(frmSet& set, bool running) {
  auto* start = set.ctl<QPushButton>(QStringLiteral("cmdStart"));
  start->setText(running ? QStringLiteral("Wait!") : QStringLiteral("Start"));
  QFont font = start->font();
  font.setItalic(running);
  start->setFont(font);
}

void ShowSchedule(frmSet& set, int grids) {
  set.ctl<QComboBox>(QStringLiteral("cboGrids"))->setEditText(rt::Str(m.Snum));
  set.SetGridColumns();
  QTableWidget* table = set.GrdMeasurement();
  for (int i = 1; i <= grids; ++i)
    for (int row = 1; row <= 11; ++row) {
      if (!table->item(row, i)) table->setItem(row, i, new QTableWidgetItem);
      table->item(row, i)->setText(GridCellText(GridDef(i), row));
    }
}

enum class GridsOutcome { Measured, Stopped, Refused };

// Measures the repetition's grids.
GridsOutcome MeasureGrids(int grids, const std::function<ui::Form&()>& gridWindow) {
  for (int i = 1; i <= grids; ++i) {
    m.CurrentGrid = int16_t(i);
    clk::DoEvents();
    ui::Form* grid = nullptr;
    step([&] { grid = &gridWindow(); });
    step([i] { ThisGrid = GridDef(i); });
    if (!(NextMaskValid && ThisGrid.param == GridParam::Attenuation)) ThisGrid.RunLevel = 0;
    bool refused = false;
    if (grid)
      step([grid, &refused] {
        GridStartPress press;
        ui::press(grid->ctl<QPushButton>(QStringLiteral("cmdStart")));
        refused = press.refused();
      });
    if (StopSeen()) return GridsOutcome::Stopped;
    if (refused) return GridsOutcome::Refused;
  }
  return GridsOutcome::Measured;
}

void WriteRecord() {
  SetRecordStored(false);
  if (!records::PressWriteRecord())
    SetMainStatusText(QStringLiteral(" No measurement record written: the record writer is missing"));
}

// The database cannot take records (the writer has told the operator why): measuring on
// would lose every repetition, so the run stops as the operator's Stop would stop it.
void StopForUnstoredRecord() {
  PressStop();
  SetMainStatusText(QStringLiteral(" Measuring stopped: a measurement could not be stored"));
}

// Quality-control mode: the record waits for the worksheet's report. False when Stop ended
// the wait: the record stays written, its analysis is given up.
bool WaitForQcRelease() {
  QcWorksheet* qc = QcWorksheetFace();
  if (!qc) return !StopSeen();
  step([qc] { qc->handOver(); });
  while (!qc->released()) {
    if (StopSeen()) return false;
    clk::DoEvents();
  }
  return !StopSeen();
}

void EndOfLoop(frmSet& set) {
  step([] { ui::Forms::unload<frmPoint>(); });
  set.SetLoopEndedMenu();
  SetStartCaption(set, false);
  if (auto* box = MainWidget<QCheckBox>(MainCtl::chkCollectingData)) box->setChecked(false);
  if (auto* box = MainWidget<QCheckBox>(MainCtl::chkDataReady)) box->setChecked(true);
  design::ShowMeasurementDimensionDone();
}

}  // namespace

void ExperimentLoop(const std::function<ui::Form&()>& gridWindow) {
  // frmSet refuses a second Start while this runs; the mark tells the other loops. A grid
  // loop running now would have m.CurrentGrid and ThisGrid rewritten under it.
  if (LoopRunning(Loop::Experiment)) return;
  if (LoopRunning(Loop::Grid)) {
    // The run's point is given back, so the heartbeat starts it again once the grid is done.
    if (auto* box = MainWidget<QCheckBox>(MainCtl::chkCollectingData)) box->setChecked(false);
    SetMainStatusText(QStringLiteral(" The grid window is measuring: the point is measured when it has finished"));
    return;
  }
  LoopMark running(Loop::Experiment);
  frmSet& set = ui::Forms::get<frmSet>();
  gSubtask = "starting sub";
  const int grids = std::clamp<int>(m.Snum, 0, kMaxActiveGrids);
  // A procedure file or the remote link can name more grids than the table holds.
  if (m.Snum > kMaxActiveGrids)
    prompts::MsgBox("The measurement protocol names " + QString::number(m.Snum) + " active grids; only grids 1 to " +
                        QString::number(kMaxActiveGrids) + " are measured.",
                    prompts::Exclamation);
  step([&] { ShowSchedule(set, grids); });
  set.SetLoopRunningMenu();
  RunMode = kRunModeExperimentLoop;
  SetStartCaption(set, true);

  for (int r = 1; r <= m.RepeatCount; ++r) {
    // Told on every way out of a repetition.
    const ScopeExit ends([] {
      if (QcWorksheet* qc = QcWorksheetFace()) step([qc] { qc->repetitionEnded(); });
      RequeryMonitoring();
    });
    MeasConditionsRecord first;
    step([&] { frmSet::GetConditions(first); });
    m.MeasConditions = first;
    const GridsOutcome measured = MeasureGrids(grids, gridWindow);
    if (measured == GridsOutcome::Stopped) break;
    if (measured == GridsOutcome::Refused) {
      // A grid went unmeasured: a record would store older results as this repetition's.
      SetRecordStored(false);
      SetMainStatusText(QStringLiteral(" No measurement record written: a grid could not be measured"));
      step([] { AfterMeasurement(false); });
      continue;
    }
    WaitTicks(160);
    // Stop in the wait still belongs to the point: its data are given up, not written.
    if (StopSeen()) break;
    MeasConditionsRecord second;
    step([&] { frmSet::GetConditions(second); });
    m.MeasConditions = MeasConditionsRecord{};
    m.MeasConditions.pH = (first.pH + second.pH) / 2;
    m.MeasConditions.Temp = (first.Temp + second.Temp) / 2;
    step([] { WriteRecord(); });
    if (RecordStoreRefused()) {
      StopForUnstoredRecord();
      break;
    }
    if ((gOptionsStartup & OptionBits::Startup::QualityControl) && !WaitForQcRelease()) break;
    step([] { AfterMeasurement(RecordStored()); });
    // A repetition's measuring, reduction, record and analysis churn many blocks; the free
    // pages between those still held go back to the system, so a day of runs stays flat.
    malloc_trim(0);
  }
  EndOfLoop(set);
}

}  // namespace run
