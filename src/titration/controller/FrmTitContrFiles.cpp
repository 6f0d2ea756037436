// The titration window's files: the curve file's rows and the spreadsheet copies of the File menu.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "devices/LiveReadings.h"
#include "core/MainFace.h"
#include "core/Services.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Hourglass.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"
#include "titration/controller/FrmTitContr.h"
#include "titration/controller/TitrationFiles.h"
#include "state/run/RunConsoleView.h"

namespace {

const QString kWindow = QStringLiteral("FrmTitContr");


// For message texts only: the copying itself keeps the path as it was built.
QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Tests one bit of the user's rights, so other rights held at the same time do not matter.
bool Service() { return (gUserPriviledges & UserRight::Service) != 0; }

}  // namespace

// ---- The curve file ----

void FrmTitContr::takeCurveDeriv() {
  // Overwrites element 7 of the held row with the graph's value at the last point but one. Points
  // count from 1, so with 5 points it reads point 4. With one point or none the element keeps what
  // it had.
  ui::Chart* graph = chart("Graph2");
  if (graph->NumPoints() <= 1) return;
  graph->setThisPoint(graph->NumPoints() - 1);
  curve.row[7] = rt::CStrSng(float(graph->GraphData()));
}

// The curve file runs one row behind: the held row is completed and written first, then this
// step's values are built into the next one. Building earlier would replace the held row before it
// was written.
void FrmTitContr::writeCurveRow(const titration::StepControls& c, const titration::StepResult& r) {
  const auto step = [](const std::function<void()>& s) { return Step(kWindow, "CmdCompute_click", s); };
  // Read once, so that writing the held row and building the new one use the same setting.
  const bool service = Service();
  ui::Chart* graph = chart("Graph2");
  // Has to precede writePending, because it changes the row about to be written.
  step([this] { takeCurveDeriv(); });
  const QString path = titration::TitCurvePath();
  gSubtask = path;
  // While the curve holds at most one point, no dose has reached its equilibrium yet.
  if (graph->NumPoints() > 1) curve.writePending(path, service);

  titration::CurveRowValues v;
  v.now = clk::Now();
  v.experimentStarted = console::StartedText();
  v.reagentVolume = c.txtReagentVolume;
  step([&] {
    // Valid numbers run from 0 to size minus 1. With the two records the window starts with, 0 and
    // 1 pass while 2 or a negative number raises the subscript error.
    if (r.DoseNumAtStart < 0 || size_t(r.DoseNumAtStart) >= DoseHistory.size())
      rt::Raise(rt::ErrSubscript, QStringLiteral("The titration has no dose record %1").arg(r.DoseNumAtStart));
    v.equilibriumPH = DoseHistory[size_t(r.DoseNumAtStart)].pH;
  });
  v.cumMeq = r.CumMeq;
  v.temperature = readings::Text(readings::Reading::Temperature);
  // Reads the newest point, number 4 of 4 for example. Once a fifth point follows, takeCurveDeriv
  // reads point 4 again for the held row.
  step([&] {
    if (graph->NumPoints() < 1) return;
    graph->setThisPoint(graph->NumPoints());
    v.deriv = rt::CStrSng(float(graph->GraphData()));
  });
  v.doseNumAtStart = r.DoseNumAtStart;
  v.setPoint = c.SetPoint;
  // A dose, error fraction or diluted slope is copied only if the step set it; otherwise the field
  // keeps its initial value.
  if (r.doseUlSet) v.doseUl = r.DoseUl;
  v.sampleVolume = c.txtTestSampleVolume;
  v.setPointMeq = r.SetPointMeq;
  v.polyEstimatedDose = r.PolyEstimatedDose;
  if (r.doseSet) v.dose = r.Dose;
  // The slopes come from the step memory, which lasts between steps, and not from this step's
  // result.
  v.slope = stepMemory.Slope;
  v.prevEffectiveSlope = stepMemory.PrevEffectiveSlope;
  if (r.errorFractionSet) v.errorFraction = r.ErrorFraction;
  v.effectiveSlope = stepMemory.EffectiveSlope;
  if (r.slopeDiluteSet) v.slopeDilute = r.SlopeDilute;
  v.slopeOK = stepMemory.SlopeOK;
  curve.build(v, service);
}

void FrmTitContr::finishCurve() {
  // With no row held there is nothing to complete or write.
  if (!curve.pending) return;
  QuietStep([this] { takeCurveDeriv(); });
  curve.writePending(titration::TitCurvePath(), Service());
}

// ---- The spreadsheet copies ----

void FrmTitContr::WriteTitrationDetails() {
  Guarded(kWindow, "WriteTitrationDetails", [this] {
    const auto status = [](const QString& text) { SetMainStatusText(text); };
    QString stamp;
    // Each OK reads the start text afresh and tries again; Cancel gives up before anything is
    // copied.
    for (;;) {
      try {
        stamp = titration::StartStamp(console::StartedText());
        break;
      } catch (const rt::RuntimeError& e) {
        if (prompts::MsgBox(titration::CopyErrorMessage(e.number()), prompts::OKCancel) == prompts::Cancel) {
          status(" The titration files were not saved: the experiment's start is not a date");
          return;
        }
      }
    }
    const QString folder = titration::SpreadsheetFolder();
    titration::CopyRetrying(titration::TitDataPath(), paths::FindFile(folder, stamp + "T.csv"), status);
    // The data file is copied in each mode, the curve file only in modes that CopiesCurve accepts.
    if (titration::CopiesCurve(txtTitMode()->text()))
      titration::CopyRetrying(titration::TitCurvePath(), paths::FindFile(folder, stamp + "H.csv"), status);
  });
}

void FrmTitContr::mnuFSaveTitration_Click() {
  prompts::MsgBox("Your report has been successfully saved as two Excel files: c:\\data_aco\\titData.csv and "
                  "titCurve.csv");
}

void FrmTitContr::mnuFSaveAs_Click() {
  const QString name = prompts::InputBox(
      "Enter desired file name (without extension) for saving experiment data to excel files",
      "Save experiment data to Excel");
  // Cancel, or no name: the copies would be "T.csv" and "H.csv", names of nothing.
  if (name.isEmpty()) return;
  if (const auto problem = titration::SaveAsNameProblem(name)) {
    prompts::MsgBox(*problem, prompts::OKOnly | prompts::Exclamation);
    return;
  }
  const QString folder = titration::SpreadsheetFolder();
  QStringList written;
  // Each file is handled by itself: declining to replace one, or failing to copy it, still lets
  // the other be tried. The name "run1" gives "run1T.csv" and "run1H.csv".
  const auto copy = [&](const QString& from, const QString& suffix) {
    const QString to = paths::FindFile(folder, name + suffix);
    if (QFileInfo::exists(to) &&
        prompts::MsgBox("The file " + Shown(to) + " already exists.\n\nDo you want to replace it?",
                        prompts::YesNo | prompts::Question) != prompts::Yes)
      return;
    try {
      titration::CopyReplacing(from, to);
      // Reached only when the copy did not raise, so the closing message names just the files
      // really written.
      written << Shown(to);
    } catch (const rt::RuntimeError& e) {
      prompts::MsgBox(titration::CopyErrorMessage(e.number()), prompts::OKOnly);
    }
  };
  copy(titration::TitDataPath(), "T.csv");
  if (titration::CopiesCurve(txtTitMode()->text())) copy(titration::TitCurvePath(), "H.csv");
  if (!written.isEmpty())
    prompts::MsgBox("Your report has been successfully saved as Excel file " + written.join(" and "));
}

void FrmTitContr::mnuFOpenLastExperiment_Click() {
  ui::Hourglass wait;
  const auto open = [](const QString& path) {
    // Results up to 32 count as failures, the convention of the Windows ShellExecute call.
    const long code = OpenDocument(path);
    if (code <= 32) prompts::MsgBox(ShellResultText(code), prompts::OKOnly);
  };
  if (titration::CopiesCurve(txtTitMode()->text())) open(titration::TitCurvePath());
  open(titration::TitDataPath());
}

void FrmTitContr::mnuFOpen_Click() {
  // Declared outside the block so that the hourglass has ended before a failure box appears.
  long code = 0;
  {
    ui::Hourglass wait;
    QString folder = titration::SpreadsheetFolder();
    // Drops the trailing separator. This relies on the folder text ending in one; otherwise the
    // last letter of its name would be lost.
    folder.chop(1);
    code = OpenDocument(folder);
  }
  if (code <= 32) prompts::MsgBox(ShellResultText(code), prompts::OKOnly);
}
