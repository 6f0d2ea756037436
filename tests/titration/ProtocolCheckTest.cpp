// The whole-protocol check every entry route asks before a titration protocol is used: each
// damaged or unusual text is refused with one message naming its field, and the protocols
// the program itself writes pass.
#include <gtest/gtest.h>
#include <ostream>

#include "support/RampProtocol.h"
#include "titration/protocol/ProtocolCheck.h"
#include "titration/protocol/TitrationProtocol.h"

using namespace titration;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

const QString kBuiltInTime =
    "time,1,16,3,1,Lin,Incr,1,3,0.25,0.002,None,None,-300,300,,,,,,0.002,0,60,5,0,,,,0,,,,,,,,,,,,,,,,,,,,,,3,100,";

// The ramp with its sweep count and volume written out, and fields changed.
QString Ramp(std::initializer_list<std::pair<int, QString>> changes = {}) {
  std::vector<std::pair<int, QString>> all{{25, " 3"}, {52, "100"}};
  all.insert(all.end(), changes.begin(), changes.end());
  return RampProtocol(all);
}

QString Burettes(int b) { return b == 0 ? QStringLiteral("0.1 N HCl") : QStringLiteral("0.1 N KOH"); }

}  // namespace

TEST(ProtocolCheck, RefusesEachDamageNamingItsField) {
  struct Case {
    const char* name;
    QString text;
    int field;  // 0: accepted; -1: refused for its length
  };
  const QString cut = Ramp().section(',', 0, 2) + ",";
  const Case cases[] = {
      {"valid ramp", Ramp(), 0},
      {"built-in time", kBuiltInTime, 0},
      {"start value", "None,,,1,,,,,,,, , ,,,,,,,,,", 0},
      {"None with empty numbers", "None,,,,,,,,,,,abc,", 0},
      {"None with a word for a number", "None,x,", 2},
      {"cut after field 3", cut, 4},
      {"initial point past the end", Ramp({{8, "4"}}), 8},
      {"initial point empty", Ramp({{8, ""}}), 8},
      {"initial point 0", Ramp({{8, "0"}}), 8},
      {"final point past the end", Ramp({{9, "7"}}), 9},
      {"0 points", Ramp({{4, "0"}}), 4},
      {"100000 points", Ramp({{4, "100000"}}), 4},
      {"501 points", Ramp({{4, "501"}}), 4},
      {"abc in a number field", Ramp({{10, "abc"}}), 10},
      {"abc in a whole-number field", Ramp({{23, "abc"}}), 23},
      {"53 fields", Ramp() + "x,", -1},
      {"unknown reagent", Ramp({{27, "0.1 N NaOH"}}), 27},
      {"reagent without a concentration", Ramp({{26, "HCl"}}), 26},
      {"no reagent ticked", Ramp({{25, " 0"}}), 25},
      {"meq type", Ramp({{1, "meq"}}), 1},
      {"unknown type", Ramp({{1, "pH walk"}}), 1},
      {"no reagent limit", Ramp({{18, ""}}), 18},
      {"negative tolerance", Ramp({{10, "-0.1"}}), 10},
      {"Min Meq above Max Meq", Ramp({{14, "20"}}), 14},
      {"user schedule of 22 points", Ramp({{4, "22"}, {8, "1"}, {29, "1"}}), 4},
      {"user schedule with a point missing", Ramp({{29, "1"}, {30, "5"}, {31, "4.5"}}), 32},
      {"user schedule whole", Ramp({{29, "1"}, {30, "5"}, {31, "4.5"}, {32, "4"}}), 0},
      {"ml of both reagents", Ramp({{1, "ml"}, {25, " 3"}}), 25},
      {"ml of reagent A", Ramp({{1, "ml"}, {25, " 1"}, {26, "1.0 N HCl"}}), 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto problem = ProtocolProblem(c.text, Burettes);
    if (c.field == 0) {
      EXPECT_FALSE(problem) << problem.value_or(QString()).toStdString();
      continue;
    }
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->startsWith("This titration protocol cannot be used: ")) << problem->toStdString();
    if (c.field > 0) EXPECT_TRUE(problem->contains(QStringLiteral("field %1,").arg(c.field))) << problem->toStdString();
    else EXPECT_TRUE(problem->contains("52nd field")) << problem->toStdString();
    EXPECT_TRUE(problem->contains("it takes") || c.field < 0);
  }
}

TEST(ProtocolCheck, TheBurettesAreAskedOnlyWhenGivenAndOnlyForUsedReagents) {
  // Without the burettes the names are not looked for.
  EXPECT_FALSE(ProtocolProblem(Ramp({{27, "0.1 N NaOH"}})));
  // Reagent B unused: its name is not looked at.
  EXPECT_FALSE(ProtocolProblem(Ramp({{25, " 1"}, {27, "whatever"}}), Burettes));
  // Either burette may hold a reagent; the message says what each holds.
  EXPECT_FALSE(ProtocolProblem(Ramp({{26, "0.1 N KOH"}, {27, "0.1 N HCl"}}), Burettes));
  const auto problem = ProtocolProblem(Ramp({{26, "1.0 N HCl"}}), Burettes);
  ASSERT_TRUE(problem);
  EXPECT_TRUE(problem->contains("burette 1: \"0.1 N HCl\", burette 2: \"0.1 N KOH\"")) << problem->toStdString();
  // An ml titration needs no concentration, only its one reagent in a burette.
  EXPECT_FALSE(ProtocolProblem(Ramp({{1, "ml"}, {25, " 2"}, {27, "0.1 N KOH"}}), Burettes));
  // "time" adds nothing: its reagents are not looked at.
  EXPECT_FALSE(ProtocolProblem(Ramp({{1, "time"}, {8, ""}, {25, " 3"}, {26, "?"}}), Burettes));
}
