/*
 * Turns a record's attenuation labels into the compact list of points that a fit works on, and
 * finds the peak. ReadExperimentSpectrum settles the window, computes log-spaced frequencies,
 * converts units, then packs the kept points to the front of the arrays in v while noting a colour
 * per label. PeakIndex runs on the kept points and, if points were dropped, again on a cubic
 * through them. A value that does not fit a single leaves the earlier content of its field in
 * place.
 */
#include "analysis/size/MeasuredSpectrum.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/LsqFit.h"
#include "platform/NumberForms.h"

namespace {

// A single-precision store that keeps the target when the value has none.
bool Store(float& target, double value) {
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return false;
  target = float(value);
  return true;
}

// A frequency as the spectrum reader takes it: to 0.1 MHz.
double OnReadGrid(double freqMhz) { return rt::Val(rt::Format(freqMhz, "##0.0")); }

}  // namespace

// Predecessors before the start count as 0, so {-5, -3} gives 1: -3 is above the peak so far but
// not above 0. {3, 5, 4, 7} gives 4.
int PeakIndex(const std::vector<double>& y) {
  int peak = 0;
  double p = 0;
  for (size_t k = 0; k < y.size(); ++k) {
    const double back1 = k >= 1 ? y[k - 1] : 0;
    const double back2 = k >= 2 ? y[k - 2] : 0;
    if (k == 0 || (y[k] > p && y[k] > back1 && y[k] > back2)) {
      peak = int(k) + 1;
      p = y[k];
    }
  }
  return peak;
}

std::vector<uint32_t> ReadExperimentSpectrum(const SpectrumInput& in, SpectrumVariables& v) {
  v.exp_attenuation_sum = 0;
  v.freq_count = 0;
  v.sound_speed_point_freq = 0;
  // PointFlag is left alone here because it is input.
  for (int i = 1; i <= 21; ++i) v.exp_attenuation[size_t(i)] = v.theory_unimodal[size_t(i)] = v.theory_bimodal[size_t(i)] = 0;

  std::optional<int> v7;
  if (in.v7 && std::fabs(*in.v7) < 32767.5) v7 = int(rt::RoundHalfEven(*in.v7));
  Store(v.freq_min, in.fmin_box);
  Store(v.freq_max, in.fmax_box);
  if (in.f_low) Store(v.record_f_low, *in.f_low);
  if (in.f_high) Store(v.record_f_high, *in.f_high);
  if (in.n_exp) Store(v.record_freq_count, *in.n_exp);
  const float fLow = v.record_f_low, fHigh = v.record_f_high, nExp = v.record_freq_count;

  // An upper edge outside 1 to 100 falls back to 100 before the record's own range caps it.
  if (v.freq_max > 100 || v.freq_max < 1) v.freq_max = 100;
  if (v.freq_max > fHigh) v.freq_max = fHigh;
  if (v.freq_min < 1 || v.freq_min > 100) v.freq_min = 1;
  if (v.freq_min < fLow) v.freq_min = fLow;
  // The points' frequencies are read to 0.1 MHz; so is the window, or a grid stored from
  // 3.01 MHz would lose its 3.0 MHz point to its own lower edge.
  Store(v.freq_min, OnReadGrid(v.freq_min));
  Store(v.freq_max, OnReadGrid(v.freq_max));

  const bool haveRange = fLow > 0 && fHigh > 0;
  double step = 0;
  // Even steps in the logarithm: 1 to 100 MHz in 3 points gives a step of ln 10 and the
  // frequencies 1, 10, 100.
  if (nExp > 1 && haveRange) step = (std::log(double(fHigh)) - std::log(double(fLow))) / (double(nExp) - 1);

  const bool convert = in.volume_fraction > 0;
  const auto reduced = [&](float value) {
    return double(value) * double(in.medium_sound_speed) / (2 * 3.14159 * 1e6 * double(in.volume_fraction));
  };
  const int points = std::fabs(nExp) < 32767.5f ? int(rt::RoundHalfEven(nExp)) : 0;
  std::vector<uint32_t> colours(size_t(std::clamp(points, 0, kAttenuationLabels)), kPointKept);
  std::vector<double> kept;
  int n = 0;
  for (int i = 1; i <= points; ++i) {
    // Only the window's labels carry an attenuation; a point without one, or without a
    // frequency, is never part of the spectrum.
    if (i > kAttenuationLabels) continue;
    const size_t ix = size_t(i);
    bool hasFrequency = false;
    if (haveRange) {
      const double f = std::exp(std::log(double(fLow)) + step * (i - 1));
      hasFrequency = Store(v.frequency[ix], OnReadGrid(f));
    }
    // Taken before the window test, so a dropped point can still supply it.
    if (hasFrequency && v7 && *v7 == i) v.sound_speed_point_freq = v.frequency[ix];
    v.exp_attenuation[ix] = in.attenuation[size_t(i - 1)];
    if (convert) {
      Store(v.exp_attenuation[ix], reduced(v.exp_attenuation[ix]));
      Store(v.PointFlag[ix], reduced(v.PointFlag[ix]));
    }
    const float f = v.frequency[ix];
    const bool inside = hasFrequency && v.freq_min <= f && f <= v.freq_max;
    const bool leftOut = v.PointFlag[ix] < 0;
    if (inside && !leftOut) {
      ++n;
      // Packing in place works because n is at most i: with points 1 and 2 dropped, point 3 moves
      // to slot 1 and no unread point is overwritten.
      v.frequency[size_t(n)] = v.frequency[ix];
      v.exp_attenuation[size_t(n)] = v.exp_attenuation[ix];
      v.PointFlag[size_t(n)] = v.PointFlag[ix];
      Store(v.exp_attenuation_sum, double(v.exp_attenuation_sum) + v.exp_attenuation[size_t(n)]);
      kept.push_back(v.exp_attenuation[size_t(n)]);
      colours[size_t(i - 1)] = kPointKept;
    } else {
      // Outside wins over left out when both hold.
      colours[size_t(i - 1)] = inside ? kPointLeftOut : kPointOutside;
    }
  }
  v.freq_count = int16_t(n);
  if (const int peak = PeakIndex(kept)) v.attenuation_peak_frequency = v.frequency[size_t(peak)];
  v.sound_speed_freq = v.sound_speed_point_freq;

  // When nothing was dropped, the peak of the measured points stands.
  if (n > 0 && n < points) {
    // The cubic serves the peak search only; the spectrum itself stays as measured.
    rt::Array<double> x(1, n), y(1, n), coef(1, 4);
    for (int k = 1; k <= n; ++k) {
      x(k) = v.frequency[size_t(k)];
      y(k) = v.exp_attenuation[size_t(k)];
    }
    int16_t degree = 3;
    double sigma = 0;
    try {
      LsqPolyFit(int16_t(n), x, y, degree, sigma, coef);
    } catch (...) {
      // A failed fit keeps the peak found on the measured points.
      return colours;
    }
    std::vector<double> smooth;
    for (int k = 1; k <= n; ++k) {
      const double f = v.frequency[size_t(k)];
      smooth.push_back(coef(1) + coef(2) * f + coef(3) * f * f + coef(4) * f * f * f);
    }
    if (const int peak = PeakIndex(smooth)) v.attenuation_peak_frequency = v.frequency[size_t(peak)];
  }
  return colours;
}
