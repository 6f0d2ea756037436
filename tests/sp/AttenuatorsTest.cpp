/*
 * Loads attenuator schedules into the board's SRAM and merges multiplexer codes into its word,
 * then reads both back from the simulated board. ComputeDefaultAttControl turns a schedule text
 * into control words and dB totals and loads them; SetAtten then picks one of them by number. Word
 * 0 of the same SRAM belongs to the multiplexer, so attenuator numbers start at 1 and a
 * multiplexer write leaves the number at 0.
 */
#include "sp/FrontEndTestSupport.h"
#include "sp/SpRegisters.h"

namespace {

using sptest::Bus;

class Attenuators : public sptest::FrontEndTest {};

// Entry n - 1 of both arrays belongs to attenuator number n.
struct ScheduleCase {
  int schedule;
  std::array<uint16_t, 13> words;
  std::array<float, 13> totals;
};

// Each bit of a word switches in one attenuator, 8 dB for 0x01, 0x04, 0x10 and 0x40 and 16 dB for
// the other four. 0x34 is thus 16 + 8 + 8 = 32 dB and 0xFF is 96 dB. Schedule 4 leaves out one bit
// at a time: 0xFE gives 88 dB and 0xFD gives 80.
TEST_P(Attenuators, EachScheduleReadsBackFromTheBoardSram) {
  const ScheduleCase cases[] = {
      {1,
       {0x00, 0x10, 0x20, 0x30, 0x34, 0x38, 0x3C, 0x3D, 0x3E, 0x3F, 0x7F, 0xBF, 0xFF},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96}},
      {2,
       {0x00, 0x40, 0x50, 0x60, 0x70, 0x74, 0x78, 0x7C, 0x7D, 0x7E, 0x7F, 0xBF, 0xFF},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96}},
      {3,
       {0x00, 0x40, 0x80, 0x90, 0xA0, 0xB0, 0xB4, 0xB8, 0xBC, 0xBD, 0xBE, 0xBF, 0xFF},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96}},
      {4,
       {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       {88, 80, 88, 80, 88, 80, 88, 80, 96, 96, 96, 96, 96}},
  };
  // The load's progress, where the window would show it.
  class MainStatusTexts final : public SpStatusView {
   public:
    void showStatusLine(const QString&) override {}
    void showMainStatus(const QString& text) override { texts.push_back(text); }
    std::vector<QString> texts;
  } shown;
  InstallSpStatusView(&shown);
  const std::vector<QString>& status = shown.texts;
  for (const ScheduleCase& c : cases) {
    SCOPED_TRACE(c.schedule);
    // Words left over from a larger table must not survive the load.
    for (int n = 14; n <= 40; ++n) AttenControl[size_t(n)].ControlWord = 0x55;
    ComputeDefaultAttControl(QString::number(c.schedule));
    EXPECT_EQ(AttenSchedule(c.schedule), c.words);
    for (int n = 1; n <= 13; ++n) {
      EXPECT_EQ(uint16_t(AttenControl[size_t(n)].ControlWord), c.words[size_t(n - 1)]) << n;
      EXPECT_EQ(board->sramWord(n), c.words[size_t(n - 1)]) << n;
      EXPECT_FLOAT_EQ(AttenControl[size_t(n)].dBTotal, c.totals[size_t(n - 1)]) << n;
      // Selecting the number checks the loss the board really switches, apart from the total
      // computed in the table.
      SetAtten(int16_t(n));
      EXPECT_EQ(board->attenuatorNumber(), n);
      EXPECT_DOUBLE_EQ(board->attenuationDb(), c.totals[size_t(n - 1)]) << n;
    }
    for (int n = 14; n <= 32; ++n) EXPECT_EQ(AttenControl[size_t(n)].dBTotal, 0) << n;
    // Entries beyond 32 are never written: what they hold goes to the board as it is.
    for (int n = 14; n <= 127; ++n) EXPECT_EQ(board->sramWord(n), n <= 32 ? 0 : (n <= 40 ? 0x55 : 0)) << n;
    EXPECT_EQ(board->muxWord(), 0);  // word 0 is the multiplexer's
    EXPECT_EQ(Atten_SRAM_Load(AttenControl), 0);
  }
  EXPECT_EQ(status.back(), " SP SRAM loaded Atten Control");
  EXPECT_EQ(status[status.size() - 2], " Start SP SRAM load Atten Control");
  // The view is a local object and has to be taken out before it goes.
  InstallSpStatusView(nullptr);
}

// K2 is bit 0x02, raised here from 16 to 18 dB. The text x selects no schedule, so the words of
// schedule 3 stay while the totals are summed anew: 0xFF goes from 96 to 98.
TEST_P(Attenuators, ScheduleTextThatIsNoScheduleKeepsWordsAndRecountsTotals) {
  ComputeDefaultAttControl("3");
  IC(145) = 18;  // K2
  ComputeDefaultAttControl("x");
  EXPECT_EQ(AttenControl[13].ControlWord, 0xFF);
  EXPECT_FLOAT_EQ(AttenControl[13].dBTotal, 98);
  EXPECT_FLOAT_EQ(AttenControl[2].dBTotal, 8);  // 0x40: K7 only
  EXPECT_EQ(board->sramWord(3), 0x80);
}

TEST_P(Attenuators, ReadBackThatDiffersFailsTheLoad) {
  ComputeDefaultAttControl("1");
  EXPECT_EQ(Atten_SRAM_Load(AttenControl), 0);
  board->faults.sramStuckHigh = 0x0100;  // a bit no schedule uses
  EXPECT_EQ(Atten_SRAM_Load(AttenControl), -1);
  // The first fault is cleared so that the second failure comes from the low bit alone.
  board->faults.sramStuckHigh = 0;
  board->faults.sramStuckLow = 0x0001;  // shows in 0x3D, 0x3F, 0x7F, 0xBF, 0xFF
  EXPECT_EQ(Atten_SRAM_Load(AttenControl), -1);
}

struct MuxCase {
  std::vector<std::pair<uint16_t, uint16_t>> calls;  // code, mask
  uint16_t word;
};

// The new word is the old one outside the mask and the code inside it. 0x8020 under mask 0x0078
// keeps 0x8000, and 0x200C adds 0x0008, which gives 0x8008.
TEST_P(Attenuators, MultiplexerMergesFieldsUnderTheMask) {
  const MuxCase cases[] = {
      {{{0x200C, 0xF0FC}, {0x1024, 0xF004}}, 0x100C},  // CVI, then the receive field of Reverse
      {{{0x8020, 0xF0FC}, {0x1024, 0xF004}}, 0x1024},
      {{{0x8020, 0xF0FC}, {0x200C, 0x0078}}, 0x8008},  // transmit field only
      {{{0x4048, 0xF0FC}, {0xFFFF, 0x0000}}, 0x4048},  // mask 0 rewrites the word unchanged
      {{{0xFFFF, 0xFFFF}, {0x2000, 0xF0FC}}, 0x2F03},  // the whole multiplexer leaves bits 0x0F03
  };
  for (const MuxCase& c : cases) {
    ResetAttenuatorState();
    for (const auto& [code, mask] : c.calls) {
      // A number other than 0 must be set first, or the check for 0 below would prove nothing.
      SetAtten(5);
      EXPECT_EQ(SetSensorAttn(int16_t(code), int16_t(mask)), 0);
    }
    EXPECT_EQ(uint16_t(SensorMuxWord), c.word);
    EXPECT_EQ(board->muxWord(), c.word);
    EXPECT_EQ(board->attenuatorNumber(), 0);  // until the next SetAtten
    int16_t gate = 0;
    readIO(SPPortMap.GateControlReg, gate);
    // Both of these gate control bits must be set once the multiplexer has been written.
    EXPECT_EQ(gate & 0x000C, 0x000C);
  }
}

struct NamedCode {
  uint16_t code;
  uint16_t receive;
  uint16_t transmit;
};

// The two fields share no bit and together make up the code: 0x200C is 0x2004 plus 0x0008. The
// reset between them keeps one field from showing up in the other's result.
TEST_P(Attenuators, NamedCodesSplitIntoTheirReceiveAndTransmitFields) {
  const NamedCode codes[] = {
      {0x2000, 0x2000, 0x0000}, {0x8020, 0x8000, 0x0020}, {0x200C, 0x2004, 0x0008},
      {0x4048, 0x4000, 0x0048}, {0x101C, 0x1004, 0x0018}, {0x1024, 0x1004, 0x0020},
      {0x1020, 0x1000, 0x0020}, {0x800C, 0x8004, 0x0008}, {0x8008, 0x8000, 0x0008},
  };
  for (const NamedCode& c : codes) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    ResetAttenuatorState();
    SetSensorAttn(int16_t(c.code), MuxMask::Receive);
    EXPECT_EQ(board->muxWord(), c.receive);
    ResetAttenuatorState();
    SetSensorAttn(int16_t(c.code), MuxMask::Transmit);
    EXPECT_EQ(board->muxWord(), c.transmit);
    // Written over the transmit field without a reset: the whole mask replaces what is there.
    SetSensorAttn(int16_t(c.code), MuxMask::Whole);
    EXPECT_EQ(board->muxWord(), c.code);
  }
}

// With the board off the bus SetAtten returns a non-zero result, and the number set before, 7,
// stays in force.
TEST_P(Attenuators, NumberTheBoardDoesNotTakeIsReported) {
  EXPECT_EQ(SetAtten(7), 0);
  board->present = false;
  EXPECT_NE(SetAtten(8), 0);
  board->present = true;
  EXPECT_EQ(board->attenuatorNumber(), 7);
}

// Each test runs once per bus, since both boards must end up with the same words.
INSTANTIATE_TEST_SUITE_P(Buses, Attenuators, testing::Values(Bus::Pci, Bus::Isa), sptest::BusParamName);

}  // namespace
