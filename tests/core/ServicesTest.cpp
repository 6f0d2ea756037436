#include <QFile>
#include <functional>

#include "core/ErrorReport.h"
#include "core/Services.h"
#include "platform/Clock.h"
#include "support/Fixture.h"

class ServicesTest : public AppTest {};

TEST_F(ServicesTest, ReportTextCarriesEveryLineAndTheVersionTitle) {
  const struct {
    long number;
    const char* shown;
  } cases[] = {{5, "000005"}, {3021, "003021"}, {-5, "-000005"}, {-2147217900, "-2147217900"}, {1234567, "1234567"}};
  for (const auto& c : cases) {
    const QString text = ReportErrorText("frmExpProt", ".load", c.number, "Overflow", "");
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 10) << text.toStdString();  // nine lines, each ended by CR LF
    EXPECT_EQ(lines[0], QString("Error # ") + c.shown + " : Overflow");
    EXPECT_TRUE(lines[1].startsWith("Time: \t"));
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "Module: \tfrmExpProt");
    EXPECT_EQ(lines[4], "Proced: \t.load");
    EXPECT_EQ(lines[5], "Subtask:\t");
    EXPECT_EQ(lines[7], "Please notify Corvath Technical Support");
    EXPECT_TRUE(lines[8].startsWith("at "));
    EXPECT_EQ(lines[9], "");
  }
  EXPECT_EQ(ReportErrorTitle(), "Unexpected Software Error: version   5. 6.0030");
}

TEST_F(ServicesTest, StepReportsTheFailureWithTheCurrentStepAndGoesOn) {
  expectReports(1);
  gSubtask = "IC.dat";
  bool after = false;
  EXPECT_FALSE(Step("frmExpProt", ".load", [] { rt::Raise(rt::ErrOverflow); }));
  after = true;
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].errorNumber, 6);
  EXPECT_EQ(reports()[0].description, "Overflow");
  EXPECT_EQ(reports()[0].subtask, "IC.dat");
  EXPECT_TRUE(after);
  EXPECT_FALSE(QuietStep([] { rt::Raise(rt::ErrSubscript); }));
}

// A file held open elsewhere is asked to be closed and the same statement runs again until
// it passes; any other failure is reported once and the caller goes on.
TEST_F(ServicesTest, ALockedFileIsRetriedAfterOKWhileOtherFailuresAreReported) {
  int runs = 0;
  EXPECT_TRUE(StepRetryingLocked("frmSet", "Start", "Close file", prompts::OKOnly | prompts::Exclamation, [&] {
    if (++runs < 3) rt::Raise(rt::ErrPermissionDenied);
  }));
  EXPECT_EQ(runs, 3);
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[0].text, "Close file");
  EXPECT_EQ(op->asked()[0].style, prompts::OKOnly | prompts::Exclamation);
  EXPECT_TRUE(reports().empty());

  expectReports(1);
  runs = 0;
  EXPECT_FALSE(StepRetryingLocked("frmSet", "Start", "Close file", prompts::OKOnly | prompts::Exclamation, [&] {
    ++runs;
    rt::Raise(rt::ErrPathNotFound);
  }));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(op->asked().size(), 2u);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].errorNumber, 76);
  EXPECT_EQ(reports()[0].procedureText, "Start");
}

TEST_F(ServicesTest, ReportShowsACriticalBoxWithoutASink) {
  SetReportErrorSink(nullptr);
  ReportError("frmA", "cmdSave", 9, "Subscript out of range", "x");
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].style, prompts::Critical | prompts::OKOnly);
  EXPECT_EQ(op->asked()[0].title, ReportErrorTitle());
}

TEST_F(ServicesTest, WaitTicksIntervals) {
  const std::pair<double, int> cases[] = {{1, 56}, {3, 167}, {9, 500}, {18, 1000}, {36, 2000}, {540, 30000}};
  for (auto [ticks, ms] : cases) EXPECT_EQ(WaitTicksIntervalMs(ticks), ms) << ticks;
}

TEST_F(ServicesTest, WaitTicksOfZeroOrLessReturnsAtOnce) {
  const qint64 t0 = clk::ElapsedUs();
  WaitTicks(0);
  WaitTicks(-5);
  EXPECT_EQ(clk::ElapsedUs() - t0, 0);
}

// A wait started by a handler that runs inside another wait keeps its own deadline, and
// the outer wait still lasts as long as it asked.
TEST_F(ServicesTest, NestedWaitsKeepTheirOwnDeadlines) {
  // Runs `inner` once, `afterMs` from now, from the event loop.
  auto once = [](clk::Timer& timer, int afterMs, std::function<void()> inner) {
    QObject::connect(&timer, &clk::Timer::timeout, [&timer, inner] {
      timer.setEnabled(false);
      inner();
    });
    timer.setInterval(afterMs);
    timer.setEnabled(true);
  };
  qint64 innerEnded = 0;
  const qint64 t0 = clk::ElapsedMs();
  clk::Timer first;
  once(first, 200, [&] {
    WaitTicks(36);  // 2000 ms, longer than the rest of the outer wait
    innerEnded = clk::ElapsedMs();
  });
  WaitTicks(18);  // 1000 ms
  EXPECT_EQ(innerEnded - t0, 2200);
  EXPECT_EQ(clk::ElapsedMs() - t0, 2200);  // the outer wait ends when its handler returns

  // And a short inner wait does not end a long outer wait early.
  const qint64 t1 = clk::ElapsedMs();
  clk::Timer second;
  once(second, 100, [&] {
    WaitTicks(1);
    innerEnded = clk::ElapsedMs();
  });
  WaitTicks(18);
  EXPECT_EQ(innerEnded - t1, 156);
  EXPECT_EQ(clk::ElapsedMs() - t1, 1000);
}

TEST_F(ServicesTest, ProcLogKeepsTheNewest51EntriesNewestFirst) {
  WriteProcLog("Test SP Recover");
  QByteArray file = readProgramFile("ProcLog.txt");
  QList<QByteArray> lines = file.split('\n');
  ASSERT_EQ(lines.size(), 52);  // 51 lines ended by CR LF
  EXPECT_TRUE(lines[0].endsWith("\tTest SP Recover\r"));
  for (int i = 1; i < 51; ++i) EXPECT_EQ(lines[i], "\r");

  for (int i = 1; i <= 60; ++i) WriteProcLog(QString("entry %1").arg(i));
  lines = readProgramFile("ProcLog.txt").split('\n');
  ASSERT_EQ(lines.size(), 52);
  EXPECT_TRUE(lines[0].endsWith("\tentry 60\r"));
  EXPECT_TRUE(lines[50].endsWith("\tentry 10\r"));
  EXPECT_TRUE(gProcLog[50].endsWith("entry 10"));
}

TEST_F(ServicesTest, OpenDocumentResultsAndTheirTexts) {
  desktop->openResult = 2;
  EXPECT_EQ(OpenDocument("/nowhere/manual.pdf"), 2);
  EXPECT_EQ(desktop->opened.value(0), "/nowhere/manual.pdf");
  const std::pair<long, const char*> cases[] = {{2, "File not found"}, {3, "Path not found"},
                                                {31, "No association for file extension"}, {32, "DLL not found"},
                                                {0, "Unknown error"},  {4, "Unknown error"},
                                                {-1, "Unknown error"}, {33, ""}};
  for (auto [code, text] : cases) EXPECT_EQ(ShellResultText(code), text) << code;
}

TEST(DesktopShell, MissingFilesGiveTheShellCodes) {
  shell::DesktopShell s;
  EXPECT_EQ(s.open("/definitely/not/here/file.pdf"), 3);
  EXPECT_EQ(s.open(QDir::tempPath() + "/definitely-not-here.pdf"), 2);
}
