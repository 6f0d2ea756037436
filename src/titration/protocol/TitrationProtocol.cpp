/*
 * Turns the protocol's text into numbered fields and back, and converts the fields into the
 * controller's state. SplitProtocol fills a ProtocolFields without judging its content; conversion
 * happens later, field by field, in SingleField, IntegerField and LeadingWholeField, which
 * ReadProtocolFields calls in a fixed order. The first two raise on a text that is not a number,
 * so a read can stop halfway with part of the state already changed.
 */
#include "titration/protocol/TitrationProtocol.h"

#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"

namespace titration {

namespace {

[[noreturn]] void NoSuchField(int field) {
  rt::Raise(rt::ErrSubscript, QStringLiteral("A titration protocol has no field %1").arg(field));
}

double StrictNumber(const ProtocolFields& f, int field) {
  const QString& text = f(field);
  // Blank is settled before the number test, so a field the text never reached reads 0 instead of
  // raising.
  if (text.trimmed().isEmpty()) return 0;
  if (!rt::IsNumeric(text))
    rt::Raise(rt::ErrTypeMismatch,
              QStringLiteral("Field %1 of the titration protocol, \"%2\", is not a number").arg(field).arg(text));
  return rt::CDblText(text);
}

}  // namespace

const QString& ProtocolFields::operator()(int field) const {
  // Fields count from 1 and the array from 0; the test keeps field 0 or 53 from reaching outside
  // it.
  if (field < 1 || field > kProtocolFields) NoSuchField(field);
  return fields_[size_t(field - 1)];
}

QString& ProtocolFields::operator()(int field) {
  if (field < 1 || field > kProtocolFields) NoSuchField(field);
  return fields_[size_t(field - 1)];
}

ProtocolFields SplitProtocol(const QString& text) {
  ProtocolFields f;
  int field = 1;
  for (const QChar c : text) {
    // A comma past the 52nd field is not counted, so extra commas alone leave charsPastEnd at 0.
    // The last field needs no comma: "ml,0" fills fields 1 and 2.
    if (c == QLatin1Char(',')) {
      ++field;
    } else if (field > kProtocolFields) {
      ++f.charsPastEnd;
    } else {
      f(field) += c;
    }
  }
  return f;
}

// No field may hold a comma itself, since splitting the text again would move every later field up
// by one. Characters counted past the end are not written back.
QString ComposeProtocol(const ProtocolFields& fields) {
  QString text;
  for (int i = 1; i <= kProtocolFields; ++i) text += fields(i) + QLatin1Char(',');
  return text;
}

TitrationType TypeOf(const QString& text) {
  const QString t = text.trimmed();
  // Other is left out of the list because its text is empty and would match a blank field.
  for (TitrationType type : {TitrationType::None, TitrationType::PHStat, TitrationType::PHRamp, TitrationType::Ml,
                             TitrationType::Meq, TitrationType::Time})
    if (t.compare(TypeText(type), Qt::CaseInsensitive) == 0) return type;
  return TitrationType::Other;
}

QString TypeText(TitrationType type) {
  switch (type) {
    case TitrationType::None: return QStringLiteral("None");
    case TitrationType::PHStat: return QStringLiteral("pH Stat");
    case TitrationType::PHRamp: return QStringLiteral("pH ramp");
    case TitrationType::Ml: return QStringLiteral("ml");
    case TitrationType::Meq: return QStringLiteral("meq");
    case TitrationType::Time: return QStringLiteral("time");
    case TitrationType::Other: break;
  }
  return {};
}

TitrationType ProtocolTypeOf(const QString& protocol) { return TypeOf(SplitProtocol(protocol)(1)); }

bool IsNoTitrationProtocol(const QString& protocol) { return protocol.contains("None", Qt::CaseInsensitive); }

float SingleField(const ProtocolFields& f, int field) { return rt::CSng(StrictNumber(f, field)); }

int16_t IntegerField(const ProtocolFields& f, int field) { return rt::CInt(StrictNumber(f, field)); }

// "3.9 x" gives 3 and "x" gives 0; a number too wide for 16 bits still raises Overflow.
int16_t LeadingWholeField(const ProtocolFields& f, int field) { return rt::CInt(rt::Fix(rt::Val(f(field)))); }

void ReadProtocolFields(const ProtocolFields& f, TitrationProtocolState& s,
                        const std::function<void(int field)>& stored) {
  const auto done = [&](int field) {
    // The callback may be empty, and calling an empty function would throw.
    if (stored) stored(field);
  };
  // The comma makes the store finish before its callback runs, so a conversion that raises reports
  // nothing for that field.
  s.ProtocolType = f(1), done(1);
  s.MinSetPoint = SingleField(f, 2), done(2);
  s.MaxSetPoint = SingleField(f, 3), done(3);
  s.NumSetPoints = IntegerField(f, 4), done(4);
  s.NumSweeps = IntegerField(f, 5), done(5);
  s.PointScale = f(6), done(6);
  s.InitialDirection = f(7), done(7);
  s.InitialPoint = LeadingWholeField(f, 8), done(8);
  s.FinalPoint = LeadingWholeField(f, 9), done(9);
  s.Tolerance = SingleField(f, 10), done(10);
  s.Drift = SingleField(f, 11), done(11);
  s.ReagentType[0] = f(12), done(12);
  s.ReagentName[0] = f(26), done(26);
  s.ReagentType[1] = f(13), done(13);
  s.ReagentName[1] = f(27), done(27);
  s.MinMeq = SingleField(f, 14), done(14);
  s.MaxMeq = SingleField(f, 15), done(15);
  s.MaxReagentMl = SingleField(f, 18), done(18);
  s.Curvature = SingleField(f, 21), done(21);
  s.MinEqTime = IntegerField(f, 22), done(22);
  s.MaxEqTime = IntegerField(f, 23), done(23);
  s.SpeedFactor = IntegerField(f, 24), done(24);
  s.ReagentsUsed = IntegerField(f, 25), done(25);
}

// Val takes "1" and "1.0" alike, and a blank field reads 0, which means no user schedule.
bool UserSchedule(const ProtocolFields& f) { return rt::Val(f(29)) == 1; }

std::optional<float> ReagentConcentration(const QString& name) {
  // The blanks around a unit are part of the match: "0.1 N HCl" gives 0.1, while "0.1 NaOH" gives
  // none. A name with a unit but no leading number gives 0, not none.
  for (const char* unit : {" ppm ", " N ", " M ", " % "})
    if (name.contains(QLatin1String(unit), Qt::CaseInsensitive)) return rt::CSng(rt::Val(name));
  return std::nullopt;
}

}  // namespace titration
