// Measurement series of the non-aqueous probe on the simulated data-acquisition board.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "state/calibration/ConstantsTable.h"
#include "state/calibration/InstrumentConstants.h"
#include "conductivity/NonAqMeasurement.h"
#include "platform/DaqLibrary.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "sim/SimDaq.h"
#include "support/Fixture.h"

namespace {

using nonaq::NonAqMeasurement;
using nonaq::Settings;
using sim::SimNonAqProbe;

// Everything the series writes, in order.
struct RecordingSink : nonaq::Sink {
  std::vector<QString> captions;
  std::vector<bool> suspended;
  std::vector<nonaq::Delivery> deliveries;
  std::vector<int> numbers;
  std::vector<nonaq::SetupTexts> setups;
  std::vector<QString> swept;
  std::vector<std::pair<int, float>> trend;
  std::vector<double> drivePeaks;  // the largest drive read back, each pass
  std::vector<nonaq::TestValues> tests;
  std::vector<std::pair<QString, QString>> calibration;
  int handOvers = 0;
  int started = 0;
  std::vector<bool> ended;
  // Called from inside the series while a scan is awaited, so a test can press the button in the
  // middle of a measurement.
  std::function<void()> onProgress;
  int opened = 0;
  std::vector<std::pair<float, int>> lines;  // elapsed minutes, measurement number
  int openError = 0, lineError = 0;          // raised by the recording file, when not 0

  void captionChanged(const QString& c) override { captions.push_back(c); }
  void seriesStarted() override { ++started; }
  void seriesEnded(bool restore) override { ended.push_back(restore); }
  void suspendAcquisition(bool on) override { suspended.push_back(on); }
  void frequencySwept(const QString& f) override { swept.push_back(f); }
  void measurementNumber(int n) override { numbers.push_back(n); }
  void setupShown(const nonaq::SetupTexts& s) override { setups.push_back(s); }
  void scanProgress(int32_t, int32_t) override {
    if (onProgress) onProgress();
  }
  void waveforms(const rt::Array<double>& drive, const rt::Array<float>&, const rt::Array<double>&, int) override {
    double peak = 0;
    // Starting from 0 ignores the negative half of the sine, so the peak is the drive's amplitude
    // in volts.
    for (double v : drive.items()) peak = std::max(peak, v);
    drivePeaks.push_back(peak);
  }
  void testValuesShown(const nonaq::TestValues& t) override { tests.push_back(t); }
  void delivered(const nonaq::Delivery& d) override { deliveries.push_back(d); }
  void trendPoint(int n, float sigma) override { trend.push_back({n, sigma}); }
  void calibrationLabels(const QString& cs, const QString& k) override { calibration.push_back({cs, k}); }
  void handOverConstants() override { ++handOvers; }
  void recordingOpened() override {
    ++opened;
    // The call is counted before the error is raised, so a test can see both that the file was
    // tried and that it failed. recordingLine keeps the same order.
    if (openError) rt::Raise(openError);
  }
  void recordingLine(float minutes, int n, float) override {
    lines.push_back({minutes, n});
    if (lineError) rt::Raise(lineError);
  }
};

class NonAqMeasurementTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    IC = DefaultConstants();  // stray 3 pF, cell constant 3, 0.375 V a decade, 1E-6 A, no leakage
    board = std::make_shared<sim::SimDaq>();
    // The fixture and the library share one board: what a test sets on it takes effect in the next
    // scan, and the calls made are read back from it.
    daq::InstallUniversalLibrary(board);
  }
  void TearDown() override {
    // The library is installed globally, so it is taken out here; otherwise the next test would
    // begin with this one's board.
    daq::InstallUniversalLibrary(nullptr);
    AppTest::TearDown();
  }
  // Looks the probe up through the current board on each call, so it follows a test that replaces
  // the board. It must not be used once nonAqProbe is null.
  SimNonAqProbe& probe() { return *board->nonAqProbe; }

  static Settings AutoRanged() {
    Settings s;
    s.autoRange = true;
    return s;
  }
  static Settings Fixed(const char* frequency, const char* cycles = "16", const char* period = "32") {
    Settings s;
    s.exitationLevel = "5";
    s.frequency = frequency;
    s.cycles = cycles;
    s.period = period;
    return s;
  }
  // Returns when the whole series has ended, so results can be read at once. A second click made
  // while it runs is the request to stop.
  void run(const Settings& s) { cycle.cmdMeasure_Click(s); }
  // The series ended as every series must: caption back to Start, the acquisition resumed.
  void expectCleanEnd() {
    EXPECT_EQ(cycle.caption(), nonaq::kCaptionStart);
    // back() on an empty vector is undefined, so this has to be an ASSERT. It leaves just this
    // helper; the calling test goes on.
    ASSERT_FALSE(sink.suspended.empty());
    EXPECT_FALSE(sink.suspended.back());
    EXPECT_FALSE(board->mccScanRunning());
    EXPECT_FALSE(board->mccOutputRunning());
  }

  std::shared_ptr<sim::SimDaq> board;
  RecordingSink sink;
  // Declared after sink, which it is built on and writes to. Tests therefore empty the sink by
  // assigning to it and keep the object itself in place.
  NonAqMeasurement cycle{sink};
};

TEST_F(NonAqMeasurementTest, LiquidsAreMeasuredBackAcrossTheRanges) {
  // The less the liquid conducts, the higher the set-up that delivers: 3e-5 stays in 1, 1e-6 ends
  // in 2, and 1e-8 and below end in 3. A permittivity tolerance of 0 means that the value is not
  // checked.
  const struct {
    double sigma, epsr;
    int lastSetup;  // where the auto-ranging delivers
    double epsrTolerance;  // the susceptance is lost beside a large conductance
  } cases[] = {{3e-5, 20, 1, 0}, {1e-6, 6, 2, 0}, {1e-8, 2.5, 3, 0.1}, {3e-10, 4, 3, 0.02}, {1e-11, 2, 3, 0.02}};
  for (const auto& c : cases) {
    sink = RecordingSink{};
    probe().liquidConductivitySm = c.sigma;
    probe().liquidPermittivity = c.epsr;
    run(AutoRanged());
    ASSERT_EQ(sink.deliveries.size(), 1u) << c.sigma;
    EXPECT_NEAR(sink.deliveries[0].sigma, c.sigma, 0.01 * c.sigma) << c.sigma;
    if (c.epsrTolerance > 0) EXPECT_NEAR(sink.deliveries[0].permittivityValue, c.epsr, c.epsrTolerance * c.epsr) << c.sigma;
    EXPECT_EQ(sink.setups.back().setup, c.lastSetup) << c.sigma;
    EXPECT_EQ(sink.deliveries[0].conductivity, rt::Format(sink.deliveries[0].sigma, "0.000E+00"));
    EXPECT_TRUE(cycle.lastDelivered());
    expectCleanEnd();
  }
  // Nothing was asked of the operator in any of the five series.
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(NonAqMeasurementTest, BoardCallsCarryTheirArguments) {
  probe().liquidConductivitySm = 1e-4;
  run(AutoRanged());  // set-up 1: 513 samples at 320 a second
  const auto out = board->callsNamed("cbAOutScan");
  const auto in = board->callsNamed("cbAInScan");
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(in.size(), 1u);
  // The buffer handle is not fixed, so the text is compared on both sides of it. The output plays
  // 513 samples on channel 0; the input reads channels 6 and 7, hence 2 x 513 = 1026 at the same
  // rate of 320.
  EXPECT_TRUE(out[0].startsWith("cbAOutScan 0 0 0 513 320 1 ")) << out[0].toStdString();
  EXPECT_TRUE(out[0].endsWith(" 1"));
  EXPECT_TRUE(in[0].startsWith("cbAInScan 0 6 7 1026 320 0 ")) << in[0].toStdString();
  EXPECT_TRUE(in[0].endsWith(" 4097"));
  const auto stops = board->callsNamed("cbStopIOBackground");
  ASSERT_EQ(stops.size(), 2u);
  // Function 1 is the board library's analog input and 2 its analog output: the input is stopped
  // first, while the drive still runs. The status polls ask about the input alone.
  EXPECT_EQ(stops[0], "cbStopIOBackground 0 1");
  EXPECT_EQ(stops[1], "cbStopIOBackground 0 2");
  for (const QString& status : board->callsNamed("cbGetIOStatus")) EXPECT_EQ(status, "cbGetIOStatus 0 1");
  EXPECT_EQ(board->callsNamed("cbWinBufAlloc")[0], "cbWinBufAlloc 513");
  EXPECT_EQ(board->callsNamed("cbWinBufAlloc")[1], "cbWinBufAlloc 1026");
  EXPECT_EQ(sink.suspended, (std::vector<bool>{true, false}));
  EXPECT_EQ(sink.captions, (std::vector<QString>{"Stop", "Start"}));
}

TEST_F(NonAqMeasurementTest, EveryRecordingsBuffersAreGivenBack) {
  probe().liquidConductivitySm = 1e-9;  // set-up 1, again in 3, then 4
  Settings s = AutoRanged();
  s.times = "2";
  run(s);
  // Two buffers, drive and readings, for each of the three set-ups run. Set-up 3 records twice but
  // adds no pair of its own for the second pass, or there would be 8.
  EXPECT_EQ(board->callsNamed("cbWinBufAlloc").size(), 6u);
  EXPECT_EQ(board->callsNamed("cbWinBufFree").size(), 6u);
  EXPECT_EQ(board->liveBuffers(), 0);
}

TEST_F(NonAqMeasurementTest, LowConductivityGoesToSetupThreeThenFourAndSetupThreeRecordsTwiceAtHalfDrive) {
  probe().liquidConductivitySm = 1e-9;
  Settings s = AutoRanged();
  s.times = "2";
  run(s);
  // Two measurements give three set-ups, because the first one begins in set-up 1 and is repeated
  // in 3 before it is delivered.
  ASSERT_EQ(sink.setups.size(), 3u);
  EXPECT_EQ(sink.setups[0].setup, 1);
  EXPECT_EQ(sink.setups[1].setup, 3);  // repeated, same measurement number
  EXPECT_EQ(sink.setups[2].setup, 4);  // the choice holds for the next measurement
  EXPECT_EQ(sink.numbers, (std::vector<int>{1, 2}));
  ASSERT_EQ(sink.drivePeaks.size(), 4u);  // 1, 3 twice, 4
  // Index 0 is set-up 1's pass. Set-up 3 drives 5 V and then half of it, and set-up 4 is back at
  // the full 5 V with a single pass.
  EXPECT_NEAR(sink.drivePeaks[1], 5, 0.01);
  EXPECT_NEAR(sink.drivePeaks[2], 2.5, 0.01);
  EXPECT_NEAR(sink.drivePeaks[3], 5, 0.01);
  ASSERT_EQ(sink.deliveries.size(), 2u);
  EXPECT_NEAR(sink.deliveries[1].sigma, 1e-9, 2e-11);
}

TEST_F(NonAqMeasurementTest, FixturePositionsGiveTheirResistances) {
  const struct {
    SimNonAqProbe::Load load;
    double ohms;
  } cases[] = {{SimNonAqProbe::Load::Fixture1M, 1e6}, {SimNonAqProbe::Load::Fixture10M, 1e7},
               {SimNonAqProbe::Load::Fixture100M, 1e8}};
  for (const auto& c : cases) {
    sink = RecordingSink{};
    probe().load = c.load;
    run(Fixed("10"));
    ASSERT_EQ(sink.tests.size(), 1u);
    // The resistance is checked twice, as the text shown and as the number kept in pressValues,
    // since the two could part.
    EXPECT_NEAR(rt::Val(sink.tests[0].measuredR), c.ohms, 0.01 * c.ohms) << c.ohms;
    EXPECT_NEAR(cycle.pressValues().resistance, c.ohms, 0.01 * c.ohms);
  }
}

TEST_F(NonAqMeasurementTest, SweepMeasuresEachFrequencyWithItsOwnNumbering) {
  probe().liquidConductivitySm = 1e-6;
  Settings s = Fixed("3", "4", "64");
  // The sweep replaces the frequency 3 with its own eight, which double from 1 to 128. Two
  // measurements at each make the 16 deliveries, and the numbering starts again at 1 for each
  // frequency.
  s.freqSweep = true;
  s.times = "2";
  run(s);
  EXPECT_EQ(sink.swept, (std::vector<QString>{"1", "2", "4", "8", "16", "32", "64", "128"}));
  ASSERT_EQ(sink.deliveries.size(), 16u);
  EXPECT_EQ(sink.numbers, (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2}));
  EXPECT_EQ(sink.setups.back().frequency, "128");
  // The 64 conversions a cycle asked for do not fit at 128 Hz: 2000 / 128 = 15.6 gives 16.
  EXPECT_EQ(sink.setups.back().period, "16");  // 2000 / 128 rounded
  for (const auto& d : sink.deliveries) EXPECT_NEAR(d.sigma, 1e-6, 2e-8);
}

TEST_F(NonAqMeasurementTest, StopRequestEndsTheSeriesAfterItsCurrentMeasurement) {
  probe().liquidConductivitySm = 1e-4;
  Settings s = AutoRanged();
  // A count far beyond what the test could mean to finish: a single delivery shows that the
  // request ended the series, and that the measurement under way was still completed.
  s.times = "1000";
  int presses = 0;
  sink.onProgress = [&] {
    // Progress is reported many times in a scan; the counter lets the first report alone press the
    // button. The click runs nested inside the series that run() started.
    if (presses++ == 0) cycle.cmdMeasure_Click(s);  // the operator's Stop, from the event loop
  };
  run(s);
  EXPECT_EQ(sink.deliveries.size(), 1u);
  EXPECT_EQ(sink.trend.size(), 1u);
  EXPECT_EQ(sink.captions, (std::vector<QString>{"Stop", "Stopping", "Start"}));
  EXPECT_EQ(sink.ended, (std::vector<bool>{true}));
  expectCleanEnd();
  // A press while the series is ending starts nothing.
  sink = RecordingSink{};
  // The assignment above dropped the hook as well, so it is set again, and the counter it captures
  // by reference must go back to 0 or no press would be made.
  presses = 0;
  sink.onProgress = [&] {
    if (presses++ == 0) {
      cycle.cmdMeasure_Click(s);
      cycle.cmdMeasure_Click(s);
    }
  };
  run(s);
  // The second click comes while the caption is Stopping. Had it been taken for Start, a second
  // series would be counted here.
  EXPECT_EQ(sink.started, 1);
  EXPECT_EQ(sink.deliveries.size(), 1u);
}

TEST_F(NonAqMeasurementTest, ScanThatNeverEndsGivesOneMessageAndACleanEnd) {
  board->mcc.scanNeverEnds = true;
  board->accessUs = 2000;  // fewer polls to the limit
  Settings s = AutoRanged();
  s.times = "5";
  run(s);
  // Five measurements were asked for and one message came: a scan that does not end gives up the
  // series, and does not repeat the failure for each measurement.
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains("had not ended")) << op->asked()[0].text.toStdString();
  EXPECT_TRUE(sink.deliveries.empty());
  EXPECT_TRUE(sink.trend.empty());
  EXPECT_FALSE(cycle.lastDelivered());
  EXPECT_EQ(cycle.caption(), nonaq::kCaptionStart);
  // The acquisition is resumed after a failure too; a last entry of true would leave it suspended
  // for the rest of the program.
  EXPECT_EQ(sink.suspended, (std::vector<bool>{true, false}));
}

TEST_F(NonAqMeasurementTest, AbsentBoardOrFailingStatusGivesOneMessageAndACleanEnd) {
  for (int variant = 0; variant < 3; ++variant) {
    sink = RecordingSink{};
    op->clear();
    // A new board for each variant, so that an error set for one does not carry over to the next.
    board = std::make_shared<sim::SimDaq>();
    if (variant == 0) daq::InstallUniversalLibrary(nullptr);  // no board in the computer
    else daq::InstallUniversalLibrary(board);
    if (variant == 1) board->mcc.statusError = 6;
    if (variant == 2) board->mcc.copyError = 11;
    Settings s = AutoRanged();
    s.times = "3";
    run(s);
    ASSERT_EQ(op->asked().size(), 1u) << variant;
    EXPECT_TRUE(op->asked()[0].text.contains("data-acquisition board failed")) << op->asked()[0].text.toStdString();
    EXPECT_TRUE(sink.deliveries.empty()) << variant;
    // One number out of three measurements: the board's failure ends the series at the first. A
    // result that cannot be computed, in contrast, lets the series go on.
    EXPECT_EQ(sink.numbers.size(), 1u);
    EXPECT_EQ(cycle.caption(), nonaq::kCaptionStart);
    EXPECT_EQ(sink.suspended, (std::vector<bool>{true, false}));
  }
}

TEST_F(NonAqMeasurementTest, SetupsThatCannotBeMeasuredAreRefusedBeforeAnythingIsDriven) {
  // Each case changes one thing in a set-up that would run, 4 cycles of 256 conversions. The limit
  // 16383 is half of 32767, as two channels are read: 200 cycles of 100 make 20000 samples, too
  // many for a 16-bit count of both.
  const struct {
    const char* what;
    std::function<void(Settings&)> change;
    const char* says;
  } cases[] = {
      {"ISO preset frequency", [](Settings& s) { s.frequency = "0.1"; }, "reads as 0 Hz"},
      {"2N over 16 bits", [](Settings& s) { s.cycles = "200"; s.period = "100"; }, "16383"},
      {"cycles beyond 16 bits", [](Settings& s) { s.cycles = "40000"; }, "16383"},
      {"no sine", [](Settings& s) { s.sineExitation = false; }, "Sinewave"},
      {"ISO method", [](Settings& s) { s.iso = true; }, "ISO"},
      {"one cycle", [](Settings& s) { s.cycles = "1"; }, "at least 2 cycles"},
      {"drive beyond the recorded range", [](Settings& s) { s.exitationLevel = "8"; }, "at most 5 V"},
      {"sweep to a rate of two conversions", [](Settings& s) { s.freqSweep = true; s.period = "3"; }, "at least 2 cycles"},
  };
  for (const auto& c : cases) {
    sink = RecordingSink{};
    op->clear();
    // The board records its calls across the cases; clearing them lets the empty list below prove
    // that this case drove nothing.
    board->calls.clear();
    Settings s = Fixed("1", "4", "256");
    c.change(s);
    run(s);
    ASSERT_EQ(op->asked().size(), 1u) << c.what;
    EXPECT_TRUE(op->asked()[0].text.contains(c.says)) << c.what << ": " << op->asked()[0].text.toStdString();
    EXPECT_TRUE(board->calls.empty()) << c.what;
    EXPECT_TRUE(sink.deliveries.empty()) << c.what;
    // seriesStarted was not reached, so a refused set-up leaves the captions and the acquisition
    // as they were.
    EXPECT_EQ(sink.started, 0) << c.what;
    EXPECT_FALSE(cycle.lastDelivered());
  }
  sink = RecordingSink{};
  op->clear();
  // This refusal comes from the instrument constants and not from the settings, so it stands
  // outside the table. SetUp loads the defaults again for the next test.
  IC(170) = 0;
  run(AutoRanged());
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains("instrument constant 170"));
  EXPECT_TRUE(sink.deliveries.empty());
}

TEST_F(NonAqMeasurementTest, RecordingFailuresAreShownAndTheSeriesGoesOn) {
  probe().liquidConductivitySm = 1e-4;
  Settings s = AutoRanged();
  s.saveFile = true;
  // 40 x 1.6 s is 64 s, so the last line lies beyond 1.0 minute and shows that the elapsed time
  // does not start again at the minute.
  s.times = "40";  // 1.6 s a measurement: past the first minute
  run(s);
  EXPECT_EQ(sink.opened, 1);
  ASSERT_EQ(sink.lines.size(), 40u);
  EXPECT_EQ(sink.lines[0].second, 1);
  EXPECT_EQ(sink.lines[39].second, 40);
  EXPECT_GT(sink.lines[39].first, 1.0f);
  // The minutes times 60 equal their own rounded value, so the time is taken in whole seconds
  // before it is divided.
  EXPECT_FLOAT_EQ(sink.lines[39].first * 60, std::round(sink.lines[39].first * 60));  // whole seconds
  EXPECT_TRUE(op->asked().empty());

  sink = RecordingSink{};
  sink.openError = rt::ErrPathNotFound;
  sink.lineError = rt::ErrPermissionDenied;
  s.times = "2";
  run(s);
  // One message for the file that would not open and one for each of the two lines. The failed
  // opening does not keep the lines from being tried.
  ASSERT_EQ(op->asked().size(), 3u);
  EXPECT_EQ(op->asked()[0].text, "Error number is 76    Path not found");
  EXPECT_EQ(op->asked()[1].text, " You must close    file before making mesurements");
  // The results reach the display and the trend although neither was recorded: a recording error
  // must not cost a measurement.
  EXPECT_EQ(sink.deliveries.size(), 2u);
  EXPECT_EQ(sink.trend.size(), 2u);
  EXPECT_TRUE(cycle.lastDelivered());
}

TEST_F(NonAqMeasurementTest, UncomputableMeasurementIsNotDeliveredAndTheSeriesGoesOn) {
  // The board itself still answers, so the scans end normally and the failure appears in the
  // arithmetic, as a division by zero.
  board->nonAqProbe = nullptr;  // nothing on inputs 6 and 7: no drive comes back
  Settings s = AutoRanged();
  s.times = "2";
  run(s);
  ASSERT_EQ(op->asked().size(), 2u);  // one for each measurement
  EXPECT_TRUE(op->asked()[0].text.startsWith("Error number is 11    Division by zero"));
  EXPECT_TRUE(sink.deliveries.empty());
  EXPECT_TRUE(sink.trend.empty());
  // Both measurements were numbered though neither was delivered: the error is handled inside the
  // measurement and the loop goes on to the next.
  EXPECT_EQ(sink.numbers, (std::vector<int>{1, 2}));
  EXPECT_FALSE(cycle.lastDelivered());
  expectCleanEnd();
}

TEST_F(NonAqMeasurementTest, DiagnosticBoxesFollowTheSteps) {
  probe().liquidConductivitySm = 1e-9;
  Settings s = AutoRanged();
  s.showMsg = true;
  run(s);  // set-up 1, then 3 with its two passes
  std::vector<QString> titles;
  for (const auto& p : op->asked()) titles.push_back(p.title);
  // The order shows the path: set-up 1 measures, computes and is left; set-up 3 records its two
  // passes, then takes the bias current from them, and computes the admittance last.
  EXPECT_EQ(titles, (std::vector<QString>{"Measured Current", "Setup 1, Admittance calc", "Measured Current",
                                          "Measured Current", "Setup 3, Bias current", "Setup 3, Admittance calc"}));
  EXPECT_EQ(op->asked()[4].style, prompts::OKOnly | prompts::Information);
  EXPECT_TRUE(op->asked()[4].text.contains("New Bias Current\t"));
}

// A probe that reads a low conductivity at set-up 1's rate and a high one at set-up 3's.
struct StraddlingBoard : sim::SimDaq {
  int32_t cbAInScan(int32_t board, int32_t low, int32_t high, int32_t count, int32_t& rate, int32_t range,
                    int32_t memHandle, int32_t options) override {
    // Set before the base class scans, so the recording sees the changed liquid. 1e-8 at set-up
    // 1's rate of 320 sends the ranging to set-up 3, and 1e-4 there sends it back to 1, without
    // end.
    nonAqProbe->liquidConductivitySm = rate == 320 ? 1e-8 : 1e-4;
    return SimDaq::cbAInScan(board, low, high, count, rate, range, memHandle, options);
  }
};

TEST_F(NonAqMeasurementTest, AutoRangingThatNeverSettlesEndsAfterItsRepeats) {
  // The fixture's pointer is replaced along with the installed library, because expectCleanEnd
  // asks this pointer whether a scan still runs.
  board = std::make_shared<StraddlingBoard>();
  daq::InstallUniversalLibrary(board);
  run(AutoRanged());
  // The first choice plus the repeats allowed. Without that limit the ranging would go between
  // set-ups 1 and 3 for good.
  ASSERT_EQ(sink.setups.size(), size_t(1 + nonaq::kMaxRangeRepeats));
  for (size_t k = 0; k < sink.setups.size(); ++k) EXPECT_EQ(sink.setups[k].setup, k % 2 ? 3 : 1) << k;
  ASSERT_EQ(sink.deliveries.size(), 1u);
  // Set-up 1 is used at the even indices, so the last reading is its 1e-8 as long as
  // kMaxRangeRepeats is even. An odd value would end in set-up 3 with 1e-4, and this expectation
  // would have to change with it.
  EXPECT_NEAR(sink.deliveries[0].sigma, 1e-8, 1e-9);  // the last range's reading
  expectCleanEnd();
}

TEST_F(NonAqMeasurementTest, OpenCellIsDeliveredAtTheFloor) {
  probe().load = SimNonAqProbe::Load::Air;
  // Taking off more than was measured leaves a conductance below 0; the delivery then holds the
  // floor, in place of a negative conductivity.
  IC(175) = 1e-8f;  // a leakage above anything air conducts
  run(Fixed("10"));
  ASSERT_EQ(sink.deliveries.size(), 1u);
  EXPECT_EQ(sink.deliveries[0].sigma, nonaq::kConductivityFloor);
  EXPECT_EQ(sink.deliveries[0].conductivityCaption, "   1.000E-13  S/M ");
  // The trend gets the floored value as well, so it holds no zero or negative point.
  EXPECT_EQ(sink.trend[0].second, nonaq::kConductivityFloor);
  EXPECT_EQ(sink.tests[0].measuredR, "1.000E+15");
}

TEST_F(NonAqMeasurementTest, AutoZeroInSetupThreeStoresTheLeakageAndHandsItOver) {
  probe().load = SimNonAqProbe::Load::Air;
  probe().airConductanceS = 4e-12;
  Settings s = AutoRanged();
  s.autoZero = true;
  run(s);  // set-up 1, then 3 (zeroed and delivered)
  EXPECT_EQ(sink.handOvers, 1);
  // The constant is written by the series itself, from the air's 4e-12 S; handOverConstants is
  // called once so that the owner of the constants learns of the change.
  EXPECT_NEAR(IC(175), 4e-12, 0.1 * 4e-12);
  ASSERT_EQ(sink.deliveries.size(), 1u);
  // The zeroing applies to the measurement that found it: with its own conductance taken off, air
  // is delivered at the floor.
  EXPECT_EQ(sink.deliveries[0].sigma, nonaq::kConductivityFloor);
  // The next series takes the leakage off: air's conductance is gone from the result.
  sink = RecordingSink{};
  s.autoZero = false;
  probe().load = SimNonAqProbe::Load::Liquid;
  probe().liquidConductivitySm = 3e-9;
  // The probe now leaks as much as the air step stored in IC(175), so the liquid's own 3e-9 should
  // come back.
  probe().leakageS = 4e-12;
  run(s);
  ASSERT_EQ(sink.deliveries.size(), 1u);
  EXPECT_NEAR(sink.deliveries[0].sigma, 3e-9, 0.02 * 3e-9);
}

TEST_F(NonAqMeasurementTest, AirThenTolueneCalibrateCellConstantAndStrayCapacitance) {
  // Both values differ from the defaults of 3 and 3 pF, so a calibration that merely kept the
  // constants would fail below.
  probe().cellConstantPerM = 2.5;
  probe().strayCapacitanceF = 4e-12;
  probe().load = SimNonAqProbe::Load::Air;
  Settings s = AutoRanged();
  s.calibrationStep = 7;
  s.times = "1";
  run(s);
  ASSERT_EQ(sink.setups.size(), 2u);
  EXPECT_EQ(sink.setups[0].setup, 3);
  EXPECT_EQ(sink.setups[1].setup, 5);  // the air step ends in the toluene step's set-up
  EXPECT_EQ(sink.ended, (std::vector<bool>{false}));  // the wizard keeps the controls
  // The air step leaves its susceptance in the cycle for the toluene step. Two unknowns, cell
  // constant and stray capacitance, need both readings, so air must come first and the same cycle
  // must run both.
  EXPECT_GT(cycle.Susceptance[0], 0);

  // The sink is emptied but the cycle is kept, since it carries the air reading into the next
  // step.
  sink = RecordingSink{};
  probe().load = SimNonAqProbe::Load::Toluene;
  s.calibrationStep = 9;
  run(s);
  ASSERT_EQ(sink.setups.size(), 1u);
  EXPECT_EQ(sink.setups[0].setup, 5);
  ASSERT_EQ(sink.calibration.size(), 1u);
  EXPECT_NEAR(rt::Val(sink.calibration[0].first), 4.0, 0.05);    // pF
  EXPECT_NEAR(rt::Val(sink.calibration[0].second), 2.5, 0.01);   // 1/m
  EXPECT_NEAR(cycle.CellConstant, 2.5, 0.01);
  // The new cell constant already gives that measurement's conductivity.
  ASSERT_EQ(sink.deliveries.size(), 1u);
  // The conductance times the cell constant just found, not the one in force when the series
  // began. Toluene conducts so little that the floor may be the larger of the two, hence the same
  // max as in the delivery.
  EXPECT_FLOAT_EQ(sink.deliveries[0].sigma,
                  std::max(nonaq::kConductivityFloor, cycle.pressValues().admittanceReal * cycle.CellConstant));
}

}  // namespace
