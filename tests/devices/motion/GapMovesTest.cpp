// The gap axis's arithmetic and command texts, with the design constants IC(1) = 0.0003,
// IC(29) = 0.00025, IC(38) = 0.0001588: z = 0.05 mm, and a count is (gap - 0.05) / 0.0001588.
#include <gtest/gtest.h>

#include <functional>

#include "devices/motion/GapMoves.h"

namespace {

// The difference 0.0003 - 0.00025 = 0.00005 is the 0.05 mm offset expressed in metres.
constexpr float kIc1 = 0.0003f, kIc29 = 0.00025f, kScale = 0.0001588f;
// (22.0 - 0.05) / 0.0001588 = 138224.18, rounded to the nearest count.
constexpr int32_t kHomeCount = 138224;  // 22.0 mm

GapAxisSettings Settings() {
  GapAxisSettings s;
  s.GapScale = kScale;
  return s;
}

GapPlan Plan(int mode, GapAxisState state, const QString& text = {}) {
  return PlanGapMove(mode, 0, text, Settings(), state, kIc1, kIc29);
}

constexpr GapAxisState kNotHomed{0, 0, 0};
// -1 marks a reference already made, 0 one still to make; a plan's resulting state uses 1 for a
// reference its own command makes.
GapAxisState Referenced(int32_t count) { return {-1, -1, count}; }

struct CommandCase {
  const char* name;
  // Composing is deferred to the test body, so the plans are not computed while the static table
  // is built.
  std::function<QString()> compose;
  const char* expected;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class CommandTextTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandTextTest, IsExactlyTheBoardsCommand) {
  EXPECT_EQ(GetParam().compose().toStdString(), GetParam().expected);
}

// An opening move runs 0.5 mm past its target and returns: Max is 15 mm, count 94144, reached by
// way of 15.5 mm, count 97292. A closing move goes straight to its count. The stop part ends in
// LP0, so counts restart at 0 there, while the home part loads 138224. Stirrer speeds are
// multiplied by 10000 and negated (2.6 gives -26000), and valve angles are divided by 0.025 (90
// degrees gives 3600).
const CommandCase kCommands[] = {
    {"FirstMoveToMax", [] { return Plan(GapRequestMode::Max, kNotHomed).command; },
     "AX VL25000 MR138224 GO LP138224  AX VL25000 MA10000 GO VL5000 MA-50000 GO LP0  "
     "AX PA VL25000 AC25000 MA97292 GO MA94144 GO ; ID;"},
    {"OpeningMoveOnceReferenced", [] { return Plan(GapRequestMode::Max, Referenced(9131)).command; },
     "AX PA VL25000 AC25000 MA97292 GO MA94144 GO ; ID;"},
    {"ClosingMoveHasNoOvershoot", [] { return Plan(GapRequestMode::Min, Referenced(94144)).command; },
     "AX PA VL25000 AC25000 MA9131 GO; ID;"},
    {"StopReferencesEveryTime", [] { return Plan(GapRequestMode::Stop, Referenced(94144)).command; },
     "AX VL25000 MA10000 GO VL5000 MA-50000 GO LP0  AX PA VL25000 AC25000 MA4723 GO MA1574 GO ; ID;"},
    {"HomeMakesNoStopReference", [] { return Plan(GapRequestMode::Home, Referenced(94144)).command; },
     "AX VL25000 MR138224 GO LP138224  AX PA VL25000 AC25000 MA125630 GO; ID;"},
    {"TheCurrentCountSendsOnlyTheEnd", [] { return Plan(GapRequestMode::Max, Referenced(94144)).command; }, " ID;"},
    {"TypedPosition", [] { return Plan(GapRequestMode::Position, Referenced(0), " 10.000 ").command; },
     "AX PA VL25000 AC25000 MA65806 GO MA62657 GO ; ID;"},
    {"SlowJogIn", [] { return kSlowJogIn; }, "AX VL1000 MR-1000 GO ID"},
    {"SlowJogOut", [] { return kSlowJogOut; }, "AX VL1000 MR1000 GO ID"},
    {"StirrerOn", [] { return StirCommand("On", 7); }, "PA AY AC12000 JG-70000;"},
    {"StirrerOnAtSpeed0", [] { return StirCommand("On", 0); }, "PA AY AC12000 JG0;"},
    {"StirrerOnAtAFraction", [] { return StirCommand("On", 2.6f); }, "PA AY AC12000 JG-26000;"},
    {"StirrerOff", [] { return StirCommand("Off", 0); }, "PA AY AC30000 ST;"},
    {"StirrerModeIsCaseSensitive", [] { return StirCommand("on", 7); }, ""},
    {"FirstValveChoiceHomesTheValve",
     [] { return PlanValveMove(180, 0, 0, 0.025f, 2000).command; },
     "AY AN AC1000 VB1000 VL2000 HH HM0 HL HM300 MA0 GO AF AY PA VL2000 AC5000 MA7200 GO;"},
    {"HomedValveMoves", [] { return PlanValveMove(90, -1, 7200, 0.025f, 2000).command; },
     "AY PA VL2000 AC5000 MA3600 GO;"},
    {"HomedValveAtItsCountMovesNot", [] { return PlanValveMove(0, -1, 0, 0.025f, 2000).command; }, ""},
};

// The case name becomes part of the test name, so it must be unique and hold nothing but letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Commands, CommandTextTest, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GapCountTest, ConvertsAtBothEndsOfTheTravel) {
  const double z = ZeroOffsetMm(kIc1, kIc29);
  EXPECT_NEAR(z, 0.05, 1e-6);
  // Counts round to the nearest: a gap of 0 gives -0.05 / 0.0001588 = -314.9, hence -315, and
  // 22.0001 mm gives 138224.81, one count above the top. The conversion itself does not limit the
  // travel.
  struct {
    double gapMm;
    int32_t count;
  } const cases[] = {
      {z, 0},                // the stop reference
      {0.0, -315},           // below it
      {0.3, 1574},           // the stop gap
      {15.0, 94144},         // Max
      {22.0, kHomeCount},    // the home travel: the top
      {22.0001, kHomeCount + 1},
  };
  for (const auto& c : cases) EXPECT_EQ(GapCount(c.gapMm, z, kScale), c.count) << c.gapMm;
  // 1e12 mm would need about 6.3e15 counts, more than 32 bits hold, and a zero scale would divide
  // by zero; both come back empty.
  EXPECT_FALSE(GapCount(1e12, z, kScale).has_value());
  EXPECT_FALSE(GapCount(1.0, z, 0).has_value());
  EXPECT_FLOAT_EQ(GapOfCount(z, kScale, 0), 0.05f);
  // Rounding to a whole count loses at most half a count, hence the tolerance.
  EXPECT_NEAR(GapOfCount(z, kScale, kHomeCount), 22.0, kScale / 2);
}

TEST(GapPlanTest, AcceptsTheEndsOfTheTravelAndRefusesBeyondThem) {
  // The whole text must be a number with a decimal point: "12abc" and "1,5" fail, while spaces
  // around it and a leading zero are accepted.
  struct {
    const char* text;
    bool refused;
  } const cases[] = {
      {"0.050", false},  {"22.000", false}, {"0.04", true},  {"22.001", true}, {"-1", true},
      {"", true},        {"abc", true},     {"12abc", true},  {"1,5", true},    {"inf", true},
      {"nan", true},     {"1e400", true},   {" 05.250 ", false},
  };
  for (const auto& c : cases) {
    const GapPlan p = Plan(GapRequestMode::Scroll, Referenced(100), c.text);
    EXPECT_EQ(p.refused, c.refused) << c.text;
    if (c.refused) {
      EXPECT_TRUE(p.command.isEmpty()) << c.text;
      EXPECT_FALSE(p.message.isEmpty()) << c.text;
    }
  }
  EXPECT_EQ(Plan(GapRequestMode::Scroll, Referenced(0), "abc").message.toStdString(),
            "The gap \"abc\" is not a number. Enter the gap in millimetres, for example 5.25. The gap was not "
            "moved.");
  EXPECT_EQ(Plan(GapRequestMode::Scroll, Referenced(0), " ").message.toStdString(),
            "No gap was given. Enter the gap in millimetres, for example 5.25. The gap was not moved.");
  EXPECT_EQ(Plan(GapRequestMode::Scroll, Referenced(0), "25").message.toStdString(),
            "A gap of 25.000 mm is outside the travel of the gap motor (0.050 to 22.000 mm). The gap was not "
            "moved.");
}

TEST(GapPlanTest, StatesAndCountsFollowTheParts) {
  const GapPlan first = Plan(GapRequestMode::Max, kNotHomed);
  EXPECT_TRUE(first.homePart && first.stopPart && !first.alreadyThere);
  // This is the count the final move starts from; the stop reference has just made it 0.
  EXPECT_EQ(first.countBefore, 0);
  EXPECT_EQ(first.after.GapHomeState, 1);
  EXPECT_EQ(first.after.GapStopState, 1);
  EXPECT_EQ(first.after.GapCountNow, 94144);
  EXPECT_FLOAT_EQ(first.target, 15.0f);

  // Homing sets the count to 138224 before the move, so the old 94144 no longer matters, and it
  // drops the stop reference, which the next request must make again.
  const GapPlan home = Plan(GapRequestMode::Home, Referenced(94144));
  EXPECT_EQ(home.after.GapStopState, 0);
  EXPECT_EQ(home.after.GapHomeState, 1);
  EXPECT_EQ(home.countBefore, kHomeCount);

  // Homed only: the next request references the stop without homing again.
  const GapPlan afterHome = Plan(GapRequestMode::Min, {-1, 0, 125630});
  EXPECT_FALSE(afterHome.homePart);
  EXPECT_TRUE(afterHome.stopPart);
}

TEST(GapPlanTest, WithoutBacklashTheOvershootIsTheTargetWithinACount) {
  GapAxisSettings s = Settings();
  // The opening form with its two moves is kept; both now aim at 94144.
  s.GapBacklash = 0;
  const GapPlan p = PlanGapMove(GapRequestMode::Max, 0, {}, s, Referenced(0), kIc1, kIc29);
  EXPECT_EQ(p.command.toStdString(), "AX PA VL25000 AC25000 MA94144 GO MA94144 GO ; ID;");
}

TEST(SpeedMenuTest, VelocitiesAtItsEndsAndWhereTheSingleFactorFallsShort) {
  // The slow velocity is a fifth of 25000 times the factor, with the fraction cut: 0.01f lies just
  // below 0.01, so 49.9999989 becomes 49, while 1.0 gives exactly 5000.
  struct {
    float factor;
    int32_t velocity, slow;
  } const cases[] = {
      {0.01f, 250, 49}, {0.02f, 500, 99}, {0.9f, 22500, 4499}, {1.0f, 25000, 5000}, {2.0f, 50000, 10000},
  };
  for (const auto& c : cases) {
    const GapSpeeds s = SpeedMenuVelocities(c.factor, 25000);
    EXPECT_EQ(s.velocity, c.velocity) << c.factor;
    EXPECT_EQ(s.slowVelocity, c.slow) << c.factor;
  }
  EXPECT_EQ(kGapSpeedFactors.front(), 0.01f);
  EXPECT_EQ(kGapSpeedFactors.back(), 2.0f);
}

}  // namespace
