#pragma once
// What the titration controller computes, apart from its window: the set-point list, the
// layout a titration type asks for, the walk through the list, the simulated pH response
// and the titration curve with its dose list.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "titration/protocol/TitrationProtocol.h"

namespace titration {

// ---- Loading ----

// Why a protocol's set-point list cannot be built (a count outside 1 to 500, or a user
// schedule longer than its 21 fields), worded for the operator; none when it can. "None"
// has no list to build and never has a problem.
std::optional<QString> SetPointListProblem(const TitrationProtocolState& s, TitrationType type,
                                           const ProtocolFields& f);
// The list's texts: the user schedule's points, or the computed points spaced "Log" or
// linearly; four decimals for a user schedule, "pH Stat" and "ml", three for the rest.
QStringList SetPointTexts(const TitrationProtocolState& s, TitrationType type, const ProtocolFields& f);

// The burette index (0 burette 1, 1 burette 2) whose reagent box reads `name` exactly; the
// later burette wins; -1 when none has it, -2 when the reagent is not used.
int16_t ReagentBuretteOf(bool used, const QString& name, const std::function<QString(int burette)>& reagentIn);
// The warning that lists the reagents no burette holds (A before B).
QString MissingReagentsMessage(const QStringList& missing);

// The label-and-box pairs the window shows or hides by type.
enum class Pair { SetPoint, Direction, Sweep, Meq, PH, Error, Slope, ReagentA, ReagentB };
constexpr int kPairCount = 9;

// A chart's titles as a type sets them; an empty optional leaves that title alone.
struct ChartTitles {
  std::optional<QString> x, y, right;
  bool redraw = false;
};
struct TypeLayout {
  ChartTitles zetaPH, graph2, graph1;
  std::array<bool, kPairCount> shown{};
};
// The arrangement for a type; none for a type outside the six (the window stays as it is).
std::optional<TypeLayout> LayoutFor(TitrationType type, int16_t reagentsUsed);

// ---- The walk ----

struct WalkPosition {
  int point = 0;  // TxtThisPoint, from 1
  int sweep = 0;  // TxtThisSweep, from 1
  QString direction;
};
// One step: turn at an end while sweeps remain, then move one place in the direction
// ("Decr" down, anything else up). hi and lo are the end positions counted from 0.
WalkPosition NextWalkPosition(const WalkPosition& at, int hi, int lo, int numSweeps);

// The status-bar text after a step, by the controller's mode text (compared exactly); none
// leaves the bar as it is. For "time" the wait is the next time point less the seconds
// already elapsed.
std::optional<QString> NextPointStatusText(const QString& mode, const QString& setPoint, int32_t elapsedSeconds);

// The simulated equilibrium pH of a cumulative meq, reached halfway from the previous pH.
float SimulatedPH(float meq, float previousPH);

// ---- Graphs ----

// The half range of the pH-error chart: the distance between the first two set points.
float PhErrorRange(const QString& entry0, const QString& entry1);

struct DoseRecord {
  float pH = 0;
  float meq = 0;
  float seconds = 0;
};
// The slope meq/pH at point i (1 to count) of the curve: forward at the first point,
// backward at the last, centred between; 0 where the pH does not change. A record the
// history does not hold raises Subscript out of range.
float TitrationSlope(const std::vector<DoseRecord>& history, int i, int count);
// "  pt#     pH      Meq   Slope Time" for "pH ramp", the ml header for "ml", else none.
std::optional<QString> TitrationListHeader(TitrationType type);
// One line of the dose list: point, pH, meq, |slope| and seconds, each right-aligned.
QString TitrationListLine(int i, const DoseRecord& r, float slope);

}  // namespace titration
