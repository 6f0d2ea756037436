// The remote-control link over a real serial port on a pseudo-terminal, with the simulated
// process computer at the other end: framing, the choice of command and its answer, the
// set-up's checks and the logs. The main window's buttons and the sample file are stand-ins
// that record what the link did with them.
#include <QFile>
#include <gtest/gtest.h>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "monitoring/RemoteControlProtocol.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "sim/SimProcessComputer.h"
#include "support/Fixture.h"

namespace {

// The link opens this port number, and SetUp maps it to the simulated computer's end of the
// pseudo-terminal.
constexpr int kPort = 9;

// The state of a button is its caption, whether it is enabled and whether it is visible. A press
// is only recorded and changes no caption, so a test sets the states itself before each line.
struct FakeButtons : remote::MainButtons {
  remote::ButtonState run{"Run", true, true};
  remote::ButtonState pause{"Pause", false, true};
  QStringList pressed;
  remote::ButtonState runButton() const override { return run; }
  remote::ButtonState pauseButton() const override { return pause; }
  void pressRun() override { pressed << "Run"; }
  void pressPause() override { pressed << "Pause"; }
};

// An empty `refuse` accepts any set-up, while other text is the reason sent back. `replaced` shows
// what would have reached the sample file.
struct FakeSetup : remote::SampleSetup {
  QStringList lines = {"\"water\",\"Solid\",\"Silica\"", "0,0,0,0", "1,0,0,0,\"None\",1,0"};
  QString refuse;
  QStringList checked, replaced;
  QStringList fetch() override { return lines; }
  QString refusal(const QString& payload) override {
    checked << payload;
    return refuse;
  }
  void replace(const QString& payload) override { replaced << payload; }
};

struct FakeWindow : remote::LinkWindow {
  QStringList received;
  QString transmitted;
  bool ticked = false;
  void showReceived(const QString& line) override { received << line; }
  void showTransmitted(const QString& text) override { transmitted = text; }
  bool logReplies() const override { return ticked; }
};

// Lines go the whole way through a real port: the peer sends, pump() lets the link read, and the
// test looks at the replies, the buttons, the window and the logs.
class RemoteLinkTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The clock is set by hand because the replies carry the date and time.
    clk::SetNow(QDateTime(QDate(2026, 12, 16), QTime(16, 30, 5)));
    gComponentStatus[size_t(ComponentIndex::RS232Comm)] = 0;
    ASSERT_TRUE(peer.start());
    // The peer must have started before its path is known, and the port must be mapped before it
    // is opened.
    serial::MapPort(kPort, peer.slavePath());
    port.setPort(kPort);
    port.open();
  }
  void TearDown() override {
    // Closed first, while the port number still leads to the peer.
    port.close();
    serial::UnmapPort(kPort);
    AppTest::TearDown();
  }
  // The window's receive event: characters waiting at a turn of the event loop.
  void pump(qint64 programMs = 50) {
    // The condition is never met on purpose: the wait runs its full time, so characters that come
    // late are still read and a reply too many would show.
    clk::WaitUntil(
        [&] {
          if (port.inBufferCount() > 0) link.onComm();
          return false;
        },
        programMs);
  }
  void exchange(const QString& line) {
    peer.send(line);
    pump();
  }
  QByteArray log(const char* name) const {
    // A log that was never written reads as empty, the same as an empty one.
    QFile f(dataFolder() + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  sim::SimProcessComputer peer;
  serial::SerialPort port;
  FakeButtons buttons;
  FakeSetup setup;
  FakeWindow window;
  // The link works on the four members above, so it stands last: they are built before it and
  // destroyed after it.
  remote::RemoteLink link{port, buttons, setup, window};
};

// A CR ends a line at once, even an empty one, and an LF directly after it is dropped, also when
// it only comes with the next read. An LF anywhere else belongs to the line. Bytes from 0x80 up
// become the characters with the same numbers, as in Latin-1.
TEST_F(RemoteLinkTest, EveryCrEndsOneLineWhateverTheReadsCarry) {
  QByteArray high;
  for (int b = 0x80; b <= 0xFF; ++b) high += char(b);
  QString highText;
  for (int b = 0x80; b <= 0xFF; ++b) highText += QChar(b);
  const struct Case {
    const char* what;
    std::vector<QByteArray> reads;
    QStringList lines;
    QString left;  // what waits for its CR
  } cases[] = {
      {"a line split over reads", {"Que", "ry", "\r"}, {"Query"}, ""},
      {"two lines in one read", {"Query\rStop\r"}, {"Query", "Stop"}, ""},
      {"CR LF in one read", {"Query\r\n"}, {"Query"}, ""},
      {"CR and its LF in two reads", {"Query\r", "\nStop\r"}, {"Query", "Stop"}, ""},
      {"CR CR", {"Query\r\rStop\r"}, {"Query", "", "Stop"}, ""},
      {"an LF alone is a character", {"Qu\nery\r"}, {"Qu\nery"}, ""},
      {"bytes 0x80 to 0xFF", {high + "\r"}, {highText}, ""},
      {"nothing before the CR", {"\r"}, {""}, ""},
      {"a partial line waits", {"Query\rSto"}, {"Query"}, "Sto"},
  };
  for (const Case& c : cases) {
    window.received.clear();
    // Drops what the case before may have left without its CR, which would otherwise begin the
    // next line.
    link.reset();
    for (const QByteArray& r : c.reads) peer.sendBytes(r);
    pump();
    EXPECT_EQ(window.received, c.lines) << c.what;
    EXPECT_EQ(link.receiveBuffer(), c.left) << c.what;
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(RemoteLinkTest, ABufferWithoutCrIsDroppedPastItsLimitAndLoggedOnce) {
  // One character more than the limit: the 4096 already held are dropped with a single log entry,
  // and the last one starts a new buffer.
  peer.sendBytes(QByteArray(remote::LineFramer::kMaxBuffer + 1, 'x'), 8);
  pump();
  EXPECT_TRUE(window.received.isEmpty());
  EXPECT_EQ(link.receiveBuffer(), "x");
  EXPECT_EQ(log("RS232Rc.csv"), "(4096 characters without a line end dropped)\r\n");
  exchange("Query");
  // The x left over joins the next line, and "xQuery" is no command since the word must stand
  // alone. So no reply goes out.
  EXPECT_EQ(window.received, QStringList{"xQuery"});
  EXPECT_TRUE(peer.replies().empty());
}

// The Run button's caption tells the state: "Stop" means a run is on. Start presses it only when
// it is idle and enabled, and Stop only while a run is on, with no answer otherwise. Pause and
// Resume go by the second button's caption, and Resume also needs it visible. Refusing Resume or
// SendExp puts a notice on the screen and sends nothing to the computer.
TEST_F(RemoteLinkTest, EachLineGetsTheAnswerOfItsCommand) {
  // Caption, enabled, visible. The states differ in one point at a time, so each case shows which
  // of them the command looks at.
  const remote::ButtonState idle{"Run", true, true}, disabled{"Run", false, true}, running{"Stop", true, true};
  const remote::ButtonState pause{"Pause", true, true}, resume{"Resume", true, true}, paused_hidden{"Resume", true, false};
  const QString none;
  const struct Case {
    const char* line;
    remote::ButtonState run, pause;
    int status;
    QString pressed, reply, box;
  } cases[] = {
      {"Start", idle, pause, 0, "Run", "Starting", none},
      {"Start", running, pause, 0, none, "Busy", none},
      {"Start", disabled, pause, 3, none, "Busy", none},
      {"start", idle, pause, 0, none, none, none},
      {"ReStarted", idle, pause, 0, none, none, none},
      {"Command, Start", idle, pause, 0, "Run", "Starting", none},
      {"Stop", idle, pause, 0, none, none, none},
      {"Stop", running, pause, 0, "Run", "Stopping", none},
      {"Query, Stop", running, pause, 0, "Run", "Stopping", none},
      {"Query, Stop", idle, pause, 0, none, none, none},
      {"Pause", running, pause, 0, "Pause", none, none},
      {"Pause", running, resume, 0, none, none, none},
      {"Resume", running, resume, 0, "Pause", none, none},
      {"Resume", running, pause, 0, none, none, "Unable to resume now"},
      {"Resume", running, paused_hidden, 0, none, none, "Unable to resume now"},
      {"Query", idle, pause, 0, none, "Idle", none},
      {"Query", disabled, pause, 0, none, "Busy", none},
      {"Query", running, pause, 0, none, "Busy", none},
      {"SendExp", disabled, pause, 0, none, "Setup, \"water\",\"Solid\",\"Silica\",0,0,0,0,1,0,0,0,\"None\",1,0,", none},
      {"SendExp", running, pause, 0, none, none, "unable to send protocol"},
      {"Query", idle, pause, -1, none, none, none},
      {"Start", idle, pause, -2, none, none, none},
      {"hello there", idle, pause, 0, none, none, none},
      {"2,1,12/16/2026 4:30:05 PM,Command, Start", idle, pause, 0, none, none, none},
      {"1, 2, 12/16/2026 4:30:05 PM, Data, Query", idle, pause, 0, none, none, none},
  };
  for (const Case& c : cases) {
    buttons.run = c.run;
    buttons.pause = c.pause;
    buttons.pressed.clear();
    peer.clear();
    op->clear();
    // A negative status turns the remote control off: the command is neither carried out nor
    // answered. Zero and the positive 3 both leave it on.
    gComponentStatus[size_t(ComponentIndex::RS232Comm)] = int16_t(c.status);
    exchange(c.line);
    const QString what = QString("%1 (%2)").arg(c.line, c.run.caption);
    EXPECT_EQ(buttons.pressed.join(","), c.pressed) << what.toStdString();
    // SendExp answers with one line: the word "Setup", then the three lines of the sample file,
    // each followed by a comma.
    EXPECT_EQ(peer.replyTexts().join("|"), c.reply) << what.toStdString();
    EXPECT_EQ(op->asked().empty() ? QString() : op->asked().front().text, c.box) << what.toStdString();
    // A refusal never waits for the operator's OK.
    if (!op->asked().empty()) EXPECT_EQ(op->asked().front().kind, prompts::Prompt::Notice) << what.toStdString();
    EXPECT_TRUE(setup.replaced.isEmpty()) << what.toStdString();
    // The peer sorts what it gets, and nothing but replies may have gone out.
    EXPECT_TRUE(peer.dataLines().empty() && peer.otherLines().empty());
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(RemoteLinkTest, ARepliesFormIsTheDateAndTimeAndTheTextEndedByCr) {
  exchange("Query");
  ASSERT_EQ(peer.replies().size(), 1u);
  // A reply starts with "2,1," without blanks, where the data lines start with "1, 2, ". 16:30:05
  // is written on the 12-hour clock, and the CR is not part of the peer's text.
  EXPECT_EQ(peer.replies()[0].text, "2,1,12/16/2026 4:30:05 PM,Idle");
  EXPECT_EQ(window.transmitted, "2,1,12/16/2026 4:30:05 PM,Idle");
}

TEST_F(RemoteLinkTest, ASetupIsCheckedBeforeItReplacesAnything) {
  // "Setup" first by position: its payload may name any other command.
  exchange("Setup, \"water\",\"Stop\"");
  // The payload is all that follows the comma after "Setup", its leading blank included. "Stop"
  // inside it is data and presses nothing, and an accepted set-up gets no reply.
  EXPECT_EQ(setup.replaced, QStringList{" \"water\",\"Stop\""});
  EXPECT_TRUE(buttons.pressed.isEmpty());
  EXPECT_TRUE(peer.replies().empty());
  EXPECT_EQ(gSubtask, "Setting protocol according to process computer");

  // A fetched set-up sent back, prefix and all, is a set-up too.
  setup.replaced.clear();
  // Lines with the prefix of our own replies are otherwise ignored, as a "Command, Start" behind
  // it is. A set-up is let through so that the computer can store what SendExp gave it and send it
  // back unchanged.
  exchange("2,1,12/16/2026 4:30:05 PM,Setup, \"water\",1,");
  EXPECT_EQ(setup.replaced, QStringList{" \"water\",1,"});
  EXPECT_TRUE(peer.replies().empty());

  const struct Case {
    const char* line;
    remote::ButtonState run;
    QString refuse, reply;
  } refused[] = {
      {"Setup", {"Run", true, true}, "", "Setup refused, it holds no items"},
      {"Setup,   ", {"Run", true, true}, "", "Setup refused, it holds no items"},
      {"Setup, 1,2", {"Stop", true, true}, "", "Setup refused, a run is in progress"},
      {"Setup, 1,2", {"Starting", false, true}, "", "Setup refused, a run is in progress"},
      {"Setup, 1,2", {"Run", true, true}, "it holds 2 items\nof 18", "Setup refused, it holds 2 items of 18"},
  };
  for (const Case& c : refused) {
    setup.replaced.clear();
    peer.clear();
    buttons.run = c.run;
    setup.refuse = c.refuse;
    exchange(c.line);
    EXPECT_TRUE(setup.replaced.isEmpty()) << c.line;
    EXPECT_EQ(peer.replyTexts(), QStringList{c.reply}) << c.line;
  }
  // Our own refusal echoed back starts no exchange.
  peer.clear();
  // Here the word "Setup" has no comma behind it. An answer to it could be echoed again and keep
  // both ends replying to each other.
  exchange("2,1,12/16/2026 4:30:05 PM,Setup refused, a run is in progress");
  EXPECT_TRUE(peer.replies().empty());
  EXPECT_TRUE(reports().empty());
}

// The logs are CSV files, and a spreadsheet reads a line that begins with =, +, - or @ as a
// formula. Such a line gets an apostrophe in front in the log only; the command is still found in
// the line as it came.
TEST_F(RemoteLinkTest, LogsKeepReceivedAndDataLinesAlwaysAndRepliesOnlyWhenAsked) {
  exchange("Query");
  exchange("=cmd|' /C calc'!A0");
  // Logged although the box for logging replies isn't ticked: the tick covers replies, not data
  // lines.
  link.sendMessage("1, 2, 12/16/2026 4:30:05 PM, Data, 21.5");
  window.ticked = true;
  exchange("-Query");
  gComponentStatus[size_t(ComponentIndex::RS232Comm)] = -1;
  exchange("@Start");
  // A line that comes while the remote control is off is logged too, with a note that it was not
  // acted on.
  EXPECT_EQ(log("RS232Rc.csv"),
            "Query\r\n'=cmd|' /C calc'!A0\r\n'-Query\r\n'@Start (remote control off)\r\n");
  EXPECT_EQ(log("RS232Tx.csv"),
            "1, 2, 12/16/2026 4:30:05 PM, Data, 21.5\r\n2,1,12/16/2026 4:30:05 PM,Idle\r\n");
  // Both replies went out, logged or not, and the data line as it was given.
  EXPECT_EQ(peer.replyTexts(), QStringList({"Idle", "Idle"}));
  ASSERT_EQ(peer.dataLines().size(), 1u);
  EXPECT_EQ(peer.dataLines()[0].text, "1, 2, 12/16/2026 4:30:05 PM, Data, 21.5");
}

TEST_F(RemoteLinkTest, AFailingLogIsReportedAndTheLinkAnswersTheNextLine) {
  // The folder doesn't exist, so each attempt to write a log fails.
  gDataFolder = dataFolder() + "missing/";
  expectReports(2);
  exchange("Query");
  exchange("Query");
  // The failure is reported once for each line, and neither the answer nor the next line is lost
  // by it.
  EXPECT_EQ(peer.replyTexts(), QStringList({"Idle", "Idle"}));
  ASSERT_EQ(reports().size(), 2u);
  EXPECT_EQ(reports()[0].objectName, "frmOnLineCom");
  EXPECT_EQ(reports()[0].procedureText, ".ProcessCommand");
  // A data line's failure goes to its caller.
  EXPECT_THROW(link.sendMessage("1, 2, x"), rt::RuntimeError);
}

// A Start whose run asks the operator a question: while the box stands, every line that
// comes is shown and logged at once, a Query is answered "Busy" and a Stop is carried out
// when the run's own Stop can; the other commands wait their turn, in order, after the
// Start's own reply.
TEST_F(RemoteLinkTest, AQuestionOnTheInstrumentNeverSilencesTheLink) {
  // Stands for a run that stops at a question. The caption is set before the question is asked,
  // since that is what the link sees meanwhile, and becomes "Stop" once it is answered.
  struct AskingButtons : FakeButtons {
    std::function<void()> question;
    QString captionWhileAsking = "Run";
    void pressRun() override {
      pressed << "Run";
      if (question) {
        run.caption = captionWhileAsking;
        // The question is moved out before it is asked, so a Stop carried out meanwhile, which
        // presses this same button, flips the caption and doesn't ask again.
        auto asking = std::move(question);
        asking();
        pressed << "answered";
        run.caption = "Stop";
        return;
      }
      run.caption = run.caption == QLatin1String("Stop") ? "Run" : "Stop";
    }
  };
  // `repliesWhileAsking` must be out before the question is answered and `repliesAfter` once Start
  // has finished. In the case of the waiting commands the run has begun by the time their turn
  // comes. So the second Start gets "Busy", Pause is pressed, and Resume and SendExp end in
  // notices.
  const struct Case {
    const char* what;
    QString captionWhileAsking;
    QStringList during;
    QString repliesWhileAsking, repliesAfter, pressed, notices;
  } cases[] = {
      {"a Query", "Run", {"Query", "Query"}, "Busy|Busy", "Starting", "Run,answered", ""},
      {"a Stop the run can take", "Stop", {"Stop"}, "Stopping", "Starting", "Run,Run,answered", ""},
      {"a Stop before the run has begun", "Run", {"Stop"}, "", "Starting", "Run,answered", ""},
      {"commands that wait their turn", "Run", {"Start", "Pause", "Resume", "SendExp"},
       "", "Starting|Busy", "Run,answered,Pause", "Unable to resume now|unable to send protocol"},
      {"lines of no command and our own echo", "Run", {"hello", "2,1,12/16/2026 4:30:05 PM,Busy"}, "",
       "Starting", "Run,answered", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AskingButtons asking;
    asking.captionWhileAsking = c.captionWhileAsking;
    // A link of its own on the same port for each case, so nothing that waits in one case is
    // carried into the next.
    remote::RemoteLink askingLink(port, asking, setup, window);
    window.received.clear();
    peer.clear();
    op->clear();
    // The log is compared whole at the end of the case, so it has to start empty.
    QFile::remove(dataFolder() + "RS232Rc.csv");
    QString whileAsking;
    asking.question = [&] {
      for (const QString& line : c.during) peer.send(line);
      // The box's own event loop: the port is looked at while the operator has not answered.
      clk::WaitUntil(
          [&] {
            // Runs inside the onComm() that is still carrying out the Start, so the link must be
            // able to take lines while it is in the middle of a command.
            if (port.inBufferCount() > 0) askingLink.onComm();
            return false;
          },
          100);
      whileAsking = peer.replyTexts().join("|");
      // Checked before the question returns: the window shows each line as it comes, also those
      // whose command has to wait.
      EXPECT_EQ(window.received, QStringList{"Start"} + c.during);
    };
    peer.send("Start");
    clk::WaitUntil(
        [&] {
          if (port.inBufferCount() > 0) askingLink.onComm();
          return false;
        },
        200);
    EXPECT_EQ(whileAsking, c.repliesWhileAsking);
    // Skips the replies already seen during the question. "Busy|Busy" holds one bar, so two are
    // skipped.
    QStringList after = peer.replyTexts().mid(int(c.repliesWhileAsking.isEmpty() ? 0 : c.repliesWhileAsking.count('|') + 1));
    EXPECT_EQ(after.join("|"), c.repliesAfter);
    EXPECT_EQ(asking.pressed.join(","), c.pressed);
    QStringList notices;
    for (const auto& p : op->asked()) {
      EXPECT_EQ(p.kind, prompts::Prompt::Notice) << p.text.toStdString();
      notices << p.text;
    }
    EXPECT_EQ(notices.join("|"), c.notices);
    // Every line is logged once, in the order it came.
    EXPECT_EQ(QString::fromLatin1(log("RS232Rc.csv")), (QStringList{"Start"} + c.during).join("\r\n") + "\r\n");
  }
  EXPECT_TRUE(reports().empty());
}

// Letters, digits and the underscore belong to a word, the é of Latin-1 too, while blanks, commas
// and brackets end it. Stop wins over a Query that comes before it. Setup wins only when it is the
// first command in the line, so "Stop Setup, 1" is a Stop.
TEST(RemoteCommandWords, WholeWordsAndTheSetupsOwnWordDecide) {
  using remote::Command;
  const struct {
    const char* line;
    Command command;
  } cases[] = {
      {"Start", Command::Start},          {"Command, Start", Command::Start},  {"ReStarted", Command::None},
      {"Start1", Command::None},          {"_Stop", Command::None},            {"Query Stop", Command::Stop},
      {"Setup, \"Stop\"", Command::Setup}, {"Stop Setup, 1", Command::Stop},    {"SendExpand", Command::None},
      {"(Resume)", Command::Resume},      {"", Command::None},                 {"\xe9Start", Command::None},
  };
  for (const auto& c : cases) EXPECT_EQ(remote::FindCommand(QString::fromLatin1(c.line)), c.command) << c.line;
  EXPECT_EQ(remote::SetupPayload("xx Setup,1,2"), "1,2");
  // "Setups" is another word and the "Setup" after it has no comma, so there is no payload.
  EXPECT_EQ(remote::SetupPayload("Setups Setup"), "");
  EXPECT_EQ(remote::LogEntry("+1"), "'+1");
  // Only the first character decides about the apostrophe; a sign further on changes nothing.
  EXPECT_EQ(remote::LogEntry("1+"), "1+");
}

}  // namespace
