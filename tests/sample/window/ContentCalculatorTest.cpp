/*
 * Checks the sample's content arithmetic by driving its functions through the window's boxes. A
 * test chooses materials, writes texts into the boxes, calls one step such as calculation() or
 * calculate_content(), and reads back the texts, the button's Tag, the prompts and the error
 * reports. The boxes are the shared state: a step works on whatever earlier steps left in them, so
 * the order of fills and calls within a test matters. Marker texts such as "keep" or "old" show
 * whether a box was written at all.
 */
#include <QApplication>
#include <QPalette>

#include "platform/NumberForms.h"

#include "sample/SampleTestSupport.h"

namespace {

class ContentCalculatorTest : public SampleTest {
 protected:
  // Water-like medium and a dispersed phase, as the tests of the mixture need them.
  void sample(double mediumDensity, double mediumSpeed, double phaseDensity, double phaseSpeed) {
    twoPhase({.name = "Medium", .densityCo = mediumDensity, .speedCo = mediumSpeed},
             {.name = "Phase", .freezing = 1500, .densityCo = phaseDensity, .speedCo = phaseSpeed});
  }
  // calculate_content() leaves its verdict in this property: "1" when the content is accepted, "0"
  // when it is refused with a message.
  QString tag() { return w().ctl<QPushButton>("cmdCalculateSampleContent")->property("Tag").toString(); }
  // Writes just the boxes named; the others keep what the previous step put there, and several
  // tests count on that.
  void fill(std::initializer_list<std::pair<const char*, const char*>> boxes) {
    for (const auto& [box, value] : boxes) setText(box, value);
  }
  QColor textColour(const char* box) { return w().ctl<QWidget>(box)->palette().color(QPalette::Text); }
};

TEST_F(ContentCalculatorTest, WithoutADispersedPhaseTheMixtureIsTheMedium) {
  addMaterial({.name = "Water", .densityCo = 0.997, .speedCo = 1497});
  addMaterial({.name = "Silica", .freezing = 1700});
  choose("Medium", "Liquid", "Water");
  // With no dispersed phase the content boxes can stay empty: the medium's density and speed pass
  // straight to the results, and the under-defined question is not asked.
  choose("phase_2", "Solid", " none");
  w().ctl<QPushButton>("cmdCalculateSampleContent")->click();
  EXPECT_EQ(tag(), "1");
  EXPECT_EQ(text("txtDensityDispersion"), "0.997");
  EXPECT_EQ(text("lblWoodSpeed"), "1497.0");
  EXPECT_EQ(text("txtGivenSoundSpeed"), "1497.0");
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(ContentCalculatorTest, WoodsSpeedOfTwoAndThreePhases) {
  sample(1.0, 1500, 2.5, 6000);
  fill({{"Weight_P_M", "78.26"}, {"Weight_P_2", "21.74"}, {"Volume_P_M", "90"}, {"Volume_P_2", "10"}});
  // The fixture's own sample() does not hide the namespace, because a name before :: is looked up
  // among namespaces, types and templates only.
  sample::calculate_content();
  EXPECT_EQ(tag(), "1");
  // 0.9 x 1 + 0.1 x 2.5 = 1.150. The compressibility is 0.9 / (1 x 1500²) + 0.1 / (2.5 x 6000²) =
  // 4.0111e-7, and 1 / sqrt(1.15 x 4.0111e-7) gives the 1472.4 below.
  EXPECT_EQ(text("txtDensityDispersion"), "1.150");
  EXPECT_EQ(text("lblWoodSpeed"), "1472.4");
  EXPECT_EQ(text("txtGivenSoundSpeed"), "1472.4");
  addMaterial({.name = "Extra", .freezing = 1500, .densityCo = 4.0, .speedCo = 3000});
  choose("phase_3", "Solid", "Extra");
  fill({{"Weight_P_M", "60"}, {"Volume_P_2", "10"}, {"Volume_P_3", "5"}});
  sample::calculate_content();
  EXPECT_EQ(tag(), "1") << "three-phase: only the medium's weight percentage is checked";
  // 0.85 x 1 + 0.10 x 2.5 + 0.05 x 4 = 1.300: the medium counts with the 85 % that the two phases
  // leave, not with the 90 filled in before.
  EXPECT_EQ(text("txtDensityDispersion"), "1.300");
  EXPECT_EQ(text("lblWoodSpeed"), "1422.3");
  // A blank speed of the extra phase zeroes both results; a blank speed of phase 2 in a two-phase
  // sample falls back to the medium instead, as the next test shows.
  setText("Sound_3", " ");
  sample::calculate_content();
  EXPECT_EQ(text("txtDensityDispersion"), "0.000") << "an extra phase without a speed";
  EXPECT_EQ(text("lblWoodSpeed"), "0.0");
}

TEST_F(ContentCalculatorTest, APhaseWithoutAUsableSpeedGivesTheMediumOrNothing) {
  struct Case {
    double c2;
    const char* density;  // nullptr: the box keeps its text
    const char* speed;
  } cases[] = {{0, "1.000", "1500.0"}, {-100, nullptr, "0.0"}};
  sample(1.0, 1500, 2.5, 6000);
  for (const Case& c : cases) {
    setText("Sound_2", c.c2 == 0 ? " " : QString::number(c.c2));
    fill({{"Weight_P_M", "50"}, {"Weight_P_2", "50"}, {"Volume_P_M", "70"}, {"Volume_P_2", "30"}});
    // No case computes 9.999, so finding it afterwards proves that the negative speed left the
    // density box unwritten.
    setText("txtDensityDispersion", "9.999");
    sample::calculate_content();
    EXPECT_EQ(text("txtDensityDispersion"), c.density ? c.density : "9.999") << c.c2;
    EXPECT_EQ(text("lblWoodSpeed"), c.speed) << c.c2;
  }
}

TEST_F(ContentCalculatorTest, AMediumWithoutDensityFailsTheModulusButTheDensityIsWritten) {
  sample(1.0, 1500, 2.5, 6000);
  // A lone point reads as 0. The density is still a plain sum, 0.9 x 0 + 0.1 x 2.5 = 0.250, while
  // the modulus divides by the medium's density and fails.
  setText("Density_M", ".");
  fill({{"Weight_P_M", "50"}, {"Weight_P_2", "50"}, {"Volume_P_M", "90"}, {"Volume_P_2", "10"}});
  expectReports(1);
  sample::calculate_content();
  EXPECT_EQ(reports()[0].procedureText, ".wood_speed");
  EXPECT_EQ(reports()[0].errorNumber, rt::ErrDivisionByZero);
  EXPECT_EQ(text("txtDensityDispersion"), "0.250");
  EXPECT_EQ(text("lblWoodSpeed"), "0.0");
}

TEST_F(ContentCalculatorTest, AnUnderDefinedSampleIsRefusedButTheMixtureIsStillWritten) {
  sample(1.0, 1500, 2.5, 6000);
  fill({{"Weight_P_M", "78.26"}, {"Weight_P_2", "21.74"}, {"Volume_P_M", "90"}, {"WEIGHT_G_M", "5"}});
  // The stored material density differs from the 2.2 typed into the box, so the refusal's clean-up
  // can be seen to restore it.
  SampleContent.MaterialDensity_2 = 2.5f;
  setText("Density_2", "2.2");
  sample::calculate_content();
  EXPECT_EQ(tag(), "0");
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "Your sample is under-defined. Define content of sample on weight or volume basis");
  EXPECT_EQ(op->asked()[0].title, "Sample definition");
  EXPECT_EQ(op->asked()[0].style, prompts::OKOnly | prompts::Information);
  for (const char* emptied : {"Weight_P_M", "Weight_P_2", "Volume_P_M", "WEIGHT_G_M"}) EXPECT_EQ(text(emptied), "");
  EXPECT_EQ(text("Density_2"), " 2.5") << "the material density comes back";
  // Volume_P_2 read 0 before the boxes were emptied: the medium's own values.
  EXPECT_EQ(text("lblWoodSpeed"), "1500.0");
  EXPECT_EQ(text("txtDensityDispersion"), "1.000");
}

TEST_F(ContentCalculatorTest, ZeroPassesTheSignCheckAndANegativePercentageFailsIt) {
  sample(1.0, 1500, 2.5, 6000);
  addMaterial({.name = "Extra", .freezing = 1500, .densityCo = 4.0, .speedCo = 3000});
  choose("phase_3", "Solid", "Extra");
  struct Case {
    const char* extra;
    const char* tag;
  } cases[] = {{"0", "1"}, {"-0.01", "0"}};
  // The second value lies just below zero, which pins the limit of the check: 0 is accepted, and
  // the smallest two-decimal negative empties the content.
  for (const Case& c : cases) {
    op->clear();
    fill({{"Weight_P_M", "80"}, {"Weight_P_2", "20"}, {"Weight_P_3", c.extra}});
    sample::calculate_content();
    EXPECT_EQ(tag(), c.tag) << c.extra;
    if (QString(c.tag) == "0") {
      ASSERT_EQ(op->asked().size(), 1u);
      EXPECT_EQ(op->asked()[0].text, "All intensive parameters must be positive");
      EXPECT_EQ(op->asked()[0].style, prompts::OKOnly | prompts::Critical);
      EXPECT_EQ(text("Weight_P_M"), "");
    } else {
      EXPECT_TRUE(op->asked().empty());
    }
  }
}

TEST_F(ContentCalculatorTest, PorousModeAndAnEmptyPhaseMakeNoCheck) {
  sample(1.0, 1500, 2.5, 6000);
  // The mode must be set before the call. The content boxes are all left empty, and the sample is
  // still accepted without a question.
  gSampleMode = 3;
  sample::calculate_content();
  EXPECT_EQ(tag(), "1");
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(ContentCalculatorTest, WeightsGiveThePercentagesAndVolumes) {
  sample(1.0, 1500, 2.5, 6000);
  fill({{"WEIGHT_G_M", "90"}, {"WEIGHT_G_2", "10"}, {"Total_Weight", "100"}});
  sample::calculation();
  EXPECT_EQ(text("Weight_P_M"), "90.");
  EXPECT_EQ(text("Weight_P_2"), "10.");
  EXPECT_EQ(text("VOLUME_M_M"), "90.");
  // Each volume is weight over density, 10 / 2.5 = 4, so the total is 94 and the shares are 90 /
  // 94 = 95.74 % and 4 / 94 = 4.26 %.
  EXPECT_EQ(text("VOLUME_M_2"), "4.");
  EXPECT_EQ(text("Total_Volume"), "94.");
  EXPECT_EQ(text("Volume_P_M"), "95.74");
  EXPECT_EQ(text("Volume_P_2"), "4.26");
  EXPECT_FLOAT_EQ(SampleContent.Volume_P_2, 4.26f) << "the fields take the rounded texts";
}

TEST_F(ContentCalculatorTest, AnEmptyTotalWeightFailsTheTwoPercentagesOnly) {
  sample(1.0, 1500, 2.5, 6000);
  fill({{"WEIGHT_G_M", "90"}, {"WEIGHT_G_2", "10"}, {"Weight_P_M", "keep"}, {"Weight_P_2", "these"}});
  // One report for each weight percentage, as both divide by the empty total. The volumes add up
  // from the two weights and need no total weight, so the later steps succeed.
  expectReports(2);
  sample::calculation();
  ASSERT_EQ(reports().size(), 2u);
  EXPECT_EQ(reports()[0].procedureText, "frmExpProt.calculation");
  EXPECT_EQ(reports()[0].errorNumber, rt::ErrDivisionByZero);
  EXPECT_EQ(text("Weight_P_M"), "keep");
  EXPECT_EQ(text("Weight_P_2"), "these");
  EXPECT_EQ(text("Total_Volume"), "94.");
  EXPECT_EQ(text("Volume_P_2"), "4.26");
}

TEST_F(ContentCalculatorTest, ANegativeAmountIsRefusedAfterTheCalculation) {
  sample(1.0, 1500, 2.5, 6000);
  // The total of 5 matches -5 + 10, so no division fails and the sign check alone answers.
  fill({{"WEIGHT_G_M", "-5"}, {"WEIGHT_G_2", "10"}, {"Total_Weight", "5"}});
  sample::calculation();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "All intensive parameters must be positive");
  EXPECT_EQ(op->asked()[0].title, prompts::ApplicationTitle());
  EXPECT_EQ(text("WEIGHT_G_M"), "");
}

TEST_F(ContentCalculatorTest, PercentagesConvertAndThreePhaseOnesAddUpToAHundred) {
  sample(1.0, 1500, 2.5, 6000);
  fill({{"Weight_P_M", "78.26"}, {"Weight_P_2", "21.74"}});
  sample::wei_vol();
  EXPECT_EQ(text("Volume_P_M"), "90.");
  EXPECT_EQ(text("Volume_P_2"), "10.");
  fill({{"Volume_P_M", "90"}, {"Volume_P_2", "10"}});
  sample::vol_wei();
  EXPECT_EQ(text("Weight_P_M"), "78.26");
  EXPECT_EQ(text("Weight_P_2"), "21.74");
  // Weights from the total volume, then the percentages and volumes from the weights.
  fill({{"WEIGHT_G_M", ""}, {"WEIGHT_G_2", ""}, {"Total_Weight", ""}, {"Total_Volume", "100"}});
  // 100 ml at 90 % and 10 % are 90 ml and 10 ml; times the densities 1 and 2.5 that makes 90 g and
  // 25 g.
  sample::wei_vol_p();
  EXPECT_EQ(text("WEIGHT_G_M"), "90.");
  EXPECT_EQ(text("WEIGHT_G_2"), "25.");
  EXPECT_EQ(text("Total_Weight"), "115.");
  // Nothing given: nothing written.
  fill({{"WEIGHT_G_M", ""}, {"WEIGHT_G_2", ""}, {"Total_Weight", ""}, {"Total_Volume", ""}, {"Volume_P_M", "x"}});
  sample::wei_vol_p();
  EXPECT_EQ(text("Volume_P_M"), "x");
  setText("Density_3", "4.");
  fill({{"Volume_P_2", "10"}, {"Volume_P_3", "5"}});
  // Volume_P_M still holds "x", so the medium's share must come from the other two: 100 - 10 - 5 =
  // 85. The masses are 85, 25 and 20 of 130, and 25 / 130 is 19.23 %.
  sample::vol_wei_p3();
  // Rounded one by one, the shares 65.38, 19.23 and 15.38 would add up to 99.99; the exact 100
  // holds only if one of them takes up the remainder.
  EXPECT_DOUBLE_EQ(rt::Val(text("Weight_P_M")) + rt::Val(text("Weight_P_2")) + rt::Val(text("Weight_P_3")), 100);
  EXPECT_EQ(text("Weight_P_2"), "19.23");
  fill({{"Weight_P_2", "20"}, {"Weight_P_3", "10"}});
  sample::wei_vol_p3();
  // The tolerance covers binary rounding of the sum only; one hundredth too much in a percentage
  // would fail.
  EXPECT_NEAR(rt::Val(text("Volume_P_M")) + rt::Val(text("Volume_P_2")) + rt::Val(text("Volume_P_3")), 100, 1e-9);
}

TEST_F(ContentCalculatorTest, ThePycnometerDensityOfATwoPhaseSample) {
  sample(1.0, 1500, 2.5, 6000);
  struct Case {
    // At 50 %, 5 g of medium fill 5 of the 8 ml, so 5 g of particles take 3 ml: 1.67.
    const char* w2;
    const char* density;
  } cases[] = {{"50", "1.67"}, {"33.33", "2.5"}};
  for (const Case& c : cases) {
    fill({{"Total_Weight", "10"}, {"Total_Volume", "8"}, {"Weight_P_2", c.w2}, {"Density_2", "2.5"}});
    sample::pyncnometer();
    EXPECT_EQ(text("Density_2"), c.density) << c.w2;
    EXPECT_EQ(text("Total_Weight"), "10");
  }
  EXPECT_TRUE(op->asked().empty());
  // The particles now have the medium's density of 1. The two-phase message answers although no
  // third phase was chosen, and the box keeps its text.
  setText("Density_2", "1.");
  sample::pyncnometer();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "Pyncnometer works only for two-phase system");
  EXPECT_EQ(text("Density_2"), "1.");
}

TEST_F(ContentCalculatorTest, CleanAsksBeforeItEmptiesTheContent) {
  sample(1.0, 1500, 2.5, 6000);
  // The first pair has to name its type: auto deduces the list's element type from it, and the
  // bare braces after it follow.
  const auto filled = {std::pair{"Weight_P_M", "80"}, {"Weight_P_2", "20"}, {"WEIGHT_G_3", "3"},
                       {"VOLUME_M_3", "4"}, {"txtWeightFractionTotal", "20"}};
  fill(filled);
  QPalette red = w().ctl<QWidget>("Weight_P_2")->palette();
  red.setColor(QPalette::Text, QColor(255, 0, 0));
  w().ctl<QWidget>("Weight_P_2")->setPalette(red);
  setText("Density_2", "1.67");
  op->answer(prompts::Cancel);
  sample::clean();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].title, "Sample definition");
  EXPECT_EQ(op->asked()[0].style, prompts::OKCancel);
  EXPECT_EQ(text("Weight_P_2"), "20");
  EXPECT_EQ(textColour("Weight_P_2"), QColor(255, 0, 0));
  op->answer(prompts::OK);
  sample::clean();
  for (const char* emptied : {"Weight_P_M", "Weight_P_2", "txtWeightFractionTotal"}) EXPECT_EQ(text(emptied), "");
  // The extra phase's gram and ml boxes are not among those clean() empties, so a test that fills
  // them has to empty them itself.
  EXPECT_EQ(text("WEIGHT_G_3"), "3");
  EXPECT_EQ(text("VOLUME_M_3"), "4");
  EXPECT_EQ(textColour("Weight_P_2"), QApplication::palette().color(QPalette::Text));
  EXPECT_EQ(text("Density_2"), " 2.5");
}

TEST_F(ContentCalculatorTest, AFormulaOutOfSingleRangeIsReportedAndTheBoxKeepsItsText) {
  sample(1.0, 1500, 2.5, 6000);
  // 1e20 / 1e-30 = 1e50 lies beyond the Single limit of about 3.4e38. The medium's volume
  // overflows, and so does the total that includes it: two reports.
  setText("Density_M", "1e-30");
  fill({{"WEIGHT_G_M", "1e20"}, {"WEIGHT_G_2", "0"}, {"Total_Weight", "1e20"}, {"VOLUME_M_M", "old"},
        {"Total_Volume", "old"}});
  expectReports(2);
  sample::calculation();
  for (const auto& r : reports()) EXPECT_EQ(r.errorNumber, rt::ErrOverflow);
  EXPECT_EQ(text("VOLUME_M_M"), "old");
  EXPECT_EQ(text("Total_Volume"), "old");
  EXPECT_EQ(text("Volume_P_M"), "100.") << "the steps after the failed ones still ran";
}

}  // namespace
