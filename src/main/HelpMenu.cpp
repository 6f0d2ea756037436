/*
 * Finds the manual behind a Help menu item and has the desktop open it, turning a failed result
 * into a message.
 */
#include "main/HelpMenu.h"

#include <QApplication>
#include <QCursor>

#include "core/Services.h"
#include "platform/Hourglass.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"

QString ManualPath(ManualItem item) {
  switch (item) {
    case ManualItem::Pdf: return paths::ShareFolder() + "Operating Manual Ostrel.pdf";
    case ManualItem::Doc: return paths::ShareFolder() + "Operating Manual Ostrel.doc";
    case ManualItem::QuickStart: return paths::ShareFolder() + "Quick Start Manual Ostrel.ppt";
    case ManualItem::Compiled: return paths::ShareFolder() + "Operating_Manual_Ostrel.chm";
  }
  return {};
}

void OpenManual(ManualItem item) {
  const QString path = ManualPath(item);
  if (item == ManualItem::Compiled) {
    OpenDocument(path);
    return;
  }
  ui::Hourglass pointer;
  const long result = OpenDocument(path);
  // Follows the Windows shell convention, in which results above 32 mean success and 2 means file
  // not found. Only the PDF item names the missing path; the others show the general text.
  if (result <= 32) {
    QString text = ShellResultText(result);
    if (item == ManualItem::Pdf && result == 2) text = "File not found " + path;
    prompts::MsgBox(text, prompts::OKOnly);
  }
}
