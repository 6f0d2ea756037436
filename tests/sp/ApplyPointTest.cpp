/*
 * Presses the panel's Set hardware against the simulated board and compares the board, the tags
 * and the returned HardwareChanges with the texts typed in. A point travels from a
 * PointComputation through GetPointSpec into ten panel texts, and SetHardware carries those texts
 * to the registers. Each field's tag remembers the text last put on the board, so a press writes
 * only fields whose text has moved away from its tag. The tests therefore depend on the order of
 * their presses, and many begin with one that brings tags and board into step.
 */
#include "acquisition/PointRecord.h"
#include "platform/Clock.h"
#include "sp/FrontEndTestSupport.h"

namespace {

using sptest::Bus;
namespace F = PanelField;

// Every test starts from a full panel whose tags are all stale, so its first press has everything
// to put on. The attenuator table is loaded beforehand, because an attenuator number means a loss
// in dB only through that table.
class ApplyPoint : public sptest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    SetUpSynth();
    ComputeDefaultAttControl("1");
    // The panel as the window's load leaves it, every tag stale.
    const char* texts[F::Count] = {"150.5", "140.0", "&H2000 - Reference", "6", "800", "500", "32", "2", "64", "88",
                                   "Manual", "0000", "0000", "0000", " 7"};
    for (int k = 0; k < F::Count; ++k) {
      panel.text[size_t(k)] = texts[k];
      panel.tag[size_t(k)] = kTagNotApplied;
    }
  }

  // Counts the board writes of this one press in `writes`, so that a test can tell a press that
  // changed nothing from one that rewrote the same values.
  HardwareChanges press() {
    const int64_t before = board->writesSeen();
    HardwareChanges c = SetHardware(panel);
    writes = board->writesSeen() - before;
    return c;
  }
  void set(int k, const QString& text) { panel.text[size_t(k)] = text; }

  HardwarePanel panel;
  int64_t writes = 0;
};

// LO1 is the point's frequency plus the fixed 140 MHz of LO2: 10.5 becomes 150.500, and the
// board's frequency is the difference of the two oscillators again.
TEST_P(ApplyPoint, PointSpecThenSetHardwarePutsThePointOnTheBoard) {
  PointComputation p;
  p.Freq = 10.5f;
  p.Mux = MuxCode::Acoustic;
  p.AttNo = 9;
  p.Count = 1600;
  p.TGPeriod = 1000;
  p.TGWidth = 25;
  p.RGDelay = 32;
  p.RGWidth = 256;
  p.CGDelay = 113;
  p.SoundVelocityError = -3.4f;
  GetPointSpec(PointSpecOf(p), panel);
  const std::vector<QString> texts(panel.text.begin(), panel.text.begin() + 10);
  EXPECT_EQ(texts, (std::vector<QString>{"150.500", "140.000", "&H8020", "9", "1600", "1000", "25", "32", "256", "113"}));
  EXPECT_EQ(panel.soundSpeedErrorCaption, "-3.40");

  const HardwareChanges c = press();
  EXPECT_NEAR(board->frequencyMhz(), 10.5, 1e-4);
  EXPECT_NEAR(board->lo2Mhz(), 140.0, 1e-4);
  EXPECT_EQ(board->channelCode(), 0x8020);
  EXPECT_EQ(board->attenuatorNumber(), 9);
  // Number 9 of schedule 1, which SetUp loaded, stands for 64 dB.
  EXPECT_DOUBLE_EQ(board->attenuationDb(), 64);
  EXPECT_EQ(board->period100ns(), 1000);
  EXPECT_EQ(board->tgStart100ns(), 0);
  EXPECT_EQ(board->tgWidth100ns(), 25);
  EXPECT_EQ(board->rgDelay100ns(), 32);
  EXPECT_EQ(board->rgWidth100ns(), 256);
  EXPECT_EQ(board->cgDelay100ns(), 113);
  EXPECT_EQ(board->cgWidth100ns(), 2);
  EXPECT_EQ(c.notApplied, 0u);
  EXPECT_EQ(c.settlingTicks, 136);  // 150.5 MHz from the stale tag's 0: 136.45 rounded
  for (int k : {0, 1, 2, 3, 5, 6, 7, 8, 9}) EXPECT_EQ(panel.tag[size_t(k)], panel.text[size_t(k)]) << k;
  // The pulse count is no part of the press: its tag stays stale although its text is now 1600,
  // and it is not counted as a failure either.
  EXPECT_EQ(panel.tag[F::Pulses], kTagNotApplied);

  // Nothing changed: nothing written, no wait.
  const HardwareChanges again = press();
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(again.applied, 0u);
  EXPECT_EQ(again.settlingTicks, 0);
  EXPECT_TRUE(again.message.isEmpty());
}

// `texts` follows the panel's field order from LO1 to the conversion gate delay; the sound speed
// error goes to a caption and not to a field.
struct SpecCase {
  float freq;
  int16_t mux;
  int16_t attNo;
  int32_t count;
  int16_t period, tgWidth, rgDelay, rgWidth, cgDelay;
  float soundSpeedError;
  std::array<const char*, 10> texts;
  const char* caption;
};

// The forms at the ends of the ranges: a multiplexer code with its top bit set is negative as
// int16_t and still shows four hex digits, &H800C, and a count of 3200000 needs the 32 bits it
// has.
TEST_P(ApplyPoint, PointSpecTextForms) {
  const SpecCase cases[] = {
      {1.5f, 0x101C, 13, 100, 500, 1, 1, 2, 5, 0.0f,
       {"141.500", "140.000", "&H101C", "13", "100", "500", "1", "1", "2", "5"}, "0.00"},
      {100.0f, int16_t(0x800C), 1, 3200000, 100, 256, 32000, 256, 32000, 12.5f,
       {"240.000", "140.000", "&H800C", "1", "3200000", "100", "256", "32000", "256", "32000"}, "12.50"},
      {0.25f, 0x2000, 4, 1600, 1000, 32, 2, 64, 88, -500.0f,
       {"140.250", "140.000", "&H2000", "4", "1600", "1000", "32", "2", "64", "88"}, "-500.00"},
  };
  for (const SpecCase& c : cases) {
    SCOPED_TRACE(c.texts[0]);
    PointComputation p;
    p.Freq = c.freq;
    p.Mux = c.mux;
    p.AttNo = c.attNo;
    p.Count = c.count;
    p.TGPeriod = c.period;
    p.TGWidth = c.tgWidth;
    p.RGDelay = c.rgDelay;
    p.RGWidth = c.rgWidth;
    p.CGDelay = c.cgDelay;
    p.SoundVelocityError = c.soundSpeedError;
    GetPointSpec(PointSpecOf(p), panel);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(panel.text[size_t(k)], c.texts[size_t(k)]) << k;
    EXPECT_EQ(panel.soundSpeedErrorCaption, c.caption);
    EXPECT_EQ(panel.text[10], "Manual");  // the rest of the panel is not Get point spec's
  }
}

struct ClampCase {
  int field;
  const char* text;
  double mhz;
};

// LO1 is held to 140..240 MHz and LO2 to 130..150 MHz. Text that is no number, such as $$, ends at
// the lower limit.
TEST_P(ApplyPoint, OscillatorsAreKeptInTheirRangesAndTheTextIsWhatIsRemembered) {
  press();
  const ClampCase cases[] = {{F::Lo1, "250", 240}, {F::Lo1, "130", 140}, {F::Lo1, "$$", 140},
                             {F::Lo2, "160", 150}, {F::Lo2, "120", 130}, {F::Lo2, "139.5", 139.5}};
  for (const ClampCase& c : cases) {
    SCOPED_TRACE(c.text);
    set(F::Lo1, "150.5");
    set(F::Lo2, "140.0");
    // Back to a common start, so that each case is a change from known texts and not from the case
    // before.
    press();
    set(c.field, c.text);
    press();
    EXPECT_NEAR(c.field == F::Lo1 ? board->lo1Mhz() : board->lo2Mhz(), c.mhz, 1e-4);
    // The tag takes the typed text, 250, and not the clamped 240. With the clamped value in it,
    // text and tag would differ for good and each further press would write again.
    EXPECT_EQ(panel.tag[size_t(c.field)], c.text);
    press();
    EXPECT_EQ(writes, 0);
  }
}

// The cases run in order on one panel, so each change is measured from the texts the case before
// left behind.
struct WaitCase {
  const char* what;
  std::vector<std::pair<int, QString>> changes;
  double ticks;
};

// An LO1 step asks for 0.9 ticks per MHz plus 1: 100 MHz gives 91 and 10 MHz gives 10. The
// multiplexer asks for 3 and the attenuator for 1. The waits run side by side, so the third case
// takes 91 and not 95.
TEST_P(ApplyPoint, OneSettlingWaitTheLargestAskedFor) {
  const WaitCase cases[] = {
      {"mux and attenuator", {{F::Mux, "&H8020 - Acoustic"}, {F::AttNo, "9"}}, 3},
      {"attenuator alone", {{F::AttNo, "10"}}, 1},
      {"LO1 100 MHz, mux and attenuator", {{F::Lo1, "250.5"}, {F::Mux, "&H2000"}, {F::AttNo, "3"}}, 91},
      {"period alone", {{F::Period, "1000"}}, 0},
      {"LO2 alone", {{F::Lo2, "141.0"}}, 0},
      {"LO1 10 MHz", {{F::Lo1, "240.5"}}, 10},  // both clamped to 240: the texts' distance counts
  };
  press();
  panel.text[F::Lo1] = "150.5";
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [k, text] : c.changes) set(k, text);
    const qint64 start = clk::ElapsedMs();
    const HardwareChanges h = press();
    EXPECT_EQ(h.settlingTicks, c.ticks);
    // A tick is 1/18 s, so 91 ticks are at least 5055 ms; the 1 ms taken off allows for the
    // clock's whole milliseconds.
    EXPECT_GE(clk::ElapsedMs() - start, qint64(c.ticks * 1000 / 18) - 1);
  }
  EXPECT_EQ(board->channelCode(), 0x2000);
  EXPECT_EQ(board->attenuatorNumber(), 3);
}

// At 100 in the delay text the step costs 1800 ticks per MHz plus 1, far beyond 32767. The failure
// concerns the wait alone: LO1 is still applied and tagged, and the next largest wait takes over.
TEST_P(ApplyPoint, SettlingWaitBeyondSixteenBitsIsReportedAndNotWaited) {
  expectReports(1);
  panel.freqDelayText = "100";  // 150.5 MHz from the stale tag: 270901 ticks
  const HardwareChanges c = press();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].procedureText, ".cmdSetHardware_Click");
  EXPECT_TRUE(c.applied & (1u << F::Lo1));
  EXPECT_EQ(panel.tag[F::Lo1], "150.5");
  EXPECT_EQ(c.settlingTicks, 3);  // the multiplexer's
}

// A stale tag compares as 0, so a field whose value is 0 looks unchanged and is skipped. Manual in
// the transmit gate width also reads as 0.
TEST_P(ApplyPoint, ValueZeroIsNotAppliedOverTheStaleTag) {
  const std::pair<int, const char*> zeros[] = {
      {F::Mux, "&H0"}, {F::AttNo, "0"}, {F::Period, "0"}, {F::TGWidth, "Manual"}, {F::CGDelay, "0"}};
  for (const auto& [k, text] : zeros) set(k, text);
  const HardwareChanges c = press();
  for (const auto& [k, text] : zeros) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(c.applied & (1u << k));
    EXPECT_EQ(panel.tag[size_t(k)], kTagNotApplied);
  }
  EXPECT_EQ(c.applied, (1u << F::Lo1) | (1u << F::Lo2) | (1u << F::RGDelay) | (1u << F::RGWidth));
  EXPECT_EQ(board->period100ns(), 0);
  EXPECT_EQ(c.settlingTicks, 136);
}

// The receive gate is set by its start and its end, so a new width writes both and both fields
// count as applied, although the delay's text is the same.
TEST_P(ApplyPoint, ReceiveGateWidthAloneRewritesBothEnds) {
  press();
  const int64_t before = board->writesSeen();
  set(F::RGWidth, "128");
  const HardwareChanges c = press();
  EXPECT_EQ(c.applied, (1u << F::RGDelay) | (1u << F::RGWidth));
  EXPECT_EQ(board->writesSeen() - before, 2);
  EXPECT_EQ(board->rgDelay100ns(), 2);
  EXPECT_EQ(board->rgWidth100ns(), 128);
}

// Each step keeps the bits outside its field. From 0x200C the receive field of 0x1024 gives
// 0x100C, and the transmit field of 0x8020 then gives 0x1024. The two receive-only codes override
// the switches and ask nothing.
TEST_P(ApplyPoint, SetOnlySwitchesAndTheReceiveOnlyCodes) {
  set(F::Mux, "&H200C - CVI");
  press();
  panel.setOnlyTxMux = true;
  set(F::Mux, "&H1024 - Reverse");  // receive field alone, whatever the switch, no box
  press();
  EXPECT_EQ(board->muxWord(), 0x100C);
  EXPECT_TRUE(op->asked().empty());

  set(F::Mux, "&H8020 - Acoustic");
  press();
  EXPECT_EQ(board->muxWord(), 0x1024);  // transmit field only
  panel.setOnlyTxMux = false;
  panel.setOnlyRcMux = true;
  set(F::Mux, "&H4048 - Conduct ");
  press();
  EXPECT_EQ(board->muxWord(), 0x4020);
  panel.setOnlyRcMux = false;
  panel.setOnlyTxMux = true;
  set(F::Mux, "&H1020 - Forward");  // the other receive-only code
  press();
  EXPECT_EQ(board->muxWord(), 0x1020);
  EXPECT_EQ(promptTexts(), (std::vector<QString>{"set only Tx mux", "set only Rc mux"}));
}

// The message names the fields this press changed, with the multiplexer's old and new code in hex.
// 0x8020 is negative in sixteen bits and shows sign-extended as FFFF8020.
TEST_P(ApplyPoint, EngineeringMessageAndGateChart) {
  SpMessageBoxes = true;
  panel.viewDetails = true;
  EXPECT_EQ(press().message,
            "freq \t150.5\nLO2\t140.\nMux was changed from 0 to 2000\nAttenuator set to 6\n"
            "Period was changed to 500\nTransmit gate width changed to 32\nRG was changed to 2\n"
            "CGdelay was changed to 88\n");
  op->clear();
  set(F::Mux, "&H8020 - Acoustic");
  set(F::AttNo, "9");
  set(F::CGDelay, "113");
  const HardwareChanges c = press();
  EXPECT_EQ(c.message, "Mux was changed from 2000 to FFFF8020\nAttenuator set to 9\nCGdelay was changed to 113\n");
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].title, "cmdSetHardware");
  ASSERT_TRUE(c.gateChart);
  // The receive gate runs from 2 to 66, its delay plus the width of 64.
  EXPECT_EQ(*c.gateChart, (std::array<double, 6>{1, 2, 113, 32, 66, 116}));

  set(F::Period, "1000");
  EXPECT_FALSE(press().gateChart);  // the period is no gate
  panel.viewDetails = false;
  set(F::CGDelay, "120");
  const HardwareChanges hidden = press();
  // Without the details view the gate is still applied; just the chart is left out.
  EXPECT_TRUE(hidden.applied & (1u << F::CGDelay));
  EXPECT_FALSE(hidden.gateChart);
}

// A failed field keeps its old tag, so text and tag still differ and the next press tries it
// again. The delay 32766 plus the gate's width of 2 is 32768, one more than sixteen signed bits
// hold.
TEST_P(ApplyPoint, FieldThatCouldNotBeWrittenIsTriedAgainNextTime) {
  press();
  op->clear();
  // A conversion-gate end beyond 16 bits and a board that drops off the bus.
  set(F::CGDelay, "32766");
  set(F::AttNo, "9");
  set(F::Period, "1000");
  board->present = false;
  HardwareChanges c = press();
  board->present = true;
  EXPECT_EQ(c.notApplied, (1u << F::CGDelay) | (1u << F::AttNo) | (1u << F::Period));
  EXPECT_EQ(panel.tag[F::CGDelay], "88");
  EXPECT_EQ(panel.tag[F::AttNo], "6");
  // Three fields failed, but one box names them together.
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains("Att# \"9\""));
  EXPECT_TRUE(op->asked()[0].text.contains("tried again"));

  // The next press puts on what the board missed; the value out of range fails again
  // without a second box.
  c = press();
  // The tags decide what is retried: the attenuator and the period go on now that the board
  // answers, while the delay fails by its value whether or not a board is there.
  EXPECT_EQ(c.applied, (1u << F::AttNo) | (1u << F::Period));
  EXPECT_EQ(c.notApplied, 1u << F::CGDelay);
  EXPECT_EQ(board->attenuatorNumber(), 9);
  EXPECT_EQ(board->period100ns(), 1000);
  EXPECT_EQ(board->cgDelay100ns(), 88);
  EXPECT_EQ(op->asked().size(), 1u);

  set(F::CGDelay, "113");
  c = press();
  // A value in range ends the retries, and the board moves from 88 straight to 113.
  EXPECT_EQ(c.applied, 1u << F::CGDelay);
  EXPECT_EQ(board->cgDelay100ns(), 113);
  EXPECT_EQ(op->asked().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Buses, ApplyPoint, testing::Values(Bus::Pci, Bus::Isa), sptest::BusParamName);

}  // namespace
