/*
 * Fills SensorLevel with made-up readings computed from model curves plus random scatter.
 * SimulateFirstGrid tries the grid's lists on local arrays first, and only when they pass lets the
 * caller replace the current grid, fills the shared Freq and Gap and calls SimulateSensorLevel.
 * That evaluates the curves over Freq, writes the reference in column 0 and then the gaps by
 * measurement type. Column 0 has to come first because every simulated phase builds on the
 * reference phase. The order of the random draws is part of the result: adding, dropping or moving
 * one changes all the values after it.
 */
#include "reduction/SimulatedData.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/NumericHelpers.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/Random.h"
#include "state/reduction/GridData.h"
#include "reduction/LogPolynomial.h"
#include "state/reduction/ReductionState.h"
#include "state/run/GridArrays.h"

namespace {

// The quartz on the far side of the impedance probe's buffer, 10^6 kg/(m² s).
constexpr float kQuartzImpedance = 15.5f;
// Frequency indices 6, 10 and 14 (bits f - 1) are the time-of-flight frequencies.
constexpr int kTimeOfFlightMask = 0x2220;

// Places the values from index 0 upwards and relies on the rest being zero; there must be no more
// than upper + 1 values.
rt::Array<float> Coefficients(int upper, std::initializer_list<float> values) {
  rt::Array<float> c(0, upper);
  int j = 0;
  for (float v : values) c(j++) = v;
  return c;
}

// Colloid attenuation, dB/cm/MHz, by sample description (compared exactly).
rt::Array<float> SampleAttenuationCoef(float code) {
  // Codes 3 and 4 share one curve, and a code that matches none gets no coefficients at all.
  if (code == 0) return Coefficients(8, {0, 0.1f});
  if (code == 1) return Coefficients(8, {1, 4, -1.5f});
  if (code == 2) return Coefficients(8, {4, 16, -6, 0, 0.7f, 0, 0, 0, -0.015f});
  if (code == 3 || code == 4) return Coefficients(8, {1, 4, -3.4f, 0, 0.7f, 0, 0, 0, -0.015f});
  if (code == 5) return Coefficients(8, {0, 2, 4});
  return Coefficients(8, {});
}

// (r - 0.5) x the setting: one draw.
float Scatter(int setting) { return (rnd::Next() - 0.5f) * SimulationParams(setting); }

// Brings an angle into 0 to 360 degrees. Rounding down makes it work below zero too: -30 becomes
// 330, and 765 becomes 45.
float Wrap(float degrees) { return degrees - 360.0f * std::floor(degrees / 360.0f); }

// The S/N a level brings: full below the noise floor of -80 dBm falls off 0.1 dB a dB.
float SNOfLevel(float dbm) { return dbm > -80.0f ? 60.0f : 60.0f + (dbm + 80.0f) * 0.1f; }

// These helpers replace one field of the packed flags. They do not trim the new value, so callers
// must keep it within its field, as the caps at 15 below do.
int16_t WithMask(int16_t flags, int mask) { return int16_t((flags & ~GridFlags::MaskBits) | mask); }
int16_t WithAttNo(int16_t flags, int attNo) {
  return int16_t((flags & GridFlags::LowBits) | (attNo << GridFlags::AttNoShift));
}
int16_t WithPulseCode(int16_t flags, int code) { return int16_t((flags & ~GridFlags::PulseCodeBits) | (code << 8)); }
// Keeps the top four status bits and clears the twelve below them.
int16_t ClearedLowStatus(int16_t status) { return int16_t(status & 0xF000); }
// Mask value and bits 8-15 cleared, the time-of-flight bits 4-7 kept.
int16_t OnlyTimeOfFlightBits(int16_t flags) { return int16_t(flags & 0x00F0); }

// The curves run over the indices of Freq, so Freq must already hold the grid's frequencies when
// they are evaluated.
struct Models {
  rt::Array<float> L, P, A, C;  // dB, degrees, dB/cm/MHz, m/s
};

Models EvaluateModels(const GridRecord& grid) {
  const int n = Freq.ubound();
  Models m;
  m.L.redim(1, n);
  m.P.redim(1, n);
  m.A.redim(1, n);
  m.C.redim(1, n);
  // The attenuation grid gets a lossier transducer curve than the other types.
  const rt::Array<float> loss = grid.param == GridParam::Attenuation ? Coefficients(5, {87, 0, -62, 28}) : Coefficients(5, {30, 0, -20, 10});
  EvalLogPolynomial(m.L, Freq, loss, 0, 150);
  EvalLogPolynomial(m.P, Freq, Coefficients(5, {38}), 0, 360);
  const rt::Array<float> atten = SampleAttenuationCoef(SimulationParams(simparam::SampleDescription));
  // This is the grid's first draw. It shifts the whole speed curve, so all frequencies and gaps
  // share one sound-speed error instead of scattering separately.
  const float c0 = SimulationParams(simparam::SoundSpeed) + Scatter(simparam::SoundSpeedError);
  EvalLogPolynomial(m.A, Freq, atten, 0, 100);
  EvalLogPolynomial(m.C, Freq, Coefficients(5, {c0, 40, -10, 1}), 1000, 2000);
  return m;
}

void ShowModelTable(const GridRecord& grid, const Models& m) {
  QString text = QStringLiteral("f     db/cm/MHz   m/sec\n");
  for (int f = 1; f <= grid.fnum; ++f)
    text += rt::Format(f, "00") + rt::Format(m.A(f), "   0000.0000") + rt::Format(m.C(f), "    0000.00") + "\n";
  prompts::MsgBox(text, prompts::OKOnly | prompts::Information, QStringLiteral("Simulated Colloid"));
}

void SimulateReference(const GridRecord& grid) {
  for (int f = 1; f <= grid.fnum; ++f) {
    GridPoint& p = SensorLevel(f, 0);
    p.flags = WithMask(p.flags, 2);
    p.status = ClearedLowStatus(p.status);
    p.flags = WithAttNo(p.flags, 12);
    p.flags = WithPulseCode(p.flags, 0);
    // Three draws a frequency, in the order level, phase, S/N.
    p.magnitude = -10.0f + Scatter(simparam::RefLevelScatter);
    p.phase = 45.0f + Scatter(simparam::RefPhaseScatter);
    p.SN = 60.0f + Scatter(simparam::RefSNScatter);
    p.CGDelayOptimum = p.SN;
    // Index 6 shifts 0x2220 down to 0x111, whose lowest bit is set. The mask covers sixteen
    // indices, and the bound also keeps the shift within the width of an int on long frequency
    // lists.
    const bool timeOfFlight = f <= 16 && ((kTimeOfFlightMask >> (f - 1)) & 1);
    p.flags = int16_t(timeOfFlight ? (p.flags & ~GridFlags::TimeOfFlightNotTaken)
                                   : (p.flags | GridFlags::TimeOfFlightNotTaken));
  }
}

// The corner points a measurement would skip get mask 0 or 1; one point carries an outlaw.
int AttenuationMask(int f, int g, int fnum, int gnum) {
  // With 18 frequencies and 21 gaps, sums of 38 and 39 give mask 0 (three points), 37 gives mask 1
  // (three more), and so does the point (1, 1). The first test wins where a tiny grid meets
  // several.
  const int s = f + g;
  if (s >= gnum + fnum - 1) return 0;
  if (s == gnum + fnum - 2) return 1;
  if (s == 2) return 1;
  return 2;
}

void SimulateAttenuation(const GridRecord& grid, const Models& m) {
  const int fnum = grid.fnum, gnum = grid.gnum;
  for (int g = 1; g <= gnum; ++g) {
    for (int f = 1; f <= fnum; ++f) {
      GridPoint& p = SensorLevel(f, g);
      const int mask = AttenuationMask(f, g, fnum, gnum);
      p.flags = WithMask(p.flags, mask);
      if (mask < 2) {
        // Skipped points make no draws, so changing which points are masked also changes the
        // scatter of those after them.
        p.status = int16_t(ClearedLowStatus(p.status) + GridStatus::NotMeasured);
        continue;
      }
      p.status = ClearedLowStatus(p.status);
      p.flags = WithAttNo(p.flags, std::min(f, 15));
      // The code rises by one every second gap: gap 5 gets 2, and from gap 30 on it stays at 15.
      p.flags = WithPulseCode(p.flags, std::min(g / 2, 15));
      // A 5 mm gap at 10 MHz and 1 dB/cm/MHz costs 0.1 x 5 x 10 x 1 = 5 dB.
      const float path = 0.1f * Gap(g) * Freq(f) * m.A(f);  // the gap in cm times dB/cm
      p.magnitude = 30.0f - path - m.L(f) + Scatter(simparam::LevelScatter);
      // Gap in mm times MHz times 1000 over m/s is the number of wavelengths in the gap: 1 mm at
      // 1.5 MHz and 1500 m/s is one, or 360 degrees.
      const float turns = Gap(g) * 360.0f * Freq(f) * 1000.0f / m.C(f);
      // Scatter is added after wrapping, so a phase can lie slightly below 0 or above 360.
      p.phase = Wrap(turns + m.P(f) + SensorLevel(f, 0).phase) + Scatter(simparam::PhaseScatter);
      p.SN = SNOfLevel(p.magnitude);
      // The flag is read from column 0, so only the reference's time-of-flight frequencies
      // qualify, and then only at gaps above 0.5 mm.
      if ((SensorLevel(f, 0).flags & GridFlags::TimeOfFlightNotTaken) || Gap(g) <= 0.5f) {
        p.flags = int16_t(p.flags | GridFlags::TimeOfFlightNotTaken);
      } else {
        // Counted in 0.1 us: 1 mm at 1500 m/s adds 6.67 to the 70.
        p.CGDelayOptimum = 70.0f + 10000.0f * Gap(g) / m.C(f);  // 7 us plus the travel time
        p.flags = int16_t(p.flags & ~GridFlags::TimeOfFlightNotTaken);
      }
    }
  }
  // Puts the outlaw at a fixed place inside the grid: 18 frequencies and 21 gaps give (7, 16). The
  // lower bound of 1 matters for one or two frequencies, where rounding down gives 0. Only the
  // level moves; the S/N keeps the value computed before.
  const int fo = std::max(1, int(std::floor(0.4 * fnum)));
  const int go = std::max(1, int(std::floor(0.8 * gnum)));
  SensorLevel(fo, go).magnitude += SimulationParams(simparam::OutlawError);
}

void SimulateConductivityOrCvi(const GridRecord& grid, const Models& m) {
  for (int g = 1; g <= grid.gnum; ++g) {
    for (int f = 1; f <= grid.fnum; ++f) {
      GridPoint& p = SensorLevel(f, g);
      p.flags = OnlyTimeOfFlightBits(p.flags);
      // Neither level nor phase depends on the gap, so the gaps differ by scatter alone.
      p.magnitude = 30.0f - m.L(f) + Scatter(simparam::LevelScatter) - 20.0f;
      p.phase = Wrap(SensorLevel(f, 0).phase + m.P(f) + 10.0f) + Scatter(simparam::PhaseScatter);
      p.SN = SNOfLevel(p.magnitude);
    }
  }
}

QString Line(const QString& label, const QString& value) { return label + "\t" + value + "\n"; }

void SimulateImpedance(const GridRecord& grid, const Models& m) {
  const float M = IC(icx::ImpedanceBufferImpedance);
  const float K = SimulationParams(simparam::SampleImpedance);
  // The share of energy crossing between buffer and quartz, 4 x M x 15.5 / (M + 15.5)^2. A buffer
  // of 3 gives 0.543, which is 3.4 dB lost on reflection and 2.65 dB on each crossing.
  const float T = 62.0f * M / ((M + kQuartzImpedance) * (M + kQuartzImpedance));
  const float RL = -10.0f * std::log10(1.0f - T);
  const float TL = -10.0f * std::log10(T);
  // Equals ((K - M) / (K + M))^2: a sample of 1.5 against a buffer of 3 gives 0.111, or 9.5 dB.
  // Equal impedances would give 0 and an infinite loss, so the floor below holds it at 80 dB.
  float R = 1.0f - 4.0f * M * K / ((K + M) * (K + M));
  if (R < 1e-8f) R = 1e-8f;
  const float SRL = -10.0f * std::log10(R);
  constexpr float kCouplerTransmission = 0.1f, kCouplerReflection = 10.0f;
  prompts::MsgBox(Line("Coupler Transmission Loss, db", rt::Format(kCouplerTransmission, "0.00")) +
                      Line("Coupler Reflection Loss, db", rt::Format(kCouplerReflection, "0.000")) +
                      Line("Ref Reflection Coef", rt::Format(1.0f - T, "0.000")) +
                      Line("Ref Reflection Loss, db", rt::Format(RL, "0.00")) +
                      Line("Ref Transmission Coeff", rt::Format(T, "0.000")) +
                      Line("Ref Transmission Loss, db", rt::Format(TL, "0.00")) +
                      Line("Buffer Impedance ", rt::Format(M, "0.000")) +
                      Line("Sample Impedance ", rt::Format(K, "0.000")) +
                      Line("Sample Reflection Coeff ", rt::Format(R, "0.00000")) +
                      Line("Sample Reflection Loss, db", rt::Format(SRL, "##0.0")),
                  prompts::OKOnly | prompts::Information, QStringLiteral("Simulation of SensorLevel"));
  // The reference echo comes inverted off the harder quartz; a sample harder than the
  // buffer reflects uninverted, so it lies 180 degrees from the reference.
  const float sampleTurn = K < M ? 0.0f : 180.0f;
  for (int g = 1; g <= grid.gnum; ++g) {
    for (int f = 1; f <= grid.fnum; ++f) {
      GridPoint& p = SensorLevel(f, g);
      p.flags = OnlyTimeOfFlightBits(p.flags);
      const float ref = SensorLevel(f, 0).phase;
      float buffer = 0, total = 0;
      // Gap 1 stands for the reference echo and the later gaps for the sample echo.
      if (g == 1) {
        total = 2.0f * m.L(f) + kCouplerTransmission + RL + kCouplerReflection;
        p.magnitude = 30.0f - total + Scatter(simparam::LevelScatter);
        p.phase = Wrap(2.0f * m.P(f) + ref) + Scatter(simparam::PhaseScatter);
      } else {
        const float F = Freq(f);
        // Loss for one pass through the buffer; the factor 100 turns its length from metres into
        // cm. The total doubles it, as it does the transducer and crossing losses, for the way out
        // and back.
        buffer = (IC(icx::ImpedanceBufferLoss) + IC(icx::ImpedanceBufferLossPerMhz) * F +
                  IC(icx::ImpedanceBufferLossPerMhz2) * F * F) *
                 IC(icx::ImpedanceBufferLength) * 100.0f;
        total = 2.0f * m.L(f) + kCouplerTransmission + 2.0f * TL + 2.0f * buffer + SRL + kCouplerReflection;
        p.magnitude = 30.0f - total + Scatter(simparam::LevelScatter);
        p.phase = Wrap(2.0f * m.P(f) + ref + sampleTurn) + Scatter(simparam::PhaseScatter);
      }
      p.SN = SNOfLevel(p.magnitude);
      const QString at = g == 1 ? QStringLiteral("1") : QStringLiteral("g");
      QString text = Line("Sim TransducerLoss, db", rt::Format(m.L(f), "#0.0")) +
                     Line("Sim SensorLevel(f,g), dbm", rt::Format(p.magnitude, "#0.0")) +
                     Line("Sim Buffer rod Loss, db  ", rt::Format(buffer, "##0.0"));
      text += g == 1 ? Line("TotRefReflectionLoss, db ", rt::Format(total, "0.000"))
                     : Line("TotSampleReflectionLoss, db", rt::Format(total, "##0.0"));
      text += Line("SensorLevel(f, " + at + ").magnitude, dbm", rt::Format(p.magnitude, "#00.0")) +
              Line("SensorLevel(f, " + at + ").phase, deg", rt::Format(p.phase, "#00.0"));
      // One message for each point, so 18 frequencies and 2 gaps show 36 after the summary above.
      prompts::MsgBox(text, prompts::OKOnly | prompts::Information,
                      "Simulation of SensorLevel(" + rt::StrInt(f) + "," + rt::StrInt(g) + ")");
    }
  }
}

struct GridLists {
  rt::Array<float> freq;  // 1..fnum
  rt::Array<float> gaps;  // 1..gnum
};

// The frequency and gap lists of a grid of type 1..4, or the text that refuses it.
QString BuildLists(const GridRecord& g, GridLists& lists) {
  // The counts are checked before the lists are sized by them. Everything is filled into the
  // caller's lists, so a refusal leaves Freq and Gap as they were.
  if (g.fnum < 1) return QStringLiteral("No data simulated: the first grid has no frequencies");
  if (g.gnum < 1) return QStringLiteral("No data simulated: the first grid has no gaps");
  const QString badFrequency = QStringLiteral("No data simulated: the first grid has a frequency of 0 MHz or less");
  lists.freq.redim(1, g.fnum);
  lists.gaps.redim(1, g.gnum);
  try {
    FillSpacedArray(g.flo, g.fhi, g.fdir, g.fscale, lists.freq);
  } catch (const rt::RuntimeError&) {
    return badFrequency;  // a logarithmic scale from 0 MHz or below
  }
  // Catches lists that fill without raising yet hold a frequency of 0 or less; the negated test
  // also stops a value that is not a number.
  for (int i = 1; i <= g.fnum; ++i)
    if (!(lists.freq(i) > 0)) return badFrequency;
  try {
    FillSpacedArray(g.glo, g.ghi, g.gdir, g.gscale, lists.gaps);
  } catch (const rt::RuntimeError&) {
    return QStringLiteral("No data simulated: the first grid's gaps cannot be spaced logarithmically from 0 mm");
  }
  return {};
}

bool Simulable(const GridRecord& g) { return g.param >= GridParam::Attenuation && g.param <= GridParam::Impedance; }

}  // namespace

QString SimulationRefusal(const GridRecord& first) {
  // Also empty for a type that is not simulated at all, so an empty text alone does not promise
  // data.
  if (!Simulable(first)) return {};
  GridLists lists;
  return BuildLists(first, lists);
}

SimulationResult SimulateFirstGrid(const GridRecord& first, const std::function<void()>& takeGrid,
                                   ReductionHost& host) {
  GridLists lists;
  if (Simulable(first)) {
    const QString refusal = BuildLists(first, lists);
    if (!refusal.isEmpty()) {
      host.ShowStatus(refusal);
      return SimulationResult::Refused;
    }
  }
  // Comes after the refusal, which must leave the current grid alone, but before the type check,
  // because an unsimulated type still replaces it. `first` is read again afterwards and must stay
  // valid through this call.
  takeGrid();
  static const char* const kGenerating[] = {"Generating Simulated Attenuation data for this grid",
                                            "Generating Simulated Conductivity data for this grid",
                                            "Generating Simulated CVI data for this grid",
                                            "Generating Simulated Impedance data for this grid"};
  if (!Simulable(first)) {
    host.ShowStatus(QStringLiteral("No data requested"));
    return SimulationResult::NoDataRequested;
  }
  // The texts stand in the order of types 1 to 4; the check above keeps the index in range.
  host.ShowStatus(QString::fromUtf8(kGenerating[first.param - 1]));

  FillGridArrays(first, Freq, Gap);  // the lists above passed, so this cannot raise
  QStringList freqTexts, gapTexts;
  for (int i = 1; i <= first.fnum; ++i) freqTexts << rt::Format(Freq(i), "##0.###");
  for (int g = 1; g <= first.gnum; ++g) gapTexts << rt::Format(Gap(g), "#0.###");
  host.FillGridLists(freqTexts, gapTexts);
  SimulateSensorLevel(first, host);
  host.SetEnabled(QStringLiteral("mnuTCalculateArrays"), true);
  return SimulationResult::Simulated;
}

void SimulateSensorLevel(const GridRecord& grid, ReductionHost& host) {
  const Models m = EvaluateModels(grid);
  if (host.IsChecked(QStringLiteral("mnuTMBAtten"))) ShowModelTable(grid, m);
  // Gap index 0 is the reference column, so the second dimension starts at 0.
  SensorLevel.redim(1, grid.fnum, 0, grid.gnum);
  SimulateReference(grid);
  switch (grid.param) {
    case GridParam::Attenuation: SimulateAttenuation(grid, m); break;
    case GridParam::Conductivity:
    case GridParam::CVI: SimulateConductivityOrCvi(grid, m); break;
    case GridParam::Impedance: SimulateImpedance(grid, m); break;
    default: break;
  }
}
