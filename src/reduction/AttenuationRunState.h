#pragma once
// What the sound-speed and closing steps of one attenuation reduction keep from pass to
// pass.
#include <QString>
#include <cstdint>
#include <optional>

// Started afresh by the first pass of every attenuation reduction.
struct SoundSpeedRunState {
  // 100 ns: the intercept of the latest time-of-flight fit with a positive slope; and
  // whether the latest fit leaned on the virtual zero-gap point.
  float intercept = 0;
  bool lastFitSingleGap = false;
  // 100 ns: the delay of gap 1 at the time-of-flight frequency, when it took part.
  std::optional<float> firstGapDelay;
  // The phase-velocity search level: 0 in pass 1, one up or down after each pass.
  int16_t SearchLevel = 0;
  // A temperature text without a number refuses the fixed-gap calibration once.
  bool temperatureRefused = false;
  // Whether a pass accepted a time-of-flight speed; if none did, why the latest refused.
  bool speedAccepted = false;
  QString noSpeedReason;
};
extern SoundSpeedRunState gSoundSpeedRun;

void ResetAttenuationRunState();
