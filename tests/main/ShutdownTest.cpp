// The end of the program: closing the main window, or File > Exit, takes every window with
// it and lets the next start run; a start while another copy holds the lock says so.
#include <QApplication>
#include <QFile>
#include <QLockFile>
#include <QPointer>

#include "core/CoreState.h"
#include "core/OptionBits.h"
#include "main/SingleInstance.h"
#include "main/frmInstrumentStatus.h"
#include "run/control/RunControl.h"
#include "run/control/RunSteps.h"
#include "support/MainWindowFixture.h"
#include "titration/controller/FrmTitContr.h"

class ShutdownTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SetEndProgramHook([this] { ++ended; });
  }
  // Every window of the program that is still on screen.
  static QStringList shownWindows() {
    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<ui::Form*>(w) && w->isVisible()) shown << w->objectName();
    return shown;
  }
  // What a run leaves behind: the titration controller minimised, the status window open.
  static void leaveWindowsOpen() {
    FrmTitContr& titration = run::EnsureTitrationController();
    titration.load();
    titration.showMinimized();
    ui::Forms::get<frmInstrumentStatus>().show();
  }
  int ended = 0;
};

TEST_F(ShutdownTest, ClosingTheMainWindowTakesEveryWindowAndFreesTheNextStart) {
  frmExpProt& w = startMain();
  leaveWindowsOpen();
  QPointer<FrmTitContr> titration = run::TitrationController();
  ASSERT_NE(titration, nullptr);
  QFile::remove(programFolder() + "Sample.txt");

  w.close();

  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(QFile::exists(programFolder() + "Sample.txt")) << "the set-up is kept first";
  EXPECT_EQ(shownWindows(), QStringList());
  EXPECT_EQ(ui::Forms::loaded<frmExpProt>(), nullptr);
  EXPECT_EQ(ui::Forms::loaded<frmInstrumentStatus>(), nullptr);
  if (titration) EXPECT_TRUE(titration->isUnloaded()) << "gone, or at least unloaded";
  // The lock is free: a new start would run.
  QLockFile next(programFolder() + "ostrel-meas.lock");
  EXPECT_TRUE(next.tryLock(0));
}

TEST_F(ShutdownTest, FileExitAsksFirstAndNoKeepsTheProgram) {
  frmExpProt& w = startMain();
  op->clear();
  QFile::remove(programFolder() + "Sample.txt");
  op->answer(prompts::No);
  w.mnu_File_Exit_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].title, " Exit Ostrel Measurement");
  EXPECT_EQ(op->asked()[0].text, "Are you sure you want to exit?\n");
  EXPECT_EQ(op->asked()[0].style, prompts::YesNo);
  EXPECT_TRUE(QFile::exists(programFolder() + "Sample.txt")) << "saved before the question";
  EXPECT_EQ(ended, 0);
  EXPECT_NE(ui::Forms::loaded<frmExpProt>(), nullptr);

  leaveWindowsOpen();
  op->answer(prompts::Yes);
  w.mnu_File_Exit_Click();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(shownWindows(), QStringList());
}

TEST_F(ShutdownTest, StartAgainModeExitsWithoutAQuestion) {
  frmExpProt& w = startMain();
  op->clear();
  gOptionsTest |= OptionBits::Test::ExitOnStartup;
  w.mnu_File_Exit_Click();
  EXPECT_EQ(op->asked().size(), 0u);
  EXPECT_EQ(ended, 1);
}
