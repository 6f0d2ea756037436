#include "reduction/PhaseVelocity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <limits>
#include <vector>

#include "core/LsqFit.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/ScopeExit.h"
#include "state/reduction/GridData.h"
#include "reduction/GridRows.h"
#include "reduction/LogPolynomial.h"
#include "state/reduction/ReductionParams.h"
#include "state/run/GridArrays.h"

namespace {

float Finite(float v) {
  if (!std::isfinite(v)) rt::Raise(rt::ErrOverflow);
  return v;
}

// The path's phase delay, degrees, wrapped: f x 1000 x d x 360 / c.
float PathPhase(float freqMhz, float gapMm, float speed) {
  if (speed == 0) rt::Raise(rt::ErrDivisionByZero);
  return WrapPhase(Finite(freqMhz * 1000.0f * gapMm * 360.0f / speed));
}

// A counting loop over a Single variable: bounds and step taken once, runs while the
// variable does not pass its end. A step of 0 tries the start alone instead of hanging.
template <class F>
void SingleLoop(float start, float end, float step, F body) {
  if (step == 0) {
    if (start <= end) body(start);
    return;
  }
  for (float v = start; step > 0 ? v <= end : v >= end; v += step) body(v);
}

struct Search {
  double speedFactor = 1, phaseFactor = 1;
  float maxErrorSoundSpeed = 0, soundSpeedStepSize = 0, maxErrorPhase = 0;
  double phaseStepSize = 0;
};

Search SearchAt(int level) {
  Search s;
  s.speedFactor = std::pow(3.0, level);
  s.phaseFactor = level >= 0 ? std::pow(3.0, level) : 1.0;
  s.maxErrorSoundSpeed = float(DataReductionParams(2) / s.speedFactor);
  s.soundSpeedStepSize = float(DataReductionParams(3) / s.speedFactor);
  s.maxErrorPhase = float(180.0 / s.phaseFactor);
  s.phaseStepSize = 20.0 / s.phaseFactor;
  return s;
}

struct Best {
  float speed = 0, phase = 0, noise = 100000;
  int16_t count = 0;
};

// Trial by trial, as the search was first written: the way of a frequency where some path
// phase fails, so that each failing trial is reported on its own and the others still run.
void SearchFrequencyByTrial(ReductionRun& r, int f, float c0, const Search& s, Best& best) {
  const int gnum = r.grid.gnum;
  const float p0 = r.w.SensorLoss(f, 0).phase;
  const float freq = Freq(f);
  SingleLoop(c0 - s.maxErrorSoundSpeed, c0 + s.maxErrorSoundSpeed, s.soundSpeedStepSize, [&](float speed) {
    SingleLoop(p0 - s.maxErrorPhase, p0 + s.maxErrorPhase, float(s.phaseStepSize), [&](float phase) {
      r.step([&] {
        r.host.DoEvents();
        float sum = 0;
        int16_t count = 0;
        for (int g = 1; g <= gnum; ++g) {
          if (r.w.ColloidLoss(f, g).status & 0xFFF) continue;
          ++count;
          const float meas = WrapPhase(r.w.SensorLoss(f, g).phase - phase);
          const float pred = PathPhase(freq, Gap(g), speed);
          float resid = std::fabs(meas - pred);
          if (resid > 180) resid -= 360;
          sum += std::fabs(resid);
        }
        if (count < 1) return;
        const float average = sum / count;
        r.host.SetChartValue(QStringLiteral("graVelError"), 1, average);
        r.host.SetNumberCaption(QStringLiteral("lblPhase"), phase, "##0.0");
        r.host.SetNumberCaption(QStringLiteral("lblSoundSpeed"), speed, "###0.0");
        r.host.SetNumberCaption(QStringLiteral("LblError"), average, "##0.0");
        if (std::fabs(average) < std::fabs(best.noise)) {
          best = {speed, phase, average, count};
          r.host.SetChartValue(QStringLiteral("graVelError"), 2, average);
          r.host.SetNumberCaption(QStringLiteral("lblBestPhase"), best.phase, "##0.0");
          r.host.SetNumberCaption(QStringLiteral("lblBestSoundSpeed"), best.speed, "###0.0");
          r.host.SetNumberCaption(QStringLiteral("lblBestError"), best.noise, "##0.0");
          r.host.SetNumberCaption(QStringLiteral("lblNoValidPoints"), count, "#0");
        }
      });
    });
  });
}


#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // the lanes never cross a call

// Eight trial phases at once: each lane rounds as the scalar statement does.
typedef float PhaseLanes __attribute__((vector_size(32)));
typedef int32_t PhaseLaneBits __attribute__((vector_size(32)));
constexpr int kLanes = 8;

// The values a counting loop over a Single variable takes, in order.
void LoopValues(float start, float end, float step, std::vector<float>& v) {
  v.clear();
  SingleLoop(start, end, step, [&](float x) { v.push_back(x); });
}

// The search's arrays, kept from one frequency and pass to the next so that the pass
// allocates nothing once they have grown to the grid.
struct SearchArrays {
  std::vector<float> speeds, phases, lanes, measured, gaps, path, average;
  std::vector<float> wrapped;  // per gap, the trial phases' lanes of every block
};

// Speeds whose sums run side by side: each lane's sum is a chain of dependent additions,
// so several chains keep the adder busy. Blocks of lanes are taken this many at a time.
constexpr int kSpeedsAtOnce = 2;
constexpr int kBlocksAtOnce = 4;

bool HasAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}

// The mean residual of every trial (speed i, phase j) into average[i * np + j]: each sums
// its gaps in gap order, lane by lane as the scalar statements round; no multiplication,
// so nothing is fused. The lanes are loaded unaligned.
void AveragesAnyTarget(const float* path, const float* wrapped, int ns, int n, int np, int blocks, float* average) {
  const PhaseLaneBits magnitude = PhaseLaneBits{} + 0x7FFFFFFF;
  const float countF = float(int16_t(n));
  for (int i = 0; i < ns; i += kSpeedsAtOnce) {
    const int speeds = std::min(kSpeedsAtOnce, ns - i);
    for (int b0 = 0; b0 < blocks; b0 += kBlocksAtOnce) {
      const int bs = std::min(kBlocksAtOnce, blocks - b0);
      PhaseLanes sums[kSpeedsAtOnce][kBlocksAtOnce] = {};
      for (int k = 0; k < n; ++k) {
        PhaseLanes w[kBlocksAtOnce];
        std::memcpy(w, &wrapped[(size_t(k) * size_t(blocks) + size_t(b0)) * kLanes], size_t(bs) * sizeof(PhaseLanes));
        for (int u = 0; u < speeds; ++u) {
          const float pred = path[size_t(i + u) * size_t(n) + size_t(k)];
          for (int b = 0; b < bs; ++b) {
            const PhaseLanes d = w[b] - pred;
            PhaseLanes resid = PhaseLanes(PhaseLaneBits(d) & magnitude);
            resid = resid > 180.0f ? resid - 360.0f : resid;
            sums[u][b] += PhaseLanes(PhaseLaneBits(resid) & magnitude);
          }
        }
      }
      for (int u = 0; u < speeds; ++u)
        for (int b = 0; b < bs; ++b) {
          const PhaseLanes mean = sums[u][b] / countF;
          const int first = (b0 + b) * kLanes;
          for (int l = 0; l < kLanes && first + l < np; ++l) average[size_t(i + u) * size_t(np) + size_t(first + l)] = mean[l];
        }
    }
  }
}

// The same with every sum of a run of speeds and blocks in a register of its own: the
// trip counts are fixed, so nothing goes through memory between two gaps.
template <int Speeds, int Blocks>
__attribute__((target("avx2"))) inline void AverageRun(const float* path, const float* wrapped, int n, int np,
                                                       int blocks, int i, int b0, float* average) {
  const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const __m256 full = _mm256_set1_ps(360.0f);
  __m256 sums[Speeds][Blocks];
#pragma GCC unroll 4
  for (int u = 0; u < Speeds; ++u)
#pragma GCC unroll 4
    for (int b = 0; b < Blocks; ++b) sums[u][b] = _mm256_setzero_ps();
  const float* row = wrapped + size_t(b0) * kLanes;
  const size_t stride = size_t(blocks) * kLanes;
  for (int k = 0; k < n; ++k, row += stride) {
    __m256 w[Blocks];
#pragma GCC unroll 4
    for (int b = 0; b < Blocks; ++b) w[b] = _mm256_loadu_ps(row + b * kLanes);
#pragma GCC unroll 4
    for (int u = 0; u < Speeds; ++u) {
      const __m256 pred = _mm256_set1_ps(path[size_t(i + u) * size_t(n) + size_t(k)]);
#pragma GCC unroll 4
      for (int b = 0; b < Blocks; ++b) {
        // The statement's |d - 360| above 180, and d itself up to 180, is the smaller of d
        // and |360 - d|: the differences have the same bits, and below 180 the distance from
        // 360 cannot round under d.
        const __m256 d = _mm256_and_ps(_mm256_sub_ps(w[b], pred), magnitude);
        const __m256 turn = _mm256_and_ps(_mm256_sub_ps(full, d), magnitude);
        sums[u][b] = _mm256_add_ps(sums[u][b], _mm256_min_ps(d, turn));
      }
    }
  }
  const __m256 count = _mm256_set1_ps(float(int16_t(n)));
  for (int u = 0; u < Speeds; ++u)
    for (int b = 0; b < Blocks; ++b) {
      alignas(32) float mean[kLanes];
      _mm256_store_ps(mean, _mm256_div_ps(sums[u][b], count));
      const int first = (b0 + b) * kLanes;
      for (int l = 0; l < kLanes && first + l < np; ++l) average[size_t(i + u) * size_t(np) + size_t(first + l)] = mean[l];
    }
}

template <int Speeds>
__attribute__((target("avx2"))) void AverageRuns(const float* path, const float* wrapped, int n, int np, int blocks,
                                                 int i, float* average) {
  int b0 = 0;
  for (; b0 + 3 <= blocks; b0 += 3) AverageRun<Speeds, 3>(path, wrapped, n, np, blocks, i, b0, average);
  if (blocks - b0 == 2) AverageRun<Speeds, 2>(path, wrapped, n, np, blocks, i, b0, average);
  if (blocks - b0 == 1) AverageRun<Speeds, 1>(path, wrapped, n, np, blocks, i, b0, average);
}

__attribute__((target("avx2"))) void AveragesAvx2(const float* path, const float* wrapped, int ns, int n, int np,
                                                  int blocks, float* average) {
  int i = 0;
  for (; i + 2 <= ns; i += 2) AverageRuns<2>(path, wrapped, n, np, blocks, i, average);
  if (i < ns) AverageRuns<1>(path, wrapped, n, np, blocks, i, average);
}

void Averages(const float* path, const float* wrapped, int ns, int n, int np, int blocks, float* average) {
  if (HasAvx2()) return AveragesAvx2(path, wrapped, ns, n, np, blocks, average);
  AveragesAnyTarget(path, wrapped, ns, n, np, blocks, average);
}

// WrapPhase of eight values at once, each lane rounding as the scalar statement does: the
// target has no fused multiply-add, so the product and the difference round apart.
__attribute__((target("avx2"))) inline __m256 WrapLanes(__m256 d) {
  const __m256 full = _mm256_set1_ps(360.0f);
  const __m256d fullD = _mm256_set1_pd(360.0);
  const __m256 turns = _mm256_round_ps(_mm256_div_ps(d, full), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  const __m256d lo = _mm256_sub_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(d)),
                                   _mm256_mul_pd(fullD, _mm256_cvtps_pd(_mm256_castps256_ps128(turns))));
  const __m256d hi = _mm256_sub_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(d, 1)),
                                   _mm256_mul_pd(fullD, _mm256_cvtps_pd(_mm256_extractf128_ps(turns, 1))));
  const __m256 w = _mm256_set_m128(_mm256_cvtpd_ps(hi), _mm256_cvtpd_ps(lo));
  return _mm256_blendv_ps(w, _mm256_add_ps(w, full), _mm256_cmp_ps(w, _mm256_setzero_ps(), _CMP_LT_OQ));
}


__attribute__((target("avx2"))) void WrappedDifferencesAvx2(const float* x, float from, int n, float* out) {
  const __m256 o = _mm256_set1_ps(from);
  int k = 0;
  for (; k + 8 <= n; k += 8) _mm256_storeu_ps(out + k, WrapLanes(_mm256_sub_ps(o, _mm256_loadu_ps(x + k))));
  for (; k < n; ++k) out[k] = WrapPhase(from - x[k]);
}

// WrapPhase of every from - x[k].
void WrappedDifferences(const float* x, float from, int n, float* out) {
  if (HasAvx2()) return WrappedDifferencesAvx2(x, from, n, out);
  for (int k = 0; k < n; ++k) out[k] = WrapPhase(from - x[k]);
}

// The phase residual of a point, -180..180.
float PhaseResidual(float colloid, float pred) {
  float x = colloid - pred;
  x = float(x - 360.0 * std::trunc(x / 360.0f));
  if (x > 180) x -= 360;
  if (x < -180) x += 360;
  return x;
}

// The colloid phase WrapPhase(measured[k] - reference) of every point and its residual
// against the wrapped path phase, eight points at once, each lane rounding as PhaseResidual.
__attribute__((target("avx2"))) void PointPhaseLanes(const float* measured, float reference, const float* path, int n,
                                                     float* colloid, float* residual) {
  const __m256 ref = _mm256_set1_ps(reference), full = _mm256_set1_ps(360.0f);
  const __m256 half = _mm256_set1_ps(180.0f), minusHalf = _mm256_set1_ps(-180.0f);
  const __m256d fullD = _mm256_set1_pd(360.0);
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    const __m256 c = WrapLanes(_mm256_sub_ps(_mm256_loadu_ps(measured + k), ref));
    _mm256_storeu_ps(colloid + k, c);
    const __m256 x = _mm256_sub_ps(c, _mm256_loadu_ps(path + k));
    const __m256 turns = _mm256_round_ps(_mm256_div_ps(x, full), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256d lo = _mm256_sub_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(x)),
                                     _mm256_mul_pd(fullD, _mm256_cvtps_pd(_mm256_castps256_ps128(turns))));
    const __m256d hi = _mm256_sub_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(x, 1)),
                                     _mm256_mul_pd(fullD, _mm256_cvtps_pd(_mm256_extractf128_ps(turns, 1))));
    __m256 y = _mm256_set_m128(_mm256_cvtpd_ps(hi), _mm256_cvtpd_ps(lo));
    y = _mm256_blendv_ps(y, _mm256_sub_ps(y, full), _mm256_cmp_ps(y, half, _CMP_GT_OQ));
    y = _mm256_blendv_ps(y, _mm256_add_ps(y, full), _mm256_cmp_ps(y, minusHalf, _CMP_LT_OQ));
    _mm256_storeu_ps(residual + k, y);
  }
  for (; k < n; ++k) {
    colloid[k] = WrapPhase(measured[k] - reference);
    residual[k] = PhaseResidual(colloid[k], path[k]);
  }
}

__attribute__((target("avx2"))) bool PathPhasesAvx2(float perMm, const float* gaps, int n, float speed, float* out) {
  const __m256 p = _mm256_set1_ps(perMm), full = _mm256_set1_ps(360.0f), c = _mm256_set1_ps(speed);
  const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const __m256 largest = _mm256_set1_ps(std::numeric_limits<float>::max());
  int finite = 0xFF;
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    const __m256 v = _mm256_div_ps(_mm256_mul_ps(_mm256_mul_ps(p, _mm256_loadu_ps(gaps + k)), full), c);
    finite &= _mm256_movemask_ps(_mm256_cmp_ps(_mm256_and_ps(v, magnitude), largest, _CMP_LE_OQ));
    _mm256_storeu_ps(out + k, WrapLanes(v));
  }
  bool ok = finite == 0xFF;
  for (; k < n; ++k) {
    const float v = perMm * gaps[k] * 360.0f / speed;
    ok = ok && std::isfinite(v);
    out[k] = WrapPhase(v);
  }
  return ok;
}

// The path phase of every gap at one speed, wrapped, as PathPhase gives it; false where it
// would fail (a speed of 0 gives no finite phase either).
bool PathPhases(float freqMhz, const float* gaps, int n, float speed, float* out) {
  const float perMm = freqMhz * 1000.0f;
  if (HasAvx2()) return PathPhasesAvx2(perMm, gaps, n, speed, out);
  bool ok = true;
  for (int k = 0; k < n; ++k) {
    const float v = perMm * gaps[k] * 360.0f / speed;
    ok = ok && std::isfinite(v);
    out[k] = WrapPhase(v);
  }
  return ok;
}

// What one trial shows and decides, replayed in the search's order once every trial's
// average is known.
struct Trial {
  ReductionRun& r;
  Best& best;
  int16_t count;
  float speed = 0, phase = 0, average = 0;
  void operator()() const {
    r.host.DoEvents();
    if (count < 1) return;
    r.host.SetChartValue(QStringLiteral("graVelError"), 1, average);
    r.host.SetNumberCaption(QStringLiteral("lblPhase"), phase, "##0.0");
    r.host.SetNumberCaption(QStringLiteral("lblSoundSpeed"), speed, "###0.0");
    r.host.SetNumberCaption(QStringLiteral("LblError"), average, "##0.0");
    if (std::fabs(average) < std::fabs(best.noise)) {
      best = {speed, phase, average, count};
      r.host.SetChartValue(QStringLiteral("graVelError"), 2, average);
      r.host.SetNumberCaption(QStringLiteral("lblBestPhase"), best.phase, "##0.0");
      r.host.SetNumberCaption(QStringLiteral("lblBestSoundSpeed"), best.speed, "###0.0");
      r.host.SetNumberCaption(QStringLiteral("lblBestError"), best.noise, "##0.0");
      r.host.SetNumberCaption(QStringLiteral("lblNoValidPoints"), count, "#0");
    }
  }
};

// The search of one frequency as array work: the measured phases against every trial phase
// and the path phases at every trial speed are taken once, then each speed sums its
// residuals over the gaps in gap order with the phases in lanes, so every average has the
// bits of the trial-by-trial sum.
void SearchFrequency(ReductionRun& r, int f, float c0, const Search& s, Best& best) {
  const int gnum = r.grid.gnum;
  const float p0 = r.w.SensorLoss(f, 0).phase;
  const float freq = Freq(f);
  // A search the host's turn of the event loop started inside this one keeps its own.
  thread_local SearchArrays kept;
  thread_local bool keptInUse = false;
  SearchArrays own;
  SearchArrays& a = keptInUse ? own : kept;
  const ScopeExit inUse([was = keptInUse] { keptInUse = was; });
  keptInUse = true;
  std::vector<float>& speeds = a.speeds;
  std::vector<float>& phases = a.phases;
  std::vector<float>& measured = a.measured;
  std::vector<float>& gaps = a.gaps;
  LoopValues(c0 - s.maxErrorSoundSpeed, c0 + s.maxErrorSoundSpeed, s.soundSpeedStepSize, speeds);
  LoopValues(p0 - s.maxErrorPhase, p0 + s.maxErrorPhase, float(s.phaseStepSize), phases);
  measured.clear();
  gaps.clear();
  const GridPoint* points = GridRow(r.w.ColloidLoss, f, gnum);
  const GridPoint* losses = GridRow(r.w.SensorLoss, f, gnum);
  const float* gapList = ListSpan(Gap, 1, gnum);
  if (points && losses && gapList) {
    measured.resize(size_t(gnum));
    gaps.resize(size_t(gnum));
    size_t n = 0;
    for (int g = 1; g <= gnum; ++g) {
      if (points[g].status & 0xFFF) continue;
      measured[n] = losses[g].phase;
      gaps[n++] = gapList[g - 1];
    }
    measured.resize(n);
    gaps.resize(n);
  } else {
    for (int g = 1; g <= gnum; ++g) {
      if (r.w.ColloidLoss(f, g).status & 0xFFF) continue;
      measured.push_back(r.w.SensorLoss(f, g).phase);
      gaps.push_back(Gap(g));
    }
  }
  const int n = int(gaps.size());
  const int ns = int(speeds.size()), np = int(phases.size());
  const int blocks = (np + kLanes - 1) / kLanes;

  std::vector<float>& path = a.path;
  path.resize(size_t(ns) * size_t(n));
  for (int i = 0; i < ns; ++i)
    if (!PathPhases(freq, gaps.data(), n, speeds[size_t(i)], path.data() + size_t(i) * size_t(n))) {
      SearchFrequencyByTrial(r, f, c0, s, best);
      return;
    }
  // The measured phase of each gap against each trial phase, lanes of phases. Lanes past
  // the last phase are summed too, so they hold zero as before.
  std::vector<float>& wrapped = a.wrapped;
  const size_t stride = size_t(blocks) * kLanes;
  wrapped.resize(size_t(n) * stride);
  std::vector<float>& lanes = a.lanes;  // the trial phases, whole lane vectors of them
  lanes.assign(stride, 0.0f);
  std::copy(phases.begin(), phases.end(), lanes.begin());
  for (int k = 0; k < n; ++k) {
    float* row = wrapped.data() + size_t(k) * stride;
    WrappedDifferences(lanes.data(), measured[size_t(k)], int(stride), row);
    std::fill(row + np, row + stride, 0.0f);
  }

  std::vector<float>& average = a.average;
  average.resize(size_t(ns) * size_t(np));
  Averages(path.data(), wrapped.data(), ns, n, np, blocks, average.data());

  Trial t{r, best, int16_t(n)};
  for (int i = 0; i < ns; ++i)
    for (int j = 0; j < np; ++j) {
      t.speed = speeds[size_t(i)];
      t.phase = phases[size_t(j)];
      t.average = average[size_t(i) * size_t(np) + size_t(j)];
      r.step(t);
    }
}
#pragma GCC diagnostic pop

// Colloid phase and phase residual of every point of frequency f. With the rows there and a
// speed to divide by, only a path phase out of range can fail a point: that point alone
// takes the checked statement.
void PointPhases(ReductionRun& r, int f) {
  const int gnum = r.grid.gnum;
  auto statement = [&](int g) {
    GridPoint& c = r.w.ColloidLoss(f, g);
    const float colloid = WrapPhase(r.w.SensorLoss(f, g).phase - r.w.SensorLoss(f, 0).phase);
    c.phase = colloid;
    c.CGDelayOptimum = PhaseResidual(colloid, PathPhase(Freq(f), Gap(g), r.w.ColloidLoss(f, 0).phase));
  };
  GridPoint* points = GridRow(r.w.ColloidLoss, f, gnum);
  const GridPoint* losses = GridRow(r.w.SensorLoss, f, gnum);
  const float* gaps = ListSpan(Gap, 1, gnum);
  const float* freq = ListItem(Freq, f);
  if (!points || !losses || !gaps || !freq || points[0].phase == 0) {
    for (int g = 1; g <= gnum; ++g) r.step([&] { statement(g); });
    return;
  }
  const float reference = losses[0].phase, speed = points[0].phase, perMm = *freq * 1000.0f;
  if (HasAvx2()) {
    // Kept from one frequency and pass to the next: nothing is allocated once they have grown.
    thread_local std::vector<float> measured, path, colloid, residual;
    const size_t n = size_t(gnum);
    measured.resize(n), path.resize(n), colloid.resize(n), residual.resize(n);
    for (size_t k = 0; k < n; ++k) measured[k] = losses[k + 1].phase;
    if (PathPhases(*freq, gaps, gnum, speed, path.data())) {
      PointPhaseLanes(measured.data(), reference, path.data(), gnum, colloid.data(), residual.data());
      for (size_t k = 0; k < n; ++k) {
        points[k + 1].phase = colloid[k];
        points[k + 1].CGDelayOptimum = residual[k];
      }
      return;
    }
  }
  for (int g = 1; g <= gnum; ++g) {
    const float path = perMm * gaps[g - 1] * 360.0f / speed;
    if (!std::isfinite(path)) {
      r.step([&] { statement(g); });
      continue;
    }
    GridPoint& c = points[g];
    const float colloid = WrapPhase(losses[g].phase - reference);
    c.phase = colloid;
    c.CGDelayOptimum = PhaseResidual(colloid, WrapPhase(path));
  }
}

QString ExtrapolationReport(ReductionRun& r, int f, float c0, const Search& s, const Best& best, int n,
                            int mdeg, const rt::Array<double>& coef, double sigma) {
  const QString lf = QStringLiteral("\n");
  QString t = "Extrapolated SoundSpeed = " + rt::Format(c0, "####.###") + lf;
  t += "Extrapolation Error = " + rt::Format(c0 - r.w.ColloidLoss(f, 0).phase, "##0.00") + lf + lf;
  t += "f      Freq     Log F  Speed      TPhase   Residual " + lf;
  for (int f2 = 1; f2 <= r.grid.fnum; ++f2) {
    if (r.w.ColloidLoss(f2, 0).flags != 0) continue;
    t += rt::Format(f2, "00") + rt::Format(Freq(f2), "   000.0") +
         rt::Format(std::log(double(Freq(f2))) / std::log(10.0), "   0.00") +
         rt::Format(r.w.ColloidLoss(f2, 0).phase, "   0000.000") + rt::Format(r.w.SensorLoss(f2, 0).phase, "     ##0.0") +
         rt::Format(r.w.SensorLoss(f2, 0).CGDelayOptimum, "    ##0.0") + lf;
  }
  t += lf;
  t += "MaxErrorSoundSpeed =" + rt::Format(s.maxErrorSoundSpeed, "##0.0") + lf;
  t += "SoundSpeedStepSize =" + rt::Format(s.soundSpeedStepSize, "##0.00") + lf;
  t += "SpeedFactor =" + rt::Format(s.speedFactor, "##0.0") + lf;
  t += "BestPhase =" + rt::Format(best.phase, "##0.0") + lf;
  t += "MaxErrorPhase =" + rt::Format(s.maxErrorPhase, "##0.0") + lf;
  t += "PhaseStepSize =" + rt::Format(s.phaseStepSize, "##0.00") + lf;
  t += "PhaseFactor =" + rt::Format(s.phaseFactor, "##0.0") + lf;
  t += "f= " + rt::StrInt(f) + lf;
  t += "MDEG = " + rt::Format(mdeg, "##0") + lf;
  t += "Ubound(Coef) = " + rt::StrInt(coef.ubound()) + lf;
  t += "NPTS = " + rt::StrInt(n) + lf + lf;
  t += "Std dev = " + rt::Format(sigma, "##0.000") + lf;
  for (int i = 1; i <= coef.ubound(); ++i) t += "Coef(" + rt::StrInt(i) + ")   " + rt::Format(coef(i), "###0.00") + lf;
  return t;
}

// Ends the reduction inside its pass: nothing of it may reach the record as accepted.
void RejectEarly(ReductionRun& r) {
  for (int f = 1; f <= r.grid.fnum; ++f)
    r.step([&] { r.w.ColloidLoss(f, 0).status |= GridStatus::NotAccepted; });
  r.step([&] {
    r.host.ShowStatus(QStringLiteral("Sound speed search found too few frequencies: the results of this grid were rejected"));
  });
  r.step([&] { r.host.SetChecked(QStringLiteral("chkCalAcousticFixedGap"), false); });
  r.endedEarly = true;
}

}  // namespace

void PhaseVelocityPass(ReductionRun& r, SoundSpeedRunState& st) {
  const int fnum = r.grid.fnum, gnum = r.grid.gnum;
  bool on = false;
  r.step([&] { on = r.host.IsChecked(QStringLiteral("MnuTCalculatePhaseVelocity")); });
  if (!on) {
    for (int f = 1; f <= fnum; ++f)
      for (int g = 1; g <= gnum; ++g) r.step([&] { r.w.ColloidLoss(f, g).flags |= GridFlags::PhaseVelocityNotRun; });
    return;
  }
  r.step([&] { r.host.ShowStatus("Running Velocity Pass " + rt::StrInt(r.PassNo)); });
  Best best;
  for (int f = 1; f <= fnum; ++f) {
    r.step([&] { r.host.SetNumberCaption(QStringLiteral("lblFreq"), f, "##"); });
    r.step([&] { r.host.DoEvents(); });
    float c0 = 0;
    r.step([&] { c0 = r.w.ModelColloidSoundSpeed(f); });
    best.noise = 100000;
    const Search s = SearchAt(st.SearchLevel);
    SearchFrequency(r, f, c0, s, best);

    bool accepted = false;
    r.step([&] {
      accepted = best.noise <= 40 && best.count >= 3 && best.noise <= r.w.SensorLoss(f, 0).CGDelayOptimum;
    });
    if (accepted)
      r.step([&] {
        GridPoint& loss = r.w.SensorLoss(f, 0);
        GridPoint& colloid = r.w.ColloidLoss(f, 0);
        loss.flags = 0;
        colloid.flags = 0;
        loss.phase = best.phase;
        loss.CGDelayOptimum = best.noise;
        colloid.phase = best.speed;
        colloid.CGDelayOptimum = best.noise;
      });
    PointPhases(r, f);

    // Step 9: every frequency without reference flags takes part in the extrapolation.
    int n = 0;
    r.step([&] {
      FitX.redim(0, fnum);
      FitY.redim(0, fnum);
    });
    for (int f2 = 1; f2 <= fnum; ++f2)
      r.step([&] {
        if (r.w.ColloidLoss(f2, 0).flags != 0) return;
        ++n;
        FitX(n) = std::log(double(Freq(f2))) / std::log(10.0);
        FitY(n) = r.w.ColloidLoss(f2, 0).phase;
      });
    if (f == fnum) {
      r.step([&] { st.SearchLevel = int16_t(n >= 4 ? st.SearchLevel + 1 : st.SearchLevel - 1); });
      if (st.SearchLevel < -2) {
        RejectEarly(r);
        return;
      }
    }

    // Step 11: the extrapolation fit.
    rt::Array<double> coef(1, 3);
    int mdeg = 2;
    double sigma = 0;
    r.step([&] {
      static const int kDegreeByPoints[] = {2, 0, 0, 1, 2};
      mdeg = n < 5 ? kDegreeByPoints[n] : 3;
      if (n == 1) coef(1) = FitY(1);
      if (n == 2) coef(1) = (FitY(1) + FitY(2)) * 0.5;
      if (mdeg > DataReductionParams(1)) mdeg = rt::CInt(DataReductionParams(1));
      coef.redimPreserve(mdeg + 1);
      if (n >= 3) {
        int16_t degree = int16_t(mdeg);
        LsqPolyFit(int16_t(n), FitX, FitY, degree, sigma, coef);
        mdeg = degree - 1;
      }
    });
    bool report = false;
    r.step([&] { report = r.host.IsChecked(QStringLiteral("mnuTMBVelocity")); });
    if (report)
      r.step([&] {
        prompts::MsgBox(ExtrapolationReport(r, f, c0, s, best, n, mdeg, coef, sigma),
                        prompts::OKOnly | prompts::Information, QStringLiteral("Sound Speed Extrapolation"));
      });

    // Step 13: the model the next frequency's search is centred on.
    if (n >= 1)
      r.step([&] {
        rt::Array<float> next(0, 3);
        for (int i = 1; i <= coef.ubound(); ++i) next(i - 1) = rt::CSng(coef(i));
        r.w.s = next;
      });
    r.step([&] { EvalLogPolynomial(r.w.ModelTransducerPhase, Freq, r.w.TransducerPhaseCoef, 0, 100000); });
    r.step([&] { EvalLogPolynomial(r.w.ModelColloidSoundSpeed, Freq, r.w.s, 750, 3000); });
    bool graph = false;
    r.step([&] { graph = r.host.IsChecked(QStringLiteral("mnuTGraphVelocityRegression")); });
    if (graph) r.step([&] { r.host.PlotArrays(); });
  }
}
