/*
 * Checks the calculation that splits a sample's solids between two phases of known density, from
 * the weighings to the box texts, messages and flags. The table cases start from one worked
 * example, change it and compare the whole report, so a box that should stay untouched counts as
 * much as one that is filled. MakeReport works in stages: a zero divisor or an impossible solids
 * fraction stops it before any box is filled. A system density outside the range the two phases
 * allow stops it after the first three.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "platform/NumberForms.h"

#include "monitoring/QcWorksheet.h"

namespace {

using qc::MakeReport;
using qc::Report;
using qc::WorksheetValues;

// Both messages are compared character for character, so their spelling here must be the same as
// in the report.
const char* const kOutside =
    "Density of the system must be between densities of the phases. Measurement of the given volume is not correct";
const char* const kFraction =
    "Weght fraction of solid must be less than 1 and more than zero. Check values of the drying procedure";

// The worksheet's defaults with the sample weighed: 53.5 g in 50 ml, 20 g dried to 2 g.
WorksheetValues Example() {
  // These give a solids fraction of 2 / 20 = 0.1, an initial fraction of 0.1 * (200 + 100) / 100 =
  // 0.3 and a system density of 53.5 / 50 = 1.07.
  WorksheetValues v;
  v.weightSolid = 2;
  v.weightWeight = 20;
  v.weightDilute = 200;
  v.weightInitialSlurry = 100;
  v.density1 = 4.2;
  v.density2 = 2.45;
  v.temperature = 25;
  v.weightVolume = 53.5;
  v.volumeWeight = 50;
  return v;
}

// The boxes in the right-hand column's order, "-" for a box left as it stood.
QString Boxes(const Report& r) {
  QStringList out;
  // A box that isn't set differs from one set to an empty text: the first shows as "-", the second
  // as nothing between the blanks.
  for (const auto& box : {r.weightFraction, r.weightFractionInitial, r.densityMedia, r.wfr1, r.wfr2, r.largeToSmall})
    out << (box ? *box : QStringLiteral("-"));
  return out.join(' ');
}

}  // namespace

TEST(QcMakeReport, BoxTextsAndMessagesInOrder) {
  struct Case {
    const char* name;
    std::function<void(WorksheetValues&)> change;
    QString boxes;
    QStringList messages;
    bool completed;
  };
  // With 10 % solids in water, phase 1 alone would make a density of 1.0794 and phase 2 alone
  // about 1.06. The system must lie between them: 53.5 g in 50 ml gives 1.07 and passes, 52 g
  // gives 1.04 and 54 g gives 1.08, and both fail. The failure adds the phase 1 limit and the
  // system density as messages only when density 1 is the larger. The last box is phase 2's share
  // of the solids, so swapping the densities turns 0.4807 into 0.5193.
  const Case cases[] = {
      {"worked example", [](WorksheetValues&) {}, "0.1000 0.3000 0.9971 0.0519 0.0481 0.4807", {}, true},
      {"system lighter than the window", [](WorksheetValues& v) { v.weightVolume = 52; },
       "0.1000 0.3000 0.9971 - - -", {kOutside, "1.0794", "1.0400"}, false},
      {"system heavier than the window", [](WorksheetValues& v) { v.weightVolume = 54; },
       "0.1000 0.3000 0.9971 - - -", {kOutside, "1.0794", "1.0800"}, false},
      {"densities the other way about, inside",
       [](WorksheetValues& v) { std::swap(v.density1, v.density2); }, "0.1000 0.3000 0.9971 0.0481 0.0519 0.5193",
       {}, true},
      {"densities the other way about, outside",
       [](WorksheetValues& v) {
         std::swap(v.density1, v.density2);
         v.weightVolume = 52;
       },
       "0.1000 0.3000 0.9971 - - -", {kOutside}, false},
      {"dry weight above the wet one", [](WorksheetValues& v) { v.weightSolid = 21; }, "- - - - - -", {kFraction},
       false},
      {"negative dry weight", [](WorksheetValues& v) { v.weightSolid = -1; }, "- - - - - -", {kFraction}, false},
      {"all of it dry", [](WorksheetValues& v) { v.weightSolid = 20; }, "1.0000 3.0000 0.9971 - - -",
       {kOutside, "4.2000", "1.0700"}, false},
      {"wet weight 0", [](WorksheetValues& v) { v.weightWeight = 0; }, "- - - - - -",
       {"Enter the weight of the wet sample in step 5"}, false},
      {"initial slurry 0", [](WorksheetValues& v) { v.weightInitialSlurry = 0; }, "- - - - - -",
       {"Enter the weight of the initial slurry in step 2"}, false},
      {"volume 0", [](WorksheetValues& v) { v.volumeWeight = 0; }, "- - - - - -",
       {"Enter the volume of the diluted sample in step 4"}, false},
      {"volume not weighed", [](WorksheetValues& v) { v.weightVolume = 0; }, "0.1000 0.3000 0.9971 - - -",
       {kOutside, "1.0794", "0.0000"}, false},
  };
  for (const Case& c : cases) {
    // Each case changes a fresh copy, so no change reaches the next one.
    WorksheetValues v = Example();
    c.change(v);
    const Report r = MakeReport(v);
    EXPECT_EQ(Boxes(r), c.boxes) << c.name;
    EXPECT_EQ(QStringList(r.messages.begin(), r.messages.end()), c.messages) << c.name;
    EXPECT_EQ(r.completed, c.completed) << c.name;
    EXPECT_FALSE(r.release) << c.name;
    // The release needs both the request to run the analysis and a completed report; either one
    // alone leaves it off.
    v.runAnalysis = true;
    EXPECT_EQ(MakeReport(v).release, c.completed) << c.name;
  }
}

TEST(QcMakeReport, EqualDensitiesResolveNoPhases) {
  // Both phases at 3 g/cm3: 10 % solids in water make the one-phase density, weighed exactly.
  WorksheetValues v = Example();
  // With equal densities the allowed range shrinks to a single value, so only an exactly matching
  // system density passes.
  v.density1 = v.density2 = 3;
  const double media = qc::WaterDensity(25);
  // The sum follows the report's precision, with the solids fraction as a float and the result
  // rounded to float. A plain double sum could miss the exact match by its last digits.
  const float onePhase = float(media * 3 / (0.9 * 3 + double(0.1f) * media));
  v.weightVolume = double(onePhase) * 50;
  const Report at = MakeReport(v);
  EXPECT_EQ(at.working.DensitySystem, onePhase);
  EXPECT_EQ(Boxes(at), "0.1000 0.3000 0.9971 - - 0");
  EXPECT_EQ(QStringList(at.messages.begin(), at.messages.end()), QStringList{"Cannot resolve phases"});
  // The report counts as completed although the phases can't be told apart: the two fraction boxes
  // stay as they were and the ratio is set to 0.
  EXPECT_TRUE(at.completed);

  // A hundredth of a gram either way moves the density by only 0.0002, and that already counts as
  // outside.
  for (double off : {v.weightVolume + 0.01, v.weightVolume - 0.01, 53.5}) {
    v.weightVolume = off;
    const Report r = MakeReport(v);
    EXPECT_EQ(Boxes(r), "0.1000 0.3000 0.9971 - - -") << off;
    EXPECT_EQ(QStringList(r.messages.begin(), r.messages.end()), QStringList{kOutside}) << off;
    EXPECT_FALSE(r.completed);
  }
}

TEST(QcMakeReport, NoSolidsLeavesTheRatioEmpty) {
  // Water alone at the one-phase density of no solids: the media density itself.
  WorksheetValues v = Example();
  // Without solids both limits equal the density of the water, whatever the two phases are, so
  // only that density passes.
  v.weightSolid = 0;
  v.weightVolume = double(qc::WaterDensity(25)) * 50;
  const Report r = MakeReport(v);
  ASSERT_TRUE(r.completed) << QStringList(r.messages.begin(), r.messages.end()).join('|').toStdString();
  // The share would be 0 / 0, so the box is set to an empty text. It is not left as it stood,
  // which would be a missing value here.
  EXPECT_EQ(r.largeToSmall, QString());
  EXPECT_EQ(r.weightFraction, "0.0000");
}

TEST(QcMakeReport, WorkingValuesAndWaterDensity) {
  const Report r = MakeReport(Example());
  EXPECT_FLOAT_EQ(r.working.WeightFraction, 0.1f);
  EXPECT_FLOAT_EQ(r.working.DensitySystem, 1.07f);
  EXPECT_FLOAT_EQ(r.working.Density1, 4.2f);
  EXPECT_FLOAT_EQ(r.working.Density2, 2.45f);
  EXPECT_FLOAT_EQ(r.working.SampleTemperature, 25.f);
  // The two phase fractions add up to the solids fraction, not to 1.
  EXPECT_NEAR(r.working.Wfr1 + r.working.Wfr2, 0.1f, 1e-6);
  // Kell's curve: most dense near 4 degrees.
  EXPECT_EQ(rt::Format(qc::WaterDensity(4), "0.0000"), "1.0000");
  EXPECT_EQ(rt::Format(qc::WaterDensity(0), "0.0000"), "0.9998");
  // Compared unrounded, to check that the curve falls on both sides of 4 degrees.
  EXPECT_GT(qc::WaterDensity(4), qc::WaterDensity(0));
  EXPECT_GT(qc::WaterDensity(4), qc::WaterDensity(25));
}
