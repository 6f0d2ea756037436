#include <QLineEdit>
#include <QPalette>

#include "support/MainByName.h"
#include "sample/ContentBoxes.h"
#include "sample/SampleTestSupport.h"
#include "sample/BoxInput.h"
#include "platform/NumberForms.h"
#include "support/FocusDriver.h"

namespace {

const char* const kBoxes[] = {"WEIGHT_G_M", "WEIGHT_G_2", "WEIGHT_G_3", "Weight_P_M", "Weight_P_2", "Weight_P_3",
                              "VOLUME_M_M", "VOLUME_M_2", "VOLUME_M_3", "Volume_P_M", "Volume_P_2", "Volume_P_3",
                              "Total_Weight", "Total_Volume", "txtWeightFractionTotal"};
const char* const kCleanQuestion =
    "Sample will be over-defined if you make changes. Click OK to erase present values. Click Cancel to keep values";

class ContentBoxesTest : public SampleTest {
 protected:
  // rm 1, r2 2 and, for three phases, r3 3.
  void twoPhases() {
    twoPhase({.name = "Water", .densityCo = 1}, {.name = "Silica", .freezing = 1500, .densityCo = 2});
  }
  void threePhases() {
    twoPhases();
    addMaterial({.name = "Extra", .freezing = 1500, .densityCo = 3});
    choose("phase_3", "Solid", "Extra");
    sample::ShowExtraDispersePhase();
  }
  void fill(std::initializer_list<std::pair<const char*, const char*>> boxes) {
    for (const auto& [box, value] : boxes) setText(box, value);
  }
  // The boxes that hold a text, as "name=text".
  QStringList filled() {
    QStringList out;
    for (const char* b : kBoxes)
      if (!text(b).isEmpty()) out << QString("%1=%2").arg(b, text(b));
    return out;
  }
  bool red(const char* box) { return w().ctl<QWidget>(box)->palette().color(QPalette::Text) == QColor(255, 0, 0); }
  // Every text a content box is given from now on, as "name=text", in order.
  void recordWrites() {
    for (const char* b : kBoxes)
      QObject::connect(w().ctl<QLineEdit>(b), &QLineEdit::textChanged,
                       [this, b](const QString& t) { writes << QString("%1=%2").arg(b, t); });
  }
  QStringList writes;
};

TEST_F(ContentBoxesTest, EnteringABoxMarksItAndAsksBeforeAValueIsErased) {
  twoPhases();
  FocusDriver focus(w());
  struct Case {
    const char* box;
    bool red;
    bool guard;
  } cases[] = {{"Weight_P_M", true, true},  {"WEIGHT_G_2", true, true},   {"WEIGHT_G_3", false, true},
               {"Total_Weight", true, false}, {"Total_Volume", true, false}, {"VOLUME_M_2", true, true},
               {"VOLUME_M_3", false, true},  {"Volume_P_2", true, true}};
  for (const Case& c : cases) {
    sample::SetVisible(Named(c.box), true);
    for (const char* value : {"", "0", "-1", "2.5"}) {
      op->clear();
      sample::cut();
      setText(c.box, value);
      op->answer(prompts::Cancel);
      focus.enter(c.box);
      const bool asks = c.guard && QString(value) == "2.5";
      EXPECT_EQ(op->asked().size(), asks ? 1u : 0u) << c.box << " holding " << value;
      if (asks) EXPECT_EQ(op->asked()[0].text, kCleanQuestion);
      EXPECT_EQ(red(c.box), c.red) << c.box;
      EXPECT_EQ(text(c.box), value) << "Cancel keeps the value";
      focus.leave();
      sample::cut();
      setText(c.box, "");  // the extra phase's amounts are no content the clean-up empties
    }
  }
  // OK erases the content and the entered box's mark too.
  op->clear();
  fill({{"Weight_P_M", "80"}, {"Weight_P_2", "20"}});
  op->answer(prompts::OK);
  focus.enter("Weight_P_M");
  EXPECT_EQ(filled(), QStringList());
  EXPECT_FALSE(red("Weight_P_M"));
}

TEST_F(ContentBoxesTest, WeightsInGramsDeriveTheirVolumeAndTheOtherWeight) {
  twoPhases();
  FocusDriver focus(w());
  focus.fill("WEIGHT_G_2", "10");
  EXPECT_EQ(filled(), QStringList({"WEIGHT_G_2=10", "VOLUME_M_2=5."}));

  sample::cut();
  setText("WEIGHT_G_M", "90");
  focus.fill("WEIGHT_G_2", "10");
  EXPECT_EQ(text("Total_Weight"), "100.");
  EXPECT_EQ(text("Weight_P_2"), "10.") << "calculation completes the rest";
  EXPECT_EQ(text("Total_Volume"), "95.");

  sample::cut();
  fill({{"Weight_P_M", "80"}, {"Weight_P_2", "20"}});
  focus.fill("WEIGHT_G_2", "10");
  EXPECT_EQ(text("WEIGHT_G_M"), "40.");
  EXPECT_EQ(text("Total_Weight"), "50.");

  // The mirrored handler, and a weight percentage of the other phase alone.
  sample::cut();
  fill({{"Weight_P_2", "20"}});
  focus.fill("WEIGHT_G_M", "40");
  EXPECT_EQ(text("VOLUME_M_M"), "40.");
  EXPECT_EQ(text("WEIGHT_G_2"), "") << "wm not given: the percentage case is passed over";
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(ContentBoxesTest, AnEmptyDensityFailsTheVolumeAndTheHandlerGoesOnWithTheOldOne) {
  twoPhases();
  setText("Density_2", "");
  fill({{"VOLUME_M_2", "7"}, {"WEIGHT_G_2", "10"}, {"Total_Weight", "30"}});
  expectReports(5);
  sample::WEIGHT_G_2_LostFocus();
  EXPECT_EQ(reports()[0].procedureText, ".Weight_G_2_LostFocus");
  EXPECT_EQ(reports()[0].errorNumber, rt::ErrDivisionByZero);
  EXPECT_EQ(text("VOLUME_M_2"), "7");
  EXPECT_EQ(text("WEIGHT_G_M"), "20.") << "Wt given: the other weight";
  // calculation then divides by the empty density itself.
  for (size_t i = 1; i < reports().size(); ++i) EXPECT_EQ(reports()[i].procedureText, "frmExpProt.calculation");
}

TEST_F(ContentBoxesTest, TheMediumsWeightReportsUnderItsOwnProcedureText) {
  twoPhases();
  setText("Density_M", "");
  fill({{"VOLUME_M_M", "7"}, {"WEIGHT_G_M", "10"}});
  expectReports(1);
  sample::WEIGHT_G_M_LostFocus();
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedureText, ".Weight_G_M_LostFocusload");
  EXPECT_EQ(text("VOLUME_M_M"), "7");
}

TEST_F(ContentBoxesTest, TotalsDeriveTheWeightsInTheirOwnCaseOrder) {
  twoPhases();
  FocusDriver focus(w());
  setText("WEIGHT_G_M", "40");
  focus.fill("Total_Weight", "50");
  EXPECT_EQ(text("WEIGHT_G_2"), "10.");

  sample::cut();
  setText("WEIGHT_G_M", "90");
  focus.fill("Total_Volume", "100");
  EXPECT_EQ(text("WEIGHT_G_2"), "20.");
  EXPECT_EQ(text("Total_Weight"), "110.");

  // Given several amounts, Total_Volume takes Wm before Wt, Total_Weight Wm before W2.
  sample::cut();
  fill({{"WEIGHT_G_M", "90"}, {"Total_Weight", "500"}});
  focus.fill("Total_Volume", "100");
  EXPECT_EQ(text("WEIGHT_G_2"), "20.");
  EXPECT_EQ(text("Total_Weight"), "110.");
  sample::cut();
  fill({{"WEIGHT_G_M", "40"}, {"WEIGHT_G_2", "5"}});
  focus.fill("Total_Weight", "50");
  EXPECT_EQ(text("WEIGHT_G_2"), "10.");
  EXPECT_EQ(text("WEIGHT_G_M"), "40");
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(ContentBoxesTest, ThePycnometerCaseAlwaysEndsWithItsMessage) {
  twoPhases();
  fill({{"Total_Weight", "120"}, {"Total_Volume", "100"}, {"Weight_P_2", "25"}});
  for (void (*leave)() : {&sample::Total_Weight_LostFocus, &sample::Total_Volume_LostFocus}) {
    op->clear();
    leave();
    ASSERT_EQ(op->asked().size(), 1u);
    EXPECT_TRUE(op->asked()[0].text.startsWith("If you want to calculate density of particles using pyncnometer"));
  }
  // rm 1: 120 g in 100 ml at 25 %: 30 g of particles in 100 - 90 ml.
  EXPECT_EQ(text("Density_2"), "3.");
  // A three-phase sample is refused by the pycnometer, and the message still follows.
  addMaterial({.name = "Extra", .freezing = 1500, .densityCo = 3});
  choose("phase_3", "Solid", "Extra");
  fill({{"Total_Weight", "120"}, {"Total_Volume", "100"}, {"Weight_P_2", "25"}});
  op->clear();
  sample::Total_Volume_LostFocus();
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[0].text, "Pyncnometer works only for two-phase system");
  EXPECT_TRUE(op->asked()[1].text.startsWith("If you want to calculate density of particles using pyncnometer"));
}

TEST_F(ContentBoxesTest, VolumesInMlBecomeWeights) {
  twoPhases();
  FocusDriver focus(w());
  setText("WEIGHT_G_M", "90");
  focus.fill("VOLUME_M_2", "5");
  EXPECT_EQ(text("WEIGHT_G_2"), "10.");
  EXPECT_EQ(text("Total_Weight"), "100.");
  sample::cut();
  focus.fill("VOLUME_M_2", "");
  EXPECT_EQ(filled(), QStringList({"WEIGHT_G_2=."}));
  sample::cut();
  sample::SetVisible(MainCtl::VOLUME_M_3, true);
  focus.fill("VOLUME_M_3", "5");
  EXPECT_EQ(filled(), QStringList({"VOLUME_M_3=5"})) << "the extra phase's volume derives nothing";
}

TEST_F(ContentBoxesTest, TwoPhaseVolumePercentagesCompleteEachOther) {
  twoPhases();
  FocusDriver focus(w());
  focus.fill("Volume_P_2", "30");
  EXPECT_EQ(text("Volume_P_M"), "70.");
  EXPECT_EQ(text("Weight_P_2"), "46.15");
  EXPECT_EQ(text("Weight_P_M"), "53.85");
  sample::cut();
  focus.fill("Volume_P_M", "70");
  EXPECT_EQ(text("Volume_P_2"), "30.");
}

TEST_F(ContentBoxesTest, ThreePhaseVolumeChecksRunInTurnOnTheRefreshedValues) {
  threePhases();
  FocusDriver focus(w());
  setText("Volume_P_3", "10");
  focus.enter("Volume_P_2");
  focus.type("20");
  recordWrites();
  focus.leave();
  ASSERT_GE(writes.size(), 5);
  // Check 1, then vol_wei_p3 on its result, then check 2 on the refreshed fm.
  EXPECT_EQ(writes.mid(0, 5), QStringList({"Volume_P_M=70.", "Weight_P_2=28.57", "Weight_P_3=21.43", "Weight_P_M=50.",
                                           "Volume_P_3=10."}));
  // The later checks derive the same sample again from the two-decimal percentages.
  EXPECT_NEAR(sample::Number(MainCtl::Volume_P_2), 20, 0.05);
  EXPECT_NEAR(sample::Number(MainCtl::Volume_P_3), 10, 0.05);
  EXPECT_NEAR(sample::Number(MainCtl::Weight_P_M), 50, 0.05);
}

TEST_F(ContentBoxesTest, AFaultyFormulaIsStoredReportedAndTheBoxKeepsItsText) {
  // r3 = rm: formula B divides by zero in check 4 of Volume_P_2.
  twoPhases();
  addMaterial({.name = "Extra", .freezing = 1500, .densityCo = 1});
  choose("phase_3", "Solid", "Extra");
  fill({{"Volume_P_2", "20"}, {"Weight_P_2", "30"}, {"Volume_P_3", "x"}});
  expectReports(3);
  sample::Volume_P_2_LostFocus();
  ASSERT_EQ(reports().size(), 3u);
  for (const auto& r : reports()) EXPECT_EQ(r.procedureText, ".Volume_P_2_LostFocus");
  EXPECT_EQ(reports()[0].errorNumber, rt::ErrDivisionByZero);
  EXPECT_EQ(text("Volume_P_3"), "x") << "the faulty value is not written";
  EXPECT_EQ(text("Volume_P_M"), "");
}

TEST_F(ContentBoxesTest, WeightPercentagesOfThreePhases) {
  threePhases();
  FocusDriver focus(w());
  // The extra phase's percentage is normalised before it is left.
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {{"12.5%", "12.5"}, {"7", "7.0"}, {"2.34567", "2.346"}, {"", "0.0"}};
  for (const Case& c : cases) {
    sample::cut();
    focus.fill("Weight_P_3", c.typed);
    EXPECT_EQ(text("Weight_P_3"), c.shown) << c.typed;
  }
  sample::cut();
  setText("Volume_P_3", "5");
  focus.fill("Weight_P_3", "12.5");
  EXPECT_EQ(text("Volume_P_2"), "10.");
  EXPECT_EQ(text("Volume_P_M"), "85.");
  EXPECT_EQ(text("Weight_P_2"), "16.67");
  EXPECT_EQ(text("Weight_P_M"), "70.83");
  EXPECT_EQ(text("txtWeightFractionTotal"), "29.17");

  sample::cut();
  setText("txtWeightFractionTotal", "");
  setText("Weight_P_3", "10");
  focus.fill("txtWeightFractionTotal", "30");
  EXPECT_EQ(text("Weight_P_2"), "20.");
  EXPECT_EQ(text("Weight_P_M"), "70.");
  EXPECT_FALSE(text("Volume_P_2").isEmpty()) << "the weight percentages became volume percentages";

  // All five blocks run in turn; the later ones derive the sample again from the
  // two-decimal volume percentages.
  sample::cut();
  setText("Weight_P_3", "10");
  focus.fill("Weight_P_M", "75");
  EXPECT_NEAR(sample::Number(MainCtl::Weight_P_2), 15, 0.1);
  EXPECT_NEAR(sample::Number(MainCtl::Weight_P_3), 10, 0.1);
  EXPECT_NEAR(sample::Number(MainCtl::Weight_P_M), 75, 0.1);
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(ContentBoxesTest, TheTotalDispersedPercentageWithoutAnyPercentage) {
  threePhases();
  fill({{"Volume_P_2", "20"}, {"Volume_P_3", "10"}, {"txtWeightFractionTotal", "30"}});
  sample::txtWeightFractionTotal_LostFocus();
  EXPECT_EQ(text("Volume_P_2"), "");
  EXPECT_EQ(text("Volume_P_3"), "");
  EXPECT_EQ(text("Weight_P_M"), "70.");
}

}  // namespace

namespace {

// The operator types one value and goes on with Tab: the boxes it derived ask nothing, and
// OK to the question never erases what was just typed.
TEST_F(ContentBoxesTest, TheFirstValueTypedIsNeitherQuestionedNorErased) {
  twoPhases();
  FocusDriver focus(w(), "Manufacturer");
  op->clear();
  focus.enter("Weight_P_2");
  focus.type("5");
  focus.enter("Weight_P_M");
  EXPECT_TRUE(op->asked().empty()) << "95 was derived from the 5 typed";
  EXPECT_EQ(text("Weight_P_2"), "5.0");
  EXPECT_FALSE(text("Weight_P_M").isEmpty());
  focus.leave();

  // The operator's own value asks before it changes; OK erases it with what was derived from
  // it, for the value about to be typed in its place.
  op->answer(prompts::OK);
  focus.enter("Weight_P_2");
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, kCleanQuestion);
  EXPECT_EQ(text("Weight_P_M"), "");
  EXPECT_EQ(text("Weight_P_2"), "");
  focus.leave();
}

// The operator typed 5 %wt, comes back to change it and answers the over-defined question:
// what is typed after the answer is what the sample holds, and a box only passed through
// derives nothing.
TEST_F(ContentBoxesTest, AnAnsweredOverDefinedQuestionKeepsWhatIsTypedNext) {
  twoPhases();
  FocusDriver focus(w());
  struct Case {
    const char* name;
    const char* box;  // entered after the 5 was typed
    int answer;
    const char* typed;  // nullptr: left as found
    const char* w2;
    const char* wm;
    bool asks;
  } cases[] = {
      {"OK, then 10 typed", "Weight_P_2", prompts::OK, "10", "10.0", "90.", true},
      {"Cancel, nothing typed", "Weight_P_2", prompts::Cancel, nullptr, "5.0", "95.", true},
      {"OK, nothing typed", "Weight_P_2", prompts::OK, nullptr, "0.0", "", true},
      {"the derived medium left as found", "Weight_P_M", prompts::OK, nullptr, "5.0", "95.", false},
      {"the derived %vl left as found", "Volume_P_2", prompts::OK, nullptr, "5.0", "95.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sample::cut();
    setText("txtWeightFractionTotal", "");
    op->clear();
    focus.fill("Weight_P_2", "5");
    ASSERT_EQ(text("Weight_P_2"), "5.0");
    op->answer(c.answer);
    focus.enter(c.box);
    EXPECT_EQ(op->asked().size(), c.asks ? 1u : 0u);
    if (!c.asks) op->clear();
    if (c.typed) focus.type(c.typed);
    focus.leave();
    EXPECT_EQ(text("Weight_P_2"), c.w2);
    EXPECT_EQ(text("Weight_P_M"), c.wm);
  }
}

// With a total volume the typed %wt derives its amounts through two-decimal boxes; passing
// through a derived %vl on the way to Run must not turn 10 into 9.99.
TEST_F(ContentBoxesTest, PassingThroughDerivedBoxesLeavesTheTypedPercentage) {
  twoPhase({.name = "water", .densityCo = 0.997}, {.name = "Silica", .freezing = 1500, .densityCo = 2.2});
  FocusDriver focus(w());
  setText("Total_Volume", "100");
  focus.fill("Weight_P_2", "10");
  ASSERT_EQ(text("Weight_P_2"), "10.0");
  for (const char* box : {"Volume_P_2", "Volume_P_M", "VOLUME_M_2", "WEIGHT_G_2", "Total_Weight", "Weight_P_M"}) {
    focus.enter(box);
    focus.leave();
    EXPECT_EQ(text("Weight_P_2"), "10.0") << "after " << box;
    EXPECT_DOUBLE_EQ(rt::Val(text("Weight_P_M")), 90) << "after " << box;
  }
  EXPECT_TRUE(op->asked().empty());
}

}  // namespace
