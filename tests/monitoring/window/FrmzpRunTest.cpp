// The monitoring window beside a run on the simulated instrument: the run re-queries it after
// every repetition (loading it hidden the first time), and over the run's records, with all
// ten charts shown and the statistics filled, every value stands whole in its box.
#include <QAction>
#include <QLineEdit>
#include <QRegularExpression>

#include "main/MonitoringWiring.h"
#include "monitoring/MonitoringLayout.h"
#include "monitoring/frmzp.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "protocol/MeasurementProtocol.h"
#include "run/control/RunTestSupport.h"
#include "run/frmSetAfterMeasurement.h"
#include "state/run/RunState.h"
#include "support/LayoutCheck.h"
#include "support/SimulatedRunTest.h"
#include "support/AfterMeasurementSlots.h"

namespace {

using namespace monitoring;

// The program's own monitoring hand, noting what the window held after each re-query.
class CountingMonitoring : public run::Monitoring {
 public:
  void Requery() override {
    loadedBefore.push_back(ui::Forms::isLoaded<frmzp>());
    ui::Forms::get<frmzp>().Requery();
    records.push_back(ui::Forms::get<frmzp>().Data1.recordCount());
    shown.push_back(ui::Forms::get<frmzp>().isVisible());
  }
  void RollOverAttenuation() override { ui::Forms::get<frmzp>().RollOverAttenuation(); }
  std::vector<bool> loadedBefore, shown;
  std::vector<int> records;
};

class FrmzpRunTest : public SimulatedRunTest {
 protected:
  void SetUp() override {
    SimulatedRunTest::SetUp();
    gAccessFormat = "Access 2000";
    WireMonitoring();
    EditAfterMeasurementWindows([](run::AfterMeasurementWindows& w) { w.monitoring = MonitoringSlot(); });
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    run::AfterMeasurementWindows windows = run::InstalledAfterMeasurementWindows();
    windows.monitoring = nullptr;
    run::InstallAfterMeasurementWindows(std::move(windows));
    frmzp::SetSpreadsheetProgramSource(nullptr);
    SimulatedRunTest::TearDown();
  }
  void runRepetitions(int repetitions) {
    ASSERT_TRUE(ExperimentLoopInstalled());
    defineAluminaInWater();
    tick("ChkAttenuation");
    SetDefaultProtocol();
    m.CurrentGrid = 1;
    m.Snum = 1;
    m.RepeatCount = int16_t(repetitions);
    quietStart();
    ASSERT_EQ(tag(), "Run");
    ASSERT_TRUE(runUntilEnded(8000));
  }
};

TEST_F(FrmzpRunTest, EveryRepetitionRequeriesTheWindowLoadedHiddenByTheFirst) {
  CountingMonitoring counting;
  run::AfterMeasurementWindows windows = run::InstalledAfterMeasurementWindows();
  windows.monitoring = [&counting]() -> run::Monitoring* { return &counting; };
  run::InstallAfterMeasurementWindows(std::move(windows));
  runRepetitions(3);
  ASSERT_EQ(int(rows("Measurements").size()), 3);
  EXPECT_EQ(counting.loadedBefore, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(counting.records, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(counting.shown, (std::vector<bool>{false, false, false}));
  // The statistic boxes are those of the load, when the first record was the only one.
  EXPECT_EQ(ui::Forms::get<frmzp>().box("txtNumberMeasurements")->text(), " 1");
}

TEST_F(FrmzpRunTest, EveryValueStandsWholeWithAllTenChartsOverTheRecordsOfARun) {
  runRepetitions(3);
  const int records = int(rows("Measurements").size());
  ASSERT_GE(records, 3);
  frmzp& w = ui::Forms::get<frmzp>();
  w.show();
  w.setWindowState(Qt::WindowMaximized);
  clk::DoEvents();
  for (int c = 0; c < kCharts; ++c) w.setViewTicked(c, true);
  w.ReformatGraphs();
  w.statistics();
  EXPECT_EQ(w.Data1.recordCount(), records);
  EXPECT_EQ(w.box("txtNumberMeasurements")->text(), QString(" %1").arg(records));
  for (int c = 0; c < kCharts; ++c) {
    SCOPED_TRACE(Charts()[size_t(c)].chart);
    EXPECT_FALSE(w.chart(c)->isHidden());
    EXPECT_EQ(w.chart(c)->NumPoints(), records);
  }
  EXPECT_FALSE(w.box("txtAttenuationA3Ave")->text().isEmpty());
  // The window lays the statistic boxes over the charts' right ends, stacks three rows of boxes
  // 400 twips apart on charts that may be lower, and lets the top row and the data strip
  // reach into the charts: those overlaps are the design's. Every other fault counts.
  const auto designed = [](const QString& fault) {
    static const QRegularExpression overlap(QStringLiteral("^frmzp: (\\S+) and (\\S+) lie on one another$"));
    const auto m = overlap.match(fault);
    if (!m.hasMatch()) return false;
    const auto placedOver = [](const QString& n) {
      return n.startsWith("gra", Qt::CaseInsensitive) || n == "grpZetaMain" || n == "Data1";
    };
    const auto box = [](const QString& n) { return n.endsWith("Ave") || n.endsWith("StDev") || n.startsWith("txtA"); };
    return placedOver(m.captured(1)) || placedOver(m.captured(2)) || (box(m.captured(1)) && box(m.captured(2)));
  };
  QStringList faults = layoutcheck::faults(w);
  faults.removeIf(designed);
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
  layoutcheck::shoot(w, "frmzp-run-all-charts");
}

}  // namespace
