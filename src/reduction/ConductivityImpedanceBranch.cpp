#include <cmath>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ErrorReport.h"
#include "core/NumericHelpers.h"
#include "reduction/AttenuationPrelude.h"
#include "reduction/ReductionBranches.h"
#include "state/run/GridArrays.h"

namespace {

// A single-precision quotient; a zero divisor fails its statement before anything is stored.
float Quotient(float numerator, float denominator) {
  if (denominator == 0) rt::Raise(numerator == 0 ? rt::ErrOverflow : rt::ErrDivisionByZero);
  const float q = numerator / denominator;
  if (std::isinf(q)) rt::Raise(rt::ErrOverflow);
  return q;
}

// log10 of a positive value; zero or below is an invalid call.
float Log10(float v) {
  if (!(v > 0)) rt::Raise(rt::ErrInvalidCall);
  return float(std::log10(double(v)));
}

int AttenuatorNumber(int16_t flags) { return (uint16_t(flags) >> GridFlags::AttNoShift) & 0xF; }

}  // namespace

// Per frequency: the mean amplitude of its gaps against the reference channel through the
// probe's response and linearity, and the mean phase less the probe's offset.
void ReduceConductivity(ReductionRun& r) {
  r.step([] { gSubtask = QStringLiteral("Conductivity"); });
  GridWindowArrays& w = r.w;
  const int gnum = r.grid.gnum;
  for (int f = 1; f <= r.grid.fnum; ++f) {
    float sumAmplitude = 0, sumPhase = 0;
    // The gaps' phases lie in 0..360, so a phase near 0 scatters to both ends of that
    // range; each is taken within half a turn of the first gap's before they are averaged,
    // or 359.9 and 0.1 would average to 180 and turn the conductivity's sign.
    float firstPhase = 0;
    for (int g = 1; g <= gnum; ++g) {
      r.step([&] {
        // The 40-dB offset of the sensor loss scales the amplitude by 0.01.
        sumAmplitude += float(std::pow(10.0, -double(w.SensorLoss(f, g).magnitude) / 20.0));
        float phase = w.SensorLoss(f, g).phase;
        if (g == 1) firstPhase = phase;
        else if (phase - firstPhase > 180) phase -= 360;
        else if (phase - firstPhase < -180) phase += 360;
        sumPhase += phase;
      });
    }
    float A = 0, P = 0;
    r.step([&] { A = Quotient(sumAmplitude, float(gnum)); });
    r.step([&] {
      P = Quotient(sumPhase, float(gnum));
      if (P < 0) P += 360;
      else if (P >= 360) P -= 360;
    });
    r.step([&] {
      const float response = IC(icx::AqConductivityResponse);
      const float linearity = IC(icx::AqConductivityLinearity);
      w.SensorLoss(f, 0).magnitude = Quotient(response * A, 1.0f - response * linearity * A);
    });
    r.step([&] { w.SensorLoss(f, 0).phase = P - IC(icx::AqConductivityPhaseOffset); });
  }
}

// Per frequency: the buffer's reflection off the quartz as the reference, the sample's
// reflection against it, and the sample's impedance from the reflection and its phase.
void ReduceImpedance(ReductionRun& r) {
  r.step([] { gSubtask = QStringLiteral("Impedance"); });
  GridWindowArrays& w = r.w;
  const int fnum = r.grid.fnum, gnum = r.grid.gnum;
  for (int g = 1; g <= gnum; ++g) {
    for (int f = 1; f <= fnum; ++f) {
      r.step([&] {
        w.ColloidLoss(f, g).status = w.SensorLoss(f, g).status;
        w.ColloidLoss(f, g).flags = w.SensorLoss(f, g).flags;
      });
    }
  }
  for (int f = 1; f <= fnum; ++f) {
    r.step([&] { w.SensorLoss(f, 0).status = GridStatus::NotComputed; });
    r.step([&] { w.ColloidLoss(f, 0).status = GridStatus::NotComputed; });
  }
  const float Zb = IC(icx::ImpedanceBufferImpedance);
  float T = 0, RL = 0, TL = 0;
  r.step([&] {
    const float sum = kQuartzImpedance + Zb;
    T = Quotient(4.0f * kQuartzImpedance * Zb, sum * sum);
  });
  r.step([&] { RL = -10.0f * Log10(1.0f - T); });
  r.step([&] { TL = -10.0f * Log10(T); });
  if (gnum < 2) return;
  constexpr float kLeastReflection = 1e-8f;
  for (int f = 1; f <= fnum; ++f) {
    r.step([&] {
      const float F = Freq(f);
      const float X = (IC(icx::ImpedanceBufferLoss) + IC(icx::ImpedanceBufferLossPerMhz) * F +
                       IC(icx::ImpedanceBufferLossPerMhz2) * F * F) *
                      IC(icx::ImpedanceBufferLength) * 100.0f;
      const float response = 10.0f * Log10(IC(icx::ImpedanceResponse));
      w.SensorLoss(f, 0).magnitude = w.SensorLoss(f, 1).magnitude - RL + 2.0f * TL + 2.0f * X + response;
    });
    r.step([&] { w.SensorLoss(f, 0).status = 0; });
    r.step([&] { w.SensorLoss(f, 0).phase = w.SensorLoss(f, 1).phase + IC(icx::ImpedancePhase); });
    r.step([&] { w.ColloidLoss(f, 0).phase = NormalizeAngle(w.SensorLoss(f, 2).phase - w.SensorLoss(f, 0).phase); });
    r.step([&] {
      const float D = w.SensorLoss(f, 2).magnitude - w.SensorLoss(f, 0).magnitude;
      const float R = float(std::pow(10.0, -double(D) / 10.0));
      const float rr = std::sqrt(R);
      const float phase = w.ColloidLoss(f, 0).phase;
      float K = 0;
      if (R < kLeastReflection)
        K = 0;
      else if (phase > 90 && phase < 270)
        K = Quotient(Zb * (1 + rr), 1 - rr);
      else
        K = Quotient(Zb * (1 - rr), 1 + rr);
      w.ColloidLoss(f, 0).magnitude = K;
    });
    r.step([&] { w.ColloidLoss(f, 0).status = int16_t(AttenuatorNumber(SensorLevel(f, 1).flags)); });
    r.step([&] { w.ColloidLoss(f, 0).flags = int16_t(AttenuatorNumber(SensorLevel(f, 2).flags)); });
  }
}
