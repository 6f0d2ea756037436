#pragma once
// The stages that make the main window usable at the end of its load: menus and frames
// enabled, the demo notice, the burettes' question, the ready text, the start-up done.
#include <QString>

class frmExpProt;

// `databaseStatus`: empty when a main database is in use, else the database stage's last
// word, which stands in the status bar in place of the ready text.
void EndOfStartup(frmExpProt& w, const QString& databaseStatus);
