// The component, distribution and spectrum tables of a record, with a fixed theory.
#include <QDir>
#include <gtest/gtest.h>

#include "analysis/results/ComponentTables.h"
#include "analysis/results/Percentiles.h"
#include "analysis/results/SizeResultsFixture.h"
#include "platform/NumberForms.h"
#include "platform/SeqFile.h"

using namespace analysis;
using results_test::FixedTheory;
using results_test::ReadText;

namespace {

// Three points at 1, 2 and 4 MHz; F = 2 × 3.14159e6 × 0.125 / 392698.75 = 2 exactly.
class ComponentTables : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    s.freq_count = 3;
    s.volume_fraction = 0.125f;
    s.medium_sound_speed = 392698.75f;
    const float f[] = {1, 2, 4}, measured[] = {0.5f, 1, 2};
    for (int i = 1; i <= 3; ++i) {
      s.frequency[size_t(i)] = f[i - 1];
      s.exp_attenuation[size_t(i)] = measured[i - 1] / 2;
      theory.uni[size_t(i)] = 0.1f * float(i);
      theory.bi[size_t(i)] = 0.2f * float(i);
      theory.mono[size_t(i)] = 0.3f * float(i);
    }
    s.lognormal_median = 0.8f;
    s.lognormal_st_dev = 0.12f;
    s.psd.trial_st_dev = 0.2f;  // the search's last trial
    s.psd.bimodal_size1 = 0.3f;
    s.psd.bimodal_size2 = 3;
    s.psd.bimodal_dev = 0.1f;
    theory.bimodalGrid = [](PsdModel& g) {
      g.class_count = 21;
      g.bimodal_log_step = 0.05f;
      for (int c = 1; c <= 21; ++c) {
        g.class_diameter[size_t(c)] = 0.1f * float(c);
        g.class_psd[size_t(c)] = 0.5f;
        g.mode1_class_fraction[size_t(c)] = c <= 10 ? 0.125f * 0.05f : 0;
        g.mode2_class_fraction[size_t(c)] = c > 10 ? 0.25f * 0.05f : 0;
      }
    };
    in.v7 = 2;
    in.measured_sound_speed = "1500";
  }
  QString file(const char* name) const { return ReadText(dataFolder() + name); }
  void run() { write_components_files(s, theory, in); }

  AnalysisState s;
  FixedTheory theory{s};
  ComponentInputs in;
};

QString Lines(const QStringList& lines) { return lines.join("\r\n") + "\r\n"; }

const QString kHeader = R"("Frequency","Intrinsic","Viscous","Thermal","Scatter","Theory","Experiment")";

}  // namespace

TEST_F(ComponentTables, OnePhaseWithBothStepsWritesTwoBlocksInDecibels) {
  run();
  // Parts of each fit times F: 0.02 k i, 0.2 k i, 0.04 k i, 0.002 k i (k 1 unimodal, 3 bimodal).
  EXPECT_EQ(file("AttComponents.csv"),
            Lines({"", R"("Psd","Error"," ")", R"("Unimodal")", "", kHeader,
                   R"(1,"0.0200","0.2000","0.0400","0.0020","0.2000","0.5000")",
                   R"(2,"0.0400","0.4000","0.0800","0.0040","0.4000","1.0000")",
                   R"(4,"0.0600","0.6000","0.1200","0.0060","0.6000","2.0000")", "", R"("Psd","Error"," ")",
                   R"("Bimodal","0.0")", "", kHeader,
                   R"(1,"0.0600","0.6000","0.1200","0.0060","0.4000","0.5000")",
                   R"(2,"0.1200","1.2000","0.2400","0.0120","0.8000","1.0000")",
                   R"(4,"0.1800","1.8000","0.3600","0.0180","1.2000","2.0000")"}));
  EXPECT_EQ(theory.calls, QStringList({"fit_lognormal", "lognormal", "sound_speed", "fit_lognormal", "lognormal",
                                       "fit_bimodal", "bimodal", "bimodal", "sound_speed"}));
  EXPECT_EQ(s.lognormal_fit_error, 0.05f);
  EXPECT_EQ(s.bimodal_fit_error, 0.08f);
  EXPECT_EQ(s.psd.trial_median, 0.8f);
  EXPECT_EQ(s.psd.trial_st_dev, 0.12f);

  // The spectra end in dB/cm/MHz; the Experiment column is the measured attenuation.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(s.theory_unimodal[size_t(i)], 0.2 * i, 1e-6);
    EXPECT_NEAR(s.theory_bimodal[size_t(i)], 0.4 * i, 1e-6);
  }
  EXPECT_NEAR(s.exp_attenuation[3], 2, 1e-6);
  EXPECT_EQ(file("satt.csv"), Lines({R"x("ft(i)","At(i)","atlog(i)","atbi(i)","intrinsic")x", "1,.5,.2,.4,.06",
                                     "2,1,.4,.8,.12", "4,2,.6,1.2,.18"}));

  const QStringList spsd = file("spsd.csv").split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(spsd.size(), 22);
  EXPECT_EQ(spsd[0], R"("d-log","psd-log","cum-log","d-bi","psd-bi","cum-bi","psd-1","psd-2")");
  rt::SeqReader row = rt::SeqReader::fromText(spsd[11]);  // row 11: mode 2's first class
  std::vector<double> items;
  while (!row.eof()) items.push_back(row.readNumber());
  ASSERT_EQ(items.size(), 8u);
  EXPECT_FLOAT_EQ(float(items[0]), s.dlog[11]);
  EXPECT_FLOAT_EQ(float(items[2]), 0.496605f);  // the natural grid's cumulative
  EXPECT_FLOAT_EQ(float(items[3]), 1.1f);
  EXPECT_FLOAT_EQ(float(items[5]), s.cum_value[11]);
  EXPECT_FLOAT_EQ(float(items[6]), 0);
  EXPECT_FLOAT_EQ(float(items[7]), 2);  // mode 2's share per decade
  EXPECT_FLOAT_EQ(s.psd1[3], 1);

  // Point 2: the theory's speeds, and the phase speed from the slope of points 1 and 2.
  EXPECT_EQ(s.sound_speed_log, 1520);
  EXPECT_EQ(s.sound_speed_bi, 1520);
  const double q = 1 - 4 * 10.0 * 2 / 1500;
  EXPECT_FLOAT_EQ(s.sspeed_measured_corrected, float(1500 * 0.5 * (1 + std::sqrt(q))));
}

TEST_F(ComponentTables, MixedSystemAndNoUnimodalResult) {
  s.mixture_kind = 1;
  s.psd.trial_st_dev = 0;
  s.dlog[1] = 7;  // what the record before left
  run();
  const QStringList att = file("AttComponents.csv").split("\r\n");
  EXPECT_EQ(att.mid(0, 6), QStringList({"", R"("Psd","Error"," ")", R"("Unimodal")", "",
                                         R"(" Unimodal PSD not applicable for mixed system")", ""}));
  EXPECT_EQ(att[6], R"("Psd","Error"," ")");
  EXPECT_EQ(att[10], R"(1,"0.0600","0.6000","0.1200","0.0060","0.4000","0.5000")");  // parts of the bimodal fit only
  EXPECT_EQ(s.lognormal_fit_error, 0);
  const QStringList spsd = file("spsd.csv").split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(spsd.size(), 22);
  EXPECT_TRUE(spsd[1].startsWith(R"(" "," "," ",.1,.5,)")) << spsd[1].toStdString();

  s.mixture_kind = 0;
  s.psd.bimodal_dev = 0;
  run();
  EXPECT_EQ(file("spsd.csv").split("\r\n")[21], R"(" "," "," "," "," "," ")");
  EXPECT_EQ(s.bimodal_fit_error, 0);
}

TEST_F(ComponentTables, FractalLeavesTheComponentFileAndItsIntrinsicColumn) {
  writeProgramFile("../data/AttComponents.csv", "earlier\r\n");
  s.fractal_particles = 1;
  s.percentile[5] = 0;
  run();
  EXPECT_EQ(file("AttComponents.csv"), "earlier\r\n");
  EXPECT_EQ(theory.calls, QStringList({"mono", "lognormal"}));
  EXPECT_EQ(s.lognormal_median, 0.5f);
  EXPECT_EQ(s.psd.trial_st_dev, 0.02f);
  // The monodisperse distribution's own cumulative, by the unimodal method.
  EXPECT_EQ(s.cumlog[11], kNaturalCumulative[10]);
  EXPECT_EQ(s.percentile[5], 0);
  // atlog the monodisperse theory, in dB; the intrinsic column as the theory left it.
  EXPECT_EQ(file("satt.csv"), Lines({R"x("ft(i)","At(i)","atlog(i)","atbi(i)","intrinsic")x", "1,.5,.6,0,.005",
                                     "2,1,1.2,0,.01", "4,2,1.8,0,.015"}));
  EXPECT_EQ(file("spsd.csv").split("\r\n").size(), 23);
}

TEST_F(ComponentTables, TimeOfFlightPointAndMeasuredSpeed) {
  struct Case {
    const char* what;
    QVariant v7;
    QString measured;
    float speedStep;
    float log, phase;
  } cases[] = {
      {"V7 empty", QVariant(QString()), "1500", 10, 0, 0},
      {"V7 Null", QVariant(), "1500", 10, 0, 0},
      {"V7 0", 0, "1500", 10, 0, 0},
      {"V7 past nfreq", 4, "1500", 10, 0, 0},
      {"first point: slope of points 1 and 2", 1, "1500", 10, 1510,
       float(1500 * 0.5 * (1 + std::sqrt(1 - 4 * 10.0 * 1 / 1500)))},
      {"no measured speed", 3, "", 10, 1530, 0},
      {"measured speed 0", 3, "0", 10, 1530, 0},
      {"q at or below 0", 3, "1500", 200, 2100, 0},
  };
  for (const auto& c : cases) {
    s.clearSizeResults();
    s.freq_count = 3;
    in.v7 = c.v7;
    in.measured_sound_speed = c.measured;
    theory.speedStep = c.speedStep;
    run();
    EXPECT_EQ(s.sound_speed_log, c.log) << c.what;
    EXPECT_EQ(s.sound_speed_bi, c.log) << c.what;
    EXPECT_FLOAT_EQ(s.sspeed_measured_corrected, c.phase) << c.what;
  }
}

TEST_F(ComponentTables, MissingDataFolderWritesNothingAndTheResultsStillCome) {
  ASSERT_TRUE(QDir(dataFolder()).removeRecursively());
  run();
  EXPECT_FALSE(QDir(dataFolder()).exists());
  EXPECT_EQ(s.bimodal_fit_error, 0.08f);
  EXPECT_NEAR(s.theory_unimodal[3], 0.6, 1e-6);
  EXPECT_GT(s.percentile[12], 0);
}

// The second record has no bimodal result; the engine's reader clears the spectra at its start.
TEST_F(ComponentTables, SecondRecordKeepsNothingOfTheFirst) {
  run();
  ASSERT_GT(s.percentile[12], 0);
  ASSERT_GT(s.dbi[5], 0);
  s.clearSizeResults();
  for (auto* spectrum : {&s.exp_attenuation, &s.theory_unimodal, &s.theory_bimodal}) spectrum->fill(0);
  for (int i = 1; i <= 3; ++i) s.exp_attenuation[size_t(i)] = 0.25f;
  s.psd.trial_st_dev = 0.2f;
  s.psd.bimodal_dev = 0;
  s.lognormal_st_dev = 0.12f;
  in.v7 = QVariant();
  run();
  for (int j = 10; j <= 14; ++j) EXPECT_EQ(s.percentile[size_t(j)], 0) << j;
  EXPECT_EQ(s.mean_bi, 0);
  EXPECT_EQ(s.sound_speed_log, 0);
  EXPECT_EQ(s.sound_speed_bi, 0);
  EXPECT_EQ(s.sspeed_measured_corrected, 0);
  EXPECT_EQ(s.bimodal_fit_error, 0);
  const QStringList spsd = file("spsd.csv").split("\r\n");
  EXPECT_TRUE(spsd[5].endsWith(",0,0,0,0,0")) << spsd[5].toStdString();
  EXPECT_TRUE(file("AttComponents.csv").contains(R"("0.0000","0.5000")"));  // the bimodal theory column is 0
  EXPECT_EQ(file("satt.csv").split("\r\n")[1], "1,.5,.2,0,.02");
}

TEST_F(ComponentTables, TripleMixtureTakesTheBimodalFitForTheUnimodalTheory) {
  in.triple_mixture = true;
  run();
  EXPECT_EQ(theory.calls.mid(0, 4), QStringList({"fit_bimodal", "bimodal", "sound_speed", "fit_lognormal"}));
  EXPECT_EQ(s.lognormal_fit_error, 0.08f);  // the error of that first fit
}
