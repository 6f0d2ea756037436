/*
 * Runs ZR8KINIT, the start sequence of an ISA board, against the simulated board and checks the
 * trail it leaves. A test places the board with useBoard, sets faults on it where it needs them,
 * runs the sequence, then compares the returned value with the status texts, the start and error
 * logs, the stored settings and what the board recorded. The stages run in a fixed order: presence
 * probe, program load, built-in test, walking tests, average. A failed probe or load ends the
 * sequence, while failures in the later stages are summed into the result.
 */
#include "acquisition/Averaging.h"
#include "core/OptionBits.h"
#include "core/SettingsKeys.h"
#include "platform/Prompts.h"
#include "platform/Settings.h"
#include "sp/BringUpTestSupport.h"
#include "sp/IsaInit.h"

using namespace bringup;

namespace {

// Compared as a whole list, so order and spelling count. The log's wording differs from the status
// texts: "firmware" here, " SP DSP Firmware loaded OK" with a leading blank on the panel.
const QStringList kPassingLog = {"SP DSP firmware loaded OK", "SP DSP Built-in-test OK", "SP DSP Walking-ones test OK",
                                 "SP DSP Walking-zeros test OK", "SP averaged 500 pulses OK"};

// Tells a key that was never written from one that holds a value, which GetConfig with its default
// would blur.
bool HasSetting(const QString& key) { return settings::HasSetting(kSettingsApp, kSettingsSection, key); }

}  // namespace

class IsaInitTest : public BringUpTest {
 protected:
  void SetUp() override {
    BringUpTest::SetUp();
    // The image must be in place before ZR8KINIT runs: Load_DSP takes a missing file for an empty
    // image and asks the operator, which would upset the checks on boxes.
    writeFirmware();
    SelectSpBus(true);
  }
};

TEST_F(IsaInitTest, ABoardAtTheConfiguredBasePassesEveryStage) {
  useBoard(Bus::Isa, 0x240);
  EXPECT_EQ(ZR8KINIT(), IsaInitResult::Passed);
  EXPECT_EQ(statusTexts.first(), " SP board is responding at address 240");
  EXPECT_EQ(lastStatus(), " SP average of 500 pulses OK");
  EXPECT_TRUE(statusTexts.contains(" SP DSP Firmware loaded OK"));
  EXPECT_EQ(startLog(), kPassingLog);
  // The configured base answered, so nothing is written to the settings.
  EXPECT_FALSE(HasSetting("SP Base Address"));
  EXPECT_TRUE(op->asked().empty());
  // What stays behind: the DSP running, the opto outputs at rest, the pulse train and gates.
  EXPECT_EQ(board->commandsTaken().front(), DSPCommand::BuiltInTest);
  EXPECT_EQ(board->commandsTaken().back(), DSPCommand::Average);
  const uint8_t rest[8] = {0xFF, 0xFF, 0xFF, 0x80, 0xFF, 0, 0, 0x89};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(board->optoByte(k), rest[k]) << k;
  EXPECT_EQ(board->tgStart100ns(), 2);
  EXPECT_EQ(board->tgWidth100ns(), 25);
  EXPECT_EQ(board->period100ns(), 199);
  EXPECT_EQ(board->rgDelay100ns(), 5);
  EXPECT_EQ(board->cgDelay100ns(), 30);
  // The mask picks the top four bits and bit 0, and all five must be set; the other bits are not
  // compared.
  EXPECT_EQ(board->boardRegister(sim::SimSignalProcessor::kGateControl) & 0xF001, 0xF001);
  // The average is counted in hundreds of pulses: 5 stands for the 500 in the texts.
  EXPECT_EQ(board->lastAverageHundreds(), 5);
  EXPECT_EQ(AverageReply, DSPReply::AverageDone);
}

TEST_F(IsaInitTest, ABoardAtTheOtherBaseIsStoredInTheSettings) {
  useBoard(Bus::Isa, 0x280);
  EXPECT_EQ(ZR8KINIT(), IsaInitResult::Passed);
  EXPECT_EQ(statusTexts.first(),
            "SP board is responding at alternatve address 280 Changing System Registry accordingly");
  EXPECT_EQ(SPBaseAddress, 0x280);
  // Stored as hexadecimal digits without a prefix.
  EXPECT_EQ(GetConfig("SP Base Address", "?"), "280");
  EXPECT_EQ(startLog(), kPassingLog);
  // The next start tries 0x280 first.
  statusTexts.clear();
  // Board and settings are kept from the first run, so this one starts from the SPBaseAddress that
  // run left.
  EXPECT_EQ(ZR8KINIT(), IsaInitResult::Passed);
  EXPECT_EQ(statusTexts.first(), " SP board is responding at address 280");
}

TEST_F(IsaInitTest, NoBoardAtEitherBase) {
  struct Case {
    int16_t configured;
    const char* text;
    int16_t after;
  };
  // From 0x240 the alternative is 0x280, from 0x300 it is 0x240. This text shows the address in
  // decimal, 640 and 576, where the texts for a responding board use hexadecimal.
  const Case cases[] = {
      {0x240,
       "SP board not responding at alternative address  640 , either SP is not working or perhaps not installed",
       0x280},
      {0x300,
       "SP board not responding at alternative address  576 , either SP is not working or perhaps not installed",
       0x240},
  };
  useBoard(Bus::Isa, 0x240);
  board->present = false;
  for (const Case& c : cases) {
    statusTexts.clear();
    SPBaseAddress = c.configured;
    EXPECT_EQ(ZR8KINIT(), IsaInitResult::NoBoard);
    EXPECT_EQ(statusTexts, QStringList({c.text}));
    // The variable stays at the alternative tried last even though no board answered; the settings
    // stay untouched.
    EXPECT_EQ(SPBaseAddress, c.after);
  }
  // The log is not cleared between the cases, so each adds one line.
  EXPECT_EQ(errorLog(), QStringList({"SP does not  0 in zr8kinit", "SP does not  0 in zr8kinit"}));
  EXPECT_FALSE(HasSetting("SP Base Address"));
  EXPECT_TRUE(startLog().isEmpty());
}

// A board that answers everything but the presence probe is taken for absent.
TEST_F(IsaInitTest, ABoardThatFailsOnlyItsProbeIsAbsent) {
  useBoard(Bus::Isa, 0x240).bringUpFaults.isaProbeFails = true;
  EXPECT_EQ(ZR8KINIT(), IsaInitResult::NoBoard);
  EXPECT_TRUE(board->commandsTaken().empty());
}

TEST_F(IsaInitTest, AProgramThatDoesNotLoadStopsTheSequence) {
  useBoard(Bus::Isa, 0x240).bringUpFaults.programLoadRefused = true;
  EXPECT_EQ(ZR8KINIT(), IsaInitResult::ProgramNotLoaded);
  EXPECT_EQ(lastStatus(), " SP DSP Firmware load failed!");
  // With the load refused every word reads back 0, and all 3821 words of the image count as
  // different.
  EXPECT_EQ(errorLog(), QStringList({" 3821 SRAM discrepancies in LoadDSP", "Load_DSP error  3 in zr8kinit"}));
  EXPECT_TRUE(board->commandsTaken().empty());
  // A completed start leaves 0x80 in this byte; 0 shows that the opto outputs were not reached.
  EXPECT_EQ(board->optoByte(3), 0);
  EXPECT_TRUE(startLog().isEmpty());
  EXPECT_EQ(boxes().size(), 1u);  // the read-back report
}

TEST_F(IsaInitTest, TheBuiltInTestCanBeBypassed) {
  useBoard(Bus::Isa, 0x240);
  gOptionsStartup |= OptionBits::Startup::BypassSPBuiltInTest;
  // A bypassed test adds nothing to the result.
  EXPECT_EQ(ZR8KINIT(), IsaInitResult::Passed);
  EXPECT_EQ(startLog(), QStringList({"SP DSP firmware loaded OK", " Not doing SP DSP Built-in-Test",
                                     "SP DSP Walking-ones test OK", "SP DSP Walking-zeros test OK",
                                     "SP averaged 500 pulses OK"}));
  EXPECT_TRUE(statusTexts.contains(" Not doing SP DSP Built-in-Test"));
  EXPECT_FALSE(board->commandsTaken().front() == DSPCommand::BuiltInTest);
}

// Later failures add up and the sequence runs on.
TEST_F(IsaInitTest, FailedTestsAddTheirValues) {
  struct Case {
    const char* name;
    std::vector<int32_t> selfTest;
    uint32_t stuckHigh;
    std::vector<int32_t> average;
    int16_t result;
    QStringList startLog;
    QStringList errorLog;
  };
  // The built-in test adds 4, the two walking tests 24 together and the average 32, so the last
  // case gives 4 + 24 + 32 = 60. A bit stuck high spoils both walking patterns: it reads 1 where
  // walking ones expects 0, and hides the zero when that reaches it. A failed average writes no
  // line to the error log.
  const Case cases[] = {
      {"built-in test fails",
       {DSPReply::SelfTestFailed},
       0,
       {DSPReply::AverageDone},
       4,
       {"SP DSP firmware loaded OK", "SP DSP Built-in-test fails", "SP DSP Walking-ones test OK",
        "SP DSP Walking-zeros test OK", "SP averaged 500 pulses OK"},
       {"DSP_BIT error  1 in zr8kinit"}},
      {"a stuck memory bit fails both walking tests",
       {DSPReply::SelfTestPassed},
       0x0010,
       {DSPReply::AverageDone},
       24,
       {"SP DSP firmware loaded OK", "SP DSP Built-in-test OK", "SP DSP Walking-ones test fails",
        "SP DSP Walking-zeros test fails!", "SP averaged 500 pulses OK"},
       {"Walking-Ones error  1 in zr8kinit", "Walking-Zeros error  1 in zr8kinit"}},
      {"a reply of 97 to the average",
       {DSPReply::SelfTestPassed},
       0,
       {DSPReply::SelfTestPassed},
       32,
       {"SP DSP firmware loaded OK", "SP DSP Built-in-test OK", "SP DSP Walking-ones test OK",
        "SP DSP Walking-zeros test OK", "SP failed to average 500 pulses"},
       {}},
      {"everything after the load fails",
       {DSPReply::SelfTestFailedToo},
       0x0010,
       {},
       60,
       {"SP DSP firmware loaded OK", "SP DSP Built-in-test fails", "SP DSP Walking-ones test fails",
        "SP DSP Walking-zeros test fails!", "SP failed to average 500 pulses"},
       {"DSP_BIT error  1 in zr8kinit", "Walking-Ones error  1 in zr8kinit", "Walking-Zeros error  1 in zr8kinit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Logs, boxes and status texts pile up over the cases and are compared whole, so each case
    // starts with them empty.
    QFile::remove(programFolder() + "zqStart.log");
    QFile::remove(programFolder() + "zqError.log");
    op->clear();
    statusTexts.clear();
    useBoard(Bus::Isa, 0x240);
    board->faults.selfTestReplies = c.selfTest;
    board->faults.memoryStuckHigh = c.stuckHigh;
    board->faults.averageReplies = c.average;
    EXPECT_EQ(ZR8KINIT(), c.result);
    EXPECT_EQ(startLog(), c.startLog);
    EXPECT_EQ(errorLog(), c.errorLog);
    EXPECT_EQ(lastStatus(), QString::fromLatin1(c.result & 32 ? " SP average of 500 pulses failed"
                                                              : " SP average of 500 pulses OK"));
    // The built-in test's failure box of the self-test.
    EXPECT_EQ(boxes().contains(" DSP Built-in-Test fails!"), bool(c.result & 4));
  }
}

TEST_F(IsaInitTest, MessageBoxesShowTheFirstOptoWrite) {
  useBoard(Bus::Isa, 0x240);
  SpMessageBoxes = true;
  EXPECT_EQ(ZR8KINIT(), IsaInitResult::Passed);
  // 80 is the hexadecimal value that byte 3 of the opto outputs holds at rest; its box must come
  // up exactly once.
  EXPECT_EQ(boxes().count(" writeIOB data = 80"), 1);
}
