// A whole pH titration from the Run button on the simulated instrument: the data-acquisition
// board reads the cell's pH every 2 s of program time and beats the run's heartbeat, the
// controller doses acid and base through the simulated burettes into the same cell, and the
// experiment loop measures a small grid at each set point.
#include <QFile>

#include "run/control/RunTestSupport.h"

#include "state/calibration/InstrumentConstants.h"
#include "core/MainFace.h"
#include "platform/Clock.h"
#include "state/protocol/MeasurementProtocol.h"
#include "run/control/RunControl.h"
#include "state/run/RunState.h"
#include "support/RampProtocol.h"
#include "support/SimulatedRunTest.h"
#include "support/SimulatedInstrument.h"
#include "titration/burettes/FrmBurettes.h"
#include "titration/controller/FrmTitContr.h"
#include "titration/protocol/TitrationProtocol.h"

namespace {

// The file's lines, each split into its items (quotes off).
std::vector<QStringList> FileItems(const QString& path) {
  std::vector<QStringList> lines;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return lines;
  for (const QString& line : QString::fromLatin1(f.readAll()).split("\r\n")) {
    QStringList items = line.split(',');
    for (QString& item : items) item.remove('"');
    lines.push_back(items);
  }
  if (!lines.empty() && lines.back() == QStringList{""}) lines.pop_back();
  return lines;
}

class TitrationEndToEndTest : public SimulatedRunTest {
 protected:
  void SetUp() override {
    SimulatedRunTest::SetUp();
    instrument.installTitration();
    tick("ChkAttenuation");
    m.Snum = 1;
    GridDef(1) = SmallAttenuationGrid();
    ProtocolStrings(4) = RampProtocol();
  }

  // What each record was written with, and what the controller and the burettes held then.
  struct Point {
    QString setPoint;
    double pH = 0;
    QString reagentMl, meq, sampleMl;
    double deliveredMl = 0;
  };
  // Starts the run and lets the board's timer drive it to its end (at most `seconds` of
  // program time); watches the records as they come and counts the dose equilibria.
  void titrate(int seconds, const std::function<void(int records)>& afterRecord = nullptr) {
    quietStart();
    ASSERT_EQ(tag(), "Run");
    FrmTitContr* t = run::TitrationController();
    ASSERT_NE(t, nullptr);
    int seenCompute = -1;
    QObject::connect(button("cmdNewInfo"), &QPushButton::clicked, [&] {
      if (t->computeCount != seenCompute && t->lastStep.justStable) ++equilibria;
      seenCompute = t->computeCount;
    });
    clk::Timer watch;
    watch.setInterval(100);
    QObject::connect(&watch, &clk::Timer::timeout, [&] {
      if (count("Measurements") <= int(points.size())) return;
      instrument.chemistry->advance(clk::ElapsedUs());
      points.push_back({t->CmbSetPoint()->currentText(), instrument.chemistry->probePh(),
                        t->txtReagentVolume()->text(), t->TxtContrPar()->text(), t->txtTestSampleVolume()->text(),
                        instrument.chemistry->addedMl()});
      if (afterRecord) afterRecord(int(points.size()));
    });
    watch.setEnabled(true);
    for (int k = 0; k < seconds / 2 && run::Phase() != run::RunPhase::Idle; ++k) clk::WaitMs(2000);
    watch.setEnabled(false);
    EXPECT_EQ(run::Phase(), run::RunPhase::Idle);
    // The run's end resets the box; the count the steps kept stays.
    doses = t->DoseNum;
  }
  // Each record's titration fields are the controller's boxes at that point, and the volume
  // the burettes put into the cell (doses go as whole plunger steps, about 0.1 ul each).
  void expectRecordsAgree() {
    const auto records = rows("Measurements");
    ASSERT_EQ(records.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      SCOPED_TRACE(i);
      const Point& p = points[i];
      EXPECT_DOUBLE_EQ(records[i].value("E17").toDouble(), rt::Val(rt::Format(rt::Val(p.reagentMl), "#0.0000")));
      EXPECT_DOUBLE_EQ(records[i].value("E18").toDouble(), rt::Val(rt::Format(rt::Val(p.meq), "##0.000")));
      EXPECT_DOUBLE_EQ(records[i].value("E19").toDouble(), rt::Val(rt::Format(rt::Val(p.sampleMl), "000.000")));
      EXPECT_NEAR(rt::Val(p.reagentMl), p.deliveredMl, (doses + 1) * 1.5e-4);
      // The sample volume box keeps two decimals, rounded again at every dose.
      EXPECT_NEAR(rt::Val(p.sampleMl) - rt::Val(rt::Format(double(IC(8)), "##0.0")), p.deliveredMl,
                  (doses + 1) * 0.005);
    }
  }
  // The head, then one row of 11 items (20 for a service user), each followed by its comma,
  // per dose equilibrium.
  void expectCurveFile(int items = 11) {
    const auto lines = FileItems(gDataFolder + "TitCurve.csv");
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[0], (QStringList{"Title", "Corvath Experiment"}));
    EXPECT_EQ(lines[11].size(), items);
    EXPECT_EQ(lines[11][0], "Time");
    EXPECT_EQ(int(lines.size()) - 12, equilibria);
    for (size_t i = 12; i < lines.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(lines[i].size(), items + 1);
      EXPECT_EQ(lines[i][items], "");
      // Each equilibrium is that of the next dose.
      if (i > 12) EXPECT_GE(rt::Val(lines[i][7]), rt::Val(lines[i - 1][7]));
    }
    // The last row carries the meq the last dose left.
    ASSERT_FALSE(points.empty());
    EXPECT_DOUBLE_EQ(rt::Val(lines.back()[4]), rt::Val(rt::Format(rt::Val(points.back().meq), "##0.000")));
  }

  std::vector<Point> points;
  int equilibria = 0;
  double doses = 0;
};

TEST_F(TitrationEndToEndTest, APhRampMeasuresEachSetPointAndKeepsItsFiles) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  titrate(20000);
  ASSERT_EQ(points.size(), 3u);
  const double expected[] = {6, 5, 4};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(rt::Val(points[i].setPoint), expected[i]);
    EXPECT_NEAR(points[i].pH, expected[i], 0.2);
  }
  EXPECT_GT(doses, 2);
  EXPECT_LT(rt::Val(points.back().meq), 0) << "acid was added";
  expectRecordsAgree();
  expectCurveFile();
  EXPECT_EQ(tag(), "Stopped");
  EXPECT_TRUE(reports().empty());
  EXPECT_TRUE(askedTexts().filter("does not answer").isEmpty()) << "a pH that answers is not stopped";
}

// Both reagent bottles are empty: the syringes draw air, so every dose leaves the pH where it
// was. The set point stops once the unanswered doses would pass its share of the 5 ml limit
// (a third); the operator is told once, with the likely causes, and no record is stored for a
// point the titration never reached.
TEST_F(TitrationEndToEndTest, AnEmptyBottleStopsTheSetPointWithoutARecord) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  FrmBurettes& b = ui::Forms::get<FrmBurettes>();
  for (int i = 0; i < 2; ++i) {
    instrument.burettes->burette(i + 1).faults.emptyBottle = true;
    ui::press(b.ctl<QPushButton>("cmdEmpty", i));
    ui::press(b.ctl<QPushButton>("cmdFill", i));
  }
  clk::WaitMs(30000);
  instrument.chemistry->reset();  // what the emptying put into the cell
  const double startPh = instrument.chemistry->probePh();
  titrate(20000);
  EXPECT_EQ(count("Measurements"), 0);
  EXPECT_TRUE(points.empty());
  EXPECT_EQ(tag(), "Stopped");
  EXPECT_GT(doses, 3) << "the doses were given";
  EXPECT_NEAR(instrument.chemistry->addedMl(), 0, 1e-9) << "none reached the cell";
  EXPECT_NEAR(instrument.chemistry->probePh(), startPh, 0.05);
  FrmTitContr* t = run::TitrationController();
  ASSERT_NE(t, nullptr);
  EXPECT_LE(rt::Val(t->txtReagentVolume()->text()), 5.0 / 3) << "no more than the point's share was booked";
  int notices = 0;
  for (const auto& p : op->asked()) {
    if (!p.text.contains("the pH does not answer the doses")) continue;
    ++notices;
    EXPECT_EQ(p.kind, prompts::Prompt::Notice);
    EXPECT_TRUE(p.text.contains("reagent bottle is empty")) << p.text.toStdString();
  }
  EXPECT_EQ(notices, 1);
  for (const auto& p : op->asked()) EXPECT_NE(p.title, "Maximum Reagent Limit");
}

// The acid burette falls silent after the second point: its message, the run stopped, the
// two records kept and the curve file whole up to then (a service user's, 20 items a row).
TEST_F(TitrationEndToEndTest, ABuretteThatFallsSilentStopsTheRunAndKeepsWhatWasMeasured) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  gUserPriviledges |= 16;
  QStringList status;
  SetMainStatusObserver([&](const QString& t) { status << t; });
  titrate(20000, [&](int records) {
    if (records != 2) return;
    instrument.burettes->burette(1).faults.silent = true;
    for (int n = 0; n < 8; ++n) op->answer(prompts::Abort);
  });
  SetMainStatusObserver(nullptr);
  EXPECT_EQ(points.size(), 2u);
  EXPECT_EQ(count("Measurements"), 2);
  EXPECT_TRUE(askedTexts().join("|").contains("Burette 1 did not take the dose")) << askedTexts().join("|").toStdString();
  EXPECT_TRUE(status.contains(" Experiment was stopped before it was complete"));
  EXPECT_EQ(tag(), "Stopped");
  expectRecordsAgree();
  expectCurveFile(20);
}

}  // namespace
