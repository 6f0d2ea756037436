/*
 * Runs one press of the titration's compute step, from reading the pH to giving a dose.
 * RunTitrationStep wraps the caller's controls, protocol, memory and form in a StepRun and calls
 * its stages in a fixed order, each reading what the earlier ones left. Each press that runs takes
 * a reading and judges stability; slope, dose, burette and curve row follow only on the first
 * stable press after a dose. Smoothed derivatives, slopes and dose totals stay in the memory, form
 * and text boxes between presses, while the result starts afresh. The window and the burette are
 * reached through the host's callbacks.
 */
#include "titration/controller/TitrationStep.h"

#include <algorithm>
#include <cmath>

#include "core/ErrorReport.h"
#include "core/LsqFit.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"

namespace titration {

namespace {

const QString kWindow = QStringLiteral("FrmTitContr");
const QString kProcedure = QStringLiteral("CmdCompute_click");
constexpr QChar kTab = QChar(9);
constexpr QChar kLf = QChar(10);

bool RampOrStat(TitrationType t) { return t == TitrationType::PHStat || t == TitrationType::PHRamp; }

const QString kSampleVolumeFormat = QStringLiteral("##0.00");

// The box shows two decimals while the memory keeps the full volume. If the box still shows the
// remembered volume, the exact one is used: with 50.004 remembered and "50.00" shown the result is
// 50.004, so small doses are not lost to rounding. If the operator typed 60, the two differ and
// the box wins.
double SampleVolumeOf(const StepControls& c, const StepMemory& mem) {
  if (rt::Format(mem.SampleVolumeMl, kSampleVolumeFormat) == rt::Format(rt::Val(c.txtTestSampleVolume), kSampleVolumeFormat))
    return mem.SampleVolumeMl;
  return rt::Val(c.txtTestSampleVolume);
}

// Whole seconds from `from` to now; an invalid time is a type mismatch.
int32_t SecondsSince(const QDateTime& from) {
  if (!from.isValid()) rt::Raise(rt::ErrTypeMismatch, QStringLiteral("The time is not a date"));
  return rt::CLng(double(rt::DateDiff("s", from, clk::Now())));
}

}  // namespace

// Smooths both derivatives of the error exponentially: a new estimate weighs 0.1 and the old value
// 0.9. e[0] is the newest reading. With errors 0.4, 0.3 and 0.2 and a former derivative of 0, the
// slope over two intervals is 0.2 / 4 = 0.05 and deriv becomes 0.005.
void UpdateDerivatives(float& deriv, float& secDeriv, int n, const std::array<float, 51>& e) {
  constexpr double a = 0.1;
  constexpr double interval = 2;
  // n counts the readings at this set point. Three are needed for the second derivative; with two
  // only the first is estimated, from neighbouring readings.
  if (n > 2) {
    deriv = float(a * (double(e[0]) - e[2]) / (2 * interval) + (1 - a) * deriv);
    secDeriv = float(a * (double(e[0]) - 2.0 * e[1] + e[2]) / interval + (1 - a) * secDeriv);
  } else if (n > 1) {
    deriv = float(a * (double(e[0]) - e[1]) / interval + (1 - a) * deriv);
    secDeriv = 0;
  } else {
    // The first reading clears both values, so nothing from the former set point is smoothed into
    // the new one.
    deriv = 0;
    secDeriv = 0;
  }
}

// All three limits are strict, and the derivatives count by size regardless of sign. With a
// minimum of 30 seconds a sample can pass at 31 seconds but not at 30.
bool EquilibriumReached(float deriv, float secDeriv, float drift, float curvature, int64_t timeSinceLastDose,
                        int minEqTime) {
  return std::fabs(deriv) < drift && std::fabs(secDeriv) < curvature && timeSinceLastDose > minEqTime;
}

// Returns no verdict for a type without a rule, and the caller then leaves the stable flag as it
// was.
std::optional<bool> Stability(TitrationType type, float deriv, float secDeriv, float drift, float curvature,
                              int64_t timeSinceLastDose, int minEqTime, int maxEqTime) {
  const bool criteria = EquilibriumReached(deriv, secDeriv, drift, curvature, timeSinceLastDose, minEqTime);
  switch (type) {
    case TitrationType::PHStat:
    case TitrationType::PHRamp:
    // The editor offers "ml" its Max Eq as well; without it a pH that never settles would
    // hold the titration at its point for ever.
    case TitrationType::Ml:
      return criteria || timeSinceLastDose > maxEqTime;
    // A time titration does not wait for equilibrium, so each reading counts as stable.
    case TitrationType::Time:
      return true;
    default:
      return std::nullopt;
  }
}

// Moves the starting point on while the pH already lies past it. With rising points 3, 4 and 5, a
// tolerance of 0.1 and a pH of 4.2, points 1 and 2 are passed (limits 3.1 and 4.1) and point 3 is
// returned. The search stops at numSetPoints going up and at 1 going down, even when the pH lies
// beyond them.
int RampStartPoint(double pH, const QStringList& setPoints, int initialPoint, int numSetPoints,
                   const QString& direction, float tolerance) {
  // Points are numbered from 1 while the list counts from 0. A number outside the list raises an
  // error instead of reading past its end.
  const auto S = [&](int k) {
    if (k < 1 || k > setPoints.size()) rt::Raise(rt::ErrInvalidProperty, "The set-point list has no such entry");
    return float(rt::Val(setPoints[k - 1]));
  };
  const float ph = float(pH);
  int p = initialPoint;
  if (direction == QLatin1String("Incr")) {
    while (p < numSetPoints && ph >= S(p) + tolerance) ++p;
  } else {
    while (p > 1 && ph < S(p) - tolerance) --p;
  }
  return p;
}

double DiluteSlope(double pha, double pHb, double* meqLa, double* meqLb) {
  // With the two pH values practically equal the quotient would approach 0 / 0, so a small fixed
  // slope is returned. The two outputs are left untouched, so the caller has to give them a
  // starting value.
  if (std::fabs(pha - pHb) <= 0.001) return 0.001;
  // Gives a signed amount that grows with pH, negative up to 7 and positive above. From pH 4 (-1)
  // to pH 10 (+1) the slope is 6 / 2 = 3 pH per meq; from 6 (-0.01) to 8 (+0.01) it is 100, far
  // steeper around neutral.
  const auto meq = [](double pH) { return pH > 7 ? std::pow(10.0, pH - 10) : -std::pow(10.0, 4 - pH); };
  const double a = meq(pha), b = meq(pHb);
  if (meqLa) *meqLa = a;
  if (meqLb) *meqLb = b;
  // Since the amount rises with pH, both differences have the same sign and the slope is positive
  // in either direction.
  return (pHb - pha) / (b - a);
}

// The share of the remaining error that one dose may cover; larger errors get smaller shares. An
// error of 1.5 gives 0.12 when the slope held up or the direction turned, but 0.33 when the slope
// fell to 0.9 of the previous one or less. Without a measured slope the share is just 0.011.
double ErrorFractionOf(double e, bool dataExists, float slopeRatio, bool directionChanged) {
  if (!dataExists) return 0.011;
  if (slopeRatio > 0.9f || directionChanged) {
    if (e > 1) return 0.12;
    if (e > 0.2) return 0.22;
    return 0.32;
  }
  if (e > 5) return 0.13;
  if (e > 2) return 0.23;
  return 0.33;
}

namespace {

// One press's working values and the stages that pass them on, in the order they run.
// Each stage keeps the subtask names of the reports it can raise.
struct StepRun {
  // These references make each change reach the caller's objects directly, so what a stage has
  // written stays written even if a later one fails.
  StepControls& c;
  const StepContext& ctx;
  StepProtocol& p;
  StepMemory& mem;
  StepForm& form;
  // Its callbacks may be empty, so each is tested before it is called. An empty dispense counts as
  // a dose not taken.
  const StepHost& host;
  // Bound to p, so it has to stay declared after it: members are initialised in the order of
  // declaration.
  TitrationProtocolState& s = p.state;
  const TitrationType type = p.type;
  StepResult r;
  // Refers into this object's own r. A copied StepRun would still write to the original's result,
  // so the struct should be passed by reference.
  QString& details = r.TestDetails;
  double& controlError = r.controlError;
  // The button reads "Pause" while the titration runs; any other caption means it is paused.
  const bool paused = ctx.pauseCaption != QLatin1String("Pause");
  float MaxDose = 0;
  // Total reagent added so far, read from TxtContrPar. In an ml titration it counts ml instead of
  // meq.
  float CumMeq = 0;
  int64_t TimeSinceLastDose = 0;
  int DoseNum = 0;  // the dose count before this step's dose

  StepRun(StepControls& controls, const StepContext& context, StepProtocol& protocol, StepMemory& memory,
          StepForm& working, const StepHost& stepHost)
      : c(controls), ctx(context), p(protocol), mem(memory), form(working), host(stepHost) {}

  // In ul, compared with DoseUl; the next two limits are in meq and in pH units.
  static constexpr double SmallDoseLimit = 0.2;
  static constexpr double MinDose = 0.002;
  static constexpr double MinpHChange = 0.03;

  static bool step(const std::function<void()>& statement) { return Step(kWindow, kProcedure, statement); }
  // Replaces all status lines, so of several calls in one press only the last text remains. Stages
  // that want to keep the earlier text append to the list instead.
  void statusLine(const QString& text) { c.statusBar = QStringList{text}; }
  static void box(const QString& text) { prompts::MsgBox(text, prompts::OKOnly); }
  void line(const QString& name, const QString& value) { details += name + kTab + value + kLf; }
  bool dosing() const { return RampOrStat(type) || type == TitrationType::Ml; }

  void readStart();
  void takeReading();
  void derivatives();
  void stability();
  void reportStability();
  bool setPointUsable();
  void tellSlowEquilibrium();
  void checkRampStartPoint();
  void measureSlope();
  void fitPolynomial();
  void chooseEffectiveSlope();
  void planDose();
  void checkReadiness();
  void checkLastPoint();
  struct Reagent {
    QString type;
    int number = 0;
    QString refusal;  // why no dose can be given; the operator is told and nothing is dispensed
    bool unanswered = false;  // the pH did not answer the doses given
  };
  Reagent chooseBurette();
  bool phAnswersDoses(double nextMl);
  void stopUnanswered(double nextMl);
  void giveDose(const Reagent& reagent);
  void writeCurveRow();
  void honourStop();
  void abortTitration(const QString& text);
};

// The titration cannot go on: the operator is told once, nothing more is dosed and the
// run ends as Stop's own press ends it.
void StepRun::abortTitration(const QString& text) {
  c.ChkAbort = true;
  statusLine("The titration was aborted: nothing more is dosed");
  prompts::MsgBox(text + "\n\nThe titration ends here; nothing more is dosed.", prompts::OKOnly | prompts::Exclamation);
  step([&] {
    if (host.pressStop) host.pressStop();
  });
}

void StepRun::readStart() {
  gSubtask = "Start";
  // One dose may cover at most a twenty-fifth of the allowed range: limits of -10 and 40 meq give
  // 2 meq.
  step([&] { MaxDose = rt::CSng((double(s.MaxMeq) - double(s.MinMeq)) / 25); });
  // The boxes are the source of the dose count and the total at each press, so giveDose has to
  // write both back. Each read is its own step, so one that fails leaves its variable as it was.
  step([&] { form.DoseNum = rt::CInt(rt::CDblText(c.txtDoseNum)); });
  step([&] { CumMeq = rt::CSng(rt::CDblText(c.TxtContrPar)); });
  step([&] { form.ElapsedSeconds = SecondsSince(rt::ParseDate(ctx.experimentStarted)); });
  gSubtask = "Compute min dose";
  gSubtask = "Stage 1 - Determine if sample is stable";
}

void StepRun::takeReading() {
  gSubtask = " Stage 1.1 Note number of measurements...";
  step([&] { c.TxtNumMeasThisSetpoint = rt::CStr(rt::Val(c.TxtNumMeasThisSetpoint) + 1); });
  // If the dose time is invalid the elapsed time stays 0, which cannot exceed a minimum time of
  // zero or more, so the equilibrium criteria are not met.
  step([&] { TimeSinceLastDose = SecondsSince(form.LastDoseTime); });
  step([&] { c.txtEqTime = rt::Format(double(TimeSinceLastDose), "###0"); });
  step([&] { statusLine(" pH is not yet stable " + c.txtEqTime + " seconds after reagent addition."); });
  // Shifted from the oldest end down, so that no reading is overwritten before it has moved. This
  // frees element 0 for the new error.
  for (int i = 50; i >= 1; --i) form.PhError[size_t(i)] = form.PhError[size_t(i - 1)];
  if (c.ChkSimulation) {
    step([&] {
      // The simulated pH is worked out from the reagent total and the pH shown last, so the box
      // has to keep its former value until here.
      const float pH = SimulatedPH(float(rt::Val(c.TxtContrPar)), float(rt::Val(c.TxtMeasVar)));
      c.TxtMeasVar = rt::Format(double(pH), "##.###");
    });
    step([&] {
      if (host.showSimulatedPH) host.showSimulatedPH(c.TxtMeasVar);
    });
  } else {
    c.TxtMeasVar = ctx.mainPH;
  }
  // In an ml or time titration the set point is a volume or a number of seconds, so the pH itself
  // is stored in place of an error. Its change over time still serves the derivatives.
  step([&] {
    controlError = (type == TitrationType::Ml || type == TitrationType::Time)
                       ? rt::Val(c.TxtMeasVar)
                       : rt::Val(c.TxtMeasVar) - rt::Val(c.SetPoint);
  });
  step([&] { form.PhError[0] = rt::CSng(controlError); });
  step([&] { c.txtError = rt::Format(controlError, "###.###"); });
}

void StepRun::derivatives() {
  gSubtask = "Calculate 1st and 2nd time derivative";
  step([&] {
    UpdateDerivatives(mem.Deriv, mem.SecDeriv, int(rt::Val(c.TxtNumMeasThisSetpoint)), form.PhError);
    c.TxtDeriv = rt::Format(double(mem.Deriv), ".00000");
    c.TxtSecDeriv = rt::Format(double(mem.SecDeriv), ".00000");
  });
}

void StepRun::stability() {
  gSubtask = "Determine if sample is stable";
  step([&] {
    const auto stable = Stability(type, mem.Deriv, mem.SecDeriv, s.Drift, s.Curvature, TimeSinceLastDose,
                                  s.MinEqTime, s.MaxEqTime);
    // No verdict for this type: the flag and the status line stay as they are.
    if (!stable) return;
    c.ChkStatusStable = *stable;
    if (*stable && type != TitrationType::Time)
      statusLine("pH is now stable after " + c.txtEqTime + (type == TitrationType::Ml ? "seconds." : " seconds."));
  });
  // While paused the readings and the stable flag are still updated, but no equilibrium is
  // recorded and no stable step is counted.
  if (paused) return;
  step([&] {
    if (form.DoseNum + 2 < 1) rt::Raise(rt::ErrSubscript);
    // Room for records 0 to DoseNum and one more: after three doses the history has five entries.
    // Entries beyond that are cut off.
    form.DoseHistory.resize(size_t(form.DoseNum + 2));
  });
  if (!c.ChkStatusStable) return;
  // Zero means that no stable reading has been seen since the last dose. The first one stores the
  // pH, the total and the waiting time for this dose number, and the count of 1 is what marks the
  // press as just stable.
  if (form.StableSteps == 0) {
    step([&] {
      if (form.DoseNum < 0 || size_t(form.DoseNum) >= form.DoseHistory.size()) rt::Raise(rt::ErrSubscript);
      form.DoseHistory[size_t(form.DoseNum)] = {float(rt::Val(c.TxtMeasVar)), float(rt::Val(c.TxtContrPar)),
                                                float(TimeSinceLastDose)};
      // Set last, so a record that could not be stored leaves the count at 0 and the next stable
      // press tries again.
      form.StableSteps = 1;
    });
  } else if (form.StableSteps > 30000) {
    // Holds the count near 30000 so that it cannot overflow during a long wait; the code only
    // distinguishes 0, 1 and more.
    form.StableSteps = 30000;
  } else {
    ++form.StableSteps;
  }
}

void StepRun::reportStability() {
  line("Speed factor", "1");
  line("pH error" + QString(kTab), rt::Format(controlError, "#0.000"));
  line("Deriv" + QString(kTab), rt::Format(double(mem.Deriv), "0.0000"));
  line("Drift" + QString(kTab), rt::Format(double(s.Drift), "0.0000"));
  line("SecDeriv" + QString(kTab), rt::Format(double(mem.SecDeriv), "0.0000"));
  line("Curvature" + QString(kTab), rt::Format(double(s.Curvature), "0.000"));
  line("Min Eq time", rt::Format(double(s.MinEqTime), "0.000"));
  line("chkStatusStable", c.ChkStatusStable ? "1" : "0");
  line("TimeSinceLastDose", QString::number(TimeSinceLastDose));
  details += kLf;
  step([&] {
    if (host.makeGraph) host.makeGraph();
  });
}

// A dose is planned only from a set point read as a number, and a ramp only from points
// the list holds.
bool StepRun::setPointUsable() {
  // Runs before the dose is planned because rt::Val would otherwise turn the text into some number
  // and a dose would be worked out towards it.
  if (c.SetPointList.isEmpty() || c.SetPoint.trimmed().isEmpty() || !rt::IsNumeric(c.SetPoint)) {
    abortTitration(QStringLiteral("The titration has no set point to dose towards (the set point reads \"%1\", "
                                  "the list holds %2 entries).")
                       .arg(c.SetPoint)
                       .arg(c.SetPointList.size()));
    return false;
  }
  // The start point search can run from InitialPoint up to NumSetPoints, so both have to lie
  // within the list. Once the start has been settled the check is no longer needed.
  if (type == TitrationType::PHRamp && !form.InitialPointChecked &&
      (s.InitialPoint < 1 || s.InitialPoint > c.SetPointList.size() || s.NumSetPoints > c.SetPointList.size())) {
    abortTitration(QStringLiteral("The initial point %1 or the point count %2 lies outside the %3 set points of "
                                  "the list.")
                       .arg(s.InitialPoint)
                       .arg(s.NumSetPoints)
                       .arg(c.SetPointList.size()));
    return false;
  }
  return true;
}

// The pH did not settle within Max Eq: the sample was declared stable by the time alone.
void StepRun::tellSlowEquilibrium() {
  // A sample that also meets the real criteria is not reported, even when it took longer than Max
  // Eq.
  if (!(TimeSinceLastDose > s.MaxEqTime &&
        !EquilibriumReached(mem.Deriv, mem.SecDeriv, s.Drift, s.Curvature, TimeSinceLastDose, s.MinEqTime) &&
        !form.told.slowEquilibrium))
    return;
  form.told.slowEquilibrium = true;
  // Compares the direction of the last dose with that of the pH. If the pH still moves the way the
  // dose pushed it, the probe is taken to lag; if it moves back, the sample is still reacting.
  // With no dose yet or no movement, the general advice is given.
  const float d = mem.LastDoseMeq, v = mem.Deriv;
  QString why;
  if ((d > 0 && v > 0) || (d < 0 && v < 0))
    why = "pH probe response is sluggish. Check that pH probe vent is open and probe is clean";
  else if ((d > 0 && v < 0) || (d < 0 && v > 0))
    why = "Sample reacting slowly with added reagent. Consider increasing equilibration time";
  else
    why = "Check that the pH probe is installed and the stirrer is running";
  const QString text = "The pH did not reach equilibrium within Max Eq, s (" + QString::number(s.MaxEqTime) +
                       " s) at set point " + c.SetPoint.trimmed() + ". " + why + ".";
  // Appended, so the line saying that the pH is stable stays above it.
  c.statusBar << "pH did not reach equilibrium within Max Eq at this set point";
  if (host.tell) host.tell(text);
}

// A ramp's first stable step moves the start point past the pH, so that no back titration
// is needed.
void StepRun::checkRampStartPoint() {
  // Done once: the flag is set at the end of the step below, so a failed attempt is repeated at
  // the next just-stable press.
  if (type != TitrationType::PHRamp || form.InitialPointChecked) return;
  step([&] {
    const int point = RampStartPoint(rt::Val(c.TxtMeasVar), c.SetPointList, s.InitialPoint, s.NumSetPoints,
                                     s.InitialDirection, s.Tolerance);
    const QString from = QString::number(s.InitialPoint), to = QString::number(point);
    if (s.InitialDirection == QLatin1String("Incr")) {
      if (point > s.InitialPoint) {
        details += "Increased initial setpoint from " + from + " to " + to + " to avoid back titration" + kLf;
        c.statusBar << "Increased initial setpoint to avoid back titration";
      }
    } else if (point < s.InitialPoint) {
      details += "Decreased initial setpoint from " + from + " to " + to + " to avoid back titration" + kLf;
      statusLine("Decreased initial point to avoid back titration");
    }
    if (point < 1 || point > c.SetPointList.size())
      rt::Raise(rt::ErrSubscript, QStringLiteral("The set-point list has no entry %1").arg(point));
    // The list counts from 0 and the points from 1: point 3 is entry 2.
    c.SetPointIndex = point - 1;
    c.SetPoint = c.SetPointList[point - 1];
    // Selecting another entry runs the list's Click here, as the operator's choice would.
    if (c.SetPointIndex != c.SetPointCurrent) {
      // The counts belong to one set point, so the new one starts at zero readings and zero doses.
      c.TxtNumMeasThisSetpoint = "0";
      c.txtNumDosesThisSetpoint = "0";
      c.ChkStatusSet = false;
      c.SetPointCurrent = c.SetPointIndex;
    }
    c.TxtThisPoint = QString::number(point);
    // The error has to follow the new set point, because the dose and the readiness check of this
    // same press use it. At pH 4.2, moving from point 3 to point 5 turns the error from 1.2 into
    // -0.8, and so an acid dose into a base dose.
    controlError = rt::Val(c.TxtMeasVar) - rt::Val(c.SetPoint);
    form.PhError[0] = float(controlError);
    c.txtError = rt::Format(controlError, "##.##");
    form.InitialPointChecked = true;
  });
}

// The dilute slope towards the set point, and the slope the last two doses measured.
void StepRun::measureSlope() {
  gSubtask = " Stage 1.10";
  // The two outputs start at 0 because DiluteSlope does not set them when the pH already equals
  // the set point.
  double pha = rt::Val(c.TxtMeasVar), pHb = rt::Val(c.SetPoint), MeqLa = 0, MeqLb = 0;
  r.SlopeDilute = DiluteSlope(pha, pHb, &MeqLa, &MeqLb);
  r.slopeDiluteSet = true;
  line("pha" + QString(kTab), rt::Str(pha));
  line("pHb" + QString(kTab), rt::Str(pHb));
  line("MeqLa" + QString(kTab), rt::Format(MeqLa, "###.0000"));
  line("MeqLb" + QString(kTab), rt::Format(MeqLb, "###.0000"));
  line("SlopeDilute", rt::Format(r.SlopeDilute, "###.##"));

  bool doseGiven = false;
  // A slope is measured only from the second dose on; until then the dilute slope is the one in
  // use.
  if (DoseNum <= 1) {
    mem.SlopeOK = false;
    mem.Slope = 0;
    return;
  }
  // Compares the equilibrium just recorded with the one before it, which gives the effect of the
  // last dose alone.
  bool measured = step([&] {
    if (size_t(DoseNum) >= form.DoseHistory.size()) rt::Raise(rt::ErrSubscript);
    const DoseRecord& a = form.DoseHistory[size_t(DoseNum)];
    const DoseRecord& b = form.DoseHistory[size_t(DoseNum - 1)];
    r.DeltapH = double(a.pH - b.pH);
    r.DeltaMeq = double(a.meq - b.meq);
  });
  gSubtask = " Stage 1.15";
  if (measured) {
    // Example: 4.00 to 4.50 after 0.1 meq gives a slope of 5 pH per meq. A dose below 0.002 meq
    // gives no slope, and a pH change of 0.03 or less makes the slope invalid, since it could be
    // mere noise.
    const bool phChanged = std::fabs(r.DeltapH) > MinpHChange;
    doseGiven = std::fabs(r.DeltaMeq) >= MinDose;
    mem.Slope = doseGiven ? double(float(r.DeltapH / r.DeltaMeq)) : 0;
    mem.SlopeOK = doseGiven && phChanged;
  }
  // This also catches a negative slope, where the pH moved against the dose. The operator sees the
  // box only when stopping on errors is chosen; the slope is rejected either way.
  if (mem.Slope < 0.001 && doseGiven) {
    if (ctx.stopOnErrors)
      box("pH of sample is not changing. Perhaps pH probe is not installed or damaged, or reagent is "
          "incorrect, or buret is not dispensing correctly.");
    mem.SlopeOK = false;
  }
  // A slope more than a hundred times the dilute one is not believed.
  if (mem.Slope > 100 * r.SlopeDilute) mem.SlopeOK = false;
  // A sudden drop is rejected as well: after an effective slope of 5, a measured 0.4 is refused
  // and chooseEffectiveSlope keeps the 5.
  if (c.ChkDataExists && mem.Slope < 0.1 * mem.PrevEffectiveSlope) {
    mem.SlopeOK = false;
    if (ctx.stopOnErrors)
      box(" pH of sample changed abruptly. Check that you have not run out of reagent and that stirrer is "
          "providing adequate mixing");
  }
  if (TimeSinceLastDose >= s.MaxEqTime && ctx.stopOnErrors) {
    const float d = mem.LastDoseMeq, v = mem.Deriv;
    if ((d > 0 && v > 0) || (d < 0 && v < 0))
      box("pH probe response is sluggish. Check that pH probe vent is open and probe is clean");
    else if ((d > 0 && v < 0) || (d < 0 && v > 0))
      box("Sample reacting slowly with added reagent. Consider increasing equilibration time");
  }
}

// The meq at the set point from a polynomial through the last doses of one direction.
void StepRun::fitPolynomial() {
  if (!ctx.usePolynomialPrediction) return;
  bool sameDirection = true;
  int FitPoints = 0;
  if (c.ChkDataExists) {
    // Remembers the dose at which usable data began, and the fit does not look back past it.
    if (mem.FirstFitDose == 0) mem.FirstFitDose = form.DoseNum;
    statusLine(" Dosenum > 1");
    step([&] {
      const auto H = [&](int k) -> const DoseRecord& {
        if (k < 0 || size_t(k) >= form.DoseHistory.size()) rt::Raise(rt::ErrSubscript);
        return form.DoseHistory[size_t(k)];
      };
      do {
        // Walks back from the newest record. With DoseNum 5 and FirstFitDose 2 it takes records 5,
        // 4 and 3 and then stops. A change of dosing direction or a sixth point ends it earlier.
        const int m = DoseNum - FitPoints;
        const QString direction = H(m).meq > H(m - 1).meq ? "Incr" : "Decr";
        // The newest record is taken whatever its direction; each older one has to match the
        // direction of the record taken before it.
        if (FitPoints == 0 || mem.LastDirection == direction) {
          ++FitPoints;
          if (FitX.dimensioned()) FitX.redimPreserve(FitPoints); else FitX.redim(0, FitPoints);
          if (FitY.dimensioned()) FitY.redimPreserve(FitPoints); else FitY.redim(0, FitPoints);
          FitX(FitPoints) = H(DoseNum - FitPoints + 1).pH;
          FitY(FitPoints) = H(DoseNum - FitPoints + 1).meq;
        } else {
          sameDirection = false;
          prompts::MsgBox("PointsSameDirection = false", prompts::OKOnly);
        }
        mem.LastDirection = direction;
      } while (DoseNum - FitPoints > mem.FirstFitDose && sameDirection && FitPoints < 6);
    });
  } else {
    mem.FirstFitDose = 0;
    statusLine(" Dosenum <= 1");
  }
  // One point does not define a line, so nothing is fitted and the set point's meq is left alone.
  if (FitPoints <= 1) return;
  step([&] {
    // Two or three points give a straight line, four or five a parabola and six a cubic, so the
    // degree stays below the number of points.
    int16_t degree = FitPoints > 5 ? 3 : FitPoints > 3 ? 2 : 1;
    rt::Array<double> coef(1, degree + 1);
    double stdDev = 0;
    // The pH is the independent variable, so the polynomial's value at the set point is directly
    // the reagent total expected there.
    LsqPolyFit(int16_t(FitPoints), FitX, FitY, degree, stdDev, coef);
    const double sp = rt::Val(c.SetPoint);
    const int top = coef.ubound();
    double meq = 0;
    // coef(1) is the constant term: coefficients 1 and 2 at a set point of 5 give 1 + 2 * 5 = 11.
    for (int k = 1; k <= top && top >= 2 && top <= 4; ++k) meq += coef(k) * std::pow(sp, k - 1);
    if (top >= 2 && top <= 4) r.SetPointMeq = float(meq);
    // Starts the report anew, so the lines gathered before the fit are dropped from it.
    details = QString("p") + kTab + "pH" + kTab + "Meq" + kLf;
    for (int i = 1; i <= FitPoints; ++i)
      details += rt::Format(double(i), "00") + kTab + rt::Format(FitX(i), "##0.0000") + kTab +
                 rt::Format(FitY(i), "##0.0000") + kLf;
    details += kLf;
    details += "Std dev = " + rt::Format(stdDev, "##0.000") + kLf;
    for (int i = 1; i <= top; ++i)
      details += "Coef(" + QString::number(i) + ")   " + rt::Format(coef(i), "###0.000") + kLf;
    details += QString(kLf) + kLf;
    details += "SetPointMeq" + QString(kTab) + rt::Format(double(r.SetPointMeq), "##0.0000");
    prompts::MsgBox(details, prompts::OKOnly | prompts::Information, "Fit to titration data");
  });
}

void StepRun::chooseEffectiveSlope() {
  // Nothing in this step clears the flag again. From the first valid slope on, a rejected
  // measurement leaves the former effective slope in use instead of going back to the dilute one.
  if (mem.SlopeOK) c.ChkDataExists = true;
  if (!c.ChkDataExists) mem.EffectiveSlope = r.SlopeDilute;
  else if (mem.SlopeOK) mem.EffectiveSlope = mem.Slope;
}

// The dose towards the set point and its limits.
void StepRun::planDose() {
  if (RampOrStat(type)) {
    gSubtask = " Stage 3.00";
    // Stays 0 while there is no earlier slope, which puts the error fraction in the more generous
    // group unless the direction changed.
    float SlopeRatio = 0;
    if (mem.PrevEffectiveSlope > 0) step([&] { SlopeRatio = rt::CSng(mem.EffectiveSlope / mem.PrevEffectiveSlope); });
    // Compared before the remembered direction is replaced on the next line; the other way round
    // no change would be seen.
    const bool DirectionChanged = c.TxtDirection != mem.LastDirection;
    mem.LastDirection = c.TxtDirection;
    r.ErrorFraction = ErrorFractionOf(std::fabs(controlError), c.ChkDataExists, SlopeRatio, DirectionChanged);
    r.errorFractionSet = true;
    r.doseSet = true;
    c.txtErrf = rt::Format(r.ErrorFraction, "0.000");
    mem.PrevEffectiveSlope = mem.EffectiveSlope;
    gSubtask = " Stage 3.05";
    // Covers only a fraction of the gap between the present total and the total the fit expects at
    // the set point.
    r.PolyEstimatedDose = float((double(r.SetPointMeq) - CumMeq) * r.ErrorFraction);
    if (ctx.usePolynomialPrediction && c.ChkDataExists) {
      r.Dose = r.PolyEstimatedDose;
    } else {
      step([&] {
        if (mem.EffectiveSlope == 0) rt::Raise(rt::ErrDivisionByZero);
        // A pH below the set point gives a negative error and so a positive dose, which means
        // base. An error of -2 with fraction 0.12 and slope 3 gives 0.24 / 3 = 0.08 meq.
        r.Dose = -(r.ErrorFraction * controlError) / mem.EffectiveSlope;
      });
    }
    line("ini Est. dose in Meq", rt::Format(r.Dose, "#0.0000"));
    line("PolyEstimatedDose", rt::Format(double(r.PolyEstimatedDose), "#0.0000"));
    // Doses at this point have not moved the pH and no valid slope exists yet, so the last dose is
    // tripled instead of trusting the estimate.
    if (std::fabs(r.DeltapH) < MinpHChange && rt::Val(c.txtNumDosesThisSetpoint) > 0 && !c.ChkDataExists) {
      r.Dose = 3 * double(mem.LastDoseMeq);
      statusLine("pH change after last dose was not significant, dose multiplied by " + rt::Str(3));
    }
    gSubtask = " Stage 3.10";
    const double last = std::fabs(double(mem.LastDoseMeq));
    // Limits growth from one dose to the next while keeping the sign: after 0.1 meq an estimate of
    // -0.5 becomes -0.3. Before the first dose there is nothing to compare with, so the limit does
    // not apply.
    if (std::fabs(r.Dose) > 3 * last && last > 0) {
      statusLine("Dose seems unreasonably large, reduced to just three times previous dose");
      r.Dose = std::copysign(3 * last, r.Dose);
    }
    // The sign is noted here so that raising a tiny dose to the minimum keeps its direction.
    const bool DoseNegative = r.Dose < 0;
    // Within the tolerance a tiny dose is dropped; outside it the dose is raised to 0.002 meq, so
    // that the titration cannot stall on doses too small to matter.
    if (std::fabs(form.PhError[0]) < s.Tolerance) {
      if (std::fabs(r.Dose) < MinDose) {
        r.Dose = 0;
        statusLine("pH within tolerance band, estimated Meq < minimum, so set to zero.");
      }
    } else if (std::fabs(r.Dose) < MinDose) {
      r.Dose = DoseNegative ? -MinDose : MinDose;
      statusLine("pH outside tolerance, estimated Meq < minimum, so set to minimum of " + rt::CStr(r.Dose));
    }
    if (r.Dose > MaxDose) r.Dose = MaxDose;
    if (r.Dose < -MaxDose) r.Dose = -MaxDose;
    // Checked after the other limits, so none of them can push the total past the end. At a total
    // of 9.8 with a limit of 10, a dose of 0.5 is cut to 0.2, which lands on the limit and makes
    // this the last point.
    if (CumMeq + r.Dose > s.MaxMeq) {
      box("This will be the last point of titration since this dose will cause sample to reach the maximum "
          "allowed MEQ. You can change this limit in the titration proocol.");
      r.Dose = double(s.MaxMeq) - CumMeq;
      c.chkLimitCondition = true;
      c.ChkStatusDone = true;
    } else if (CumMeq + r.Dose < s.MinMeq) {
      box("This will be the last point of titration since this dose will cause sample to reach the minimum "
          "allowed MEQ. You can change this limit in the titration proocol.");
      r.Dose = double(s.MinMeq) - CumMeq;
      c.chkLimitCondition = true;
      c.ChkStatusDone = true;
    } else {
      c.chkLimitCondition = false;
    }
    line("pH Change", rt::Format(r.DeltapH, "##.####"));
    line("Meq change ", rt::Format(r.DeltaMeq, "##.###"));
    line("SlopeValid", mem.SlopeOK ? "True" : "False");
    line("Slope " + QString(kTab), rt::Format(mem.EffectiveSlope, "###.000"));
    line("Est. dose in Meq", rt::Format(r.Dose, "##.####"));
    line("LastDose" + QString(kTab), rt::Format(double(mem.LastDoseMeq), "##.#####"));
    line("ErrrorFraction", rt::Format(r.ErrorFraction, "#.###"));
  } else if (type == TitrationType::Ml) {
    // The set point is a total volume, so the dose is whatever is still missing, in ml.
    r.Dose = rt::Val(c.SetPoint) - CumMeq;
    r.doseSet = true;
  } else if (type == TitrationType::Time) {
    r.doseSet = true;
  }
  c.txtSlope = rt::Format(mem.EffectiveSlope, "###.0000");
  c.slopeBlack = c.ChkDataExists;
  details += kLf;
}

// Whether the sample is ready for its measurement at this set point.
void StepRun::checkReadiness() {
  gSubtask = "Stage 4";
  const bool stable = c.ChkStatusStable;
  const bool inBand = std::fabs(form.PhError[0]) < s.Tolerance;
  const bool dosed = rt::Val(c.txtNumDosesThisSetpoint) > 0;
  // Widened to 64 bits before doubling, so a large Max Eq cannot overflow.
  const bool tooLong = TimeSinceLastDose > 2 * int64_t(s.MaxEqTime);
  const bool noCorrection = !ctx.correctOvershoots;
  // Only sets the point ready and never takes that back. The second argument tells whether the
  // text also goes to the status line.
  const auto ready = [&](const QString& text, bool status) {
    c.ChkStatusSet = true;
    details += text + kLf;
    if (status) statusLine(text);
  };
  if (type == TitrationType::PHRamp) {
    if (stable && inBand) {
      ready("pH at setpoint, ready for measurement", true);
    } else if (tooLong) {
      // Twice Max Eq without success: the point is measured anyway, so the ramp does not hang.
      ready("pH never reached equilibrium, making measurement anyway", false);
      statusLine("pH never reached equilibrium, make measurement anyway");
    } else if (noCorrection && c.TxtDirection == QLatin1String("Incr") && dosed && stable &&
               form.PhError[0] + s.Tolerance > 0) {
      // A stable pH inside the band was handled above, so an error above -Tolerance here means one
      // at or above +Tolerance: 0.3 with a tolerance of 0.1. The next branch mirrors this for a
      // falling ramp.
      if (ctx.stopOnErrors) box("Ignoring overshoot");
      ready("pH overshot target but will not be corrected", true);
    } else if (noCorrection && c.TxtDirection == QLatin1String("Decr") && dosed && stable &&
               form.PhError[0] - s.Tolerance < 0) {
      if (ctx.stopOnErrors) box("Ignoring undershoot");
      ready("pH undershot target but will not be corrected", true);
    } else if (stable && c.chkLimitCondition) {
      if (ctx.stopOnErrors) box("pH stable at limit condition, ready for last measurement");
      ready("pH stable at limit condition, ready for last measurement", true);
    } else {
      details += "Nothing eventful!";
    }
  } else if (type == TitrationType::PHStat) {
    // Unlike a ramp, a pH stat needs at least one dose at this set point; being in the band from
    // the start is not enough.
    if (dosed && stable && inBand) {
      ready("pH atafter at least one dose, now ready for measurement", false);
    } else if (tooLong) {
      ready("pH never reached equilibrium, make measurement anyway", false);
    } else if (stable && c.chkLimitCondition) {
      if (ctx.stopOnErrors) box(" pH stable at limit condition, ready for last measurement");
      ready("pH stable but at limit condition, ready for last measurement", false);
    }
  } else if (type == TitrationType::Ml) {
    // Assigned in both directions, so a sample that has had no dose yet takes the flag back.
    c.ChkStatusSet = stable && dosed;
  }
}

// Every step: the time schedule and the last point.
void StepRun::checkLastPoint() {
  // The point is due once more seconds have passed since the experiment's start than the set point
  // names.
  if (type == TitrationType::Time) c.ChkStatusSet = rt::Val(c.SetPoint) < form.ElapsedSeconds;
  step([&] {
    const int point = rt::CInt(rt::Val(c.TxtThisPoint));
    // These types go through their list once, so the last entry ends the titration. A ramp ends
    // only at its final point during the last sweep.
    if (type == TitrationType::Time || type == TitrationType::Ml || type == TitrationType::PHStat) {
      if (point >= s.NumSetPoints) c.ChkStatusDone = true;
    } else if (rt::CInt(rt::Val(c.TxtThisSweep)) >= s.NumSweeps && point == s.FinalPoint) {
      c.ChkStatusDone = true;
    }
  });
  details += kLf;
}

// The reagent the dose needs and its burette (r.ThisBuret, -1 for none), and the dose in ul.
StepRun::Reagent StepRun::chooseBurette() {
  gSubtask = "Stage 5 Add reagent if required";
  Reagent reagent;
  QString& ThisReagentType = reagent.type;
  int& ThisReagentNo = reagent.number;
  QString& refusal = reagent.refusal;
  int& ThisBuret = r.ThisBuret;
  if (RampOrStat(type)) {
    ThisReagentType = r.Dose < 0 ? "Acid" : "Base";
    line("ThisReagentType", ThisReagentType);
    bool matched = false;
    // Both reagents are looked at without stopping at the first match, so if both are of the
    // needed kind the second is used.
    for (int i = 0; i <= 1; ++i)
      if (s.ReagentType[size_t(i)] == ThisReagentType) ThisReagentNo = i, matched = true;
    line("ThisReagentNo", rt::Str(ThisReagentNo));
    // Without a reagent of the needed kind the other one would be dosed the wrong way.
    ThisBuret = matched ? p.ReagentBurette[size_t(ThisReagentNo)] : -1;
    line("ThisBuret", rt::Str(ThisBuret));
    gSubtask = " Stage 5.05";
    const float conc = p.ReagentConc[size_t(ThisReagentNo)];
    const QString name = s.ReagentName[size_t(ThisReagentNo)].trimmed();
    // The dose is divided by the concentration, so zero or less would give no usable volume.
    if (ThisBuret > -1 && conc <= 0) {
      refusal = "The reagent \"" + name + "\" has no concentration in its name, so no dose of it can be "
                "computed. Nothing was dispensed.";
    } else if (ThisBuret > -1) {
      step([&] {
        if (double(conc) - 0.001 == 0) rt::Raise(rt::ErrDivisionByZero);
        // The sign has already chosen the reagent, so only the size counts. A dose of 0.1 into 50
        // ml with a concentration of 1.001 gives 5 / 1 = 5 ul.
        r.DoseUl = std::fabs(r.Dose * SampleVolumeOf(c, mem) / (double(conc) - 0.001));
      });
      r.doseUlSet = true;
      line("Normality" + QString(kTab), rt::Format(double(conc), "###0.0"));
      if (c.ChkDataExists) {
        // Below 0.2 ul the dose becomes zero once a slope is known. Before that it is raised to
        // 0.2 ul, since a first slope needs a reaction to measure.
        if (r.DoseUl < SmallDoseLimit) r.DoseUl = 0;
      } else if (r.DoseUl < SmallDoseLimit) {
        r.DoseUl = 0.2;
      }
      line("doseUL  " + QString(kTab), rt::Format(r.DoseUl, "###0.0"));
      reagent.unanswered = !phAnswersDoses(r.DoseUl / 1000);
    } else {
      refusal = "There is no buret with required reagent\n\n" + ThisReagentType +
                (matched && !name.isEmpty() ? ": " + name : QString());
    }
  } else if (type == TitrationType::Ml) {
    gSubtask = " Stage 5.07";
    // 1 stands for the first reagent and 2 for the second, so the index is one less. Any other
    // value names no single reagent and is refused.
    if (s.ReagentsUsed == 1 || s.ReagentsUsed == 2) {
      ThisReagentNo = s.ReagentsUsed - 1;
      ThisBuret = p.ReagentBurette[size_t(ThisReagentNo)];
      line("ThisBuret" + QString(kTab), rt::Str(ThisBuret));
      // The dose is already in ml, so it only has to be turned into ul; no concentration is
      // involved.
      r.DoseUl = 1000 * r.Dose;
      r.doseUlSet = true;
      line("doseUL  " + QString(kTab), rt::Format(r.DoseUl, "00.0"));
      if (ThisBuret <= -1)
        refusal = "There is no buret with required reagent\n\n" + s.ReagentName[size_t(ThisReagentNo)].trimmed();
    } else {
      refusal = "An ml titration adds one reagent, reagent A or reagent B; this protocol names " +
                QString(s.ReagentsUsed == 3 ? "both" : "none") + ". Nothing was dispensed.";
      ThisBuret = -1;
    }
  }
  // Anything else ("time"; "meq", which the run refuses) chooses no burette.
  return reagent;
}

// Doses that went where the probe cannot see them (an empty bottle, a burette that does not
// dispense, a probe out of the sample) leave the pH where it was. Whether the next dose, with
// those the pH has not answered since it last changed, stays within the set point's share
// of the reagent limit; a change of the pH starts the count again.
bool StepRun::phAnswersDoses(double nextMl) {
  StepMemory::UnansweredDoses& u = mem.unanswered;
  const double pH = rt::Val(c.TxtMeasVar);
  // A pH change of at least 0.03 since the noted value starts a new count from the present pH.
  // told is carried over, so the operator is not told a second time.
  if (!u.started || std::fabs(pH - u.pH) >= MinpHChange) {
    u = {true, pH, 0, 0, u.told};
    return true;
  }
  // With a limit of 10 ml and 5 set points the share is 2 ml: after 1.9 ml without an answer a
  // next dose of 0.2 ml is refused. The maximum with 1 prevents a division by zero, and the first
  // dose of a count is allowed whatever its size.
  const double share = double(s.MaxReagentMl) / std::max<int>(1, s.NumSetPoints);
  return u.doses == 0 || u.ml + nextMl <= share;
}

// The set point is not reached and never will be: nothing more is dosed, the operator is
// told once, and the run ends as Stop ends it, so no record is stored for this point.
void StepRun::stopUnanswered(double nextMl) {
  const StepMemory::UnansweredDoses& u = mem.unanswered;
  const double share = double(s.MaxReagentMl) / std::max<int>(1, s.NumSetPoints);
  c.ChkAbort = true;
  statusLine("pH of sample is not changing: the titration stops");
  // Guards the message only; the stop below is carried out each time.
  if (!u.told) {
    mem.unanswered.told = true;
    const QString text =
        "pH of sample is not changing: the pH does not answer the doses. It stayed at " + rt::Format(u.pH, "#0.00") +
        " through the last " + QString::number(u.doses) + " doses, " + rt::Format(u.ml * 1000, "###0.0") +
        " ul of reagent, and the next dose of " + rt::Format(nextMl * 1000, "###0.0") +
        " ul would take them past this set point's share (" + rt::Format(share * 1000, "###0.0") +
        " ul) of the reagent limit of " + rt::CStr(double(s.MaxReagentMl)) +
        " ml.\n\nPerhaps the reagent bottle is empty, the burette does not dispense, or the pH probe is not in "
        "the sample (or is damaged).\n\nThe titration stops here: set point " + c.SetPoint.trimmed() +
        " was not reached and is not measured; the points measured so far are kept.";
    if (host.tell) host.tell(text);
  }
  step([&] {
    if (host.pressStop) host.pressStop();
  });
}

// The dose within the reagent limit, handed to the burette and counted once it took it.
void StepRun::giveDose(const Reagent& reagent) {
  const QString& ThisReagentType = reagent.type;
  const int ThisReagentNo = reagent.number;
  const int ThisBuret = r.ThisBuret;
  gSubtask = " Stage 5.10";
  bool atLimit = false;
  step([&] {
    // The box counts ml and the dose ul. With 9.9 ml given and a limit of 10, a dose of 200 ul
    // asks the operator; if the limit stays, the dose is cut to 100 ul.
    if (rt::Val(c.txtReagentVolume) + r.DoseUl / 1000 > s.MaxReagentMl) {
      const QString answer = prompts::InputBox(
          "This next reagent addition will increase the total above the maximum reagent limit." + QString(kLf) +
              "Specify a new limit if you like, or click cancel to use largest addition without exceeding "
              "original limit.",
          "Maximum Reagent Limit", rt::Format(double(s.MaxReagentMl), "##0.0##"));
      const float NewLimit = float(rt::Val(answer));
      // Written to the protocol's state, so a new limit also holds for later presses. An answer
      // that reads as zero or less keeps the old one.
      if (NewLimit > 0) s.MaxReagentMl = NewLimit;
      if (rt::Val(c.txtReagentVolume) + r.DoseUl / 1000 > s.MaxReagentMl)
        r.DoseUl = (double(s.MaxReagentMl) - rt::Val(c.txtReagentVolume)) * 1000;
      // Nothing is left to add: the point reached is the last one.
      if (r.DoseUl <= 0) atLimit = true;
    }
  });
  if (atLimit) {
    // The point is marked ready and last, and the return skips the burette, so this equilibrium is
    // measured without another dose.
    c.chkLimitCondition = true;
    c.ChkStatusDone = true;
    c.ChkStatusSet = true;
    statusLine("The reagent limit of " + rt::CStr(double(s.MaxReagentMl)) +
               " ml is reached: this point is measured as the last.");
    return;
  }
  gSubtask = " Stage 5.15";
  step([&] { c.txtDose = rt::Format(r.DoseUl, "###0.0"); });
  line("Reagent type", s.ReagentType[size_t(ThisReagentNo)]);
  line("ThisBurette ", rt::Str(ThisBuret));
  // Taken before the burette is called, so the next waiting time includes the dispensing itself.
  form.LastDoseTime = clk::Now();
  bool took = false;
  // An error raised while dispensing leaves took false and is handled like a refusal.
  step([&] { took = host.dispense && host.dispense(ThisBuret, c.txtDose); });
  if (took) {
    step([&] {
      if (host.markDispensing) host.markDispensing(ThisBuret);
    });
    statusLine("Dispensing " + c.txtDose + " ul of " + ThisReagentType + " reagent");
    gSubtask = " Stage 5.20";
    mem.LastDoseMeq = float(r.Dose);
    form.DoseNum = int16_t(form.DoseNum + 1);
    // Written back because the next press reads the dose number and the total from their boxes.
    c.txtDoseNum = rt::Str(form.DoseNum);
    c.txtNumDosesThisSetpoint = rt::Str(rt::Val(c.txtNumDosesThisSetpoint) + 1);
    CumMeq = float(CumMeq + r.Dose);
    c.TxtContrPar = rt::Format(double(CumMeq), "0.0###");
    const double ml = r.DoseUl / 1000;
    // The full volume goes to the memory and its rounded form to the box. Both change together, so
    // that SampleVolumeOf finds them in agreement next time.
    mem.SampleVolumeMl = SampleVolumeOf(c, mem) + ml;
    c.txtTestSampleVolume = rt::Format(mem.SampleVolumeMl, kSampleVolumeFormat);
    c.txtReagentVolume = rt::Format(rt::Val(c.txtReagentVolume) + ml, "#0.0000");
    // Lets the next stable reading count as the first one again, so that it is recorded and may
    // lead to another dose.
    form.StableSteps = 0;
    r.dispensed = true;
    // Counted as unanswered for now; phAnswersDoses starts again from zero once the pH has moved.
    ++mem.unanswered.doses;
    mem.unanswered.ml += ml;
  } else {
    // A dose the burette did not take is not counted, and titrating on would go on
    // from a total the sample does not hold.
    const QString text = "Burette " + QString::number(ThisBuret + 1) + " did not take the dose of " + c.txtDose +
                         " ul: it answered with an error or did not answer.\n\nThe titration "
                         "ends here; the points measured so far are kept.";
    statusLine("Burette " + QString::number(ThisBuret + 1) + " did not take the dose: the titration ends");
    prompts::MsgBox(text, prompts::OKOnly | prompts::Exclamation);
    step([&] {
      if (host.pressStop) host.pressStop();
    });
  }
}

void StepRun::writeCurveRow() {
  gSubtask = "Stage 6";
  // Taken after dispensing, so the row's total includes the dose just given.
  r.CumMeq = CumMeq;
  step([&] {
    if (host.curveRow) host.curveRow(c, r);
  });
}

// The operator's stop ends the point, the sweep and the titration at once.
void StepRun::honourStop() {
  // Applied after the other stages because some of them assign these same flags and would
  // overwrite the stop.
  if (ctx.stopPressed) {
    c.ChkStatusStable = true;
    c.ChkStatusSet = true;
    c.ChkStatusDone = true;
  }
}

}  // namespace

StepResult RunTitrationStep(StepControls& c, const StepContext& ctx, StepProtocol& p, StepMemory& mem, StepForm& form,
                            const StepHost& host) {
  StepRun run{c, ctx, p, mem, form, host};
  StepResult& r = run.r;

  // ---- Stability, the equilibrium and the slope ----
  run.readStart();
  // Without a titration type only the start values have been read, and ran stays unset.
  if (run.type == TitrationType::None) return r;
  r.ran = true;
  run.takeReading();
  run.derivatives();
  run.stability();
  run.reportStability();

  // True on the first stable press after a dose while running. Later stable presses take readings
  // but plan nothing, so one equilibrium cannot cause two doses.
  r.justStable = c.ChkStatusStable && form.StableSteps == 1 && !run.paused;
  // Copied because giveDose raises form.DoseNum. The slope and the row belong to the count before
  // this press's dose.
  run.DoseNum = form.DoseNum;
  r.DoseNumAtStart = run.DoseNum;
  if (r.justStable && run.dosing()) {
    if (!run.setPointUsable()) {
      // Cleared so the caller does not take the aborted press for a finished equilibrium; the
      // early return also skips the dose and the curve row.
      r.justStable = false;
      return r;
    }
    run.tellSlowEquilibrium();
  }
  if (r.justStable) {
    gSubtask = "Stage 2";
    // Only these types dose by slope. An ml titration knows its volume from the set point, and a
    // time titration does not dose.
    if (RampOrStat(run.type)) {
      run.checkRampStartPoint();
      run.measureSlope();
      run.fitPolynomial();
      run.chooseEffectiveSlope();
    }
    run.details += kLf;
    gSubtask = "Stage 3";
    run.planDose();
    run.checkReadiness();
  }
  run.checkLastPoint();

  // ---- Dispensing ----
  if (r.justStable) {
    // Redrawn before any dose is given, while form.DoseNum still names the record just stored.
    run.step([&] {
      if (host.makeTitrationGraph) host.makeTitrationGraph();
    });
    // A point that is ready for its measurement gets no further dose.
    if (!c.ChkStatusSet) {
      const StepRun::Reagent reagent = run.chooseBurette();
      // Looked at first, because doses without an answer have to stop the run even when a burette
      // and a reagent are available. A time titration chooses no burette and has no refusal, so it
      // passes through all branches.
      if (reagent.unanswered)
        run.stopUnanswered(r.DoseUl / 1000);
      else if (r.ThisBuret > -1 && reagent.refusal.isEmpty())
        run.giveDose(reagent);
      else if (!reagent.refusal.isEmpty())
        run.abortTitration(reagent.refusal);
      else if (r.ThisBuret <= -1 && run.type != TitrationType::Time && RampOrStat(run.type))
        run.abortTitration("There is no buret with required reagent");
      if (ctx.showMessageBoxes)
        prompts::MsgBox(run.details, prompts::OKOnly | prompts::Information, " Titration control");
    }
    // Written for each just-stable press that gets this far, whether or not a dose was given.
    run.writeCurveRow();
  }
  run.honourStop();
  return r;
}

}  // namespace titration
