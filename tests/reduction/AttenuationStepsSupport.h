#pragma once
// The state an attenuation reduction's passes leave for its sound-speed and closing steps,
// built directly: points labelled good or not as the passes would, reference rows as the
// prelude starts them.
#include <initializer_list>
#include <vector>

#include "reduction/CalculateArrays.h"
#include "state/reduction/GridData.h"
#include "state/reduction/ReductionState.h"
#include "reduction/ReductionTestSupport.h"
#include "state/run/GridArrays.h"

class StepsHost : public RecordingHost {
 public:
  int forgetGaps = 0;
  int chartValues = 0;
  float given = 1500;
  void ForgetGapPosition() override { ++forgetGaps; }
  void SetChartValue(const QString&, int, float) override { ++chartValues; }
  float GivenSampleSoundSpeed() const override { return given; }
};

// A grid of the given frequencies (MHz) and gaps (mm) with every point good and every
// reference entry marked "not the time-of-flight frequency".
inline GridRecord StepsGrid(GridWindowArrays& w, const std::vector<float>& freqs, const std::vector<float>& gaps,
                               int16_t minGaps = 3) {
  GridRecord g;
  g.param = 1;
  g.fnum = int16_t(freqs.size());
  g.gnum = int16_t(gaps.size());
  g.MinGaps = minGaps;
  g.fn = g.fnum;
  Freq.redim(1, g.fnum);
  for (int f = 1; f <= g.fnum; ++f) Freq(f) = freqs[size_t(f - 1)];
  Gap.redim(0, g.gnum);
  for (int i = 1; i <= g.gnum; ++i) Gap(i) = gaps[size_t(i - 1)];
  SensorLevel.redim(1, g.fnum, 0, g.gnum);
  w.SensorLoss.redim(1, g.fnum, 0, g.gnum);
  w.ColloidLoss.redim(1, g.fnum, 0, g.gnum);
  for (int f = 1; f <= g.fnum; ++f) {
    SensorLevel(f, 0).flags = GridFlags::TimeOfFlightNotTaken;
    w.SensorLoss(f, 0).flags = GridFlags::TimeOfFlightNotTaken;
    w.SensorLoss(f, 0).CGDelayOptimum = 999;
    w.SensorLoss(f, 0).status = GridStatus::NotComputed;
    w.ColloidLoss(f, 0).status = GridStatus::NotComputed;
    w.ColloidLoss(f, 0).flags = GridFlags::TimeOfFlightNotTaken;
    w.ColloidLoss(f, 0).CGDelayOptimum = 999;
  }
  const int n = Freq.ubound();
  w.ModelTransducerPhase.redim(1, n);
  w.ModelColloidSoundSpeed.redim(1, n);
  for (int f = 1; f <= n; ++f) w.ModelColloidSoundSpeed(f) = 1500;
  OnlineAttenuation.redim(1, n);
  return g;
}

// Frequency f becomes a time-of-flight frequency with these delays (100 ns) at gaps 1..;
// a delay below 0 leaves that point without a time of flight.
inline void TimeOfFlightDelays(GridWindowArrays& w, int f, std::initializer_list<float> delays) {
  SensorLevel(f, 0).flags = 0;
  w.SensorLoss(f, 0).flags = 0;
  int g = 0;
  for (float d : delays) {
    ++g;
    if (d < 0) {
      SensorLevel(f, g).flags |= GridFlags::NoTimeOfFlight;
      w.ColloidLoss(f, g).flags |= GridFlags::NoTimeOfFlight;
      continue;
    }
    SensorLevel(f, g).CGDelayOptimum = d;
  }
}

// The labels the frame and the prelude give a raw grid: statuses and flags copied,
// reference flags through SensorLoss.
inline void LabelAsThePassesWould(GridWindowArrays& w, const GridRecord& g) {
  for (int f = 1; f <= g.fnum; ++f) {
    w.SensorLoss(f, 0).flags = SensorLevel(f, 0).flags;
    w.ColloidLoss(f, 0).flags = SensorLevel(f, 0).flags;
    for (int i = 1; i <= g.gnum; ++i) {
      w.SensorLoss(f, i).status = SensorLevel(f, i).status;
      w.SensorLoss(f, i).flags = SensorLevel(f, i).flags;
      w.ColloidLoss(f, i).status = SensorLevel(f, i).status;
      w.ColloidLoss(f, i).flags = SensorLevel(f, i).flags;
    }
  }
}
