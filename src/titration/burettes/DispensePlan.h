#pragma once
// The burettes' arithmetic: the speeds, delays and command bodies of one burette from its
// syringe, its reagent's viscosity and the largest addition rate, and the plan of one dose
// in pump steps. Plain values in and out; the burette window reads its boxes, calls these
// and writes the results back.
#include <QString>

namespace burettes {

// What setBuretteParameters sets, for the burette in hand.
struct BuretteParameters {
  int gaugeMax = 24000;  // the gauges' scale maximum
  QString SyringeSteps;  // S
  double StartSpeed = 0;
  double BurstSpeed = 650;
  QString AirSteps;
  QString RinseSteps;
  QString FillSpeed;
  QString EmptySpeed;
  QString FillDelay;
  QString DoseSpeedLimit;
  QString InitBody;
  QString EmptyBody;
  QString FillBody;
  QString FlushBody;
};

// `strokeConstant` is IC(166): exactly 24000 selects the 24000-step syringe, anything else
// the 48000-step one. `viscosityCp` the reagent's, `maxAddRateUlPerS` the number in
// txtMaxAddRate. A positive rate that rounds to no step per second keeps the slowest limit,
// 1: "0" would read as no limit at all.
BuretteParameters SetBuretteParameters(float strokeConstant, float viscosityCp, double maxAddRateUlPerS);

// One dose planned in pump steps.
struct DispensePlan {
  QString error;           // not empty: the dose cannot be planned; nothing is sent
  QString DoseSpeedLimit;  // the limit used ("2000" in place of "0")
  float D = 0;             // dose, ul
  double N = 0;            // steps
  double R = 0;            // desired speed, steps/s
  double A = 0;            // actual speed, steps/s
  double T = 10;           // addition time, s
  double Duty = 0;
  double K = 0, P = 0, F = 0;  // bursts, steps per burst, first burst (0 for one move)
  double Q = 0;                // pause between bursts, ms
  bool bursts = false;
  QString doseBody;        // the dose alone
  bool fillBefore = false;
  bool fillAfter = false;
  QString body;            // with the refills
  QString diagnostic;      // the text of "Calculation of dispense string"
  QString positionAfter;   // the booked position once the burette has taken it
  bool slow = false;       // T above 10 s: the operator is told and the window waits
  double waitTicks = 0;
};

// `positionSteps` is the number in lblSyringePosition.
DispensePlan PlanDispense(const BuretteParameters& p, float doseUl, double positionSteps);

// The syringe's content in ul for a position, against IC(166).
double SyringeVolumeUl(double positionSteps, float strokeConstant);

}  // namespace burettes
