#pragma once
// The gap axis's arithmetic and command texts, without a window: gap to motor count, the
// parts of a gap command (home, stop reference, move, " ID;") and the plan of one gap
// request, the speed menu's velocities, and the stirrer and valve commands. Every number
// in a command is a whole number written by the program, never text an operator typed.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The values of the gap axis the motor window sets when it loads.
struct GapAxisSettings {
  float GapScale = 0.0001588f;  // mm of gap per motor count, IC(38) at load
  float GapBacklash = 0.5f;     // overshoot (mm) of opening moves
  std::array<float, 5> GapPreset{1.0f, 1.5f, 15.0f, 21.0f, 20.0f};  // targets of modes 1..5
  float HomeTravel = 22.0f;     // gap whose count is the home move's travel and the top of travel
  int32_t GapBaseVelocity = 25000;
  int32_t GapVelocity = 25000;
  int32_t GapSlowVelocity = 5000;
  int16_t GapAcceleration = 25000;
};

// 0 not made (or forgotten), 1 sent, -1 completed.
struct GapAxisState {
  int16_t GapHomeState = 0;
  int16_t GapStopState = 0;
  int32_t GapCountNow = 0;  // the last commanded count
};

// Request modes: the indices of optGap.
namespace GapRequestMode {
constexpr int Stop = 0, Closed = 1, Min = 2, Max = 3, Open = 4, Home = 5, Number = 6, Position = 7, Scroll = 8,
              NoOp = 9;
}

// z, the gap at count 0 in mm: (IC(1) - IC(29)) x 1000, the constants in metres.
double ZeroOffsetMm(float ic1, float ic29);
// floor((gap - z) / scale + 0.5), at full precision; none when it is not a 32-bit count.
std::optional<int32_t> GapCount(double gapMm, double zMm, float scale);
// The gap of a count: z + scale x count (what the display shows).
float GapOfCount(double zMm, float scale, double count);

// The command parts, exactly as the board takes them.
QString HomePart(int32_t velocity, int32_t homeCount);
QString StopReferencePart(int32_t velocity, int32_t slowVelocity);
QString OpeningMovePart(int32_t velocity, int32_t acceleration, int32_t overshootCount, int32_t targetCount);
QString ClosingMovePart(int32_t velocity, int32_t acceleration, int32_t targetCount);
inline const QString kGapCommandEnd = QStringLiteral(" ID;");
inline const QString kSlowJogIn = QStringLiteral("AX VL1000 MR-1000 GO ID");
inline const QString kSlowJogOut = QStringLiteral("AX VL1000 MR1000 GO ID");

// One gap request turned into its command. A refused request changes nothing and sends
// nothing; `message` then tells the operator why.
struct GapPlan {
  bool refused = false;
  QString message;
  float target = 0;         // the mode's target (mm)
  int32_t countBefore = 0;  // GapCountNow after the home and stop parts: where the move starts
  int32_t targetCount = 0;
  bool homePart = false, stopPart = false;
  bool alreadyThere = false;  // no move part: the target count is the count now
  QString commandBeforeEnd;   // the command without " ID;"
  QString command;            // the whole command
  GapAxisState after;         // the states and GapCountNow once the command is sent
};

// The plan of SetGap(mode, target). For modes 6 to 8 the target is the gap typed or chosen
// in the position list, `desiredText`; it must be a number. Any target whose count falls
// below the stop reference (count 0) or beyond the home travel is refused.
GapPlan PlanGapMove(int mode, float target, const QString& desiredText, const GapAxisSettings& settings,
                    const GapAxisState& state, float ic1, float ic29);

// The gap-position text as a number, when the whole text is one (blanks around allowed).
std::optional<double> GapText(const QString& text);

// The speed menu "Gap MotorSpeed...": its 13 factors, and the velocities an item gives.
inline constexpr std::array<float, 13> kGapSpeedFactors{0.01f, 0.02f, 0.05f, 0.1f, 0.2f, 0.5f, 0.75f,
                                                        0.9f,  1.0f,  1.1f,  1.2f, 1.5f, 2.0f};
struct GapSpeeds {
  int32_t velocity;
  int32_t slowVelocity;
};
GapSpeeds SpeedMenuVelocities(float factor, int32_t baseVelocity);

// The stirrer's command for Stir(mode, speed): "On" jogs axis Y at -10000 x speed counts
// per second, "Off" stops it, any other mode (case counts) gives the empty text.
QString StirCommand(const QString& mode, float speed);

// The valve's command for SetValve(degrees), and the state it leaves.
struct ValvePlan {
  QString command;
  int32_t count = 0;          // the valve count of the angle
  int32_t countBefore = 0;    // ValveCountNow after the home part
  bool homePart = false;
  bool alreadyThere = false;  // homed and at the count: no move part
};
ValvePlan PlanValveMove(int16_t degrees, int16_t valveHomeState, int32_t valveCountNow, float valveScale,
                        int32_t valveVelocity);
inline const QString kValveHomePart = QStringLiteral("AY AN AC1000 VB1000 VL2000 HH HM0 HL HM300 MA0 GO AF ");
