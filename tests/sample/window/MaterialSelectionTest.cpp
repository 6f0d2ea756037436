/*
 * Tests how a chosen material turns into labels, list entries and enabled boxes, together with the
 * formulas underneath. The first tests run the laws directly on the shared PropertyFormula record.
 * The others store material rows, set the temperature and the state, drop down a list and choose
 * an entry, which makes the loaders evaluate density and then sound speed in that same record.
 * Because the record is shared, a law that is missing shows whatever was computed last, so the
 * order of choices within a test matters. The last fixture walks one window through the sample
 * modes and checks what gets cleared.
 */
#include <QCheckBox>
#include <QTest>
#include <cmath>

#include "support/MainByName.h"
#include "core/ErrorReport.h"
#include "sample/MaterialFormulas.h"
#include "sample/SampleTestSupport.h"
#include "sample/SampleFrameLayout.h"

namespace {

// These tests store no material; they work on the record and the law functions alone.
class MaterialLaws : public AppTest {};

// The order of the rows matters: the last two name no law and expect 1521 only because the series
// rows before them left it in Value.
TEST_F(MaterialLaws, EachCodeRunsItsLaw) {
  struct Case {
    int code;
    float t;
    double value;
    double tolerance;
    const char* why;
  } cases[] = {
      {2, 0, 0.99984, 5e-6, "water density"},    {2, 4, 0.99999, 5e-6, "water density"},
      {2, 20, 0.99827, 5e-6, "water density"},   {2, 25, 0.99713, 5e-6, "water density"},
      {3, 20, 1.002, 5e-5, "viscosity: 20 is the second branch"},
      {3, 25, 0.8905, 5e-5, "viscosity above 20"},
      {3, 10, 1.3072, 5e-5, "viscosity: the first branch"},
      {3, 0, 1.7769, 5e-5, "viscosity: 0 is not above 0, the second branch"},
      {1, 35, 1521, 1e-3, "series about 25"},    {0, 35, 1521, 1e-3, "code 0 is code 1"},
      {4, 35, 1521, 0, "no law: the previous value"},
      {-1, 35, 1521, 0, "no law: the previous value"},
  };
  // The stored reference of 20 tells the two readings apart: about 20 the series at 35 would give
  // 1497 + 2.4 * 15 = 1533, about 25 it gives 1497 + 2.4 * 10 = 1521.
  PropertyFormula = {.Tr = 20, .Co = 1497, .C1 = 2.4f};
  for (const Case& c : cases) {
    PropertyFormula.Code = int16_t(c.code);
    PropertyFormula.T = c.t;
    sample::formula();
    EXPECT_NEAR(PropertyFormula.Value, c.value, c.tolerance) << c.code << " at " << c.t << ": " << c.why;
  }
  EXPECT_EQ(PropertyFormula.Tr, 25) << "every series evaluation sets its reference";
}

TEST_F(MaterialLaws, TaylorIsAlwaysAbout25AndOverflowFails) {
  EXPECT_FLOAT_EQ(sample::TaylorAbout25(35, 1497, 2.4f, 0, 0), 1521);
  EXPECT_FLOAT_EQ(sample::TaylorAbout25(25, 1497, 2.4f, 0, 0), 1497);
  // The distance from 25 is 2, so the terms are 2 / 2 * 4 = 4 and 6 / 6 * 8 = 8 on top of the
  // constant 1.
  EXPECT_FLOAT_EQ(sample::TaylorAbout25(27, 1, 0, 2, 6), 1 + 4 + 8);  // C2/2 and C3/6
  // The product of 3e38 and 1e30 is beyond the largest float and must surface as an error, not as
  // infinity in a label.
  EXPECT_THROW(sample::TaylorAbout25(1e30f, 0, 3e38f, 0, 0), rt::RuntimeError);
  // Like 0 in the table above, -105 is not above 0 and so takes the second branch, where the
  // evaluation fails.
  EXPECT_THROW(sample::WaterViscosity(-105), rt::RuntimeError);
}

class MaterialSelectionTest : public SampleTest {};

// The comparisons are strict: solid below freezing, liquid between the two points, gas above
// boiling. At exactly 0 or 100 Water fits none of them. The prototype is liquid at 25 and at 120
// and still must not be listed.
TEST_F(MaterialSelectionTest, WaterIsListedByItsStateAtTheSampleTemperature) {
  addMaterial({.name = "Water", .freezing = 0, .boiling = 100});
  addMaterial({.name = "~Liquid prototype", .freezing = -50, .boiling = 200});
  struct Case {
    const char* temperature;
    const char* listedAs;  // nullptr: in no list
  } cases[] = {{"25", "Liquid"}, {"120", "Gas"}, {"-5", "Solid"}, {"0", nullptr}, {"100", nullptr}};
  for (const Case& c : cases) {
    setText("Temperature", c.temperature);
    for (const char* state : {"Liquid", "Solid", "Gas"}) {
      setText("PH_M_C", state);
      sample::medium_dropdown();
      // The pointer is tested first, so a row with nullptr expects an empty list for each of the
      // three states.
      const bool listed = c.listedAs && QString(state) == c.listedAs;
      EXPECT_EQ(entries("Medium"), listed ? QStringList{"Water"} : QStringList{}) << c.temperature << " " << state;
    }
  }
}

// In mode 3 phase_2 keeps only the material of rank 7; the two of rank 1 drop out.
TEST_F(MaterialSelectionTest, PhaseListsAreSortedWithNoneFirstAndPorousModeListsPorousSolidsOnly) {
  addMaterial({.name = "silica", .freezing = 1700, .boiling = 2200, .rank = 1});
  addMaterial({.name = "Alumina", .freezing = 2000, .boiling = 3000, .rank = 1});
  addMaterial({.name = "Porous glass", .freezing = 1500, .boiling = 2500, .rank = 7});
  setText("PH_2_C", "Solid");
  sample::phase_2_DropDown();
  EXPECT_EQ(entries("phase_2"), (QStringList{" none", "Alumina", "Porous glass", "silica"}));
  gSampleMode = 3;
  sample::phase_2_DropDown();
  EXPECT_EQ(entries("phase_2"), (QStringList{" none", "Porous glass"}));
  setText("PH_3_C", "Solid");
  sample::phase_3_DropDown();
  // Three solids and the none entry make 4. The medium's list below has no none entry, so the same
  // solids make 3 there.
  EXPECT_EQ(entries("phase_3").size(), 4) << "the extra phase is not restricted";
  setText("PH_M_C", "Solid");
  sample::medium_dropdown();
  EXPECT_EQ(entries("Medium").size(), 3) << "nor is the medium";
}

// The lists take the text as 0, which is below Ice's freezing point of 1 and above Water's -1, so
// Ice alone counts as solid. The loaders refuse the same text.
TEST_F(MaterialSelectionTest, ATemperatureThatIsNoNumberListsAtZeroButFailsTheFormulas) {
  addMaterial({.name = "Ice", .freezing = 1, .boiling = 100, .speedCo = 3000});
  addMaterial({.name = "Water", .freezing = -1, .boiling = 100, .speedCo = 1497});
  setText("Temperature", "abc");
  setText("PH_M_C", "Solid");
  sample::medium_dropdown();
  EXPECT_EQ(entries("Medium"), QStringList{"Ice"});
  // Each loader's temperature step fails; the record keeps the last good temperature.
  PropertyFormula.T = 7;
  expectReports(2);
  setText("Medium", "Ice");
  // 7 is neither the lists' 0 nor anything in the box, so finding it again shows that no loader
  // wrote a temperature.
  EXPECT_EQ(PropertyFormula.T, 7);
  EXPECT_EQ(reports()[0].procedureText, "density_definition");
  EXPECT_EQ(reports()[1].procedureText, "sound_definition");
  EXPECT_EQ(reports()[1].subtask, "Ice") << "the sound loader's reports name the material";
}

TEST_F(MaterialSelectionTest, TheLabelsShowTheFormulaOfEachCode) {
  // Code 1 (and 0, its twin) is a series about 25 whatever the stored reference.
  setText("Temperature", "15");
  int n = 0;
  for (QVariant code : {QVariant(1), QVariant(0)})
    for (QVariant tr : {QVariant(20), QVariant(25), QVariant()}) {
      // A new name on each pass makes the choice a real change of medium and leads to exactly one
      // row.
      const QString name = QString("Liquid %1").arg(++n);
      // 15 is 10 below 25, so the speed is 1497 - 2.4 * 10 = 1473. A series about the stored 20
      // would give 1485.
      addMaterial({.name = name, .speedCode = code, .speedCo = 1497, .speedC1 = 2.4, .speedTr = tr});
      // The count given is a running total, hence the present size plus one. The label still comes
      // out right, because the series does not use the stored reference.
      if (tr.isNull()) expectReports(int(reports().size()) + 1);  // a Null speed reference fails its step
      choose("Medium", "Liquid", name);
      EXPECT_EQ(text("Sound_M"), "1473.") << code.toInt() << " " << tr.toString().toStdString();
    }
  // Codes that name no law keep the previous value: the label repeats the last material's.
  addMaterial({.name = "Odd", .densityCode = 4, .densityCo = 3, .speedCode = -1, .speedCo = 900});
  // Neither 3 nor 900 from Odd's own row may show. The density is evaluated first and finds the
  // sound speed of the last Liquid in the record.
  choose("Medium", "Liquid", "Odd");
  EXPECT_EQ(text("Sound_M"), "1473.");
  EXPECT_EQ(text("Density_M"), "1473.") << "the density shares the record, so it shows the last value too";
  // Code 2 and 3 are water's laws, whatever the coefficients.
  setText("Temperature", "25");
  addMaterial({.name = "Water", .densityCode = 2, .densityCo = 5, .speedCode = 3, .dielectric = 2.3});
  choose("Medium", "Liquid", "Water");
  EXPECT_EQ(text("Density_M"), ".997");
  // The code 3 law gives 0.8905 at 25, and this label shows it without decimals.
  EXPECT_EQ(text("Sound_M"), "1.");
  EXPECT_EQ(text("lblDielectricC"), "02.3");
}

// The same box is read in two ways. The strict reading accepts blanks around the number but throws
// on other trailing text and on an empty box; the lists' reading takes 25 from "25 C".
TEST_F(MaterialSelectionTest, TheStrictTemperatureFailsOnTrailingText) {
  EXPECT_FLOAT_EQ(sample::StrictTemperature(" 25 "), 25);
  EXPECT_THROW(sample::StrictTemperature("25 C"), rt::RuntimeError);
  EXPECT_THROW(sample::StrictTemperature(""), rt::RuntimeError);
  addMaterial({.name = "Water"});
  setText("Temperature", "25 C");
  setText("PH_M_C", "Liquid");
  sample::medium_dropdown();
  EXPECT_EQ(entries("Medium"), QStringList{"Water"}) << "the lists read 25";
  // One report comes from the density loader and one from the sound loader.
  expectReports(2);
  setText("Medium", "Water");
}

TEST_F(MaterialSelectionTest, ANullDensityCodeKeepsThePreviousCodeAndANameWithoutARowIsReported) {
  // The speed code is 2 as well because the sound is loaded after the density and leaves its code
  // in the record. That leftover is what Oil's Null density code then keeps.
  addMaterial({.name = "Water", .densityCode = 2, .speedCode = 2});
  addMaterial({.name = "Oil", .densityCode = QVariant(), .densityCo = 0.9});
  choose("Medium", "Liquid", "Water");
  EXPECT_EQ(text("Density_M"), ".997");
  choose("Medium", "Liquid", "Oil");
  EXPECT_EQ(text("Density_M"), ".997") << "the Null code kept the last evaluation's code 2";
  EXPECT_EQ(PropertyFormula.Code, 1) << "then the sound code loaded";
  // The material is gone since the list was filled: every field step fails and is reported.
  database().exec("DELETE FROM Materials WHERE Name = 'Oil'");
  // Cleared first, so that finding it true afterwards can only come from the failed read.
  MediumAttenuationUndefined = false;
  const size_t before = reports().size();
  expectReports(int(before) + 10);
  sample::medium_click();
  // The code, reference and four coefficients of the density; the name the sound loader
  // starts with; the dielectric constant, the attenuation flag and the prototype test.
  EXPECT_EQ(reports().size(), before + 10);
  EXPECT_TRUE(MediumAttenuationUndefined) << "a read that fails makes the flag true";
  EXPECT_TRUE(list("phase_2")->isEnabled()) << "the non-prototype branch ran";
}

TEST_F(MaterialSelectionTest, APrototypeMediumIsRefused) {
  addMaterial({.name = "~Liquid"});
  addMaterial({.name = "Silica", .freezing = 1700, .boiling = 2200});
  // Chosen beforehand, so that falling back to none and the disabled list are visible changes.
  choose("phase_2", "Solid", "Silica");
  list("Medium")->addItem("~Liquid");  // a prototype can reach the list only from outside
  op->answer(prompts::OK);
  list("Medium")->setCurrentIndex(list("Medium")->findText("~Liquid"));
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text,
            "You cannot use prototype as a material for the measurement. You should create a new material using Tools, "
            "New Material");
  EXPECT_EQ(text("phase_2"), " none");
  EXPECT_FALSE(list("phase_2")->isEnabled());
  for (const char* hidden : {"WEIGHT_G_M", "Weight_P_2", "Density_2", "lblWoodSpeed", "Label24"})
    EXPECT_TRUE(sample::IsHidden(Named(hidden))) << hidden;
}

TEST_F(MaterialSelectionTest, ADispersedPhaseOfZeroDensityFallsBackToNoneSilently) {
  addMaterial({.name = "Water"});
  // The freezing point of 500 makes Ghost a solid at the sample temperature, so it is offered in
  // the list and fails on its density alone.
  addMaterial({.name = "Ghost", .freezing = 500, .densityCo = 0});
  choose("Medium", "Liquid", "Water");
  choose("phase_2", "Solid", "Ghost");
  EXPECT_EQ(text("phase_2"), " none");
  EXPECT_TRUE(op->asked().empty());
  EXPECT_EQ(text("Density_2"), "") << "no phase, no density: the content's reset leaves it empty";
  EXPECT_TRUE(sample::IsHidden(MainCtl::Weight_P_2));
  EXPECT_FALSE(sample::MenuItem(MainMenu::mnuVAprioriSize)->isEnabled());
  EXPECT_FALSE(list("phase_3")->isEnabled());
}

// As the extra phase the same Ghost brings a message instead of the silent fallback. Silica has to
// be chosen first, since phase_3 is disabled while phase_2 is none.
TEST_F(MaterialSelectionTest, ExtraPhaseOfZeroDensityIsRefusedWithAMessage) {
  addMaterial({.name = "Water"});
  addMaterial({.name = "Ghost", .freezing = 500, .densityCo = 0});
  addMaterial({.name = "Silica", .freezing = 1700, .densityCo = 2.5});
  choose("Medium", "Liquid", "Water");
  choose("phase_2", "Solid", "Silica");
  op->answer(prompts::OK);
  choose("phase_3", "Solid", "Ghost");
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "Material Density must be positive");
  EXPECT_EQ(text("phase_3"), " none");
  EXPECT_TRUE(sample::IsHidden(MainCtl::Weight_P_3));
}

TEST_F(MaterialSelectionTest, TheExtraPhaseSwitchesToThePercentageBasisAndTheTallLayout) {
  addMaterial({.name = "Water"});
  addMaterial({.name = "Silica", .freezing = 1700, .densityCo = 2.5});
  addMaterial({.name = "Titania", .freezing = 1800, .densityCo = 4});
  choose("Medium", "Liquid", "Water");
  choose("phase_2", "Solid", "Silica");
  sample::mnuVExtraDispersedPhase_Click();  // the operator shows the extra rows
  // 15 twips are one pixel at 96 dpi, which allows for the rounding between twips and pixels.
  EXPECT_NEAR(ui::twipsGeometry(&w()).height(), sample::layout::kExtraPhaseWindowHeight, 15);
  EXPECT_NEAR(ui::twipsGeometry(w().ctl<QWidget>("fraContent")).height(), sample::layout::kExtraPhaseContentHeight, 15);
  EXPECT_NEAR(ui::twipsGeometry(w().ctl<QWidget>("FraApriori")).height(), sample::layout::kExtraPhaseAprioriHeight, 15);
  EXPECT_FALSE(sample::IsHidden(MainCtl::txtWeightFractionTotal));
  choose("phase_3", "Solid", "Titania");
  EXPECT_EQ(text("Density_3"), "4.");
  for (const char* shown : {"Weight_P_3", "Volume_P_3", "txtAprioriExtraSize"}) EXPECT_FALSE(sample::IsHidden(Named(shown)));
  // Grams, millilitres and totals give way once a third phase is chosen, and the mixture is then
  // described by percentages alone.
  for (const char* hidden : {"Total_Weight", "Total_Volume", "WEIGHT_G_2", "WEIGHT_G_M", "VOLUME_M_2", "VOLUME_M_M"})
    EXPECT_TRUE(sample::IsHidden(Named(hidden))) << hidden;
  // The item is locked while a material stands in the extra row. Choosing none frees it, takes the
  // mark away and brings back the short layout and the gram boxes.
  EXPECT_FALSE(sample::MenuItem(MainMenu::mnuVExtraDispersedPhase)->isEnabled());
  setText("phase_3", " none");
  EXPECT_TRUE(sample::MenuItem(MainMenu::mnuVExtraDispersedPhase)->isEnabled());
  EXPECT_FALSE(sample::MenuItem(MainMenu::mnuVExtraDispersedPhase)->isChecked());
  EXPECT_NEAR(ui::twipsGeometry(&w()).height(), sample::layout::kWindowHeight, 15);
  EXPECT_NEAR(ui::twipsGeometry(w().ctl<QWidget>("fraSampleComposition")).height(), sample::layout::kFrameHeight, 15);
  EXPECT_TRUE(sample::IsHidden(MainCtl::txtWeightFractionTotal));
  EXPECT_FALSE(sample::IsHidden(MainCtl::WEIGHT_G_M));
}

// Voids of 40 % leave 0.6 of the volume to particles, of which the share 0.3 held in anionZ is
// pore water. The solid is 0.6 * 0.7 = 0.42 at density 2.5, or 1.05; the water is 0.58 at density
// 1. So 1.05 / 1.63 gives 64.42 % solid and 35.58 % medium.
TEST_F(MaterialSelectionTest, ThePorousSedimentFillsTheWeightPercentages) {
  addMaterial({.name = "Water", .densityCo = 1});
  addMaterial({.name = "Porous", .freezing = 1500, .rank = 7, .densityCo = 2.5, .anionZ = 0.3, .a0 = 1.5, .a1 = -2});
  choose("Medium", "Liquid", "Water");
  // The percentages below rest on a medium density of 1, so the test stops here if it was not
  // loaded.
  ASSERT_EQ(text("Density_M"), "1.");
  struct Case {
    int mode;
    const char* voidPercent;
    const char* w2;
    const char* wm;
  } cases[] = {{3, "40", "64.42", "35.58"}, {0, "40", "0.00", "100.00"}, {3, "100", "0.00", "100.00"}};
  // In mode 0 the sediment is not worked out, and with 100 % voids there is no solid; both end at
  // 0.00 and 100.00.
  for (const Case& c : cases) {
    gSampleMode = int16_t(c.mode);
    setText("txtVoid", c.voidPercent);
    // Passing through none makes the next choice a change, so the percentages are worked out again
    // with the new mode and voids.
    choose("phase_2", "Solid", " none");
    choose("phase_2", "Solid", "Porous");
    EXPECT_EQ(text("Weight_P_2"), c.w2) << c.mode << " " << c.voidPercent;
    EXPECT_EQ(text("Weight_P_M"), c.wm) << c.mode << " " << c.voidPercent;
  }
  // A positive number keeps a blank where the minus sign would stand.
  EXPECT_EQ(w().ctl<QLabel>("lblPorousA", 0)->text(), " 1.5");
  EXPECT_EQ(w().ctl<QLabel>("lblPorousA", 1)->text(), "-2");
}

// Dropping down refills the list and empties its text, and losing the focus puts the entry back by
// its position, not by its name.
TEST_F(MaterialSelectionTest, LeavingAPhaseListWithoutAChoiceRestoresItsEntry) {
  addMaterial({.name = "Water"});
  addMaterial({.name = "Alumina", .freezing = 2000, .densityCo = 3.9});
  addMaterial({.name = "Silica", .freezing = 1700, .densityCo = 2.5});
  choose("Medium", "Liquid", "Water");
  choose("phase_2", "Solid", "Silica");
  // Position 2 follows from the order none, Alumina, Silica.
  ASSERT_EQ(list("phase_2")->currentIndex(), 2);
  sample::phase_2_DropDown();  // opened and closed without a choice
  EXPECT_EQ(text("phase_2"), "");
  sample::phase_2_LostFocus();
  EXPECT_EQ(text("phase_2"), "Silica");
  EXPECT_EQ(text("Density_2"), " 2.5") << "the click handler loaded it again";
  // The refilled list no longer reaches the index: " none".
  database().exec("DELETE FROM Materials WHERE Name <> 'Water'");
  sample::phase_2_DropDown();
  // The refilled list holds none alone at position 0, so the remembered position 2 cannot be
  // selected.
  sample::phase_2_LostFocus();
  EXPECT_EQ(text("phase_2"), " none");
}

// The path changes only after the row is stored, so it is the refill that fails. The none entry
// does not come from the table and must survive that.
TEST_F(MaterialSelectionTest, AFailedRefillIsReportedOnceAndStillOffersNone) {
  addMaterial({.name = "Silica", .freezing = 1700});
  gDatabasePath = dataFolder() + "missing.mdb";
  expectReports(1);
  setText("PH_2_C", "Solid");
  sample::phase_2_DropDown();
  EXPECT_EQ(entries("phase_2"), QStringList{" none"});
}

// A mouse click and F4 are sent as real events, because the refill has to happen on the way to
// opening the popup, whichever way it is opened.
TEST_F(MaterialSelectionTest, TheListsRefillWhenTheyDropDown) {
  addMaterial({.name = "Water"});
  setText("PH_M_C", "Liquid");
  QTest::mouseClick(list("Medium"), Qt::LeftButton);
  list("Medium")->hidePopup();
  EXPECT_EQ(entries("Medium"), QStringList{"Water"});
  // Stored after the first fill, so its appearance shows that the table is read again at the next
  // opening.
  addMaterial({.name = "Oil"});
  QTest::keyClick(list("Medium"), Qt::Key_F4);
  list("Medium")->hidePopup();
  EXPECT_EQ(entries("Medium"), (QStringList{"Oil", "Water"}));
}

// trigger() flips the mark and runs the handler. The first one ticks the item while the boxes are
// already shown; only the second hides them.
TEST_F(MaterialSelectionTest, TheExtraSampleDefinitionItemShowsTheTwoNameBoxes) {
  QAction* item = sample::MenuItem(MainMenu::mnuVExtraSampleDef);
  ASSERT_TRUE(item->isEnabled());
  // The end of the start-up takes the design's mark away and leaves the boxes shown.
  ASSERT_FALSE(item->isChecked());
  item->trigger();
  EXPECT_TRUE(item->isChecked());
  EXPECT_FALSE(sample::IsHidden(MainCtl::Trade_Name));
  item->trigger();
  EXPECT_FALSE(item->isChecked());
  EXPECT_TRUE(sample::IsHidden(MainCtl::Manufacturer));
  EXPECT_TRUE(sample::IsHidden(MainCtl::Trade_Name));
  QAction* extra = sample::MenuItem(MainMenu::mnuVExtraDispersedPhase);
  extra->trigger();
  EXPECT_TRUE(extra->isChecked());
  EXPECT_NEAR(ui::twipsGeometry(&w()).height(), sample::layout::kExtraPhaseWindowHeight, 15);
}

}  // namespace

namespace {

class SampleModeRoundTripTest : public SampleTest {};

// The modes run one after another on the same window, so each starts from what the previous one
// left, and their order is part of the test.
TEST_F(SampleModeRoundTripTest, WhatAModeDropsItClearsAndWhatItKeepsStaysWhole) {
  MaterialRow silica{"silica", 1500, 2500};
  silica.densityCo = 2.2;
  twoPhase({"water", 0, 100}, silica);
  ASSERT_EQ(text("Density_2").trimmed(), "2.2");
  // Emulsion keeps the solid listed; a liquid sample drops the phase, and the way back to a
  // suspension does not bring its density back.
  for (int16_t mode : {SampleMode::Emulsion, SampleMode::Liquid, SampleMode::Porous, SampleMode::Suspension}) {
    SCOPED_TRACE(mode);
    gSampleMode = mode;
    // The assignment alone only changes the global; configureForm applies it to the window and so
    // has to follow.
    w().configureForm();
    if (mode == SampleMode::Emulsion) EXPECT_EQ(text("phase_2"), "silica");
    const QString phase = text("phase_2");
    // A phase that is still silica may keep its values. Once it is gone, none of the three boxes
    // may show a leftover of it.
    if (phase != "silica") {
      EXPECT_EQ(text("Density_2"), "") << "the density of a phase no longer chosen";
      EXPECT_EQ(text("Sound_2"), "");
      EXPECT_EQ(text("Weight_P_2"), "");
    }
  }
}

}  // namespace
