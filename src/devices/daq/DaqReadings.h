#pragma once
// The computation of the two-second reading: averaging a scan per channel, smoothing the
// temperature channel, converting volts into temperature, pH and conductivity, and the
// spacing of the pH-probe alert. Values in, values out; the window reads and writes its
// controls around them.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Samples the reading copies out of the Measurement Computing buffer at each tick.
constexpr int kTickSampleCount = 40;
// The per-tick sample array, index 0..200.
using TickSamples = std::array<int16_t, 201>;
// Samples a scan takes per channel: ScanSampleCount = 100 x ChannelCount.
constexpr int kSamplesPerChannel = 100;
// The largest channel count a board offers; the sample buffer holds a whole scan of it.
constexpr int kMaxChannelCount = 8;

// The channel counts the reading can average. The Measurement Computing scan always
// covers channels 0 and 1 and the reading takes them interleaved by the channel count, so
// only 2 reads true there; the National Instruments scan covers channels 0..count-1.
std::vector<int> OfferedChannelCounts(bool measurementComputing);

// ChannelVolts(1..count) from the first 40 samples of a Measurement Computing scan: the
// mean of each channel's samples, interleaved channel 0 first. `toVolts` converts one
// sample on range 0 and returns nothing when the library fails, which fails the average.
std::optional<std::vector<double>> AverageMccSamples(const TickSamples& samples, int channelCount,
                                                     const std::function<std::optional<float>(int16_t)>& toVolts);
// ChannelVolts(1..count) from a National Instruments scan buffer (element 1 first), each
// scan holding the highest channel first; counts of 10/4096 V.
std::vector<double> AverageNiScan(const std::vector<int16_t>& buffer, int channelCount, int scanSampleCount);

// Smoothing of the temperature channel. `previous` is the smoothed voltage of the last
// tick; while the last temperature was valid the fast and slow factors are 0.33 and 0.033,
// else both 1. A value still moving (by more than 1 mV against the last) takes the fast
// value and shows black; a settled one the slow value and shows blue.
struct SmoothedTemperature {
  float volts;
  bool settled;
};
SmoothedTemperature SmoothTemperature(double volts, double previous, bool temperatureValid);

// Sentinels shown instead of a temperature.
constexpr float kTemperatureNoProbe = 22.22f;
constexpr float kTemperatureTooHigh = 22.23f;
constexpr float kTemperatureTooLow = 22.21f;

struct TemperatureReading {
  float value;
  bool valid;
};
// T = -264.55 V / R - O, R below 0.1 taken as 1; in range 5..200 with the probe installed,
// else the sentinel of the first failing test (probe, above 200, below 5).
TemperatureReading ConvertTemperature(double volts, float response, float offsetC, int probeStatus);
// pH at `temperatureC` with the probe's response (below 0.1 taken as 0.1), offset and
// second and third derivative terms; held in 0..14.
float ConvertPh(double volts, double temperatureC, float response, float offset, float second, float third);
// An external conductivity meter: V x (response x full scale) / 5.
float ConvertConductivity(double volts, float response, float fullScale);

// The texts the reading writes.
QString TemperatureText(float value, bool settled);  // "00.00" moving, "00.000" settled
QString PhText(float pH);                            // "#0.0000"
QString ConductivityText(float value);               // "0.000E+00"
QString ChannelText(double value);                   // "##0.000"
QString DemoText(double value);                      // "#0.00"

// The pH-probe alert: it is due when its condition holds (a pH input beyond 4.8 V with a
// probe installed, outside demo mode) and the counter is 0; the counter then counts the
// ticks since (15 between boxes), is -1 once the operator chose manual entry, and goes
// back to 1 at a tick without the condition. One tick: returns true when the box is to
// show, with the counter already set for the next tick.
constexpr int16_t kProbeAlertRepeat = 15;
constexpr double kProbeAlertVolts = 4.8;
bool ProbeAlertDue(bool condition, int16_t& probeAlertCount);
