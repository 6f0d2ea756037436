// The burettes' arithmetic against answers worked out by hand from the syringe table, the
// viscosity rows and the dose rules.
#include <gtest/gtest.h>

#include "titration/burettes/DispensePlan.h"

namespace {

using burettes::PlanDispense;
using burettes::SetBuretteParameters;

TEST(BuretteParametersTest, ViscosityRowsAreStrictAndBothStrokes) {
  struct Case {
    float stroke, viscosity;
    const char *fill, *empty, *delay;
  } cases[] = {
      {24000, 0, "2000", "1000", "1000"},     {24000, 3, "2000", "1000", "1000"},
      {24000, 3.01f, "1000", "500", "2000"},  {24000, 30, "1000", "500", "2000"},
      {24000, 30.01f, "500", "250", "5000"},  {24000, 300, "500", "250", "5000"},
      {24000, 300.01f, "250", "125", "10000"}, {24000, 3000, "250", "125", "10000"},
      {24000, 3000.01f, "125", "60", "10000"}, {48000, 3, "4000", "2000", "1000"},
      {48000, 3.01f, "2000", "1000", "2000"}, {48000, 30.01f, "1000", "500", "5000"},
      {48000, 300.01f, "500", "250", "10000"}, {48000, 3000.01f, "250", "120", "10000"},
      // Any constant but exactly 24000 takes the large syringe.
      {30000, 3, "4000", "2000", "1000"},     {24000.5f, 3, "4000", "2000", "1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stroke << " steps, " << c.viscosity << " cP");
    // 1e6 ul/s is far beyond either syringe, so the dose limit comes out as EmptySpeed itself,
    // which the loop's last check relies on.
    const auto p = SetBuretteParameters(c.stroke, c.viscosity, 1e6);
    EXPECT_EQ(p.FillSpeed, c.fill);
    EXPECT_EQ(p.EmptySpeed, c.empty);
    EXPECT_EQ(p.FillDelay, c.delay);
    const bool small = c.stroke == 24000;
    EXPECT_EQ(p.SyringeSteps, small ? "24000" : "48000");
    EXPECT_EQ(p.gaugeMax, small ? 24000 : 48000);
    EXPECT_EQ(p.StartSpeed, small ? 300 : 600);
    EXPECT_EQ(p.BurstSpeed, 650);
    EXPECT_EQ(p.AirSteps, small ? "1000" : "2000");
    EXPECT_EQ(p.RinseSteps, small ? "5000" : "10000");
    EXPECT_EQ(p.DoseSpeedLimit, p.EmptySpeed);
  }
}

// The bodies are built from the values checked above: v takes StartSpeed, V takes FillSpeed or
// EmptySpeed, M takes FillDelay, and the A targets are 0, AirSteps, RinseSteps or the full stroke.
TEST(BuretteParametersTest, Bodies) {
  const auto p = SetBuretteParameters(24000, 3, 100);
  EXPECT_EQ(p.InitBody, "o-1v300V1000W4A1000");
  EXPECT_EQ(p.EmptyBody, "o-1v300V1000A0");
  EXPECT_EQ(p.FillBody, "o2v300V2000A24000M1000");
  EXPECT_EQ(p.FlushBody,
            "o-1v300V1000A0o4V2000A1000o-2A5000M1000o-1V1000A0go2V2000A5000M1000o-1V1000A0G3o2V2000A5000");
  const auto big = SetBuretteParameters(48000, 300.5f, 100);
  EXPECT_EQ(big.FillBody, "o2v600V500A48000M10000");
  EXPECT_EQ(big.FlushBody,
            "o-1v600V250A0o4V500A2000o-2A10000M10000o-1V250A0go2V500A10000M10000o-1V250A0G3o2V500A10000");
}

// The limit is the rate times the steps per ul, 4.8 for 24000 and 9.6 for 48000, capped at
// EmptySpeed: 100 ul/s gives 480, while 300 would give 1440 and is cut to 1000. A negative rate
// keeps its sign, so that PlanDispense can refuse it.
TEST(BuretteParametersTest, RateLimitAgainstTheEmptySpeed) {
  struct Case {
    float stroke;
    double rate;
    const char* limit;
  } cases[] = {
      {24000, 100, "480"},  {24000, 300, "1000"}, {24000, 208.3, "1000"},  // 999.84 is below 1000, "1000" either way
      {24000, 0, "0"},      {48000, 100, "960"},  {24000, 62.5, "300"},
      {24000, 0.1, "1"},    // 0.48 steps/s: the slowest limit, not "0" (no limit)
      {24000, 0.05, "1"},   {24000, 0.2, "1"},    {24000, -5, "-24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stroke << " steps, " << c.rate << " ul/s");
    EXPECT_EQ(SetBuretteParameters(c.stroke, 3, c.rate).DoseSpeedLimit, c.limit);
  }
}

// N is the dose in steps, R is N over 10 s, and A is R held to the limit. T is the time N takes at
// A, rounded and kept between 10 and 120 s. In the rows with A below the burst speed of 650, K is
// two bursts a second, P the steps in each, F the first burst, which takes up the rounding, and Q
// the rest of 500 ms after P steps at 650: for 24 steps 500 - 36.9, cut to 463.
TEST(DispensePlanTest, KnownDoses) {
  const QString fill = "o2v300V2000A24000M1000";
  struct Case {
    const char* name;
    double rate;
    float dose;
    double position;
    double N, R, A, T, K, P, F, Q;
    const char* doseBody;
    bool before, after;
    const char* positionAfter;
    double waitTicks;
  } cases[] = {
      {"bursts", 100, 100, 24000, 480, 48, 48, 10, 20, 24, 24, 463, "o-1v650V650D24M463gD24M463G19", false, false,
       "23520", 0},
      {"bursts at the limit", 100, 1000, 24000, 4800, 480, 480, 10, 20, 240, 240, 130,
       "o-1v650V650D240M130gD240M130G19", false, false, "19200", 0},
      {"stretched to 20 s", 100, 2000, 24000, 9600, 960, 480, 20, 40, 240, 240, 130,
       "o-1v650V650D240M130gD240M130G39", false, true, "24000", 380},
      {"one move, stretched", 1000, 3000, 24000, 14400, 1440, 1000, 14, 0, 0, 0, 0, "o-1v300V1000D14400", false, true,
       "24000", 266},
      {"one move in 10 s", 300, 1500, 24000, 7200, 720, 720, 10, 0, 0, 0, 0, "o-1v300V720D7200", false, true, "24000",
       0},
      {"no limit", 0, 100, 24000, 480, 48, 48, 10, 20, 24, 24, 463, "o-1v650V650D24M463gD24M463G19", false, false,
       "23520", 0},
      {"at most 120 s", 1, 1000, 24000, 4800, 480, 5, 120, 240, 20, 20, 469, "o-1v650V650D20M469gD20M469G239", false,
       false, "19200", 900},
      // 3750 / 300 is 12.5: half to the even 12, not 13.
      {"half to even", 62.5, 781.25f, 24000, 3750, 375, 300, 12, 24, 156, 162, 260,
       "o-1v650V650D162M260gD156M260G23", false, false, "20250", 228},
      {"dose of 0", 100, 0, 0, 0, 0, 0, 10, 20, 0, 0, 500, "o-1v650V650D0M500gD0M500G19", false, false, "", 0},
      {"refill after", 100, 100, 1000, 480, 48, 48, 10, 20, 24, 24, 463, "o-1v650V650D24M463gD24M463G19", false, true,
       "24000", 0},
      {"refill before", 100, 100, 100, 480, 48, 48, 10, 20, 24, 24, 463, "o-1v650V650D24M463gD24M463G19", true, false,
       "23520", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = SetBuretteParameters(24000, 3, c.rate);
    const auto d = PlanDispense(p, c.dose, c.position);
    EXPECT_TRUE(d.error.isEmpty());
    EXPECT_EQ(d.N, c.N);
    EXPECT_DOUBLE_EQ(d.R, c.R);
    EXPECT_DOUBLE_EQ(d.A, c.A);
    EXPECT_EQ(d.T, c.T);
    EXPECT_EQ(d.K, c.K);
    EXPECT_EQ(d.P, c.P);
    EXPECT_EQ(d.F, c.F);
    EXPECT_EQ(d.Q, c.Q);
    EXPECT_EQ(d.doseBody, c.doseBody);
    EXPECT_EQ(d.fillBefore, c.before);
    EXPECT_EQ(d.fillAfter, c.after);
    // A refill is the whole FillBody put before or after the dose. Position 100 cannot give 480
    // steps, so that row fills first and ends at 24000 - 480 = 23520; position 1000 can, and fills
    // afterwards, ending at 24000.
    EXPECT_EQ(d.body, (c.before ? fill : "") + c.doseBody + (c.after ? fill : ""));
    EXPECT_EQ(d.positionAfter, c.positionAfter);
    // The rows that take 10 s need no wait. Longer ones wait 19 ticks per second of T, 20 s giving
    // 380 and 14 s giving 266, but the 120 s row stops at 900 instead of 2280.
    EXPECT_EQ(d.slow, c.waitTicks > 0);
    EXPECT_EQ(d.waitTicks, c.waitTicks);
  }
  // A rate of 0 leaves "0" in the parameters, and the plan hands back "2000" in its place.
  EXPECT_EQ(PlanDispense(SetBuretteParameters(24000, 3, 0), 100, 24000).DoseSpeedLimit, "2000");
}

// The text is compared whole, tabs and padding included. Duty cycle is the actual rate over 650:
// 48 / 650 = 0.074 for the bursts and 1.538 for the single move. AdditionTime shows the rounded T,
// 14.0 and not 14.4.
TEST(DispensePlanTest, DiagnosticText) {
  const auto bursts = PlanDispense(SetBuretteParameters(24000, 3, 100), 100, 24000);
  EXPECT_EQ(bursts.diagnostic,
            "Dispense vol, ul\t100\nNumSteps\t480\nDesiredStepRate\t48\nMaxd\t\t480\nMinr\t\t650\nActualStepRate\t48\n"
            "AdditionTime, s\t10.0\nDuty cycle     \t0.074\nDelay, ms      \t463\nNumBursts\t20\nStepsPerBurst\t24\n"
            "StepsFirstBurst\t24\n\no-1v650V650D24M463gD24M463G19");
  const auto move = PlanDispense(SetBuretteParameters(24000, 3, 1000), 3000, 24000);
  EXPECT_EQ(move.diagnostic,
            "Dispense vol, ul\t3000\nNumSteps\t14400\nDesiredStepRate\t1440\nMaxd\t\t1000\nMinr\t\t650\n"
            "ActualStepRate\t1000\nAdditionTime, s\t14.0\nDuty cycle     \t1.538\nDelay, ms      \t0\nNumBursts\t0\n"
            "StepsPerBurst\t0\nStepsFirstBurst\t0\n\no-1v300V1000D14400");
}

TEST(DispensePlanTest, RefusedInput) {
  const auto negativeDose = PlanDispense(SetBuretteParameters(24000, 3, 100), -5, 24000);
  EXPECT_EQ(negativeDose.error, "Sorry, I can not dispense a negative quantity of reagent!");
  EXPECT_TRUE(negativeDose.body.isEmpty());
  // The negative rate passes through SetBuretteParameters as the limit "-24"; the refusal comes
  // from PlanDispense, which leaves the body empty.
  const auto negativeRate = PlanDispense(SetBuretteParameters(24000, 3, -5), 100, 24000);
  EXPECT_FALSE(negativeRate.error.isEmpty());
  EXPECT_TRUE(negativeRate.body.isEmpty());
}

// A full stroke is 5000 ul, and the stroke is taken as given: 24000 of 30000 steps is 4000 ul,
// although SetBuretteParameters would treat 30000 as the 48000 syringe.
TEST(DispensePlanTest, SyringeVolume) {
  EXPECT_DOUBLE_EQ(burettes::SyringeVolumeUl(4800, 24000), 1000);
  EXPECT_DOUBLE_EQ(burettes::SyringeVolumeUl(24000, 30000), 4000);
}

}  // namespace
