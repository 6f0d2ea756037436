#pragma once
// One control step of the titration controller, apart from its window: the new reading,
// stability, the slope, the dose and its limits, readiness, the last point and the dose
// handed to a burette. The window copies its controls in, runs the step and writes them
// back; what the step shows on other windows or presses goes through StepHost.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "titration/controller/TitrationSteps.h"
#include "titration/protocol/TitrationProtocol.h"

namespace titration {

// The controller window's boxes and ticks as the step reads and writes them.
struct StepControls {
  QString TxtMeasVar;
  QStringList SetPointList;  // CmbSetPoint's entries
  QString SetPoint;          // CmbSetPoint's text
  int SetPointIndex = -1;    // set when the step selects another entry
  int SetPointCurrent = -1;  // the entry selected when the step began
  QString TxtContrPar, txtDoseNum, TxtNumMeasThisSetpoint, txtEqTime, txtError, TxtDeriv, TxtSecDeriv, TxtThisPoint,
      TxtThisSweep, TxtDirection, txtErrf, txtSlope, txtNumDosesThisSetpoint, txtDose, txtTestSampleVolume,
      txtReagentVolume;
  bool ChkSimulation = false, ChkStatusStable = false, ChkDataExists = false, ChkStatusSet = false,
       ChkStatusDone = false, chkLimitCondition = false;
  bool ChkAbort = false;     // set by the step when the titration cannot go on
  bool slopeBlack = false;   // txtSlope's fore colour: black, else blue
  QStringList statusBar;     // the status picture's lines
};

// What the step reads of the main window and of the window's menus.
struct StepContext {
  bool slot3 = false;        // the window's Tag is 3: the reagent box stands for the pH box
  QString mainPH;            // frmExpProt.txtChem1 (slot 3) or txtChem2
  QString experimentStarted; // frmExpProt.lblTimeExperimentStarted
  QString pauseCaption = QStringLiteral("Pause");
  bool stopPressed = false;   // the operator pressed the run's Stop
  bool stopOnErrors = false, usePolynomialPrediction = false, correctOvershoots = false, showMessageBoxes = false;
};

// The step's memory: it lives with the controller object, from run to run.
struct StepMemory {
  float Deriv = 0, SecDeriv = 0;
  double Slope = 0;
  bool SlopeOK = false;
  double EffectiveSlope = 0, PrevEffectiveSlope = 0;
  float LastDoseMeq = 0;
  QString LastDirection;
  int16_t FirstFitDose = 0;
  // The sample volume in ml as the doses built it; txtTestSampleVolume only shows it, so
  // rounding the box at each dose cannot drift the volume. A box that shows another
  // number was typed or reset, and that number is taken.
  double SampleVolumeMl = 0;
  // The doses the pH has not answered since it last changed: the pH at equilibrium before
  // them, their count and their reagent (ml). Loading the protocol clears it.
  struct UnansweredDoses {
    bool started = false;
    double pH = 0;
    int doses = 0;
    double ml = 0;
    bool told = false;  // the operator was told, once a titration
  } unanswered;
};

// What the operator has been told at the current set point; the walk clears it.
struct ToldAtPoint {
  bool slowEquilibrium = false;  // the pH did not settle within Max Eq
};

// The controller's working values the step shares with loading and the walk.
struct StepForm {
  std::array<float, 51>& PhError;
  std::vector<DoseRecord>& DoseHistory;
  bool& InitialPointChecked;
  int16_t& DoseNum;
  QDateTime& LastDoseTime;
  int16_t& StableSteps;
  int32_t& ElapsedSeconds;
  ToldAtPoint& told;
};

// The protocol as loaded, with the reagents' burettes and concentrations.
struct StepProtocol {
  TitrationProtocolState& state;  // MaxReagentMl may be raised by the operator
  TitrationType type = TitrationType::Other;
  std::array<int16_t, 3> ReagentBurette{};
  std::array<float, 3> ReagentConc{};
};

// What the step does on other windows.
struct StepHost {
  std::function<void(const QString& pH)> showSimulatedPH;  // the main window's pH box
  std::function<void()> makeGraph, makeTitrationGraph;
  // Writes the volume into the burette's dose box and presses its Dispense; whether the
  // burette took the dose.
  std::function<bool(int buret, const QString& volume)> dispense;
  // The frames after a dose: the burette's frame disabled and marked.
  std::function<void(int buret)> markDispensing;
  // Presses the main window's Run button while its caption is "Stop".
  std::function<void()> pressStop;
  // A message that does not hold the run up.
  std::function<void(const QString& text)> tell;
  // On a just-stable step, after the dispensing: the curve file's previous row and this one's.
  std::function<void(const StepControls& c, const struct StepResult& r)> curveRow;
};

// What the step leaves besides the controls (the curve row and the tests read it).
struct StepResult {
  bool ran = false;         // not a "None" protocol
  bool justStable = false;  // the step after a dose at which the sample has just become stable
  double controlError = 0;
  double Dose = 0, DoseUl = 0, ErrorFraction = 0;
  float PolyEstimatedDose = 0, SetPointMeq = 0;
  double SlopeDilute = 0, DeltapH = 0, DeltaMeq = 0;
  int ThisBuret = -1;
  bool dispensed = false;   // a burette took a dose on this step
  QString TestDetails;
  int DoseNumAtStart = 0;
  float CumMeq = 0;         // after this step's dose
  // Which of Dose, DoseUl, ErrorFraction and SlopeDilute this step computed.
  bool doseSet = false, doseUlSet = false, errorFractionSet = false, slopeDiluteSet = false;
};

// ---- The pieces of the step ----

// The smoothed derivatives after the n-th reading at this set point (E(0) newest).
void UpdateDerivatives(float& deriv, float& secDeriv, int n, const std::array<float, 51>& e);
// Whether the drift, curvature and shortest-time criteria all hold.
bool EquilibriumReached(float deriv, float secDeriv, float drift, float curvature, int64_t timeSinceLastDose,
                        int minEqTime);
// Whether the sample is stable by type; none for a type that leaves the box alone. Every
// dosing type is stable once Max Eq has passed, so no titration waits for ever.
std::optional<bool> Stability(TitrationType type, float deriv, float secDeriv, float drift, float curvature,
                              int64_t timeSinceLastDose, int minEqTime, int maxEqTime);
// The 1-based start point of a pH ramp for the pH, so that no back titration is needed.
int RampStartPoint(double pH, const QStringList& setPoints, int initialPoint, int numSetPoints,
                   const QString& direction, float tolerance);
// pH per meq of a dilute solution between the pH and the set point; 0.001 when they meet.
double DiluteSlope(double pha, double pHb, double* meqLa = nullptr, double* meqLb = nullptr);
// The share of the error one dose corrects.
double ErrorFractionOf(double e, bool dataExists, float slopeRatio, bool directionChanged);

// One press of CmdCompute. Each statement runs through Step with the procedure
// "CmdCompute_click"; a failing one leaves its target as it was.
StepResult RunTitrationStep(StepControls& c, const StepContext& ctx, StepProtocol& p, StepMemory& mem, StepForm& form,
                            const StepHost& host);

}  // namespace titration
