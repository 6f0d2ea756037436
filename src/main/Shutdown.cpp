// The main window's closing: the set-up is kept first, whatever follows.
#include "core/ErrorReport.h"
#include "main/frmExpProt.h"
#include "records/ProcedureFiles.h"

void frmExpProt::Form_Unload(bool& cancel) {
  (void)cancel;
  const QString p = QStringLiteral("Form_Unload");
  Step(objectName(), p, [] { gSubtask = "Starting Unload"; });
  Step(objectName(), p, [] { records::SaveSetup(); });
}
