/*
 * Drives the simulated signal processor through its port and PCI calls, then checks the values
 * read back and the state the board object reports. BoardPort turns a register number into an ISA
 * port or a PCI offset, so the SimBoard tests run the same steps on both buses. The SimBoardPorts
 * tests use raw addresses instead, each on a single bus. Some data accesses step an address
 * register, so the address is set first and set again before reading back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Clock.h"
#include "sim/SimSignalProcessor.h"
#include "support/BusPrinter.h"

namespace {

using sim::SimSignalProcessor;
using Bus = SimSignalProcessor::Bus;

// Register k of the sixteen board registers, on either bus.
struct BoardPort {
  SimSignalProcessor& sp;
  void write(int k, uint16_t v) {
    // Registers are two bytes apart on ISA and four apart in PCI region 4: with base 0x240,
    // register 4 is port 0x648 on ISA and offset 16 on PCI.
    if (sp.bus == Bus::Isa) sp.OutPortWord(sp.isaBase + 1024 + 2 * k, v);
    else sp.OutPciSpAccess(4, 4 * k, v);
  }
  uint16_t read(int k) {
    return uint16_t(sp.bus == Bus::Isa ? sp.InPortWord(sp.isaBase + 1024 + 2 * k) : sp.InPciSpAccess(4, 4 * k));
  }
  void writeStatus(uint16_t v) {
    if (sp.bus == Bus::Isa) sp.OutPortWord(sp.isaBase, v);
    else sp.OutPciSpAccess(0, 0, v);
  }
  uint16_t readStatus() {
    return uint16_t(sp.bus == Bus::Isa ? sp.InPortWord(sp.isaBase) : sp.InPciSpAccess(0, 0));
  }
  void synth(uint16_t w1, uint16_t w2, int length) {
    write(SimSignalProcessor::kSynthWord1, w1);
    write(SimSignalProcessor::kSynthWord2, w2);
    // Goes last, once both words are in place. The value is 31 - length, so a length of 8 loads as
    // 23 and 24 as 7.
    write(SimSignalProcessor::kSynthLoad, uint16_t(31 - length));
  }
};

class SimBoard : public ::testing::TestWithParam<Bus> {
 protected:
  SimBoard() {
    sp.bus = GetParam();
    sp.powerOn();
  }
  SimSignalProcessor sp;
  BoardPort port{sp};
};

TEST_P(SimBoard, RegistersReadBackAsWritten) {
  // SRAM data is left out because each access to it steps the SRAM address, so a read straight
  // after a write would return the next word.
  const int plain[] = {SimSignalProcessor::kGateControl, SimSignalProcessor::kAttNo, SimSignalProcessor::kTGStart,
                       SimSignalProcessor::kTGEnd,       SimSignalProcessor::kPeriod, SimSignalProcessor::kRGStart,
                       SimSignalProcessor::kRGEnd,       SimSignalProcessor::kCGStart, SimSignalProcessor::kCGEnd,
                       SimSignalProcessor::kSRAMAddr};
  uint16_t v = 0x8001;
  for (int k : plain) {
    port.write(k, v);
    EXPECT_EQ(port.read(k), v) << k;
    v = uint16_t(v * 3 + 7);
  }
}

TEST_P(SimBoard, StatusPresenceBitsAndOnBusEcho) {
  port.writeStatus(0x3000 | 0x0100);
  // The mask keeps the four top bits plus 0x0400, 0x0100 and 0x0020. The test never writes 0x0020
  // itself: it comes back set when 0x0400 is written, so 0x3500 reads as 0x3520.
  EXPECT_EQ(port.readStatus() & 0xF520, 0x3100);
  port.writeStatus(0x3000 | 0x0100 | 0x0400);
  EXPECT_EQ(port.readStatus() & 0xF520, 0x3520);
  port.writeStatus(0xF000);
  EXPECT_EQ(port.readStatus() & 0xF020, 0xF000);
}

TEST_P(SimBoard, SramAddressStepsOnEveryDataAccess) {
  port.write(SimSignalProcessor::kSRAMAddr, 0);
  port.write(SimSignalProcessor::kSRAMData, 0x8020);
  port.write(SimSignalProcessor::kSRAMData, 0x0010);
  port.write(SimSignalProcessor::kSRAMData, 0x0030);
  EXPECT_EQ(sp.muxWord(), 0x8020);
  EXPECT_EQ(sp.sramWord(1), 0x0010);
  EXPECT_EQ(sp.sramWord(2), 0x0030);
  // The three writes left the address at 3, so it has to be set again. Reads step it too, hence
  // words 1 and 2 in turn.
  port.write(SimSignalProcessor::kSRAMAddr, 1);
  EXPECT_EQ(port.read(SimSignalProcessor::kSRAMData), 0x0010);
  EXPECT_EQ(port.read(SimSignalProcessor::kSRAMData), 0x0030);
  sp.faults.sramStuckLow = 0x0010;
  port.write(SimSignalProcessor::kSRAMAddr, 1);
  EXPECT_EQ(port.read(SimSignalProcessor::kSRAMData), 0x0000);
}

TEST_P(SimBoard, AttenuationFromTheDriveWordInForce) {
  port.write(SimSignalProcessor::kSRAMAddr, 10);
  port.write(SimSignalProcessor::kSRAMData, 0x3F);
  port.write(SimSignalProcessor::kAttNo, 10);
  EXPECT_DOUBLE_EQ(sp.attenuationDb(), 72.0);
  sp.padDb[0] = 9;  // a faulty relay keeps its own value
  // The total follows padDb at the time of the call, so one pad's new value shows without another
  // register write.
  EXPECT_DOUBLE_EQ(sp.attenuationDb(), 73.0);
  port.write(SimSignalProcessor::kTGStart, 0);
  port.write(SimSignalProcessor::kTGEnd, 5);
  EXPECT_EQ(sp.tgWidth100ns(), 5);
  EXPECT_DOUBLE_EQ(sp.receiveGainDb(), 105 + 30 - 73 - 10 - 10.5);
}

TEST_P(SimBoard, SynthesizersDecodeFromTheirWords) {
  // The initialisation at 0.01 MHz: gains, reference, LO1 150, LO2 140.
  port.synth(0x0100, 0, 8);
  port.synth(0x8100, 0, 8);
  port.synth(0x43E8, 0, 16);
  // LO1's count is 32 * 0x1D4 + 0x18 = 15000, which at 0.01 MHz a step is 150 MHz. LO2 on the next
  // line is 32 * 0x1B5 + 0x10 = 14000, or 140 MHz, and the output is their difference.
  port.synth(0x41D4, 0x1800, 24);
  port.synth(0xC1B5, 0x1000, 24);
  EXPECT_EQ(sp.referenceDivider(), 1000);
  EXPECT_NEAR(sp.lo1Mhz(), 150.0, 1e-9);
  EXPECT_NEAR(sp.lo2Mhz(), 140.0, 1e-9);
  EXPECT_NEAR(sp.frequencyMhz(), 10.0, 1e-9);
  EXPECT_EQ(sp.synthGainCode(1), 0);
  port.synth(0xB100, 0, 8);
  EXPECT_EQ(sp.synthGainCode(2), 3);
  // At 0.005 MHz: LO1 143 is count 28600.
  port.synth(0x47D0, 0, 16);
  port.synth(0x437D, 0x1800, 24);
  EXPECT_NEAR(sp.lo1Mhz(), 143.0, 1e-9);
  // The reference is shared: doubling its divider to 2000 halves the step, so LO2's untouched
  // 14000 counts now mean 70 MHz.
  EXPECT_NEAR(sp.lo2Mhz(), 70.0, 1e-9) << "LO2 keeps its count";
}

TEST_P(SimBoard, AbsentOrOtherBusReadsAllOnes) {
  sp.present = false;
  EXPECT_EQ(sp.InPortWord(0x240), 0xFFFFu);
  EXPECT_EQ(sp.InPciSpAccess(4, 0), 0xFFFFFFFFu);
  EXPECT_NE(sp.OutPciSpAccess(2, 12, 32), 0);
  sp.present = true;
  if (GetParam() == Bus::Pci) {
    EXPECT_EQ(sp.InPortWord(0x240 + 1024), 0xFFFFu);
    EXPECT_EQ(sp.OutPciSpAccess(2, 12, 32), 0);
  } else {
    EXPECT_EQ(sp.InPciSpAccess(4, 0), 0xFFFFFFFFu);
    EXPECT_NE(sp.OutPciSpAccess(2, 12, 32), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Buses, SimBoard, ::testing::Values(Bus::Isa, Bus::Pci),
                         [](const auto& info) { return std::string(info.param == Bus::Isa ? "Isa" : "Pci"); });

TEST(SimBoardPorts, OlderBoardAnswersOnlyAtItsBase) {
  SimSignalProcessor sp;
  sp.bus = Bus::Isa;
  sp.isaBase = 0x280;
  sp.OutPortWord(0x280 + 1032, 0x1234);  // SRAM data, address 0
  sp.OutPortWord(0x280 + 1024, 0x00C0);
  EXPECT_EQ(sp.InPortWord(0x280 + 1024), 0x00C0u);
  EXPECT_EQ(sp.InPortWord(0x240 + 1024), 0xFFFFu);
  EXPECT_EQ(sp.sramWord(0), 0x1234);
  sp.OutPortByte(0x280 + 9, 0xA5);
  EXPECT_EQ(sp.InPortByte(0x280 + 9), 0xA5u);
  EXPECT_EQ(sp.optoByte(1), 0xA5);
}

TEST(SimBoardPorts, ProgramLoadAddressSteps) {
  SimSignalProcessor sp;
  // A new board answers on PCI without further setup. Offsets 4 and 8 are registers 1 and 2: the
  // load address, and the data register that steps it.
  sp.OutPciSpAccess(4, 4, 0x0100);
  sp.OutPciSpAccess(4, 8, 0xAAAA);
  sp.OutPciSpAccess(4, 8, 0x5555);
  EXPECT_EQ(sp.programWord(0x100), 0xAAAA);
  EXPECT_EQ(sp.programWord(0x101), 0x5555);
  sp.OutPciSpAccess(4, 4, 0x0100);
  EXPECT_EQ(sp.InPciSpAccess(4, 8), 0xAAAAu);
  EXPECT_EQ(sp.InPciSpAccess(4, 8), 0x5555u);
}

TEST(SimBoardPorts, PciReplyWaitsForTheHostToLookForIt) {
  SimSignalProcessor sp;
  // With no self-test time the reply could be ready at once, and the host's closing clear would
  // then wipe it. The 1 and the 97 must still appear on the reads that follow that clear.
  sp.selfTestMs = 0;
  auto writeWord = [&](uint32_t a, uint32_t v) {
    sp.OutPciSpAccess(3, 4, a);
    sp.OutPciSpAccess(3, 12, v);
  };
  auto readWord = [&](uint32_t a) {
    sp.OutPciSpAccess(3, 4, a);
    return sp.InPciSpAccess(3, 12);
  };
  writeWord(0x24004, 0x101);
  writeWord(0x24000, 1);
  EXPECT_EQ(readWord(0x24000), 0u) << "command taken";
  writeWord(0x24020, 0);  // the clear that ends every command
  EXPECT_EQ(readWord(0x24020), 1u);
  EXPECT_EQ(readWord(0x24024), 97u);
}

TEST(SimBoardPorts, HostPortAddressStepsOnIncrementAccess) {
  SimSignalProcessor sp;
  sp.OutPciSpAccess(3, 4, 0x3000);
  sp.OutPciSpAccess(3, 8, 11);
  sp.OutPciSpAccess(3, 8, 22);
  EXPECT_EQ(sp.InPciSpAccess(3, 4), 0x3008u);
  EXPECT_EQ(sp.dspWord(0x3000), 11u);
  EXPECT_EQ(sp.dspWord(0x3004), 22u);
  sp.OutPciSpAccess(3, 4, 0x3000);
  // Offset 8 reads and then steps to 0x3004. Offset 12 reads without stepping, so the last check
  // sees the same word again with the stuck bit added: 0x16 becomes 0x116.
  EXPECT_EQ(sp.InPciSpAccess(3, 8), 11u);
  EXPECT_EQ(sp.InPciSpAccess(3, 12), 22u);
  sp.faults.memoryStuckHigh = 0x100;
  EXPECT_EQ(sp.InPciSpAccess(3, 12), 22u | 0x100u);
}

}  // namespace
