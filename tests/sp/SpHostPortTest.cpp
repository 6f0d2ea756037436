/*
 * Runs the host-side signal processor calls against a simulated board, over both the ISA and the
 * PCI bus, and checks status codes, prompts, the commands the board took and the words it holds.
 * HostPort repeats the same working exchanges on each bus, while tables of cases drive the failure
 * paths and the built-in test. A case sets a fault on the simulation or puts LateFlag between
 * driver and board, then runs one action and compares its outcome. LateFlag counts reads, so the
 * tests can pin the exact read at which a wait gives up. The board has to be chosen with useBoard
 * before a fault or a wrapper is applied to it.
 */
#include <functional>

#include "platform/NumberForms.h"
#include "sp/ProcessingReference.h"
#include "sp/SpHostPort.h"
#include "sp/SpRegisters.h"
#include "sp/SpTestSupport.h"

namespace {

using sptest::Bus;
using Faults = sim::SimSignalProcessor::Faults;

// Each TEST_P on this fixture runs once per bus; average() hides the difference between the two
// exchanges, so a test body can stay the same for both.
class HostPort : public sptest::BoardTest, public ::testing::WithParamInterface<Bus> {
 protected:
  bool isa() const { return GetParam() == Bus::Isa; }

  // The reference channel through 96 dB, a long transmit gate, LO1 - LO2 = 3 MHz.
  void setFrontEnd() {
    // The address is written once and the two data writes follow it; the test relies on the second
    // one landing in word 1, so nothing may come between them that moves the address.
    writeIo(SPPortMap.SRAMAddrReg, 0, -1, 1);
    writeIo(SPPortMap.SRAMDataReg, 0x2000, -1, 1);  // word 0: multiplexer
    writeIo(SPPortMap.SRAMDataReg, 0x00FF, -1, 1);  // word 1: attenuator 1, all eight steps (96 dB)
    writeIo(SPPortMap.AttNoReg, 1, -1, 1);
    writeIo(SPPortMap.TGStartReg, 0, -1, 1);
    writeIo(SPPortMap.TGEndReg, 20, -1, 1);
    writeIo(SPPortMap.PeriodReg, 1000, -1, 1);
    writeIo(SPPortMap.CGStartReg, 80, -1, 1);  // where the reference signal arrives
    loadSynth(0x43E8, 0, 16);       // reference divider 1000: 0.01 MHz
    // N sits in the low bits of the first word and A in the high byte of the second: 0x1D4 is 468
    // and 0x18 is 24, so the count is 32 * 468 + 24 = 15000 steps of 0.01 MHz. LO2 follows the
    // same rule: 32 * 459 + 12 = 14700. Both depend on the reference divider loaded just before.
    loadSynth(0x41D4, 0x1800, 24);  // LO1 150 MHz
    loadSynth(0xC1CB, 0x0C00, 24);  // LO2 147 MHz: count 14700, N 459, A 12
  }
  // Both words must be in their registers before the load register is written, so that write comes
  // last. The load value falls as the length grows: 16 bits give 15, 24 bits give 7. The casts
  // keep the bit pattern, so 0xC1CB goes out unchanged although it is negative as an int16_t.
  void loadSynth(uint16_t w1, uint16_t w2, int length) {
    writeIo(SPPortMap.SynthWord1Reg, int16_t(w1), -1, 1);
    writeIo(SPPortMap.SynthWord2Reg, int16_t(w2), -1, 1);
    writeIo(SPPortMap.SynthLoadReg, int16_t(31 - length), -1, 1);
  }

  // One average of `hundreds` through the exchange of the bus in use.
  int16_t average(int16_t hundreds, std::array<int32_t, 16>& words, int32_t& reply) {
    if (int16_t st = SendDSP(DSPCommand::Average)) return st;
    if (isa()) {
      if (int16_t st = send_data(hundreds, 1)) return st;
    } else {
      rt::Array<int32_t> out(0, 100);
      out[0] = hundreds;
      Host_To_DSP_Data(out, 0, 1, 0);
    }
    // Cleared so that a 96 left in the caller's variable can't skip the wait.
    reply = 0;
    for (int calls = 0; reply != 96; ++calls) {
      // Replies other than 96 are read past. Calls 0 to 50 are allowed, so 51 replies may be taken
      // before the exchange is given up.
      if (calls > 50) return -1;
      if (int16_t st = ReceiveDSP(reply)) return st;
    }
    if (isa()) {
      for (int i = 0; i < 16; ++i) {
        int32_t w = 0;
        receive_data(w);
        words[size_t(i)] = w;
      }
    } else {
      rt::Array<int32_t> in(0, 100);
      DSP_To_Host_Data(in, 0, 16, 0);
      for (int i = 0; i < 16; ++i) words[size_t(i)] = in[i];
    }
    return 0;
  }
};

TEST_P(HostPort, BuiltInTestPasses) {
  auto& sp = useBoard(GetParam());
  EXPECT_EQ(DSP_BIT(), 0);
  EXPECT_TRUE(op->asked().empty());
  // The whole built-in test costs exactly one command, and with message boxes off a pass raises no
  // prompt.
  EXPECT_EQ(sp.commandsTaken(), std::vector<int32_t>{0x101});
  EXPECT_TRUE(reports.empty());
}

TEST_P(HostPort, MemoryWordsReadBack) {
  auto& sp = useBoard(GetParam());
  rt::Array<int32_t> words(0, 100);
  // Gives 1, -1, 6, -5, 20, -27 and so on: the values differ and alternate in sign, so a swapped
  // word or a lost sign shows up.
  for (int i = 0; i < 16; ++i) words[i] = (i % 2 ? -1 : 1) * (1 << i) + i;
  // Replaces the computed -32753 with the lowest value an int16_t can hold, the edge of what
  // ReadDSP can return.
  words[15] = -32768;
  EXPECT_EQ(WriteDSP(words, 0x3000, 16), 0);
  rt::Array<int16_t> back;
  EXPECT_EQ(ReadDSP(back, 0x3000, 16), 0);
  // ReadDSP is handed an unsized array and must give it bounds 0 to 100, with zeros after the
  // sixteen words asked for.
  EXPECT_EQ(back.count(), 101);
  EXPECT_EQ(back.lbound(), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(int32_t(back[i]), words[i]) << i;
  for (int i = 16; i <= 100; ++i) EXPECT_EQ(back[i], 0);
  // On the older board the write and the read each go through one command, in that order; for the
  // card the test makes no claim about commands.
  if (isa()) EXPECT_EQ(sp.commandsTaken(), (std::vector<int32_t>{0x102, 0x103}));
  EXPECT_TRUE(op->asked().empty());
  EXPECT_TRUE(reports.empty());
}

TEST_P(HostPort, AverageRoundTripComesFromTheCell) {
  auto& sp = useBoard(GetParam());
  sp.sawFlat = true;  // LO2 at 147 MHz tunes the IF off the SAW filter; the exchange is what counts here
  setFrontEnd();
  EXPECT_DOUBLE_EQ(sp.lo1Mhz(), 150.0);
  std::array<int32_t, 16> words{};
  int32_t reply = 0;
  ASSERT_EQ(average(4, words, reply), 0);
  EXPECT_EQ(reply, 96);
  EXPECT_EQ(sp.lastAverageHundreds(), 4);
  EXPECT_EQ(words, sp.lastAverage());

  // Slot 0 carries the number of averages, 4 hundreds = 400, so the sixteen words move up by one
  // and word 0 becomes rf[1]. Each voltage is rounded to single precision before it is widened
  // again.
  std::array<double, 17> rf{};
  rf[0] = 400;
  for (int i = 0; i < 16; ++i) rf[size_t(i + 1)] = double(float(VoltsPerCount * float(words[size_t(i)])));
  const auto p = simtest::Process(rf, 96.0, 20, {});
  // The expected signal is computed from the frequency, delay and gate width the board itself
  // reports, so a wrongly decoded register would also shift the reference; the lo1Mhz check above
  // guards the synthesizer load separately.
  const sim::CellSignal ref = sp.cell().signal(0x2000, sp.frequencyMhz(), sp.cgDelay100ns(), sp.tgWidth100ns());
  EXPECT_NEAR(p.sensorLevelDbm, ref.levelDbm, 0.01);
  // Phases are compared through their difference because angles wrap: 359.99 and 0 degrees are
  // close neighbours, but plain subtraction would put them almost 360 apart.
  EXPECT_NEAR(simtest::PhaseDifference(p.phaseDeg, ref.phaseDeg), 0.0, 0.01);
  EXPECT_NEAR(p.snrDb, ref.snrDb, 0.05);
  EXPECT_TRUE(op->asked().empty());
  EXPECT_TRUE(reports.empty());
}

TEST_P(HostPort, NoBoardAccessWhenTheComponentIsMissing) {
  auto& sp = useBoard(GetParam());
  // With the component marked missing, the calls must leave the board untouched, and SendDSP and
  // send_data still return 0, so callers go on as if they had succeeded.
  gComponentStatus[kSpComponentIndex] = -1;
  EXPECT_EQ(SendDSP(DSPCommand::BuiltInTest), 0);
  EXPECT_EQ(send_data(5, 0), 0);
  rt::Array<int32_t> words(0, 100);
  words[0] = 0x1234;
  WriteDSP(words, 0x3000, 16);
  rt::Array<int16_t> back;
  ReadDSP(back, 0x3000, 16);
  // The result array is sized even without hardware, so a caller can index it.
  EXPECT_EQ(back.count(), 101);
  EXPECT_EQ(sp.writesSeen(), 0);
  EXPECT_EQ(sp.dspWord(0x3000), 0u);
  EXPECT_TRUE(sp.commandsTaken().empty());
  // The notice from send_data is still on the status line after the two memory calls that follow
  // it.
  EXPECT_EQ(SpStatusLine, " send_data command ignored, no hardware");
}

INSTANTIATE_TEST_SUITE_P(Buses, HostPort, ::testing::Values(Bus::Isa, Bus::Pci),
                         [](const auto& info) { return std::string(sptest::BusName(info.param)); });

// ---- Failure paths ----

struct FaultCase {
  const char* name;
  Bus bus;
  // Copied to SpMessageBoxes before the action runs; some prompts appear even when it is false.
  bool messageBoxes;
  // Runs once the board is in place and before the clock is read, so time spent here does not
  // count towards programUs.
  std::function<void(sim::SimSignalProcessor&)> fault;
  std::function<int16_t()> action;
  int16_t status;
  std::vector<QString> texts;  // prompts in order; an entry ending in "*" matches by prefix
  QString title;               // of the first prompt, when given
  // Negative means the time is not checked; zero could not serve for that, as it is a possible
  // duration.
  qint64 programUs = -1;       // the program time the action takes, when given
};

// googletest finds this by argument lookup and prints the case name on a failure; without it the
// struct would be dumped as raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class FaultPaths : public sptest::BoardTest, public ::testing::WithParamInterface<FaultCase> {};
// Single cases use a plain fixture, because GetParam has no value outside a TEST_P.
class FaultMessages : public sptest::BoardTest {};

const QString kDataBoxTitle = "send_DATA - no status waiting for TDATAINT=1 in H1FFFF trys";

// Builds the text of the send_data box for a value and the status flag seen: DataBox(300, 2) shows
// 300, hex 12C and status 2. The loop count is fixed at 512, the count at which these cases give
// up.
QString DataBox(int32_t data, int flag) {
  return "Data #\t" + QString::number(data) + "\ndATA Hex\t" + QString::number(data, 16).toUpper() + "\nStatus\t\t" +
         QString::number(flag) + "\nLoopcount \t512\nMaximum allowed\t4095";
}

TEST_P(FaultPaths, GiveTheCodeAndTheMessages) {
  const FaultCase& c = GetParam();
  auto& sp = useBoard(c.bus);
  c.fault(sp);
  SpMessageBoxes = c.messageBoxes;
  const qint64 startUs = clk::ElapsedUs();
  EXPECT_EQ(c.action(), c.status);
  if (c.programUs >= 0) EXPECT_EQ(clk::ElapsedUs() - startUs, c.programUs);
  const auto texts = promptTexts();
  // Must be an ASSERT: the loop below indexes both lists with the same i.
  ASSERT_EQ(texts.size(), c.texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    // A lone "*" is chopped to an empty prefix and so accepts any text; it still demands that a
    // prompt was shown.
    if (c.texts[i].endsWith('*')) EXPECT_TRUE(texts[i].startsWith(c.texts[i].chopped(1))) << texts[i].toStdString();
    else EXPECT_EQ(texts[i], c.texts[i]);
  }
  // Reads the first prompt, so a case that gives a title must also list at least one text.
  if (!c.title.isEmpty()) EXPECT_EQ(op->asked()[0].title, c.title);
  EXPECT_TRUE(reports.empty());
}

// The reply starts at 7, a value that is not a real answer here, to prove that a wait that fails
// leaves the caller's variable alone. The prompt "\t7" of the ISA case shows the same value.
int16_t ReceiveAfterBit() {
  SendDSP(DSPCommand::BuiltInTest);
  int32_t reply = 7;
  const int16_t st = ReceiveDSP(reply);
  EXPECT_EQ(reply, 7);
  return st;
}

int16_t ReceiveWord() {
  int32_t v = 0;
  return receive_data(v);
}

// The first call ends with the flag still set, so the second meets it on its first read. The first
// expected prompt belongs to the first call; the other two are those of a call that finds the flag
// set from the start, as in PciBlockInFlagClearsTooLate.
int16_t BlockInTwice() {
  rt::Array<int32_t> out(0, 100);
  out[0] = 1;
  EXPECT_EQ(Host_To_DSP_Data(out, 0, 1, 0), SpStatus::DataFlagNotSet);
  return Host_To_DSP_Data(out, 0, 1, 0);
}

int16_t BlockOut() {
  rt::Array<int32_t> in(0, 100);
  return DSP_To_Host_Data(in, 0, 16, 0);
}

// Sits between the driver and the board and holds one flag away from the value awaited for
// `reads` reads of it (on the older board, after the first `after` reads): on the older board
// bits of the status port, on the card one mailbox word. The board goes on as usual behind it.
class LateFlag : public spbus::SpBus {
 public:
  // Forces bits of the status word on or off while the reads last. Installing the wrapper replaces
  // the bus the driver uses, so this has to come after useBoard.
  static void OnStatusPort(sim::SimSignalProcessor& sp, uint16_t setBits, uint16_t clearBits, int reads,
                           int after = 0) {
    auto bus = std::make_shared<LateFlag>(sp, reads);
    bus->setBits_ = setBits;
    bus->clearBits_ = clearBits;
    bus->after_ = after;
    spbus::Install(bus);
  }
  // Replaces the whole mailbox word with `held`, not just single bits of it, for the first `reads`
  // reads at that address.
  static void OnMailbox(sim::SimSignalProcessor& sp, uint32_t address, uint32_t held, int reads) {
    auto bus = std::make_shared<LateFlag>(sp, reads);
    bus->mailbox_ = address;
    bus->held_ = held;
    spbus::Install(bus);
  }

  LateFlag(sim::SimSignalProcessor& board, int reads) : board_(board), reads_(reads) {}

  uint32_t InPciSpAccess(int32_t r, int32_t o) override {
    // The board is read even when its answer is then thrown away, so that it sees the same
    // accesses as without the wrapper.
    const uint32_t v = board_.InPciSpAccess(r, o);
    // A data read does not carry its address, so it is matched against the last address written.
    // Only reads of the chosen mailbox use up the count.
    if (r == 3 && o == 12 && hpia_ == mailbox_ && seen_ < reads_) {
      ++seen_;
      return held_;
    }
    return v;
  }
  int32_t OutPciSpAccess(int32_t r, int32_t o, uint32_t v) override {
    // Remembers the address for later data reads and still passes the write on to the board.
    if (r == 3 && o == 4) hpia_ = v;
    return board_.OutPciSpAccess(r, o, v);
  }
  uint32_t InPortWord(int32_t p) override {
    uint32_t v = board_.InPortWord(p);
    // The order of the tests matters: the port is compared first, so only status reads lower
    // after_. With after = 2 the first two reads pass through and the third is the first one held.
    if (p == SPBaseAddress + SPPortMap.HostStatusPort && after_-- <= 0 && seen_ < reads_) {
      ++seen_;
      // Clears before it sets, so a bit named in both masks ends up set.
      v = (v & ~uint32_t(clearBits_)) | setBits_;
    }
    return v;
  }
  void OutPortWord(int32_t p, uint16_t w) override { board_.OutPortWord(p, w); }
  uint32_t InPortByte(int32_t p) override { return board_.InPortByte(p); }
  void OutPortByte(int32_t p, uint8_t v) override { board_.OutPortByte(p, v); }

 private:
  // Not owned: the simulated board must outlive every access made through this wrapper.
  sim::SimSignalProcessor& board_;
  int reads_;
  // Never reset, so an instance holds the flag for one run of reads and afterwards lets the
  // board's real values through.
  int seen_ = 0;
  int after_ = 0;
  uint16_t setBits_ = 0;
  uint16_t clearBits_ = 0;
  // An address the tests don't use. Zero would match hpia_ before any address is written.
  uint32_t mailbox_ = 0xFFFFFFFFu;
  uint32_t held_ = 0;
  uint32_t hpia_ = 0;
};

int16_t SendBit() { return SendDSP(DSPCommand::BuiltInTest); }

// Checks both outcomes: 97 arrives only together with Done, and after a timeout the reply is still
// 7.
int16_t ReceiveBitPass() {
  SendDSP(DSPCommand::BuiltInTest);
  int32_t reply = 7;
  const int16_t st = ReceiveDSP(reply);
  EXPECT_EQ(reply, st == SpStatus::Done ? 97 : 7);
  return st;
}

int16_t BlockInOnce() {
  rt::Array<int32_t> out(0, 100);
  out[0] = 1;
  return Host_To_DSP_Data(out, 0, 1, 0);
}

// The late flag cases come in pairs around a limit: if N reads are allowed, a flag held for N - 1
// of them passes and one held for N fails. So 299 and 300 pin 300 reads for the ISA acknowledge,
// 510 and 511 pin 511 for the PCI command flag, and 1000 and 1001 pin 1001 for the PCI reply. For
// the ISA clearing, the held count of 511 or 512 includes the read that first sees the
// acknowledge. A changed poll limit in the driver needs both cases of its pair moved.
const FaultCase kFaultCases[] = {
    {"IsaReceiveDataFlagNeverSet", Bus::Isa, true,
     [](auto& sp) { sp.faults.dataFlag = Faults::DataFlag::NeverSet; }, ReceiveWord, SpStatus::NoData,
     {"Error 4096 in receive_data"}, {}},
    {"IsaReceiveDataQuietWithoutMessageBoxes", Bus::Isa, false,
     [](auto& sp) { sp.faults.dataFlag = Faults::DataFlag::NeverSet; }, ReceiveWord, SpStatus::NoData, {}, {}},
    {"IsaSendDataFlagNeverSet", Bus::Isa, true,
     [](auto& sp) { sp.faults.dataFlag = Faults::DataFlag::NeverSet; }, [] { return send_data(-5, 0); },
     SpStatus::DataFlagNotSet,
     {"Data #\t-5\ndATA Hex\tFFFFFFFB\nStatus\t\t0\nLoopcount \t512\nMaximum allowed\t4095",
      "Error 128 in Send_data, loopcount exceeded during status poll"},
     kDataBoxTitle},
    {"IsaSendDataFlagNeverClears", Bus::Isa, true,
     [](auto& sp) { sp.faults.dataFlag = Faults::DataFlag::NeverClear; }, [] { return send_data(300, 1); },
     SpStatus::NoAcknowledge, {DataBox(300, 2), "Error 4 in SendDSP, loopcount exceeded during status poll"},
     kDataBoxTitle},
    {"IsaSendDataBoxWithoutMessageBoxes", Bus::Isa, false,
     [](auto& sp) { sp.faults.dataFlag = Faults::DataFlag::NeverClear; }, [] { return send_data(300, 1); },
     SpStatus::NoAcknowledge, {DataBox(300, 2)}, kDataBoxTitle},
    {"IsaSendDspNoAcknowledge", Bus::Isa, false, [](auto& sp) { sp.faults.noAcknowledge = true; },
     [] { return SendDSP(DSPCommand::BuiltInTest); }, SpStatus::NoAcknowledge, {"*"}, {}},
    {"IsaSendDspAcknowledgeStuck", Bus::Isa, true, [](auto& sp) { sp.faults.acknowledgeStuck = true; },
     [] { return SendDSP(DSPCommand::BuiltInTest); }, SpStatus::AcknowledgeStuck, {}, {}},
    {"IsaReceiveDspNoReply", Bus::Isa, false, [](auto& sp) { sp.faults.noReply = true; }, ReceiveAfterBit,
     SpStatus::NoReply, {"\t7"}, "ReceiveDSP"},
    {"IsaDspHeldInReset", Bus::Isa, false,
     [](auto&) { writeIo(SPPortMap.HostStatusPort, 0, 0x0100, 0); },
     [] { return SendDSP(DSPCommand::BuiltInTest); }, SpStatus::NoAcknowledge, {"*"}, {}},
    {"PciSendDspNoAcknowledge", Bus::Pci, true, [](auto& sp) { sp.faults.noAcknowledge = true; },
     [] {
       // The first command is never taken; the next finds the flag still set.
       EXPECT_EQ(SendDSP(DSPCommand::BuiltInTest), SpStatus::NoAcknowledge);
       // Only this second status reaches the table's check, which is why the first is checked
       // inside the lambda.
       return SendDSP(DSPCommand::BuiltInTest);
     },
     SpStatus::NoAcknowledge,
     {"Error in SendDSP, loopcount exceeded during status poll",
      "Error in SendDSP, loopcount exceeded during status poll"},
     {}},
    {"PciSendDspQuietWithoutMessageBoxes", Bus::Pci, false, [](auto& sp) { sp.faults.noAcknowledge = true; },
     [] { return SendDSP(DSPCommand::BuiltInTest); }, SpStatus::NoAcknowledge, {}, {}},
    {"PciAbsentBoard", Bus::Pci, false, [](auto& sp) { sp.present = false; },
     [] { return SendDSP(DSPCommand::BuiltInTest); }, SpStatus::NoAcknowledge, {}, {}},
    {"PciReceiveDspNoReply", Bus::Pci, true, [](auto& sp) { sp.faults.noReply = true; }, ReceiveAfterBit,
     SpStatus::NoReply, {"Error 128 in Send_data, loopcount exceeded during status poll"}, {}},
    {"PciBlockInFlagStuck", Bus::Pci, true, [](auto& sp) { sp.faults.transferFlagStuck = true; }, BlockInTwice,
     SpStatus::DataFlagNotSet,
     {"Error 128 in Send_data, loopcount exceeded during status poll",
      "Error 128 in Host_To_DSP_Data, loopcount exceeded during status poll",
      "Receive_data never returns status = 0 in 512 trys"},
     {}},
    {"PciBlockOutFlagNeverSet", Bus::Pci, true, [](auto& sp) { sp.faults.transferFlagStuck = true; }, BlockOut,
     SpStatus::DataFlagNotSet, {"Error in DSP_To_Host_Data, loopcount exceeded during status poll"}, {}},
    // A flag must change within the reads allowed; on the read after them it is too late.
    {"IsaSendDspAcknowledgeAtTheLastRead", Bus::Isa, true,
     [](auto& sp) { LateFlag::OnStatusPort(sp, 0, 0x0001, 299); }, SendBit, SpStatus::Done, {}, {}},
    {"IsaSendDspAcknowledgeTooLate", Bus::Isa, false,
     [](auto& sp) { LateFlag::OnStatusPort(sp, 0, 0x0001, 300); }, SendBit, SpStatus::NoAcknowledge,
     {"*"}, {}},
    {"IsaSendDspAcknowledgeClearsTooLate", Bus::Isa, true,
     // The first read sees the acknowledge; 511 more still see it.
     [](auto& sp) { LateFlag::OnStatusPort(sp, 0x0001, 0, 512); }, SendBit, SpStatus::AcknowledgeStuck, {}, {}},
    // The 1 ms pause before the command, then 514 accesses of 2 us: the command, the read
    // that sees the acknowledge, the command cleared and 511 reads without pause.
    {"IsaSendDspAcknowledgeClearsAtTheLastRead", Bus::Isa, true,
     [](auto& sp) { LateFlag::OnStatusPort(sp, 0x0001, 0, 511); }, SendBit, SpStatus::Done, {}, {}, 1000 + 514 * 2},
    {"PciSendDspCommandFlagClearsAtTheLastRead", Bus::Pci, true,
     [](auto& sp) { LateFlag::OnMailbox(sp, 0x24000, 1, 510); }, SendBit, SpStatus::Done, {}, {}},
    {"PciSendDspCommandFlagClearsTooLate", Bus::Pci, true,
     [](auto& sp) { LateFlag::OnMailbox(sp, 0x24000, 1, 511); }, SendBit, SpStatus::NoAcknowledge,
     {"Error in SendDSP, loopcount exceeded during status poll"}, {}},
    {"PciReceiveDspReplyAtTheLastRead", Bus::Pci, true,
     [](auto& sp) { LateFlag::OnMailbox(sp, 0x24020, 0, 1000); }, ReceiveBitPass, SpStatus::Done, {}, {}},
    {"PciReceiveDspReplyTooLate", Bus::Pci, true,
     [](auto& sp) { LateFlag::OnMailbox(sp, 0x24020, 0, 1001); }, ReceiveBitPass, SpStatus::NoReply,
     {"Error 128 in Send_data, loopcount exceeded during status poll"}, {}},
    {"PciBlockInFlagClearsTooLate", Bus::Pci, true,
     [](auto& sp) { LateFlag::OnMailbox(sp, 0x2400C, 1, 511); }, BlockInOnce, SpStatus::DataFlagNotSet,
     {"Error 128 in Host_To_DSP_Data, loopcount exceeded during status poll",
      "Receive_data never returns status = 0 in 512 trys"},
     {}},
};

// googletest wants unique names made of letters, digits and underscores, hence the run-together
// case names.
INSTANTIATE_TEST_SUITE_P(Faults, FaultPaths, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The fault table accepts any text for this box because it begins with the current time. Here the
// date at the start and the message at the end are fixed, and the changing part between them is
// left open.
TEST_F(FaultMessages, IsaAcknowledgeBoxCarriesTheTime) {
  auto& sp = useBoard(Bus::Isa);
  sp.faults.noAcknowledge = true;
  EXPECT_EQ(SendDSP(DSPCommand::Average), SpStatus::NoAcknowledge);
  ASSERT_EQ(op->asked().size(), 1u);
  const QString text = op->asked()[0].text;
  EXPECT_TRUE(text.endsWith("\tError 4 in SendDSP, loopcount exceeded during status poll"));
  EXPECT_TRUE(text.startsWith(rt::FormatDate(clk::Now(), "mm/dd/yyyy"))) << text.toStdString();
}

TEST_F(FaultMessages, PciReplyTimeoutShowsOnTheStatusLine) {
  auto& sp = useBoard(Bus::Pci);
  sp.faults.noReply = true;
  int32_t reply = 0;
  // No command is sent first: the wait runs out on its own, and the loop count after the checked
  // prefix is left open.
  EXPECT_EQ(ReceiveDSP(reply), SpStatus::NoReply);
  EXPECT_TRUE(SpStatusLine.startsWith(" Receive_data status is   0 at loopcount ")) << SpStatusLine.toStdString();
}

// ---- Built-in test ----

struct BitCase {
  const char* name;
  // Handed out in order as the self-test's answers; an empty list means the board never answers.
  std::vector<int32_t> replies;
  bool messageBoxes;
  // DSP_BIT returns 0 for a pass and 1 for a failure or for no pass within the polls.
  int16_t result;
  std::vector<QString> texts;
};

void PrintTo(const BitCase& c, std::ostream* os) { *os << c.name; }

class BuiltInTest : public sptest::BoardTest, public ::testing::WithParamInterface<BitCase> {};
// The card and the older board get separate fixtures so that both can have a test of the same
// name.
class CardBuiltInTest : public sptest::BoardTest {};
class OlderBoardBuiltInTest : public sptest::BoardTest {};

TEST_P(BuiltInTest, RepliesGiveTheVerdict) {
  const BitCase& c = GetParam();
  auto& sp = useBoard(Bus::Pci);
  sp.faults.selfTestReplies = c.replies;
  SpMessageBoxes = c.messageBoxes;
  EXPECT_EQ(DSP_BIT(), c.result);
  EXPECT_EQ(promptTexts(), c.texts);
}

// 97 passes, 98 and 99 fail, and other replies are polled through: with {95, 100, 97} the third
// one gives the pass. Message boxes only add the two pass prompts; the failure prompts appear with
// them off as well.
const BitCase kBitCases[] = {
    {"Passed", {97}, false, 0, {}},
    {"PassedWithMessageBoxes", {97}, true, 0, {"DSP_BIT return code = PASS", "DSP Built-In-Test Passed"}},
    {"OtherRepliesAreWaitedThrough", {95, 100, 97}, false, 0, {}},
    {"Failed98", {98}, false, 1, {"DSP Built-In-Test Failed"}},
    {"Failed99", {99}, true, 1, {"DSP Built-In-Test Failed"}},
    // Every wait without a reply is one of the 4096 polls.
    {"NoAnswer", {}, false, 1, {"DSP Built-In-Test Did not respond Pass after 4096 Polls"}},
    {"WrongThenSilent", {95}, false, 1, {"DSP Built-In-Test Did not respond Pass after 4096 Polls"}},
};

INSTANTIATE_TEST_SUITE_P(Replies, BuiltInTest, ::testing::ValuesIn(kBitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A wait that gave up is not the end of the test: the pass that comes after it counts.
TEST_F(CardBuiltInTest, PassAfterAWaitThatGaveUpIsTaken) {
  auto& sp = useBoard(Bus::Pci);
  // 1001 held reads use up one whole reply wait, as in PciReceiveDspReplyTooLate. The next wait
  // then finds the real 97, which the board had put there all along.
  LateFlag::OnMailbox(sp, 0x24020, 0, 1001);
  SpMessageBoxes = true;
  EXPECT_EQ(DSP_BIT(), 0);
  EXPECT_EQ(promptTexts(), (std::vector<QString>{"Error 128 in Send_data, loopcount exceeded during status poll",
                                                 "DSP_BIT return code = PASS", "DSP Built-In-Test Passed"}));
}

TEST_F(OlderBoardBuiltInTest, PassAfterAWaitThatGaveUpIsTaken) {
  auto& sp = useBoard(Bus::Isa);
  // The command's acknowledge and its clearing take two reads; the first wait for the reply
  // then gives up after its 30001 reads.
  LateFlag::OnStatusPort(sp, 0, 0x0001, 30001, 2);
  EXPECT_EQ(DSP_BIT(), 0);
  EXPECT_EQ(promptTexts(), std::vector<QString>{"\t0"});
  // One command only: after the failed wait the test goes on polling and does not start the
  // self-test again.
  EXPECT_EQ(sp.commandsTaken(), std::vector<int32_t>{0x101});
}

// ---- Mailbox layout ----

class Mailbox : public sptest::BoardTest {};

TEST_F(Mailbox, BlockWordsLieInTheMailboxBuffers) {
  auto& sp = useBoard(Bus::Pci);
  rt::Array<int32_t> out(0, 100);
  out[0] = 0x1234;
  out[1] = 0x5678;
  // The 8 is a byte offset into the board's buffer, not an index into `out`: out[0] lands at
  // 0x25008. The count of 1 must keep out[1] from being sent.
  EXPECT_EQ(Host_To_DSP_Data(out, 8, 1, 0), 0);
  EXPECT_EQ(sp.dspWord(0x25008), 0x1234u);
  EXPECT_EQ(sp.dspWord(0x2500C), 0u) << "one word only";
  EXPECT_EQ(sp.dspWord(0x24018), 1u);
  EXPECT_EQ(sp.dspWord(0x24010), 4096u);
  // This is the flag that PciBlockInFlagClearsTooLate holds at 1; after a good transfer it has to
  // be 0 again, or the next block would find it set.
  EXPECT_EQ(sp.dspWord(0x2400C), 0u);

  // Clears the sixteen words and one more, so nothing left in the buffer can pass for transferred
  // data.
  for (uint32_t i = 0; i < 17; ++i) sp.setDspWord(0x29000 + 4 * i, 0);
  rt::Array<int32_t> in(0, 100);
  // Filled with -7 so that an element the transfer never wrote can be told from a zero it did
  // write.
  for (int i = 0; i <= 100; ++i) in[i] = -7;
  EXPECT_EQ(DSP_To_Host_Data(in, 0, 16, 0), 0);
  // Board words are four bytes apart and unsigned, so the host's values are compared by bit
  // pattern.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(uint32_t(in[i]), sp.dspWord(0x29000 + 4 * uint32_t(i)));
  EXPECT_EQ(in[16], -7) << "sixteen words only";
  EXPECT_EQ(sp.dspWord(0x2402C), 0u) << "the host clears the flag";
  EXPECT_EQ(sp.dspWord(0x24028), 0x29000u);
}

}  // namespace
