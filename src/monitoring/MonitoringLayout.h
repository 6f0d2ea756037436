#pragma once
// The monitoring window's charts as data, and their layout for the ticked View items: the
// stacking order, each chart's item, axis title, bound fields and statistic boxes, and
// the geometry that a window of outer size W x H (twips) gives them.
#include <QString>
#include <array>
#include <vector>

namespace monitoring {

inline constexpr int kCharts = 10;

// The charts in stacking order, top to bottom.
enum ChartIndex {
  kPsd, kAtten, kSoundSpeed, kZeta, kConductivity, kVelocity, kWtPercent, kFitError, kPorosity, kPoreSize
};

struct Curve {
  const char* field;
  const char* legend;
};
struct StatisticBoxes {
  const char* average;
  const char* deviation;
};
struct ChartDesign {
  const char* chart;
  const char* item;     // the View item that shows it
  const char* caption;  // the item's caption
  const char* yTitle;
  std::vector<Curve> curves;
  std::vector<StatisticBoxes> rows;
  bool boundWhenShown;  // binds its field only once it is shown
  bool wideBoxes;       // designed wider (675 twips, the others 540); all are kColumnWidth now
};
const std::array<ChartDesign, kCharts>& Charts();
// The View menu's order of the ten items (indices into Charts()).
const std::array<int, kCharts>& ViewOrder();

inline constexpr int kFirstTop = 300;
inline constexpr int kRowStep = 400;
inline constexpr int kMinChartHeight = 10;
inline constexpr int kBoxHeight = 360;

struct ChartPlace {
  bool shown = false;
  int top = 0;                // shown charts only
  std::vector<int> boxTops;   // one a statistic row, shown charts only
};
struct Layout {
  int averageHeaderLeft = 0;
  int deviationHeaderLeft = 0;
  int chartHeight = kMinChartHeight;
  int chartWidth = 0;  // every chart, shown or not
  int averageBoxLeft = 0;
  int deviationBoxLeft = 0;
  std::array<ChartPlace, kCharts> charts;
};
// The layout of the charts whose items are ticked (in stacking order).
Layout ComputeLayout(int outerWidth, int outerHeight, const std::array<bool, kCharts>& ticked);

}  // namespace monitoring

namespace monitoring {

// The window as it is laid out on screen: the design's stacking, but every shown chart at
// least as high as its axes, its title and its statistic rows need (`needed`, twips, one a
// chart), on a page that scrolls when they do not fit its view; the statistic boxes in two
// columns at the page's right, beside the charts rather than over their legends. Tops are
// the page's, which starts below the header boxes.
// A box column, as wide as "Abs. Aver." and a size such as "156.1838" need (designed 540
// and 675).
inline constexpr int kColumnWidth = 1000;
inline constexpr int kGap = 100;
struct PageLayout {
  Layout layout;
  std::array<int, kCharts> heights{};  // shown charts only
  int pageHeight = 0;
};
PageLayout ComputePageLayout(int pageWidth, int viewHeight, const std::array<bool, kCharts>& ticked,
                             const std::array<int, kCharts>& needed);
// The least height, in twips, that chart `c` with an axis that needs `axisNeeds` twips
// may have: its statistic rows need theirs too.
int NeededHeight(int c, int axisNeeds);

}  // namespace monitoring
