/*
 * Carries the cell's temperature exponentially towards its settling value, splitting the time
 * since the last call at the edges of the queued heater pulses, so a pulse has to be queued before
 * advance passes it.
 */
#include "sim/SimThermal.h"

#include <algorithm>
#include <cmath>

namespace sim {

void SimThermal::heaterPulse(qint64 startUs, qint64 lengthUs) {
  if (lengthUs > 0) pulses_.push_back({startUs, startUs + lengthUs});
}

double SimThermal::settlingC(bool heaterOn) const {
  return ambientC + (heaterOn ? heaterRiseC : 0.0) - coolerDropC * std::clamp(coolerDuty, 0.0, 1.0);
}

bool SimThermal::heaterOnAt(qint64 us) const {
  return std::any_of(pulses_.begin(), pulses_.end(), [us](const Pulse& p) { return us >= p.startUs && us < p.endUs; });
}

void SimThermal::advance(SimCell& cell, qint64 nowUs) {
  if (!enabled) {
    // Forgetting the time keeps a disabled spell from being counted once the model is on again.
    lastUs_ = -1;
    return;
  }
  if (lastUs_ < 0 || nowUs <= lastUs_) {
    lastUs_ = std::max(lastUs_, nowUs);
    return;
  }
  // Exact over each stretch in which the heater does not switch.
  std::vector<qint64> edges{lastUs_, nowUs};
  // From 0 s to 10 s with a pulse from 2 s to 5 s, the stretches are 0-2, 2-5 and 5-10.
  for (const Pulse& p : pulses_)
    for (qint64 e : {p.startUs, p.endUs})
      if (e > lastUs_ && e < nowUs) edges.push_back(e);
  std::sort(edges.begin(), edges.end());
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const qint64 a = edges[i], b = edges[i + 1];
    if (b <= a) continue;
    const double target = settlingC(heaterOnAt(a));
    cell.temperatureC = target + (cell.temperatureC - target) * std::exp(-double(b - a) / (timeConstantS * 1e6));
  }
  lastUs_ = nowUs;
  pulses_.erase(std::remove_if(pulses_.begin(), pulses_.end(), [this](const Pulse& p) { return p.endUs <= lastUs_; }),
                pulses_.end());
}

}  // namespace sim
