// The simulated motion controller: its command language, the mechanical stop, move timing
// on the program clock, the done and status flags and the command log.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "sim/SimMotion.h"
#include "sim/SimSignalProcessor.h"

namespace {

// Sends command strings to the simulated motion board and watches positions, flags and the log. A
// string queues its tokens, and the moves then play out on the virtual clock, so a test has to
// settle or wait before it reads an end position. Done and status flags stay set until they are
// cleared. The last test joins the motor and the signal processor through one shared cell.
class SimMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clk::UseVirtualTime(true);
    handle = board.GetOmsHandle("OmsPci1");
  }
  uint8_t done() {
    uint8_t f = 0;
    board.GetDoneFlags(handle, f);
    return f;
  }
  uint8_t status() {
    uint8_t f = 0;
    board.GetStatusFlags(handle, f);
    return f;
  }
  // Waits on the program clock until axis X has worked through its queue.
  void settle() { ASSERT_TRUE(clk::WaitUntil([&] { return !board.xBusy(); }, 600000)); }
  QString query(const char* text) {
    motion::ReplyBuffer r = motion::EmptyReply();
    board.SendAndGetString(handle, text, r);
    return motion::ReplyText(r);
  }
  sim::SimMotion board;
  int32_t handle = 0;
};

TEST_F(SimMotionTest, AnswersOnlyItsDeviceNameAndOnlyWhilePresent) {
  EXPECT_EQ(handle, sim::SimMotion::kHandle);
  EXPECT_EQ(query("WY").left(4), "PCIX");
  EXPECT_EQ(board.GetOmsHandle("OmsPcx1"), 0);
  board.CloseOmsHandle(handle);
  EXPECT_TRUE(query("WY").isEmpty());
  sim::SimMotion absent;
  absent.present = false;
  // The returned handle is used unchecked on purpose of the test: the reply buffer must stay empty
  // whatever it is.
  const int32_t h = absent.GetOmsHandle("OmsPci1");
  motion::ReplyBuffer r = motion::EmptyReply();
  absent.SendAndGetString(h, "WY", r);
  EXPECT_EQ(r[0], '\0');
}

TEST_F(SimMotionTest, StallsAtTheStopAndLoadsThePositionThere) {
  // From 10 mm (count 0, 62657 counts above the stop) 70000 counts down.
  board.SendString(handle, "AX VL5000 MA-70000 GO LP0 ID");
  settle();
  EXPECT_NEAR(board.gapMm(), board.gapAtStopMm, 1e-9);
  EXPECT_EQ(query("axrp"), "0");
  EXPECT_EQ(done() & 1, 1);
  board.SendString(handle, "AX PA VL25000 AC25000 MA62657 GO ID");
  settle();
  // Counting from the stop, 62657 counts bring the gap back to 9.9999 mm.
  EXPECT_NEAR(board.gapMm(), 0.05 + 62657 * 0.0001588, 1e-9);
  EXPECT_EQ(query("axrp"), "62657");
}

TEST_F(SimMotionTest, AMoveLastsDistanceOverVelocityPlusVelocityOverAcceleration) {
  // Each ramp takes 2 s and covers 20000 counts, so the two ramps use up the whole move and the
  // top speed is only just touched. After 1 s the axis is still speeding up.
  board.SendString(handle, "AX LP0 VL20000 AC10000 MR40000 GO ID");
  const qint64 start = clk::ElapsedMs();
  // 40000 / 20000 + 20000 / 10000 = 4 s; the position moves on meanwhile.
  clk::WaitMs(1000);
  EXPECT_EQ(done() & 1, 0);
  const double midway = board.xCounter();
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 40000);
  ASSERT_TRUE(clk::WaitUntil([&] { return (done() & 1) != 0; }, 10000));
  EXPECT_NEAR(double(clk::ElapsedMs() - start), 4000, 1);
  EXPECT_EQ(board.xCounter(), 40000);
}

TEST_F(SimMotionTest, DoneRisesAtTheIdAfterTheQueuedMovesAndClearsOnRequest) {
  board.SendString(handle, "AX VL25000 MR1000 GO");
  settle();
  EXPECT_EQ(done(), 0);  // no ID, no done
  board.SendString(handle, " ID;");
  EXPECT_EQ(done() & 1, 1);
  // The argument is a bit mask, and bit 0 is axis X.
  board.ClrDoneFlags(handle, 1);
  EXPECT_EQ(done(), 0);
}

TEST_F(SimMotionTest, JogsAndStopsTheStirrerOnAxisY) {
  board.SendString(handle, "PA AY AC12000 JG-70000;");
  EXPECT_EQ(board.stirrerVelocity(), -70000);
  // The velocity keeps its sign on the way into the cell, where the rest of the simulation can see
  // it.
  EXPECT_EQ(board.cell().stirrerCountsPerS, -70000);
  board.SendString(handle, "PA AY AC30000 ST;");
  EXPECT_EQ(board.stirrerVelocity(), 0);
  EXPECT_EQ(status(), 0);
}

TEST_F(SimMotionTest, AnUnknownTokenRaisesStatusBit3AndIsKept) {
  board.SendString(handle, "AX VL25000 MQ12 GO");
  EXPECT_EQ(status() & 8, 8);
  ASSERT_EQ(board.unknownTokens.size(), 1u);
  // The token is kept whole, with its number, which shows exactly what the caller sent.
  EXPECT_EQ(board.unknownTokens[0], "MQ12");
  board.ClrStatusFlags(handle, 8);
  EXPECT_EQ(status(), 0);
}

TEST_F(SimMotionTest, LogsEveryCommandAndQueryWithItsTime) {
  board.SendString(handle, "AX VL1000 MR1000 GO ID");
  query("axrp");
  ASSERT_EQ(board.log.size(), 2u);
  EXPECT_EQ(board.log[0].text, "AX VL1000 MR1000 GO ID");
  EXPECT_FALSE(board.log[0].query);
  EXPECT_TRUE(board.log[1].query);
  // commands() leaves queries out, so the axrp entry appears only in the log.
  EXPECT_EQ(board.commands(), std::vector<QByteArray>{"AX VL1000 MR1000 GO ID"});
}

TEST_F(SimMotionTest, FaultsHoldBackTheDoneFlagOrRaiseAnErrorWithIt) {
  board.faults.neverDone = true;
  board.SendString(handle, " ID;");
  EXPECT_EQ(done(), 0);
  // The faults are reset first, because neverDone would otherwise still hold back the flag the
  // next ID must raise.
  board.faults = {};
  board.faults.errorAtDone = true;
  board.SendString(handle, " ID;");
  EXPECT_EQ(done() & 1, 1);
  EXPECT_EQ(status() & 8, 8);
}

}  // namespace

namespace {

TEST(SimMotionCellTest, TheGapTheMotorMovesIsTheGapTheSignalProcessorSees) {
  clk::UseVirtualTime(true);
  // Both devices get the same cell object; with a cell each, the motor's moves would not reach the
  // signal processor.
  auto cell = std::make_shared<sim::SimCell>();
  sim::SimMotion motor(cell);
  sim::SimSignalProcessor sp(cell);
  const int32_t h = motor.GetOmsHandle("OmsPci1");
  // The run to the stop and LP0 fix the zero, so the result does not depend on the starting gap as
  // long as the stop is within 70000 counts. 31173 counts above it make 5.0003 mm.
  motor.SendString(h, "AX VL25000 MA-70000 GO LP0 PA AC25000 MA31173 GO ID");
  ASSERT_TRUE(clk::WaitUntil([&] { return !motor.xBusy(); }, 60000));
  EXPECT_NEAR(sp.cell().gapMm, 0.05 + 31173 * 0.0001588, 1e-9);
}

}  // namespace
