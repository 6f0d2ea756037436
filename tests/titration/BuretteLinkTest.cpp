// The burettes' serial link against the simulated burettes on a pseudo-terminal: what goes
// out (the peer's transcript), what comes back, and the operator's answers when it fails.
#include <gtest/gtest.h>

#include "core/CoreState.h"
#include "core/OptionBits.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "sim/SimBurettes.h"
#include "support/Fixture.h"
#include "titration/burettes/BuretteLink.h"

namespace {

// Records what the link asks of its window. Ending the program is only counted, so after an Abort
// the call returns and the test can still look at its result.
struct Host : BuretteLinkHost {
  bool shown = false;
  QString commands, responses[2];
  int ended = 0;
  bool responseShown() const override { return shown; }
  void appendCommand(const QString& t) override { commands += t; }
  // Burette addresses start at 1 and the array at 0, so only addresses 1 and 2 may arrive here.
  void appendResponse(int address, const QString& t) override { responses[address - 1] += t; }
  void showResponse() override { shown = true; }
  void endProgram() override { ++ended; }
};

class BuretteLinkTest : public AppTest {
 protected:
  // The order matters: the peer must be running before its path is known, and port 2 must be
  // mapped to that path before it is opened. Both burettes are marked initialised so that a test
  // can send a command straight away.
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(peer.start());
    serial::MapPort(2, peer.slavePath());
    port.setPort(2);
    port.open();
    peer.burette(1).initialised = peer.burette(2).initialised = true;
  }
  void TearDown() override {
    port.close();
    serial::UnmapPort(2);
    AppTest::TearDown();
  }
  // Takes the command by value because PC_Pump_Com appends to its argument, which lets the tests
  // pass literals.
  QString send(QString command) { return link.PC_Pump_Com(command); }
  sim::SimBurettes peer;
  serial::SerialPort port;
  clk::Timer timer;
  Host host;
  // Declared last because members are built in order, and the link is given the port, timer and
  // host above it.
  BuretteLink link{port, timer, host, "FrmBurettes"};
};

// An exchange first polls with "/1Q" or "/2Q" until the burette is free, then sends the command.
// With three busy polls the fourth finds it free, so four "/1Q" come before the command.
TEST_F(BuretteLinkTest, FramesOutAndRepliesBack) {
  using F = sim::SimBurettes::Faults;
  // The frames are what the peer received, split at carriage returns. The link adds one CR, so
  // "/2?\r" goes out as "/2?\r\r" and leaves an empty frame after "/2?". The result is the status
  // character followed by any data, as in "`0".
  struct Case {
    const char* name;
    QString command;
    F faults;
    QStringList frames;
    QString result;
    QString error;
  } cases[] = {
      {"command", "/1m1m3W4m0m2R", {}, {"/1Q", "/1m1m3W4m0m2R"}, "`", "No Errors"},
      {"test query", "/2?\r", {}, {"/2Q", "/2?", ""}, "`0", "No Errors"},
      {"busy for 3 polls", "/1m1m3W4m0m2R", {.busyPolls = 3}, {"/1Q", "/1Q", "/1Q", "/1Q", "/1m1m3W4m0m2R"}, "`",
       "No Errors"},
      {"error status", "/1W4R", {.status = 'b'}, {"/1Q", "/1W4R"}, "b", "Invalid Command"},
      {"status K", "/1W4R", {.status = 'K'}, {"/1Q", "/1W4R"}, "K", "Syringe move not allowed"},
      {"unknown status", "/1W4R", {.status = '{'}, {"/1Q", "/1W4R"}, "{", "Unknown Error: 27"},
      {"a frame without /0 first", "/1?8\r", {.noiseFirst = true}, {"/1Q", "/1?8", ""}, "`1", "No Errors"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    peer.clearTranscript();
    // Both burettes get the faults, since the address is chosen by the case's command.
    peer.burette(1).faults = peer.burette(2).faults = c.faults;
    // Clears any busy time left by the case before, which would add polls to this one's
    // transcript.
    peer.burette(1).busyUntilUs = peer.burette(2).busyUntilUs = 0;
    QString command = c.command;
    const QString result = link.PC_Pump_Com(command);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(BuretteProtocol::ErrorText(result), c.error);
    EXPECT_EQ(peer.frames(), c.frames);
    // The caller's own string is changed: it comes back with the added CR.
    EXPECT_EQ(command, c.command + "\r");
  }
  // A bad status is told through the result alone; the operator is asked nothing, even for "b" or
  // "K".
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(BuretteLinkTest, TrailerOneShortIsIncomplete) {
  peer.burette(1).faults.shortTrailer = true;
  // "/0", the status and two characters before the 0xFF; with a data character it would pass.
  // Ignore on the poll's reply sends the command; Ignore on its reply gives -25.
  op->answer(prompts::Ignore).answer(prompts::Ignore);
  EXPECT_EQ(send("/1W4R"), BuretteProtocol::kIgnored);
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[0].text, QString::fromLatin1("Subroutine PC_Pump_Input: Incomplete response - Received Word: |/0`\x03\r\xFF|"));
  EXPECT_EQ(op->asked()[0].style, prompts::Exclamation | prompts::AbortRetryIgnore);
  // Retry waits for a fresh reply instead of finding the same one again.
  op->clear();
  // Three answers for three questions: Retry on the short poll reply, Ignore when no fresh one
  // comes, and Ignore on the command's own short reply.
  op->answer(prompts::Retry).answer(prompts::Ignore).answer(prompts::Ignore);
  EXPECT_EQ(send("/1W4R"), BuretteProtocol::kIgnored);
  ASSERT_EQ(op->asked().size(), 3u);
  EXPECT_TRUE(op->asked()[1].text.startsWith("Subroutine Pump_Input: This burette is not responding"));
  // Abort ends the program.
  op->answer(prompts::Abort);
  EXPECT_EQ(send("/1W4R"), BuretteProtocol::kFailed);
  EXPECT_EQ(host.ended, 1);
}

TEST_F(BuretteLinkTest, DemoModeSendsNothingAndNoReadSendsWithoutReading) {
  host.shown = true;
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  EXPECT_EQ(send("/1W4R"), "@");
  EXPECT_EQ(BuretteProtocol::ErrorText("@"), "No Errors");
  EXPECT_EQ(host.commands, "/1W4R\r\n");
  // Gives a frame time to reach the peer, so that an empty transcript means none was sent.
  clk::WaitMs(100);
  EXPECT_TRUE(peer.frames().isEmpty());
  gOptionsStartup &= ~OptionBits::Startup::DemoMode;
  gOptionsSecurity |= OptionBits::Security::BuretteIgnoreReplies;
  // Read replies would make this six "/1Q" frames, five busy and one free. The single one expected
  // below shows that the poll's answer is not acted on.
  peer.burette(1).faults.busyPolls = 5;
  EXPECT_EQ(send("/1W4R"), "@");
  EXPECT_EQ(peer.frames(), QStringList({"/1Q", "/1W4R"}));
}

TEST_F(BuretteLinkTest, SilentBurette) {
  peer.burette(1).faults.silent = true;
  // Abort: an error, never the busy character that would pass for a good answer.
  op->answer(prompts::Abort);
  const QString aborted = send("/1W4R");
  EXPECT_EQ(aborted, BuretteProtocol::kFailed);
  // "@" decodes as "No Errors", so a failure returned as that character would look like success.
  EXPECT_NE(BuretteProtocol::ErrorText(aborted), "No Errors");
  EXPECT_EQ(op->asked()[0].title, "Burette Control");
  EXPECT_EQ(op->asked()[0].style, prompts::Critical | prompts::AbortRetryIgnore);
  // Ignore in the poll sends the command; Ignore after it reports -25.
  op->clear();
  peer.clearTranscript();
  op->answer(prompts::Ignore).answer(prompts::Ignore);
  const QString ignored = send("/1W4R");
  EXPECT_EQ(BuretteProtocol::ErrorText(ignored), "Unknown Error: -25");
  EXPECT_EQ(peer.frames(), QStringList({"/1Q", "/1W4R"}));
  // Retry starts again with one more CR on the command.
  op->clear();
  peer.clearTranscript();
  op->answer(prompts::Retry);
  // Brings the burette back 500 ms into the exchange. The first poll has gone unanswered by then,
  // so the question is still asked and a single Retry is enough.
  clk::Timer heal;
  heal.setInterval(500);
  QObject::connect(&heal, &clk::Timer::timeout, [&] {
    peer.burette(1).faults.silent = false;
    heal.setEnabled(false);
  });
  heal.setEnabled(true);
  EXPECT_EQ(send("/1W4R"), "`");
  // The second "/1Q" is the retry's poll, and the empty frame at the end comes from the extra CR.
  EXPECT_EQ(peer.frames(), QStringList({"/1Q", "/1Q", "/1W4R", ""}));
}

TEST_F(BuretteLinkTest, LateReplyIsLeftOutOfTheNextExchange) {
  // The link gives up on the poll before 1500 ms have passed, so its reply arrives when nobody is
  // waiting for it.
  peer.burette(2).faults.lateMs = 1500;
  op->answer(prompts::Abort);
  EXPECT_EQ(send("/2?\r"), BuretteProtocol::kFailed);
  peer.burette(2).faults.lateMs = 0;
  // A new position tells the answers apart: a stale poll reply taken for this query's answer could
  // not give 3000.
  peer.burette(2).position = 3000;
  clk::WaitMs(1000);  // the late reply to the poll is waiting now
  EXPECT_EQ(send("/2?\r"), "`3000");
}

TEST_F(BuretteLinkTest, BusyPollIsBoundedAndASecondExchangeIsRefused) {
  // With a million busy polls to come, only this limit ends the wait. The command itself must then
  // never go out.
  link.maxBusyMs = 500;
  peer.burette(1).faults.busyPolls = 1'000'000;
  EXPECT_EQ(send("/1W4R"), BuretteProtocol::kFailed);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("Burette 1 has been busy longer"));
  EXPECT_FALSE(peer.frames().contains("/1W4R"));
  // Another window's handler asks for an exchange during this one's wait.
  op->clear();
  peer.burette(1).faults.busyPolls = 0;
  // Replies take 20 ms and the other timer fires after 10, so the second request lands inside the
  // first one's wait.
  peer.burette(2).faults.lateMs = 20;
  clk::Timer other;
  other.setInterval(10);
  QString refused;
  QObject::connect(&other, &clk::Timer::timeout, [&] {
    // Switched off before the nested send, so the handler asks only once.
    other.setEnabled(false);
    refused = send("/1W4R");
  });
  other.setEnabled(true);
  // The refusal leaves the outer exchange whole: it still gets its own answer.
  EXPECT_EQ(send("/2?\r"), "`0");
  EXPECT_EQ(refused, BuretteProtocol::kFailed);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("The burettes are answering another command"));
}

TEST_F(BuretteLinkTest, LostPortEndsTheExchangeWithAReport) {
  port.close();
  // The port is closed and its number now leads to no device, so opening it again cannot succeed.
  serial::MapPort(2, "/nonexistent/tty");
  expectReports(2);  // the poll's send and its buffer check
  EXPECT_EQ(send("/1W4R"), BuretteProtocol::kFailed);
  EXPECT_EQ(reports()[0].procedureText, "PC_Pump_Com");
}

// The expected numbers follow from the character codes: "{" is 123, and 123 - 96 = 27; "'" is 39,
// and 39 - 64 = -25. Both "`" (96) and "@" (64) come to 0, which is no error.
TEST(BuretteProtocolTest, StatusDecoding) {
  const std::pair<QString, QString> cases[] = {{"`", "No Errors"},
                                               {"@", "No Errors"},
                                               {"b", "Invalid Command"},
                                               {"K", "Syringe move not allowed"},
                                               {"{", "Unknown Error: 27"},
                                               {"'", "Unknown Error: -25"},
                                               {"z", "Syringe may go past home"}};
  for (const auto& [reply, text] : cases) EXPECT_EQ(BuretteProtocol::ErrorText(reply), text) << reply.toStdString();
  // An empty reply has no status character to decode, so it raises an error instead of passing for
  // a good answer.
  EXPECT_THROW(BuretteProtocol::ErrorText(QString()), rt::RuntimeError);
}

}  // namespace
