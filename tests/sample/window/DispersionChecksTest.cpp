/*
 * Tests the checks that run when a weight percentage or the density of the dispersion is entered,
 * and the offer to measure a medium whose attenuation is undefined. A test loads materials through
 * phases(), then fills boxes with setText or types into them with a FocusDriver; the check runs by
 * a direct call or because the box loses the focus. Results are read back from the boxes, from the
 * questions recorded by op and from globals such as SampleContent. The second fixture builds on
 * the first and adds a log, so the order of dimension, editor and run calls can be compared as one
 * list.
 */
#include <QAction>
#include <QCheckBox>
#include <QPalette>
#include <QPushButton>

#include "support/MainByName.h"
#include "core/CoreState.h"
#include "state/run/ProtocolStrings.h"
#include "sample/DispersionChecks.h"
#include "sample/MediumOffer.h"
#include "sample/SampleTestSupport.h"
#include "support/FocusDriver.h"

namespace {

const char* const kRangeMessage = "density of dispersion must be in between 0.3 to 20 g/cm.cu";
const char* const kConflict = "there is a conflict between introduced values of densities and weight fraction";
const char* const kFractionMessage = "weight fraction of dispersed phase must be >0.1% and < 90%";
const char* const kMediumTitle = "Intrinsic Attenuation and sound speed of medium not defined!";
const char* const kRunTitle = "Measure attenuation and sound speed of medium";

// A test calls phases() first, because the conversions between weight and volume need the
// densities of the chosen materials.
class DispersionChecksTest : public SampleTest {
 protected:
  // rm 1 and the given r2; the extra phase, when given, r3.
  void phases(double r2, double r3 = 0) {
    // With the medium at density 1 its grams and millilitres are the same number, so only r2 and
    // r3 shift weight shares into volume shares.
    twoPhase({.name = "Water", .densityCo = 1}, {.name = "Silica", .freezing = 1500, .densityCo = r2});
    // Zero stands for no extra phase, so phase_3 is filled only for a positive r3.
    if (r3 > 0) {
      addMaterial({.name = "Extra", .freezing = 1500, .densityCo = r3});
      choose("phase_3", "Solid", "Extra");
    }
  }
  QColor textColour(const char* box) { return w().ctl<QWidget>(box)->palette().color(QPalette::Text); }
  // Keeps the texts in the order asked, so one comparison checks the wording and the number of
  // messages together.
  QStringList askedTexts() {
    QStringList out;
    for (const auto& p : op->asked()) out << p.text;
    return out;
  }
};

// An empty entry is normalised to 0.0 yet does not count as a given value: the medium stays empty
// instead of becoming 100.
TEST_F(DispersionChecksTest, LeavingTheWeightPercentageNormalisesItAndDerivesTheMedium) {
  phases(2);
  FocusDriver focus(w());
  struct Case {
    const char* typed;
    const char* shown;
    const char* medium;  // Weight_P_M afterwards
  } cases[] = {{"12.5%", "12.5", "87.5"}, {"7", "7.0", "93."}, {"", "0.0", ""}};
  for (const Case& c : cases) {
    // Both boxes are emptied before each case, because a medium left by the previous one would be
    // a second given value beside the typed one.
    setText("Weight_P_M", "");
    setText("Weight_P_2", "");
    focus.fill("Weight_P_2", c.typed);
    // The typed box keeps a decimal (7.0), while the derived 100 - 7 ends in a bare point (93.).
    EXPECT_EQ(text("Weight_P_2"), c.shown) << c.typed;
    EXPECT_EQ(text("Weight_P_M"), c.medium) << c.typed;
  }
  EXPECT_TRUE(op->asked().empty());
}

// With densities 1 and 2, 10 g of particles take 5 ml and 90 g of medium take 90 ml, so the volume
// shares are 5 / 95 = 5.26 % and 94.74 %.
TEST_F(DispersionChecksTest, TwoPhaseSampleTakesTheMediumAndTheVolumesFromTheWeightPercentage) {
  phases(2);
  setText("Weight_P_2", "10");
  sample::Validate_WFR_BOX();
  EXPECT_EQ(text("Weight_P_M"), "90.");
  EXPECT_EQ(text("txtWeightFractionTotal"), "10.");
  EXPECT_EQ(text("Volume_P_M"), "94.74");
  EXPECT_EQ(text("Volume_P_2"), "5.26");
}

// Two given weight percentages fix the third. From 10 and 5 the medium gets 100 - 15 = 85; from 10
// and a medium of 80 the extra phase gets 10. The total counts the dispersed phases without the
// medium: 15, then 20.
TEST_F(DispersionChecksTest, ThreePhaseSampleTakesTheFirstGivenValue) {
  phases(2, 3);
  setText("Weight_P_2", "10");
  setText("Weight_P_3", "5");
  sample::Validate_WFR_BOX();
  EXPECT_EQ(text("Weight_P_M"), "85.");
  EXPECT_EQ(text("txtWeightFractionTotal"), "15.");

  // Without the cut the 5 of the first half would still stand in Weight_P_3, which would then be a
  // given value and not the one to derive.
  sample::cut();
  setText("Weight_P_2", "10");
  setText("Weight_P_M", "80");
  sample::Validate_WFR_BOX();
  EXPECT_EQ(text("Weight_P_3"), "10.");
  EXPECT_EQ(text("txtWeightFractionTotal"), "20.");
}

// The amounts derived from a typed percentage pass through two-decimal boxes; reading the
// percentage back from them must not replace what the operator typed (10 read back as 9.99
// once a total volume is given). The amounts are still derived.
TEST_F(DispersionChecksTest, TheTypedWeightPercentageStandsWhenTheAmountsOnlyRoundItBack) {
  // At these densities 10 % by weight is 4.794 % by volume, or 4.79 in two decimals. Of 100 ml
  // that is 4.79 ml, and at 2.2 it weighs 10.54 g where the exact figure is 10.547. Against 94.92
  // g of medium, 10.54 g reads back as 9.99 %.
  twoPhase({.name = "Water", .densityCo = 0.997}, {.name = "Silica", .freezing = 1500, .densityCo = 2.2});
  // The demo start-up disables the measurement boxes; an instrument's leaves them enabled.
  for (const char* control : {"fraExperiment", "ChkAttenuation"}) w().ctl<QWidget>(control)->setEnabled(true);
  FocusDriver focus(w());
  // The two volume cases keep the typed 10.0. In the weight case 10 % of 50 g is exactly 5 g,
  // which reads back as 10, so the recomputed text "10." takes its place.
  struct Case {
    const char* amountBox;
    const char* amount;
    const char* dispersedGrams;
    const char* shown;  // the typed text as normalised, or as recomputed when that is exact
  } cases[] = {{"Total_Volume", "100", "10.54", "10.0"},
               {"Total_Volume", "10", "1.05", "10.0"},
               {"Total_Weight", "50", "5.", "10."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.amountBox << " " << c.amount);
    sample::cut();
    // The total goes in before the percentage, so that leaving the percentage box finds an amount
    // to derive the grams from.
    setText(c.amountBox, c.amount);
    focus.enter("Weight_P_2");
    focus.type("10");
    // Ticking "Attenuation - for size" takes the focus from the box.
    focus.enter("ChkAttenuation");
    // A disabled Qt button ignores click(), hence the setEnabled calls above. The percentage has
    // to survive both the focus change and the tick.
    w().ctl<QCheckBox>("ChkAttenuation")->click();
    EXPECT_EQ(text("Weight_P_2"), c.shown);
    EXPECT_EQ(text("Weight_P_M"), "90.");
    EXPECT_EQ(text("txtWeightFractionTotal"), "10.");
    EXPECT_EQ(text("WEIGHT_G_2"), c.dispersedGrams);
    // The stored number is checked beside the text, since a box showing 10.0 could still hide a
    // 9.99 in the content.
    EXPECT_FLOAT_EQ(SampleContent.Weight_P_2, 10);
  }
  EXPECT_TRUE(op->asked().empty());
}

// The extra phase and the medium both have density 1, so the step that works out the extra volume
// divides by their difference, zero.
TEST_F(DispersionChecksTest, EqualDensitiesOfMediumAndExtraPhaseReportTheDivisionAndKeepTheOldValue) {
  phases(2, 1);
  setText("Weight_P_2", "10");
  setText("Volume_P_2", "20");
  setText("Volume_P_3", "5");
  expectReports(1);
  sample::Validate_WFR_BOX();
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedureText, ".Weight_P_2_Validate");
  EXPECT_EQ(reports()[0].errorNumber, rt::ErrDivisionByZero);
  // The failed step leaves the 5 in place and the medium is still derived from it: 100 - 20 - 5 =
  // 75.
  EXPECT_EQ(text("Volume_P_3"), "5.");
  EXPECT_EQ(text("Volume_P_M"), "75.");
}

// The conflict message for 0.3 and 20 shows that both passed the range test, because a density
// refused there gets the range message instead. An empty box counts as out of range.
TEST_F(DispersionChecksTest, TheDensityRangeIncludesItsEnds) {
  phases(2);
  FocusDriver focus(w());
  struct Case {
    const char* rho;
    const char* message;
  } cases[] = {{"0.3", kConflict}, {"20", kConflict}, {"20.01", kRangeMessage}, {"", kRangeMessage}};
  // Taken before the loop as the baseline: no refusal may alter the particle density.
  const QString r2 = text("Density_2");
  for (const Case& c : cases) {
    op->clear();
    setText("Weight_P_2", "20");
    focus.fill("txtDensityDispersion", c.rho);
    EXPECT_EQ(askedTexts(), QStringList({c.message})) << c.rho;
    EXPECT_EQ(text("Density_2"), r2) << c.rho;
    EXPECT_EQ(text("Weight_P_2"), "20") << c.rho;
  }
}

// One gram of mixture takes 1 / 1.2 = 0.8333 ml, and its 0.8 g of medium takes 0.8 ml. The 0.2 g
// of particles is left with 0.0333 ml, hence the density of 6.
TEST_F(DispersionChecksTest, AKnownWeightPercentageGivesTheParticleDensity) {
  phases(2);
  setText("Weight_P_2", "20");
  setText("txtDensityDispersion", "1.2");
  bool cancel = false;
  sample::txtDensityDispersion_Validate(cancel);
  EXPECT_EQ(text("Density_2"), "6.");
  EXPECT_EQ(askedTexts(), QStringList({"You can save calculated density of particles using Define Material form"}));
  EXPECT_EQ(SampleContent.MaterialDensity_2, 2.0f) << "the material's density is kept";

  op->clear();
  setText("Density_2", "2.");
  // At 2.5 a gram takes only 0.4 ml, less than the 0.8 ml its medium needs, so no positive
  // particle density fits. The conflict is reported, the boxes stay as they are and cancel remains
  // false.
  setText("txtDensityDispersion", "2.5");
  sample::txtDensityDispersion_Validate(cancel);
  EXPECT_EQ(askedTexts(), QStringList({kConflict}));
  EXPECT_EQ(text("Density_2"), "2.");
  EXPECT_EQ(text("Weight_P_2"), "20");
  EXPECT_FALSE(cancel);
}

// An empty Weight_P_2 turns the calculation round: the share follows from the densities as 2.5 *
// (1.2 - 1) / (1.2 * (2.5 - 1)) = 0.2778.
TEST_F(DispersionChecksTest, AnUnknownWeightPercentageComesFromTheDensities) {
  phases(2.5);
  FocusDriver focus(w());
  focus.fill("txtDensityDispersion", "1.2");
  EXPECT_TRUE(op->asked().empty());
  EXPECT_EQ(text("Weight_P_2"), "27.78");
  EXPECT_EQ(text("Weight_P_M"), "72.22") << "Validate_WFR_BOX ran on the new percentage";
  EXPECT_EQ(textColour("txtDensityDispersion"), QColor(255, 0, 0));

  // The mixture's density equal to the medium's gives no dispersed phase at all.
  sample::cut();
  // The same formula gives 0 for a density of 1, which is below the 0.1 % limit, and both the
  // density and the percentage end up empty.
  focus.fill("txtDensityDispersion", "1");
  EXPECT_EQ(askedTexts(), QStringList({kFractionMessage}));
  EXPECT_EQ(text("txtDensityDispersion"), "");
  EXPECT_EQ(text("Weight_P_2"), "");
}

// The density 50 is out of range, so the silence of the first half shows that the frame is tested
// before the range. The single message of the second half shows the same for the extra phase.
TEST_F(DispersionChecksTest, ADisabledFrameOrASecondPhaseEndsTheCheckEarly) {
  phases(2);
  bool cancel = false;
  sample::SetEnabled(MainCtl::fraSampleComposition, false);
  setText("txtDensityDispersion", "50");
  setText("Weight_P_2", "20");
  sample::txtDensityDispersion_Validate(cancel);
  EXPECT_TRUE(op->asked().empty());
  EXPECT_EQ(text("txtDensityDispersion"), "50");
  EXPECT_EQ(text("Weight_P_2"), "20");

  // With the extra phase displayed, the one message and nothing after it.
  sample::SetEnabled(MainCtl::fraSampleComposition, true);
  // setChecked sets the mark without triggering the action, so the mark alone ends the check; no
  // phase_3 has been chosen.
  sample::MenuItem(MainMenu::mnuVExtraDispersedPhase)->setChecked(true);
  sample::txtDensityDispersion_Validate(cancel);
  EXPECT_EQ(askedTexts(),
            QStringList({"density of the dispersion can be input parameter only for single dispersed phase system"}));
  EXPECT_EQ(text("txtDensityDispersion"), "");
  EXPECT_EQ(text("Weight_P_2"), "");
}

// ---- the medium offer ----

class MediumOfferTest : public DispersionChecksTest {
 protected:
  // Brings about the state in which the offer is made: a medium that is no prototype, attenuation
  // ticked and the medium flagged as undefined. The base set-up has to run first, since phases()
  // works on the window.
  void SetUp() override {
    DispersionChecksTest::SetUp();
    phases(2);
    {
      ui::InitGuard quiet(w());
      w().ctl<QCheckBox>("ChkAttenuation")->setChecked(true);
      // Names starting with ~ are prototypes, which the list leaves out when it is refilled, so
      // the entry is added by hand.
      list("Medium")->addItem("~Water");
    }
    // Set after phases(), because choosing a medium loads this flag from the material and would
    // overwrite it.
    MediumAttenuationUndefined = true;
    sample::SetOptProtocolDblClickHook([this](int16_t index) { log << QString("dimension %1").arg(index); });
    sample::SetTitrationEditorHook([this](int slot, int type, int points) {
      log << QString("editor %1 type %2 points %3").arg(slot).arg(type).arg(points);
    });
    // The demo start-up disables Run; an instrument's leaves it enabled.
    w().ctl<QPushButton>("cmdRun")->setEnabled(true);
    // Logged from the button's own signal and not from a hook, so a press still shows after the
    // hooks are reset.
    QObject::connect(w().ctl<QPushButton>("cmdRun"), &QPushButton::clicked, [this] { log << "cmdRun"; });
  }
  QStringList log;
};

// Each row after the first breaks one condition: a prototype medium, attenuation not ticked, a
// medium already defined, a calibration in progress.
TEST_F(MediumOfferTest, TheQuestionComesOnlyWhenAllFourConditionsHold) {
  struct Case {
    const char* medium;
    bool attenuation, undefined;
    int16_t calibration;
    bool asked;
  } cases[] = {{"Water", true, true, 0, true},
               {"~Water", true, true, 0, false},
               {"Water", false, true, 0, false},
               {"Water", true, false, 0, false},
               {"Water", true, true, -1, false}};
  for (const Case& c : cases) {
    op->clear();
    {
      ui::InitGuard quiet(w());
      list("Medium")->setCurrentText(c.medium);
      w().ctl<QCheckBox>("ChkAttenuation")->setChecked(c.attenuation);
    }
    MediumAttenuationUndefined = c.undefined;
    CalibrationInProgress = c.calibration;
    op->answer(prompts::No);
    sample::Validate_WFR_BOX();
    ASSERT_EQ(op->asked().size(), c.asked ? 1u : 0u) << c.medium << c.attenuation << c.undefined << c.calibration;
    if (c.asked) {
      EXPECT_EQ(op->asked()[0].title, kMediumTitle);
      EXPECT_EQ(op->asked()[0].style, prompts::YesNo);
      EXPECT_TRUE(op->asked()[0].text.startsWith(
          "The intrinsic attenuation and sound speed of this liquid medium has not been adequately defined.\r\n"));
      EXPECT_TRUE(op->asked()[0].text.endsWith(" Click 'No'  to measure attenuation of the medium later,"));
    }
  }
  // Neither the No of the first row nor the silent rows may reach a hook or press Run.
  EXPECT_TRUE(log.isEmpty());
}

// The queued answers are used in order: Yes goes to the offer, OK to the prompt to load the
// sample.
TEST_F(MediumOfferTest, YesSetsUpTheMediumAloneAndOkPressesRun) {
  op->answer(prompts::Yes).answer(prompts::OK);
  sample::Validate_WFR_BOX();
  for (const char* box : {"WEIGHT_G_M", "Weight_P_M", "VOLUME_M_M", "Volume_P_M", "Total_Weight", "Total_Volume",
                          "WEIGHT_G_2", "Weight_P_2", "VOLUME_M_2", "Volume_P_2"})
    EXPECT_TRUE(sample::IsHidden(Named(box))) << box;
  EXPECT_FALSE(sample::IsEnabled(MainCtl::phase_2));
  EXPECT_EQ(text("phase_2"), " none");
  EXPECT_EQ(ProtocolStrings(5), "None,,,1,,,,,,");
  EXPECT_TRUE(w().ctl<QCheckBox>("ChkAttenuation")->isChecked());
  EXPECT_EQ(log, QStringList({"dimension 4", "editor 4 type 5 points 0", "cmdRun"}));
  // The press runs the run start, whose own checklist questions follow.
  ASSERT_GE(op->asked().size(), 2u);
  // Starts at 2 because questions 0 and 1 are the offer and the load prompt.
  for (size_t k = 2; k < op->asked().size(); ++k) EXPECT_EQ(op->asked()[k].title, "Experiment Checklist");
  EXPECT_EQ(op->asked()[1].text, " Load sample, press ok to Run, or Cancel to abort ");
  EXPECT_EQ(op->asked()[1].title, kRunTitle);
  EXPECT_EQ(op->asked()[1].style, prompts::OKCancel);
}

// The load prompt comes after the set-up, so cancelling it undoes nothing: slot 5 stays written
// and the boxes stay hidden, only Run is not pressed.
TEST_F(MediumOfferTest, CancelLeavesTheSetUpAndStartsNothing) {
  op->answer(prompts::Yes).answer(prompts::Cancel);
  sample::Validate_WFR_BOX();
  EXPECT_EQ(log, QStringList({"dimension 4", "editor 4 type 5 points 0"}));
  EXPECT_EQ(ProtocolStrings(5), "None,,,1,,,,,,");
  EXPECT_TRUE(sample::IsHidden(MainCtl::Weight_P_2));
}

// With the hooks gone the log holds the Run press alone. Slot 4 is the one handed to the editor
// hook and keeps its text, while slot 5 is written without the hooks.
TEST_F(MediumOfferTest, WithoutTheEditorsTheOfferStillSetsUpAndAsks) {
  sample::ResetMediumOfferState();
  ProtocolStrings(4) = "Time,...";
  op->answer(prompts::Yes).answer(prompts::OK);
  sample::Validate_WFR_BOX();
  EXPECT_EQ(ProtocolStrings(4), "Time,...");
  EXPECT_EQ(ProtocolStrings(5), "None,,,1,,,,,,");
  EXPECT_EQ(log, QStringList({"cmdRun"}));
}

}  // namespace
