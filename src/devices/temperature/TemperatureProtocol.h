#pragma once
// The temperature protocol text of the experiment dimension "Temp." (protocol slot 5):
// fields each followed by one comma, in this order: type ("None", "Fixed", "Ramp",
// "Continuous"), minimum and maximum (deg C), points, sweeps, scale ("Lin"/"Log"), initial
// direction ("Incr"/"Decr"), initial and final point (1-based), tolerance (deg C) and drift
// (deg C per control step). No quoting: a field never holds a comma.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

inline const QString kDefaultTemperatureProtocol = QStringLiteral("None,,,1,,,,,,");
constexpr int kTemperatureProtocolFields = 11;

namespace tempfield {
constexpr int Type = 1, Min = 2, Max = 3, Points = 4, Sweeps = 5, Scale = 6, IniDir = 7, IniPoint = 8, FinPoint = 9,
              Tolerance = 10, Drift = 11;
}  // namespace tempfield

// The editor's limits: what its boxes take when they are left, and so what any protocol may
// ask of the controller (deg C; set points and sweeps of one protocol).
namespace templimit {
constexpr int LowestC = 5, HighestC = 65;
constexpr int FewestPoints = 1, MostPoints = 100;
constexpr int FewestSweeps = 1, MostSweeps = 15;
}  // namespace templimit

// Fields 1..11 of a protocol text, index 0 unused; fields the text does not reach are empty,
// and fields past the eleventh are ignored.
QStringList TemperatureProtocolFields(const QString& text);

// The eleven fields joined, each followed by a comma.
QString JoinTemperatureProtocol(const QStringList& fields1to11);

// The indexes (0..n-1) a schedule visits, in order: from `initial` in direction `direction`
// (+1 towards the end of the list), turning at each end of the list, where a sweep is counted,
// until `sweeps` sweeps are done; on the last sweep it stops early at `final` when that lies
// strictly between the ends. Always at least one visit; an empty list visits nothing.
std::vector<int> TemperatureSchedule(int n, int initial, int direction, int sweeps, int final);

// The editor's set-point texts of a ramp: the minimum text itself, then each further point
// "#0.000", the step between points rounded to single precision and summed in double.
QStringList RampPointTexts(const QString& minText, double min, double max, double points);

// Why the protocol cannot be run, in one message that names the field by the editor's
// caption and says what it takes; none when it can. The type is one the editor offers; the
// set points, points and sweeps lie within the editor's limits; the points the schedule
// starts and ends on lie in its list; every number the controller converts converts. Every
// road a protocol takes into slot 5 or into the controller asks it; the text is never changed.
std::optional<QString> TemperatureProtocolProblem(const QString& text);
