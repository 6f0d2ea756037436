// The simulated process computer behind a real serial port on a pseudo-terminal: what it
// sends arrives byte for byte and piece by piece on the virtual clock, and what it receives
// is sorted into replies and data lines with their times.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "sim/SimProcessComputer.h"

namespace {

class SimProcessComputerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clk::UseVirtualTime(true);
    ASSERT_TRUE(peer.start());
    serial::MapPort(8, peer.slavePath());
    port.setPort(8);
    port.open();
  }
  void TearDown() override {
    port.close();
    serial::UnmapPort(8);
  }
  // The program's reads over `programMs`, one a turn that finds bytes.
  QList<QByteArray> reads(qint64 programMs) {
    QList<QByteArray> out;
    clk::WaitUntil(
        [&] {
          if (port.inBufferCount() > 0) out << port.readAll();
          return false;
        },
        programMs);
    return out;
  }
  sim::SimProcessComputer peer;
  serial::SerialPort port;
};

TEST_F(SimProcessComputerTest, SentBytesArriveWholeAndEachPieceInItsOwnRead) {
  peer.send("Start");
  EXPECT_EQ(reads(20), QList<QByteArray>{"Start\r"});
  QByteArray all;
  for (int b = 0; b < 256; ++b)
    if (b != 0x11 && b != 0x13) all += char(b);
  peer.sendBytes(all, 3);
  const QList<QByteArray> got = reads(50);
  ASSERT_EQ(got.size(), 3);
  EXPECT_EQ(got[0] + got[1] + got[2], all);
  EXPECT_FALSE(peer.sending());
}

TEST_F(SimProcessComputerTest, WhatItReceivesIsSortedAtEachCrWithItsTime) {
  const qint64 at = clk::ElapsedUs();
  port.write("2,1,12/16/2026 4:30:05 PM,Idle\r1, 2, 12/16/2026 4:30:05 PM, Data, 21.5\rnoise\r2,1,x");
  ASSERT_EQ(peer.replies().size(), 1u);
  EXPECT_EQ(peer.replies()[0].text, "2,1,12/16/2026 4:30:05 PM,Idle");
  EXPECT_EQ(peer.replies()[0].atUs, at);
  EXPECT_EQ(peer.replyTexts(), QStringList{"Idle"});
  ASSERT_EQ(peer.dataLines().size(), 1u);
  EXPECT_EQ(peer.dataLines()[0].text, "1, 2, 12/16/2026 4:30:05 PM, Data, 21.5");
  ASSERT_EQ(peer.otherLines().size(), 1u);
  port.write(",Busy\r");
  EXPECT_EQ(peer.replyTexts(), QStringList({"Idle", "Busy"}));
  peer.clear();
  EXPECT_TRUE(peer.replies().empty() && peer.dataLines().empty() && peer.otherLines().empty());
}

}  // namespace
