/*
 * Checks the simulated board as it is brought up: LED writes, presence bits, program loading, FPGA
 * configuration and the choice of board from a setting. Board() hands a test a powered card, and
 * the fault tests then set a fault on it and look at which accesses change and which still work.
 * The loader tests start a SimFpgaLoader on such a card and read the outcome from the card's own
 * strobe record.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/Clock.h"
#include "sim/SimFirmware.h"
#include "sim/SimSignalProcessor.h"

namespace {

using sim::SimSignalProcessor;
using Bus = SimSignalProcessor::Bus;

constexpr int32_t kLed = 12;  // byte offset of the LED register in region 2

// Bus and base are set before powerOn. The pointer is shared because a SimFpgaLoader is built on
// the same board that the test goes on inspecting.
std::shared_ptr<SimSignalProcessor> Board(Bus bus, int32_t base = 0x240) {
  auto b = std::make_shared<SimSignalProcessor>();
  b->bus = bus;
  b->isaBase = base;
  b->powerOn();
  return b;
}

}  // namespace

TEST(SimBringUp, TheLedWritesAreRecordedWithTheirTimes) {
  // Virtual time makes the 500 ms sleep exact, so the gap between the two records can be compared
  // for equality.
  clk::UseVirtualTime(true);
  auto b = Board(Bus::Pci);
  EXPECT_EQ(b->OutPciSpAccess(2, kLed, 32), 0);
  clk::SleepMs(500);
  EXPECT_EQ(b->OutPciSpAccess(2, kLed, 16), 0);
  EXPECT_EQ(b->OutPciSpAccess(2, 0, 7), 0);  // another register of the region: no LED write
  ASSERT_EQ(b->ledWrites().size(), 2u);
  EXPECT_EQ(b->ledWrites()[0].value, 32u);
  EXPECT_EQ(b->ledWrites()[1].value, 16u);
  EXPECT_EQ(b->ledWrites()[1].atMs - b->ledWrites()[0].atMs, 500);
  EXPECT_EQ(b->InPciSpAccess(2, kLed), 16u);
  b->powerOn();
  EXPECT_TRUE(b->ledWrites().empty());
}

// A card that fails only its probe: the LED register refuses with the given status, the
// rest of the card answers.
TEST(SimBringUp, ACardThatRefusesTheProbe) {
  auto b = Board(Bus::Pci);
  b->bringUpFaults.probeStatus = 5;
  EXPECT_EQ(b->OutPciSpAccess(2, kLed, 32), 5);
  // A refused write leaves no record, while another register of the same region still stores its
  // value.
  EXPECT_TRUE(b->ledWrites().empty());
  EXPECT_EQ(b->OutPciSpAccess(2, 0, 7), 0);
  EXPECT_EQ(b->InPciSpAccess(2, 0), 7u);
  EXPECT_EQ(b->OutPciSpAccess(4, 4 * SimSignalProcessor::kTGStart, 3), 0);
  EXPECT_EQ(b->boardRegister(SimSignalProcessor::kTGStart), 3);
}

TEST(SimBringUp, TheOlderBoardsPresenceBitsAndProgramLoad) {
  auto b = Board(Bus::Isa);
  b->OutPortWord(0x240, 0x3000);
  EXPECT_EQ(b->InPortWord(0x240) & 0xF000, 0x3000u);
  b->bringUpFaults.isaProbeFails = true;
  EXPECT_EQ(b->InPortWord(0x240) & 0xF000, 0u);

  const int32_t loadAddr = 0x240 + 1024 + 2 * SimSignalProcessor::kDSPLoadAddr;
  const int32_t loadData = 0x240 + 1024 + 2 * SimSignalProcessor::kDSPLoadData;
  b->OutPortWord(loadAddr, 0);
  b->OutPortWord(loadData, 0x1234);
  b->bringUpFaults.programLoadRefused = true;
  // The first word moved the load address to 1, so this refused word would have landed there; word
  // 1 stays 0 instead.
  b->OutPortWord(loadData, 0x5678);
  EXPECT_EQ(b->programWord(0), 0x1234);
  EXPECT_EQ(b->programWord(1), 0);
  b->OutPortWord(loadAddr, 0);
  EXPECT_EQ(b->InPortWord(loadData), 0x1234u);
  EXPECT_EQ(b->InPortWord(loadData), 0u);
}

// Each loader program configures the board at its own base; every start is a load strobe.
TEST(SimBringUp, TheLoaderConfiguresTheBoardAtItsBase) {
  struct Case {
    Bus bus;
    int32_t base;
    const char* program;
    // start() returns true in every case; this field says whether the FPGA ends up configured,
    // which takes an ISA board and the program made for its base.
    bool configured;
  };
  const Case cases[] = {
      {Bus::Isa, 0x240, "/firmware/xload240.exe", true},  {Bus::Isa, 0x280, "/firmware/xload280.exe", true},
      {Bus::Isa, 0x280, "/firmware/xload240.exe", false}, {Bus::Pci, 0x240, "/firmware/xload240.exe", false},
      {Bus::Isa, 0x240, "/firmware/other.exe", false},
  };
  for (const Case& c : cases) {
    auto b = Board(c.bus, c.base);
    sim::SimFpgaLoader loader(b);
    EXPECT_TRUE(loader.start(c.program, {"zr8kfpga.asc"}, "/firmware/")) << c.program;
    ASSERT_EQ(b->loadStrobes().size(), 1u);
    // Dropping 10 characters removes "/firmware/", since the strobe keeps the bare program name.
    EXPECT_EQ(b->loadStrobes()[0].program, QString(c.program).mid(10));
    EXPECT_EQ(b->loadStrobes()[0].arguments, QStringList({"zr8kfpga.asc"}));
    EXPECT_EQ(b->loadStrobes()[0].folder, "/firmware/");
    EXPECT_EQ(b->loadStrobes()[0].configured, c.configured) << c.program;
    EXPECT_EQ(b->fpgaConfigured(), c.configured);
  }
}

TEST(SimBringUp, ARefusedLoaderStartsNothing) {
  auto b = Board(Bus::Isa);
  sim::SimFpgaLoader loader(b);
  // Two starts are refused and the third goes through. The -1 further down does not run out in the
  // five tries made.
  loader.refusals = 2;
  EXPECT_FALSE(loader.start("xload240.exe", {}, {}));
  EXPECT_FALSE(loader.start("xload240.exe", {}, {}));
  EXPECT_TRUE(b->loadStrobes().empty());
  EXPECT_TRUE(loader.start("xload240.exe", {}, {}));
  EXPECT_TRUE(b->fpgaConfigured());
  loader.refusals = -1;
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(loader.start("xload240.exe", {}, {}));
}

TEST(SimBringUp, TheSettingChoosesTheSimulatedBoard) {
  struct Case {
    const char* text;
    bool board;
    Bus bus;
    int32_t base;
  };
  // Case and extra spaces do not matter, and a bare bus name means base 0x240. Text that does not
  // fit, such as "ISA 300" or "PCI 2", gives no board rather than falling back to a default one.
  const Case cases[] = {
      {"", false, Bus::Pci, 0},          {"None", false, Bus::Pci, 0},     {"PCI", true, Bus::Pci, 0x240},
      {" pci ", true, Bus::Pci, 0x240},  {"ISA", true, Bus::Isa, 0x240},   {"isa 280", true, Bus::Isa, 0x280},
      {"ISA  240", true, Bus::Isa, 0x240}, {"ISA 300", false, Bus::Pci, 0}, {"PCI 2", false, Bus::Pci, 0},
      {"PCI-1.0", false, Bus::Pci, 0},
  };
  for (const Case& c : cases) {
    const auto choice = sim::ParseSimulatedSignalProcessor(c.text);
    EXPECT_EQ(choice.has_value(), c.board) << c.text;
    const sim::SimulatedBoard made = sim::MakeSimulatedSignalProcessor(choice, nullptr);
    EXPECT_EQ(made.board != nullptr, c.board) << c.text;
    EXPECT_EQ(made.loader != nullptr, c.board) << c.text;
    // Without a board there is no loader either, and the checks below would dereference null
    // pointers.
    if (!made.board) continue;
    EXPECT_EQ(made.board->bus, c.bus) << c.text;
    EXPECT_EQ(made.board->isaBase, c.base) << c.text;
    // The loader is the board's own.
    made.loader->start(made.board->isaBase == 0x280 ? "xload280.exe" : "xload240.exe", {}, {});
    EXPECT_EQ(made.board->loadStrobes().size(), 1u) << c.text;
  }
}
