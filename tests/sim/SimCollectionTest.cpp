// What the gate switches of the simulated board do to a collection.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/SpProtocol.h"
#include "sim/CollectionModel.h"
#include "sim/SimSignalProcessor.h"

namespace {

using sim::SimSignalProcessor;

void WriteGates(SimSignalProcessor& sp, uint16_t bits) {
  sp.OutPciSpAccess(PciRegion::Board, 4 * BoardReg::GateControl, bits);
}

TEST(SimCollection, GatesComeUpOnAndEitherGateOffLeavesNoSignal) {
  SimSignalProcessor sp;
  EXPECT_EQ(sp.boardRegister(SimSignalProcessor::kGateControl), 0xD000);
  EXPECT_TRUE(sp.transmitGateOn());
  EXPECT_TRUE(sp.receiveGateOn());
  EXPECT_TRUE(sp.randomCoding());
  sp.OutPciSpAccess(PciRegion::Board, 4 * BoardReg::SRAMAddr, 0);
  sp.OutPciSpAccess(PciRegion::Board, 4 * BoardReg::SRAMData, uint16_t(MuxCode::Reference));
  sp.OutPciSpAccess(PciRegion::Board, 4 * BoardReg::CGStart, uint32_t(sp.cell().reference.arrival100ns));
  const sim::CellSignal on = sp.collectionSignal();
  EXPECT_NEAR(on.levelDbm, sp.cell().reference.levelDbm, 1e-3) << "the gate register holds whole 100 ns";

  const uint16_t offs[] = {GateControlBit::ReceiveGate | GateControlBit::Random,
                           GateControlBit::Transmit | GateControlBit::Random, GateControlBit::Random};
  for (uint16_t bits : offs) {
    WriteGates(sp, bits);
    const sim::CellSignal off = sp.collectionSignal();
    EXPECT_LE(off.levelDbm, -400) << bits;
    // The receiver's noise is the same: the signal-to-noise falls with the signal.
    EXPECT_DOUBLE_EQ(off.levelDbm - off.snrDb, on.levelDbm - on.snrDb) << bits;
  }
}

// A fixed channel set up with its own arrival reads back its level with the gate there,
// whatever burst the board transmits; only a channel that names the burst its arrival is
// given for (the default reference) follows the burst's centre.
TEST(SimCollection, AFixedChannelReadsItsLevelAtItsArrivalWhateverTheBurst) {
  SimSignalProcessor sp;
  sp.OutPciSpAccess(PciRegion::Board, 4 * BoardReg::SRAMAddr, 0);
  sp.OutPciSpAccess(PciRegion::Board, 4 * BoardReg::SRAMData, uint16_t(MuxCode::Reference));
  sp.cell().reference = sim::FixedChannel{-70, 45, 50, 400, 80};
  sp.OutPciSpAccess(PciRegion::Board, 4 * BoardReg::CGStart, 80);
  for (int burst : {0, 10, 25, 32, 40}) {
    sp.OutPciSpAccess(PciRegion::Board, 4 * BoardReg::TGStart, 5);
    sp.OutPciSpAccess(PciRegion::Board, 4 * BoardReg::TGEnd, uint32_t(5 + burst));
    ASSERT_EQ(sp.tgWidth100ns(), burst);
    EXPECT_DOUBLE_EQ(sp.collectionSignal().levelDbm, -70) << burst;
  }
  sp.cell().reference.burst100ns = 25;
  EXPECT_DOUBLE_EQ(sp.collectionSignal().levelDbm, -70 + 20 * std::log10(1 - (7.5 / 60) * (7.5 / 60)));
}

// With random coding the signal has opposite signs in the two pulse sets; without it the
// same sign, so only the sum of the sets shows it.
TEST(SimCollection, WithoutRandomCodingBothSetsCarryTheSignal) {
  const sim::CellSignal signal{-10, 30, 40, 100};
  sim::ReceiverErrors e;
  e.commonSinV = 0.01;
  const auto coded = sim::CollectionStatistics(signal, 20, 400, e, false, nullptr, sim::PulseCoding::Opposite);
  const auto same = sim::CollectionStatistics(signal, 20, 400, e, false, nullptr, sim::PulseCoding::Same);
  EXPECT_DOUBLE_EQ(same[0], coded[0]);
  EXPECT_DOUBLE_EQ(same[1], coded[1]);
  EXPECT_DOUBLE_EQ(same[2], same[0]);
  EXPECT_DOUBLE_EQ(same[3], same[1]);
  EXPECT_NEAR((coded[0] + coded[2]) / 2, e.commonSinV, 1e-15);
  EXPECT_GT(std::abs(coded[0] - coded[2]), 0.1);
}

}  // namespace
