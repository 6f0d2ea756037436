// The monitoring window beside a run on the simulated instrument: the run re-queries it after
// every repetition (loading it hidden the first time), and over the run's records, with all
// ten charts shown and the statistics filled, every value stands whole in its box.
#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QRegularExpression>

#include "core/CoreState.h"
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
    afterMeasurement.monitor = &MonitoringSlot();
    afterMeasurement.install();
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    afterMeasurement.remove();
    gExcelPath.clear();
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
  TestAfterMeasurementWindows afterMeasurement;
};

TEST_F(FrmzpRunTest, EveryRepetitionRequeriesTheWindowLoadedHiddenByTheFirst) {
  CountingMonitoring counting;
  afterMeasurement.monitor = &counting;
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
  const QStringList faults = layoutcheck::faults(w);
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
  layoutcheck::shoot(w, "frmzp-run-all-charts");
}

// In the window as it opens (the lower half of the screen): one chart fills the view, nine
// keep the height their axes need and the page scrolls; every axis names its records by
// their dates, and every value stands whole.
TEST_F(FrmzpRunTest, OneThreeOrNineChartsStayReadableAndScrollWhereTheyDoNotFit) {
  runRepetitions(3);
  frmzp& w = ui::Forms::get<frmzp>();
  w.show();
  w.configureForm();
  clk::DoEvents();
  w.statistics();
  auto* area = w.findChild<QScrollArea*>("scrCharts");
  ASSERT_NE(area, nullptr);
  const std::vector<int> all = {kPsd, kAtten, kSoundSpeed, kZeta, kConductivity, kVelocity, kWtPercent, kFitError, kPorosity};
  for (size_t n : {size_t(1), size_t(3), size_t(9)}) {
    SCOPED_TRACE(n);
    for (int c = 0; c < kCharts; ++c) w.setViewTicked(c, false);
    for (size_t k = 0; k < n; ++k) w.setViewTicked(all[k], true);
    w.ReformatGraphs();
    clk::DoEvents();
    int page = 0;
    for (size_t k = 0; k < n; ++k) {
      ui::Chart* g = w.chart(all[k]);
      SCOPED_TRACE(g->objectName().toStdString());
      EXPECT_GE(g->height(), g->readableHeight());
      page = std::max(page, g->geometry().bottom() + 1);
      // A chart whose fields the run left empty draws nothing and names nothing.
      bool drawn = false;
      for (int set = 1; set <= g->NumSets(); ++set)
        for (const auto& piece : g->drawnPieces(set)) drawn = drawn || !piece.isEmpty();
      if (!drawn) continue;
      auto* x = qobject_cast<QCategoryAxis*>(g->chart()->axes(Qt::Horizontal).value(0));
      ASSERT_NE(x, nullptr);
      ASSERT_FALSE(x->categoriesLabels().isEmpty());
      for (const QString& label : x->categoriesLabels())
        EXPECT_TRUE(label == g->PointLabel(1) || label == g->PointLabel(2) || label == g->PointLabel(3)) << label.toStdString();
    }
    EXPECT_EQ(area->verticalScrollBar()->isVisible(), page > area->viewport()->height());
    if (n == 1) EXPECT_NEAR(page, area->viewport()->height(), 1) << "one chart fills the view";
    if (n == 9) EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    const QStringList faults = layoutcheck::faults(w);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    layoutcheck::shoot(w, QString("frmzp-%1-charts").arg(n));
  }
  // A screen a little smaller than the window (its frame told late): the client area scrolls
  // inside the window and may change its size on its own; the data strip and the charts
  // follow it.
  w.fitInside(w.size() - QSize(4, 80));
  clk::DoEvents();
  ASSERT_NE(w.clientScroller(), nullptr);
  const int before = w.client()->height();
  w.client()->setMinimumHeight(before - 30);
  clk::DoEvents();
  ASSERT_LT(w.client()->height(), before);
  const QStringList faults = layoutcheck::faults(w);
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

}  // namespace
