#pragma once
// The record's attenuation spectrum as every size fit sees it: the points of the fit window
// that the operator kept, in the reduced unit (alpha/f)*c/(2*3.14159e6*phi), with the peak
// of the spectrum. The record's frequency range persists from record to record, since an
// empty field keeps what the record before gave.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

inline constexpr uint32_t kPointKept = 0x000000;      // black
inline constexpr uint32_t kPointLeftOut = 0x00FF00;   // green: a negative uncertainty
inline constexpr uint32_t kPointOutside = 0xFFFF00;   // cyan: outside the fit window
inline constexpr int kAttenuationLabels = 18;

struct SpectrumVariables {
  float record_f_low = 0, record_f_high = 0, record_freq_count = 0;
  int16_t freq_count = 0;
  std::array<float, 22> frequency{};        // MHz
  std::array<float, 22> exp_attenuation{};  // reduced unit
  std::array<float, 22> PointFlag{};        // the points' uncertainties, negative: left out
  float exp_attenuation_sum = 0;
  float freq_min = 0, freq_max = 0;  // the fit window used, MHz
  float attenuation_peak_frequency = 0;
  float sound_speed_point_freq = 0, sound_speed_freq = 0;
  std::array<float, 22> theory_unimodal{};
  std::array<float, 22> theory_bimodal{};
};

// What the reader takes from the record and the window. A field that is Null, absent or
// not a number is empty.
struct SpectrumInput {
  std::optional<double> f_low, f_high, n_exp, v7;
  double fmin_box = 0, fmax_box = 0;                    // leading numbers of the window boxes
  std::array<float, kAttenuationLabels> attenuation{};  // the labels' values, dB/cm/MHz
  float medium_sound_speed = 0;                         // cm/s
  float volume_fraction = 0;
};

// Fills `v` from `in`; v.PointFlag holds the record's uncertainties on entry. Returns the
// colour of each attenuation label the record's points reach (index = label).
std::vector<uint32_t> ReadExperimentSpectrum(const SpectrumInput& in, SpectrumVariables& v);

// The peak of a spectrum: the first point, or a later one above the peak so far and above
// both of its predecessors (0 before the first); the earliest of equal values. Returns the
// index (1-based) of the peak, 0 for no point.
int PeakIndex(const std::vector<double>& y);
