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
  bool wideBoxes;       // the size and pore-size boxes are wider
};
const std::array<ChartDesign, kCharts>& Charts();
// The View menu's order of the ten items (indices into Charts()).
const std::array<int, kCharts>& ViewOrder();

inline constexpr int kFirstTop = 300;
inline constexpr int kRowStep = 400;
inline constexpr int kMinChartHeight = 10;
inline constexpr int kBoxHeight = 360;
// Designed 540 and 675 twips wide; as wide as their longest value ("0.000", "0.0000") needs.
inline constexpr int kBoxWidth = 600;
inline constexpr int kWideBoxWidth = 720;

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
