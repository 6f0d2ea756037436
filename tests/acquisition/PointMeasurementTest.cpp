// The point measurement on the simulated board and cell: "Collect point" through the point
// window's Start, the basis path, the gate alignment, the follow-up, "Collect pulses" and
// its repeat loop, the nulls, and what a failing board or a stop leave in pc.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <functional>
#include <utility>

#include "acquisition/AcquisitionTestSupport.h"
#include "acquisition/PointMeasurement.h"
#include "acquisition/frmPoint.h"
#include "core/CoreState.h"
#include "core/LsqFit.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/SpBus.h"
#include "state/run/RunState.h"
#include "sim/SimSignalProcessor.h"
#include "sp/ApplyPoint.h"
#include "sp/SpPointChart.h"
#include "sp/SpState.h"
#include "sp/Synthesizers.h"
#include "sp/frmSignalProcessor.h"
#include "core/OptionBits.h"
#include "support/Fixture.h"
#include "support/MainStandIn.h"
#include "support/TestAlignmentBargraph.h"

namespace {

// The main window as the point measurement reads it: the Run button's tag and the
// Calibration items.
class FakeMain : public MainStandIn {
 public:
  FakeMain() {
    build({{ui::Kind::CommandButton, "cmdRun", "Run", 0, 0, 1215, 620}});
    buildMenus({{"mnuCalibration", "&Calibration"},
                {"mnuCNullIonVibration", "Save last CVI as Ion Vibration ", "mnuCalibration"},
                {"mnuCAcousticAlign", "&Acoustic alignment", "mnuCalibration"}});
    for (const char* m : {"mnuCNullIonVibration", "mnuCAcousticAlign"}) menu(m)->setCheckable(true);
    status = new QLabel(client());
    status->setObjectName("StatusBar.Panel1");
  }
  QLabel* status = nullptr;
};

// An operator that does one thing of its own the first time a box with the given title is up.
class ActingOperator : public prompts::ScriptedOperator {
 public:
  QString whileTitled;
  std::function<void()> act;
  int messageBox(const prompts::Prompt& p) override {
    if (act && p.title == whileTitled) std::exchange(act, nullptr)();
    return ScriptedOperator::messageBox(p);
  }
};

class PointMeasurement : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gUserPriviledges |= UserRight::Service;  // the Test menu's commands need it
    board = std::make_shared<sim::SimSignalProcessor>();
    board->powerOn();
    spbus::Install(board);
    SelectSpBus(false);
    gComponentStatus[size_t(kSpComponentIndex)] = 2;
    SetUpSynth();
    acqtest::IdealReceiverConstants();
    // The acoustic transducers' delays as the simulated cell has them, so the timing puts
    // the conversion gate on the arrival.
    IC(13) = 2.2e-6f;
    IC(14) = 2.2e-6f;
    const float pads[8] = {8, 16, 8, 16, 8, 16, 8, 16};
    for (int k = 0; k < 8; ++k) IC(144 + k) = pads[k];
    ThisGrid.param = GridParam::Attenuation;
    ThisGrid.fn = 1;
    ThisGrid.fnum = 3;
    ThisGrid.gn = 1;
    ThisGrid.gnum = 3;
    ThisGrid.SNTarget = 40;
    ThisGrid.SNAbort = 3;
    ThisGrid.ITMax = 10;
    SensorLevel.redim(1, 3, 0, 3);
    // The window's load in demo mode touches no board: the board stays as set up here.
    gOptionsStartup |= OptionBits::Startup::DemoMode;
    frmSignalProcessor& f = sp();
    gOptionsStartup &= ~OptionBits::Startup::DemoMode;
    f.selectEntry(f.ctl<QComboBox>("cmbAttSchedule"), 0);  // the table the bring-up loads
    f.selectEntry(f.ctl<QComboBox>("cmbSoundSpeed"), 0);   // "Off" unless a test wants the follow-up
    for (const char* gate : {"ChkTransmit", "ChkRandom", "chkRGEnable"}) f.check(gate)->setChecked(true);
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    spbus::Install(nullptr);
    AppTest::TearDown();
  }

  static frmSignalProcessor& sp() { return ui::Forms::get<frmSignalProcessor>(); }
  static frmPoint& point() { return ui::Forms::get<frmPoint>(); }

  // An acoustic point at 10 MHz and 5 mm whose S/N at 800 pulses is 35 dB at the gate the
  // timing computes, so 6400 pulses reach the 40 dB target.
  void acousticPoint() {
    pc.Freq = 10;
    pc.Gap = 5;
    pc.Mux = MuxCode::Acoustic;
    pc.soundvelocity = 1500;
    board->cell().gapMm = 5;
    board->cell().acousticLevelDbm = -45;  // the search finds its optimum inside 4..13
    point().ComputeParameters();
    cellLevel = board->cell().signal(uint16_t(MuxCode::Acoustic), 10, pc.CGDelay).levelDbm;
    board->cell().acousticNoiseDbm = cellLevel - (35 - 10 * std::log10(8.0));
    board->cell().acousticNoisePulses = 100;
  }
  // The hundreds of each average since the mark.
  std::vector<int32_t> averagesSince(size_t mark) const {
    const auto& all = board->averagesTaken();
    return {all.begin() + long(mark), all.end()};
  }
  std::vector<QString> boxesTitled(const QString& title) const {
    std::vector<QString> texts;
    for (const auto& p : op->asked())
      if (p.title == title) texts.push_back(p.text);
    return texts;
  }

  // The outputs a point measurement writes (level, S/N, phase, pulse counts, ...), the
  // ones that show no value, and the level's colour.
  QStringList shownOutputs() const {
    QStringList shown;
    for (int label : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14})
      if (!sp().lblOutputData(label)->text().isEmpty()) shown << QString::number(label);
    return shown;
  }
  static QColor levelColour() { return sp().lblOutputData(6)->palette().color(QPalette::WindowText); }

  std::shared_ptr<sim::SimSignalProcessor> board;
  double cellLevel = 0;
};

TEST_F(PointMeasurement, StartMeasuresAnAttenuationPointToTheTarget) {
  acousticPoint();
  pc.Level = 99;  // results of a point before
  frmPoint& w = point();
  ui::press(w.ctl<QPushButton>("cmdStart"));

  const std::vector<int32_t> averages = board->averagesTaken();
  ASSERT_GE(averages.size(), 2u);
  // Gain-search passes of 800 pulses, the accepted one kept, then the 5600 missing.
  for (size_t i = 0; i + 1 < averages.size(); ++i) EXPECT_EQ(averages[i], 8) << i;
  EXPECT_EQ(averages.back(), 56);
  EXPECT_EQ(pc.Count, 6400);
  EXPECT_NEAR(pc.SNR, 35 + 10 * std::log10(8.0), 0.05);
  EXPECT_GE(pc.SNR, ThisGrid.SNTarget);
  EXPECT_NEAR(pc.Level, cellLevel, 0.01);
  EXPECT_NEAR(pc.Phase, board->cell().signal(uint16_t(MuxCode::Acoustic), 10, pc.CGDelay).phaseDeg, 0.01);
  EXPECT_EQ(pc.AttNo, board->attenuatorNumber());
  EXPECT_TRUE(pc.Measured);
  EXPECT_FLOAT_EQ(pc.CGDelayOptimum, kNoCGDelayOptimum) << "no follow-up with \"Off\"";
  EXPECT_EQ(sp().lblOutputData(8)->text(), "6,400");
  // A basis was created and copied down the gap column.
  for (int g = 1; g <= 3; ++g) EXPECT_TRUE(SensorLevel(1, g).status & GridStatus::Basis) << g;
  // The stamps of the sequence in order; the buttons idle again.
  EXPECT_LE(PointTimes(2), PointTimes(4));
  EXPECT_LT(PointTimes(4), PointTimes(5));
  EXPECT_GT(PointTimes(2), 0);
  EXPECT_EQ(w.ctl<QPushButton>("cmdStart")->text(), "Start");
  EXPECT_FALSE(w.ctl<QPushButton>("cmdStart")->font().italic());
  EXPECT_EQ(sp().button("cmdCollectPoint")->text(), "Collect point");
  EXPECT_TRUE(sp().button("cmdCollectPoint")->isEnabled());
  EXPECT_TRUE(sp().button("CmdCollectNoPulses")->isEnabled());
}

TEST_F(PointMeasurement, ExistingBasisPointIsAcceptedInTheFirstPass) {
  acousticPoint();
  ui::press(point().ctl<QPushButton>("cmdStart"));
  const int16_t accepted = pc.AttNo;
  ASSERT_TRUE(SensorLevel(1, 1).status & GridStatus::Basis);

  // The next measurement of the point starts from the basis attenuator and searches nothing.
  const size_t mark = board->averagesTaken().size();
  SpMessageBoxes = true;
  ui::press(point().ctl<QPushButton>("cmdStart"));
  SpMessageBoxes = false;
  EXPECT_EQ(averagesSince(mark), (std::vector<int32_t>{8, 56}));
  EXPECT_EQ(pc.AttNo, accepted);
  const auto logic = boxesTitled("Attenuator logic");
  ASSERT_EQ(logic.size(), 2u);
  EXPECT_TRUE(logic[0].contains("Existing basis point succeeded!")) << logic[0].toStdString();
  EXPECT_TRUE(logic[0].contains("BasisPointExists\t 4096"));
  EXPECT_TRUE(logic[1].contains("GainSetOptimum again on last pass") ||
              logic[1].contains("GainSetOptimum for first time on last pass"));
}

// The alignment steps the gate around its setting, collects at each and finds where the
// cell's signal arrives; the gate's text is put back.
TEST_F(PointMeasurement, GateAlignmentFindsTheArrival) {
  frmSignalProcessor& f = sp();
  f.setPanelText(PanelField::Lo1, "150");
  f.selectEntry(f.cmbData(PanelField::Mux), 1);  // Acoustic
  f.setPanelText(PanelField::AttNo, "9");
  f.setPanelText(PanelField::Period, "401");
  f.setPanelText(PanelField::TGWidth, "25");
  f.setPanelText(PanelField::RGDelay, "30");
  f.setPanelText(PanelField::RGWidth, "256");
  f.setPanelText(PanelField::CGDelay, "100");
  board->cell().gapMm = 0;
  board->cell().acousticNoiseDbm = -200;
  // Shifts that keep every step of the alignment inside the envelope's 30 units.
  for (double shift : {-8.0, 0.0, 4.5, 9.0}) {
    board->cell().acousticFixedDelay100ns = 100 + shift;
    ui::press(f.button("cmdCalGate"));  // "CG delay" is chosen at load
    EXPECT_NEAR(TextValue(f.ctl<QLabel>("lblGateAlignError")->text()), shift, 0.03) << shift;
    EXPECT_EQ(f.panelText(PanelField::CGDelay), " 100");
  }
  // Nine steps of 7 for other measurement types, around the receive gate delay.
  ThisGrid.param = GridParam::Conductivity;
  f.ctl<QRadioButton>("optAutoGateAlign", 0)->setChecked(true);
  const size_t mark = board->averagesTaken().size();
  EXPECT_EQ(AutoGateAlign(f, 0), AutoGateAlign(f, 0));
  EXPECT_EQ(averagesSince(mark).size(), 18u);
  EXPECT_EQ(FitX(1), -28);
  EXPECT_EQ(FitX(9), 28);
  EXPECT_EQ(f.panelText(PanelField::RGDelay), " 30");
}

// At the reference channel's first frequency the video delay follows the gate error and the
// constants file is rewritten whole.
TEST_F(PointMeasurement, FollowUpRecalibratesTheVideoDelayAtTheReference) {
  frmSignalProcessor& f = sp();
  f.selectEntry(f.ctl<QComboBox>("cmbSoundSpeed"), 1);  // "Fix Ref"
  ThisGrid.gn = 0;
  pc.Freq = 10;
  pc.Mux = MuxCode::Reference;
  pc.soundvelocity = 1500;
  point().ComputeParameters();
  // The reference signal arrives 15 units after the gate the timing computes.
  board->cell().reference.arrival100ns = pc.CGDelay + 15;
  ui::press(point().ctl<QPushButton>("cmdStart"));

  EXPECT_TRUE(pc.Measured);
  // 0.3 of the error at once; the repetition then measures with the gate moved.
  EXPECT_GT(IC(12), 4.0e-7f);
  EXPECT_LE(IC(12), 1e-6f);
  const QStringList lines = QString::fromLatin1(readProgramFile("IC.dat")).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 180);
  EXPECT_FLOAT_EQ(float(rt::Val(lines[11])), IC(12));
  EXPECT_FLOAT_EQ(float(rt::Val(lines[18])), 105);
  EXPECT_FALSE(QFile::exists(programFolder() + "IC.dat.new"));
}

// At the time-of-flight frequency of a sample gap the follow-up records the optimum gate.
TEST_F(PointMeasurement, FollowUpRecordsTheTimeOfFlight) {
  frmSignalProcessor& f = sp();
  f.selectEntry(f.ctl<QComboBox>("cmbSoundSpeed"), 2);  // "Mea Acous"
  SetPointFollowUpSource([] { return PointFollowUpInputs{1, 5, 1510}; });
  acousticPoint();
  board->cell().acousticNoiseDbm = cellLevel - 60;  // well above 30 dB
  const double arrival = board->cell().arrivalDelay100ns();
  const double gateErr = arrival - pc.CGDelay, sampleDelayUs = pc.SampleDelay;
  ui::press(point().ctl<QPushButton>("cmdStart"));
  EXPECT_TRUE(pc.Measured);
  EXPECT_NEAR(pc.CGDelayOptimum, arrival, 0.3);
  // The given speed against the model's, with a fifth of the residual the gate error shows.
  EXPECT_NEAR(pc.SoundVelocityError, (1510 - 1500) + 0.2 * (-1500 * 0.1 * gateErr / sampleDelayUs), 1.5);

  // Below 30 dB no optimum is recorded.
  board->cell().acousticNoiseDbm = cellLevel - 10;
  ThisGrid.SNTarget = 20;
  ui::press(point().ctl<QPushButton>("cmdStart"));
  EXPECT_LE(pc.SNR, 30);
  EXPECT_FLOAT_EQ(pc.CGDelayOptimum, kNoCGDelayOptimum);
}

TEST_F(PointMeasurement, BoardFailingMidPointGivesAFailedPoint) {
  acousticPoint();
  ui::press(point().ctl<QPushButton>("cmdStart"));
  ASSERT_TRUE(pc.Measured);
  ASSERT_NE(pc.Level, 0);
  ASSERT_EQ(shownOutputs().size(), 13);

  // The board goes away after the first pass of the next measurement.
  auto acting = std::make_shared<ActingOperator>();
  prompts::Install(acting);
  acting->whileTitled = "Attenuator logic";
  acting->act = [this] { board->present = false; };
  SensorLevel(1, 1).status = 0;  // no basis: a gain search
  SpMessageBoxes = true;
  ui::press(point().ctl<QPushButton>("cmdStart"));
  SpMessageBoxes = false;

  EXPECT_FALSE(pc.Measured);
  EXPECT_EQ(pc.Level, 0);
  EXPECT_EQ(pc.SNR, 0);
  EXPECT_EQ(pc.Count, 0);
  EXPECT_FLOAT_EQ(pc.CGDelayOptimum, kNoCGDelayOptimum);
  int failures = 0;
  for (const auto& p : acting->asked()) failures += p.text.startsWith("Failed to collect pulses") ? 1 : 0;
  EXPECT_EQ(failures, kFailedPassesToGiveUp);
  // Only the pass before the failure was judged; no failed pass was merged or shown as new.
  int logic = 0;
  for (const auto& p : acting->asked()) logic += p.title == "Attenuator logic" ? 1 : 0;
  EXPECT_EQ(logic, 1);
  EXPECT_TRUE(sp().button("cmdCollectPoint")->isEnabled());
  // Neither the point before nor the pass before the failure shows as this point's result.
  EXPECT_EQ(shownOutputs(), QStringList());
  EXPECT_EQ(levelColour(), QColor(0, 0, 0));
}

TEST_F(PointMeasurement, StopLeavesThePointNotMeasured) {
  ui::Forms::get<FakeMain>();
  acousticPoint();
  ui::press(point().ctl<QPushButton>("cmdStart"));
  ASSERT_TRUE(pc.Measured);
  run::SetPhase(run::RunPhase::Stopping);
  const size_t mark = board->averagesTaken().size();
  ui::press(point().ctl<QPushButton>("cmdStart"));
  EXPECT_EQ(averagesSince(mark).size(), 1u) << "the stop is read after the first pass";
  EXPECT_FALSE(pc.Measured);
  EXPECT_EQ(pc.Level, 0);
  EXPECT_EQ(pc.Count, 0);
  EXPECT_EQ(sp().button("cmdCollectPoint")->text(), "Collect point");
  EXPECT_EQ(shownOutputs(), QStringList());
}

TEST_F(PointMeasurement, CollectPulsesOncePerPressWithoutTheTestItems) {
  frmSignalProcessor& f = sp();
  f.setPanelText(PanelField::Pulses, "1,600");
  ui::press(f.button("CmdCollectNoPulses"));
  EXPECT_EQ(board->averagesTaken(), (std::vector<int32_t>{16}));
  EXPECT_EQ(f.button("CmdCollectNoPulses")->text(), "Coll # pulses");
  EXPECT_TRUE(f.button("CmdCollectNoPulses")->isEnabled());
  EXPECT_TRUE(f.ctl<QWidget>("Frame2")->isEnabled());
  EXPECT_EQ(f.ctl<QLabel>("lblCollectStep")->text(), "9");
  EXPECT_EQ(f.lblOutputData(8)->text(), "1,600");
  EXPECT_FALSE(QFile::exists(programFolder() + "sptest.csv"));
}

// Ticking "Repeat Collect # Pulses" writes the header; a press then collects until the item
// is unticked, one row a pass.
TEST_F(PointMeasurement, RepeatLoopWritesOneRowAPass) {
  frmSignalProcessor& f = sp();
  f.menu("mnuTDRepeatCollectNoPulses")->trigger();
  ASSERT_TRUE(f.ticked("mnuTDRepeatCollectNoPulses"));
  clk::Timer stopper;
  QObject::connect(&stopper, &clk::Timer::timeout, [&] {
    if (board->averagesTaken().size() < 4) return;
    stopper.setEnabled(false);
    f.menu("mnuTDRepeatCollectNoPulses")->trigger();
  });
  stopper.setInterval(1);
  stopper.setEnabled(true);
  ui::press(f.button("CmdCollectNoPulses"));
  stopper.setEnabled(false);
  EXPECT_FALSE(f.ticked("mnuTDRepeatCollectNoPulses"));

  const QStringList lines = QString::fromLatin1(readProgramFile("SpTest.csv")).split("\r\n");
  // The item was unticked during the fourth collection: that pass is the last and logs nothing.
  const size_t passes = board->averagesTaken().size();
  ASSERT_EQ(passes, 4u);
  const size_t rows = passes - 1;
  ASSERT_EQ(size_t(lines.size()), 4 + rows + 1);  // three empty lines, the header, the rows, the end
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[3], "Date,Time,Elapsed,Freq,MUX,Atten#,CGDelay,Level,Magn,Phase,S/N,AGC,AttenErr,NumPulses");
  for (size_t i = 4; i < 4 + rows; ++i) EXPECT_EQ(lines[int(i)].split(',').size(), 15) << i;
  EXPECT_EQ(lines[4].split(',')[3], "10.5") << "LO1 150.5";
  EXPECT_TRUE(QFile::exists(programFolder() + "c_test.png")) << "the first plotted point writes the image";
}

TEST_F(PointMeasurement, ContinuousTestStepsTheAttenuatorEvery101Passes) {
  frmSignalProcessor& f = sp();
  f.setTicked("mnuTSPContinuous", true);
  f.setTicked("mnuTDRepeatCollectNoPulses", true);
  f.setPanelText(PanelField::AttNo, "12");
  f.setPanelText(PanelField::Pulses, "100");
  f.setPanelText(PanelField::Period, "100");
  QStringList seen;
  clk::Timer watch;
  QObject::connect(&watch, &clk::Timer::timeout, [&] {
    if (seen.isEmpty() || seen.back() != f.panelText(PanelField::AttNo)) seen << f.panelText(PanelField::AttNo);
    if (board->averagesTaken().size() >= 205) f.setTicked("mnuTDRepeatCollectNoPulses", false);
  });
  watch.setInterval(1);
  watch.setEnabled(true);
  ui::press(f.button("CmdCollectNoPulses"));
  watch.setEnabled(false);
  // 12, then " 13" after the 102nd pass, then "1" 101 passes later.
  EXPECT_EQ(seen, (QStringList{"12", " 13", "1"}));
}

TEST_F(PointMeasurement, NullConverterAddsTheOffsetsAndSavesTheConstants) {
  board->receiver.offsetSinV = 0.002;
  board->receiver.offsetCosV = -0.001;
  IC(3) = 0.0005f;
  IC(4) = 0;
  ThisGrid.AuxInfo2 = 1;
  frmSignalProcessor& f = sp();
  const qint64 before = clk::ElapsedMs();
  ui::press(f.button("cmdNull"));

  // 1 600 000 pulses of 50 us each complete on the program clock.
  EXPECT_GE(clk::ElapsedMs() - before, 80000);
  EXPECT_NEAR(IC(3), 0.002, 2e-7);
  EXPECT_NEAR(IC(4), -0.001, 2e-7);
  EXPECT_EQ(board->averagesTaken().back(), 16000) << "1 600 000 pulses";
  EXPECT_EQ(ThisGrid.AuxInfo2, 0);
  EXPECT_EQ(ThisGrid.SNAbort, 3);
  // The gates are on again and the panel shows the values after the null.
  EXPECT_TRUE(board->transmitGateOn());
  EXPECT_TRUE(board->receiveGateOn());
  EXPECT_EQ(f.panelText(PanelField::Lo1), "150.5");
  EXPECT_EQ(f.panelText(PanelField::Mux), "&H2000 - Reference");
  EXPECT_EQ(f.panelText(PanelField::Pulses), "800");
  EXPECT_EQ(f.panelText(PanelField::TGWidth), "25");
  EXPECT_EQ(f.panelText(PanelField::RGWidth), "64");
  EXPECT_TRUE(f.button("cmdNull")->isEnabled());
  const QStringList lines = QString::fromLatin1(readProgramFile("IC.dat")).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 180);
  EXPECT_FLOAT_EQ(float(rt::Val(lines[2])), IC(3));
  EXPECT_FLOAT_EQ(float(rt::Val(lines[3])), IC(4));

  // A null that finds nothing leaves the offsets as they are.
  const float nulled = IC(3);
  ui::press(f.button("cmdNull"));
  EXPECT_NEAR(IC(3), nulled, 2e-7);
}

TEST_F(PointMeasurement, NullElectroacousticStoresBackgroundOrIonVibration) {
  FakeMain& main = ui::Forms::get<FakeMain>();
  frmSignalProcessor& f = sp();
  GainDb = 40;  // k = 100
  f.lblOutputData(0)->setText("0.0200000");
  f.lblOutputData(1)->setText("-0.0100000");
  struct Case {
    bool ionVibration;
    int16_t auxInfo2;
    float offsetSin, backgroundSin;  // IC(153), IC(173) after, from 1 and 1
    QString status;
  };
  const Case cases[] = {
      {false, 1, 1, 1.0002f, ""},  // the window's own button: background, whatever the grid
      {true, 0, 0.0002f, 1, "Saving course Ion Vibration calibration to Instrument Constants"},
      {true, 1, 1.0002f, 1, "Saving fine Ion Vibration calibration to Instrument Constants"},
  };
  for (const Case& c : cases) {
    IC(153) = IC(173) = 1;
    ThisGrid.AuxInfo2 = c.auxInfo2;
    main.menu("mnuCNullIonVibration")->setChecked(c.ionVibration);
    main.status->clear();
    ui::press(f.button("cmdNullCVI"));
    EXPECT_NEAR(IC(153), c.offsetSin, 1e-6) << c.ionVibration << c.auxInfo2;
    EXPECT_NEAR(IC(173), c.backgroundSin, 1e-6) << c.ionVibration << c.auxInfo2;
    EXPECT_EQ(main.status->text(), c.status);
  }
  const QStringList lines = QString::fromLatin1(readProgramFile("IC.dat")).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 180);
  EXPECT_FLOAT_EQ(float(rt::Val(lines[152])), IC(153));

  // A constants file that cannot be replaced (its new version cannot be written) is
  // reported and stays whole.
  const QByteArray whole = readProgramFile("IC.dat");
  ASSERT_TRUE(QDir(programFolder()).mkdir("IC.dat.new"));
  expectReports(1);
  main.menu("mnuCNullIonVibration")->setChecked(false);
  ui::press(f.button("cmdNullCVI"));
  EXPECT_EQ(readProgramFile("IC.dat"), whole);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedureText, ".cmdNullCVI_Click");
}

}  // namespace

namespace {

// "&Extra Display Modes" widens the window, starts its charts again, and every collection
// then adds a point to the polar plot and the two time plots.
TEST_F(PointMeasurement, ExtraDisplayAddsAPointAPerCollection) {
  frmSignalProcessor& f = sp();
  f.menu("mnuTPolarDisplay")->trigger();
  ASSERT_TRUE(f.ticked("mnuTPolarDisplay"));
  EXPECT_EQ(ui::twipsGeometry(&f).width(), 14700 + frmSignalProcessor::kOutputGrowth);
  EXPECT_TRUE(f.TimePlotOrigin.isValid());
  for (int i = 0; i < 3; ++i) ui::press(f.button("CmdCollectNoPulses"));
  auto* polar = f.findChild<SpPointChart*>("Graph1");
  auto* magnitude = f.findChild<SpPointChart*>("Graph3");
  auto* phase = f.findChild<SpPointChart*>("Graph4");
  ASSERT_TRUE(polar && magnitude && phase);
  for (SpPointChart* chart : {polar, magnitude, phase}) {
    EXPECT_EQ(chart->numPoints(), 4) << "three points written, the count one ahead";
    EXPECT_EQ(chart->points().size(), 3u);
  }
  EXPECT_DOUBLE_EQ(polar->points().back().x(), rt::Val(f.lblOutputData(0)->text()));
  EXPECT_DOUBLE_EQ(polar->points().back().y(), rt::Val(f.lblOutputData(1)->text()));
  EXPECT_DOUBLE_EQ(magnitude->points().back().y(), rt::Val(f.lblOutputData(2)->text()));
  EXPECT_DOUBLE_EQ(phase->points().back().y(), rt::Val(f.lblOutputData(5)->text()));
  EXPECT_LE(magnitude->points().front().x(), magnitude->points().back().x());

  // A full chart keeps its count and overwrites its last point.
  polar->setNumPoints(5999);
  ui::press(f.button("CmdCollectNoPulses"));
  EXPECT_EQ(polar->numPoints(), 5999);
  f.menu("mnuTPolarDisplay")->trigger();
  EXPECT_NEAR(ui::twipsGeometry(&f).width(), 6650 + frmSignalProcessor::kOutputGrowth, 15) << "to whole pixels";
}

}  // namespace

namespace {

// The Run menu runs the sequence's steps alone; a Start pressed while a point is in
// progress measures nothing of its own.
TEST_F(PointMeasurement, RunMenuStepsAndNoNestedStart) {
  acousticPoint();
  frmPoint& w = point();
  frmSignalProcessor& f = sp();
  w.menu("mnuRSetHardware")->trigger();
  EXPECT_EQ(f.panelText(PanelField::Mux), "&H8020");
  EXPECT_EQ(board->channelCode(), 0x8020);
  EXPECT_TRUE(board->averagesTaken().empty());

  // "Accumulate Pulses" measures with the panel as it stands, without the timing.
  pc.CGDelay = 1;
  w.menu("mnuRAccumPulses")->trigger();
  EXPECT_TRUE(pc.Measured);
  EXPECT_EQ(pc.CGDelay, 1);

  auto acting = std::make_shared<ActingOperator>();
  prompts::Install(acting);
  acting->whileTitled = "Attenuator logic";
  size_t nestedAverages = 0;
  acting->act = [&] {
    const size_t before = board->averagesTaken().size();
    ui::press(w.ctl<QPushButton>("cmdStart"));
    nestedAverages = board->averagesTaken().size() - before;
  };
  SpMessageBoxes = true;
  ui::press(w.ctl<QPushButton>("cmdStart"));
  SpMessageBoxes = false;
  EXPECT_EQ(nestedAverages, 0u);
  EXPECT_EQ(w.ctl<QPushButton>("cmdStart")->text(), "Start");
}

}  // namespace

namespace {

// "Repeat Collect Point" measures the point again and again, one test-log row and one bar
// graph update (with "&Acoustic alignment" ticked) a repetition, until it is unticked. The
// item is read once a repetition, after the follow-up.
TEST_F(PointMeasurement, RepeatCollectPointLogsEachRepetition) {
  FakeMain& main = ui::Forms::get<FakeMain>();
  main.menu("mnuCAcousticAlign")->setChecked(true);
  acousticPoint();
  frmSignalProcessor& f = sp();
  f.menu("mnuTDRepeatCollectPoint")->trigger();
  ASSERT_TRUE(f.ticked("mnuTDRepeatCollectPoint"));
  int bargraphs = 0;
  size_t averagesAtFirst = 0;
  // The operator unticks the item while the first repetition's bar graph is drawn.
  const TestAlignmentBargraph bargraph([&] {
    if (++bargraphs == 1) {
      averagesAtFirst = board->averagesTaken().size();
      f.menu("mnuTDRepeatCollectPoint")->trigger();
    }
  });
  ui::press(f.button("cmdCollectPoint"));

  EXPECT_FALSE(f.ticked("mnuTDRepeatCollectPoint"));
  EXPECT_EQ(bargraphs, 1);
  EXPECT_GT(board->averagesTaken().size(), averagesAtFirst) << "the repetition begun still runs";
  // The header's writer named the file "SpTest.csv"; the rows find it whatever its case.
  EXPECT_FALSE(QFile::exists(programFolder() + "sptest.csv"));
  const QStringList lines = QString::fromLatin1(readProgramFile("SpTest.csv")).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], "Date,Time,Elapsed,Freq,MUX,Atten#,CGDelay,Level,Magn,Phase,S/N,AGC,AttenErr,NumPulses");
  EXPECT_EQ(lines[1].split(',').size(), 15);
  EXPECT_TRUE(pc.Measured);
}

}  // namespace

namespace {

// Without a basis the search walks one attenuator a pass; a signal too strong everywhere
// is accepted in the first pass after the fifth that finds the attenuator at 13.
TEST_F(PointMeasurement, SearchAcceptsAtTheLimitAfterPassFive) {
  acousticPoint();
  board->cell().acousticLevelDbm = 0;  // too strong even at 13
  ui::press(point().ctl<QPushButton>("cmdStart"));
  const std::vector<int32_t> averages = board->averagesTaken();
  // Passes at 4, 5, ..., 13: the tenth is the first at the limit, and its S/N needs no more.
  ASSERT_EQ(averages.size(), 10u);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(averages[i], 8) << i;
  EXPECT_EQ(pc.AttNo, 13);
  EXPECT_TRUE(pc.Measured);
  EXPECT_TRUE(SensorLevel(1, 1).status & GridStatus::Basis);
  EXPECT_EQ((uint16_t(SensorLevel(1, 1).flags) >> 12) & 0xF, 13);
}

}  // namespace
