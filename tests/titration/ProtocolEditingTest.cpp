// The protocol editor's computation: set-point entries, the path walk and its label
// interval, the path boxes' limits, the reagent decision and the run-time estimate.
#include <gtest/gtest.h>

#include "core/NumericHelpers.h"
#include "titration/protocol/ProtocolEditing.h"

using namespace titration;

namespace {

// A linear ramp from 4 to 6 over 5 points steps by (6 - 4) / (5 - 1) = 0.5. The first entry keeps
// the minimum's text as typed, so "4.0" stays "4.0", while the computed entries take three
// decimals.
TEST(ProtocolEditingTest, SetPointEntriesByType) {
  EXPECT_EQ(RampEntries("4.0", 6, 5, 5), (QStringList{"4.0", "4.500", "5.000", "5.500", "6.000"}));
  // Equal ends after the range message: every entry the same value.
  EXPECT_EQ(RampEntries("8.", 8, 3, 3), (QStringList{"8.", "8.000", "8.000"}));
  // The last argument picks the spacing. With 0 it is linear, here (2 - 0) / (5 - 1) = 0.5 a step;
  // with 1 it is logarithmic, where 1 to 100 in 3 points multiplies by 10 each time.
  EXPECT_EQ(SpacedEntries(0, 2, 5, 0), (QStringList{"0.000", "0.500", "1.000", "1.500", "2.000"}));
  EXPECT_EQ(SpacedEntries(1, 100, 3, 1), (QStringList{"1.000", "10.000", "100.000"}));
  // Zero points give an empty list, not a single entry.
  EXPECT_TRUE(SpacedEntries(0, 1, 0, 0).isEmpty());
}

// A logarithmic spacing cannot start at zero, so the minimum is raised to 0.001 for ml and to 1
// for time. An empty result means the minimum stands, as it does when it already equals the floor,
// under "Lin", or for a pH ramp.
TEST(ProtocolEditingTest, LogGuardRaisesTheMinimumOnlyUnderLog) {
  struct Case {
    int type;
    const char* scale;
    double min;
    std::optional<QString> expected;
  } cases[] = {{kMl, "Log", 0, QString("0.001")},    {kMl, "Log", 0.001, std::nullopt},
               {kMl, "Lin", 0, std::nullopt},        {kTime, "Log", 0.5, QString("1")},
               {kTime, "Log", 1, std::nullopt},      {kPHRamp, "Log", 0, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(LogGuardedMin(c.type, c.scale, c.min), c.expected) << c.type << c.min;
}

// Entries are zero-based, so the last of 5 is 4. An odd number of sweeps ends at the end opposite
// the start, and an even number comes back to the start.
TEST(ProtocolEditingTest, InitialAndFinalEntriesByDirectionAndSweeps) {
  EXPECT_EQ(InitialEntry(true, 5), 0);
  EXPECT_EQ(InitialEntry(false, 5), 4);
  EXPECT_EQ(FinalEntry(true, 1, 5), 4);
  EXPECT_EQ(FinalEntry(true, 2, 5), 0);
  EXPECT_EQ(FinalEntry(false, 1, 5), 0);
  EXPECT_EQ(FinalEntry(false, 2, 5), 4);
}

// A turning point is listed once, so two sweeps over 5 points give 9 entries, not 10. An inner
// final point is passed in the earlier sweeps and ends the walk only in the last one: with final
// entry 2 and three sweeps, the path crosses 2 twice before stopping there.
TEST(ProtocolEditingTest, PathWalksSweepsAndStopsAtAnInnerFinalPoint) {
  struct Case {
    int ini, fin, points, sweeps;
    bool incr;
    std::vector<int> path;
  } cases[] = {
      {0, 4, 5, 1, true, {0, 1, 2, 3, 4}},
      {0, 0, 5, 2, true, {0, 1, 2, 3, 4, 3, 2, 1, 0}},
      {0, 2, 5, 3, true, {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2}},
      {4, 4, 5, 2, false, {4, 3, 2, 1, 0, 1, 2, 3, 4}},
      // A final point at an end is reached only as the end of the last sweep.
      {0, 0, 5, 3, true, {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(WalkPath(c.ini, c.fin, c.points, c.sweeps, c.incr), c.path) << c.sweeps;
}

// 25 sweeps over 25 points make the longest path tried here: the first entry plus 24 moves a
// sweep, 1 + 25 * 24 = 601.
TEST(ProtocolEditingTest, LongPathsAndTheirLabelIntervals) {
  EXPECT_EQ(WalkPath(0, 24, 25, 25, true).size(), 601u);
  // The pairs sit on both sides of each threshold, so shifting one by a single point fails here.
  // The interval grows with the path to keep the labels to about 25 at most, for example 500 / 20.
  const std::pair<int, int> intervals[] = {{1, 1},  {20, 1},  {21, 2},  {50, 2},   {51, 5},  {100, 5},
                                           {101, 10}, {200, 10}, {201, 20}, {500, 20}, {501, 50}, {601, 50}};
  for (auto [points, every] : intervals) EXPECT_EQ(PathLabelInterval(points), every) << points;
}

// An empty message means the entry was accepted, though its text may still be reformatted, as "7"
// becomes "7.0". The limits themselves pass: 0.5 and 13.5 for pH, 0 and 30 for ml. Text that is
// not a number gets the same answer as a pH that is too low.
TEST(ProtocolEditingTest, MinimumLimitsOnLeaving) {
  struct Case {
    int type;
    const char* text;
    const char* kept;
    const char* message;
  } cases[] = {
      {kPHRamp, "0.2", "1.0", "Sorry, I can not set pH below 0.5"},
      {kPHRamp, "0.5", "0.5", ""},
      {kPHStat, "13.5", "13.5", ""},
      {kPHStat, "13.6", "13.5", "Sorry, I can not set pH above 13.5"},
      {kPHRamp, "abc", "1.0", "Sorry, I can not set pH below 0.5"},
      {kPHRamp, "7", "7.0", ""},
      {kMl, "-1", "0.00", " Sorry, I can not dispense a negative volume!"},
      {kMl, "0", "0.000", ""},
      {kMl, "30", "30.000", ""},
      {kMl, "31", "30.0", " Sorry, I can not dispense more thant 30 ml"},
  };
  for (const Case& c : cases) {
    auto r = MinOnLeave(c.type, c.text);
    ASSERT_TRUE(r) << c.text;
    EXPECT_EQ(r->text, c.kept) << c.text;
    EXPECT_EQ(r->message, c.message) << c.text;
  }
  // A time minimum has no limits, so there is no result at all, even for a negative entry. Callers
  // must test the result before reading it.
  EXPECT_FALSE(MinOnLeave(kTime, "-5"));
}

TEST(ProtocolEditingTest, MaximumLimitsOnLeaving) {
  // The pH minimum is checked again with the tighter limits 1 and 13.
  MaxCheck c = MaxOnLeave(kPHRamp, "0.7", "8");
  EXPECT_EQ(c.min->text, "1.");
  EXPECT_EQ(c.min->message, "Sorry, I can not set pH below 1");
  EXPECT_EQ(c.max->text, "8.0");
  c = MaxOnLeave(kPHStat, "7", "14");
  EXPECT_EQ(c.max->text, "13.");
  EXPECT_EQ(c.max->message, "Sorry, I can not set pH above 13");
  // A maximum below the minimum is replaced by the minimum.
  c = MaxOnLeave(kPHRamp, "9", "7");
  EXPECT_EQ(c.max->text, "9.0");
  EXPECT_EQ(c.max->message, "Sorry, I can not set max pH below minimum");
  c = MaxOnLeave(kMl, "2", "1");
  EXPECT_EQ(c.max->text, "2");
  EXPECT_EQ(c.max->message, " Sorry, I can not set max value less than min!");
  // Unlike a minimum above 30 ml, a maximum above 30 ml is kept and only raises a question for the
  // operator. The limit is exclusive: 30 itself does not ask.
  c = MaxOnLeave(kMl, "0", "45");
  EXPECT_EQ(c.max->text, "45.000");
  EXPECT_TRUE(c.askOverflow);
  c = MaxOnLeave(kMl, "0", "30");
  EXPECT_FALSE(c.askOverflow);
  c = MaxOnLeave(kTime, "0", "99999");
  EXPECT_FALSE(c.min || c.max || c.askOverflow);
}

// Ramp points are held to 2 to 25 and sweeps to 1 to 25, both ends included. Accepted entries are
// rewritten as plain whole numbers, "05" as "5" and "3.0" as "3". Other types may have no point
// limit here, as "time" shows with an empty result.
TEST(ProtocolEditingTest, PointsAndSweepsLimits) {
  EXPECT_EQ(PointsOnLeave("pH ramp", "40")->text, "25");
  EXPECT_EQ(PointsOnLeave("pH ramp", "40")->message, "Sorry! It seems unreasonable to accept more than 25 points for ramp");
  EXPECT_EQ(PointsOnLeave("pH ramp", "1")->text, "2");
  EXPECT_EQ(PointsOnLeave("pH ramp", "05")->text, "5");
  EXPECT_EQ(PointsOnLeave("pH ramp", "25")->message, "");
  EXPECT_FALSE(PointsOnLeave("time", "40"));
  EXPECT_EQ(SweepsOnLeave("0").text, "1");
  EXPECT_EQ(SweepsOnLeave("0").message, "Sorry! It seems unreasonable to accept less than one sweep for ramp.");
  EXPECT_EQ(SweepsOnLeave("3.0").text, "3");
  EXPECT_EQ(SweepsOnLeave("26").text, "25");
  EXPECT_EQ(SweepsOnLeave("26").message, "Sorry! I can not accept more than 25 sweeps.");
  EXPECT_EQ(SweepsOnLeave("25").message, "");
}

// Both named reagents are loaded with status 3, so the lookup succeeds and the decision rests on
// type, ticks, sweeps and direction alone. Tests of the lookup change the burette fields
// afterwards.
ReagentCheckInput Reagents(const char* type, const char* a, bool tickA, const char* b, bool tickB, double sweeps,
                           const char* dir) {
  ReagentCheckInput in;
  in.typeText = type;
  in.reagentType = {a, b};
  in.reagentName = {"1.0 N HCl", "1.0 N KOH"};
  in.ticked = {tickA, tickB};
  in.sweeps = sweeps;
  in.iniDir = dir;
  in.buretteReagent = {"1.0 N HCl", "1.0 N KOH"};
  in.buretteStatus = {3, 3};
  return in;
}

// Acid alone can only lower the pH and base alone can only raise it, so one ticked reagent allows
// a single sweep in its own direction; anything else gives 1 with a conflict text. Ticking both
// lifts the limit, and having no acid or base ticked gives 4. The time and meq rows are not held
// to these rules.
TEST(ProtocolEditingTest, ReagentDecisionByDirectionSweepsAndBurettes) {
  struct Case {
    ReagentCheckInput in;
    int result;
    bool conflict;
  } cases[] = {
      {Reagents("pH ramp", "Acid", true, "Base", false, 1, "Decr"), 0, false},
      {Reagents("pH ramp", "Acid", true, "Base", false, 1, "Incr"), 1, true},
      {Reagents("pH ramp", "Acid", true, "Base", false, 2, "Decr"), 1, true},
      {Reagents("pH Stat", "Acid", false, "Base", true, 1, "Decr"), 1, true},
      {Reagents("pH ramp", "Acid", true, "Base", true, 5, "Incr"), 0, false},
      {Reagents("pH ramp", "Acid", false, "Base", false, 1, "Incr"), 4, false},
      {Reagents("pH ramp", "Salt", true, "Salt", false, 1, "Incr"), 4, false},
      {Reagents("time", "Acid", true, "Base", false, 3, "Incr"), 0, false},
      {Reagents("meq", "Acid", true, "Acid", true, 3, "Incr"), 0, false},
  };
  for (const Case& c : cases) {
    const ReagentCheckResult r = CheckReagents(c.in);
    EXPECT_EQ(r.result, c.result) << c.in.typeText.toStdString() << c.in.iniDir.toStdString() << c.in.sweeps;
    EXPECT_EQ(!r.conflictText.isEmpty(), c.conflict) << c.in.iniDir.toStdString();
  }
  // The same Salt input gave 4 above. With burette 1 holding something else, its reagent is in
  // neither burette and the result becomes 6, which does not stop the run.
  ReagentCheckInput other = Reagents("pH ramp", "Salt", true, "Salt", false, 1, "Incr");
  other.buretteReagent[0] = "1 M KCl";
  EXPECT_EQ(CheckReagents(other).result, 6);
  // The text states both the direction and the single-sweep rule, although only the direction is
  // wrong here.
  EXPECT_EQ(CheckReagents(Reagents("pH ramp", "Acid", true, "Base", false, 1, "Incr")).conflictText,
            "Your titration protocol specifies using only Acid reagent.\nTherefore, you can do pH titration only by "
            "decreasing pH.\n\nIn addition, with only Acid reagent available,\nyou can only make a single sweep.\n\n"
            "You must change protocol before proceeding!");
  EXPECT_FALSE(CheckReagents(Reagents("time", "Acid", true, "Base", false, 1, "Incr")).burettesChecked);
}

// The burette lookup fills buretWith and untick by reagent but frameTag by burette: in the second
// half, reagent A found in burette 2 sets frameTag[1].
TEST(ProtocolEditingTest, ReagentLookupInTheBurettes) {
  // A not functioning burette 1 holding A's reagent: A is not found, unticked, flag 2.
  ReagentCheckInput in = Reagents("pH ramp", "Acid", true, "Base", true, 1, "Incr");
  in.buretteStatus = {-1, 3};
  ReagentCheckResult r = CheckReagents(in);
  EXPECT_EQ(r.result, 2);
  EXPECT_EQ(r.buretWith[0], "not found");
  EXPECT_TRUE(r.untick[0]);
  EXPECT_EQ(r.frameTag[0], "0");
  EXPECT_EQ(r.buretWith[1], "in buret # 2");
  EXPECT_EQ(r.frameTag[1], "1");
  // Both burettes hold the reagent: burette 2 wins.
  in = Reagents("ml", "Acid", true, "Base", false, 1, "Incr");
  in.buretteReagent = {"1.0 N HCl", "1.0 N HCl"};
  r = CheckReagents(in);
  EXPECT_EQ(r.buretWith[0], "in buret # 2");
  EXPECT_EQ(r.frameTag, (std::array<QString, 2>{"0", "1"}));
  EXPECT_EQ(r.result, 0);
}

// Result 6 has no caption, so the returned optional must be tested before use. Only 0 and 6 let
// the protocol go on.
TEST(ProtocolEditingTest, ReagentCaptionsAndStops) {
  EXPECT_EQ(ReagentCaption(0), QString("Specified Reagents available"));
  EXPECT_EQ(ReagentCaption(1), QString("Specified Reagents not suited to protocol"));
  EXPECT_EQ(ReagentCaption(3), QString("Specified Reagents not suited to protocol"));
  EXPECT_EQ(ReagentCaption(2), QString("Specified Reagent(s) not available"));
  EXPECT_EQ(ReagentCaption(4), QString("No acid or base specified"));
  EXPECT_FALSE(ReagentCaption(6));
  for (int r : {0, 6}) EXPECT_FALSE(ReagentResultStops(r)) << r;
  for (int r : {1, 2, 3, 4}) EXPECT_TRUE(ReagentResultStops(r)) << r;
}

// The first estimate is 2772 / 11 = 252 s a point, of which 30 s is the equilibration time. For a
// time protocol the estimate is the larger of the measuring time and the last time point: 3600
// beats 10 * 102 = 1020, but 16 does not. Other types ignore maxValue.
TEST(ProtocolEditingTest, EstimateWithTheMeasurementTicksAndTheTimeMaximum) {
  EstimateInput e;
  e.attenuation = e.cvi = true;
  e.minEqTime = 30;
  e.pointCount = 11;
  EXPECT_EQ(EstimateSecondsLeft(e), 2772);
  EXPECT_EQ(SecondsToText(2772), "46 min, 12 sec");
  EstimateInput t;
  t.conductivity = t.impedance = t.rta = true;  // 12 + 90 = 102 a point
  t.pointCount = 10;
  t.timeType = true;
  t.maxValue = 3600;
  EXPECT_EQ(EstimateSecondsLeft(t), 3600);
  t.maxValue = 16;
  EXPECT_EQ(EstimateSecondsLeft(t), 1020);
  t.timeType = false, t.maxValue = 3600;
  EXPECT_EQ(EstimateSecondsLeft(t), 1020);
}

// A ramp takes the count passed as a number, "None" is a single point, and the other types keep
// the text of the field. The type must match exactly: "Time " with its capital and trailing space
// gives an empty field.
TEST(ProtocolEditingTest, PointCountFieldByType) {
  EXPECT_EQ(PointCountField("None", 9, "5"), "1");
  EXPECT_EQ(PointCountField("pH ramp", 9, "5"), "9");
  for (const char* t : {"pH Stat", "ml", "meq", "time"}) EXPECT_EQ(PointCountField(t, 9, "5"), "5") << t;
  EXPECT_EQ(PointCountField("Time ", 9, "5"), "");
}

}  // namespace
