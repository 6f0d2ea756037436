// The monitoring window's File menu: the report file, its named copies in the Excel folder,
// and the programs that open them.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include "core/CoreState.h"
#include "monitoring/MonitoringReport.h"
#include "monitoring/frmzp.h"
#include "platform/Clock.h"
#include "platform/Hourglass.h"
#include "platform/Prompts.h"
#include "platform/ScopeExit.h"
#include "platform/Shell.h"

using namespace monitoring;

namespace {

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

void frmzp::WriteExcelFiles() {
  if (reportRunning_) return;
  reportRunning_ = true;
  const ScopeExit done([this] { reportRunning_ = false; });
  const bool shortLayout = ShortReport(cmbQueryName()->currentText());
  requery(false);
  // A snapshot: the walk's event-loop turns may read the records anew.
  const db::RecordSet rows = Data1;
  const QStringList lines = ReportLines(rows, shortLayout, [] { clk::DoEventsDueNow(); });
  WriteReportFile(ReportPath(), lines);
}

namespace {

// The report written, or the reason told and false.
bool WriteReport(frmzp& w) {
  try {
    w.WriteExcelFiles();
    return true;
  } catch (const rt::RuntimeError& e) {
    prompts::MsgBox("Your report could not be written: " + Shown(frmzp::ReportPath()) + ": " + e.description(),
                    prompts::OKOnly | prompts::Exclamation);
  } catch (const std::exception& e) {
    prompts::MsgBox("Your report could not be written: " + Shown(frmzp::ReportPath()) + ": " + QString::fromLocal8Bit(e.what()),
                    prompts::OKOnly | prompts::Exclamation);
  }
  return false;
}

}  // namespace

void frmzp::mnuSaveExcelFile_Click() {
  if (!WriteReport(*this)) return;
  prompts::MsgBox("Your report has been successfully saved as Excel file " + Shown(ReportPath()), prompts::OKOnly);
}

void frmzp::mnuSaveAsExcel_Click() {
  QPointer<frmzp> self(this);
  if (!WriteReport(*this) || !self) return;
  const QString name =
      prompts::InputBox("Enter file name (without extension) for saving data to excel files", "Data file name");
  if (name.isEmpty()) return;
  if (!IsPlainCopyName(name)) {
    prompts::MsgBox("\"" + name + "\" is not a plain file name. Enter a name without a folder, \"..\", a control character or any of < > : \" | ? *.",
                    prompts::OKOnly | prompts::Exclamation);
    return;
  }
  const QString folder = ExcelFolder();
  const QString target = QDir(folder).filePath(name + ".csv");
  const QString partial = target + ".partial";
  // The copy lands whole or not at all; an older copy of that name is replaced.
  bool ok = QDir().mkpath(folder);
  if (ok) {
    QFile::remove(partial);
    ok = QFile::copy(ReportPath(), partial);
  }
  if (ok && QFile::exists(target)) ok = QFile::remove(target);
  if (ok) ok = QFile::rename(partial, target);
  if (!ok) {
    QFile::remove(partial);
    prompts::MsgBox("Your report could not be copied to " + Shown(target) + ".", prompts::OKOnly | prompts::Exclamation);
    return;
  }
  prompts::MsgBox("Your report has been successfully saved as Excel file " + Shown(target), prompts::OKOnly);
}

void frmzp::mnuOpenLastSelection_Click() {
  ui::Hourglass pointer;
  const QString report = ReportPath();
  if (!QFileInfo(report).isFile()) {
    prompts::MsgBox("There is no report to open yet: " + Shown(report) + " has not been written.", prompts::OKOnly);
    return;
  }
  const QString program = gExcelPath;
  if (!program.isEmpty()) {
    if (!shell::Current().start(program, {report}))
      prompts::MsgBox("The spreadsheet program " + Shown(program) + " could not be started.", prompts::OKOnly);
    return;
  }
  if (shell::Current().open(report) <= 32)
    prompts::MsgBox("No program could open " + Shown(report) + ".", prompts::OKOnly);
}

void frmzp::mnuExploreExcelFiles_Click() {
  ui::Hourglass pointer;
  const QString folder = ExcelFolder();
  QDir().mkpath(folder);
  if (shell::Current().open(folder) <= 32)
    prompts::MsgBox("The folder " + Shown(folder) + " could not be opened.", prompts::OKOnly);
}
