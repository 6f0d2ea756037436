/*
 * Holds the fixed table of charts and turns a set of ticked items into positions in twips.
 * ComputeLayout divides a window's height evenly, while ComputePageLayout also respects a least
 * height for each chart and reports the total page height. Both walk the charts by table index,
 * skip unticked ones without leaving a gap, and take the number of statistic boxes from the
 * table's rows.
 */
#include "monitoring/MonitoringLayout.h"

#include <algorithm>

#include "platform/NumberForms.h"

namespace monitoring {

const std::array<ChartDesign, kCharts>& Charts() {
  // Entries stand in the order of ChartIndex, because its values index this array; moving one here
  // means moving it there. Curves and statistic rows need not match in number: graVelocity draws
  // three curves but has one row.
  static const std::array<ChartDesign, kCharts> charts = {{
      {"graPSD", "mnuVSize", "Particle Size", "Size, um", {{"PSM", "d50 uni"}, {"E12", "d50bi"}},
       {{"txtSizeAve", "txtSizeStDev"}, {"txtSizeBiAve", "txtSizeBiStDev"}}, false, true},
      {"graAtten", "mnuVAtten", "Attenuation", "Atten", {{"A3", "A3"}, {"A10", "A10"}, {"A17", "A17"}},
       {{"txtAttenuationA3Ave", "txtAttenuationA3StDev"},
        {"txtAttenuationA10Ave", "txtAttenuationA10StDev"},
        {"txtAttenuationA17Ave", "txtAttenuationA17StDev"}},
       false, false},
      {"GraSoundSpeed", "mnuVTemp", "Temperature and pH", "Temp, pH", {{"Temp", "Temp"}, {"pH", "pH"}},
       {{"txtTemperatureAve", "txtTemperatureStDev"}, {"txtpHAve", "txtpHStDev"}}, false, false},
      {"grpZetaMain", "mnuVZeta", "Zeta Potential", "Zeta", {{"zp", ""}}, {{"txtZetaAve", "txtZetaStDev"}}, false,
       false},
      {"graConductivity", "mnuVConductivity", "Conductivity", "Conductivity", {{"K1", ""}},
       {{"txtConductivityAve", "txtConductivityStDev"}}, false, false},
      {"graVelocity", "mnuVVelocity", "Velocity", "Velocity,m/s", {{"V19", ""}, {"V4", "calc uni"}, {"V5", "calc bi"}},
       {{"txtSSpeedAve", "txtSSpeedStDev"}}, false, false},
      {"graWtPercent", "mnuVWtPercent", "wt%", "wt%", {{"Cont_2", ""}, {"wtf", "wt%"}}, {{"txtWFRAve", "txtWFRStDev"}},
       false, false},
      {"graFitError", "mnuVFitError", "Fit error", "Fit %", {{"ERR_LOG", ""}, {"ERR_BI", "bi"}},
       {{"txtFitAve", "txtFitStDev"}, {"txtFitBiAve", "txtFitBiStDev"}}, false, false},
      {"graPorosity", "mnuVPorosity", "Porosity%", "Porosity, %", {{"Weight_Fraction", ""}},
       {{"txtPorosityAve", "txtPorosityStDev"}}, true, false},
      {"graPoreSize", "mnuVPoreSize", "Pore Size", "Pore size", {{"PSM", ""}}, {{"txtPoreSizeAve", "txtPoreSizeStDev"}},
       true, true},
  }};
  return charts;
}

const std::array<int, kCharts>& ViewOrder() {
  // A permutation of all ten indices that differs from the stacking order: kZeta comes first here
  // but fourth in Charts().
  static const std::array<int, kCharts> order = {kZeta,         kPsd,      kPorosity,  kPoreSize, kAtten,
                                                 kSoundSpeed,   kConductivity, kVelocity, kWtPercent, kFitError};
  return order;
}

Layout ComputeLayout(int W, int H, const std::array<bool, kCharts>& ticked) {
  Layout out;
  out.averageHeaderLeft = W - 1800;
  out.deviationHeaderLeft = W - 1000;
  int n = 0;
  for (bool t : ticked) n += t ? 1 : 0;
  // 1300 twips come off the height before it is shared: with H = 9300 and four ticked charts each
  // gets 2000, so the tops are 300, 2300, 4300 and 6300. With nothing ticked the division by zero
  // is skipped and the default height stays.
  if (n >= 1) out.chartHeight = int(rt::RoundHalfEven(double(H - 300 - 1000) / n));
  if (out.chartHeight < kMinChartHeight) out.chartHeight = kMinChartHeight;
  out.chartWidth = W - 900;
  out.averageBoxLeft = W - 1700;
  out.deviationBoxLeft = W - 800;
  int k = 0;
  for (int c = 0; c < kCharts; ++c) {
    ChartPlace& p = out.charts[size_t(c)];
    if (!ticked[size_t(c)]) continue;
    p.shown = true;
    p.top = kFirstTop + out.chartHeight * k;
    // r counts from 1, so the first box sits one kRowStep below the chart's top.
    for (size_t r = 1; r <= Charts()[size_t(c)].rows.size(); ++r) p.boxTops.push_back(p.top + kRowStep * int(r));
    ++k;
  }
  return out;
}

}  // namespace monitoring

namespace monitoring {

namespace {
// Heights in whole pixels, so that the charts' tops add up on screen as they do here.
constexpr int kPixel = 15;
int PixelsUp(int twips) { return (twips + kPixel - 1) / kPixel * kPixel; }
int PixelsDown(int twips) { return twips / kPixel * kPixel; }
}  // namespace

int NeededHeight(int c, int axisNeeds) {
  const int rows = int(Charts()[size_t(c)].rows.size());
  // Three rows need 3 * 400 + 360 + 100 = 1660 twips, which rounds up to 1665; an axis that needs
  // more than the rows decides instead.
  return PixelsUp(std::max(axisNeeds, kRowStep * rows + kBoxHeight + kGap));
}

PageLayout ComputePageLayout(int pageWidth, int viewHeight, const std::array<bool, kCharts>& ticked,
                             const std::array<int, kCharts>& needed) {
  PageLayout out;
  Layout& l = out.layout;
  // Placed from the right edge inwards: a page 10000 wide puts the deviation column at 8900 and
  // the average column at 7800, and leaves the charts 7600.
  l.deviationBoxLeft = pageWidth - kGap - kColumnWidth;
  l.averageBoxLeft = l.deviationBoxLeft - kGap - kColumnWidth;
  l.deviationHeaderLeft = l.deviationBoxLeft;
  l.averageHeaderLeft = l.averageBoxLeft;
  l.chartWidth = std::max(kMinChartHeight, l.averageBoxLeft - kGap - 100);
  int n = 0;
  for (bool t : ticked) n += t ? 1 : 0;
  // Shared out as the design shares the window, when that leaves each chart what it needs.
  l.chartHeight = n > 0 ? std::max(kMinChartHeight, PixelsDown(viewHeight / n)) : kMinChartHeight;
  int top = 0;
  for (int c = 0; c < kCharts; ++c) {
    if (!ticked[size_t(c)]) continue;
    ChartPlace& p = l.charts[size_t(c)];
    p.shown = true;
    p.top = top;
    // A chart can outgrow the even share without shrinking the others: a view of 6000 with four
    // charts gives 1500 each, and one that needs 1665 makes the page 6165 high, taller than the
    // view. A larger `needed` that is no multiple of 15 would take the tops after it off whole
    // pixels.
    const int h = std::max(l.chartHeight, needed[size_t(c)]);
    out.heights[size_t(c)] = h;
    for (size_t r = 0; r < Charts()[size_t(c)].rows.size(); ++r) p.boxTops.push_back(top + kRowStep * int(r) + kGap);
    top += h;
  }
  out.pageHeight = top;
  return out;
}

}  // namespace monitoring
