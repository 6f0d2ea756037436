// A record's analysis starts without the size results of the record before it.
#include <gtest/gtest.h>

#include "analysis/AnalysisFixture.h"

using analysis_test::Record;

class SizeResultsRun : public analysis_test::EngineTest {};

// Everything is filled with nonzero values first, so a zero afterwards can only come from the run.
TEST_F(SizeResultsRun, ARecordStartsWithoutTheSizeResultsOfTheOneBefore) {
  analysis::AnalysisState& s = host.state();
  s.percentile.fill(3);
  s.mean_log = s.mean_bi = 2;
  s.sound_speed_log = s.sound_speed_bi = s.sspeed_measured_corrected = 1500;
  s.dbi.fill(1);
  s.cumlog.fill(0.5f);
  host.setRecords({Record({{"Weight_Fraction", 0.0}})});
  analysis::AnalysisEngine(host).a_main_program();
  // These ten places hold the percentiles of both distributions, 5 to 9 unimodal and 10 to 14
  // bimodal.
  for (int j = 5; j <= 14; ++j) EXPECT_EQ(s.percentile[size_t(j)], 0) << j;
  EXPECT_EQ(s.mean_log, 0);
  EXPECT_EQ(s.mean_bi, 0);
  EXPECT_EQ(s.sound_speed_log, 0);
  EXPECT_EQ(s.sound_speed_bi, 0);
  EXPECT_EQ(s.sspeed_measured_corrected, 0);
  // One class stands for each table, since fill gave every entry the same value.
  EXPECT_EQ(s.dbi[7], 0);
  EXPECT_EQ(s.cumlog[7], 0);
}
