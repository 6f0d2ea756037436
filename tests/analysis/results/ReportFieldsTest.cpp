// The report's electric values and the overlay's pairing of kept points, without a window.
#include <gtest/gtest.h>

#include "analysis/results/AnalysisLayout.h"
#include "analysis/results/Overlay.h"

namespace {

using namespace analysis;

// The text is in micron and the result is a thousand times as large. Numbers of zero or more carry
// a leading blank where the minus sign would stand, and a fraction has no zero before its point.
// An empty text counts as 0.
TEST(ReportFields, DebyeLengthInNanometresInThePlainForm) {
  const struct {
    const char* kapa;
    const char* shown;
  } cases[] = {{"0.0125", " 12.5"}, {"0", " 0"}, {"", " 0"}, {"-0.002", "-2"}, {"1.5E-3", " 1.5"}, {"0.0001234567", " .1234567"}};
  for (const auto& c : cases) EXPECT_EQ(DebyeLengthReportText(c.kapa), c.shown) << c.kapa;
}

TEST(ReportFields, TheSixValuesInTheirOrder) {
  const std::vector<QString> t = ElectricReportTexts({"0.05", "0.0125", "1.5", "2.25", "0.3", "4.5"});
  EXPECT_EQ(t, (std::vector<QString>{"0.05", " 12.5", "1.5", "2.25", "0.3", "4.5"}));
}

// Flags and values are indexed by point, frequencies by kept point. The sixth point is flagged as
// kept but has no frequency left, so its value 60 is dropped.
TEST(ReportFields, EachKeptFrequencyTakesTheValueOfItsOwnPoint) {
  OverlayRecord r;
  // Points 2 and 4 left out: the kept frequencies are those of points 1, 3 and 5.
  PairKeptPoints(r, {1.0f, 3.0f, 5.0f}, {true, false, true, false, true, true}, {10, 20, 30, 40, 50, 60});
  EXPECT_EQ(r.frequency, (std::vector<float>{1.0f, 3.0f, 5.0f}));
  EXPECT_EQ(r.attenuation, (std::vector<double>{10, 30, 50}));
}

// Each record takes two cells a line in the order given; b has one point, so the second line opens
// with two empty cells.
TEST(ReportFields, OverlayLinesRunToTheLongestRecordWithEmptyCells) {
  OverlayRecord a, b;
  a.frequency = {1.5f, 2.0f};
  a.attenuation = {0.25, 3};
  b.frequency = {1.0f};
  b.attenuation = {-2};
  EXPECT_EQ(OverlayAttenuationLines({b, a}), (QStringList{" 1 ,-2 , 1.5 , .25 ,", ",, 2 , 3 ,"}));
  EXPECT_TRUE(OverlayAttenuationLines({}).isEmpty());
  // Unlike the attenuation lines, the distribution lines keep their full number even without a
  // record.
  EXPECT_EQ(OverlayDistributionLines({}).size(), kOverlayClasses);
}

}  // namespace
