#pragma once
// The titration protocol: one line of 52 comma-ended fields (type, set-point path,
// equilibrium criteria, limits, reagents, a user schedule), read by the controller and the
// editor alike. Nothing in it is quoted; a field's text is kept exactly as typed and
// converted only where a number is wanted.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace titration {

constexpr int kProtocolFields = 52;
// The user schedule stands in fields 30 to 50; 51 and 52 carry other values whatever the
// schedule, so a schedule never holds more than this.
constexpr int kUserSetPointFields = 21;
constexpr int kMaxSetPoints = 500;

// Fields 1 to 52; a field the text does not reach is empty.
class ProtocolFields {
 public:
  const QString& operator()(int field) const;
  QString& operator()(int field);
  // Characters after the 52nd ",", which belong to no field.
  int charsPastEnd = 0;

 private:
  std::array<QString, kProtocolFields> fields_;
};

// Splits at every ","; keeps fields 1 to 52 and counts what lies beyond them.
ProtocolFields SplitProtocol(const QString& text);
// Every field followed by ",".
QString ComposeProtocol(const ProtocolFields& fields);

enum class TitrationType { None, PHStat, PHRamp, Ml, Meq, Time, Other };
// The type a field-1 text names: one of the six, trimmed and without regard to case, so
// the automatic start's "Time " is the "time" type; anything else is Other.
TitrationType TypeOf(const QString& text);
// The type's own spelling ("pH Stat"); empty for Other.
QString TypeText(TitrationType type);
// The type of a whole protocol text (its field 1).
TitrationType ProtocolTypeOf(const QString& protocol);
// The run's question and the design's OK look at the text without splitting it: "None"
// anywhere, in any case, reagent types "None" included.
bool IsNoTitrationProtocol(const QString& protocol);

// The protocol as the controller keeps it (names as the controller's variables).
struct TitrationProtocolState {
  QString ProtocolType;
  float MinSetPoint = 0, MaxSetPoint = 0;
  int16_t NumSetPoints = 0, NumSweeps = 0;
  QString PointScale, InitialDirection;
  int16_t InitialPoint = 0, FinalPoint = 0;
  float Tolerance = 0, Drift = 0;
  std::array<QString, 3> ReagentType, ReagentName;
  float MinMeq = 0, MaxMeq = 0, MaxReagentMl = 0, Curvature = 0;
  int16_t MinEqTime = 0, MaxEqTime = 0, SpeedFactor = 0, ReagentsUsed = 0;
};

// A Single field: blanks around it ignored, empty reads 0, any other text that is not a
// number as a whole raises Type mismatch naming the field.
float SingleField(const ProtocolFields& f, int field);
// A 16-bit field: as SingleField, then rounded half to even (Overflow beyond the width).
int16_t IntegerField(const ProtocolFields& f, int field);
// Fields 8 and 9: the whole part of the number the text starts with; never a type error.
int16_t LeadingWholeField(const ProtocolFields& f, int field);

// Stores the fields in the controller's order (1 to 11, 12, 26, 13, 27, 14, 15, 18, 21 to
// 25), calling `stored` after each; a field that fails raises there, the fields before it
// stored and the rest keeping their old values.
void ReadProtocolFields(const ProtocolFields& f, TitrationProtocolState& s,
                        const std::function<void(int field)>& stored = {});

// Field 29 numerically 1: the set points are the user's, in fields 30 on.
bool UserSchedule(const ProtocolFields& f);

// The concentration a reagent name gives when it holds a unit (" ppm ", " N ", " M ",
// " % ", any case): the number it starts with; none without a unit.
std::optional<float> ReagentConcentration(const QString& name);

}  // namespace titration
