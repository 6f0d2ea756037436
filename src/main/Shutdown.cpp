// The main window's closing: the set-up is kept first, whatever follows; then the program
// ends, whatever windows are still open.
#include "main/Shutdown.h"

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/OptionBits.h"
#include "main/SingleInstance.h"
#include "main/Startup.h"
#include "main/frmExpProt.h"
#include "platform/Prompts.h"
#include "records/ProcedureFiles.h"

void TerminateProgram(const ui::Form* closing) {
  // Each part on its own: a window that fails to go must not keep the lock or the process.
  const QString p = QStringLiteral("Form_Unload");
  Step("frmExpProt", p, [closing] { ui::Forms::discardAll(closing); });
  Step("frmExpProt", p, [] { ReleaseInstanceLock(); });
  EndProgram();
}

void frmExpProt::mnu_File_Exit_Click() {
  const QString p = QStringLiteral("frmExpProt.mnu_File_Exit_Click");
  Step(objectName(), p, [] { records::SaveSetup(); });
  bool leave = true;
  Step(objectName(), p, [&] {
    if (gOptionsTest & OptionBits::Test::ExitOnStartup) return;
    leave = prompts::MsgBox("Are you sure you want to exit?\n", prompts::YesNo | prompts::DefaultButton1,
                            " Exit Ostrel Measurement") == prompts::Yes;
  });
  if (leave) close();
}

void frmExpProt::Form_Unload(bool& cancel) {
  (void)cancel;
  const QString p = QStringLiteral("Form_Unload");
  Step(objectName(), p, [] { gSubtask = "Starting Unload"; });
  Step(objectName(), p, [] { records::SaveSetup(); });
  Step(objectName(), p, [] { gSubtask = "Shutting down main program"; });
  TerminateProgram(this);
}
