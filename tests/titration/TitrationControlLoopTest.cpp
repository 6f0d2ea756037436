// The titration controller on the simulated burettes and cell: a reading every 2 s of
// program time into the main window's pH box, one control step per reading, a point
// measured whenever the controller is at its set point, the next set point after it. The
// doses the burettes report add up to the controller's totals; a dose the burette does
// not take ends the titration; a step pressed inside another returns at once.
#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "state/calibration/InstrumentConstants.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/SerialPort.h"
#include "state/run/ProtocolStrings.h"
#include "state/run/RunState.h"
#include "sim/SimBurettes.h"
#include "sim/SimChemistry.h"
#include "support/Fixture.h"
#include "titration/burettes/FrmBurettes.h"
#include "titration/controller/FrmTitContr.h"
#include "titration/protocol/TitrationProtocol.h"
#include "support/MainStandIn.h"
#include "support/StandInConsole.h"
#include "support/TestRunButton.h"

namespace {

// What the step reads of the main window, and the run's Stop that the controller may press:
// pressed, it asks the run to stop, as the run's own button does.
class LoopMain : public MainStandIn {
 public:
  LoopMain() {
    build({{ui::Kind::TextBox, "txtChem2", "7", 0, 0, 1215, 285},
           {ui::Kind::Label, "lblChem2", "pH", 0, 300, 1215, 285},
           {ui::Kind::TextBox, "txtChem1", "0", 0, 600, 1215, 285},
           {ui::Kind::Label, "lblchem1", "", 0, 900, 1215, 285},
           {ui::Kind::Label, "lblTimeExperimentStarted", "", 0, 1200, 1800, 285},
           {ui::Kind::CommandButton, "cmdPauseRestart", "Pause", 0, 1500, 1215, 330},
           {ui::Kind::CommandButton, "cmdRun", "Stop", 0, 1900, 1215, 330}});
    ui::onClick(ctl<QPushButton>("cmdRun"), [this] {
      ++stops;
      ctl<QPushButton>("cmdRun")->setText("Stopping");
      run::SetPhase(run::RunPhase::Stopping);
    });
  }
  int stops = 0;
  TestRunButton runButton{[this] {
    if (ctl<QPushButton>("cmdRun")->text() == QLatin1String("Stop")) ui::press(ctl<QPushButton>("cmdRun"));
  }};
};

QString Protocol(std::initializer_list<std::pair<int, QString>> set) {
  titration::ProtocolFields f;
  for (const auto& [n, text] : set) f(n) = text;
  return titration::ComposeProtocol(f);
}

class TitrationControlLoopTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(peer.start());
    serial::MapPort(2, peer.slavePath());
    BuretteComPort = "2";
    IC(166) = 24000;
    IC(8) = 100;
    IC(9) = 1000;
    gComponentStatus.fill(ComponentStatusCode::NotInstalled);
    gComponentStatus[ComponentIndex::Burette1] = ComponentStatusCode::Installed;
    gComponentStatus[ComponentIndex::Burette2] = ComponentStatusCode::Installed;
    chemistry = std::make_shared<sim::SimChemistry>(std::make_shared<sim::SimCell>());
    chemistry->reset();
    peer.chemistry = chemistry;
    peer.burette(1).reagent = sim::Reagent::StrongAcid(0.1);
    peer.burette(2).reagent = sim::Reagent::StrongBase(0.1);
    main = &ui::Forms::get<LoopMain>();
    ShowStandInConsole();
    main->ctl<QLabel>("lblTimeExperimentStarted")->setText(rt::FormatDate(clk::Now(), "General Date"));
    FrmBurettes& b = ui::Forms::get<FrmBurettes>();
    {
      ui::InitGuard quiet(b);
      b.CmbReagent(0)->setEditText("0.1 N HCl");
      b.CmbReagent(1)->setEditText("0.1 N KOH");
    }
    for (int i = 0; i < 2; ++i) {
      ui::press(b.ctl<QPushButton>("cmdTerminate", i));
      ui::press(b.ctl<QPushButton>("cmdFill", i));
    }
    clk::WaitMs(30000);
    t = std::make_unique<FrmTitContr>();
    t->load();
    t->setTag("4");
  }
  void TearDown() override {
    t.reset();
    ui::Forms::unloadAll();
    serial::UnmapPort(2);
    AppTest::TearDown();
  }
  void start(const QString& protocol) {
    ProtocolStrings(4) = protocol;
    ui::press(t->CmdLoadProtocol());
    ui::press(t->CmdReset());
    t->selectMode(ControllerMode::Normal);
  }
  double probe() {
    chemistry->advance(clk::ElapsedUs());
    return chemistry->probePh();
  }
  // One data-acquisition tick: the probe into the pH box and a control step.
  void tick() {
    clk::WaitMs(2000);
    main->ctl<QLineEdit>("txtChem2")->setText(rt::Format(probe(), "0.000"));
    ui::press(t->CmdCompute());
  }
  struct Point {
    QString setPoint;
    double pH;
    double meq, ml;
    qint64 atS;
  };
  // Ticks until the last point is measured or `maxTicks` pass; each point at its set point
  // is measured and the walk moves on.
  std::vector<Point> titrate(int maxTicks) {
    std::vector<Point> points;
    for (int k = 0; k < maxTicks; ++k) {
      tick();
      if (t->ChkStatusSet()->isChecked()) {
        points.push_back({t->CmbSetPoint()->currentText(), probe(), rt::Val(t->TxtContrPar()->text()),
                          rt::Val(t->txtReagentVolume()->text()), clk::ElapsedUs() / 1000000});
        if (t->ChkStatusDone()->isChecked()) break;
        ui::press(t->CmdNextPt());
      }
    }
    return points;
  }

  sim::SimBurettes peer;
  std::shared_ptr<sim::SimChemistry> chemistry;
  LoopMain* main = nullptr;
  std::unique_ptr<FrmTitContr> t;
};

// pH Stat at 5 with 0.1 N acid and base: each point is measured within the tolerance, and
// what the burettes put into the cell is what the controller counted.
TEST_F(TitrationControlLoopTest, APhStatHoldsItsSetPointAndTheDosesAddUp) {
  start(Protocol({{1, "pH Stat"}, {2, "5"}, {3, "5"}, {4, "2"}, {5, "1"}, {6, "Lin"}, {7, "Incr"}, {8, "1"},
                  {9, "2"}, {10, "0.1"}, {11, "0.002"}, {12, "Acid"}, {13, "Base"}, {14, "-10"}, {15, "10"},
                  {18, "5"}, {21, "0.01"}, {22, "10"}, {23, "60"}, {25, "3"}, {26, "0.1 N HCl"},
                  {27, "0.1 N KOH"}, {51, "2"}}));
  ASSERT_FALSE(t->ChkAbort()->isChecked());
  const auto points = titrate(3000);
  ASSERT_EQ(points.size(), 2u);
  for (const Point& p : points) EXPECT_NEAR(p.pH, 5, 0.15);
  EXPECT_GT(rt::Val(t->box("txtDoseNum")->text()), 1);
  EXPECT_LT(points.back().meq, 0);  // acid: negative meq
  // The cell holds the volume the controller booked: each dose is sent rounded to 0.1 ul
  // and moves whole plunger steps (about 0.1 ul).
  const double doses = rt::Val(t->box("txtDoseNum")->text());
  EXPECT_NEAR(chemistry->addedMl(), rt::Val(t->txtReagentVolume()->text()), doses * 1.5e-4);
  EXPECT_EQ(main->stops, 0);
}

// A pH ramp from 6 down to 4 reaches each of its three points in turn.
TEST_F(TitrationControlLoopTest, APhRampReachesEachPoint) {
  start(Protocol({{1, "pH ramp"}, {2, "4"}, {3, "6"}, {4, "3"}, {5, "1"}, {6, "Lin"}, {7, "Decr"}, {8, "3"},
                  {9, "1"}, {10, "0.15"}, {11, "0.002"}, {12, "Acid"}, {13, "Base"}, {14, "-10"}, {15, "10"},
                  {18, "5"}, {21, "0.01"}, {22, "10"}, {23, "60"}, {25, "3"}, {26, "0.1 N HCl"},
                  {27, "0.1 N KOH"}, {51, "3"}}));
  const auto points = titrate(4000);
  ASSERT_EQ(points.size(), 3u);
  const double expected[] = {6, 5, 4};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_DOUBLE_EQ(rt::Val(points[k].setPoint), expected[k]);
    EXPECT_NEAR(points[k].pH, expected[k], 0.2);
  }
}

// ml: 0.1, 0.2 and 0.3 ml of base, each point once its volume is in and the pH is stable.
TEST_F(TitrationControlLoopTest, AnMlScheduleAddsItsVolumes) {
  start(Protocol({{1, "ml"}, {2, "0.1"}, {3, "0.3"}, {4, "3"}, {5, "1"}, {6, "Lin"}, {7, "Incr"}, {8, "1"},
                  {9, "3"}, {10, "0.1"}, {11, "0.01"}, {12, "Acid"}, {13, "Base"}, {14, "-10"}, {15, "10"},
                  {18, "5"}, {21, "0.05"}, {22, "10"}, {23, "60"}, {25, "2"}, {26, "0.1 N HCl"},
                  {27, "0.1 N KOH"}, {51, "3"}}));
  const auto points = titrate(2000);
  ASSERT_EQ(points.size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(points[k].ml, 0.1 * double(k + 1), 1e-4);
  EXPECT_NEAR(chemistry->addedMl(), 0.3, 1e-4);
}

// time: the reset selects no entry, so the first point is measured at once (the empty text
// reads 0 s); the walk then selects the times 120 and 180 s. Nothing is dispensed.
TEST_F(TitrationControlLoopTest, ATimeProtocolIsReadyAtItsTimes) {
  main->ctl<QLabel>("lblTimeExperimentStarted")->setText(rt::FormatDate(clk::Now(), "General Date"));
  const qint64 started = clk::ElapsedUs() / 1000000;
  start(Protocol({{1, "time"}, {2, "60"}, {3, "180"}, {4, "3"}, {5, "1"}, {6, "Lin"}, {7, "Incr"}, {8, "1"},
                  {9, "3"}, {10, "0.1"}, {11, "0.01"}, {25, "0"}, {51, "3"}}));
  const auto points = titrate(200);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_LE(points[0].atS - started, 2);
  for (size_t k = 1; k < 3; ++k) {
    const qint64 at = points[k].atS - started;
    EXPECT_GT(at, 60 * qint64(k + 1));
    EXPECT_LE(at, 60 * qint64(k + 1) + 3);
  }
  EXPECT_NEAR(chemistry->addedMl(), 0, 1e-12);
}

// An error reply, and a silent burette answered Abort, in the middle of a titration: the
// dose is not counted and the run is stopped as the operator's Stop would.
TEST_F(TitrationControlLoopTest, ADoseTheBuretteDoesNotTakeEndsTheTitration) {
  struct Case {
    const char* name;
    std::function<void(sim::SimBurettes::Faults&)> fault;
  } cases[] = {{"error reply", [](sim::SimBurettes::Faults& f) { f.emptySyringe = true; }},
               {"silent", [](sim::SimBurettes::Faults& f) { f.silent = true; }}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    main->stops = 0;
    main->ctl<QPushButton>("cmdRun")->setText("Stop");
    run::SetPhase(run::RunPhase::Running);
    peer.burette(1).faults = {};
    start(Protocol({{1, "pH Stat"}, {2, "5"}, {3, "5"}, {4, "2"}, {5, "1"}, {6, "Lin"}, {7, "Incr"}, {8, "1"},
                    {9, "2"}, {10, "0.1"}, {11, "0.002"}, {12, "Acid"}, {13, "Base"}, {14, "-10"}, {15, "10"},
                    {18, "5"}, {21, "0.01"}, {22, "10"}, {23, "60"}, {25, "3"}, {26, "0.1 N HCl"},
                    {27, "0.1 N KOH"}, {51, "2"}}));
    // Until two doses went in.
    for (int n = 0; n < 500 && rt::Val(t->box("txtDoseNum")->text()) < 2; ++n) tick();
    ASSERT_GE(rt::Val(t->box("txtDoseNum")->text()), 2);
    const QString doses = t->box("txtDoseNum")->text(), meq = t->TxtContrPar()->text(),
                  ml = t->txtReagentVolume()->text();
    k.fault(peer.burette(1).faults);
    for (int n = 0; n < 8; ++n) op->answer(prompts::Abort);
    for (int n = 0; n < 500 && main->stops == 0; ++n) tick();
    EXPECT_EQ(main->stops, 1);
    EXPECT_EQ(t->box("txtDoseNum")->text(), doses);
    EXPECT_EQ(t->TxtContrPar()->text(), meq);
    EXPECT_EQ(t->txtReagentVolume()->text(), ml);
    QStringList asked;
    for (const auto& a : op->asked()) asked << a.text;
    EXPECT_TRUE(asked.join("|").contains("Burette 1 did not take the dose")) << asked.join("|").toStdString();
    // The stop request then ticks the three boxes.
    tick();
    EXPECT_TRUE(t->ChkStatusSet()->isChecked());
    EXPECT_TRUE(t->ChkStatusDone()->isChecked());
    op->clear();
  }
}

// A step pressed while one waits in a box returns at once: the reading count grows by one.
TEST_F(TitrationControlLoopTest, AStepPressedInsideAStepReturnsAtOnce) {
  struct Nested : prompts::Operator {
    FrmTitContr* t = nullptr;
    int inner = 0;
    int messageBox(const prompts::Prompt&) override {
      ++inner;
      ui::press(t->CmdCompute());
      return prompts::OK;
    }
    QString inputBox(const prompts::Prompt&) override { return {}; }
    QString fileDialog(const prompts::Prompt&) override { return {}; }
  };
  start(Protocol({{1, "pH Stat"}, {2, "5"}, {3, "5"}, {4, "2"}, {5, "1"}, {6, "Lin"}, {7, "Incr"}, {8, "1"},
                  {9, "2"}, {10, "0.1"}, {11, "0.002"}, {12, "Acid"}, {13, "Base"}, {14, "-10"}, {15, "10"},
                  {18, "5"}, {21, "0.01"}, {22, "10"}, {23, "60"}, {25, "3"}, {26, "0.1 N HCl"},
                  {27, "0.1 N KOH"}, {51, "2"}}));
  auto nested = std::make_shared<Nested>();
  nested->t = t.get();
  prompts::Install(nested);
  t->menu("mnuTShowMessageBoxes")->setChecked(true);
  int n = 0;
  for (; n < 200 && nested->inner == 0; ++n) tick();
  prompts::Install(op);
  ASSERT_GT(nested->inner, 0);
  EXPECT_EQ(t->box("TxtNumMeasThisSetpoint")->text(), QString::number(n));
}

}  // namespace

namespace {

TEST_F(TitrationControlLoopTest, TheWindowsFocusHandlersHideAndShowTheMainWindow) {
  main->show();
  t->Form_GotFocus();
  EXPECT_FALSE(main->isVisible());
  t->Form_LostFocus();
  EXPECT_TRUE(main->isVisible());
}

}  // namespace

namespace {

// The curve file's rows as lists of items (quotes taken off; the comma after the last item
// leaves an empty one at the end).
std::vector<QStringList> CurveRows(const QString& path) {
  std::vector<QStringList> rows;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return rows;
  for (const QString& line : QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts)) {
    QStringList items = line.split(',');
    for (QString& item : items) item.remove('"');
    rows.push_back(items);
  }
  return rows;
}

// The row of each just-stable step reaches the file one such step later, once the curve has
// two points; the row pending at the run's end goes in then, once; a run reloaded after one
// that ended without it starts from its own rows.
TEST_F(TitrationControlLoopTest, TheCurveFileGetsEachEquilibriumsRowOneStepLateAndTheLastAtTheEnd) {
  const QString path = gDataFolder + "TitCurve.csv";
  const QString protocol =
      Protocol({{1, "pH Stat"}, {2, "5"}, {3, "5"}, {4, "2"}, {5, "1"}, {6, "Lin"}, {7, "Incr"}, {8, "1"},
                {9, "2"}, {10, "0.1"}, {11, "0.002"}, {12, "Acid"}, {13, "Base"}, {14, "-10"}, {15, "10"},
                {18, "5"}, {21, "0.01"}, {22, "10"}, {23, "60"}, {25, "3"}, {26, "0.1 N HCl"},
                {27, "0.1 N KOH"}, {51, "2"}});
  start(protocol);
  int justStable = 0;
  std::vector<QString> doseNums;  // the dose number of each just-stable step
  bool checkedFirst = false;
  for (int k = 0; k < 3000 && !t->ChkStatusDone()->isChecked(); ++k) {
    tick();
    if (t->lastStep.justStable) {
      ++justStable;
      doseNums.push_back(QString::number(t->lastStep.DoseNumAtStart));
      const size_t written = CurveRows(path).size();
      if (t->chart("Graph2")->NumPoints() <= 1) EXPECT_EQ(written, 0u) << "the curve holds one point";
      else EXPECT_EQ(written, size_t(justStable - 1));
      checkedFirst = true;
    }
    if (t->ChkStatusSet()->isChecked() && !t->ChkStatusDone()->isChecked()) ui::press(t->CmdNextPt());
  }
  ASSERT_TRUE(checkedFirst);
  ASSERT_GT(justStable, 2);
  EXPECT_EQ(CurveRows(path).size(), size_t(justStable - 1));
  const double meq = rt::Val(rt::Format(rt::Val(t->TxtContrPar()->text()), "##0.000"));
  // The run's end selects Stop: the last row, once.
  t->selectMode(ControllerMode::Stop);
  t->selectMode(ControllerMode::Normal);
  t->selectMode(ControllerMode::Stop);
  const auto rows = CurveRows(path);
  ASSERT_EQ(rows.size(), size_t(justStable));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(rows[i].size(), 12);  // 11 items and the empty one after the last comma
    EXPECT_EQ(rows[i][7], doseNums[i]);
  }
  EXPECT_DOUBLE_EQ(rt::Val(rows.back()[4]), meq);

  // A run that ends without its Stop leaves a row pending; the next run's rows are its own.
  for (int k = 0; k < 200 && !t->lastStep.justStable; ++k) tick();
  ASSERT_TRUE(t->curve.pending);
  t->unload();
  t->load();
  t->setTag("4");
  for (QLineEdit* box : {t->box("TxtContrPar"), t->box("txtReagentVolume")}) box->setText("0");
  start(protocol);
  for (int k = 0; k < 3000 && CurveRows(path).size() == rows.size(); ++k) {
    tick();
    if (t->ChkStatusSet()->isChecked() && !t->ChkStatusDone()->isChecked()) ui::press(t->CmdNextPt());
  }
  const auto after = CurveRows(path);
  ASSERT_EQ(after.size(), rows.size() + 1);
  // The row the first run left pending had its last dose's number.
  EXPECT_EQ(after.back()[7], "0") << "the new run's first equilibrium";
}

}  // namespace
