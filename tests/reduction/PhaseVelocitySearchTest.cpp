#include <QCryptographicHash>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "reduction/AttenuationRunState.h"
#include "reduction/AttenuationStepsSupport.h"
#include "reduction/PhaseVelocity.h"
#include "state/reduction/ReductionParams.h"
#include "support/Fixture.h"

namespace {

// The phase-velocity passes over grids of every size the instrument runs, each point, model
// and shown value compared bit for bit with what the trial-by-trial search gave: the digests
// below were taken from it.
class PhaseVelocitySearchTest : public AppTest {
 protected:
  struct Digest {
    QCryptographicHash hash{QCryptographicHash::Sha1};
    template <class T>
    void add(const T& v) {
      hash.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof v));
    }
    void add(const QString& s) { hash.addData(s.toUtf8()); }
    QString hex() const { return QString::fromLatin1(hash.result().toHex().left(16)); }
  };

  struct Case {
    const char* name;
    int fnum, gnum;
    float modelSpeed;     // m/s, where every frequency's search is centred at first
    unsigned badEvery;    // every n-th point is out of the search (0: none)
    float noise;          // degrees of scatter on the measured phases
    int passes;
    const char* digest;
  };

  // Log-spaced frequencies 3-100 MHz and gaps 0.15-20 mm; phases of a sample whose speed
  // rises with frequency, behind a transducer phase of 40 degrees, with a fixed scatter.
  QString run(const Case& c) {
    std::vector<float> freqs, gaps;
    for (int i = 0; i < c.fnum; ++i) freqs.push_back(float(3 * std::pow(100.0 / 3, i / double(std::max(1, c.fnum - 1)))));
    for (int i = 0; i < c.gnum; ++i) gaps.push_back(float(0.15 * std::pow(20 / 0.15, i / double(std::max(1, c.gnum - 1)))));
    GridWindowArrays w;
    StepsHost host;
    const GridRecord g = StepsGrid(w, freqs, gaps);
    DataReductionParams(1) = 1;
    DataReductionParams(2) = 50;
    DataReductionParams(3) = 5;
    unsigned seed = 12345;
    auto scatter = [&] {
      seed = seed * 1103515245u + 12345u;
      return c.noise * (float((seed >> 8) & 0xFFFF) / 32768.0f - 1);
    };
    for (int f = 1; f <= c.fnum; ++f) {
      const float speed = 1500 + 8 * std::log10(Freq(f));
      w.ModelColloidSoundSpeed(f) = c.modelSpeed;
      w.SensorLoss(f, 0).phase = 40;
      w.ColloidLoss(f, 0).phase = 1490;  // the speed a frequency was last accepted with
      for (int i = 1; i <= c.gnum; ++i) {
        w.SensorLoss(f, i).phase = WrapPhase(Freq(f) * 1000 * Gap(i) * 360 / speed + 40 + scatter());
        if (c.badEvery && (f * 7 + i) % c.badEvery == 0) w.ColloidLoss(f, i).status = GridStatus::HiColloidLoss;
      }
    }
    w.s.redim(0, 3);
    w.s(0) = c.modelSpeed;
    host.checked["MnuTCalculatePhaseVelocity"] = true;
    ReductionRun r{g, w, host};
    for (int p = 1; p <= c.passes && !r.endedEarly; ++p) {
      r.PassNo = int16_t(p);
      PhaseVelocityPass(r, gSoundSpeedRun);
    }

    Digest d;
    for (int f = 1; f <= c.fnum; ++f) {
      d.add(w.ModelColloidSoundSpeed(f));
      d.add(w.ModelTransducerPhase(f));
      for (int i = 0; i <= c.gnum; ++i) {
        d.add(w.SensorLoss(f, i));
        d.add(w.ColloidLoss(f, i));
      }
    }
    for (int i = 0; i <= w.s.ubound(); ++i) d.add(w.s(i));
    d.add(gSoundSpeedRun.SearchLevel);
    d.add(r.endedEarly);
    d.add(host.turns);
    d.add(host.chartValues);
    d.add(int(reports().size()));
    for (auto it = host.captions.cbegin(); it != host.captions.cend(); ++it) d.add(it.key() + "=" + it.value());
    return d.hex();
  }
};

TEST_F(PhaseVelocitySearchTest, EveryGridSizeGivesTheTrialByTrialBits) {
  const Case cases[] = {
      {"6 x 21", 6, 21, 1490, 0, 3, 3, "3d313705bf88a350"},
      {"18 x 21", 18, 21, 1490, 0, 3, 3, "717e62d883337751"},
      {"18 x 41, some points out", 18, 41, 1490, 5, 6, 3, "6cd79297ca20b024"},
      {"18 x 81, some points out", 18, 81, 1510, 7, 3, 3, "76307f3117498971"},
      {"18 x 81, wide scatter", 18, 81, 1500, 0, 90, 3, "8d82f0be898beb4f"},
      {"18 x 41, scatter near the limit", 18, 41, 1500, 0, 35, 3, "f5e2a5f6d4349e40"},
      {"one gap", 4, 1, 1490, 0, 3, 3, "61699f0df4074a62"},
      {"every point out", 5, 9, 1490, 1, 3, 1, "8734775e7a0d9169"},
      {"too few good frequencies", 3, 5, 1490, 0, 3, 3, "ad6dc85989b0f4f6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAttenuationRunState();
    EXPECT_EQ(run(c), QString::fromLatin1(c.digest));
  }
}

// A search centred so low that one trial speed is 0: each of its trials fails on its own
// (one report each) while the other speeds still search, as trial by trial.
TEST_F(PhaseVelocitySearchTest, ATrialSpeedOfZeroFailsOnlyItsOwnTrials) {
  const Case c{"speed 0 tried", 3, 6, 25, 0, 3, 1, "8283a13b3588ac01"};
  expectReports(19);
  EXPECT_EQ(run(c), QString::fromLatin1(c.digest));
}

// A gap whose path phase is out of range fails that point's phase residual alone, after its
// colloid phase: the other points of the row get both.
TEST_F(PhaseVelocitySearchTest, APathPhaseOutOfRangeFailsOnlyItsPoint) {
  GridWindowArrays w;
  StepsHost host;
  const GridRecord g = StepsGrid(w, {10}, {1, 1e38f, 3});
  DataReductionParams(1) = 1;
  DataReductionParams(2) = 50;
  DataReductionParams(3) = 5;
  w.SensorLoss(1, 0).phase = 40;
  w.ColloidLoss(1, 0).phase = 1490;
  w.ColloidLoss(1, 2).status = GridStatus::HiColloidLoss;  // out of the search
  for (int i = 1; i <= 3; ++i) {
    w.SensorLoss(1, i).phase = float(100 + 30 * i);
    w.ColloidLoss(1, i).CGDelayOptimum = -999;
  }
  w.s.redim(0, 3);
  w.s(0) = 1490;
  host.checked["MnuTCalculatePhaseVelocity"] = true;
  ResetAttenuationRunState();
  ReductionRun r{g, w, host};
  r.PassNo = 1;
  expectReports(1);
  PhaseVelocityPass(r, gSoundSpeedRun);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].errorNumber, rt::ErrOverflow);
  EXPECT_EQ(w.ColloidLoss(1, 2).phase, 120);
  EXPECT_EQ(w.ColloidLoss(1, 2).CGDelayOptimum, -999);
  const double speed = w.ColloidLoss(1, 0).phase, reference = w.SensorLoss(1, 0).phase;
  for (int i : {1, 3}) {
    const double colloid = std::fmod(100 + 30 * i - reference + 360, 360.0);
    double residual = std::fmod(colloid - std::fmod(10 * 1000.0 * Gap(i) * 360 / speed, 360.0), 360.0);
    if (residual > 180) residual -= 360;
    if (residual < -180) residual += 360;
    EXPECT_NEAR(w.ColloidLoss(1, i).phase, colloid, 1e-3) << i;
    EXPECT_NEAR(w.ColloidLoss(1, i).CGDelayOptimum, residual, 1e-2) << i;
  }
}

}  // namespace
