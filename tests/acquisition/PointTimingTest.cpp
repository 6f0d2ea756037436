/*
 * Checks the timing ComputePointTiming derives for a measurement point, and the window that edits
 * and shows that point. Inputs and results travel through globals: a test fills ThisGrid, pc, IC
 * and SensorLevel, calls compute(), then reads delays, gates and period back from pc beside the
 * returned detail record. That state outlives a test, so the fixture resets it before and after.
 * Loading the window already runs a computation on the same record, so a window test sets its
 * point up first.
 */
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "acquisition/AcquisitionTestSupport.h"
#include "acquisition/frmPoint.h"
#include "platform/Events.h"
#include "sp/SpState.h"
#include "support/Fixture.h"
#include "support/RaisedError.h"

namespace {

class PointTiming : public AppTest {
 protected:
  // The reset comes before the grid is sized and indexed. SensorLevel spans 1..18 by 0..21, so the
  // reference row with gn 0 is in range while fn 0 raises.
  void SetUp() override {
    AppTest::SetUp();
    acqtest::ResetAcquisition();
    ResetSpState();
    SensorLevel.redim(1, 18, 0, 21);
    ThisGrid.fn = 1;
    ThisGrid.gn = 1;
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    acqtest::ResetAcquisition();
    AppTest::TearDown();
  }

  // The returned record holds the intermediate values; delays and gates land in the global pc. An
  // error passes through to the caller and leaves the pc fields written so far in place.
  PointTimingDetail compute(bool autoPeriod = false) {
    PointTimingDetail d;
    ComputePointTiming(autoPeriod, nullptr, d);
    return d;
  }

  // Baseline point: 5 mm at 1500 m/s is 3.3333 us of sample delay, and two constants of 2.2 us
  // make the transducer delay 4.4 us. It overwrites mux, gap and speed, so a test changes those
  // afterwards.
  void attenuationPoint() {
    ThisGrid.param = GridParam::Attenuation;
    pc.Mux = MuxCode::Acoustic;
    pc.Freq = 10;
    pc.Gap = 5;
    pc.soundvelocity = 1500;
    IC(13) = 2.2e-6f;
    IC(14) = 2.2e-6f;
  }
};

// Delays are in microseconds, gates and periods in counts of 100 ns: 3.3333 + 10.65 = 13.98 us
// gives cgDelay 140. In the rows below p0 is cgDelay + 450, here 590.
struct TimingCase {
  const char* name;
  int32_t param;
  int16_t mux;
  int16_t gn;
  bool autoPeriod;
  double transducerUs, sampleUs, processUs;
  int rgDelay, rgWidth, cgDelay, p0, tgPeriod;
  float gap = 5;  // mm, at 1500 m/s
};

// GoogleTest picks this overload up and prints the row's name in a failure instead of its raw
// bytes.
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

// The worked timings: an attenuation point at 5 mm and an impedance point at gap index 2,
// each with and without the automatic period; the reference channel shows a sample delay
// of 0 keeping P0 and a receive gate clamped to 1. At 0.15 mm the stored delays 10.65 and 0.1
// sum to 10.7499996 in double: CGDelay 107, where a single-precision sum (10.75) would give 108.
// A measurement type outside 1..3 shows the period of the sample delay: 1 us exactly keeps P0,
// just above it spans the echoes.
const TimingCase kTimingCases[] = {
    {"AttenuationAutoPeriod", 1, MuxCode::Acoustic, 1, true, 4.4, 3.3333, 10.65, 67, 45, 140, 590, 590},
    {"AttenuationFixedPeriod", 1, MuxCode::Acoustic, 1, false, 4.4, 3.3333, 10.65, 67, 45, 140, 590, 401},
    {"ImpedanceGap2FromSampleDelay", 4, MuxCode::Impedance, 2, false, 4.4, 6, 9.9, 99, 20, 159, 609, 675},
    {"ImpedanceGap2AutoPeriod", 4, MuxCode::Impedance, 2, true, 4.4, 6, 9.9, 99, 20, 159, 609, 609},
    {"ReferenceGridKeepsP0", 0, MuxCode::Reference, 0, false, 0, 0, 6.25, 1, 45, 62, 512, 512},
    {"AttenuationFirstGapRoundsTheDoubleSum", 1, MuxCode::Acoustic, 1, true, 4.4, 0.1, 10.65, 35, 45, 107, 557,
     557, 0.15f},
    {"SampleDelayOfOneMicrosecondKeepsP0", 0, MuxCode::Acoustic, 1, false, 4.4, 1, 10.65, 44, 45, 116, 566, 566,
     1.5f},
    {"SampleDelayAboveOneMicrosecondSpansEchoes", 0, MuxCode::Acoustic, 1, false, 4.4, 1.001, 10.65, 44, 45, 117,
     567, 573, 1.5015f},  // J = 28: 57.25 x 1.001 us
};

class WorkedTimings : public PointTiming, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(WorkedTimings, GiveTheTimingOfThePoint) {
  const TimingCase& c = GetParam();
  ThisGrid.param = c.param;
  ThisGrid.gn = c.gn;
  pc.Mux = c.mux;
  pc.Freq = 10;
  pc.Gap = c.gap;
  pc.soundvelocity = 1500;
  pc.TGWidth = 25;  // a reference grid keeps the width it has
  IC(13) = 2.2e-6f;
  IC(14) = 2.2e-6f;
  IC(121) = 2.2e-6f;
  IC(122) = 3e-6f;
  const PointTimingDetail d = compute(c.autoPeriod);
  EXPECT_NEAR(pc.TransducerDelay, c.transducerUs, 1e-4);
  EXPECT_NEAR(pc.SampleDelay, c.sampleUs, 1e-4);
  EXPECT_NEAR(pc.ProcessDelay, c.processUs, 1e-4);
  EXPECT_EQ(pc.RGDelay, c.rgDelay);
  EXPECT_EQ(pc.RGWidth, c.rgWidth);
  EXPECT_EQ(pc.CGDelay, c.cgDelay);
  // The base period is checked apart from pc.TGPeriod because a fixed-period row may replace it:
  // 590 becomes 401 for the attenuation point, while the automatic rows keep both equal.
  EXPECT_EQ(d.basePeriod, c.p0);
  EXPECT_EQ(pc.TGPeriod, c.tgPeriod);
  // No row writes attenuator bits into SensorLevel, so the starting attenuator is expected at its
  // lower limit.
  EXPECT_EQ(pc.AttNo, 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkedTimings, ::testing::ValuesIn(kTimingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The correction moves by the distance between the optimum and the previous gate, in 100 ns
// counts: 150 - 140 gives 1.0 us, 125 - 140 gives -1.5 us. A distance of 20 is ignored, and so is
// the optimum -999, although it lies just 14 from its previous gate.
TEST_F(PointTiming, RunningCorrectionFollowsCloseGateAlignments) {
  struct Case {
    float optimum;
    int16_t previousCG;
    float correctionAfter;
  } cases[] = {{150, 140, 1.0f}, {125, 140, -1.5f}, {160, 140, 0}, {120, 140, 0}, {-999, -985, 0}};
  attenuationPoint();
  for (const auto& c : cases) {
    pc.OntheFlySSCorrection = 0;
    pc.CGDelayOptimum = c.optimum;
    // compute() overwrites the gate, so the previous value has to be loaded again for each case.
    pc.CGDelay = c.previousCG;
    compute();
    EXPECT_FLOAT_EQ(pc.OntheFlySSCorrection, c.correctionAfter) << c.optimum;
    EXPECT_NEAR(pc.SampleDelay, 3.3333 + c.correctionAfter, 1e-4) << c.optimum;
  }
}

TEST_F(PointTiming, StartingAttenuatorComesFromTheBasisWithinFourToThirteen) {
  attenuationPoint();
  const struct {
    int top;
    int16_t attNo;
  } cases[] = {{0, 4}, {3, 4}, {4, 4}, {9, 9}, {13, 13}, {14, 13}, {15, 13}};
  for (const auto& c : cases) {
    // The attenuator number sits in the top four bits. The low bits are filled to show that they
    // do not count, and 9 or more makes the word negative, so a sign-extending shift would give a
    // wrong number.
    SensorLevel(1, 1).flags = int16_t(uint16_t(c.top << 12) | 0x0ABC);
    compute();
    EXPECT_EQ(pc.AttNo, c.attNo) << c.top;
  }
}

// Between 1 and 10 MHz the delay follows 1.0 + 0.5 log10(f / 10). Outside that it is flat: 40 MHz
// would otherwise give 1.30 and 0.3 MHz 0.24.
TEST_F(PointTiming, RfAmplifierDelayIsFlatFromTenMegahertz) {
  attenuationPoint();
  IC(11) = 1e-6f;
  IC(31) = 0.5e-6f;
  const struct {
    float freq;
    double delayUs;
  } cases[] = {{10, 1.0}, {40, 1.0}, {5, 1.0 + 0.5 * std::log10(0.5)}, {1, 0.5}, {0.3f, 0.5}};
  for (const auto& c : cases) {
    pc.Freq = c.freq;
    EXPECT_NEAR(compute().rfAmpDelayUs, c.delayUs, 1e-6) << c.freq;
  }
}

TEST_F(PointTiming, UnknownChannelKeepsItsDelays) {
  ThisGrid.param = GridParam::Attenuation;
  pc.TransducerDelay = 7.5f;
  pc.SampleDelay = 2.5f;
  // None of these codes selects a channel, so the delays planted above must survive the
  // computation.
  for (int16_t mux = 0; mux <= 3; ++mux) {
    pc.Mux = mux;
    compute();
    EXPECT_FLOAT_EQ(pc.TransducerDelay, 7.5f);
    EXPECT_FLOAT_EQ(pc.SampleDelay, 2.5f);
  }
}

TEST_F(PointTiming, FailureStopsAtItsStepKeepingEarlierFields) {
  // A receive gate beyond the register is clamped, but the base period does not fit.
  attenuationPoint();
  // 3.25 ms adds 32500 counts. The receive gate is held at 32000, the close gate is 140 + 32500 =
  // 32640, and the base period of 33090 exceeds the 16-bit maximum of 32767.
  IC(159) = 3.25e-3f;
  pc.TGPeriod = 77;
  EXPECT_THROW(compute(), rt::RuntimeError);
  EXPECT_EQ(pc.RGDelay, 32000);
  EXPECT_EQ(pc.CGDelay, 32640);
  EXPECT_EQ(pc.TGPeriod, 77);

  // A sound velocity of 0 on a channel that divides by it.
  acqtest::ResetAcquisition();
  SensorLevel.redim(1, 18, 0, 21);
  ThisGrid.fn = ThisGrid.gn = 1;
  attenuationPoint();
  // Set after attenuationPoint(), which would put 1500 back. The transducer delay is computed
  // before the division and is kept; the receive gate still holds its reset value.
  pc.soundvelocity = 0;
  EXPECT_EQ(RaisedError([this] { compute(); }), rt::ErrDivisionByZero);
  EXPECT_NEAR(pc.TransducerDelay, 4.4, 1e-5);
  EXPECT_EQ(pc.RGDelay, 0);

  // A point outside SensorLevel fails at the starting attenuator, after the gates.
  pc.soundvelocity = 1500;
  // Below the first row of SensorLevel. The gates are already written when the lookup raises,
  // hence the 140.
  ThisGrid.fn = 0;
  EXPECT_THROW(compute(), rt::RuntimeError);
  EXPECT_EQ(pc.CGDelay, 140);
}

TEST_F(PointTiming, BoxesShowThePointRecord) {
  attenuationPoint();
  pc.Count = 800;
  compute();
  const auto t = PointParameterTexts();
  // The mux code 0x8020 reads as -32736 in a signed 16-bit field. Counts of 100 ns are shown in
  // microseconds: period 401 as 40.1, close gate 140 as 14.0.
  const char* expected[15] = {"10.000", "5.000", "-32736", "4",    "1500.00", "800",  "03.33", "04.40",
                              "10.65",  "00.00", "40.1",   "02.5", "06.7",    "04.5", "14.0"};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(t[size_t(i)], expected[i]) << i;
}

// Limits are inclusive for frequency and gap, but 500 and 2000 are both refused as sound velocity.
// Boxes 6 and 14 show computed values and take no entry.
TEST_F(PointTiming, EditorAcceptsOnlyItsRanges) {
  const struct {
    int box;
    const char* text;
    bool stored;
  } cases[] = {{0, "1", true},     {0, "100", true},       {0, "100.5", false}, {0, "0.5", false},
               {1, "0.1", true},   {1, "20", true},        {1, "20.01", false}, {2, "3", true},
               {2, "4", false},    {3, "127", true},       {3, "128", false},   {3, "0", false},
               {4, "500", false},  {4, "2000", false},     {4, "1480.5", true}, {5, "1000000", true},
               {5, "1000001", false}, {5, "abc", false},   {6, "5", false},     {14, "1", false}};
  for (const auto& c : cases) {
    const PointComputation before = pc;
    EXPECT_EQ(StorePointEntry(c.box, c.text), c.stored) << c.box << " " << c.text;
    // Comparing the whole record shows that a refused entry changed no other field either.
    if (!c.stored) EXPECT_EQ(std::memcmp(&before, &pc, sizeof pc), 0) << c.box << " " << c.text;
  }
  // The cases share one record, so each field ends at the last entry its box accepted.
  EXPECT_FLOAT_EQ(pc.Freq, 100);
  EXPECT_FLOAT_EQ(pc.Gap, 20);
  EXPECT_EQ(pc.Mux, 3);
  EXPECT_EQ(pc.AttNo, 127);
  EXPECT_FLOAT_EQ(pc.soundvelocity, 1480.5f);
  EXPECT_EQ(pc.Count, 1000000);
}

// ---- The window ----

TEST_F(PointTiming, WindowLoadsWithItsCaptionsAndComputes) {
  attenuationPoint();
  frmPoint& w = ui::Forms::get<frmPoint>();
  EXPECT_EQ(w.caption(), "Point");
  EXPECT_EQ(w.ctl<QLabel>("LblPC", 0)->text(), "Freq, MHz");
  EXPECT_EQ(w.ctl<QLabel>("LblPC", 14)->text(), "CG Delay");
  EXPECT_EQ(w.ctl<QLineEdit>("txtPC", 14)->text(), "14.0");
  // The test never calls compute(), so this gate proves that loading did.
  EXPECT_EQ(pc.CGDelay, 140);
  // The start sequence's button and items are wired with the point measurement.
  EXPECT_TRUE(w.ctl<QPushButton>("cmdStart")->isEnabledTo(&w));
  for (const char* item : {"mnuRStart", "mnuRSetHardware", "mnuRAccumPulses"}) EXPECT_TRUE(w.menu(item)->isEnabled());
  EXPECT_TRUE(w.ctl<QPushButton>("cmdCompute")->isEnabledTo(&w));
  EXPECT_TRUE(w.menu("mnuRComputeParam")->isEnabled());
}

TEST_F(PointTiming, WindowLoadedBeforeAnyGridReportsAndStillShows) {
  // Without a grid the computation on load raises a subscript error, which is reported instead of
  // stopping the window from opening.
  SensorLevel.erase();
  expectReports(1);
  frmPoint& w = ui::Forms::get<frmPoint>();
  EXPECT_TRUE(w.isLoaded());
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].errorNumber, rt::ErrSubscript);
  EXPECT_EQ(w.ctl<QLineEdit>("txtPC", 0)->text(), ".000");
}

TEST_F(PointTiming, EnterStoresOrRefusesAndShowsTheRecord) {
  attenuationPoint();
  frmPoint& w = ui::Forms::get<frmPoint>();
  auto* freq = w.ctl<QLineEdit>("txtPC", 0);
  int enter = 13;
  // The leading number is taken, the unit ignored, and the box rewritten in its own format.
  freq->setText("12.5 MHz");
  w.txtPC_KeyPress(0, enter);
  EXPECT_FLOAT_EQ(pc.Freq, 12.5f);
  EXPECT_EQ(freq->text(), "12.500");
  // Above the limit of 100: the record keeps 12.5 and the box returns to it.
  freq->setText("250");
  w.txtPC_KeyPress(0, enter);
  EXPECT_FLOAT_EQ(pc.Freq, 12.5f);
  EXPECT_EQ(freq->text(), "12.500");
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[0].text, "Do you want to compute parameters");
  EXPECT_EQ(op->asked()[1].text, "illegal value");
  EXPECT_EQ(pc.CGDelay, 140);  // nothing recomputed
}

// The automatic period and the sound-speed lines both ticked, while it lives.
class BothSwitchesTicked final : public PointTimingWindows {
 public:
  // Installing returns the previous handler, which the destructor puts back so that later tests do
  // not reach a destroyed object.
  BothSwitchesTicked() : replaced_(InstallPointTimingWindows(this)) {}
  ~BothSwitchesTicked() override { InstallPointTimingWindows(replaced_); }
  PointTimingSwitches switches() override { return {true, true}; }

 private:
  PointTimingWindows* replaced_;
};

TEST_F(PointTiming, DebugBoxAndSoundSpeedLines) {
  attenuationPoint();
  // Must be in place before the window is created, because the load already writes a sound-speed
  // line.
  const BothSwitchesTicked ticked;
  frmPoint& w = ui::Forms::get<frmPoint>();
  // Switched on after the load, so the press alone raises a box.
  SpMessageBoxes = true;
  ui::press(w.ctl<QPushButton>("cmdCompute"));
  EXPECT_EQ(pc.TGPeriod, 590);

  ASSERT_EQ(op->asked().size(), 1u);
  const auto& box = op->asked()[0];
  EXPECT_EQ(box.title, "Point computations  PC()");
  EXPECT_EQ(box.style, prompts::OKOnly | prompts::Information);
  const QStringList lines = box.text.split('\n');
  ASSERT_EQ(lines.size(), 22);
  EXPECT_EQ(lines[0], "ThisGrid.fn  \t\t 1");
  EXPECT_EQ(lines[2], "TotalVideoDelay, us \t13.98");
  EXPECT_EQ(lines[3], "VideoResponseTime, us \t1.25");
  EXPECT_EQ(lines[6], "    pc() values");
  EXPECT_EQ(lines[7], "pc.TransducerDelay, us\t4.4");
  EXPECT_EQ(lines[13], "pc.TGPeriod x100ns\t590");
  EXPECT_EQ(lines[15], "pc.RGDelay x100ns\t\t67");
  EXPECT_EQ(lines[20], "pc.OntheFlySSCorrection, ? \t0.00");

  // Load and press each wrote one line; the second sees the first point's gate.
  QFile f(programFolder() + "soundspeed.csv");
  // Opened without text translation, so the carriage returns stay visible to the comparison.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromLatin1(f.readAll()),
            "1500.,0.0,0.0,0.00,3.33,3.33\r\n1500.,0.0,140.0,0.00,3.33,3.33\r\n");
}

}  // namespace
