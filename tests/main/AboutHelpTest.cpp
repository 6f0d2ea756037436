/*
 * Checks what the user gets to see when a manual is opened, when the about box is shown and
 * closed, and when system information is asked for. The fixture's desktop and op objects stand in
 * for the shell and the message boxes: a test sets a result on desktop, runs the code, then reads
 * the boxes recorded in op and the programs listed in desktop->started. Boxes add up in op until
 * it is cleared, so a test either clears it or counts on.
 */
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>

#include "main/HelpMenu.h"
#include "main/frmAbout.h"
#include "platform/Registry.h"
#include "support/Fixture.h"

class AboutHelpTest : public AppTest {
 protected:
  void TearDown() override {
    ui::Forms::unloadAll();
    AppTest::TearDown();
  }
};

TEST_F(AboutHelpTest, ManualFailuresGetTheShellTexts) {
  const struct {
    ManualItem item;
    int result;
    QString shown;  // empty: no box
  } cases[] = {
      {ManualItem::Pdf, 2, "File not found " + ManualPath(ManualItem::Pdf)},
      {ManualItem::Doc, 2, "File not found"},
      {ManualItem::QuickStart, 2, "File not found"},
      {ManualItem::Pdf, 31, "No association for file extension"},
      {ManualItem::Pdf, 0, "Unknown error"},
      {ManualItem::Pdf, 42, ""},
      {ManualItem::Compiled, 2, ""},
  };
  // Results follow the shell's convention that values above 32 mean success, so 42 gives no box
  // while 31, 2 and 0 do. Only Pdf adds the path to the text, and Compiled stays silent even on 2.
  for (const auto& c : cases) {
    op->clear();
    desktop->openResult = c.result;
    OpenManual(c.item);
    if (c.shown.isEmpty()) {
      EXPECT_TRUE(op->asked().empty()) << c.result;
    } else {
      ASSERT_EQ(op->asked().size(), 1u) << c.shown.toStdString();
      EXPECT_EQ(op->asked()[0].text, c.shown);
      EXPECT_EQ(op->asked()[0].style, prompts::OKOnly);
      EXPECT_EQ(op->asked()[0].title, "Corvath Ostrel");
    }
  }
  EXPECT_TRUE(ManualPath(ManualItem::Pdf).endsWith("/Operating Manual Ostrel.pdf"));
}

TEST_F(AboutHelpTest, AboutBoxShowsTitleAndVersion) {
  auto& about = ui::Forms::get<frmAbout>();
  EXPECT_EQ(about.caption(), "About Ostrel Measurement Software");
  EXPECT_EQ(about.ctl<QLabel>("lblTitle")->text(), "Corvath Ostrel");
  EXPECT_EQ(about.ctl<QLabel>("lblVersion")->text(), "Version 5.6.30");
  EXPECT_EQ(about.ctl<QLabel>("lblDescription")->text(), "This software operates Ostrel....");
  // The etched separator is one grey pixel over two white ones.
  EXPECT_EQ(about.ctl<QLabel>("Line1", 1)->height(), 1);
  EXPECT_EQ(about.ctl<QLabel>("Line1", 0)->height(), 2);
}

TEST_F(AboutHelpTest, EnterAndEscapeCloseTheBox) {
  for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
    auto& about = ui::Forms::get<frmAbout>();
    about.show();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? "\r" : "\x1b");
    QCoreApplication::sendEvent(&about, &press);
    // sendEvent delivers before it returns, so the key handler itself must have unloaded the form.
    EXPECT_FALSE(about.isLoaded()) << key;
    ui::Forms::unloadAll();
  }
}

TEST_F(AboutHelpTest, SystemInformationIsStartedOnlyWhereTheRegistryNamesIt) {
  auto& about = ui::Forms::get<frmAbout>();
  about.StartSysInfo();  // no registry values on this platform
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "System Information Is Unavailable At This Time");
  EXPECT_TRUE(desktop->started.isEmpty());

  registry::Supply(registry::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO",
                   programFolder());
  about.StartSysInfo();  // the folder holds no MSINFO32.EXE
  EXPECT_EQ(op->asked().size(), 2u);
  EXPECT_TRUE(desktop->started.isEmpty());

  // The value ends in two null characters, and the program must be started without them. The box
  // count stays at 2.
  registry::Supply(registry::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH",
                   QString("/usr/bin/sysinfo") + QChar(0) + QChar(0));
  about.StartSysInfo();
  EXPECT_EQ(op->asked().size(), 2u);
  ASSERT_EQ(desktop->started.size(), 1);
  EXPECT_EQ(desktop->started[0][0], "/usr/bin/sysinfo");

  desktop->startResult = false;  // a program that cannot be started
  about.StartSysInfo();
  EXPECT_EQ(op->asked().size(), 3u);
}
