// The cumulative file, decades, mean and user values of the distribution the View shows.
#include <gtest/gtest.h>

#include "analysis/engine/AnalysisPanel.h"
#include "analysis/results/Cumulatives.h"
#include "analysis/results/ResultSteps.h"
#include "analysis/results/SizeResultsFixture.h"

using namespace analysis;
using results_test::LinearTable;
using results_test::ReadText;

namespace {

// Unimodal classes 1..21 micron, cumulative 0.06 + 0.04 a class (0.86 at the top); bimodal
// classes the same with 0.01 + 0.045 a class.
class Cumulatives : public AppTest {
 protected:
  // Both tables are straight lines over diameters 1 to 21, so a test can work out an interpolated
  // result by hand. They end below 1 (0.86 and 0.91), which leaves room for percentages above the
  // last class.
  void SetUp() override {
    AppTest::SetUp();
    LinearTable(s.dlog, s.cumlog, 0.06f, 0.04f);
    LinearTable(s.dbi, s.cumbi, 0.01f, 0.045f);
    // The first five go to percentile[5..9] for the unimodal View and the last five to
    // percentile[10..14] for the bimodal one, each in the order 10, 16, 50, 84, 90 %. The stored
    // 16 and 84 % sizes differ from what the tables give (2.5 against 3.5 micron for the unimodal
    // 16 %), so a stored value can be told from an interpolated one.
    const float e[] = {1.23456f, 2.5f, 5.0004f, 7.5f, 9.87654f, 1.5f, 3, 6, 9, 12};
    for (int j = 0; j < 10; ++j) s.percentile[size_t(5 + j)] = e[j];
    s.mean_log = 4.56789f;
    s.mean_bi = 6.5f;
    s.psd.class_count = 21;
    s.class_multiplier = 1;
  }
  AnalysisState s;
};

}  // namespace

// A size between two classes is interpolated: 2.5 lies halfway between 0.10 and 0.14, which gives
// 12.000. At or below class 1 the answer is 0 and from the largest class on it is 100, although
// the table itself ends at 0.86. Just above class 1, 1.0001 already gives that class's 6.000. Text
// that is no number counts as 0.
TEST_F(Cumulatives, UserSizesGiveTheirCumulative) {
  CumulativeInputs in;
  in.unimodal = true;
  in.bySize = true;
  in.userSize = {"1", "0.5", "2.5", "21", "30", "abc", "20.5", "1.0001", "-3"};
  const CumulativeOutputs out = calculation_cumulatives(s, in);
  const char* expected[] = {"0.000", "0.000", "12.000", "100.000", "100.000", "0.000", "84.000", "6.000", "0.000"};
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(out.userCum[size_t(k)].value_or("-"), expected[k]) << in.userSize[size_t(k)].toStdString();
    // Blue marks the calculated column and red the one the user typed; the test by percentages
    // expects them the other way round.
    EXPECT_EQ(out.userCumColour[size_t(k)], kBlue);
    EXPECT_EQ(out.userSizeColour[size_t(k)], kRed);
    // The typed sizes get no output value, so the boxes the user filled are not rewritten.
    EXPECT_FALSE(out.userSize[size_t(k)]);
  }
}

// The unimodal table reaches 0.16 at 1 + 0.10 / 0.04 = 3.5 micron, the bimodal one at 1 + 0.15 /
// 0.045 = 4.333. A percentage equal to the last cumulative, 86, already takes the largest class.
// With neither distribution shown every answer is 0.000.
TEST_F(Cumulatives, UserPercentagesGiveTheirSize) {
  struct Case {
    bool unimodal, bimodal;
    std::array<QString, 9> cum;
    std::array<const char*, 9> size;
  } cases[] = {
      // 10, 50 and 90 are the stored percentiles to three decimals; 16 and 84 are interpolated;
      // at or below class 1 gives 0; above the top, the largest class.
      {true, false, {"10", "16", "50", "90", "6", "5", "95", "84", "86"},
       {"1.235", "3.500", "5.000", "9.877", "0.000", "0.000", "21.00", "20.50", "21.00"}},
      {false, true, {"10", "16", "50", "90", "1", "0.5", "100", "84", "x"},
       {"1.500", "4.333", "6.000", "12.00", "0.000", "0.000", "21.00", "19.44", "0.000"}},
      {false, false, {"10", "16", "50", "90", "0", "1", "2", "3", "4"},
       {"0.000", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000"}},
  };
  for (const auto& c : cases) {
    CumulativeInputs in;
    in.unimodal = c.unimodal;
    in.bimodal = c.bimodal;
    in.byPercent = true;
    in.userCum = c.cum;
    const CumulativeOutputs out = calculation_cumulatives(s, in);
    for (int k = 0; k < 9; ++k) {
      EXPECT_EQ(out.userSize[size_t(k)].value_or("-").toStdString(), c.size[size_t(k)])
          << c.unimodal << c.bimodal << " " << c.cum[size_t(k)].toStdString();
      EXPECT_EQ(out.userSizeColour[size_t(k)], kBlue);
      EXPECT_EQ(out.userCumColour[size_t(k)], kRed);
    }
  }
}

// Three decimals below 10, two from 10 and one from 100. The bounds themselves belong to the upper
// band, as 10 and 100 show.
TEST(CumulativeSizes, AreFormattedByBand) {
  EXPECT_EQ(UserSizeText(12.3456f), "12.35");
  EXPECT_EQ(UserSizeText(123.456f), "123.5");
  EXPECT_EQ(UserSizeText(0.12345f), "0.123");
  EXPECT_EQ(UserSizeText(100), "100.0");
  EXPECT_EQ(UserSizeText(10), "10.00");
}

// When both distributions are shown, the unimodal one supplies the file, the decades and the mean.
TEST_F(Cumulatives, FileDecadesAndMeanOfTheViewShown) {
  const QString header = "size          percent\r\n";
  struct Case {
    bool unimodal, bimodal;
    QString firstLines;
    std::optional<QString> decade0, mean;
  } cases[] = {
      {true, true, "1.0000        0.0600\r\n2.0000        0.1000\r\n", "1.235", "4.568"},
      {false, true, "1.0000        0.0100\r\n2.0000        0.0550\r\n", "1.500", "6.500"},
      {false, false, "", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // Set anew for each case, because the call leaves class_count at 21, as the last check of the
    // loop states.
    s.psd.class_count = 5;
    CumulativeInputs in;
    in.unimodal = c.unimodal;
    in.bimodal = c.bimodal;
    const CumulativeOutputs out = calculation_cumulatives(s, in);
    const QString text = ReadText(dataFolder() + "acum.dat");
    EXPECT_TRUE(text.startsWith(header + c.firstLines)) << text.toStdString();
    // One header line and five classes make six line ends; with no distribution shown the header
    // is still written, alone.
    EXPECT_EQ(text.count("\r\n"), c.firstLines.isEmpty() ? 1 : 6);
    EXPECT_EQ(out.decades ? (*out.decades)[0] : QString("-"), c.decade0.value_or("-"));
    EXPECT_EQ(out.mean, c.mean);
    EXPECT_EQ(s.psd.class_count, 21);
  }
}

TEST_F(Cumulatives, BimodalWalkCoversTheMultipliedClasses) {
  s.psd.class_count = 10;
  s.class_multiplier = 2;
  CumulativeInputs in;
  in.bimodal = true;
  in.bySize = true;
  in.userSize[0] = "19.5";
  const CumulativeOutputs out = calculation_cumulatives(s, in);
  EXPECT_EQ(ReadText(dataFolder() + "acum.dat").count("\r\n"), 21);
  EXPECT_EQ(out.userCum[0], "84.250");  // between classes 19 and 20
  EXPECT_EQ(s.psd.class_count, 21);
}

TEST_F(Cumulatives, ThePanelsBoxesTakeTheResults) {
  AnalysisPanel p;
  p.setTicked("mnulognormalonly", true);
  // Index 1 of optSize is the choice by percentage: the typed 16 % then comes back as a size in
  // txtUserSize.
  p.setTicked("optSize", true, 1);
  for (int k = 0; k < 9; ++k) p.setText("txtUserCum", "16", k);
  ShowCumulatives(p, calculation_cumulatives(s, CumulativeInputsOf(p)));
  EXPECT_EQ(p.text("txtCumDecades", 4), "9.877");
  EXPECT_EQ(p.text("lblMean"), "4.568");
  EXPECT_EQ(p.text("txtUserSize", 8), "3.500");
  EXPECT_EQ(p.ctl("txtUserSize", 8).foreColor, kBlue);
  EXPECT_EQ(p.ctl("txtUserCum", 8).foreColor, kRed);
}
