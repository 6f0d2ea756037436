// The temperature controller: its law and heater output, the protocol it loads, its walk
// through the set points, its status and history, and a whole ramp on the simulated cell,
// whose temperature follows the heater on the program clock.
#include <QAction>
#include <QScreen>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "state/calibration/InstrumentConstants.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "devices/daq/frmDAQ.h"
#include "devices/temperature/FrmTempContr.h"
#include "devices/temperature/FrmTempProt.h"
#include "devices/temperature/HeaterDrive.h"
#include "devices/temperature/TemperatureController.h"
#include "devices/temperature/TemperatureProtocol.h"
#include "main/frmExpProt.h"
#include "main/frmInstrumentStatus.h"
#include "platform/Clock.h"
#include "platform/DaqLibrary.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "state/run/ProtocolStrings.h"
#include "sim/SimDaq.h"
#include "devices/DaqTestSupport.h"
#include "state/run/RunState.h"
#include "support/Fixture.h"
#include "support/MainWindowFixture.h"
#include "support/RaisedError.h"

// GoogleTest finds this by argument-dependent lookup in QString's own namespace, the global one,
// so it has to stay outside the unnamed namespace below. With it, a failed comparison prints
// readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// ---- The law and the output, without a window ----

TEST(HeaterLaw, NormalStepsClipAndFeedTheClippedPartBack) {
  // A seeded state with LastTemperature equal to the new reading makes the change 0, so no
  // derivative enters u. The step itself adds error / 30 to the integral, here 0.5 / 30, which
  // cancels the preset and leaves u = 2 x 0.5 = 1, exactly on the upper limit and therefore not
  // clipped.
  HeaterLawState s;
  s.seeded = true;
  s.LastTemperature = 27.5f;
  // u = 2 (28 - 27.5) + the integral, preset so that u is exactly 1.
  s.IntegralTerm = -(0.5f / 30.0f);
  DutyCycleStep step = ComputeDutyCycle(ControllerMode::Normal, 28, 27.5f, false, 0, s);
  EXPECT_FLOAT_EQ(step.ActuatorInput, 1);
  EXPECT_EQ(step.ActuatorOutput, 1);
  EXPECT_FLOAT_EQ(s.ActuatorError, 0);

  // Here the integral reaches 1 during the step and the proportional part is 0.5, so u = 1.5. The
  // output is held at 1 and ActuatorError keeps output minus input, 1 - 1.5 = -0.5, for the next
  // step.
  HeaterLawState h;
  h.seeded = true;
  h.LastTemperature = 27.25f;
  h.IntegralTerm = 1.0f - 0.25f / 30;  // u = 2 x 0.25 + 1
  step = ComputeDutyCycle(ControllerMode::Normal, 27.5f, 27.25f, false, 0, h);
  EXPECT_NEAR(step.ActuatorInput, 1.5, 1e-6);
  EXPECT_EQ(step.ActuatorOutput, 1);
  EXPECT_NEAR(h.ActuatorError, -0.5, 1e-6);
  const float integral = h.IntegralTerm;
  // The same reading again: the integral goes from 1 to 1 + 0.0083 - 0.5 = 0.5083. Feeding the
  // clipped part back this way keeps the integral from winding up while the heater is already at
  // its limit.
  ComputeDutyCycle(ControllerMode::Normal, 27.5f, 27.25f, false, 0, h);
  EXPECT_NEAR(h.IntegralTerm, integral + 0.25f / 30 - 0.5f, 1e-6);  // the clipped part enters the integral
}

// An unseeded state has no earlier reading, so the first step must count the change as 0 and not
// as 25 - 0. The proportional part alone is 2 x 3 = 6, which is clipped to 1.
TEST(HeaterLaw, TheFirstNormalStepTakesNoChangeFromZero) {
  HeaterLawState s;
  const DutyCycleStep step = ComputeDutyCycle(ControllerMode::Normal, 28, 25, false, 0, s);
  EXPECT_EQ(s.TemperatureChange, 0);
  EXPECT_EQ(s.DerivativeTerm, 0);
  EXPECT_FLOAT_EQ(step.ProportionalTerm, 6);
  EXPECT_EQ(step.ActuatorOutput, 1);  // heats, instead of a derivative of -2.1 x 25 shutting the heater off
  // This works only if the first call stored 25 as the last temperature and marked the state
  // seeded. The change is then 25.5 - 25 = 0.5 and the derivative -2.1 x 0.5 = -1.05.
  ComputeDutyCycle(ControllerMode::Normal, 28, 25.5f, false, 0, s);
  EXPECT_FLOAT_EQ(s.TemperatureChange, 0.5f);
  EXPECT_FLOAT_EQ(s.DerivativeTerm, -1.05f);
}

// Manual and Hold pass the typed duty through, held to 0 to 1. Stop and a missing temperature
// force 0 and ask for it to be written back, while Predict gives 0 without a write. None of these
// may touch the integral, the derivative or the seeding, so that Normal can later resume from
// them.
TEST(HeaterLaw, ModesOtherThanNormalKeepTheLawsState) {
  struct Case {
    ControllerMode mode;
    float typed;
    bool empty;
    float duty;
    bool writes;
    bool clipped;
  } cases[] = {
      {ControllerMode::Manual, 0.3f, false, 0.3f, false, false},
      {ControllerMode::Manual, 2.0f, false, 1.0f, false, true},  // held to the label's 0 to 1
      {ControllerMode::Hold, -0.5f, false, 0.0f, false, true},
      {ControllerMode::Hold, 0.75f, false, 0.75f, false, false},
      {ControllerMode::Stop, 0.75f, false, 0.0f, true, false},
      {ControllerMode::Predict, 0.75f, false, 0.0f, false, false},
      {ControllerMode::Manual, 0.75f, true, 0.0f, true, false},  // no temperature: 0 whatever the mode
      {ControllerMode::Normal, 0.75f, true, 0.0f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " typed " << c.typed << (c.empty ? " no temperature" : ""));
    // The presets are nonzero so that a reset, or an update by mistake, would show. A leftover
    // ActuatorError of 0.2 would shift the integral if the law ran.
    HeaterLawState s;
    s.IntegralTerm = 0.4f;
    s.DerivativeTerm = -0.1f;
    s.ActuatorError = 0.2f;
    const DutyCycleStep step = ComputeDutyCycle(c.mode, 28, 27, c.empty, c.typed, s);
    EXPECT_EQ(step.ActuatorOutput, c.duty);
    EXPECT_EQ(step.writesDuty, c.writes);
    EXPECT_EQ(step.clipped, c.clipped);
    EXPECT_EQ(step.ProportionalTerm, 0);
    EXPECT_EQ(s.IntegralTerm, 0.4f);
    EXPECT_EQ(s.DerivativeTerm, -0.1f);
    EXPECT_FALSE(s.seeded);
  }
}

// The fraction is inverted for a normally closed valve, multiplied by 1000 and truncated, with 1
// as the smallest count. So 0.4567 gives 456, a closed valve at 0.25 gives 750, and 0.0005 would
// truncate to 0 but is raised to 1.
TEST(HeaterLaw, DutyCyclesToCounterPulses) {
  const struct {
    float duty;
    bool normallyOpen;
    int count;
  } cases[] = {
      {0.0f, true, 1},      {1.0f, true, 1000}, {0.4567f, true, 456}, {0.25f, false, 750},
      {0.0f, false, 1000},  {1.0f, false, 1},   {0.0005f, true, 1},   {0.9999f, true, 999},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PulseCountFor(DriveFraction(c.duty, c.normallyOpen)), c.count)
        << c.duty << (c.normallyOpen ? " NO valve" : " NC valve");
  // The heater output is due on every fifth step. The count starts over after each one, so twelve
  // steps give outputs at 5 and 10 and leave 2 on the counter.
  HeaterLawState s;
  std::vector<int> due;
  for (int step = 1; step <= 12; ++step)
    if (OutputDue(s)) due.push_back(step);
  EXPECT_EQ(due, std::vector<int>({5, 10}));
  EXPECT_EQ(s.OutputStepCount, 2);
}

// ---- The protocol as the controller reads it ----

TEST(TemperatureControllerProtocol, FieldsAndNumbers) {
  // The fields count from 1, so f[1] is the type and f[10] the last field of this text. An empty
  // field reads as the number 0.
  QStringList f = ControllerProtocolFields("None,,,1,,,,,,");
  EXPECT_EQ(f[1], "None");
  EXPECT_EQ(ProtocolInteger(f[4]), 1);
  EXPECT_EQ(ProtocolSingle(f[10]), 0);
  // The blank before 28 does no harm, and neither does a trailing comma that opens an empty
  // thirteenth field. Only text in that field, as in the case further down, raises the subscript
  // error.
  f = ControllerProtocolFields("Ramp, 28,32,5,2.5,Lin,Incr,1,5,0.25,0.02,,");
  EXPECT_EQ(ProtocolSingle(f[2]), 28);
  EXPECT_EQ(ProtocolInteger(f[5]), 2);  // half to even
  EXPECT_EQ(RaisedError([] { ControllerProtocolFields("Ramp,28,32,5,1,Lin,Incr,1,5,0.25,0.02,,x"); }),
            rt::ErrSubscript);
  // Text that is no number and a number too large for the integer type raise different errors, so
  // a bad field is reported and not quietly turned into 0 or wrapped.
  EXPECT_EQ(RaisedError([] { ProtocolSingle("warm"); }), rt::ErrTypeMismatch);
  EXPECT_EQ(RaisedError([] { ProtocolInteger("70000"); }), rt::ErrOverflow);

  // Both ends belong to the list. Lin spaces the points by equal differences, Log by equal ratios,
  // so three points from 1 to 100 put 10 in the middle.
  EXPECT_EQ(SetPointList(28, 32, 5, "Lin"), std::vector<float>({28, 29, 30, 31, 32}));
  const std::vector<float> log = SetPointList(1, 100, 3, "Log");
  EXPECT_NEAR(log[1], 10, 1e-4);
  EXPECT_EQ(SetPointText(28.5f), "28.5");
  // With {28, 30} the plot reaches 2 either way, the gap between the points. A single set point
  // has no gap, so the half range falls back to 5.
  EXPECT_EQ(ErrorPlotHalfRange({28, 30}), 2);
  EXPECT_EQ(ErrorPlotHalfRange({28}), 5);
  EXPECT_TRUE(AtSetPoint(0.5f, -0.25f, 0.5f, 0.25f));  // both limits inclusive
  // The error is judged by its size, whatever its sign. The values are exact binary fractions, so
  // rounding can't blur which side of the limit they fall on.
  EXPECT_FALSE(AtSetPoint(-0.5625f, 0, 0.5f, 0.25f));
  EXPECT_FALSE(AtSetPoint(0, 0.3125f, 0.5f, 0.25f));
}

// ---- The window, beside the main window's controls and the simulated board ----

class TempControllerTest : public AppTest {
 protected:
  // The simulated board goes in before any window is opened, because bringing up the DAQ window
  // already talks to the board.
  void SetUp() override {
    AppTest::SetUp();
    board = std::make_shared<sim::SimDaq>();
    InstallSimDaq(board);
    IC(41) = 1;
    IC(42) = 0;
    IC(43) = 1;
    // The revision chooses the library calls: this one loads the counter with cbCLoad, while "NI
    // 6024" goes through CWDAQTools. A test that wants the other board has to set it before it
    // opens the controller.
    DaqRevision = "MCC 6014";
    gOptionsStartup = 0;
    // A status of 2 lets the controller use the board. With the DAQ status at 0, or in demo mode,
    // it makes no library call.
    for (int c : {ComponentIndex::DAQ, ComponentIndex::TemperatureProbe, ComponentIndex::pHProbe})
      gComponentStatus[size_t(c)] = 2;
    board->cell().temperatureC = 25;
    main = &ui::Forms::get<BareMainWindow>();
    InstallInstrumentStatusWindow(nullptr);
  }
  // The windows go first, while the simulated board is still installed, because unloading a
  // controller can load the counter once more.
  void TearDown() override {
    ui::Forms::unloadAll();
    InstallInstrumentStatusWindow(&TheInstrumentStatusWindow());
    InstallSimDaq(nullptr);
    AppTest::TearDown();
  }

  // The controller on a freshly loaded window, its protocol loaded and reset.
  FrmTempContr& controller(const QString& protocol) {
    // The DAQ window is opened before the controller, and its bring-up leaves one heater pulse on
    // the board. Unloading the old controller gives each call a fresh window and law state, so a
    // reference from an earlier call must not be used afterwards.
    ui::Forms::get<frmDAQ>();
    ui::Forms::unload<FrmTempContr>();
    ProtocolStrings(5) = protocol;
    FrmTempContr& c = ui::Forms::get<FrmTempContr>();
    ui::press(c.CmdLoadProtocol());
    ui::press(c.CmdReset());
    return c;
  }
  // CmdCompute takes its reading from this box of the main window unless simulation is ticked. The
  // main window outlives the controllers, so the text carries over from one controller to the next
  // within a test.
  void temperature(const QString& text) { main->ctl<QLineEdit>("txtTemperature")->setText(text); }
  static QString text(FrmTempContr& c, const char* box) { return c.ctl<QLineEdit>(box)->text(); }
  static bool set(FrmTempContr& c) { return c.ChkStatusSet()->isChecked(); }
  static bool done(FrmTempContr& c) { return c.ChkStatusDone()->isChecked(); }
  // The board's log only grows during a test, so a test notes its size first and then looks at
  // what was added from there.
  std::vector<QString> callsSince(size_t from) const {
    return std::vector<QString>(board->calls.begin() + long(from), board->calls.end());
  }

  std::shared_ptr<sim::SimDaq> board;
  frmExpProt* main = nullptr;
};

TEST_F(TempControllerTest, CarriesTheControllerInterface) {
  FrmTempContr& c = controller("Ramp,28,32,5,1,Lin,Incr,1,5,0.25,0.02,");
  // From here the mode and tag go through the base class, the way a caller that knows only an
  // ExperimentController would use the window.
  ExperimentController& run = c;
  for (const char* name : kExperimentControllerButtons) EXPECT_TRUE(c.has(name)) << name;
  for (const char* name : kExperimentControllerChecks) EXPECT_TRUE(c.has(name)) << name;
  for (const char* name : kExperimentControllerTexts) EXPECT_TRUE(c.has(name)) << name;
  EXPECT_EQ(c.indices("OptMode"), QList<int>({0, 1, 2, 3, 4}));
  run.setTag("5");
  EXPECT_EQ(run.Tag(), "5");
  EXPECT_EQ(run.mode(), ControllerMode::Stop);  // the load selects Stop
  // In Normal the law sets the duty, so the frame is disabled, and Manual enables it again.
  // isEnabledTo stops at the controller window, so the state of anything above it doesn't count.
  run.selectMode(ControllerMode::Normal);
  EXPECT_FALSE(c.ctl<QWidget>("FraState")->isEnabledTo(&c));
  run.selectMode(ControllerMode::Manual);
  EXPECT_TRUE(c.ctl<QWidget>("FraState")->isEnabledTo(&c));
  // A typed duty must not survive Stop: selecting the mode overwrites the box at once, before any
  // step is computed.
  c.ctl<QLineEdit>("TxtContrPar")->setText("0.5");
  run.selectMode(ControllerMode::Stop);
  EXPECT_EQ(text(c, "TxtContrPar"), "0");
  EXPECT_TRUE(c.CmdCompute()->isHidden());
  // The flag is -1 while the controller is loaded and 0 once it is unloaded.
  EXPECT_EQ(TempControllerLoaded, -1);
  EXPECT_EQ(ui::twipsGeometry(&c).topLeft(), QPoint(3630, 930));
  c.unload();
  EXPECT_EQ(TempControllerLoaded, 0);
}

TEST_F(TempControllerTest, LoadingSetsTheCaptionListAndModes) {
  FrmTempContr& none = controller("None,,,1,,,,,,");
  EXPECT_EQ(none.caption(), "Temperature Control - Inactive");
  EXPECT_EQ(none.NumPoints, 1);
  EXPECT_EQ(none.SetPointMax, 0);
  EXPECT_EQ(none.Tolerance, 0);
  EXPECT_EQ(none.mode(), ControllerMode::Stop);
  for (int k : {0, 1, 2}) EXPECT_FALSE(none.OptMode(ControllerMode(k))->isEnabled()) << k;
  // With no protocol both checks are on straight after loading, so code that waits for either
  // isn't held up by an inactive controller.
  EXPECT_TRUE(set(none));
  EXPECT_TRUE(done(none));
  EXPECT_TRUE(none.CmbSetPoint()->currentText().isEmpty());

  FrmTempContr& ramp = controller("Ramp,28,32,5,1,Lin,Incr,1,5,0.25,0.02,");
  EXPECT_EQ(ramp.caption(), "Temperature Control - Ramp mode");
  QStringList items;
  for (int i = 0; i < ramp.CmbSetPoint()->count(); ++i) items << ramp.CmbSetPoint()->itemText(i);
  // Whole numbers keep a trailing point in the list, and the tests compare that text exactly.
  EXPECT_EQ(items, QStringList({"28.", "29.", "30.", "31.", "32."}));
  EXPECT_EQ(text(ramp, "TxtHiLimit"), "32.");
  // The tag holds the zero-based place of the limit in the list: 4 for the last of five points.
  EXPECT_EQ(ramp.ctl<QLineEdit>("TxtHiLimit")->property("Tag").toString(), "4");
  EXPECT_EQ(text(ramp, "TxtThisPoint"), "1");
  EXPECT_EQ(text(ramp, "TxtDirection"), "Incr");
  EXPECT_FALSE(done(ramp));
  EXPECT_FALSE(set(ramp));

  FrmTempContr& cont = controller("Continuous,30,30,1,0,Lin,,1,,0.5,0.05,");
  EXPECT_EQ(cont.caption(), "Temperature Control - Continuous mode");
  // A continuous protocol starts controlling as soon as it is loaded, whereas the others come up
  // in Stop and wait for a mode to be chosen.
  EXPECT_EQ(cont.mode(), ControllerMode::Normal);
  EXPECT_FALSE(cont.OptMode(ControllerMode::Predict)->isEnabled());
  EXPECT_TRUE(done(cont));  // one set point

  // A text with a thirteenth field fails before anything is kept.
  ProtocolStrings(5) = "Fixed,40,40,1,0,Lin,,1,,0.5,0.05,,x";
  // The handler is called directly so that the error comes back to RaisedError and doesn't have to
  // pass through Qt's signal delivery.
  EXPECT_EQ(RaisedError([&] { cont.CmdLoadProtocol_Click(); }), rt::ErrSubscript);
  EXPECT_EQ(cont.ProtocolType, "Continuous");
  EXPECT_EQ(cont.SetPointMin, 30);
}

// The points and sweeps the controller walks through, Next after Next.
TEST_F(TempControllerTest, NextWalksTheSetPointsAndSweeps) {
  // Fields 4, 5, 7, 8 and 9 give the points, sweeps, direction, first point and last point. A
  // sweep ends at either end of the list, and the turn doesn't repeat that point: 5/1 is followed
  // by 4/2. Passing the last point in an earlier sweep doesn't finish the protocol, as 3/1 and 3/2
  // show in the three-sweep case.
  const struct {
    const char* protocol;
    const char* walk;  // point/sweep after reset and each Next; "*" marks the point that is done
  } cases[] = {
      {"Ramp,28,32,5,2,Lin,Incr,1,1,0.25,0.02,", "1/1 2/1 3/1 4/1 5/1 4/2 3/2 2/2 1/2*"},
      {"Ramp,28,32,5,1,Lin,Incr,1,5,0.25,0.02,", "1/1 2/1 3/1 4/1 5/1*"},
      {"Ramp,28,32,5,1,Lin,Decr,5,1,0.25,0.02,", "5/1 4/1 3/1 2/1 1/1*"},
      {"Ramp,28,32,5,3,Lin,Incr,3,3,0.25,0.02,", "3/1 4/1 5/1 4/2 3/2 2/2 1/2 2/3 3/3*"},
      {"Ramp,28,32,3,2,Lin,Decr,2,3,0.25,0.02,", "2/1 1/1 2/2 3/2*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.protocol);
    FrmTempContr& t = controller(c.protocol);
    QStringList walk;
    auto note = [&] {
      walk << QString::number(int(rt::Val(text(t, "TxtThisPoint")))) + "/" +
                  QString::number(int(rt::Val(text(t, "TxtThisSweep")))) + (done(t) ? "*" : "");
      // The list's zero-based selection has to stay one behind the point shown in the box.
      EXPECT_EQ(t.CmbSetPoint()->currentIndex() + 1, int(rt::Val(text(t, "TxtThisPoint"))));
    };
    note();
    // The longest walk here takes eight Nexts, so the limit of 20 only stops a protocol that never
    // reports done.
    for (int k = 0; k < 20 && !done(t); ++k) {
      ui::press(t.CmdNextPt());
      note();
    }
    EXPECT_EQ(walk.join(' '), c.walk);
  }
  FrmTempContr& t = controller("Ramp,28,32,5,1,Lin,Incr,1,5,0.25,0.02,");
  for (int k = 0; k < 4; ++k) ui::press(t.CmdNextPt());
  EXPECT_EQ(text(t, "TxtThisPoint"), " 5");  // a number's text with the sign's blank
  EXPECT_TRUE(done(t));
  // Next on a finished protocol starts it again.
  op->clear();
  ui::press(t.CmdNextPt());
  // Going back to the start puts exactly one question to the operator. After it the point reads
  // "1" without the blank, the form a reset writes.
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "Reset protocol");
  EXPECT_EQ(text(t, "TxtThisPoint"), "1");
  EXPECT_EQ(text(t, "TxtThisSweep"), "1");
  EXPECT_FALSE(done(t));
  EXPECT_FALSE(set(t));
}

// A finished fixed protocol is not restarted by Next, unlike a ramp: it stays done and selects its
// only point again.
TEST_F(TempControllerTest, AFixedProtocolIsDoneAtOnceAndNextReselectsItsPoint) {
  QStringList shown;
  // The observer is set before the load, so the single text expected below also shows that loading
  // and resetting announce nothing. It holds a reference to a local list and has to be removed
  // before the test returns.
  SetMainStatusObserver([&](const QString& s) { shown << s; });
  FrmTempContr& t = controller("Fixed,28,28,1,0,Lin,,1,,0.5,0.05,");
  EXPECT_TRUE(done(t));
  ui::press(t.CmdNextPt());
  EXPECT_TRUE(done(t));
  EXPECT_EQ(t.CmbSetPoint()->currentIndex(), 0);
  EXPECT_EQ(shown, QStringList({" Change Setpoint to 28. C"}));
  SetMainStatusObserver(nullptr);
}

TEST_F(TempControllerTest, StatusHistoryAndPlotOfEachStep) {
  // Tolerance 0.5 and drift 0.25. The readings below sit exactly on these limits first and then go
  // past them.
  FrmTempContr& t = controller("Ramp,28,30,2,1,Lin,Incr,1,2,0.5,0.25,");
  t.selectMode(ControllerMode::Normal);
  temperature("28.5");
  ui::press(t.CmdCompute());  // the first step takes no change, so it may be at set point at once
  EXPECT_TRUE(set(t));
  EXPECT_EQ(text(t, "txtError"), ".5");
  EXPECT_EQ(text(t, "TxtNumMeasThisSetpoint"), " 1");
  EXPECT_EQ(t.plotHalfRange(), 2);
  EXPECT_EQ(t.plotColour(), QColor(128, 0, 0));  // drawn before the status of its own step
  // The plot has a fixed 50 values with the newest at the end.
  EXPECT_EQ(t.plotValues().size(), 50);
  EXPECT_EQ(t.plotValues().back(), 0.5);
  temperature("28.25");  // a change of exactly the drift
  ui::press(t.CmdCompute());
  EXPECT_TRUE(set(t));
  EXPECT_EQ(t.plotColour(), QColor(0, 128, 0));
  // The error is now 27.4375 - 28 = -0.5625 and the change -0.8125, both beyond their limits.
  temperature("27.4375");
  ui::press(t.CmdCompute());
  EXPECT_FALSE(set(t));
  // The history runs the other way from the plot, newest first. After three steps the first error
  // of 0.5 is at index 2 there and at 49 - 2 = 47 in the plot.
  EXPECT_EQ(t.TempErrorHistory[2], 0.5f);
  EXPECT_EQ(t.plotValues()[47], 0.5);

  // An empty temperature gives a duty cycle of 0 and an error of minus the set point.
  temperature("");
  ui::press(t.CmdCompute());
  EXPECT_EQ(text(t, "TxtContrPar"), "0.000");
  EXPECT_EQ(t.TempErrorHistory[0], -28);
  EXPECT_FALSE(set(t));

  // A continuous protocol never holds the run up; a stopping run ends every protocol.
  FrmTempContr& c = controller("Continuous,30,30,1,0,Lin,,1,,0.5,0.05,");
  // A reading 8 degrees off, against a tolerance of 0.5, still counts as at set point for a
  // continuous protocol.
  temperature("22");
  ui::press(c.CmdCompute());
  EXPECT_TRUE(set(c));
  EXPECT_EQ(c.plotHalfRange(), 5);
  FrmTempContr& n = controller("None,,,1,,,,,,");
  // Loading None has already ticked both checks, so they are cleared here to prove that the step
  // itself sets them when the run is stopping.
  n.ChkStatusSet()->setChecked(false);
  n.ChkStatusDone()->setChecked(false);
  run::SetPhase(run::RunPhase::Stopping);
  ui::press(n.CmdCompute());
  EXPECT_TRUE(set(n));
  EXPECT_TRUE(done(n));
  EXPECT_EQ(text(n, "TxtMeasVar"), "22");
}

TEST_F(TempControllerTest, SimulationHoldsTheTypedTemperatureInTheMainWindow) {
  FrmTempContr& t = controller("Fixed,28,28,1,0,Lin,,1,,0.5,0.05,");
  auto* box = main->ctl<QLineEdit>("txtTemperature");
  auto* label = main->ctl<QLabel>("lblTemperature");
  t.ctl<QCheckBox>("ChkSimulation")->setChecked(true);
  t.ctl<QLineEdit>("TxtMeasVar")->setText("31.5 C");
  // The number at the front of the typed text is used and written back to both windows without its
  // unit. The tag "1" and the red label mark the main window's value as simulated.
  ui::press(t.CmdCompute());
  EXPECT_EQ(text(t, "TxtMeasVar"), "31.5");
  EXPECT_EQ(box->text(), "31.5");
  EXPECT_EQ(box->property("Tag").toString(), "1");
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  // With simulation off the direction turns round: the main window's box is the source again, and
  // the next step clears the tag and the red.
  t.ctl<QCheckBox>("ChkSimulation")->setChecked(false);
  box->setText("24.5");
  ui::press(t.CmdCompute());
  EXPECT_EQ(text(t, "TxtMeasVar"), "24.5");
  EXPECT_EQ(box->property("Tag").toString(), "0");
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

TEST_F(TempControllerTest, EveryFifthStepLoadsTheCounterAndPulsesTheTrigger) {
  FrmTempContr& t = controller("Fixed,28,28,1,0,Lin,,1,,0.5,0.05,");
  t.selectMode(ControllerMode::Manual);
  t.ctl<QLineEdit>("TxtContrPar")->setText("0.4567");
  temperature("27");
  size_t from = board->calls.size();
  for (int k = 0; k < 4; ++k) ui::press(t.CmdCompute());
  EXPECT_TRUE(callsSince(from).empty());
  ui::press(t.CmdCompute());
  // The count is loaded before the trigger line goes to 0 and back to 1, so the pulse that starts
  // has the new length.
  EXPECT_EQ(callsSince(from), std::vector<QString>({"cbCLoad 0 2 456", "cbDBitOut 0 1 1 0", "cbDBitOut 0 1 1 1"}));
  ASSERT_EQ(board->heaterPulses.size(), 2u);  // the bring-up's and this one
  // 456 counts make 4,560,000 microseconds, or 10 ms a count, so a full 1000 counts fill a
  // ten-second cycle.
  EXPECT_EQ(board->heaterPulses.back().lengthUs, 4560000);

  // The valve's choice, a typed duty beyond one held to a full cycle, and Stop's shortest pulse.
  const struct {
    ControllerMode mode;
    const char* typed;
    bool normallyOpen;
    const char* load;
  } cases[] = {
      {ControllerMode::Manual, "0.25", false, "cbCLoad 0 2 750"},
      {ControllerMode::Manual, "2", true, "cbCLoad 0 2 1000"},
      {ControllerMode::Hold, "-1", true, "cbCLoad 0 2 1"},
      {ControllerMode::Stop, "0.8", true, "cbCLoad 0 2 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The mode is selected before the duty is typed because selecting Stop overwrites the box.
    // Five steps then hold exactly one output, since the steps before were also multiples of five.
    t.selectMode(c.mode);
    t.ctl<QLineEdit>("TxtContrPar")->setText(c.typed);
    t.ctl<QCheckBox>("chkNOvalve")->setChecked(c.normallyOpen);
    from = board->calls.size();
    for (int k = 0; k < 5; ++k) ui::press(t.CmdCompute());
    ASSERT_FALSE(callsSince(from).empty());
    EXPECT_EQ(callsSince(from)[0], c.load);
  }
  EXPECT_EQ(text(t, "TxtContrPar"), "0.000");

  // Demo mode, or a board that does not work: no library call at all.
  for (bool demo : {true, false}) {
    // The two reasons for silence are tried one at a time: demo mode with a working board, then no
    // demo mode with the DAQ status at 0.
    gOptionsStartup = demo ? OptionBits::Startup::DemoMode : 0;
    gComponentStatus[size_t(ComponentIndex::DAQ)] = demo ? 2 : 0;
    from = board->calls.size();
    for (int k = 0; k < 5; ++k) ui::press(t.CmdCompute());
    EXPECT_TRUE(callsSince(from).empty()) << demo;
    EXPECT_EQ(t.PulseCount, 1);
  }
}

TEST_F(TempControllerTest, TheOtherBoardLoadsItsCounterThroughTheToolsAndAgainAtUnload) {
  DaqRevision = "NI 6024";
  FrmTempContr& t = controller("Fixed,28,28,1,0,Lin,,1,,0.5,0.05,");
  t.selectMode(ControllerMode::Manual);
  t.ctl<QLineEdit>("TxtContrPar")->setText("1");
  temperature("27");
  size_t from = board->calls.size();
  for (int k = 0; k < 5; ++k) ui::press(t.CmdCompute());
  const std::vector<QString> calls = callsSince(from);
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "CWDAQTools 21 1 2 1 1000");
  EXPECT_TRUE(calls[1].startsWith("DIG_Out_Line"));
  from = board->calls.size();
  // The heater was at its full 1000 counts. Unloading on this board sends the shortest count, 1,
  // so the last long pulse setting isn't left in the counter.
  t.unload();
  ASSERT_FALSE(callsSince(from).empty());
  EXPECT_EQ(callsSince(from)[0], "CWDAQTools 21 1 2 1 1");
  EXPECT_EQ(TempControllerLoaded, 0);

  DaqRevision = "MCC 6014";
  FrmTempContr& m = controller("Fixed,28,28,1,0,Lin,,1,,0.5,0.05,");
  from = board->calls.size();
  m.unload();
  EXPECT_TRUE(callsSince(from).empty());
}

TEST_F(TempControllerTest, RecordsEachStepToTheHistoryFile) {
  // The program clock is set by hand so that the time stamp in the file can be compared exactly.
  clk::SetNow(QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
  const QString path = paths::ProgramFile(kTemperatureHistoryFile);
  FrmTempContr& none = controller("None,,,1,,,,,,");
  none.ctl<QCheckBox>("chkRecord")->setChecked(true);
  ui::press(none.CmdCompute());
  // An inactive controller writes no history even when recording is ticked.
  EXPECT_FALSE(QFile::exists(path));

  FrmTempContr& t = controller("Fixed,28,28,1,0,Lin,,1,,0.5,0.05,");
  t.ctl<QCheckBox>("chkRecord")->setChecked(true);
  temperature("27.5");
  ui::press(t.CmdCompute());
  ui::press(t.CmdCompute());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  // Two records and the empty piece after the last line end. Splitting at the line feed leaves the
  // carriage return on each record.
  ASSERT_EQ(lines.size(), 3);
  // After the time come the step number, the duty, the temperature and the error, 27.5 - 28 =
  // -0.500. The duty is 0 because a fixed protocol loads in Stop.
  EXPECT_EQ(lines[0], "#2026-03-04 10:20:30#,\" 1\",\"0.000\",\"27.5\",\"-0.500\"\r");
  EXPECT_TRUE(lines[1].startsWith("#2026-03-04 10:20:30#,\" 2\""));
}

TEST_F(TempControllerTest, TheEditorStartsAContinuousControllerAndStopsItWhenReopened) {
  ui::Forms::get<frmDAQ>();
  ProtocolStrings(5) = kDefaultTemperatureProtocol;
  FrmTempProt& e = ui::Forms::get<FrmTempProt>();
  e.box("cmbType")->setCurrentIndex(e.box("cmbType")->findText("Continuous"));
  // OK stores the edited protocol and, for the continuous type, also loads and shows the
  // controller without any further click.
  ui::press(e.ctl<QPushButton>("CmdOK"));
  FrmTempContr* c = ui::Forms::loaded<FrmTempContr>();
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->isHidden());
  EXPECT_EQ(c->caption(), "Temperature Control - Continuous mode");
  EXPECT_EQ(c->CmbSetPoint()->currentText(), "28.");
  EXPECT_EQ(c->mode(), ControllerMode::Normal);
  EXPECT_TRUE(done(*c));

  // Opening the editor again unloads the running controller, so c must not be used after this
  // line.
  ui::Forms::get<FrmTempProt>();
  EXPECT_FALSE(ui::Forms::isLoaded<FrmTempContr>());
  EXPECT_EQ(TempControllerLoaded, 0);
}

TEST_F(TempControllerTest, TheEditorsTypeAndDirectionAreListsAndItsNumbersStayNumbers) {
  ProtocolStrings(5) = kDefaultTemperatureProtocol;
  FrmTempProt& e = ui::Forms::get<FrmTempProt>();
  EXPECT_FALSE(e.box("cmbType")->isEditable());
  EXPECT_FALSE(e.box("cmbIniDir")->isEditable());
  e.box("cmbType")->setCurrentIndex(e.box("cmbType")->findText("Ramp"));
  // The protocol is a comma-separated text, so a decimal comma kept as typed would shift every
  // field after it. The editor keeps the number in front of the comma, 0 and 31, and turns a word
  // into 0, which leaves the text at twelve fields.
  e.box("cmbTolerance")->setEditText("0,3");
  e.box("cmbDrift")->setEditText("fast");
  e.box("CmbMax")->setEditText("31,5");
  ui::press(e.ctl<QPushButton>("CmdOK"));
  EXPECT_EQ(ProtocolStrings(5), "Ramp,28,31,5,1,Lin,Incr,1,5,0,0,");
  EXPECT_EQ(ProtocolStrings(5).count(','), 11);
}

// A whole ramp on the simulated cell: the board's readings every two seconds, the heater's
// pulses every ten, the cell warming and cooling on the program clock.
TEST_F(TempControllerTest, ARampOnTheSimulatedCellReachesEachSetPoint) {
  // The cell starts at 26, between the surroundings at 22 and the first set point of 27, so it has
  // to be heated first and can cool on the way back. The fixed noise seed makes the run
  // repeatable.
  board->thermal.enabled = true;
  board->thermal.ambientC = 22;
  board->cell().temperatureC = 26;
  board->noiseVolts = 0.0004;  // about 0.1 C a sample
  board->noiseSeed = 7;
  frmDAQ& daqWindow = ui::Forms::get<frmDAQ>();
  ui::press(daqWindow.cmdStart());
  FrmTempContr& t = controller("Ramp,27,29,3,2,Lin,Incr,1,1,0.25,0.02,");
  t.setTag("5");
  t.selectMode(ControllerMode::Normal);

  struct Reached {
    QString setPoint;
    double shownC, cellC;
    float change;
    qint64 atMs;
  };
  std::vector<Reached> reached;
  bool finished = false;
  // The run's part: a step at every reading; at set point the point is measured and the
  // controller moves on.
  QObject::connect(main->ctl<QPushButton>("cmdNewInfo"), &QPushButton::clicked, [&] {
    // Readings keep arriving until the wait below notices the end, and they must not add steps or
    // points.
    if (finished) return;
    ui::press(t.CmdCompute());
    if (!set(t)) return;
    // The point is recorded before Next, which changes the selected set point.
    reached.push_back({t.CmbSetPoint()->currentText(), rt::Val(text(t, "TxtMeasVar")), board->cell().temperatureC,
                       t.Law.TemperatureChange, clk::ElapsedMs()});
    if (done(t)) finished = true;
    else ui::press(t.CmdNextPt());
  });
  const qint64 start = clk::ElapsedMs();
  // The limit is four hours in milliseconds on the program clock, so a controller that never
  // settles fails the test and doesn't hang it.
  EXPECT_TRUE(clk::WaitUntil([&] { return finished; }, 4 * 3600 * 1000));
  ASSERT_EQ(reached.size(), 5u);
  // Three points in two sweeps turn at 29 without repeating it, which makes five stops.
  const char* expected[] = {"27.", "28.", "29.", "28.", "27."};
  for (size_t i = 0; i < reached.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reached[i].setPoint, expected[i]);
    const double sp = rt::Val(reached[i].setPoint);
    // The limits are the protocol's own tolerance of 0.25 and, for the change further down, its
    // drift of 0.02.
    EXPECT_LE(std::fabs(reached[i].shownC - sp), 0.25);
    // The cell itself is near too; the reading smooths over about a minute, so it lags a ramp.
    EXPECT_LE(std::fabs(reached[i].cellC - sp), 0.75);
    EXPECT_LE(std::fabs(reached[i].change), 0.02f);
  }
  EXPECT_GT(board->heaterPulses.size(), 10u);
  // Program time, not the machine's: minutes of heating and cooling.
  EXPECT_GT(clk::ElapsedMs() - start, 5 * 60 * 1000);
}

}  // namespace

namespace {

TEST_F(TempControllerTest, TheMainWindowsMenuShowsTheControllerAndCloseMinimisesIt) {
  ProtocolStrings(5) = "Continuous,30,30,1,0,Lin,,1,,0.5,0.05,";
  EXPECT_TRUE(ContinuousTemperatureControlDue());
  ProtocolStrings(5) = "Fixed,30,30,1,0,Lin,,1,,0.5,0.05,";
  EXPECT_FALSE(ContinuousTemperatureControlDue());
  ProtocolStrings(5) = "Fixed,30,30,1,0,Lin,,1,,0.5,0.05,continuous";  // the word as written, case and all
  EXPECT_FALSE(ContinuousTemperatureControlDue());

  ProtocolStrings(5) = "Continuous,30,30,1,0,Lin,,1,,0.5,0.05,";
  // This loads the controller and sets it to Normal straight from the stored protocol, without the
  // editor.
  StartContinuousTemperatureControl();
  FrmTempContr& c = *ui::Forms::loaded<FrmTempContr>();
  EXPECT_EQ(c.mode(), ControllerMode::Normal);
  EXPECT_EQ(c.CmbSetPoint()->currentText(), "30.");

  QAction* item = main->menu("mnuVTemperatureControl");
  EXPECT_TRUE(item->isEnabled());
  item->trigger();
  EXPECT_TRUE(item->isChecked());
  EXPECT_FALSE(c.isHidden());
  // Below the main window's frame to the pixel, or as high as the screen needs to hold it whole.
  const int lowest = ui::toTwips(c.screen()->availableGeometry().bottom() + 1 - c.frameGeometry().height());
  const int mainHeight = ui::twipsGeometry(main).height() + ui::toTwips(main->frameGeometry().height() - main->height());
  // The window sits 400 twips below the main window's frame, or higher if the screen ends first.
  // The margin of 15 twips is one pixel at 96 dpi.
  EXPECT_NEAR(ui::twipsGeometry(&c).top(), std::min(mainHeight + 400, lowest), 15);
  EXPECT_EQ(ui::twipsGeometry(&c).left(), 0);
  // Closing by this button only minimises the controller and unticks the menu item. The window
  // stays loaded, so the menu can bring it back.
  ui::press(c.ctl<QPushButton>("Command1"));
  EXPECT_FALSE(item->isChecked());
  EXPECT_TRUE(c.isMinimized());
  // The first trigger shows the minimised window again and the second hides it.
  item->trigger();
  item->trigger();
  EXPECT_TRUE(c.isHidden());
}

}  // namespace
