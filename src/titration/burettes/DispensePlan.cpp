/*
 * Turns a syringe size, a viscosity and a rate limit into speeds and command strings, and a dose
 * into the command that dispenses it. SetBuretteParameters comes first; PlanDispense takes its
 * result with the current position, works out steps, time and speed, chooses bursts or one steady
 * move, and adds refills before or after. Nothing is sent from here: the plan carries the command,
 * the position afterwards and how long to wait. Positions count the steps of reagent left in the
 * syringe.
 */
#include "titration/burettes/DispensePlan.h"

#include <algorithm>
#include <cmath>

#include "platform/NumberForms.h"

namespace burettes {

namespace {

constexpr double kSyringeUl = 5000;
constexpr double kNominalSeconds = 10;
constexpr double kBurstPeriodS = 0.5;

struct ViscosityRow {
  double above;  // strictly
  int fill24, fill48, empty24, empty48, delayMs;
};
// Ordered from thick to thin, because the first row exceeded is taken. A viscosity of exactly 300
// is not above 300 and gets the row of 30; 3 or less gets kThinnest.
constexpr ViscosityRow kRows[] = {
    {3000, 125, 250, 60, 120, 10000}, {300, 250, 500, 125, 250, 10000}, {30, 500, 1000, 250, 500, 5000},
    {3, 1000, 2000, 500, 1000, 2000},
};
constexpr ViscosityRow kThinnest = {0, 2000, 4000, 1000, 2000, 1000};

QString Num(double v) { return rt::CStr(v); }

}  // namespace

BuretteParameters SetBuretteParameters(float strokeConstant, float viscosityCp, double maxAddRateUlPerS) {
  BuretteParameters p;
  // Compared exactly: any stroke constant other than 24000 is treated as 48000.
  const bool small = strokeConstant == 24000.0f;
  const int S = small ? 24000 : 48000;
  p.gaugeMax = S;
  p.SyringeSteps = Num(S);
  p.StartSpeed = small ? 300 : 600;
  p.BurstSpeed = 650;
  p.AirSteps = small ? "1000" : "2000";
  p.RinseSteps = small ? "5000" : "10000";
  ViscosityRow row = kThinnest;
  for (const ViscosityRow& r : kRows)
    if (viscosityCp > r.above) {
      row = r;
      break;
    }
  p.FillSpeed = Num(small ? row.fill24 : row.fill48);
  p.EmptySpeed = Num(small ? row.empty24 : row.empty48);
  p.FillDelay = Num(row.delayMs);

  p.DoseSpeedLimit = p.EmptySpeed;
  // Converts ul/s to steps/s, a full stroke being 5000 ul: 10 ul/s with 48000 steps gives 96. The
  // limit replaces the emptying speed only when it is lower.
  const double rateSteps = S * maxAddRateUlPerS / kSyringeUl;
  if (rateSteps < rt::Val(p.EmptySpeed)) {
    p.DoseSpeedLimit = rt::Format(rateSteps, "###0");
    // A small positive rate must not round to "0", which PlanDispense reads as no limit: 0.05 ul/s
    // with 24000 steps is 0.24 steps/s and becomes "1".
    if (rateSteps > 0 && rt::Val(p.DoseSpeedLimit) == 0) p.DoseSpeedLimit = "1";
  }

  const QString v = Num(p.StartSpeed), Ve = p.EmptySpeed, Vf = p.FillSpeed, W = p.FillDelay;
  p.InitBody = "o-1v" + v + "V" + Ve + "W4A1000";
  p.EmptyBody = "o-1v" + v + "V" + Ve + "A0";
  p.FillBody = "o2v" + v + "V" + Vf + "A" + p.SyringeSteps + "M" + W;
  p.FlushBody = "o-1v" + v + "V" + Ve + "A0o4V" + Vf + "A" + p.AirSteps + "o-2A" + p.RinseSteps + "M" + W + "o-1V" +
                Ve + "A0go2V" + Vf + "A" + p.RinseSteps + "M" + W + "o-1V" + Ve + "A0G3o2V" + Vf + "A" + p.RinseSteps;
  return p;
}

DispensePlan PlanDispense(const BuretteParameters& p, float doseUl, double positionSteps) {
  DispensePlan d;
  d.DoseSpeedLimit = rt::Val(p.DoseSpeedLimit) == 0 ? QStringLiteral("2000") : p.DoseSpeedLimit;
  const double S = rt::Val(p.SyringeSteps);
  const double B = p.BurstSpeed;
  const double M = rt::Val(d.DoseSpeedLimit);
  d.D = doseUl;
  if (doseUl < 0) {
    d.error = QStringLiteral("Sorry, I can not dispense a negative quantity of reagent!");
    return d;
  }
  // A negative limit would give a negative or zero addition time and no bursts to divide by.
  if (M < 0) {
    d.error = QStringLiteral(
        "Sorry, I can not dispense at a negative addition rate! Enter a maximum addition rate of 0 (no limit) or "
        "more, in ul/s.");
    return d;
  }
  // Rounds to whole steps, going up from a fraction of about 0.45: 105 ul with 48000 steps gives
  // 1008.55 and so 1008.
  d.N = rt::Int(S * double(doseUl) / kSyringeUl + 0.55);
  d.T = kNominalSeconds;
  d.R = d.N / d.T;
  // The dose is spread over 10 s unless that is faster than the limit. 9600 steps would need 960
  // steps/s; at a limit of 96 the time becomes 100 s.
  if (d.R > M) {
    d.A = M;
    d.T = std::min(rt::RoundHalfEven(d.N / d.A), 120.0);
  } else {
    d.A = d.R;
  }
  d.Duty = d.A / B;
  // A rate below the burst speed is reached by short bursts at that speed with pauses between
  // them.
  if (d.Duty < 1) {
    d.bursts = true;
    // T is a whole number of seconds, so K is whole too. For 1008 steps in 10 s there are 20
    // bursts of 50; the first also takes the remainder 8, making 58, and 58 + 19 * 50 = 1008. The
    // pause is 500 ms less 50 / 650 s, cut to 423 ms.
    d.K = d.T / kBurstPeriodS;
    d.P = rt::Int(d.N / d.K);
    d.F = d.P + std::fmod(d.N, d.K);
    d.Q = rt::Int((kBurstPeriodS - d.P / B) * 1000);
    // A burst that fills its half second leaves no pause, and the delay must not go negative.
    if (d.Q < 1) d.Q = 0;
    d.doseBody = "o-1v" + Num(B) + "V" + Num(B) + "D" + rt::Format(d.F, "###0") + "M" + rt::Format(d.Q, "####0") +
                 "gD" + rt::Format(d.P, "###0") + "M" + rt::Format(d.Q, "####0") + "G" + rt::Format(d.K - 1, "####0");
  } else {
    d.Q = 0;
    d.doseBody = "o-1v" + Num(p.StartSpeed) + "V" + rt::Format(d.A, "######0") + "D" + rt::Format(d.N, "#####0");
  }

  const QString tab = QStringLiteral("\t"), lf = QStringLiteral("\n");
  d.diagnostic = "Dispense vol, ul" + tab + rt::CStrSng(d.D) + lf + "NumSteps" + tab + Num(d.N) + lf +
                 "DesiredStepRate" + tab + Num(d.R) + lf + "Maxd" + tab + tab + d.DoseSpeedLimit + lf + "Minr" + tab +
                 tab + Num(B) + lf + "ActualStepRate" + tab + Num(d.A) + lf + "AdditionTime, s" + tab +
                 rt::Format(d.T, "#0.0") + lf + "Duty cycle     " + tab + rt::Format(d.Duty, "0.000") + lf +
                 "Delay, ms      " + tab + Num(d.Q) + lf + "NumBursts" + tab + Num(d.K) + lf + "StepsPerBurst" + tab +
                 Num(d.P) + lf + "StepsFirstBurst" + tab + Num(d.F) + lf + lf + d.doseBody;

  double position = positionSteps;
  d.body = d.doseBody;
  // Too little is left for this dose, so the fill goes in front and the count goes on from a full
  // syringe.
  if (position < d.N) {
    d.fillBefore = true;
    d.body = p.FillBody + d.body;
    position = S;
  }
  // Refills when less than three more such doses would remain: with 1008 steps, a position of 4000
  // leaves 2992, under 3024, and refills; 5000 leaves 3992 and does not.
  if (position - d.N < 3 * d.N) {
    d.fillAfter = true;
    d.body += p.FillBody;
  }
  d.positionAfter = d.fillAfter ? p.SyringeSteps : rt::Format(position - d.N, "#####");
  d.slow = d.T > kNominalSeconds;
  // 19 ticks for each second, at most 900: 40 s gives 760, 100 s gives 900.
  if (d.slow) d.waitTicks = std::min(d.T * 19, 900.0);
  return d;
}

double SyringeVolumeUl(double positionSteps, float strokeConstant) {
  // The stroke constant must not be zero. Half a stroke, 12000 of 24000 steps, is 2500 ul.
  return positionSteps * kSyringeUl / double(strokeConstant);
}

}  // namespace burettes
