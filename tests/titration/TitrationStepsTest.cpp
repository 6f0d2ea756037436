// What the titration controller computes apart from its window: the set-point list, the
// layout by type, the walk, the simulated pH and the titration curve's slopes and lines.
#include <gtest/gtest.h>
#include <ostream>

#include "platform/RuntimeError.h"
#include "titration/controller/TitrationSteps.h"

using namespace titration;

// googletest finds PrintTo by argument-dependent lookup, so the overload has to sit in the
// namespace QString belongs to. These macros open that namespace when Qt is built inside one and
// expand to nothing otherwise. Without the overload a failed comparison would not show the text in
// readable form.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Sets just the four members that describe the spacing; the others keep their defaults, so a case
// depends on nothing else in the state.
TitrationProtocolState State(float lo, float hi, int16_t n, const char* scale) {
  TitrationProtocolState s;
  s.MinSetPoint = lo;
  s.MaxSetPoint = hi;
  s.NumSetPoints = n;
  s.PointScale = scale;
  return s;
}

// Field 29 set to "1" is the mark of a user schedule, and the points follow from field 30 upwards.
// At most 21 fit, since field 51 holds the point count. An empty list still leaves the mark set.
ProtocolFields Schedule(std::initializer_list<const char*> points) {
  ProtocolFields f;
  f(29) = "1";
  int i = 30;
  for (const char* p : points) f(i++) = p;
  return f;
}

}  // namespace

TEST(TitrationSetPoints, ListTextsBySpacingTypeAndSchedule) {
  struct Case {
    const char* name;
    TitrationProtocolState s;
    TitrationType type;
    ProtocolFields f;
    QStringList want;
  };
  // Log spacing multiplies by a constant factor: from 1 to 10000 in 5 points it is the fourth root
  // of 10000, so 10. Lin adds a constant step: 0 to 60 in 3 points gives 60 / 2 = 30. An empty
  // scale also spaces linearly. One point yields the minimum and ignores the maximum of 9. pH Stat
  // and ml print four decimals, ramp and time three, and a schedule prints four even for a ramp.
  const Case cases[] = {
      {"Log pH Stat", State(1, 10000, 5, "Log"), TitrationType::PHStat, {},
       {"1.0000", "10.0000", "100.0000", "1000.0000", "10000.0000"}},
      {"Log pH ramp", State(1, 10000, 5, "Log"), TitrationType::PHRamp, {},
       {"1.000", "10.000", "100.000", "1000.000", "10000.000"}},
      {"Lin ml", State(2, 4, 3, "Lin"), TitrationType::Ml, {}, {"2.0000", "3.0000", "4.0000"}},
      {"Lin time", State(0, 60, 3, ""), TitrationType::Time, {}, {"0.000", "30.000", "60.000"}},
      {"one point", State(7, 9, 1, "Lin"), TitrationType::PHStat, {}, {"7.0000"}},
      {"user schedule, any type", State(0, 0, 3, "Lin"), TitrationType::PHRamp, Schedule({"4.5", "5", "6.25"}),
       {"4.5000", "5.0000", "6.2500"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(SetPointListProblem(c.s, c.type, c.f));
    EXPECT_EQ(SetPointTexts(c.s, c.type, c.f).join(" ").toStdString(), c.want.join(" ").toStdString());
  }
  // A full schedule takes fields 30 to 50; the point count and rate after it are no set points.
  ProtocolFields full;
  full(29) = "1";
  // Each field holds its own number, so a text in the result tells which field it was read from:
  // the 21st must come from field 50.
  for (int i = 30; i <= 52; ++i) full(i) = QString::number(i);
  const QStringList texts = SetPointTexts(State(0, 0, 21, ""), TitrationType::PHRamp, full);
  ASSERT_EQ(texts.size(), 21);
  EXPECT_EQ(texts.last(), "50.0000");
}

TEST(TitrationSetPoints, CountsTheListCannotHoldAreRefusedNamingTheField) {
  struct Case {
    int16_t n;
    TitrationType type;
    bool schedule;
    const char* names;  // the field the message names; null: no problem
  };
  // The cases sit on both sides of each limit: 500 points pass and 501 do not, a schedule takes 21
  // and refuses 22. Zero points are a problem for pH Stat and Other, but not for None, which has
  // no points to list. A schedule's message points to field 29, the others to field 4.
  const Case cases[] = {{0, TitrationType::PHStat, false, "field 4"},  {501, TitrationType::Time, false, "field 4"},
                        {-3, TitrationType::Ml, false, "field 4"},     {500, TitrationType::Time, false, nullptr},
                        {1, TitrationType::Meq, false, nullptr},       {0, TitrationType::None, false, nullptr},
                        {22, TitrationType::PHRamp, true, "field 29"}, {21, TitrationType::PHRamp, true, nullptr},
                        {0, TitrationType::Other, false, "field 4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << int(c.type));
    ProtocolFields f;
    if (c.schedule) f(29) = "1";
    const auto problem = SetPointListProblem(State(1, 2, c.n, "Lin"), c.type, f);
    // Fatal on purpose: a mismatch here would make the text check below meaningless for this case.
    ASSERT_EQ(problem.has_value(), c.names != nullptr);
    if (problem) EXPECT_TRUE(problem->contains(c.names)) << problem->toStdString();
  }
}

TEST(TitrationReagents, TheLaterBuretteWinsAndUnusedOrMissingAreMarked) {
  // Builds the lookup from burette index to reagent name. The inner lambda captures both names by
  // value because it is used after the outer call has returned.
  const auto in = [](QString one, QString two) {
    return [one, two](int j) { return j == 0 ? one : two; };
  };
  // The result is a burette index from 0, or -2 for a reagent the protocol does not use and -1 for
  // one in no burette. The unused answer comes first, even though burette 0 holds that very name.
  EXPECT_EQ(ReagentBuretteOf(false, "1.0 N HCl", in("1.0 N HCl", "")), -2);
  EXPECT_EQ(ReagentBuretteOf(true, "1.0 N HCl", in("", "")), -1);
  EXPECT_EQ(ReagentBuretteOf(true, "1.0 N HCl", in("1.0 N HCl", "1.0 N KOH")), 0);
  EXPECT_EQ(ReagentBuretteOf(true, "1.0 N KOH", in("1.0 N HCl", "1.0 N KOH")), 1);
  EXPECT_EQ(ReagentBuretteOf(true, "1.0 N HCl", in("1.0 N HCl", "1.0 N HCl")), 1);
  // The names must match exactly: a trailing blank or a lower-case n is enough for "not found".
  EXPECT_EQ(ReagentBuretteOf(true, "1.0 N HCl", in("1.0 N HCl ", "1.0 n HCl")), -1);
  EXPECT_EQ(MissingReagentsMessage({"1.0 N HCl", "1.0 N KOH"}),
            "n\tReagent(n)\tb\tReagent(b)\tReagent n buret\n1.0 N HCl was not found in any buret!\n\n1.0 N KOH was "
            "not found in any buret!\n\n\nClick Cancel and either:\n\n1) Modify protocol to use existing "
            "reagents\n\n2) Load required reagents");
}

TEST(TitrationLayout, PairsAndTitlesByType) {
  struct Case {
    TitrationType type;
    int16_t reagents;
    const char* shown;  // one letter a pair: S D W M P E L A B
    // A null graph2Right means the layout gives no right-hand title at all; an empty string means
    // it gives one that is blank. The two are different results and are checked apart.
    const char *zetaX, *graph2X, *graph2Right, *graph1Y;
    bool graph2Redrawn;
  };
  // The reagent count decides between pairs A and B for ml and meq: 1 and 3 show A, 2 shows B, 0
  // shows neither. pH Stat and pH ramp show both, the ramp even with a count of 0.
  const Case cases[] = {
      {TitrationType::None, 3, "P", "ml", "ml", nullptr, "pH Value", true},
      {TitrationType::PHStat, 3, "SMPELAB", "Elapsed time, min", "Elapsed time, min", "Meq", "pH Error", false},
      {TitrationType::PHRamp, 0, "SDWMPELAB", "pH", "Meq", "", "pH Error", false},
      {TitrationType::Ml, 1, "SPA", "ml", "ml", "", "pH Value", true},
      {TitrationType::Meq, 3, "SPA", "meq", "meq", "", "pH Value", true},
      {TitrationType::Meq, 2, "SPB", "meq", "meq", "", "pH Value", true},
      {TitrationType::Ml, 0, "SP", "ml", "ml", "", "pH Value", true},
      {TitrationType::Time, 3, "SP", "Measurement #", "Measurement #", nullptr, "pH Value", true},
  };
  // The position of a letter is the index of its pair, so this string has to keep the order of the
  // layout's shown array and have a letter for each pair.
  const char letters[] = "SDWMPELAB";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.type) << " reagents " << c.reagents);
    const auto l = LayoutFor(c.type, c.reagents);
    ASSERT_TRUE(l);
    QString shown;
    for (int k = 0; k < kPairCount; ++k)
      if (l->shown[size_t(k)]) shown += letters[k];
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(l->zetaPH.x, c.zetaX);
    EXPECT_TRUE(l->zetaPH.redraw);
    EXPECT_EQ(l->graph2.x, c.graph2X);
    // Presence is compared before the text, so that the optional is dereferenced just where a
    // title is expected.
    EXPECT_EQ(l->graph2.right.has_value(), c.graph2Right != nullptr);
    if (c.graph2Right) EXPECT_EQ(*l->graph2.right, c.graph2Right);
    EXPECT_EQ(l->graph2.redraw, c.graph2Redrawn);
    EXPECT_EQ(l->graph1.y, c.graph1Y);
  }
  EXPECT_FALSE(LayoutFor(TitrationType::Other, 3));
}

TEST(TitrationWalk, TurnsAtTheEndsWhileSweepsRemain) {
  // 5 set points, 2 sweeps, from the first point upwards.
  WalkPosition at{1, 1, "Incr"};
  QStringList seen;
  for (int press = 0; press < 14; ++press) {
    // The bounds 4 and 0 are one less than the point numbers at which the walk turns, 5 and 1.
    at = NextWalkPosition(at, 4, 0, 2);
    seen << QString("%1%2%3").arg(at.point).arg(at.direction.left(1)).arg(at.sweep);
  }
  // Each entry is point, direction and sweep. At 5I1 the walk turns, giving 4D2, and at 1D2 it
  // turns again, giving 2I3. Sweep 3 is beyond the 2 allowed, so at the top there is no further
  // turn and the point number runs past the list to 6 and 7.
  EXPECT_EQ(seen.join(" "), "2I1 3I1 4I1 5I1 4D2 3D2 2D2 1D2 2I3 3I3 4I3 5I3 6I3 7I3");

  struct Case {
    WalkPosition at;
    int sweeps;
    WalkPosition want;
  };
  const Case cases[] = {
      {{5, 1, "Decr"}, 2, {4, 1, "Decr"}},  // down from the last entry without turning first
      {{1, 3, "Decr"}, 2, {0, 3, "Decr"}},  // sweeps used up: past the first entry
      {{3, 1, "1"}, 2, {4, 1, "1"}},        // any other text walks up
      {{5, 2, "Incr"}, 2, {4, 3, "Decr"}},  // the last sweep still turns
  };
  for (const Case& c : cases) {
    const WalkPosition got = NextWalkPosition(c.at, 4, 0, c.sweeps);
    EXPECT_EQ(got.point, c.want.point);
    EXPECT_EQ(got.sweep, c.want.sweep);
    EXPECT_EQ(got.direction, c.want.direction);
  }
}

TEST(TitrationWalk, StatusTextsByMode) {
  struct Case {
    const char* mode;
    const char* setPoint;
    int elapsed;
    const char* want;  // null: the bar stays as it is
  };
  // The time texts come from the set point minus the elapsed seconds: 70 - 60 leaves 10, while 63
  // - 60 leaves 3 and gives no text; 4 still does. From 190 - 60 = 130 the text is split into 2
  // min, 10 sec. The mode "Time " shows that case and trailing blanks do not matter.
  const Case cases[] = {{"None", "", 0, "none"},
                        {"pH Stat", "", 0, " Maintaining pH stat"},
                        {"pH ramp", "", 0, " Titrating to next pH"},
                        {"ml", "", 0, " Adding reagent in ml titration"},
                        {"meq", "", 0, nullptr},
                        {"time", "70.000", 60, " Waiting 10 sec before doing next measurement?"},
                        {"time", "4.000", 0, " Waiting 4 sec before doing next measurement?"},
                        {"time", "63.000", 60, nullptr},
                        {"Time ", "190", 60, " Waiting 2 min, 10 sec before doing next measurement?"},
                        {"other", "", 0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const auto got = NextPointStatusText(c.mode, c.setPoint, c.elapsed);
    ASSERT_EQ(got.has_value(), c.want != nullptr);
    if (c.want) EXPECT_EQ(*got, c.want);
  }
}

TEST(TitrationSimulation, PhMovesHalfwayToTheEquilibriumOfTheMeq) {
  // Up to 0.001 meq either way the equilibrium is pH 7; beyond that it moves by the decimal
  // logarithm of the amount over 0.001, up for positive and down for negative. So 0.01 meq gives
  // 8, and from 7 the result is 7.5; 100 meq gives 12, and from 0 the result is 6.
  const std::tuple<float, float, float> cases[] = {
      {0, 6, 6.5f},         {0.01f, 7, 7.5f},  {-0.01f, 7, 6.5f},          {0.001f, 9, 8},
      {-0.001f, 9, 8},      {1, 10, 10},       {-1, 4, 4},                 {0.0011f, 7, 7.0207f},
      {-0.0011f, 7, 6.9793f}, {100, 0, 6}};
  for (const auto& [meq, previous, want] : cases)
    EXPECT_NEAR(SimulatedPH(meq, previous), want, 1e-4) << meq << " " << previous;
}

TEST(TitrationGraphs, PhErrorRangeSlopesAndLines) {
  EXPECT_FLOAT_EQ(PhErrorRange("4.000", "5.500"), 1.5f);
  EXPECT_FLOAT_EQ(PhErrorRange("7", "7"), 0);
  // An empty text counts as 0, and the range is a magnitude: 3 to 0 gives 3, not -3.
  EXPECT_FLOAT_EQ(PhErrorRange("3.000", ""), 3);

  // A record is pH, meq and time, and the slope is meq per pH. Points count from 1 while the
  // vector counts from 0, so point 3 uses records 1 and 3: (2 - 0.5) / (10 - 8) = 0.75. Where the
  // two pH values are equal the slope is 0 instead of a division by zero.
  const std::vector<DoseRecord> h = {{7, 0, 0}, {8, 0.5f, 10}, {10, 1.5f, 20}, {10, 2, 30}};
  EXPECT_FLOAT_EQ(TitrationSlope(h, 1, 4), 0.5f);   // forward
  EXPECT_FLOAT_EQ(TitrationSlope(h, 2, 4), 0.5f);   // centred: 1.5 meq over 3 pH
  EXPECT_FLOAT_EQ(TitrationSlope(h, 3, 4), 0.75f);  // centred
  EXPECT_FLOAT_EQ(TitrationSlope(h, 4, 4), 0);      // backward, equal pH
  const std::vector<DoseRecord> flat = {{7, 0, 0}, {7, 1, 0}};
  EXPECT_FLOAT_EQ(TitrationSlope(flat, 1, 1), 0);   // first point, equal pH
  EXPECT_FLOAT_EQ(TitrationSlope(flat, 2, 2), 0);   // last point, equal pH
  EXPECT_FLOAT_EQ(TitrationSlope(h, 1, 1), 0.5f);   // no dose yet: forward to record 1
  // The forward slope needs record 1, so a history with a single record raises an error.
  EXPECT_THROW(TitrationSlope({{7, 0, 0}}, 1, 1), rt::RuntimeError);

  // The slope is printed without its sign, -0.4 as 0.40, while the dose in the next case keeps its
  // minus. The point number is filled with zeros to three digits.
  EXPECT_EQ(TitrationListLine(1, {7.25f, 0.5f, 12}, -0.4f), "  001   7.25  0.500     0.40   12");
  EXPECT_EQ(TitrationListLine(12, {10.5f, -1.25f, 130}, 12.345f), "  012  10.50 -1.250    12.35  130");
  EXPECT_EQ(TitrationListHeader(TitrationType::PHRamp), "  pt#     pH      Meq   Slope Time");
  EXPECT_EQ(TitrationListHeader(TitrationType::Ml), "  pt#     pH       ml   Slope Time");
  for (TitrationType t : {TitrationType::Meq, TitrationType::PHStat, TitrationType::Time, TitrationType::None})
    EXPECT_FALSE(TitrationListHeader(t));
}
