/*
 * Turns raw board samples into channel voltages, those into temperature, pH or conductivity, and
 * the results into display texts. One of the two averaging functions comes first, depending on the
 * board. The temperature channel is then smoothed before it is converted, and the valid flag of
 * that conversion sets the smoothing factors of the next tick. Nothing is remembered here: the
 * caller passes in the previous voltage and the alert counter and keeps them between ticks.
 */
#include "devices/daq/DaqReadings.h"

#include <cmath>

#include "platform/NumberForms.h"

std::vector<int> OfferedChannelCounts(bool measurementComputing) {
  if (measurementComputing) return {2};
  std::vector<int> counts;
  for (int n = 1; n <= kMaxChannelCount; ++n) counts.push_back(n);
  return counts;
}

std::optional<std::vector<double>> AverageMccSamples(const TickSamples& samples, int channelCount,
                                                     const std::function<std::optional<float>(int16_t)>& toVolts) {
  if (channelCount < 1) return std::nullopt;
  std::vector<double> volts(size_t(channelCount), 0.0);
  // Two channels give 40 / 2 = 20 scans, which read indexes 0 to 39.
  const int scans = int(rt::RoundHalfEven(double(kTickSampleCount) / channelCount));
  for (int i = 0; i < scans; ++i) {
    for (int j = 1; j <= channelCount; ++j) {
      const std::optional<float> v = toVolts(samples.at(size_t(channelCount * i + j - 1)));
      if (!v) return std::nullopt;
      volts[size_t(j - 1)] += *v;
    }
  }
  for (double& v : volts) v /= double(kTickSampleCount) / channelCount;
  return volts;
}

std::vector<double> AverageNiScan(const std::vector<int16_t>& buffer, int channelCount, int scanSampleCount) {
  std::vector<double> volts(size_t(std::max(channelCount, 0)), 0.0);
  if (channelCount < 1) return volts;
  const int scans = int(rt::RoundHalfEven(double(scanSampleCount) / channelCount));
  for (int i = 1; i <= scans; ++i)
    for (int j = 1; j <= channelCount; ++j) {
      // With two channels, the first scan has channel 2 at index 0 and channel 1 at index 1.
      const size_t element = size_t(channelCount * i - j);  // element n*i - j + 1, counted from 1
      // The buffer was sized when its scan started, so a larger channel count chosen since could
      // reach past its end.
      if (element < buffer.size()) volts[size_t(j - 1)] += buffer[element];
    }
  for (double& v : volts) v = v / (double(scanSampleCount) / channelCount) * 10.0 / 4096.0;
  return volts;
}

SmoothedTemperature SmoothTemperature(double volts, double previous, bool temperatureValid) {
  // From 1.0 V, an input of 1.1 V gives a fast value of 1.033 and counts as moving; 1.002 V gives
  // 1.00066, so the slow value 1.000066 is taken as settled. Factors of 1 drop the history after
  // an invalid temperature.
  const double fast = temperatureValid ? double(0.33f) : 1.0;
  const double slow = temperatureValid ? double(0.033f) : 1.0;
  const float fastValue = float(fast * volts + (1 - fast) * previous);
  const float slowValue = float(slow * volts + (1 - slow) * previous);
  if (std::abs(previous - double(fastValue)) > 0.001) return {fastValue, false};
  return {slowValue, true};
}

TemperatureReading ConvertTemperature(double volts, float response, float offsetC, int probeStatus) {
  const float r = response < 0.1f ? 1.0f : response;
  const float t = float(-264.55 * volts / double(r) - double(offsetC));
  // The probe test comes first, so a missing probe hides any range error.
  if (probeStatus <= 0) return {kTemperatureNoProbe, false};
  if (t > 200.0f) return {kTemperatureTooHigh, false};
  if (t < 5.0f) return {kTemperatureTooLow, false};
  return {t, true};
}

float ConvertPh(double volts, double temperatureC, float response, float offset, float second, float third) {
  double x = -1.54 * volts * 298.15 / (temperatureC + 273.15);
  // The nominal pH is held in single precision and x taken back from it.
  x = double(float(7.0 + x)) - 7.0;
  const double r = response < 0.1f ? double(0.1f) : double(response);
  double pH = 7.0 + x / r + double(offset) + double(second) * x * x + double(third) * x * x * x;
  if (pH > 14) pH = 14;
  if (pH < 0) pH = 0;
  return float(pH);
}

float ConvertConductivity(double volts, float response, float fullScale) {
  const float product = response * fullScale;
  return float(volts * double(product) / 5.0);
}

namespace {
// A single-precision value formats as the seven digits it shows, so 26.455 gives 26.46.
double AsShown(float value) { return rt::Val(rt::CStrSng(value)); }
}  // namespace

QString TemperatureText(float value, bool settled) {
  return rt::Format(AsShown(value), settled ? QStringLiteral("00.000") : QStringLiteral("00.00"));
}
QString PhText(float pH) { return rt::Format(AsShown(pH), QStringLiteral("#0.0000")); }
QString ConductivityText(float value) { return rt::Format(AsShown(value), QStringLiteral("0.000E+00")); }
QString ChannelText(double value) { return rt::Format(value, QStringLiteral("##0.000")); }
QString DemoText(double value) { return rt::Format(value, QStringLiteral("#0.00")); }

bool ProbeAlertDue(bool condition, int16_t& probeAlertCount) {
  if (!condition) {
    probeAlertCount = 1;
    return false;
  }
  if (probeAlertCount == 0) {
    probeAlertCount = 1;
    return true;
  }
  // After a box the counter climbs from 1 through fifteen silent ticks, then falls to 0, and the
  // sixteenth tick is due again. A value of -1 passes both tests and stays.
  if (probeAlertCount >= 1 && ++probeAlertCount > kProbeAlertRepeat) probeAlertCount = 0;
  return false;
}
