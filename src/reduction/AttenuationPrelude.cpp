/*
 * Sets up the starting point from which the attenuation passes iterate. Rough model curves are
 * evaluated over the frequency list, the measured losses are split into a transducer part and a
 * colloid part with them, and gap index 0 of both loss grids is filled with the model values. The
 * transducer loss is then replaced by the calibrated piezo loss plus the boundary loss where a
 * calibration applies. The order matters: the split and the index 0 entries read the models, and
 * the calibration overwrites what those entries were given.
 */
#include "reduction/AttenuationPrelude.h"

#include <algorithm>

#include <cmath>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "platform/NumberForms.h"
#include "reduction/GridRows.h"
#include "reduction/LogPolynomial.h"
#include "state/reduction/ReductionState.h"
#include "state/run/GridArrays.h"

namespace {

// Fills from the array's lower bound; the array must already have room for the values given.
void SetCoefficients(rt::Array<float>& coef, std::initializer_list<float> values) {
  int j = coef.lbound();
  for (float v : values) coef(j++) = v;
}

// Raising here makes the surrounding step fail before its assignment, so no infinity or NaN gets
// into the grid.
float Finite(float v) {
  if (std::isinf(v) || std::isnan(v)) rt::Raise(rt::ErrOverflow);
  return v;
}

void BuildModels(ReductionRun& r) {
  GridWindowArrays& w = r.w;
  r.step([&] {
    w.PiezoIC.redim(0, kPiezoLossEntries);
    // The piezo losses are consecutive constants: entry 3 is read from PiezoLossF1 + 2. Entry 0 is
    // unused, so that an index here equals the frequency index.
    for (int i = 1; i <= kPiezoLossEntries; ++i) w.PiezoIC(i).magnitude = IC(icx::PiezoLossF1 + i - 1);
  });
  // The coefficients run from the constant term upwards in powers of log10 of the frequency. At 10
  // MHz the logarithm is 1, so the loss starts at 87 - 62 + 28 = 53 dB and the phase at 36.5 + 30
  // = 66.5.
  r.step([&] { SetCoefficients(w.TransducerLossCoef, {87.0f, 0, -62.0f, 28.0f, 0, 0}); });
  r.step([&] { SetCoefficients(w.TransducerPhaseCoef, {36.5f, 30.0f, 0, 0, 0, 0}); });
  // The attenuation model starts from zero, so the first frequency of pass 1 is tested against a
  // predicted colloid loss of 0; each regression then refines it.
  r.step([&] { SetCoefficients(w.a, {0, 0, 0, 0}); });
  int n = 0;  // without a frequency list every redimension below fails and is reported
  r.step([&] { n = Freq.ubound(); });
  r.step([&] { w.ModelTransducerLoss.redim(1, n); });
  r.step([&] { w.ModelTransducerPhase.redim(1, n); });
  r.step([&] { w.ModelColloidAttenuation.redim(1, n); });
  r.step([&] { w.ModelColloidSoundSpeed.redim(1, n); });
  r.step([&] { OnlineAttenuation.redim(1, n); });
  r.step([&] { EvalLogPolynomial(w.ModelTransducerLoss, Freq, w.TransducerLossCoef, 0, 120); });
  r.step([&] { EvalLogPolynomial(w.ModelTransducerPhase, Freq, w.TransducerPhaseCoef, 0, 360); });
  r.step([&] { EvalLogPolynomial(w.ModelColloidAttenuation, Freq, w.a, 0, 100); });
  // The sound-speed coefficients are not set here but used as they stand.
  r.step([&] { EvalLogPolynomial(w.ModelColloidSoundSpeed, Freq, w.s, 750, 3000); });
}

// Three separate steps, so a magnitude out of range does not keep the phase, status and flags from
// being stored.
void SplitPointStatements(ReductionRun& r, int f, int g) {
  GridWindowArrays& w = r.w;
  r.step([&] { w.ColloidLoss(f, g).magnitude = Finite(w.SensorLoss(f, g).magnitude - w.ModelTransducerLoss(f)); });
  r.step([&] { w.ColloidLoss(f, g).phase = Finite(w.SensorLoss(f, g).phase - w.ModelTransducerPhase(f)); });
  r.step([&] {
    w.ColloidLoss(f, g).status = w.SensorLoss(f, g).status;
    w.ColloidLoss(f, g).flags = w.SensorLoss(f, g).flags;
  });
}

// A measured loss of 60 dB where the model transducer loses 53 leaves 7 dB for the colloid. This
// is a first estimate: ComputeColloidLoss later rewrites the magnitude against the transducer loss
// found by then.
void SplitColloidLoss(ReductionRun& r) {
  GridWindowArrays& w = r.w;
  const int gnum = r.grid.gnum;
  for (int f = 1; f <= r.grid.fnum; ++f) {
    const GridPoint* losses = GridRow(w.SensorLoss, f, gnum);
    GridPoint* points = GridRow(w.ColloidLoss, f, gnum);
    const float* loss = ListItem(w.ModelTransducerLoss, f);
    const float* phase = ListItem(w.ModelTransducerPhase, f);
    if (!losses || !points || !loss || !phase) {
      for (int g = 1; g <= gnum; ++g) SplitPointStatements(r, f, g);
      continue;
    }
    // Only a difference out of range can fail: that point takes its statements.
    for (int g = 1; g <= gnum; ++g) {
      const GridPoint& from = losses[g];
      const float magnitude = from.magnitude - *loss, difference = from.phase - *phase;
      // Tested before anything is stored, so the fallback handles the whole point and reports
      // exactly the part that failed.
      if (!std::isfinite(magnitude) || !std::isfinite(difference)) {
        SplitPointStatements(r, f, g);
        continue;
      }
      GridPoint& p = points[g];
      p.magnitude = magnitude;
      p.phase = difference;
      // The status goes along, so a point already rejected in SensorLoss is also kept out of the
      // regression.
      p.status = from.status;
      p.flags = from.flags;
    }
  }
}

void StartReferenceRows(ReductionRun& r) {
  GridWindowArrays& w = r.w;
  for (int f = 1; f <= r.grid.fnum; ++f) {
    r.step([&] {
      // Built from a fresh point, so nothing from an earlier reduction survives in the fields not
      // set here.
      GridPoint p;
      p.magnitude = w.ModelTransducerLoss(f);
      p.phase = w.ModelTransducerPhase(f);
      p.status = GridStatus::NotComputed;
      p.flags = SensorLevel(f, 0).flags;
      p.CGDelayOptimum = 999;
      w.SensorLoss(f, 0) = p;
    });
    r.step([&] {
      GridPoint p;
      p.magnitude = w.ModelColloidAttenuation(f);
      p.phase = w.ModelColloidSoundSpeed(f);
      // Keeps the frequency out of the attenuation fit until AnalyseFrequency has accepted it.
      p.status = GridStatus::NotComputed;
      // Read back from the entry written in the step before, which therefore has to come first.
      p.flags = w.SensorLoss(f, 0).flags;
      p.CGDelayOptimum = 999;
      w.ColloidLoss(f, 0) = p;
    });
  }
}

// The energy transmission of the sensor-sample boundary as a loss; 0 when nothing passes.
void TransmissionLoss(ReductionRun& r) {
  // Stays 0 if the texts cannot be used; T is then 0 and TL is left unchanged. A speed of 1500 and
  // a density of 1 give 1.5.
  float Z = 0;
  r.step([&] {
    const double speed = rt::Val(r.host.MixtureSoundSpeedText());
    const double density = rt::Val(r.host.DispersionDensityText());
    Z = rt::CSng(speed * density / 1000.0);
  });
  r.step([&] {
    const float sum = Z + kQuartzImpedance;
    if (sum == 0) rt::Raise(rt::ErrDivisionByZero);
    // Equal impedances give T = 1 and no loss; T = 0.4 gives about 4 dB.
    const float T = Finite(4.0f * kQuartzImpedance * Z / (sum * sum));
    if (T > 0) r.losses.TL = float(-10.0 * std::log10(double(T)));
  });
}

void CalibratedTransducerLoss(ReductionRun& r) {
  GridWindowArrays& w = r.w;
  r.losses.TrLoss.redim(0, kPiezoLossEntries);
  for (int i = 1; i <= kPiezoLossEntries; ++i) {
    r.step([&] {
      // Needs TL, so TransmissionLoss must have run: 4 dB at the boundary and 6 dB of piezo loss
      // give 10 dB.
      r.losses.TrLoss(i).magnitude = Finite(r.losses.TL + w.PiezoIC(i).magnitude);
      r.losses.TrLoss(i).status = w.PiezoIC(i).status;
    });
  }
  // The constants hold 18 piezo losses; a frequency index beyond them keeps the model
  // transducer loss, as a frequency without a calibration does.
  for (int f = 1; f <= std::min<int>(r.grid.fnum, kPiezoLossEntries); ++f) {
    r.step([&] {
      const GridPoint& cal = r.losses.TrLoss(f);
      GridPoint& ref = w.SensorLoss(f, 0);
      // The mask 0xBFF leaves bit 0x400 out, so a reference with only that bit set among the low
      // twelve keeps its magnitude.
      if ((cal.status & 0xFFF) == 0 && (ref.status & 0xBFF) != 0) {
        ref.magnitude = cal.magnitude;
        // Adding sets the bit correctly only while it is clear, which holds because
        // StartReferenceRows has just reset the status. AnalyseFrequency uses the bit to tell a
        // table value from a regressed intercept.
        ref.status = int16_t(ref.status + GridStatus::PiezoTableLoss);
      }
    });
  }
}

}  // namespace

void AttenuationPrelude(ReductionRun& r) {
  r.step([&] { r.host.ShowStatus(QStringLiteral("Calculating data for Attenuation measurement")); });
  r.step([&] { r.host.WaitTicks(18); });
  r.step([&] { r.host.DoEvents(); });
  // The pass loop increments this before each pass, so 0 makes the first one pass 1.
  r.PassNo = 0;
  BuildModels(r);
  SplitColloidLoss(r);
  StartReferenceRows(r);
  TransmissionLoss(r);
  CalibratedTransducerLoss(r);
  bool graphs = false;
  r.step([&] { graphs = r.host.IsChecked(QStringLiteral("mnuTGraphEachPass")); });
  // Shows the starting state, before any pass has changed it.
  if (graphs) r.step([&] { r.host.PlotArrays(); });
}
