#pragma once
// Printing a window: this machine has no printer, so the window's image, as it is laid out
// now, goes onto one PDF page in the data folder's "Prints" folder.
#include <QString>

class QPaintDevice;
class QWidget;

namespace ui {

// Paints the window's image, scaled to fit and centred, on the device's one page.
void PaintWindowPage(QWidget& window, QPaintDevice& device);

// "Prints/<yymmddHhmm>.pdf" in the data folder for the program's time now; the folder is
// made when missing and a file of that name is replaced. Returns the file's path; a
// failure raises with a message for the operator.
QString PrintWindow(QWidget& window);

}  // namespace ui
