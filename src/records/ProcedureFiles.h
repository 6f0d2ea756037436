#pragma once
// The main window's set-up files: a procedure file (*.SOP) saved under a name the operator
// chooses and restored whole with one click in procedure mode, and the preset sample file
// "Sample.txt" that every shutdown writes and the next start-up may read back. Their
// procedures act on the loaded main window's controls.
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QComboBox;
namespace ui {
class Form;
}

// The name of the file the main window last opened for writing or chose in a dialog.
extern QString LastFileName;

namespace records {

// gDataFolder + "Standard Operating Procedures/".
QString ProcedureFolder();

// Asks for a file name in the procedure folder and writes the whole set-up there. A protocol
// with more than four grids is refused with a message; a failing write is reported
// (".SaveSOP") and leaves an earlier file of that name whole.
void SaveSOP();
// Restores the set-up from a procedure file; result without meaning. A step that fails is
// reported (".load") and the next one runs. A file whose grid count is outside 0..4, one of
// whose grids has more than 21 frequencies or gaps, or one with an item its field cannot
// take (a short file included) is refused with one message before anything is restored.
int16_t LoadSOP(const QString& path);

// Writes "Sample.txt" in the program folder from the current set-up; a failure raises to
// the caller and leaves an earlier file whole.
void SaveSetup();
// Restores the short set-up from a file of the program folder, named without any folder
// part; result always 0. The first failure ends the load: it is reported (".load") and,
// when the step text names "zp" (any case), the zeta-potential wizard is cancelled.
// A file with an item its field cannot take is refused whole with one message
// (SetupFileRefusal) and nothing of it is restored.
int16_t LoadProtocol(const QString& fileName);
// The message that refuses a preset sample file, from SetupItemsProblem's text.
QString SetupFileRefusal(const QString& fileName, const QString& problem);
// The sample file's first material (items of "Sample.txt") the material lists would not
// offer, as the load refuses it ("Unable to find media water"); empty when all are offered.
QString SetupMaterialProblem(const QStringList& items);

// The zeta-potential calibration wizard, above this folder, as the sample file's load reaches
// it: its Cancel button pressed. The program's wiring installs it; without it
// NullZpCalibrationWizard does nothing.
class ZpCalibrationWizard {
 public:
  virtual ~ZpCalibrationWizard() = default;
  virtual void pressCancel() = 0;
};

class NullZpCalibrationWizard final : public ZpCalibrationWizard {
 public:
  void pressCancel() override {}
};

// nullptr puts the stand-in back; returns the one replaced (nullptr for the stand-in).
ZpCalibrationWizard* InstallZpCalibrationWizard(ZpCalibrationWizard* wizard);

// Click on a file of filListSOP: the file in the procedure folder. "Load SOP": "mysop.sop" in
// the program folder.
void filListSOP_Click();
void mnuTLoadSOP_Click();

// Wires the procedure list's click.
void PrepareProcedureFiles(ui::Form& w);
// The menu items with the handlers their clicks run; "Save SOP as ..." saves, then runs
// the main window's configuration, which the caller passes in.
std::vector<std::pair<QString, std::function<void()>>> ProcedureMenuHandlers(std::function<void()> configureForm);

void ResetProcedureFilesState();

}  // namespace records
