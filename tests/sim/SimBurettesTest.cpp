// The simulated burettes behind a real serial port on a pseudo-terminal: bytes pass both
// ways unchanged, on the virtual clock, and the command grammar is checked whole.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "sim/SimBurettes.h"
#include "sim/SimChemistry.h"

namespace {

class SimBurettesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clk::UseVirtualTime(true);
    ASSERT_TRUE(peer.start());
    serial::MapPort(7, peer.slavePath());
    port.setPort(7);
    port.open();
  }
  void TearDown() override {
    port.close();
    serial::UnmapPort(7);
  }
  // Sends one frame and collects what comes back up to its 0xFF (or 1 s of program time).
  QByteArray exchange(const QByteArray& frame) {
    port.write(frame);
    QByteArray got;
    clk::WaitUntil(
        [&] {
          if (port.inBufferCount() > 0) got += port.readAll();
          return got.contains('\xFF');
        },
        1000);
    return got;
  }
  sim::SimBurettes peer;
  serial::SerialPort port;
};

TEST_F(SimBurettesTest, ReplyBytesArriveUnchangedWithinAFewMilliseconds) {
  const qint64 before = clk::ElapsedMs();
  const QByteArray reply = exchange("/1?8\r");
  EXPECT_EQ(reply, QByteArray("/0`1\x03\r\n\xFF", 8));
  EXPECT_LT(clk::ElapsedMs() - before, 50);
  // The transcript holds the frame without its CR and the reply byte for byte.
  ASSERT_EQ(peer.transcript().size(), 2u);
  EXPECT_EQ(peer.transcript()[0].bytes, "/1?8");
  EXPECT_EQ(peer.transcript()[1].bytes, reply);
  // An empty frame and a frame for no burette get no answer.
  EXPECT_TRUE(exchange("\r/3Q\r").isEmpty());
}

TEST_F(SimBurettesTest, EachAddressKeepsItsOwnStateAndBusyTime) {
  peer.stroke = [] { return 48000; };
  EXPECT_EQ(exchange("/1W4R\r").mid(2, 1), "`");
  EXPECT_EQ(exchange("/1Q\r").mid(2, 1), "@");  // burette 1 moves home
  EXPECT_EQ(exchange("/2Q\r").mid(2, 1), "g");  // burette 2 is idle, never initialised
  EXPECT_EQ(exchange("/2Q\r").mid(2, 1), "`");
  clk::WaitMs(1000);
  EXPECT_EQ(exchange("/1V1000P48000R\r").mid(2, 1), "`");
  clk::WaitMs(48000);
  EXPECT_EQ(exchange("/1Q\r").mid(2, 1), "`");
  EXPECT_EQ(exchange("/1?\r").mid(2, 6), "`48000");
}

TEST_F(SimBurettesTest, GrammarIsCheckedWholeBeforeAnythingMoves) {
  peer.burette(1).initialised = true;
  peer.burette(1).position = 1000;
  struct Case {
    const char* frame;
    char status;
  } cases[] = {
      {"/1m1m3P500m0m2R", '`'},      {"/1P500X1R", 'b'},        // unknown token: nothing moves
      {"/1P100", 'b'},               {"/1A30000R", 'c'},        // no R; beyond the stroke
      {"/1gP10M5G3R", '`'},          {"/1gP10000G3R", 'c'},     // loops: each pass counts
      {"/1o5R", 'c'},                {"/1V2R", 'c'},  // valve codes 1..4, either sign
  };
  int expected = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    const QByteArray r = peer.answer(c.frame);
    EXPECT_EQ(r.at(2), c.status);
    if (c.status == '`') expected = peer.burette(1).position;
    EXPECT_EQ(peer.burette(1).position, expected);
    peer.burette(1).busyUntilUs = 0;
  }
  EXPECT_EQ(peer.burette(1).position, 1500 + 30);
  EXPECT_EQ(peer.answer("/2D10R").at(2), 'g');  // not initialised
  peer.burette(2).initialised = true;
  peer.burette(2).faults.emptySyringe = true;
  EXPECT_EQ(peer.answer("/2D10R").at(2), 'c');
  EXPECT_EQ(peer.answer("/1P10M1000R").at(2), '`');
  EXPECT_EQ(peer.answer("/1P10R").at(2), 'o');  // a command while busy
  EXPECT_EQ(peer.answer("/1?").at(2), '@');     // a query while busy: busy, no error
}

// The valve's port by the digit of the last o code: what leaves at the sample port goes into
// the cell in the syringe's reagent share, spread over the move; air and the reagent port
// take nothing to the cell; an empty bottle gives air.
TEST_F(SimBurettesTest, SyringeContentReachesTheCellAtTheSamplePort) {
  auto chemistry = std::make_shared<sim::SimChemistry>();
  peer.chemistry = chemistry;
  sim::SimBurettes::Burette& b = peer.burette(1);
  const auto run = [&](const char* frame) {
    EXPECT_EQ(peer.answer(frame).at(2), '`') << frame;
    clk::WaitMs(60000);
    chemistry->advance(clk::ElapsedUs());
  };
  run("/1W4R");
  run("/1V1000o4A1000o-2A5000R");  // 1000 of air, then 4000 of reagent
  EXPECT_EQ(b.valve, 2);
  EXPECT_EQ(b.airSteps, 1000);
  EXPECT_NEAR(chemistry->addedMl(), 0, 1e-12);
  // 2500 steps leave at the sample port over 2.5 s; four fifths of them reagent.
  ASSERT_EQ(peer.answer("/1o-1D2500R").at(2), '`');
  clk::WaitMs(250 + 1250);  // the valve turns, then half the move
  chemistry->advance(clk::ElapsedUs());
  EXPECT_NEAR(chemistry->addedMl(), 0.5 * 2000 * 5000.0 / 24000 / 1000, 1e-6);
  clk::WaitMs(60000);
  chemistry->advance(clk::ElapsedUs());
  EXPECT_NEAR(chemistry->addedMl(), 2000 * 5000.0 / 24000 / 1000, 1e-9);
  EXPECT_EQ(b.airSteps, 500);
  EXPECT_LT(chemistry->probePh(), 3);  // 1 N HCl, burette 1's default
  // Back to the bottle or out at the air port: nothing reaches the cell.
  const double added = chemistry->addedMl();
  run("/1o2D1000o3D1000R");
  EXPECT_NEAR(chemistry->addedMl(), added, 1e-12);
  // An empty bottle: the intake is air, and a dose moves the plunger alone.
  run("/1o1A0R");
  b.faults.emptyBottle = true;
  chemistry->reset();
  run("/1o2A24000o1D4800R");
  EXPECT_EQ(b.position, 24000 - 4800);
  EXPECT_EQ(b.airSteps, 24000 - 4800);
  EXPECT_NEAR(chemistry->addedMl(), 0, 1e-12);
  EXPECT_NEAR(chemistry->probePh(), chemistry->startPh, 1e-9);
  // Burette 2 holds a base.
  EXPECT_EQ(peer.burette(2).reagent.kind, sim::Reagent::Base);
}

// A burette after power-up reports itself not initialised at its first poll, as the link
// expects; a command answered with an error status was not carried out, so the plunger
// stays and the cell gets nothing, whatever the program books.
TEST_F(SimBurettesTest, FirstPollAndErrorStatusAreWhatTheLinkExpects) {
  EXPECT_EQ(exchange("/1Q\r").mid(2, 1), "g");
  EXPECT_EQ(exchange("/1Q\r").mid(2, 1), "`") << "only the first poll";
  EXPECT_EQ(exchange("/1A100R\r").mid(2, 1), "g") << "a move before initialising";
  EXPECT_EQ(peer.burette(1).position, 0);
  // Initialised first: its first poll is ready.
  EXPECT_EQ(exchange("/2W4R\r").mid(2, 1), "`");
  clk::WaitMs(2000);
  EXPECT_EQ(exchange("/2Q\r").mid(2, 1), "`");

  auto chemistry = std::make_shared<sim::SimChemistry>();
  chemistry->reset();
  peer.chemistry = chemistry;
  ASSERT_EQ(exchange("/1W4R\r").mid(2, 1), "`");
  clk::WaitMs(2000);
  ASSERT_EQ(exchange("/1o2A12000R\r").mid(2, 1), "`");
  clk::WaitMs(20000);
  sim::SimBurettes::Burette& b = peer.burette(1);
  for (int status : {'c', 'b', 'o'}) {
    SCOPED_TRACE(status);
    b.faults.status = status;
    EXPECT_EQ(exchange("/1o1D4800R\r").at(2), char(status));
    clk::WaitMs(20000);
    chemistry->advance(clk::ElapsedUs());
    EXPECT_EQ(b.position, 12000);
    EXPECT_EQ(b.busyUntilUs <= clk::ElapsedUs(), true);
    EXPECT_NEAR(chemistry->addedMl(), 0, 1e-12);
  }
  // The fault cleared, the same command doses.
  b.faults.status = 0;
  EXPECT_EQ(exchange("/1o1D4800R\r").mid(2, 1), "`");
  clk::WaitMs(20000);
  chemistry->advance(clk::ElapsedUs());
  EXPECT_EQ(b.position, 12000 - 4800);
  EXPECT_NEAR(chemistry->addedMl(), 1.0, 1e-9);
}

}  // namespace
