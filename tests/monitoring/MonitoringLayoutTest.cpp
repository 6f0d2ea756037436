// The stacked charts' layout: heights, tops, the statistic rows and the header boxes, for the
// window's edge cases.
#include <QStringList>
#include <gtest/gtest.h>

#include "monitoring/MonitoringLayout.h"

namespace {

using namespace monitoring;

// Takes chart indexes, not positions: the order in the list has no effect, and a chart that isn't
// named stays unticked.
std::array<bool, kCharts> Ticked(std::initializer_list<int> charts) {
  std::array<bool, kCharts> t{};
  for (int c : charts) t[size_t(c)] = true;
  return t;
}

// One window and its expected layout. `h` is the height shared by the charts, and `tops` lists
// just the charts that should be shown.
struct Case {
  const char* what;
  std::array<bool, kCharts> ticked;
  int W, H;
  int h;
  std::vector<std::pair<int, int>> tops;  // chart, top
};

TEST(MonitoringLayoutTest, ChartHeightsAndTopsFollowTheTickedItems) {
  const Case cases[] = {
      {"none ticked", Ticked({}), 15360, 5760, 10, {}},
      {"one chart", Ticked({kZeta}), 15360, 5760, 4460, {{kZeta, 300}}},
      {"too low a window", Ticked({kZeta, kAtten, kPoreSize}), 15360, 1320, 10,
       {{kAtten, 300}, {kZeta, 310}, {kPoreSize, 320}}},
      {"minimised", Ticked({kPsd}), 15360, 450, 10, {{kPsd, 300}}},
      {"nine in 10300", Ticked({kPsd, kAtten, kSoundSpeed, kZeta, kConductivity, kVelocity, kWtPercent, kFitError, kPorosity}),
       15360, 10300, 1000,
       {{kPsd, 300}, {kAtten, 1300}, {kSoundSpeed, 2300}, {kZeta, 3300}, {kConductivity, 4300}, {kVelocity, 5300},
        {kWtPercent, 6300}, {kFitError, 7300}, {kPorosity, 8300}}},
      {"a half to the even below", Ticked({kZeta, kPoreSize}), 15360, 2305, 502, {{kZeta, 300}, {kPoreSize, 802}}},
      {"a half to the even above", Ticked({kZeta, kPoreSize}), 15360, 2307, 504, {{kZeta, 300}, {kPoreSize, 804}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Layout l = ComputeLayout(c.W, c.H, c.ticked);
    EXPECT_EQ(l.chartHeight, c.h);
    // The width and the four left edges hang on W alone, so they are checked for every case, also
    // with nothing ticked.
    EXPECT_EQ(l.chartWidth, c.W - 900);
    EXPECT_EQ(l.averageHeaderLeft, c.W - 1800);
    EXPECT_EQ(l.deviationHeaderLeft, c.W - 1000);
    EXPECT_EQ(l.averageBoxLeft, c.W - 1700);
    EXPECT_EQ(l.deviationBoxLeft, c.W - 800);
    // The loop over `tops` sees only the listed charts, so the count is what catches a chart shown
    // without being ticked.
    int shown = 0;
    for (int k = 0; k < kCharts; ++k) shown += l.charts[size_t(k)].shown ? 1 : 0;
    EXPECT_EQ(shown, int(c.tops.size()));
    for (const auto& [chart, top] : c.tops) {
      EXPECT_TRUE(l.charts[size_t(chart)].shown) << Charts()[size_t(chart)].chart;
      EXPECT_EQ(l.charts[size_t(chart)].top, top) << Charts()[size_t(chart)].chart;
    }
  }
}

// Three charts in 10300 get 3000 each and attenuation comes first at 300, so its three rows stand
// at 700, 1100 and 1500. The number of rows belongs to the chart: one for zeta, two for the fit
// error. A chart that isn't shown has no box tops at all.
TEST(MonitoringLayoutTest, EachStatisticRowStandsFourHundredTwipsBelowTheOneBefore) {
  const Layout l = ComputeLayout(15360, 10300, Ticked({kAtten, kZeta, kFitError}));
  EXPECT_EQ(l.charts[kAtten].boxTops, (std::vector<int>{700, 1100, 1500}));
  EXPECT_EQ(l.charts[kZeta].boxTops, (std::vector<int>{l.charts[kZeta].top + 400}));
  EXPECT_EQ(l.charts[kFitError].boxTops, (std::vector<int>{l.charts[kFitError].top + 400, l.charts[kFitError].top + 800}));
  EXPECT_TRUE(l.charts[kPsd].boxTops.empty());
}

// The menu order differs from the stacking order: zeta leads the menu, but attenuation stands
// above it among the charts.
TEST(MonitoringLayoutTest, TheViewMenuListsTheTenItemsInItsOwnOrder) {
  QStringList captions;
  for (int c : ViewOrder()) captions << Charts()[size_t(c)].caption;
  EXPECT_EQ(captions.join('|').toStdString(),
            "Zeta Potential|Particle Size|Porosity%|Pore Size|Attenuation|Temperature and pH|Conductivity|Velocity|wt%|"
            "Fit error");
}

}  // namespace

namespace {

// On screen: the view shared out while every chart gets what its axes and rows need, and
// the page growing past the view (to scroll) where they do not fit.
TEST(MonitoringPageLayoutTest, ChartsShareTheViewButNeverFallBelowWhatTheyNeed) {
  // Every chart needs the same 1800 here, so a case turns only on the view's height and the number
  // ticked.
  std::array<int, kCharts> needed{};
  needed.fill(1800);
  const struct {
    const char* what;
    std::array<bool, kCharts> ticked;
    int viewHeight;
    int height;  // of every shown chart
    int page;
  } cases[] = {
      {"one fills the view", Ticked({kZeta}), 6000, 6000, 6000},
      {"three share it", Ticked({kZeta, kAtten, kPoreSize}), 6000, 1995, 5985},
      {"nine keep their height", Ticked({kPsd, kAtten, kSoundSpeed, kZeta, kConductivity, kVelocity, kWtPercent,
                                         kFitError, kPorosity}),
       6000, 1800, 9 * 1800},
      {"none", Ticked({}), 6000, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Three charts in 6000 get 1995 each, not 2000, so the page ends at 5985, just inside the
    // view. Nine would get under 700 each, so they keep 1800 and the page grows to 16200.
    const PageLayout p = ComputePageLayout(15000, c.viewHeight, c.ticked, needed);
    EXPECT_EQ(p.pageHeight, c.page);
    // On the page the first chart starts at 0, not at 300 as in the window layout, and each next
    // one starts where the one before ends.
    int top = 0;
    for (int k = 0; k < kCharts; ++k) {
      if (!c.ticked[size_t(k)]) continue;
      EXPECT_EQ(p.layout.charts[size_t(k)].top, top) << Charts()[size_t(k)].chart;
      EXPECT_EQ(p.heights[size_t(k)], c.height) << Charts()[size_t(k)].chart;
      top += p.heights[size_t(k)];
    }
    // The boxes in two columns right of the charts, inside the page.
    EXPECT_GT(p.layout.averageBoxLeft, 100 + p.layout.chartWidth);
    // The deviation column follows the average column after one gap, and its right edge must stay
    // within the page width of 15000.
    EXPECT_EQ(p.layout.deviationBoxLeft, p.layout.averageBoxLeft + kColumnWidth + kGap);
    EXPECT_LE(p.layout.deviationBoxLeft + kColumnWidth, 15000);
  }
  // Three statistic rows need their room even where the axes need less.
  EXPECT_GE(NeededHeight(kAtten, 0), 3 * kRowStep + kBoxHeight);
}

}  // namespace
