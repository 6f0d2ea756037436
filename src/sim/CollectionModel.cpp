#include "sim/CollectionModel.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {
constexpr double kPi = 3.14159265358979323846;
// The processing's rms-based noise is 0.5 * sqrt(4 sigma^2) * 0.66 = 0.66 sigma.
constexpr double kRmsNoiseFactor = 0.66;
}  // namespace

std::array<double, 16> CollectionStatistics(const CellSignal& signal, double gainDb, double pulses,
                                            const ReceiverErrors& errors, bool withBackground,
                                            std::mt19937* noise, PulseCoding coding) {
  std::array<double, 16> out{};
  if (pulses <= 0) return out;

  // Level into 50 ohm at the converter, then the corrected sine and cosine.
  const double levelDbm = signal.levelDbm + gainDb;
  const double magnitude = std::sqrt(50.0 * std::pow(10.0, (levelDbm - 30.0) / 10.0));
  const double phase = signal.phaseDeg * kPi / 180.0;
  double s = magnitude * std::sin(phase);
  double c = magnitude * std::cos(phase);

  // Undo the corrections the processing applies, last first.
  if (withBackground) {
    const double k = std::pow(10.0, gainDb / 20.0);
    s += errors.backgroundSin * k;
    c += errors.backgroundCos * k;
  }
  const double p = errors.phaseBalanceDeg * kPi / 180.0;
  s = (s - c * std::tan(p)) * errors.gainBalance * std::cos(p);
  s += errors.offsetSinV;
  c += errors.offsetCosV;

  // Per-pulse scatter that gives the wanted signal-to-noise at the cell's pulse count.
  const double snrAtN0 = std::min(signal.snrDb, 400.0);
  const double sigma = magnitude * std::sqrt(std::max(signal.pulses, 1.0)) /
                       (kRmsNoiseFactor * std::pow(10.0, snrAtN0 / 20.0));

  const double perSet = std::max(pulses / 2.0, 1.0);
  const double z = perSet >= 2 ? std::sqrt(2.0 * std::log(perSet)) : 1.0;
  const double minusSign = coding == PulseCoding::Opposite ? -1.0 : 1.0;
  const double averages[4] = {errors.commonSinV + s, errors.commonCosV + c, errors.commonSinV + minusSign * s,
                              errors.commonCosV + minusSign * c};
  std::normal_distribution<double> scatter(0.0, sigma / std::sqrt(perSet));
  for (int i = 0; i < 4; ++i) {
    const double avg = averages[i] + (noise ? scatter(*noise) : 0.0);
    out[size_t(i)] = avg;
    out[size_t(4 + i)] = std::sqrt(avg * avg + sigma * sigma);
    out[size_t(8 + i)] = avg + z * sigma;
    out[size_t(12 + i)] = avg - z * sigma;
  }
  return out;
}

std::array<int32_t, 16> ToCounts(const std::array<double, 16>& volts, double voltsPerCount, bool isaBoard) {
  std::array<int32_t, 16> counts{};
  const double lo = isaBoard ? -32768.0 : -2147483648.0;
  const double hi = isaBoard ? 32767.0 : 2147483647.0;
  auto toCount = [&](double v) { return std::clamp(std::isfinite(v) ? std::round(v) : 0.0, lo, hi); };
  for (size_t i = 0; i < volts.size(); ++i) counts[i] = int32_t(toCount(volts[i] / voltsPerCount));
  // The rms words are rounded against the rounded averages, so that rms^2 - avg^2 (the
  // scatter the processing reads) survives the rounding as far as counts allow.
  for (size_t i = 0; i < 4; ++i) {
    const double variance = std::max(0.0, volts[4 + i] * volts[4 + i] - volts[i] * volts[i]) /
                            (voltsPerCount * voltsPerCount);
    const double avg = double(counts[i]);
    counts[4 + i] = int32_t(toCount(std::sqrt(avg * avg + variance)));
  }
  return counts;
}

}  // namespace sim
