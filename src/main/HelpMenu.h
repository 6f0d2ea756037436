#pragma once
// The manuals of the Help menu, opened with the desktop's program for their type.
#include <QString>

enum class ManualItem { Pdf, Doc, QuickStart, Compiled };

// The document an item opens: installed beside the program.
QString ManualPath(ManualItem item);
// Opens the item's document; a failure gets its message box (the compiled manual none).
void OpenManual(ManualItem item);
