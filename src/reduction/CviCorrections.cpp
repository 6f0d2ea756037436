/*
 * Works out the probe's own loss, and for an echo probe its reflection phase, at each CVI
 * frequency and stores them at gap 0 of SensorLoss. ReduceCviTransducer evaluates the model
 * curves, marks gap 0 as not computed, builds one ProbeModel and then takes the frequencies in
 * rising order. That order matters in a calibration, where frequency 1 sets the base phase for the
 * others. Within a frequency the steps build on each other, from phase difference to branch to
 * transducer loss.
 */
#include "reduction/CviCorrections.h"

#include <cmath>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ErrorReport.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "state/reduction/GridData.h"
#include "reduction/LogPolynomial.h"
#include "state/run/GridArrays.h"

// Transmission is 4 Zq Zb / (Zq + Zb)^2 and reflection is the rest, so the two add up to 1. With
// 15.5 and 2.48 that is 153.76 / 323.28 = 0.476 and 0.524, or losses of about 3.23 and 2.80 dB.
ProbeModel MakeProbeModel() {
  ProbeModel p;
  const float sum = p.QuartzImpedance + p.BufferImpedance;
  const float product = 4.0f * p.QuartzImpedance * p.BufferImpedance;
  p.InterfaceTransmissionCoef = float(double(product) / std::pow(double(sum), 2.0));
  p.InterfaceReflectionCoef = 1.0f - p.InterfaceTransmissionCoef;
  p.InterfaceTransmissionLoss = float(-10.0 * std::log(double(p.InterfaceTransmissionCoef)) / std::log(10.0));
  p.InterfaceReflectionLoss = float(-10.0 * std::log(double(p.InterfaceReflectionCoef)) / std::log(10.0));
  return p;
}

float PhaseReduce(float x) {
  const float turns = x / 360.0f;
  // Truncation keeps the sign, so negative angles need the last fold: 725 gives 5, while -30 stays
  // -30 and becomes 330.
  x = (turns - std::trunc(turns)) * 360.0f;
  if (x >= 360.0f) x -= 360.0f;
  if (x < 0.0f) x += 360.0f;
  return x;
}

// The fold is one-sided: -200 becomes 160 / 2 = 80, while 200 gives 100. ReflectionBranch then
// settles the multiple of 90.
float HalfPhaseDifference(float d) { return d <= -180.0f ? (d + 360.0f) / 2.0f : d / 2.0f; }

// Tries all eleven candidates. With h = 80 and 5 expected, k = 0 misses by 75 and k = -1 gives
// -10, which misses by 15, so -1 wins.
int ReflectionBranch(float h, float expectedPhaseChange) {
  float best = 9999.0f;
  int bestK = 0;
  for (int k = -5; k <= 5; ++k) {
    const float e = std::fabs(90.0f * float(k) + h - expectedPhaseChange);
    // The strict comparison keeps the earlier k on a tie; with a NaN no comparison succeeds and k
    // stays 0.
    if (e < best) {
      best = e;
      bestK = k;
    }
  }
  return bestK;
}

// A phase of 180.25 is stored as 25. Phases of 0..360 give -18000..18000, which fits the 16-bit
// flags word.
int16_t ReflectionPhaseFlags(float phase) { return rt::CInt((phase - 180.0f) * 100.0f); }

// The echo's loss is halved after the two reflection losses are taken off. An echo of 40 dB with 5
// dB of rod loss gives 13.60 + 0.15 + 3.23 + 5 = 21.98 dB.
float EchoTransducerLoss(const ProbeModel& p, float echoLossDb, float bufferRodLossDb) {
  return (echoLossDb - p.InterfaceReflectionLoss - p.CouplerReflectionLoss) * 0.5f +
         1.5f * p.CouplerTransmissionLoss + p.InterfaceTransmissionLoss + bufferRodLossDb;
}

// Takes the model loss whole, with no halving and no rod term: 30 dB gives 0.1 + 30 - 2.80 - 10 +
// 3.23, about 20.52 dB.
float ModelTransducerLossOf(const ProbeModel& p, float modelLossDb) {
  return p.CouplerTransmissionLoss + modelLossDb - p.InterfaceReflectionLoss - p.CouplerReflectionLoss +
         p.InterfaceTransmissionLoss;
}

namespace {

bool ZetaBoxes(const ReductionRun& r) { return r.host.IsChecked(QStringLiteral("mnuTMBZeta")); }

void Info(const QString& text, const QString& title) {
  prompts::MsgBox(text, prompts::OKOnly | prompts::Information, title);
}

void SetModels(ReductionRun& r) {
  GridWindowArrays& w = r.w;
  // The constant terms must be in place before the loop below evaluates the curves from them.
  r.step([&] {
    w.TransducerLossCoef.redim(0, 5);
    w.TransducerLossCoef(0) = 30;
  });
  r.step([&] {
    w.TransducerPhaseCoef.redim(0, 5);
    w.TransducerPhaseCoef(0) = -20;
  });
  struct Model {
    rt::Array<float>& result;
    const rt::Array<float>& coef;
    float lo, hi;
  };
  // The last two values of a row are the limits handed to EvalLogPolynomial. The colloid rows use
  // the window's a and s coefficients, which are not set here.
  const Model models[] = {{w.ModelTransducerLoss, w.TransducerLossCoef, 0, 120},
                          {w.ModelTransducerPhase, w.TransducerPhaseCoef, 0, 360},
                          {w.ModelColloidAttenuation, w.a, 0, 100},
                          {w.ModelColloidSoundSpeed, w.s, 750, 3000}};
  for (const Model& m : models) {
    // Sized to the whole of Freq rather than to the grid's fnum, since the curve is evaluated over
    // Freq.
    r.step([&] { m.result.redim(1, Freq.ubound()); });
    r.step([&] { EvalLogPolynomial(m.result, Freq, m.coef, m.lo, m.hi); });
  }
}

QString ProbeModelText(const ProbeModel& p) {
  auto row = [](const char* label, float coef, float loss) {
    return QString::fromUtf8(label) + "\t" + rt::Format(coef, QStringLiteral("0.000")) + "\t" +
           rt::Format(loss, QStringLiteral("0.00")) + "\n";
  };
  // The coupler rows leave the ratio column empty because ProbeModel holds only dB values for the
  // coupler.
  return QStringLiteral("\tRatio\tdb\n") + "Interface Coupler Transmission Loss\t\t" +
         rt::Format(p.CouplerTransmissionLoss, QStringLiteral("0.00")) + "\n" +
         "Interface Coupler Reflection Loss  \t\t" + rt::Format(p.CouplerReflectionLoss, QStringLiteral("0.000")) +
         "\n" + row("Quartz/Buffer Reflection Coef      ", p.InterfaceReflectionCoef, p.InterfaceReflectionLoss) +
         row("Quartz/Buffer Transmission Coeff   ", p.InterfaceTransmissionCoef, p.InterfaceTransmissionLoss) +
         row("Buffer/Colloid Reflection Coef     ", p.InterfaceReflectionCoef, p.InterfaceReflectionLoss) +
         row("Buffer/Colloid Transmission Coeff  ", p.InterfaceTransmissionCoef, p.InterfaceTransmissionLoss);
}

// What one frequency's step shows in its debug box.
struct FrequencyDebug {
  // BufferRodLoss is more than display: the echo formula takes it, so its step must come before
  // the transducer loss, and it counts as 0 if that step fails.
  float cviTransducerPhaseShift = 0, BufferRodPhaseShift = 0, ModelColloidPhase = 0, BufferRodLoss = 0;
};

void ReduceFrequency(ReductionRun& r, int f, const ProbeModel& probe, bool calibrate, double temperatureC,
                     CviLastFrequency& last) {
  GridWindowArrays& w = r.w;
  // A gap constant of 0 selects the loss from the probe's own echo; any other value selects the
  // fixed model.
  const bool echoProbe = IC(icx::ElectroAcousticGap) == 0;
  FrequencyDebug dbg;
  float F = 0, d = 0, h = 0;
  r.step([&] { F = Freq(f); });
  r.step([&] {
    // Delay times frequency in turns, then degrees: a delay of 1e-6 at F = 2.25 gives 810, reduced
    // to 90. Only the debug box uses it.
    dbg.cviTransducerPhaseShift = PhaseReduce(float(double(IC(icx::ElectroAcousticTransmitDelay)) * 1e6 * F * 360));
  });
  r.step([&] { w.ColloidLoss(f, 0).flags = ReflectionPhaseFlags(w.SensorLoss(f, 2).phase); });
  if (calibrate) {
    // The base phase must be set before the table entries are taken from it. Measured phases of
    // 100 and 130 give a base of 100 and entries of 0 and 30.
    if (f == 1) r.step([&] { IC(icx::ElectroAcousticPhaseReflection) = w.SensorLoss(1, 2).phase; });
    r.step([&] {
      IC(icx::CviReflectionPhaseTable + f) = w.SensorLoss(f, 2).phase - IC(icx::ElectroAcousticPhaseReflection);
    });
  }
  r.step([&] {
    // With base 100 and entry 30, a measured 134 gives d = 4 and then h = 2. Right after
    // calibrating, the reference is the measured phase itself, so d is 0 apart from rounding.
    const float reference = IC(icx::ElectroAcousticPhaseReflection) + IC(icx::CviReflectionPhaseTable + f);
    d = w.SensorLoss(f, 2).phase - reference;
  });
  r.step([&] { h = HalfPhaseDifference(d); });
  r.step([&] {
    // The polynomial in F is in dB/cm and the length in metres, hence the 100: 0.5 dB/cm over 0.1
    // m gives 5 dB.
    dbg.BufferRodLoss = (IC(icx::ElectroAcousticBufferRodLossPerMhz) * F + IC(icx::ElectroAcousticBufferRodLoss) +
                         IC(icx::ElectroAcousticBufferRodLossPerMhz2) * F * F) *
                        IC(icx::ElectroAcousticBufferRodLength) * 100.0f;
  });
  r.step([&] {
    dbg.BufferRodPhaseShift = PhaseReduce(float(360.0 * F * double(IC(icx::ElectroAcousticBufferRodDelay)) * 1e7));
  });
  r.step([&] {
    // Zero at the calibration temperature; 5 degrees above it, a coefficient of 2 gives 10.
    last.ExpectedPhaseChange = float((temperatureC - double(IC(icx::ElectroAcousticCalibrationTemp))) *
                                     IC(icx::ElectroAcousticPhaseTempCoef));
  });
  r.step([&] {
    // The expected change only picks the branch; the result itself comes from the measured h.
    last.DeltaPhaseAtReflection = h + 90.0f * float(ReflectionBranch(h, last.ExpectedPhaseChange));
  });
  r.step([&] {
    // An echo probe has no gap to cross, so its model phase is 0. Otherwise a gap of 0.75 at F = 1
    // and a speed of 1500 gives half a turn, 180.
    const double x = echoProbe ? 0.0 : double(Gap(1)) / 1000.0;
    dbg.ModelColloidPhase = PhaseReduce(float(360.0 * x * 1e6 * F / w.ModelColloidSoundSpeed(f)));
  });
  r.step([&] {
    GridPoint& t = w.SensorLoss(f, 0);
    if (echoProbe) {
      const float loss = EchoTransducerLoss(probe, w.SensorLoss(f, 1).magnitude, dbg.BufferRodLoss);
      t.magnitude = loss;
      t.phase = last.DeltaPhaseAtReflection;
    } else {
      // The phase is written only for an echo probe; here gap 0 keeps the phase it had.
      t.magnitude = ModelTransducerLossOf(probe, w.ModelTransducerLoss(f));
    }
  });
  // Lifts the NotComputed mark set before the loop; the mark on ColloidLoss(f, 0) stays at this
  // stage.
  r.step([&] { w.SensorLoss(f, 0).status = 0; });
  if (ZetaBoxes(r)) {
    r.step([&] {
      auto line = [](const char* label, float v, const char* pattern) {
        return QString::fromUtf8(label) + "\t" + rt::Format(v, QString::fromUtf8(pattern)) + "\n";
      };
      const GridPoint& t = w.SensorLoss(f, 0);
      Info(line("Buffer rod loss, db", dbg.BufferRodLoss, "##0.0") +
               line("ModelColloidPhase", dbg.ModelColloidPhase, "#00.0") +
               line("cviTransducerPhaseShift", dbg.cviTransducerPhaseShift, "#00.0") +
               line("BufferRodPhaseShift", dbg.BufferRodPhaseShift, "#00.0") +
               line("DeltaPhaseAtReflection", last.DeltaPhaseAtReflection, "#00.0") +
               line("TransducerLoss.magnitude", t.magnitude, "#00.0") + line("TransducerLoss.phase", t.phase, "#00.0"),
           "TransducerLoss Calculation at f#" + rt::StrInt(f));
    });
  }
}

}  // namespace

void ReduceCviTransducer(ReductionRun& r, bool calibrate, double temperatureC, CviLastFrequency& last) {
  r.step([&] { r.host.DoEvents(); });
  SetModels(r);
  for (int f = 1; f <= r.grid.fnum; ++f) {
    // Marked for all frequencies before the first is reduced, so a row still waiting does not pass
    // for a result.
    r.step([&] { r.w.SensorLoss(f, 0).status = GridStatus::NotComputed; });
    r.step([&] { r.w.ColloidLoss(f, 0).status = GridStatus::NotComputed; });
  }
  // Built once, since it depends on fixed values and not on the frequency.
  const ProbeModel probe = MakeProbeModel();
  if (ZetaBoxes(r)) r.step([&] { Info(ProbeModelText(probe), QStringLiteral("Buffer rod calculations")); });
  for (int f = 1; f <= r.grid.fnum; ++f) ReduceFrequency(r, f, probe, calibrate, temperatureC, last);
}
