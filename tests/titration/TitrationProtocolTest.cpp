// The titration protocol's 52 fields as the controller reads them: both short forms the
// program itself writes, the built-in "time" protocol, and the conversions of its numbers.
#include <gtest/gtest.h>
#include <ostream>

#include "platform/RuntimeError.h"
#include "titration/protocol/TitrationProtocol.h"

using namespace titration;

// GoogleTest finds PrintTo by argument-dependent lookup, so it must be in QString's own namespace.
// The macros open that namespace when Qt is built inside one and do nothing otherwise. The quotes
// make blanks visible in a failure message.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Each of the 52 fields is followed by a comma, the last one included. That makes this text the
// exact form for the round trip through SplitProtocol and ComposeProtocol.
const QString kBuiltInTime =
    "time,1,16,3,1,Lin,Incr,1,3,0.25,0.002,None,None,-300,300,,,,,,0.002,0,60,5,0,,,,0,,,,,,,,,,,,,,,,,,,,,,3,100,";

// Builds a protocol from a few numbered fields, counted from 1, and leaves the others empty.
ProtocolFields Fields(std::initializer_list<std::pair<int, const char*>> set) {
  ProtocolFields f;
  for (const auto& [n, text] : set) f(n) = text;
  return f;
}

}  // namespace

TEST(TitrationProtocol, SplitsIntoFieldsAsTheProgramWritesThem) {
  struct Case {
    const char* name;
    QString text;
    std::vector<std::pair<int, QString>> fields;  // the fields that are not empty
    // The number of characters after the 52nd comma: "xy" there gives 2 and fills no field.
    int past = 0;
  };
  // Splitting keeps blanks as they are. In the start value text, fields 12 and 13 are a single
  // blank and not empty, and "Time " keeps its trailing one. A text with fewer commas leaves the
  // remaining fields empty.
  const Case cases[] = {
      {"built-in time", kBuiltInTime,
       {{1, "time"}, {2, "1"}, {3, "16"}, {4, "3"}, {5, "1"}, {6, "Lin"}, {7, "Incr"}, {8, "1"}, {9, "3"},
        {10, "0.25"}, {11, "0.002"}, {12, "None"}, {13, "None"}, {14, "-300"}, {15, "300"}, {21, "0.002"},
        {22, "0"}, {23, "60"}, {24, "5"}, {25, "0"}, {29, "0"}, {51, "3"}, {52, "100"}}},
      {"start value", "None,,,1,,,,,,,, , ,,,,,,,,,", {{1, "None"}, {4, "1"}, {12, " "}, {13, " "}}},
      {"automatic start",
       "Time , 0, 0, 500, 1, Lin, Incr, , , 0.25, 0.002, Reagent, Reagent, -300, 300, , , , , , 0.002, 0, 60, 5, 1",
       {{1, "Time "}, {2, " 0"}, {3, " 0"}, {4, " 500"}, {5, " 1"}, {6, " Lin"}, {7, " Incr"}, {8, " "},
        {9, " "}, {10, " 0.25"}, {11, " 0.002"}, {12, " Reagent"}, {13, " Reagent"}, {14, " -300"},
        {15, " 300"}, {16, " "}, {17, " "}, {18, " "}, {19, " "}, {20, " "}, {21, " 0.002"}, {22, " 0"},
        {23, " 60"}, {24, " 5"}, {25, " 1"}}},
      {"type alone", "pH Stat,", {{1, "pH Stat"}}},
      {"text after the 52nd comma", QString(52, ',') + "xy", {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProtocolFields f = SplitProtocol(c.text);
    // All 52 fields are compared, so a text that slipped into a field the case does not list fails
    // as well.
    for (int n = 1; n <= kProtocolFields; ++n) {
      QString want;
      for (const auto& [field, text] : c.fields)
        if (field == n) want = text;
      EXPECT_EQ(f(n), want) << "field " << n;
    }
    EXPECT_EQ(f.charsPastEnd, c.past);
  }
  EXPECT_EQ(ComposeProtocol(SplitProtocol(kBuiltInTime)), kBuiltInTime);
  // Empty fields keep their commas, so a protocol with nothing set still has its full count.
  EXPECT_EQ(ComposeProtocol(ProtocolFields()), QString(52, ','));
}

TEST(TitrationProtocol, ReadsTheControllersFieldsWithTheirConversions) {
  // The state is used for both readings. The second must therefore overwrite the first one's
  // values with 0 where a field is blank: InitialPoint goes from 1 to 0.
  TitrationProtocolState s;
  ReadProtocolFields(SplitProtocol(kBuiltInTime), s);
  EXPECT_EQ(s.ProtocolType, "time");
  EXPECT_FLOAT_EQ(s.MinSetPoint, 1);
  EXPECT_FLOAT_EQ(s.MaxSetPoint, 16);
  EXPECT_EQ(s.NumSetPoints, 3);
  EXPECT_EQ(s.InitialPoint, 1);
  EXPECT_EQ(s.FinalPoint, 3);
  EXPECT_FLOAT_EQ(s.Tolerance, 0.25f);
  EXPECT_EQ(s.ReagentType[0], "None");
  EXPECT_FLOAT_EQ(s.MinMeq, -300);
  EXPECT_EQ(s.MaxEqTime, 60);
  EXPECT_EQ(s.SpeedFactor, 5);

  // The automatic start: leading blanks do not count, empty fields read 0.
  ReadProtocolFields(SplitProtocol("Time , 0, 0, 500, 1, Lin, Incr, , , 0.25, 0.002, Reagent, Reagent, -300, 300, , "
                                   ", , , , 0.002, 0, 60, 5, 1"),
                     s);
  EXPECT_EQ(s.NumSetPoints, 500);
  EXPECT_EQ(s.InitialPoint, 0);
  EXPECT_EQ(s.ReagentsUsed, 1);
  EXPECT_EQ(s.ReagentName[0], "");
  EXPECT_FLOAT_EQ(s.MaxReagentMl, 0);

  struct Number {
    int field;
    const char* text;
    int16_t want;
  };
  // 16-bit fields rounded half to even; fields 8 and 9 by their leading whole number.
  for (const Number& n : {Number{25, " 3", 3}, Number{4, "2.5", 2}, Number{4, "3.5", 4}, Number{22, " 7.4 ", 7},
                          Number{8, "3.7 points", 3}, Number{9, "", 0}, Number{8, "x", 0}}) {
    SCOPED_TRACE(n.text);
    // The field number picks the reader, since fields 8 and 9 have their own conversion.
    EXPECT_EQ(n.field == 8 || n.field == 9 ? LeadingWholeField(Fields({{n.field, n.text}}), n.field)
                                           : IntegerField(Fields({{n.field, n.text}}), n.field),
              n.want);
  }
  // 40000 is above 32767, the largest 16-bit value, and must raise an error and not wrap to a
  // negative number.
  EXPECT_THROW(IntegerField(Fields({{4, "40000"}}), 4), rt::RuntimeError);
}

TEST(TitrationProtocol, ANonNumberStopsTheReadingAtItsFieldWithTheEarlierFieldsStored) {
  TitrationProtocolState s;
  // Values set beforehand show which members the broken reading did not reach.
  s.Tolerance = 9;
  s.Drift = 8;
  s.ReagentName[0] = "old";
  std::vector<int> stored;
  try {
    // Fields are read in order and stored one by one. "abc" in field 10 raises the type mismatch,
    // so fields 1 and 4 are already in the state while the good texts in 11 and 26 are never used.
    ReadProtocolFields(Fields({{1, "pH ramp"}, {4, "5"}, {10, "abc"}, {11, "0.1"}, {26, "1.0 N HCl"}}), s,
                       [&](int field) { stored.push_back(field); });
    FAIL() << "no type mismatch";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.number(), rt::ErrTypeMismatch);
    EXPECT_TRUE(e.description().contains("Field 10")) << e.description().toStdString();
  }
  EXPECT_EQ(s.ProtocolType, "pH ramp");
  EXPECT_EQ(s.NumSetPoints, 5);
  EXPECT_FLOAT_EQ(s.Tolerance, 9);
  EXPECT_FLOAT_EQ(s.Drift, 8);
  EXPECT_EQ(s.ReagentName[0], "old");
  // The callback reports a field once it is stored, so the last number is 9, the one before the
  // failure.
  EXPECT_EQ(stored.back(), 9);
}

TEST(TitrationProtocol, TypesAreKnownWhateverTheirBlanksAndCase) {
  // Blanks at the ends and case are ignored, but the blank inside counts: "pHStat" is Other. The
  // whole word must match, so "Nonesuch" is not None.
  const std::pair<const char*, TitrationType> cases[] = {
      {"None", TitrationType::None},     {"Time ", TitrationType::Time},     {"PH STAT", TitrationType::PHStat},
      {" pH ramp", TitrationType::PHRamp}, {"ML", TitrationType::Ml},        {"meq", TitrationType::Meq},
      {"pHStat", TitrationType::Other},  {"", TitrationType::Other},        {"Nonesuch", TitrationType::Other}};
  for (const auto& [text, type] : cases) EXPECT_EQ(TypeOf(text), type) << text;
  EXPECT_EQ(ProtocolTypeOf("pH Stat,1,2,3,,,,,,,,None,None"), TitrationType::PHStat);
  // The type alone does not decide this: the text is a pH Stat protocol, yet with "None" in fields
  // 12 and 13 it counts as no titration.
  EXPECT_TRUE(IsNoTitrationProtocol("pH Stat,1,2,3,,,,,,,,None,None"));
}

TEST(TitrationProtocol, ConcentrationsComeFromNamesWithAUnit) {
  // The name must begin with a number, a blank and a unit, here N, M, ppm or % with N also in
  // lower case. "1.0N HCl" lacks the blank and gives no value.
  const std::pair<const char*, std::optional<float>> cases[] = {
      {"0.1 N NaOH", 0.1f}, {"1 n hcl", 1.0f},    {"NaOH", std::nullopt}, {"100 ppm Ca", 100.0f},
      {"2 M KCl", 2.0f},    {"5 % acid", 5.0f},   {"1.0N HCl", std::nullopt}, {"", std::nullopt}};
  for (const auto& [name, want] : cases) {
    SCOPED_TRACE(name);
    const auto got = ReagentConcentration(name);
    // ASSERT stops the test on a mismatch, because reading an empty optional below would be
    // undefined.
    ASSERT_EQ(got.has_value(), want.has_value());
    if (want) EXPECT_FLOAT_EQ(*got, *want);
  }
}
