#include <QFile>
#include <cmath>
#include <optional>

#include "acquisition/AcquisitionTestSupport.h"
#include "state/run/RunState.h"
#include "sp/SpRegisters.h"
#include "sp/SpTestSupport.h"

namespace {

using sptest::Bus;
using Faults = sim::SimSignalProcessor::Faults;

double PhaseDifference(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

class Averaging : public sptest::BoardTest, public ::testing::WithParamInterface<Bus> {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    acqtest::ResetAcquisition();
    acqtest::IdealReceiverConstants();
    ThisGrid.fn = 10;
    ThisGrid.SNTarget = 40;
    ThisGrid.SNAbort = 10;
    ThisGrid.ITMax = 5;
    sp = &useBoard(GetParam());
  }
  void TearDown() override {
    acqtest::ResetAcquisition();
    BoardTest::TearDown();
  }

  bool isa() const { return GetParam() == Bus::Isa; }

  // What "Set hardware" would leave on the board: the channel, attenuator 1 with the pads
  // of `driveWord`, the transmit gate and the period.
  void setFrontEnd(uint16_t mux, uint16_t driveWord, int tgWidth, int period = 1000) {
    writeIo(SPPortMap.SRAMAddrReg, 0, -1, 1);
    writeIo(SPPortMap.SRAMDataReg, int16_t(mux), -1, 1);
    writeIo(SPPortMap.SRAMDataReg, int16_t(driveWord), -1, 1);
    writeIo(SPPortMap.AttNoReg, 1, -1, 1);
    writeIo(SPPortMap.TGStartReg, 0, -1, 1);
    writeIo(SPPortMap.TGEndReg, int16_t(tgWidth), -1, 1);
    writeIo(SPPortMap.PeriodReg, int16_t(period), -1, 1);
    writeIo(SPPortMap.CGStartReg, 80, -1, 1);  // where the fixed channels' signal arrives
    panel.Lo1 = "150";
    panel.Mux = "&H" + QString::number(mux, 16).toUpper();
    panel.AttNo = "1";
    panel.Period = QString::number(period);
    panel.TGWidth = QString::number(tgWidth);
    const float dB = float(sp->attenuationDb());
    panel.dBTotal = [dB](int n) { return n == 1 ? dB : 0.0f; };
  }

  // A record as the point measurement presets it before collecting.
  static RFRecord Preset() {
    RFRecord rf;
    for (int k = -16; k <= 16; ++k) rf(k) = 1000.0f + float(k);
    rf(0) = 800;
    rf(rfslot::AttNoUsed) = 1;
    return rf;
  }

  sim::SimSignalProcessor* sp = nullptr;
  RFPanel panel;
};

struct CellCase {
  const char* name;
  sim::FixedChannel cell;  // level dBm, phase, S/N at pulses
  uint16_t driveWord;      // about 1 V at the converter
  int tgWidth;
  int16_t hundreds;
  sim::ReceiverErrors receiver;
};

const CellCase kCellCases[] = {
    {"Reference", {-10, 45, 50, 400}, 0x00FF, 20, 4, {}},
    {"WeakSignalMorePulses", {-40, 200, 30, 100}, 0x00AB, 20, 16, {}},
    {"VeryWeakShortGate", {-70, 300, 25, 100}, 0x000B, 5, 8, {}},
    {"NearZeroPhase", {-20, 359.5, 35, 100}, 0x00FF, 20, 8, {}},
    {"ReceiverOffsetsAndImbalance", {-30, 120, 40, 100}, 0x00EF, 20, 4, {0.002, -0.001, 1.05, 3, 0, 0, 0.05, -0.03}},
};

class CellRoundTrip : public Averaging {
 protected:
  void runCase(const CellCase& c, bool noisy) {
    sp->cell().reference = c.cell;
    // The case's channel arrives at the gate for the case's own burst.
    sp->cell().reference.burst100ns = c.tgWidth;
    sp->receiver = c.receiver;
    sp->randomNoise = noisy;
    sp->noiseSeed = 11;
    sp->powerOn();
    IC(3) = float(c.receiver.offsetSinV);
    IC(4) = float(c.receiver.offsetCosV);
    IC(23) = float(c.receiver.gainBalance);
    IC(24) = float(c.receiver.phaseBalanceDeg);
    setFrontEnd(0x2000, c.driveWord, c.tgWidth);

    RFRecord rf = Preset();
    int16_t reply = 0;
    ASSERT_EQ(AVERAGE(c.hundreds, rf, reply), 0);
    EXPECT_EQ(reply, 96);
    EXPECT_FLOAT_EQ(rf(0), 100.0f * c.hundreds);
    EXPECT_EQ(AverageResultWords, sp->lastAverage());
    // Scaled in double and then held in single: a PCI word is too wide for a float.
    for (int k = 1; k <= 16; ++k)
      EXPECT_EQ(rf(k), float(double(VoltsPerCount) * AverageResultWords[size_t(k - 1)])) << c.name << " slot " << k;
    processRF(rf, panel);

    const double pulses = 100.0 * c.hundreds;
    const double snr = std::min(90.0, c.cell.snrDb + 10 * std::log10(pulses / c.cell.pulses));
    // Noiseless: exact but for the converter's counts (16 bits on the older board).
    double levelTol = isa() ? 0.005 : 1e-4, phaseTol = isa() ? 0.03 : 1e-3, snrTol = isa() ? 0.2 : 0.01;
    if (noisy) {
      // Four standard deviations of the averages' scatter at that signal-to-noise.
      const double relative = 1 / (0.66 * std::pow(10.0, snr / 20));
      levelTol += 4 * 8.686 * relative;
      phaseTol += 4 * 57.3 * relative;
      snrTol += 4 * 8.686 * relative;
    }
    EXPECT_NEAR(rf(rfslot::SensorLevelDbm), c.cell.levelDbm, levelTol) << c.name;
    EXPECT_NEAR(PhaseDifference(rf(rfslot::VideoPhase), c.cell.phaseDeg), 0.0, phaseTol) << c.name;
    EXPECT_NEAR(rf(rfslot::SNR), snr, snrTol) << c.name;
    EXPECT_NEAR(GainDb, sp->receiveGainDb(), 1e-4) << c.name;
    EXPECT_TRUE(op->asked().empty()) << c.name;
    EXPECT_TRUE(reports.empty()) << c.name;
  }
};

TEST_P(CellRoundTrip, NoiselessCellComesBackExactly) {
  for (const auto& c : kCellCases) runCase(c, false);
}

TEST_P(CellRoundTrip, NoisyCellComesBackWithinItsNoise) {
  for (const auto& c : kCellCases) runCase(c, true);
}

INSTANTIATE_TEST_SUITE_P(Buses, CellRoundTrip, ::testing::Values(Bus::Isa, Bus::Pci),
                         [](const auto& info) { return std::string(sptest::BusName(info.param)); });

// ---- A board that does not complete ----

struct FaultCase {
  const char* name;
  std::function<void(sim::SimSignalProcessor&)> inject;
  bool pci, isa;          // buses on which the fault applies
  int16_t code = 0;       // the code expected, 0 for any failure
  const char* box = "";   // the last box expected, "" when not checked
};

// `late` replies other than the completion, then the completion.
std::vector<int32_t> CompletionAfter(size_t late) {
  std::vector<int32_t> replies(late, 95);
  replies.push_back(96);
  return replies;
}

const FaultCase kFaultCases[] = {
    {"NoReply", [](auto& b) { b.faults.noReply = true; }, true, true},
    // Answers, but never with the completion reply: more replies than the wait reads. The
    // last poll then succeeds, so the code must not come from it.
    {"WrongReply", [](auto& b) { b.faults.averageReplies.assign(2100, 95); }, true, false},
    {"CommandNotTaken", [](auto& b) { b.faults.noAcknowledge = true; }, true, true},
    {"BoardGone", [](auto& b) { b.present = false; }, true, true},
    {"TransferFlagStuck", [](auto& b) { b.faults.transferFlagStuck = true; }, true, false},
    {"DataFlagNeverSet", [](auto& b) { b.faults.dataFlag = Faults::DataFlag::NeverSet; }, false, true},
    {"DataFlagNeverClears", [](auto& b) { b.faults.dataFlag = Faults::DataFlag::NeverClear; }, false, true},
    // The call count is tested before the reply: a completion one call late is no completion.
    {"CompletionOneCallTooLate", [](auto& b) { b.faults.averageReplies = CompletionAfter(2048); }, true, false,
     kAverageNotCompleted, "Error in Average, loopcount > 2048 during status poll."},
    {"CompletionOneReplyTooLate", [](auto& b) { b.faults.averageReplies = CompletionAfter(2000); }, false, true,
     kAverageNotCompleted, "AVERAGE did not complete "},
};

class StoppedBoard : public Averaging {};

TEST_P(StoppedBoard, GivesAFailureNeverStaleNumbers) {
  for (const auto& c : kFaultCases) {
    if (!(isa() ? c.isa : c.pci)) continue;
    // A good collection first, so stale results would be there to be read.
    sp->powerOn();
    sp->faults = Faults{};
    sp->present = true;
    sp->cell().reference = {-10, 45, 50, 400};
    setFrontEnd(0x2000, 0x00FF, 20);
    RFRecord good = Preset();
    int16_t reply = 0;
    ASSERT_EQ(AVERAGE(4, good, reply), 0) << c.name;

    c.inject(*sp);
    sp->cell().reference = {-30, 100, 50, 400};
    op->clear();
    RFRecord rf = Preset();
    const RFRecord before = rf;
    reply = 7;
    const int16_t rc = AVERAGE(8, rf, reply);
    EXPECT_NE(rc, 0) << c.name;
    if (c.code) EXPECT_EQ(rc, c.code) << c.name;
    if (*c.box) {
      ASSERT_FALSE(op->asked().empty()) << c.name;
      EXPECT_EQ(op->asked().back().text, c.box) << c.name;
    }
    for (int k = -16; k <= 16; ++k) EXPECT_EQ(rf(k), before(k)) << c.name << " slot " << k;
    EXPECT_NE(reply, 96) << c.name;
  }
  reports.clear();
}

TEST_P(Averaging, CompletionOnTheLastReplyWaitedForIsTaken) {
  setFrontEnd(0x2000, 0x00FF, 20);
  sp->faults.averageReplies = CompletionAfter(isa() ? 1999 : 2047);
  RFRecord rf = Preset();
  int16_t reply = 0;
  EXPECT_EQ(AVERAGE(4, rf, reply), 0);
  EXPECT_EQ(reply, 96);
  EXPECT_FLOAT_EQ(rf(0), 400);
  EXPECT_TRUE(op->asked().empty());
}

TEST_P(StoppedBoard, CollectNoPulsesShowsLogsAndReturnsTheCode) {
  sp->faults.noAcknowledge = true;
  setFrontEnd(0x2000, 0x00FF, 20);
  RFRecord rf = Preset();
  const RFRecord before = rf;
  const int16_t rc = CollectNoPulses(rf, "800");
  EXPECT_NE(rc, 0);
  for (int k = -16; k <= 16; ++k) EXPECT_EQ(rf(k), before(k)) << k;
  const QString box = "Failed to collect pulses, error " + QString::number(rc);
  ASSERT_FALSE(op->asked().empty());
  EXPECT_EQ(op->asked().back().text, box);
  QFile log(programFolder() + "zqError.log");
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString line = QString::fromLatin1(log.readAll());
  // A log line gives a code that is not negative a leading blank.
  EXPECT_TRUE(line.endsWith("Error No " + QString::number(rc) + " in CollectNoPulses\r\n")) << line.toStdString();
  EXPECT_EQ(line.indexOf("Error No"), 28);  // the third print zone after a 19- or 20-character date
  reports.clear();
}

// Inside a run nobody waits at the instrument: the boxes of a board that fell behind tell of
// it without waiting for an OK, and the point measures again; outside a run they wait.
TEST_P(StoppedBoard, InARunTheBoxesOfALateBoardDoNotWait) {
  setFrontEnd(0x2000, 0x00FF, 20);
  const QString first = isa() ? "AVERAGE did not complete " : "Error in Average, loopcount > 2048 during status poll.";
  const QString failed = "Failed to collect pulses, error " + QString::number(kAverageNotCompleted);
  const auto late = [&] {
    sp->faults.lateAverages = 1;
    RFRecord rf = Preset();
    EXPECT_EQ(CollectNoPulses(rf, "800"), kAverageNotCompleted);
    // The board caught up: the next collection is good.
    EXPECT_EQ(CollectNoPulses(rf, "800"), 0);
  };
  // Without a run each fault asks for its OK.
  late();
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[0].text, first);
  EXPECT_EQ(op->asked()[1].text, failed);
  for (const auto& p : op->asked()) EXPECT_EQ(p.kind, prompts::Prompt::Message) << p.text.toStdString();

  // In a run a grid's faults share one notice that waits for nobody: its count and the last.
  for (const run::RunPhase phase : {run::RunPhase::Running, run::RunPhase::Stopping}) {
    run::SetPhase(phase);
    op->clear();
    {
      run::LoopMark grid(run::Loop::Grid);
      late();
      ASSERT_EQ(op->asked().size(), 1u);
      EXPECT_EQ(op->asked()[0].kind, prompts::Prompt::Notice);
      EXPECT_EQ(op->asked()[0].text, "2 board faults in this grid so far. The last:\n\n" + failed);
      late();
      ASSERT_EQ(op->asked().size(), 1u);
      EXPECT_EQ(op->asked()[0].text, "4 board faults in this grid so far. The last:\n\n" + failed);
    }
    // The next grid has a notice of its own.
    run::LoopMark next(run::Loop::Grid);
    late();
    ASSERT_EQ(op->asked().size(), 2u);
    EXPECT_EQ(op->asked()[1].text, "2 board faults in this grid so far. The last:\n\n" + failed);
  }
  run::SetPhase(run::RunPhase::Idle);
  reports.clear();
}

INSTANTIATE_TEST_SUITE_P(Buses, StoppedBoard, ::testing::Values(Bus::Isa, Bus::Pci),
                         [](const auto& info) { return std::string(sptest::BusName(info.param)); });

TEST_P(Averaging, CollectNoPulsesTakesTheCountOfThePanel) {
  setFrontEnd(0x2000, 0x00FF, 20);
  const struct {
    const char* text;
    int16_t hundreds;
    bool reported;  // a text that is no number is reported and collects nothing
  } cases[] = {{"", 1, false},      {"250", 2, false},   {"850", 8, false},  {"800", 8, false},
               {"1,600", 16, false}, {"3200", 32, false}, {"50", 0, false},   {"many", 0, true}};
  for (const auto& c : cases) {
    RFRecord rf = Preset();
    reports.clear();
    EXPECT_EQ(CollectNoPulses(rf, c.text), 0) << c.text;
    EXPECT_EQ(sp->lastAverageHundreds(), c.hundreds) << c.text;
    EXPECT_FLOAT_EQ(rf(0), 100.0f * c.hundreds) << c.text;
    EXPECT_EQ(AverageReply, 96);
    ASSERT_EQ(reports.size(), c.reported ? 1u : 0u) << c.text;
    if (c.reported) EXPECT_EQ(reports[0].procedureText, ".CollectNoPulses");
  }
  EXPECT_TRUE(op->asked().empty());
  reports.clear();
}

TEST_P(Averaging, EngineeringBoxOnlyOnTheOlderBoard) {
  setFrontEnd(0x2000, 0x00FF, 20);
  SpMessageBoxes = true;
  RFRecord rf = Preset();
  int16_t reply = 0;
  ASSERT_EQ(AVERAGE(4, rf, reply), 0);
  if (isa()) {
    ASSERT_EQ(op->asked().size(), 1u);
    EXPECT_EQ(op->asked()[0].title, "Average routine - Outputs");
    EXPECT_TRUE(op->asked()[0].text.startsWith("4\n\nOptimumAttNo\t"));
  } else {
    EXPECT_TRUE(op->asked().empty());
  }
}

// The reply wait is paced in program time: how long a board access takes changes neither
// which collections complete nor what they give, so the real clock and the virtual one agree.
class ReplyPacing : public Averaging {};

TEST_P(ReplyPacing, TheAccessTimeChangesNeitherWhichCollectionsCompleteNorTheirValues) {
  std::optional<RFRecord> firstGood;
  for (const qint64 accessUs : {0, 1, 2, 20}) {
    SCOPED_TRACE(accessUs);
    sp->accessUs = accessUs;
    // The default grid's longest collection: 408 800 pulses of 40 us, 16 s.
    setFrontEnd(0x2000, 0x00FF, 20, 400);
    op->clear();
    RFRecord rf = Preset();
    int16_t reply = 0;
    const qint64 before = clk::ElapsedMs();
    EXPECT_EQ(AVERAGE(4088, rf, reply), 0);
    EXPECT_GE(clk::ElapsedMs() - before, 16352);
    EXPECT_TRUE(op->asked().empty());
    if (!firstGood) firstGood = rf;
    for (int k = -16; k <= 16; ++k) EXPECT_EQ(rf(k), (*firstGood)(k)) << k;
    // 1 200 000 pulses of 100 us, 120 s: longer than the wait covers, on every clock.
    setFrontEnd(0x2000, 0x00FF, 20, 1000);
    op->clear();
    RFRecord tooLong = Preset();
    EXPECT_EQ(AVERAGE(12000, tooLong, reply), SpStatus::NoReply);
    ASSERT_EQ(op->asked().size(), 1u);
    EXPECT_EQ(op->asked()[0].text, "Error in Average, loopcount > 2048 during status poll.");
    for (int k = -16; k <= 16; ++k) EXPECT_EQ(tooLong(k), Preset()(k)) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Buses, ReplyPacing, ::testing::Values(Bus::Pci),
                         [](const auto& info) { return std::string(sptest::BusName(info.param)); });

INSTANTIATE_TEST_SUITE_P(Buses, Averaging, ::testing::Values(Bus::Isa, Bus::Pci),
                         [](const auto& info) { return std::string(sptest::BusName(info.param)); });

TEST(PulseHundreds, NotANumberRaises) { EXPECT_THROW(PulseHundreds("many"), rt::RuntimeError); }

}  // namespace
