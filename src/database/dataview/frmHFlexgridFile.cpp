// The Data View's File menu: the marked experiments exported to a database file or a
// workbook, an exported file imported, and the three folders opened.
#include <QAction>
#include <QFileInfo>
#include <QHash>
#include <optional>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/Services.h"
#include "db/Database.h"
#include "database/dataview/DataViewColumnSets.h"
#include "database/dataview/frmHFlexgrid.h"
#include "database/exchange/DatabaseExchange.h"
#include "database/exchange/Workbook.h"
#include "platform/Events.h"
#include "platform/HFlexGrid.h"
#include "platform/Hourglass.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"

namespace {

const QString kForm = QStringLiteral("frmHFlexgrid");
const QString kDatabaseFilter = QStringLiteral("Exported ZQ database files (*.mdb)|*.mdb");
const QString kOpenWorkbook = QStringLiteral(" This Excel file is open. You must close it before writing to it");

// A folder set in gDataFolder takes precedence over the platform's. ExportFile appends
// "export/ZQ_" directly to the result, so it must end with a separator.
QString DataFolder() { return gDataFolder.isEmpty() ? paths::DataFolder() : gDataFolder; }

// The dialogs' default extension.
QString WithExtension(const QString& path, const QString& extension) {
  // Only a name without a suffix is extended: "run5" becomes "run5.mdb", while "run5.db" stays.
  // Text after a last dot counts as a suffix, so "run.5" stays as well.
  return QFileInfo(path).suffix().isEmpty() ? path + extension : path;
}

exchange::Where ToWhere(const dataview::Condition& c) { return {c.sql, c.values}; }

}  // namespace

// Must run before wireFileMenu, which looks the items up by the names given here. A name has to be
// changed in both places.
void frmHFlexgrid::buildFileMenu() {
  buildMenus({{"mnuFile", "&File"},
              {"mnuFExportSelectedData", "Export selected experiments to dbase", "mnuFile"},
              {"mnuFExportAs", "Export selected experiments to dbase  as...", "mnuFile"},
              {"mnuFViewExportDir", "View Export dbase  directory", "mnuFile"},
              {"mnuFSeparator1", "-", "mnuFile"},
              {"mnuFImport", "Import selected experiments from dbase", "mnuFile"},
              {"mnuFViewImportDir", "View Import dbase directory", "mnuFile"},
              {"mnuFSeparator2", "-", "mnuFile"},
              {"mnuExportToExcel", "Export selected experiments to Excel", "mnuFile"},
              {"mnuExportToExcelAs", "Export selected experiments to Excel as...", "mnuFile"},
              {"mnuOViewExcelQueries", "View Excel experiment directory", "mnuFile"}});
}

void frmHFlexgrid::wireFileMenu() {
  ui::onClick(menu("mnuFExportSelectedData"), [this] { mnuFExportSelectedData_Click(); });
  ui::onClick(menu("mnuFExportAs"), [this] { mnuFExportAs_Click(); });
  ui::onClick(menu("mnuFViewExportDir"), [this] { mnuFViewExportDir_Click(); });
  ui::onClick(menu("mnuFImport"), [this] { mnuFImport_Click(); });
  ui::onClick(menu("mnuFViewImportDir"), [this] { mnuFViewImportDir_Click(); });
  ui::onClick(menu("mnuExportToExcel"), [this] { mnuExportToExcel_Click(); });
  ui::onClick(menu("mnuExportToExcelAs"), [this] { mnuExportToExcelAs_Click(); });
  ui::onClick(menu("mnuOViewExcelQueries"), [this] { mnuOViewExcelQueries_Click(); });
}

// Takes the first marked row from the top that has a valid experiment date. Without one the result
// is an invalid QDateTime, which goes on to the naming of the export file.
QDateTime frmHFlexgrid::firstMarkedExperimentDate() const {
  for (int r = 1; r < grid_->Rows(); ++r)
    if (grid_->CellBackColor(r, dataview::kFirstExperimentColumn) == dataview::kSelected &&
        grid_->RowKeys(r).experimentDate.isValid())
      return grid_->RowKeys(r).experimentDate;
  return {};
}

void frmHFlexgrid::ExportFile(bool standardName) {
  MakeExperimentQuery();
  // MakeExperimentQuery has already told the operator that nothing is selected, so this return is
  // silent.
  if (FirstSelectedExperiment.isEmpty() || !selection_) return;
  const QDateTime first = firstMarkedExperimentDate();
  QString target;
  try {
    if (standardName) {
      // The prefix is a folder and the beginning of a file name in one text. "D:/data/export/ZQ_"
      // splits into parent "D:/data", subfolder "export" and name start "ZQ_". The subfolder is
      // made sure of first, then the name start is appended to it.
      const QFileInfo prefix(gExportPrefix.isEmpty() ? DataFolder() + "export/ZQ_" : gExportPrefix);
      const QString folder = exchange::EnsureSubfolder(QFileInfo(prefix.path()).path(), QFileInfo(prefix.path()).fileName());
      target = exchange::StandardExportName(folder + prefix.fileName(), first);
    } else {
      const QString folder = exchange::EnsureSubfolder(DataFolder(), "export");
      target = prompts::SaveFileDialog("Select filename for export file", folder, kDatabaseFilter,
                                       exchange::ProposedExportName(first));
      // An empty name means the dialog was cancelled; the export ends without a message.
      if (target.isEmpty()) return;
      target = WithExtension(target, ".mdb");
    }
    exchange::ExportDatabase(gDatabasePath, gStdDatabasePath, target,
                             {ToWhere(selection_->samples), ToWhere(selection_->experiments),
                              ToWhere(selection_->measurements)});
  } catch (const rt::RuntimeError& e) {
    // The target is still empty if the folder or the name could not be made, and the message then
    // leaves it out.
    prompts::MsgBox("The selected data could not be exported" + (target.isEmpty() ? QString() : " to '" + target + "'") +
                        ".\r\n\r\n" + e.description(),
                    prompts::OKOnly | prompts::Exclamation);
    return;
  }
  const QString text = "Selected data has been exported to '" + target + "'";
  prompts::MsgBox(text);
  setStatus(text);
}

void frmHFlexgrid::mnuFExportSelectedData_Click() {
  ui::Hourglass pointer;
  ExportFile(true);
}

void frmHFlexgrid::mnuFExportAs_Click() {
  ui::Hourglass pointer;
  ExportFile(false);
}

void frmHFlexgrid::mnuFImport_Click() {
  if (!mayChangeData()) return;
  // Declared outside the try block so that the error message can name the file and the counts
  // outlast the import.
  QString file;
  std::vector<exchange::TableCount> counts;
  try {
    const QString folder = exchange::EnsureSubfolder(DataFolder(), "Import");
    file = prompts::OpenFileDialog("Import Experiments from specified file", folder, kDatabaseFilter);
    if (file.isEmpty()) return;
    // Created only after the dialog has closed, so the busy pointer covers the import and not the
    // choice of a file.
    ui::Hourglass pointer;
    counts = exchange::ImportDatabase(gDatabasePath, file);
  } catch (const rt::RuntimeError& e) {
    prompts::MsgBox("No experiments were imported" + (file.isEmpty() ? QString() : " from '" + file + "'") +
                        ".\r\n\r\n" + e.description(),
                    prompts::OKOnly | prompts::Exclamation);
    return;
  }
  setStatus("Selected data has been imported from '" + file + "'");
  // The import counts as done even if some rows were left out. The operator then gets their list
  // in addition to the status line.
  if (exchange::SkippedRows(counts) > 0)
    prompts::MsgBox("Some records of '" + file + "' were not imported:\r\n\r\n" +
                        exchange::SkippedRowsText(counts),
                    prompts::OKOnly | prompts::Information);
}

void frmHFlexgrid::openDataSubfolder(const QString& name, const QString& procedure) {
  ui::Hourglass pointer;
  try {
    const QString folder = exchange::EnsureSubfolder(DataFolder(), name);
    const long code = shell::Current().open(folder);
    // Follows the Windows ShellExecute convention, where values up to 32 are error codes. They are
    // reported under the menu procedure's name, as are the exceptions below.
    if (code <= 32) ReportError(kForm, procedure, code, ShellResultText(code), gSubtask);
  } catch (const rt::RuntimeError& e) {
    ReportError(kForm, procedure, e.number(), e.description(), gSubtask);
  }
}

void frmHFlexgrid::mnuFViewExportDir_Click() { openDataSubfolder("export", "mnuFViewExportDir_Click"); }
void frmHFlexgrid::mnuFViewImportDir_Click() { openDataSubfolder("Import", "mnuFViewImportDir_Click"); }

void frmHFlexgrid::mnuOViewExcelQueries_Click() {
  gSubtask = "Starting procedure";
  openDataSubfolder("Excel", "mnuViewExcelQueries_click");
}

void frmHFlexgrid::mnuExportToExcel_Click() {
  gSubtask = "Starting procedure";
  ui::Hourglass pointer;
  ExportToExcel(true);
}

void frmHFlexgrid::mnuExportToExcelAs_Click() {
  gSubtask = "Starting procedure";
  ui::Hourglass pointer;
  ExportToExcel(false);
}

exchange::Sheet frmHFlexgrid::markedSheet() {
  exchange::Sheet sheet = exchange::DataViewSheet();
  // The grid keeps only the texts it shows (numbers rounded to their format, dates as shown):
  // the workbook takes the stored values of the rows, found again by their keys.
  const auto keyOf = [](const ui::HFlexRowKeys& k) {
    return QString::number(k.systemId, 'g', 17) + '\x1f' + k.sampleDate.toString(Qt::ISODateWithMs) + '\x1f' +
           k.experimentDate.toString(Qt::ISODateWithMs) + '\x1f' + k.measurementDate.toString(Qt::ISODateWithMs);
  };
  dataview::Result stored;
  QHash<QString, size_t> storedAt;
  // Without a remembered query the lookup table stays empty, and each row falls back to the texts
  // of the grid.
  if (shownQuery_) {
    db::Connection c(filledFrom_, db::Connection::ReadOnly);
    stored = dataview::ReadResult(c, *shownQuery_);
    // insert replaces an entry with the same key, so of several stored rows with equal keys the
    // last one is used.
    for (size_t i = 0; i < stored.keys.size(); ++i) storedAt.insert(keyOf(stored.keys[i]), i);
  }
  const auto sheetText = [](const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().toString("yyyy-MM-dd hh:mm:ss");
    return v.toString();  // a real's shortest text that reads back as the same number
  };
  const bool redraw = grid_->Redraw();
  grid_->setRedraw(false);
  // The grid shows the start of a long note; the workbook takes it whole, read once an experiment.
  constexpr int kNotes = dataview::kFirstMeasurementColumn - 1;
  // Opened only when the first cut note turns up, then used again for the others.
  std::optional<db::Connection> source;
  QHash<QString, QString> notes;
  for (int r = 1; r < grid_->Rows(); ++r) {
    if (grid_->CellBackColor(r, dataview::kFirstExperimentColumn) != dataview::kSelected) continue;
    QStringList cells;
    cells.reserve(dataview::kColumns);
    const auto found = storedAt.constFind(keyOf(grid_->RowKeys(r)));
    if (found != storedAt.cend()) {
      const ui::HFlexCells::RowView values = stored.rows[*found];
      // Column 0 is left empty here and in the fallback, but still takes a place, so an index into
      // cells equals the grid's column number.
      for (int c = 0; c < dataview::kColumns; ++c) cells << (c == 0 ? QString() : sheetText(values[size_t(c)]));
    } else {
      for (int c = 0; c < dataview::kColumns; ++c) cells << (c == 0 ? QString() : grid_->TextMatrix(r, c));
    }
    if (dataview::NoteCut(cells[kNotes])) {
      const ui::HFlexRowKeys& keys = grid_->RowKeys(r);
      const QString key = QString::number(keys.systemId) + '\x1f' + db::DateText(keys.experimentDate);
      auto known = notes.constFind(key);
      if (known == notes.cend()) {
        if (!source) source.emplace(filledFrom_, db::Connection::ReadOnly);
        known = notes.insert(key, dataview::ReadNote(*source, keys));
      }
      cells[kNotes] = *known;
    }
    sheet.rows.push_back(std::move(cells));
  }
  grid_->setRedraw(redraw);
  // The array has one place more than kCustomSets because slot 0 is used too; the loop therefore
  // includes its upper bound.
  std::array<QString, dataview::kCustomSets + 1> custom;
  for (int k = 0; k <= dataview::kCustomSets; ++k) custom[size_t(k)] = dataview::CustomFormats[size_t(k)];
  sheet.columnList = dataview::ActiveColumnList(setTicks(), dataview::CustomFormats[0], custom);
  return sheet;
}

void frmHFlexgrid::ExportToExcel(bool standardName) {
  const QString procedure = QStringLiteral("ExportToExcel");
  gSubtask = "Starting ExportToExcel routine";
  // The selection is tested before anything is made.
  gSubtask = "Creating standard name for Excel file";
  // This export looks for the first marked row itself and does not call MakeExperimentQuery, so
  // selection_ keeps its former content. The row found also becomes the current one.
  FirstSelectedExperiment.clear();
  QDateTime first;
  for (int r = 1; r < grid_->Rows(); ++r)
    if (grid_->CellBackColor(r, dataview::kFirstExperimentColumn) == dataview::kSelected) {
      grid_->setCol(dataview::kFirstExperimentColumn);
      grid_->setRow(r);
      FirstSelectedExperiment = grid_->TextMatrix(r, dataview::kFirstExperimentColumn);
      first = grid_->RowKeys(r).experimentDate;
      break;
    }
  // The test is on the shown text, so a first marked row whose date cell is empty counts as
  // nothing selected.
  if (FirstSelectedExperiment.isEmpty()) {
    prompts::MsgBox(dataview::kNothingSelected, prompts::OKOnly | prompts::Question);
    return;
  }
  // Declared outside the try block because the handler below uses it to tell how far the export
  // got.
  QString name;
  std::vector<int> cut;
  try {
    const QString folder = exchange::EnsureSubfolder(DataFolder(), "Excel");
    if (standardName) {
      name = exchange::StandardWorkbookName(folder, first);
    } else {
      name = prompts::SaveFileDialog("Save Query to Excel", folder, "Excel files (*.xls)|*.xls",
                                     exchange::ProposedWorkbookName(first));
      if (name.isEmpty()) return;
      name = WithExtension(name, ".xls");
    }
    // Tested before markedSheet, which reads the stored rows again and may take long on a large
    // selection.
    if (exchange::WorkbookHeld(name)) {
      prompts::MsgBox(kOpenWorkbook);
      return;
    }
    // A target the operator can put right is told before anything is read or written.
    if (const QString problem = exchange::WorkbookTargetProblem(name); !problem.isEmpty()) {
      prompts::MsgBox(exchange::WorkbookNotWrittenText(name, problem), prompts::OKOnly | prompts::Exclamation);
      return;
    }
    const exchange::Sheet sheet = markedSheet();
    try {
      cut = exchange::WriteWorkbook(name, sheet);
    } catch (const rt::RuntimeError& e) {
      // Only refused access to the file is explained here in plain words. Other errors are thrown
      // on to the outer handler.
      if (e.number() != rt::ErrPathFileAccess) throw;
      prompts::MsgBox(exchange::WorkbookNotWrittenText(name, e.description()), prompts::OKOnly | prompts::Exclamation);
      return;
    }
  } catch (const rt::RuntimeError& e) {
    // An empty name shows that the failure came before a file was chosen, while the folder or the
    // name was being made. This gets its own message; the remaining errors go to ReportError.
    if (e.number() == rt::ErrPathNotFound && name.isEmpty()) {
      prompts::MsgBox(e.description() + ".\r\n\r\nNo workbook was written; the experiments stay in the database as they are.",
                      prompts::OKOnly | prompts::Exclamation);
      return;
    }
    ReportError(kForm, procedure, e.number(), e.description(), gSubtask);
    return;
  }
  setStatus(name + " has been saved to Excel");
  QString text = " Your selected experiments have been saved as Excel file named " + name;
  // WriteWorkbook returns the sheet rows in which a text was shortened. The file is complete apart
  // from these, so they are added to the success message and not reported as an error.
  if (!cut.empty()) {
    QStringList rows;
    for (int r : cut) rows << QString::number(r);
    text += QString("\r\n\r\nSome texts are longer than a spreadsheet cell holds (32,767 characters); they were cut "
                    "and end in \"%1\". Rows of the sheet: %2. The database keeps them whole.")
                .arg(QString(exchange::kCutMark).trimmed(), rows.join(", "));
  }
  prompts::MsgBox(text);
}
