/*
 * Checks how one record's measured attenuation spectrum becomes the arrays and limits that the
 * size search works on. A test builds a record with Spectrum(), loads it into the host, usually
 * types a frequency window into the panel, and lets Reader fill the host's state. The results are
 * read back from that state and from the colours of the attenuation labels. Records have to be
 * loaded, and window and material values set, before the read, since the read is what turns them
 * into state. PeakIndex is tested on its own with plain vectors.
 */
#include <gtest/gtest.h>

#include "analysis/AnalysisFixture.h"
#include "analysis/AnalysisState.h"
#include "analysis/size/MeasuredSpectrum.h"

namespace {

using analysis_test::Record;

// Republishes the engine's reading step as public, so that a test can run it alone.
class Reader : public analysis::AnalysisEngine {
 public:
  using AnalysisEngine::AnalysisEngine;
  using AnalysisEngine::read_experiment_spectrum;
};

// Twelve points from 2 to 80 MHz with attenuations 1..12 dB/cm/MHz.
QVariantMap Spectrum(const QVariantMap& fields = {}) {
  // The defaults go in first, so an entry in `fields` replaces one of them; an entry holding an
  // empty QVariant blanks that field.
  QVariantMap r{{"F_low", 2.0}, {"F_high", 80.0}, {"N_exp", 12.0}, {"V7", QVariant()}};
  for (int i = 1; i <= 12; ++i) r[QStringLiteral("A%1").arg(i)] = double(i);
  for (auto it = fields.cbegin(); it != fields.cend(); ++it) r[it.key()] = it.value();
  return Record(r);
}

class MeasuredSpectrum : public analysis_test::EngineTest {
 protected:
  std::vector<float> kept() {
    // The spectrum arrays count from 1, so element 0 is skipped. The result is a copy and outlives
    // the next read.
    const auto& s = host.state();
    return std::vector<float>(s.frequency.begin() + 1, s.frequency.begin() + 1 + s.freq_count);
  }
  QString colours() {
    QString out;
    for (int i = 0; i < 12; ++i) {
      // Labels count from 0 and points from 1: letter 0 belongs to A1. An unexpected colour shows
      // as '?'.
      const uint32_t c = host.panel().ctl("attenuation", i).foreColor;
      out += c == kPointKept ? 'k' : c == kPointLeftOut ? 'g' : c == kPointOutside ? 'c' : '?';
    }
    return out;
  }
};

TEST_F(MeasuredSpectrum, TheWindowAndTheMarksChooseThePoints) {
  const std::vector<float> all{2.0f, 2.8f, 3.9f, 5.5f, 7.6f, 10.7f, 15.0f, 20.9f, 29.3f, 40.9f, 57.2f, 80.0f};
  const std::vector<float> middle{5.5f, 7.6f, 10.7f, 15.0f, 20.9f, 29.3f};
  struct {
    const char *fmin, *fmax;
    QVariantMap fields;
    std::vector<float> kept;
    const char* colours;
    // With limits 5 and 40 the state holds the typed limits, not the outermost kept points 5.5 and
    // 29.3. In the last three rows it holds the record's own 2 and 80.
    float freqMin, freqMax;
  } cases[] = {
      {"5", "40", {}, middle, "ccckkkkkkccc", 5, 40},
      {"5", "40", {{"N4", -0.1}}, {7.6f, 10.7f, 15.0f, 20.9f, 29.3f}, "cccgkkkkkccc", 5, 40},
      {"5", "40", {{"N4", -0.1}, {"N1", -0.1}}, {7.6f, 10.7f, 15.0f, 20.9f, 29.3f}, "cccgkkkkkccc", 5, 40},
      {"5", "40", {{"N5", 0.0}, {"N6", 0.3}}, middle, "ccckkkkkkccc", 5, 40},
      {"0", "150", {}, all, "kkkkkkkkkkkk", 2, 80},
      {"abc", "80", {}, all, "kkkkkkkkkkkk", 2, 80},
      {"1", "0", {}, all, "kkkkkkkkkkkk", 2, 80},
  };
  for (const auto& c : cases) {
    analysis::NullAnalysisHost& h = host;
    h.setRecords({Spectrum(c.fields)});
    h.panel().setText("txtFmin", c.fmin);
    h.panel().setText("txtFmax", c.fmax);
    Reader(h).read_experiment_spectrum();
    const auto& s = h.state();
    EXPECT_EQ(kept(), c.kept) << c.fmin << "-" << c.fmax;
    EXPECT_EQ(colours(), c.colours) << c.fmin << "-" << c.fmax;
    EXPECT_FLOAT_EQ(s.freq_min, c.freqMin);
    EXPECT_FLOAT_EQ(s.freq_max, c.freqMax);
    // The stored sum must cover the kept points only, so it is added up again from index 1 to
    // freq_count.
    float sum = 0;
    for (int k = 1; k <= s.freq_count; ++k) sum += s.exp_attenuation[size_t(k)];
    EXPECT_FLOAT_EQ(s.exp_attenuation_sum, sum);
  }
}

TEST_F(MeasuredSpectrum, TheReducedUnitGivesTheAttenuationBack) {
  for (float phi : {0.0f, 0.05f}) {
    host.setRecords({Spectrum({{"N3", 0.2}})});
    host.state().medium_sound_speed = 149700;
    host.state().volume_fraction = phi;
    Reader(host).read_experiment_spectrum();
    const auto& s = host.state();
    ASSERT_EQ(s.freq_count, 12);
    // At a volume fraction of 0.05 the factor is 314159 / 149700, about 2.1, so an attenuation of
    // 12 is stored as about 5.72. At 0 the values stay as measured.
    const double back = phi > 0 ? 2 * 3.14159 * 1e6 * phi / 149700 : 1.0;
    for (int k = 1; k <= 12; ++k) EXPECT_NEAR(s.exp_attenuation[size_t(k)] * back, k, 1e-5 * k) << phi;
    // The point's mark is scaled by the same factor as its attenuation.
    EXPECT_NEAR(s.PointFlag[3] * back, 0.2, 1e-6);
  }
}

TEST_F(MeasuredSpectrum, TheSoundSpeedPointAndAnEmptyRangeFieldCarryOver) {
  // The second record has no F_high or N_exp, so the first one's 80 and 12 must still hold. Its
  // empty V7 must give 0, not the earlier 2.8.
  host.setRecords({Spectrum({{"V7", 2.0}}), Spectrum({{"F_high", QVariant()}, {"N_exp", QVariant()}})});
  host.panel().setText("txtFmin", "5");
  host.panel().setText("txtFmax", "40");
  Reader reader(host);
  reader.read_experiment_spectrum();
  EXPECT_FLOAT_EQ(host.state().sound_speed_freq, 2.8f);  // outside the window
  const std::vector<float> first = kept();
  host.MoveNext();
  // The window is typed again so that both reads work with the same limits.
  host.panel().setText("txtFmin", "5");
  host.panel().setText("txtFmax", "40");
  reader.read_experiment_spectrum();
  EXPECT_EQ(kept(), first);
  EXPECT_FLOAT_EQ(host.state().sound_speed_freq, 0);
  EXPECT_FLOAT_EQ(host.state().record_f_high, 80);
}

// Only the window's 18 labels carry an attenuation: later points are dropped, never kept as 0.
TEST_F(MeasuredSpectrum, PointsBeyondTheLabelsAreDropped) {
  // Twenty-one points over two decades put the 18th at 10^1.7, about 50 MHz, hence a last
  // frequency below 100.
  host.setRecords({Spectrum({{"F_low", 1.0}, {"F_high", 100.0}, {"N_exp", 21.0}})});
  Reader(host).read_experiment_spectrum();
  EXPECT_EQ(host.state().freq_count, 18);
  EXPECT_LT(host.state().frequency[18], 100.0f);
}

// The built-in protocol's window over the grids the set-up offers: every point is analysed,
// the grid's own lowest one stored as 3.01 and its 100 MHz point alike.
TEST_F(MeasuredSpectrum, TheBuiltInWindowKeepsEveryPointOfTheGrid) {
  const QStringList protocol = kBuiltInAnalysisString.split(',');
  const QString fmin = protocol.at(16), fmax = protocol.at(17);
  struct {
    double fLow, fHigh;
    float first, last;
  } cases[] = {{3.01, 99.5, 3.0f, 99.5f}, {3.0, 100.0, 3.0f, 100.0f}, {3.01, 100.0, 3.0f, 100.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fLow);
    SCOPED_TRACE(c.fHigh);
    host.setRecords({Spectrum({{"F_low", c.fLow}, {"F_high", c.fHigh}, {"N_exp", 18.0}})});
    host.panel().setText("txtFmin", fmin);
    host.panel().setText("txtFmax", fmax);
    Reader(host).read_experiment_spectrum();
    const auto& s = host.state();
    ASSERT_EQ(s.freq_count, 18);
    EXPECT_FLOAT_EQ(s.frequency[1], c.first);
    EXPECT_FLOAT_EQ(s.frequency[18], c.last);
    // This sees the first twelve labels only; the count of 18 covers the rest.
    EXPECT_EQ(colours(), "kkkkkkkkkkkk");
  }
}

TEST(SpectrumPeak, TheEarliestPointAboveItsTwoPredecessorsWins) {
  // Positions count from 1, and an empty list gives 0. In {1, 3, 3, 2} the equal second 3 does not
  // displace the first, and in {5, 1, 3} the rise at the end stays below the opening 5.
  struct {
    std::vector<double> y;
    int peak;
  } cases[] = {
      {{1, 3, 5, 4, 2}, 3}, {{1, 3, 3, 2}, 2}, {{5, 1, 3}, 1},  {{-2, -1}, 1},
      {{1, 2}, 2},          {{2, 1, 1.5, 3}, 4}, {{}, 0},         {{3, 1, 2, 2.5}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(PeakIndex(c.y), c.peak) << ::testing::PrintToString(c.y);
}

// A spike at 7.6 MHz is the measured peak; once a point is dropped the cubic through the
// kept points decides, and it rises to the top of the band.
TEST_F(MeasuredSpectrum, DroppedPointsTakeTheCubicsPeak) {
  QVariantMap spike{{"A5", 30.0}};
  host.setRecords({Spectrum(spike)});
  Reader(host).read_experiment_spectrum();
  EXPECT_FLOAT_EQ(host.state().attenuation_peak_frequency, 7.6f);
  // This drops the 80 MHz point, which leaves 57.2 as the top of the band. The spike at A5 is
  // still in the record, yet it no longer sets the peak.
  spike["N12"] = -1.0;
  host.setRecords({Spectrum(spike)});
  Reader(host).read_experiment_spectrum();
  EXPECT_EQ(host.state().freq_count, 11);
  EXPECT_FLOAT_EQ(host.state().attenuation_peak_frequency, 57.2f);
}

}  // namespace
