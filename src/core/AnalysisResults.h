#pragma once
// The results of one analysis as its window shows them, each read as a single: what the run
// writes to the titration data, draws in the titration window and sends over the remote link.
#include <array>

struct AnalysisResults {
  float CVI = 0;     // electroacoustic signal magnitude, as stored in C1 (the instrument's units)
  float median = 0;  // log-normal median size, microns
  float stdev = 0;   // log-normal standard deviation, no unit
  float phase = 0;   // phase correction of the zeta potential, degrees
  float zeta = 0;    // zeta potential, mV
  float cond = 0;    // conductivity, S/m
  float pH = 0;      // pH, no unit
  float speed = 0;   // measured sound speed, m/s
  float weightFraction = 0;        // total weight fraction of the dispersed phases, a fraction (not %)
  float mean = 0;                  // number mean size, microns
  std::array<float, 5> cumDecades{};     // sizes below which 10, 16, 50, 84 and 90 % lie, microns
  std::array<float, 18> attenuation{};   // at the analysis frequencies, dB/cm/MHz
};
