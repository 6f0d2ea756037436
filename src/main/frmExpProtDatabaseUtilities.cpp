// The main window's database entries: View > "Access Database" (and the hidden File >
// "&Database") open the database in use with the desktop's program; Tools > "DataBase
// Utilities" switches between the instrument's own database and one exported elsewhere, and
// updates the own database to the shipped materials. A switch moves its marks only once it
// has succeeded, and the update builds the new database beside the old one, so a failure
// leaves the database in use as it was.
#include <QAction>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/Services.h"
#include "db/Database.h"
#include "database/exchange/DatabaseExchange.h"
#include "main/DatabaseFiles.h"
#include "main/frmExpProt.h"
#include "platform/Hourglass.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"

namespace {

const QString kCloseDataView = QStringLiteral(
    "You must close DataView window before using another database, otherwise you may corrupt data!\n\n"
    "Close DataView and use Tool menu again");
const QString kNoServiceRight = QStringLiteral("The database utilities need the Service right of the logged-in user.");
const QString kUpdated = QStringLiteral(
    " Your database has been succesfully modified to update definition of standard materials and clarify field "
    "descriptions and captions");
const QString kUpdatedTitle = QStringLiteral(" Update Descriptions, Captions, Standard Materials ");
constexpr const char* kBackupName = "ZQ_Bak.mdb";

QString DataFolder() { return gDataFolder.isEmpty() ? paths::DataFolder() : gDataFolder; }

// Hidden items still fire (a shortcut, a test): the handler asks for the right itself.
bool MayUseUtilities() {
  if (gUserPriviledges & UserRight::Service) return true;
  prompts::MsgBox(kNoServiceRight, prompts::OKOnly | prompts::Exclamation);
  return false;
}

}  // namespace

void frmExpProt::wireDatabaseUtilities() {
  // The toolkit flips a checkable item's mark before the handler runs; the handlers keep the marks.
  const auto keepMark = [this](const char* name, std::function<void()> handler) {
    QAction* a = menu(name);
    wire(name, [a, handler] {
      if (a->isCheckable()) a->setChecked(!a->isChecked());
      handler();
    });
  };
  wire("mnu_F_DATABASE", [this] { mnu_F_DATABASE_Click(); });
  wire("mnuVDatabase", [this] { mnuVDatabase_Click(); });
  keepMark("mnuTDViewZQ_aco", [this] { mnuTDViewZQ_aco_Click(); });
  keepMark("mnuTDMinibase", [this] { mnuTDMinibase_Click(); });
  wire("mnuTDupdate", [this] { mnuTDupdate_Click(); });
  // Entries of the older file formats, kept in the menu without an action.
  for (const char* none : {"mnuTDConvert43", "mnuTDC20", "mnuTDCompact"}) wire(none, [] {});
}

namespace {

void OpenDatabaseDocument(const QString& window, const QString& procedure) {
  ui::Hourglass pointer;
  auto step = [&](const std::function<void()>& statement) { Step(window, procedure, statement); };
  long code = 33;
  step([] { gSubtask = "Starting " + gAccessFormat + " using file  " + gDatabasePath; });
  step([&] { code = OpenDocument(gDatabasePath); });
  step([&] {
    if (code <= 32) prompts::MsgBox(ShellResultText(code));
  });
}

}  // namespace

void frmExpProt::mnu_F_DATABASE_Click() { OpenDatabaseDocument(objectName(), "frmExpProt.mnu_F_DATABASE_Click"); }
void frmExpProt::mnuVDatabase_Click() { OpenDatabaseDocument(objectName(), "frmExpProt.mnuVDatabase_Click"); }

void frmExpProt::mnuTDViewZQ_aco_Click() {
  if (!MayUseUtilities()) return;
  menu("mnuTDViewZQ_aco")->setChecked(true);
  menu("mnuTDMinibase")->setChecked(false);
  gDatabasePath = dbfiles::MainDatabasePath();
  gAccessFormat = dbfiles::kAccessFormat;
  gExportPrefix = DataFolder() + "export/ZQ_";
  setStatusText("Using standard database  " + gDatabasePath);
  gStdDatabasePath = dbfiles::StandardDatabasePath();
  bindDataControls(dbfiles::kDataControlConnect, gDatabasePath);
}

void frmExpProt::mnuTDMinibase_Click() {
  if (!MayUseUtilities()) return;
  if (gDataViewOpen) {
    prompts::MsgBox(kCloseDataView, prompts::OKOnly | prompts::Critical, "Close DataView!");
    return;
  }
  QString file;
  try {
    const QString folder = exchange::EnsureSubfolder(DataFolder(), "Import");
    file = prompts::OpenFileDialog("Use exported file from another instrument", folder,
                                   "Exported ZQ database files (*.mdb)|*.mdb");
  } catch (const rt::RuntimeError& e) {
    prompts::MsgBox(e.description(), prompts::OKOnly | prompts::Exclamation);
    return;
  }
  if (file.isEmpty()) return;
  // Looked at before any open: a named pipe would hold the reader until something writes to it.
  if (const QString kind = db::FileKindProblem(file); !kind.isEmpty()) {
    prompts::MsgBox("The database in use stays " + gDatabasePath + ".\r\n\r\nThe file " + file + " " + kind + ".",
                    prompts::OKOnly | prompts::Exclamation);
    return;
  }
  QString why;
  // What the file carries is told before what it lacks: a view in place of a table is both.
  bool read = false;
  QString foreign = dbfiles::ForeignDatabaseProblem(file, &read);
  const bool readable = dbfiles::MainDatabaseReadable(file, &why);
  // A journal left by a crash keeps a reader out until a writer has rolled it back.
  if (readable && !read) foreign = dbfiles::ForeignDatabaseProblem(file, &read);
  if (!readable || !foreign.isEmpty()) {
    if (!foreign.isEmpty() && (read || why.isEmpty())) why = foreign;
    prompts::MsgBox("The database in use stays " + gDatabasePath + ".\r\n\r\n" + why, prompts::OKOnly | prompts::Exclamation);
    return;
  }
  // Worked on as data only, whatever its schema names.
  db::SetUntrusted(file);
  menu("mnuTDMinibase")->setChecked(true);
  menu("mnuTDViewZQ_aco")->setChecked(false);
  gAccessFormat = dbfiles::kAccessFormat;
  gExportPrefix = DataFolder() + "export/ZQ_";
  setStatusText("Database  " + file);
  gDatabasePath = file;
  gStdDatabasePath = dbfiles::StandardDatabasePath();
  bindDataControls(dbfiles::kDataControlConnect, gDatabasePath);
}

void frmExpProt::mnuTDupdate_Click() {
  if (!MayUseUtilities()) return;
  const QString backup = paths::DataFile(kBackupName);
  std::vector<exchange::TableCount> carried;
  {
    ui::Hourglass pointer;
    try {
      carried = exchange::UpdateMainDatabase(dbfiles::MainDatabasePath(), dbfiles::StandardDatabasePath(), backup,
                                             [] { db::DropKeptConnection(); });
    } catch (const rt::RuntimeError& e) {
      prompts::MsgBox(QString::number(e.number()) + "\t" + e.description());
      return;
    }
  }
  bindDataControls(dbfiles::kDataControlConnect, gDatabasePath);
  if (exchange::SkippedRows(carried) > 0)
    prompts::MsgBox("Some records were not carried over into the updated database; they stay in " + backup + ":\r\n\r\n" +
                        exchange::SkippedRowsText(carried),
                    prompts::OKOnly | prompts::Exclamation);
  prompts::MsgBox(kUpdated, prompts::OKOnly | prompts::Information, kUpdatedTitle);
}
