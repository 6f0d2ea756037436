#pragma once
// What the simulated cell holds, as its sample description in the program folder gives it:
// name=value lines (names without regard to case; blank lines and lines starting with # are
// left out):
//   medium=water
//   dispersed phase=Silica
//   weight fraction=0.1      (0 .. 1)
//   median=0.3               (micron)
//   width=0.2                (standard deviation of log10 of the diameter)
//   noise=0                  (0: exact averages; otherwise scattered as the signal-to-noise gives)
//   seed=1                   (of that scatter)
// The spectrum itself comes from whoever builds it (the size engine's theory); the simulator
// knows only the description.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace sim {

inline constexpr const char* kSampleDescriptionFile = "SimSample.txt";

// Without a description: silica in water, shipped materials both.
struct SampleDescription {
  QString medium = QStringLiteral("water");
  QString dispersedPhase = QStringLiteral("Silica");
  double weightFraction = 0.1;
  double medianUm = 0.3;
  double widthDecades = 0.2;
  double noise = 0;
  uint32_t seed = 1;
};

// The description in `text`; none, with the reason in `error`, for a line that is no
// name=value, an unknown name or a value out of its range. Names not given keep the default.
std::optional<SampleDescription> ParseSampleDescription(const QString& text, QString* error = nullptr);
// The description file of the program folder; the default when there is none, none (with
// the reason) when it cannot be read or is wrong.
std::optional<SampleDescription> ReadSampleDescription(const QString& path, QString* error = nullptr);

// The sample's attenuation (dB/cm) and phase speed (m/s) at a frequency (MHz) and
// temperature (C).
struct SpectrumPoint {
  double attenuationDbPerCm = 0;
  double soundSpeedMs = 0;
};
// None where the spectrum has no value: the cell's parametric model answers then.
using CellSpectrum = std::function<std::optional<SpectrumPoint>(double freqMhz, double temperatureC)>;

}  // namespace sim
