/*
 * Fits a sine and a cosine to the two tables, row by row, and derives an amplitude ratio and a
 * phase shift from each pair. Fit works on a copy of the tables, lets Refusal turn away data it
 * cannot start from, then repeats: FitWave searches amplitude and shift at a fixed omega, the rows
 * are averaged, and omega moves one step. IterateAgain ends the loop. The running maxima and omega
 * carry over from row to row and between iterations, so the order of the rows matters.
 */
#include "calibration/wizards/QuadFit.h"

#include <algorithm>
#include <cmath>

namespace quadfit {

namespace {

constexpr float kTwoPi = 6.28318f;
constexpr float kPi = 3.141593f;

float Sin(float x) { return float(std::sin(double(x))); }
float Cos(float x) { return float(std::cos(double(x))); }

float ModelWave(Wave w, float x) { return w == Wave::Sine ? Sin(x) : Cos(x); }

// 100 x the mean absolute difference, in percent of the cosine maximum.
float TrialError(Wave w, const float* data, int n, float amplitude, float offset, float omega, float cmax) {
  float sum = 0;
  for (int g = 1; g <= n; ++g) sum += std::fabs(data[g] - amplitude * ModelWave(w, (float(g) + offset) * omega));
  // The sine's error is divided by the cosine maximum too, so Fit can average both on one scale: a
  // mean difference of 0.05 against a maximum of 1 gives 5.
  return 100.0f * sum / (float(n) * cmax);
}

}  // namespace

int RowsFitted(int fnum) { return fnum <= 7 ? fnum - 1 : 6; }

// `from` must be at least 1, since s[from - 1] is read. A crossing at n itself looks the same as
// none.
int UpwardCrossing(const float* s, int from, int n) {
  int i = from;
  while (i < n && !(s[i - 1] < 0 && s[i] >= 0)) ++i;
  return std::min(i, n);
}

// The arctangent of the magnitudes gives 0..90 and the signs then unfold it: s = 1 with c = -1
// gives 45, then 135. A zero cosine meets none of the sign tests, so `last` comes back unchanged.
float PointAngle(float s, float c, float last) {
  float a = last;
  if (std::fabs(c) > 0) a = float(std::atan(double(std::fabs(s) / std::fabs(c)))) * 180.0f / kPi;
  if (s > 0 && c < 0) a = 180 - a;
  else if (s < 0 && c < 0) a = 180 + a;
  else if (s < 0 && c > 0) a = 360 - a;
  return a;
}

// A change of 0.01 or less either way ends the fit, however large the error itself still is.
bool IterateAgain(int iteration, float meanError, float previousError) {
  return iteration < 50 && std::fabs(meanError - previousError) > 0.01f;
}

std::optional<std::string> Refusal(const Tables& t, int n, int rows) {
  if (rows < 1)
    return std::string("The last grid measured fewer than two frequencies, so there is no data row to fit.");
  float smax = 0, cmax = 0;
  for (int f = 1; f <= rows; ++f) {
    for (int g = 1; g <= n; ++g) {
      smax = std::max(smax, t.s[size_t(f)][size_t(g)]);
      cmax = std::max(cmax, t.c[size_t(f)][size_t(g)]);
    }
    if (!(smax > 0) || !(cmax > 0))
      return "The sine or cosine values of frequency row " + std::to_string(f) +
             " never rise above 0, so no wave can be fitted to them.";
    // A crossing below n keeps the later period j - i at 1 or more, so omega is never divided by
    // zero.
    if (UpwardCrossing(t.s[size_t(f)].data(), 2, n) >= n)
      return "The sine values of frequency row " + std::to_string(f) + " do not cross zero upwards before gap " +
             std::to_string(n) + ", so their period cannot be found.";
  }
  return std::nullopt;
}

WaveFit FitWave(Wave wave, const float* data, int n, int i, float omega, float max, float cmax, int passes,
                const std::function<void(float, float)>& improved, const std::function<bool()>& turn) {
  WaveFit best;
  float kLo = 0.2f, kHi = wave == Wave::Sine ? 5.0f : 2.0f, kStep = 0.05f;
  float sLo = -2, sHi = 2, sStep = 0.5f;
  for (int pass = 1; pass <= passes; ++pass) {
    // Each later pass covers one old step either side of the best trial in steps a tenth as wide:
    // after k = 1.2 at step 0.05, pass 2 runs from 1.15 to 1.25 by 0.005.
    if (pass > 1) {
      const float dk = kStep, ds = sStep;
      kLo = best.k - dk;
      kHi = best.k + dk;
      kStep = dk / 10;
      sLo = best.sigma - ds;
      sHi = best.sigma + ds;
      sStep = ds / 10;
    }
    int trials = 0;
    for (float k = kLo; k <= kHi; k += kStep) {
      for (float sigma = sLo; sigma <= sHi; sigma += sStep) {
        ++trials;
        const float a = k * max;
        // Subtracting the crossing index puts the wave's zero phase at gap i when sigma is 0, so
        // sigma is the shift from that crossing.
        const float o = sigma - float(i);
        const float e = TrialError(wave, data, n, a, o, omega, cmax);
        if (e < best.error) {
          best.error = e;
          best.amplitude = a;
          best.offset = o;
          best.k = k;
          best.sigma = sigma;
          if (improved) improved(a, o);
        }
        if (turn && !turn()) {
          best.trialsPerPass.push_back(trials);
          best.stopped = true;
          return best;
        }
      }
    }
    best.trialsPerPass.push_back(trials);
  }
  return best;
}

void Simulate(Tables& t, const Simulation& sim, const std::function<float()>& random) {
  const float omegaS = kTwoPi / sim.period;
  const float n = 0.04f * sim.noise;
  for (int f = 1; f <= kMaxRow; ++f)
    for (int g = 1; g <= kMaxGap; ++g) {
      // The sine draws before the cosine at each gap, so the order of the random numbers decides
      // the tables. With noise 1 the added term stays within 0.02 either way.
      const float r = random();
      t.s[size_t(f)][size_t(g)] = sim.ampBal * Sin((float(g) + 2.4f) * omegaS) + (r - 0.5f) * n;
      const float r2 = random();
      // A phase balance of 3 degrees at period 10 shifts the cosine by 3 * 10 / 360 = 0.083 gap
      // steps.
      t.c[size_t(f)][size_t(g)] =
          1.0f * Cos((float(g) + 2.4f - sim.phaseBal * sim.period / 360.0f) * omegaS) + (r2 - 0.5f) * n;
    }
}

Result Fit(Tables& tables, const Input& in, FitWindow& window) {
  Result r;
  const int passes = std::clamp(in.passes, 1, 7);
  window.listCleared();
  if (in.sim.on) Simulate(tables, in.sim, [&window] { return window.random(); });
  // The data as they stand at the press; the turns must not change what is being fitted.
  const Tables t = tables;
  const int n = std::min(in.gnum, kMaxGap);
  const int rows = std::min(RowsFitted(in.fnum), kMaxRow);
  if (auto why = Refusal(t, n, rows)) {
    r.outcome = Result::Outcome::Refused;
    r.refusal = *why;
    return r;
  }
  r.rows = rows;
  auto freq = [&](int f) { return f < int(in.freqMhz.size()) ? in.freqMhz[size_t(f)] : 0.0; };
  auto counting = [&] {
    ++r.trials;
    return window.turn();
  };

  r.FitError[0] = 1000;
  float P = 9, omega = kTwoPi / 9, previous = 1000, smax = 0, cmax = 0, lastAngle = 0;
  int direction = 1, reversals = 0, iteration = 0;
  do {
    window.listCleared();
    ++iteration;
    r.iterations = iteration;
    window.iteration(iteration);
    previous = r.FitError[0];
    for (int f = 1; f <= rows; ++f) {
      const float* s = t.s[size_t(f)].data();
      const float* c = t.c[size_t(f)].data();
      {
        RowCharts charts{f, n, s, c, std::vector<float>(size_t(n) + 1), std::vector<float>(size_t(n) + 1)};
        for (int g = 1; g <= n; ++g) {
          charts.magnitude[size_t(g)] = std::sqrt(s[g] * s[g] + c[g] * c[g]);
          lastAngle = PointAngle(s[g], c[g], lastAngle);
          charts.angleDeg[size_t(g)] = lastAngle;
        }
        window.row(charts);
      }
      for (int g = 1; g <= n; ++g) {
        // The maxima are not reset per row: in iteration 1 a row is scaled by the rows up to it,
        // from iteration 2 on by the maximum of them all.
        smax = std::max(smax, s[g]);
        cmax = std::max(cmax, c[g]);
      }
      const int i = UpwardCrossing(s, 2, n);
      // Without a second crossing j is n, and the distance to the last gap serves as the period.
      const int j = UpwardCrossing(s, i + 1, n);
      if (iteration == 1 && f == 1) {
        P = float(j - i);
        // Omega starts at 0.9 of 2 pi / P: P = 10 gives about 0.565, shown as a period of 11.1.
        omega = 5.654862f / P;
      }
      window.period(kTwoPi / omega);

      auto draw = [&](Wave w) -> std::function<void(float, float)> {
        if (!in.details) return nullptr;
        return [&window, w, omega](float a, float o) { window.wave(w, a, o, omega); };
      };
      const WaveFit sine = FitWave(Wave::Sine, s, n, i, omega, smax, cmax, passes, draw(Wave::Sine), counting);
      if (sine.stopped) return r.outcome = Result::Outcome::Stopped, r;
      window.wave(Wave::Sine, sine.amplitude, sine.offset, omega);
      const WaveFit cosine =
          FitWave(Wave::Cosine, c, n, i, omega, cmax, cmax, passes, draw(Wave::Cosine), counting);
      if (cosine.stopped) return r.outcome = Result::Outcome::Stopped, r;
      const float delta = cosine.offset - sine.offset;
      window.wave(Wave::Cosine, cosine.amplitude, sine.offset + delta, omega);

      // A cosine search without any winning trial leaves no amplitude to divide by.
      r.GainBal[size_t(f)] = cosine.amplitude != 0 ? sine.amplitude / cosine.amplitude : 0;
      // P stays the estimate of iteration 1 while omega moves on. An offset difference of -0.083
      // at P = 10 gives 3 degrees.
      r.PhaseBal[size_t(f)] = delta * -360.0f / P;
      r.FitError[size_t(f)] = (sine.error + cosine.error) / 2;
      window.listRow(f, freq(f), r.GainBal[size_t(f)], r.PhaseBal[size_t(f)], r.FitError[size_t(f)]);
    }
    float g0 = 0, p0 = 0, e0 = 0;
    for (int f = 1; f <= rows; ++f) {
      g0 += r.GainBal[size_t(f)];
      p0 += r.PhaseBal[size_t(f)];
      e0 += r.FitError[size_t(f)];
    }
    r.GainBal[0] = g0 / float(rows);
    r.PhaseBal[0] = p0 / float(rows);
    r.FitError[0] = e0 / float(rows);
    window.listRow(0, 0, r.GainBal[0], r.PhaseBal[0], r.FitError[0]);
    if (!window.pause()) return r.outcome = Result::Outcome::Stopped, r;
    // A rise in the mean error turns the walk round and halves its step: 0.05 at first, 0.025
    // after one reversal, 0.0125 after two.
    if (r.FitError[0] > previous) {
      direction = -direction;
      ++reversals;
    }
    omega = omega + 0.05f * float(direction) / std::pow(2.0f, float(reversals));
    window.bestError(r.FitError[0]);
  } while (IterateAgain(iteration, r.FitError[0], previous));
  r.accepted = r.FitError[0] < 6;
  return r;
}

Result Fit(Tables& tables, const Input& in) {
  NullFitWindow none;
  return Fit(tables, in, none);
}

}  // namespace quadfit
