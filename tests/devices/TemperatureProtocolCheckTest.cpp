// The whole-protocol check every road asks before a temperature protocol reaches the
// controller: each text beyond the editor's limits, damaged or too long is refused with one
// message naming its field by the editor's caption, and the protocols the editor writes pass.
#include <gtest/gtest.h>
#include <ostream>

#include "devices/temperature/TemperatureProtocol.h"

// Runs the whole-protocol check over a table of comma-joined texts and compares each verdict with
// the field it should name. Most damaged texts are one good ramp with a single field rewritten, so
// a refusal traces back to that change. A second test pins the wording of the limits inside the
// message. The printer sits in Qt's namespace because GoogleTest finds it by argument-dependent
// lookup, which would miss it if Qt were built in a namespace of its own.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Counted from 1: type, minimum 28, maximum 32, 5 points, 1 sweep, scale, direction, initial point
// 1, final point 5, tolerance, drift. The closing comma ends the eleventh field.
const QString kRamp = QStringLiteral("Ramp,28,32,5,1,Lin,Incr,1,5,0.25,0.02,");

// The ramp with one field changed.
QString Ramp(int field, const QString& text) {
  // The list is indexed by field number, so f[3] is the maximum and Ramp(3, "150") gives
  // "Ramp,28,150,5,...".
  QStringList f = TemperatureProtocolFields(kRamp);
  f[field] = text;
  return JoinTemperatureProtocol(f);
}

}  // namespace

TEST(TemperatureProtocolCheck, RefusesEachDamageNamingItsField) {
  struct Case {
    const char* name;
    QString text;
    int field;            // 0: accepted; -1: refused for its length
    const char* caption;  // the field's caption in the message
  };
  // Each added value is a plausible number, so length alone is left to refuse this text.
  const QString many = kRamp + QStringLiteral("25,").repeated(5000 - kTemperatureProtocolFields);
  // Where several fields are bad the first one is named, as in "text". A minimum of 40 is legal by
  // itself and is refused at field 3, whose 32 now lies below it. The fixed protocol of five
  // points is refused for its points although its third field reads 150.
  const Case cases[] = {
      {"the default", kDefaultTemperatureProtocol, 0, ""},
      {"the editor's None", "None,,,1,,Lin,Incr,,,,,", 0, ""},
      {"the editor's Fixed", "Fixed,28,28,1,0,Lin,,1,,0.5,0.05,", 0, ""},
      {"the editor's Continuous", "Continuous,28,28,1,0,Lin,,1,,0.5,0.05,", 0, ""},
      {"the editor's Ramp", kRamp, 0, ""},
      {"the lowest and highest set points", Ramp(2, "5").replace(",32,", ",65,"), 0, ""},
      {"a twelfth field left empty", kRamp + ",", 0, ""},
      {"a log ramp", Ramp(6, "Log"), 0, ""},
      {"150 C", Ramp(3, "150"), 3, "\"Max\""},
      {"90 C fixed", "Fixed,90,90,1,0,Lin,,1,,0.5,0.05,", 2, "\"Temp, C\""},
      {"-40 C", Ramp(2, "-40"), 2, "\"Min\""},
      {"just above the highest", Ramp(3, "65.01"), 3, "\"Max\""},
      {"just below the lowest", Ramp(2, "4.99"), 2, "\"Min\""},
      {"no minimum", Ramp(2, ""), 2, "\"Min\""},
      {"maximum below minimum", Ramp(2, "40"), 3, "\"Max\""},
      {"a fixed protocol of five points", "Fixed,28,150,5,0,Lin,,1,,0.5,0.05,", 4, "\"Points\""},
      {"text", QString("abc,def,") + QChar(1) + ",-5,1e999,", 1, "\"Type\""},
      {"no type", ",28,32,5,1,Lin,Incr,1,5,0.25,0.02,", 1, "\"Type\""},
      {"a type the editor does not offer", Ramp(1, "Sawtooth"), 1, "\"Type\""},
      {"lower case", Ramp(1, "ramp"), 1, "\"Type\""},
      {"None with a word for a number", "None,warm,,1,,,,,,", 2, "\"Min\""},
      {"a number too large", Ramp(3, "1e999"), 3, "\"Max\""},
      {"a control character in a number", Ramp(10, QString("0.2") + QChar(1)), 10, "\"Tolerance\""},
      {"5,000 values", many, -1, ""},
      {"text after the eleventh field", kRamp + "x", -1, ""},
      {"5000 points", Ramp(4, "5000"), 4, "\"Points\""},
      {"101 points", Ramp(4, "101"), 4, "\"Points\""},
      {"70000 points", Ramp(4, "70000"), 4, "\"Points\""},
      {"0 sweeps", Ramp(5, "0"), 5, "\"Sweeps\""},
      {"16 sweeps", Ramp(5, "16"), 5, "\"Sweeps\""},
      {"an unknown scale", Ramp(6, "Lg"), 6, "\"Scale\""},
      {"no direction", Ramp(7, ""), 7, "\"Ini Dir\""},
      {"initial point past the end", Ramp(8, "6"), 8, "\"Ini point\""},
      {"no initial point", Ramp(8, ""), 8, "\"Ini point\""},
      {"a fixed protocol without its point", "Fixed,28,28,1,0,Lin,,,,0.5,0.05,", 8, "\"Ini point\""},
      {"final point 0", Ramp(9, "0"), 9, "\"Fin point\""},
      {"negative tolerance", Ramp(10, "-0.1"), 10, "\"Tolerance\""},
      {"negative drift", Ramp(11, "-0.01"), 11, "\"Drift\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto problem = TemperatureProtocolProblem(c.text);
    if (c.field == 0) {
      EXPECT_FALSE(problem) << problem.value_or(QString()).toStdString();
      continue;
    }
    // Stops the whole test, later cases included, because the lines below dereference the result.
    ASSERT_TRUE(problem);
    const std::string text = problem->toStdString();
    EXPECT_TRUE(problem->startsWith("This temperature protocol cannot be used: ")) << text;
    EXPECT_TRUE(problem->endsWith("nothing was started or heated.")) << text;
    EXPECT_LT(problem->size(), 400) << "the message shows a long text cut";
    // The tolerance case quotes a field holding character 1, which must not reach the message raw.
    for (QChar ch : *problem) EXPECT_TRUE(ch.isPrint() || ch == QLatin1Char('\n')) << text;
    if (c.field > 0) {
      EXPECT_TRUE(problem->contains(QStringLiteral("field %1, %2, reads").arg(c.field).arg(c.caption))) << text;
    } else {
      EXPECT_TRUE(problem->contains("after its 11th field")) << text;
    }
  }
}

// The set points a refusal names are the editor's limits, and a ramp's maximum below its
// minimum is told with the minimum it must reach.
TEST(TemperatureProtocolCheck, TheMessageSaysWhatTheFieldTakes) {
  EXPECT_TRUE(TemperatureProtocolProblem(Ramp(3, "150"))
                  ->contains("reads \"150\"; it takes a temperature from 5 to 65 deg C."));
  // Ramp(2, "40") edits the minimum, yet the complaint quotes the untouched maximum 32, with 40 as
  // its new lower limit.
  EXPECT_TRUE(TemperatureProtocolProblem(Ramp(2, "40"))
                  ->contains("reads \"32\"; it takes a temperature from field 2, \"Min\" (40), to 65 deg C."));
  // The upper limit is the ramp's own point count, 5, not a fixed number.
  EXPECT_TRUE(TemperatureProtocolProblem(Ramp(8, "6"))->contains("it takes a point from 1 to 5."));
}
