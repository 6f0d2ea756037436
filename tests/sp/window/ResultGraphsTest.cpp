// The extra display of the signal-processor window on the simulated instrument: the charts
// each collection appends to, the record's start, the buttons that choose the charts shown,
// and the histogram of the polar plot.
#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "core/CoreState.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "sp/BringUpTestSupport.h"
#include "sp/SpPointChart.h"
#include "sp/diagnostics/SpHistogramChart.h"
#include "sp/frmSignalProcessor.h"
#include "support/LayoutCheck.h"
#include "support/SimulatedInstrument.h"

namespace {

constexpr int kGrow = frmSignalProcessor::kOutputGrowth;


class ResultGraphsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gUserPriviledges |= UserRight::Service;
    ui::Forms::get<bringup::StandInMain>();
    instrument.install();
    VoltsPerCount = float(kPciVoltsPerCount);  // as the card's bring-up sets it
    w().configureForm();
    // The reference channel's level needs most of the attenuation to stay within the converter.
    w().setPanelText(3, "13");
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    instrument.remove();
    AppTest::TearDown();
  }
  static frmSignalProcessor& w() { return ui::Forms::get<frmSignalProcessor>(); }
  static SpPointChart& chart(const char* name) { return *w().pointChart(name); }
  static SpHistogramChart& histogram() { return *w().histogramChart(); }
  static void collect(int times = 1) {
    for (int i = 0; i < times; ++i) ui::press(w().button("CmdCollectNoPulses"));
  }
  static void press(const char* button) { ui::press(w().button(button)); }
  static int width() { return ui::twipsGeometry(&w()).width(); }
  // The charts shown, in the order Graph1, Graph2, Graph3, Graph4, GraRelay.
  static QString shown() {
    QString s;
    for (const char* name : {"Graph1", "Graph2", "Graph3", "Graph4", "GraRelay"})
      s += w().findChild<QWidget*>(name)->isVisibleTo(&w()) ? '1' : '0';
    return s;
  }
  // `n` points written as n appends would have written them.
  static void fill(SpPointChart& c, int n, QPointF p = {0.1, 0.2}) {
    for (int k = 1; k <= n; ++k) c.setPoint(k, p.x(), p.y());
    c.setNumPoints(n + 1);
  }
  static int counted(const ResultHistogram& h) {
    int n = 0;
    for (const auto& [key, count] : h.cells) n += count;
    return n;
  }

  SimulatedInstrument instrument;
};

TEST_F(ResultGraphsTest, TheLoadShowsThePolarPlotAndTheAttenuatorSteps) {
  EXPECT_EQ(shown(), "10001");
  EXPECT_FALSE(w().ticked("mnuTPolarDisplay"));
  EXPECT_FALSE(w().TimePlotOrigin.isValid());
  EXPECT_EQ(histogram().counts().sets, 1);
  EXPECT_EQ(histogram().counts().points, 1);
  struct Place {
    const char* name;
    QRect twips;
    const char* tip;
  };
  // The design's places, moved right as far as the output frame grew.
  const Place places[] = {
      {"Command1", {6735 + kGrow, 5085, 975, 255}, "Shows 3d histogram of number of measurements in Sine-Cosine coordinates "},
      {"Command2", {7905 + kGrow, 5085, 975, 255}, "Displays Sine and Cosine data in polar coordinates"},
      {"Command3", {9060 + kGrow, 5070, 855, 255}, "Displays amplitude and phase as function of time"},
      {"Command4", {10110 + kGrow, 5055, 915, 255}, "Clears all displayed data "},
      {"Graph1", {6720 + kGrow, 75, 4335, 4815}, ""},
      {"Graph2", {6690 + kGrow, 60, 4335, 4815}, "Histogram of received signal"},
      {"Graph3", {6735 + kGrow, 120, 4335, 2295}, "Magnitude of received signal vs time"},
      {"Graph4", {6705 + kGrow, 2490, 4335, 2415}, "Phase of received signal vs time"},
      {"GraRelay", {11145 + kGrow, 105, 3390, 4800}, ""},
  };
  for (const Place& p : places) {
    QWidget* c = w().findChild<QWidget*>(p.name);
    ASSERT_NE(c, nullptr) << p.name;
    const QRect g = ui::twipsGeometry(c);
    // Whole pixels: within a pixel's twips.
    EXPECT_NEAR(g.left(), p.twips.left(), 15) << p.name;
    EXPECT_NEAR(g.top(), p.twips.top(), 15) << p.name;
    EXPECT_NEAR(g.width(), p.twips.width(), 15) << p.name;
    EXPECT_NEAR(g.height(), p.twips.height(), 15) << p.name;
    EXPECT_EQ(c->toolTip(), p.tip) << p.name;
  }
  EXPECT_EQ(w().button("Command1")->text(), "Histogram");
  EXPECT_EQ(w().button("Command4")->text(), "Reset");
}

TEST_F(ResultGraphsTest, EachCollectionAppendsUpToTheCap) {
  w().menu("mnuTPolarDisplay")->trigger();
  // 5997 collections recorded: the 5998th raises the count to 5999.
  for (const char* name : {"Graph1", "Graph3", "Graph4"}) fill(chart(name), 5997, {-1, -1});
  collect();
  for (const char* name : {"Graph1", "Graph3", "Graph4"}) {
    EXPECT_EQ(chart(name).numPoints(), 5999) << name;
    EXPECT_NE(chart(name).points()[5997].y(), -1) << name << ": the 5998th point written";
  }
  const QPointF polar5998 = chart("Graph1").points()[5997];
  EXPECT_DOUBLE_EQ(polar5998.x(), rt::Val(w().lblOutputData(0)->text()));
  EXPECT_DOUBLE_EQ(polar5998.y(), rt::Val(w().lblOutputData(1)->text()));
  // The 5999th writes point 5999 and leaves the count.
  w().setPanelText(3, "12");  // another attenuator, another reading
  collect();
  for (const char* name : {"Graph1", "Graph3", "Graph4"}) {
    EXPECT_EQ(chart(name).numPoints(), 5999) << name;
    ASSERT_EQ(chart(name).points().size(), 5999u) << name;
  }
  EXPECT_DOUBLE_EQ(chart("Graph3").points()[5998].y(), rt::Val(w().lblOutputData(2)->text()));
  // A later one overwrites point 5999.
  clk::WaitMs(3000);
  w().setPanelText(3, "11");
  collect();
  EXPECT_EQ(chart("Graph4").numPoints(), 5999);
  EXPECT_EQ(chart("Graph4").points().size(), 5999u);
  EXPECT_DOUBLE_EQ(chart("Graph4").points()[5998].y(), rt::Val(w().lblOutputData(5)->text()));
  EXPECT_GE(chart("Graph4").points()[5998].x(), 3) << "seconds since the record started";
  EXPECT_DOUBLE_EQ(chart("Graph4").points()[5997].y(), polar5998.isNull() ? 0 : chart("Graph4").points()[5997].y());
}

TEST_F(ResultGraphsTest, ResetAndTheMenuItemStartANewRecord) {
  w().menu("mnuTPolarDisplay")->trigger();
  EXPECT_EQ(width(), 14700 + kGrow);
  collect(3);
  fill(chart("GraRelay"), 4, {3, 0.5});  // as the AGC response test leaves it
  press("Command1");
  ASSERT_EQ(counted(histogram().histogram()), 3);

  // Unticked: narrow, nothing cleared.
  clk::WaitMs(5000);
  w().menu("mnuTPolarDisplay")->trigger();
  EXPECT_NEAR(width(), 6650 + kGrow, 15);
  for (const char* name : {"Graph1", "Graph3", "Graph4"}) EXPECT_EQ(chart(name).numPoints(), 4) << name;
  EXPECT_EQ(chart("GraRelay").numPoints(), 5);
  collect();
  EXPECT_EQ(chart("Graph1").numPoints(), 4) << "no appends while unticked";

  // Ticked again: the four charts and the time axis start again; the histogram stays.
  const QDateTime now = clk::Now();
  w().menu("mnuTPolarDisplay")->trigger();
  EXPECT_EQ(width(), 14700 + kGrow);
  for (const char* name : {"Graph1", "Graph3", "Graph4", "GraRelay"}) {
    EXPECT_EQ(chart(name).numPoints(), 1) << name;
    EXPECT_TRUE(chart(name).points().empty()) << name;
  }
  EXPECT_EQ(w().TimePlotOrigin, now);
  EXPECT_EQ(counted(histogram().histogram()), 3);

  // "Reset" does the same, GraRelay included, and leaves the charts shown as they were.
  collect(2);
  fill(chart("GraRelay"), 2);
  press("Command3");
  clk::WaitMs(2000);
  press("Command4");
  for (const char* name : {"Graph1", "Graph3", "Graph4", "GraRelay"}) EXPECT_EQ(chart(name).numPoints(), 1) << name;
  EXPECT_EQ(w().TimePlotOrigin, clk::Now());
  EXPECT_EQ(shown(), "00111");
  EXPECT_EQ(counted(histogram().histogram()), 3);
  EXPECT_TRUE(w().ticked("mnuTPolarDisplay"));
}

TEST_F(ResultGraphsTest, TheVisibilityButtonsChooseTheCharts) {
  const std::pair<const char*, const char*> cases[] = {
      {"Command3", "00111"}, {"Command2", "10001"}, {"Command1", "01001"}, {"Command3", "00111"}, {"Command1", "01001"},
      {"Command2", "10001"},
  };
  for (const auto& [button, charts] : cases) {
    press(button);
    EXPECT_EQ(shown(), charts) << button;
  }
}

TEST_F(ResultGraphsTest, TheHistogramCountsThePointsAppendsWrote) {
  // Before any collection: the range stays 100 and -100, the counts stay, nothing counted.
  press("Command1");
  const ResultHistogram& h = histogram().histogram();
  EXPECT_EQ(h.xMin, 100);
  EXPECT_EQ(h.xMax, -100);
  EXPECT_EQ(histogram().counts().sets, 1);
  EXPECT_EQ(histogram().counts().points, 1);
  EXPECT_TRUE(h.cells.empty());
  EXPECT_EQ(histogram().setLabels(), QStringList{" 1"});

  // The first collection counts: one point, one cell.
  w().menu("mnuTPolarDisplay")->trigger();
  collect();
  press("Command1");
  EXPECT_EQ(counted(histogram().histogram()), 1);
  EXPECT_EQ(histogram().histogram().cell(1, 1), 1);

  // All points equal: one bin on each axis holding them all.
  collect(4);
  press("Command1");
  EXPECT_EQ(histogram().counts().sets, 1);
  EXPECT_EQ(histogram().counts().points, 1);
  EXPECT_EQ(histogram().histogram().cell(1, 1), 5);

  // A spread of 0.3 V in sine needs 6001 bins: that axis keeps its count, the cosine axis
  // takes its own; the points beyond the kept count are left out and said so.
  press("Command4");
  const QPointF points[] = {{0.0, 0.01}, {0.00005, 0.01}, {0.3, 0.0101}, {0.15, 0.0102}};
  for (int k = 0; k < 4; ++k) chart("Graph1").setPoint(k + 1, points[k].x(), points[k].y());
  chart("Graph1").setNumPoints(5);
  press("Command1");
  EXPECT_EQ(histogram().counts().points, 1) << "sine kept its count";
  EXPECT_EQ(histogram().counts().sets, 5) << "0.0002 V of cosine: 5 bins";
  EXPECT_EQ(histogram().histogram().cell(1, 1), 1);
  EXPECT_EQ(histogram().histogram().leftOut, 3);
  EXPECT_EQ(histogram().setLabels(), (QStringList{" 1", " 2", " 3", " 4", " 5"}));
  EXPECT_EQ(SpStatusLine, " 3 points lie beyond the histogram's bins and are not counted");
  EXPECT_EQ(shown(), "01001");
}

// The window as the operator sees it with the record filled: every control whole, and the
// pictures of the polar plot, the time plots and the histogram.
TEST_F(ResultGraphsTest, TheFilledDisplayStandsWhole) {
  instrument.sp->randomNoise = true;
  w().show();
  w().menu("mnuTPolarDisplay")->trigger();
  w().setPanelText(4, "100");
  for (int i = 0; i < 60; ++i) {
    collect();
    clk::WaitMs(500);
  }
  // The latest time with a two-digit hour, the longest the label shows.
  w().ctl<QLabel>("lblLastMeasurementTime")->setText(rt::FormatDate(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)), "General Date"));
  const auto expectWhole = [](const QString& mode) {
    const QStringList faults = layoutcheck::faults(w());
    EXPECT_TRUE(faults.isEmpty()) << mode.toStdString() << ": " << faults.join("\n").toStdString();
    layoutcheck::shoot(w(), "frmSignalProcessor-" + mode);
  };
  expectWhole("polar");
  press("Command3");
  expectWhole("time");
  press("Command1");
  EXPECT_GT(histogram().histogram().cells.size(), 1u);
  EXPECT_EQ(histogram().histogram().leftOut, 0);
  expectWhole("histogram");
}

}  // namespace
