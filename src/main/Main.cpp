/*
 * Opens the program's first windows in order.
 */
#include "main/Main.h"

#include "main/frmExpProt.h"
#include "main/frmSplash.h"
#include "platform/Clock.h"

bool ShowsStartupWindow(const QString& commandLine) { return commandLine != QLatin1String(":"); }

void Main(const QString& commandLine) {
  if (ShowsStartupWindow(commandLine)) ui::Forms::get<frmSplash>().show();
  // Lets the start-up window paint before the main window's load keeps the thread busy.
  clk::DoEvents();
  ui::Forms::get<frmExpProt>().show();
}
