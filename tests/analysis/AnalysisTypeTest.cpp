#include <gtest/gtest.h>

#include "analysis/engine/AnalysisType.h"
#include "analysis/AnalysisFixture.h"

namespace {

struct TypeCase {
  double A, W, C, K;
  int type;
};

TEST(AnalysisType, EachRuleInItsOrder) {
  const TypeCase cases[] = {
      {2, 0.1, 1, 1, 1},   {2, 0.1, 1, 0, 1},    {2, 0.1, 0, 1, 1},  {2, 0.1, 0, 0, 2},   {2, 0, 0, 0, 3},
      {0, 0.1, 1, 0, 4},   {0, 0.1, 0, 1, 4},    {0, 0.1, 1, 1, 4},  {2, 0, 1, 0, 6},     {2, 0, 0, 1, 6},
      {2, 0, 1, 1, 6},     {0, 0, 1, 1, 5},      {0, 0.1, 0, 0, 5},
      // exactly 0.001 is neither above nor below
      {2, 0.001, 1, 1, 5}, {2, 0.001, 0, 0, 5},  {0, 0.001, 1, 0, 5},
      // a negative current or conductivity counts as none
      {2, 0.1, -1, -1, 2}, {0, 0.1, -1, -2, 5},  {2, 0, -3, 0, 3},
  };
  for (const TypeCase& c : cases)
    EXPECT_EQ(analysis::AnalysisTypeOf(c.A, c.W, c.C, c.K), c.type)
        << "A " << c.A << " W " << c.W << " C " << c.C << " K " << c.K;
}

using analysis_test::EngineTest;
using analysis_test::Record;

// Only the first sixteen attenuation labels count: a liquid whose attenuation stands in A17
// and A18 alone has none, and with a current it is type 5, not 6.
TEST_F(EngineTest, OnlyTheFirstSixteenAttenuationsCount) {
  struct {
    QVariantMap fields;
    int type;
  } cases[] = {
      {{{"A17", 5.0}, {"A18", 3.0}}, 5},
      {{{"A16", 5.0}}, 6},
  };
  for (const auto& c : cases) {
    QVariantMap fields = c.fields;
    fields.insert({{"Weight_Fraction", 0.0}, {"C1", 1.0}});
    host.setRecords({Record(fields)});
    analysis::AnalysisEngine engine(host);
    engine.a_main_program();
    EXPECT_EQ(host.state().analysis_type, c.type);
  }
}

}  // namespace
