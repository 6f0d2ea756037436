/*
 * Builds the modal About box and runs its two buttons. The constructor lays out the controls and
 * leaves most labels empty; Form_Load puts in the title, version and description, and showModal
 * centres the box and holds the caller until cmdOK_Click unloads it. The system information button
 * looks in two registry places through GetKeyValue, starts the program it finds through the shell,
 * and shows one message if nothing was started.
 */
#include "main/frmAbout.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "core/ErrorReport.h"
#include "platform/Events.h"
#include "platform/Modal.h"
#include "platform/Prompts.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

// The controls exist only after build, so the styling and the click hooks come after it.
frmAbout::frmAbout() : Form("frmAbout") {
  setCaption("About forms");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  build({
      {ui::Kind::PictureBox, "picIcon", "", 60, 135, 840, 2595},
      {ui::Kind::Label, "lblTitle", "", 1080, 135, 4620, 330},
      {ui::Kind::Label, "lblVersion", "", 1080, 540, 4620, 225},
      {ui::Kind::Label, "lblDescription", "", 1080, 1200, 4620, 480},
      // The etched separator: a grey line one pixel thick over a white one two pixels thick.
      {ui::Kind::Label, "Line1", "", 210, 2850, 5432, 15, 1},
      {ui::Kind::Label, "Line1", "", 225, 2880, 5417, 30, 0},
      {ui::Kind::Label, "lblDisclaimer", "", 90, 3060, 3870, 1275},
      {ui::Kind::CommandButton, "cmdOK", "OK", 4230, 3195, 1467, 345},
      {ui::Kind::CommandButton, "cmdSysInfo", "&System Info...", 4230, 3780, 1452, 345},
  });
  ctl<QLabel>("Line1", 1)->setStyleSheet("background: grey;");
  ctl<QLabel>("Line1", 0)->setStyleSheet("background: white;");
  ctl<QWidget>("picIcon")->setStyleSheet("background: lightgrey;");
  for (const char* name : {"lblTitle", "lblDescription", "lblDisclaimer"})
    ctl<QLabel>(name)->setStyleSheet("color: black;");
  // OK is the default and the cancel button; a focused button takes Enter itself.
  ctl<QPushButton>("cmdOK")->setDefault(true);
  ctl<QPushButton>("cmdSysInfo")->setAutoDefault(true);
  ui::onClick(ctl<QPushButton>("cmdOK"), [this] { cmdOK_Click(); });
  ui::onClick(ctl<QPushButton>("cmdSysInfo"), [this] { StartSysInfo(); });
  ui::onKeyPress(this, [this](int& key) {
    // Enter (13) and Escape (27) both press OK from anywhere in the box; the key is zeroed first
    // to mark it as used.
    if (key == 13 || key == 27) {
      key = 0;
      ui::press(ctl<QPushButton>("cmdOK"));
    }
  });
  setTwipsGeometry(0, 0, 5865, 4380);
  setFixedSize(size());
}

void frmAbout::Form_Load() {
  Step(objectName(), "Form_Load", [this] {
    setCaption("About Ostrel Measurement Software");
    ctl<QLabel>("lblTitle")->setText(prompts::ApplicationTitle());
    ctl<QLabel>("lblVersion")
        ->setText(QString("Version %1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision));
    ctl<QLabel>("lblDescription")->setText("This software operates Ostrel....");
  });
}

void frmAbout::showModal(QWidget* owner) {
  // Adds the distance between the two frame centres to the present position: with the owner's
  // centre at x 500, the box's centre at x 200 and its left edge at 50, the box moves to x 350.
  if (owner) move(owner->frameGeometry().center() - frameGeometry().center() + pos());
  ui::keepOnScreen(this);  // a short owner at the top of the screen would lift the box off it
  ui::RunModal(this);
}

void frmAbout::cmdOK_Click() { unload(); }

// Returns false and empties KeyVal when the value cannot be read, so a caller never keeps an old
// path.
bool frmAbout::GetKeyValue(long KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal) {
  QString value;
  if (!registry::ReadValue(KeyRoot, KeyName, SubKeyRef, &value)) {
    KeyVal.clear();
    return false;
  }
  // Registry text can carry a terminating null and bytes after it; only what precedes the first
  // null is kept.
  const int zero = int(value.indexOf(QChar(0)));
  KeyVal = zero >= 0 ? value.left(zero) : value;
  return true;
}

void frmAbout::StartSysInfo() {
  bool started = false;
  try {
    QString path;
    if (GetKeyValue(registry::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", path)) {
      // The first location holds the whole program path. Once it is found the second is not tried,
      // even if the start fails.
      started = shell::Current().start(path, {});
    } else if (GetKeyValue(registry::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO",
                           path)) {
      // The second location holds only a folder, so the program name is added and the file checked
      // before it is started.
      const QString program = path + "/MSINFO32.EXE";
      if (QFileInfo::exists(program)) started = shell::Current().start(program, {});
    }
  } catch (...) {
    // An exception from the registry or the shell ends in the same message as a program that was
    // not found.
    started = false;
  }
  if (!started) prompts::MsgBox("System Information Is Unavailable At This Time", prompts::OKOnly);
}
