#include "acquisition/ProcessRF.h"

#include <algorithm>
#include <cmath>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ErrorReport.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/SpProtocol.h"
#include "state/protocol/GridRecord.h"
#include "sp/SpState.h"

float GainDb = 0;
Array2D<float> QuadSineData(0, 6, 0, 21);
Array2D<float> QuadCosineData(0, 6, 0, 21);

namespace {

const QString kProcedure = QStringLiteral(".processRF");

constexpr double kPi = 3.141593;
constexpr double kDegreesPerRadian = 57.29583;
constexpr double kMagnitudeFloor = 0.000001;
constexpr double kNoiseFloor = 1e-20;
constexpr double kQuietNoise = 1e-10;
constexpr double kSnrCeiling = 90;
constexpr int32_t kHugeShortfallCount = 2000000;
constexpr int32_t kNeverExceedCount = 3000000;
constexpr double kPeriodClockHz = 10000000;
constexpr int kLowestWalkAttNo = 1;
constexpr int kHighestWalkAttNo = 12;

// The arithmetic rules of a step: a failure raises and the step's target keeps its value.
double Div(double a, double b) {
  if (b == 0) rt::Raise(a == 0 ? rt::ErrOverflow : rt::ErrDivisionByZero);
  return a / b;
}
double Log10(double x) {
  if (!(x > 0)) rt::Raise(rt::ErrInvalidCall);
  return std::log(x) / std::log(10.0);
}
double Sqrt(double x) {
  if (x < 0) rt::Raise(rt::ErrInvalidCall);
  return std::sqrt(x);
}
float Sng(double x) {
  if (std::isnan(x)) rt::Raise(rt::ErrOverflow);
  return rt::CSng(x);
}
// dBm of a voltage into 50 ohm.
double Dbm(double volts) { return 10.0 * Log10(volts * volts / 50.0) + 30.0; }

int AttIndex(double number) { return rt::CInt(number); }

float DbTotal(const RFPanel& panel, int n) {
  if (!panel.dBTotal) rt::Raise(rt::ErrObjectVariable);
  return panel.dBTotal(n);
}

bool Run(const std::function<void()>& statement) { return Step(kSpObjectName, kProcedure, statement); }

// The pulse count that reaches the target: a power of two times 100, the smallest of at
// least 200 that is not below `k`.
float BinaryCount(float k) {
  if (k <= 0) return 0;
  double count = 200;
  while (count < double(k)) count *= 2;
  return Sng(count);
}

// One collection's working values as the stages hand them on; each stage is one step of the
// processing and keeps its own failure to itself.
struct Collection {
  RFRecord& RF;
  const RFPanel& panel;
  RFPanelOutputs* outputs;
  float S = 0, C = 0;
  float M = 0, L = 0, NE = 0, NM = 0, SNR = 0, SNRe = 0, NL = 0, AGC = 0, AE = 0;

  void demodulate();
  void receiveGain();
  void keepVideo();
  void removeConverterOffsets();
  void keepQuadratureData();
  void correctQuadratureImbalance();
  void removeElectroacousticBackground();
  void showCorrected();
  void magnitude();
  void phase();
  void level();
  void noise();
  void signalToNoise();
  void sensorLevels();
  void pulsesToTarget();
  void peakMagnitude();
  void attenuationError();
  void optimumAttenuator();
  void phaseNoise();
  void engineeringBox();
};

// Demodulation: the signal has opposite signs in the plus and minus sets.
void Collection::demodulate() {
  Run([&] {
    const double sign = panel.disablePhaseDemodulation ? 1.0 : -1.0;
    S = Sng((double(RF(1)) + sign * double(RF(3))) / 2.0);
    C = Sng((double(RF(2)) + sign * double(RF(4))) / 2.0);
  });
}

void Collection::receiveGain() {
  Run([&] {
    const double tgWidth = rt::CDblText(panel.TGWidth);
    const int n = AttIndex(rt::Val(panel.AttNo));
    GainDb = Sng(ReceiveGainDb(double(IC(icx::SpRfGain)), double(DbTotal(panel, n)), tgWidth));
  });
}

// The video values before any correction.
void Collection::keepVideo() {
  Run([&] {
    RF(rfslot::VideoSin) = S;
    RF(rfslot::VideoCos) = C;
  });
}

void Collection::removeConverterOffsets() {
  Run([&] { S = Sng(double(S) - double(IC(icx::SpOffsetSin))); });
  Run([&] { C = Sng(double(C) - double(IC(icx::SpOffsetCos))); });
}

// What the quadrature-mixer calibration reads of the passes fn 1..6.
void Collection::keepQuadratureData() {
  Run([&] {
    const int fn = ThisGrid.fn, gn = ThisGrid.gn;
    if (fn >= 1 && fn <= 6 && gn <= 21) {
      QuadSineData(fn, gn) = S;
      QuadCosineData(fn, gn) = C;
    }
  });
}

// Quadrature gain and phase imbalance of the mixer, on the sine value.
void Collection::correctQuadratureImbalance() {
  double xFactor = 0, yFactor = 0, Slope = 0, xq = 0, yq = 0, yintercept = 0;
  float p = 0;
  Run([&] { p = Sng(double(IC(icx::SpQuadPhaseBalance)) * kPi / 180.0); });
  Run([&] { xFactor = Div(-std::sin(double(p)), double(IC(icx::SpQuadGainBalance))); });
  Run([&] { yFactor = Div(std::cos(double(p)), double(IC(icx::SpQuadGainBalance))); });
  Run([&] { Slope = std::tan(double(p)); });
  Run([&] {
    xq = xFactor * double(S);
    yq = yFactor * double(S);
    yintercept = yq - xq * Slope;
  });
  Run([&] { S = Sng(double(C) * Slope + yintercept); });
}

// Electroacoustic background, held normalised to the receive gain.
void Collection::removeElectroacousticBackground() {
  Run([&] {
    if (panel.Mux.left(6) != QLatin1String("&H200C")) return;
    const float k = Sng(std::pow(10.0, double(GainDb) / 20.0));
    const double backgroundSin = double(IC(icx::ElectroAcousticBackgroundSine));
    const double backgroundCos = double(IC(icx::ElectroAcousticBackgroundCosine));
    if (ThisGrid.AuxInfo2 == 1) {
      S = Sng(double(S) - (double(IC(icx::ElectroAcousticOffsetSine)) + backgroundSin) * k);
      C = Sng(double(C) - (double(IC(icx::ElectroAcousticOffsetCosine)) + backgroundCos) * k);
    } else {
      S = Sng(double(S) - backgroundSin * k);
      C = Sng(double(C) - backgroundCos * k);
    }
  });
}

// The corrected sine and cosine, shown on the output labels.
void Collection::showCorrected() {
  if (outputs) {
    Run([&] { outputs->sine = rt::Format(S, "#0.0000000"); });
    Run([&] { outputs->cosine = rt::Format(C, "#0.0000000"); });
  }
}

void Collection::magnitude() {
  Run([&] {
    M = Sng(std::max(Sqrt(double(S) * S + double(C) * C), kMagnitudeFloor));
    RF(rfslot::VideoMagnitude) = M;
  });
}

// Phase, 0 up to 360.
void Collection::phase() {
  Run([&] {
    if (C == 0) C = float(kNoiseFloor);
    // Each turn is taken on the single value, so a phase just below 0 that rounds to 360
    // comes out as 0.
    float phi = Sng(std::atan(double(S) / double(C)) * kDegreesPerRadian);
    if (C < 0) phi = Sng(double(phi) + 180);
    if (phi < 0) phi = Sng(double(phi) + 360);
    if (phi >= 360) phi = Sng(double(phi) - 360);
    if (phi < 0) phi = Sng(double(phi) + 360);
    RF(rfslot::VideoPhase) = phi;
  });
}

// The level into 50 ohm.
void Collection::level() {
  Run([&] {
    L = Sng(Dbm(M));
    RF(rfslot::VideoMagn) = L;
  });
}

// Noise: from the spread of the extremes, and from the rms about the averages.
void Collection::noise() {
  Run([&] {
    float A[5] = {};
    for (int i = 1; i <= 4; ++i) {
      const double range = double(RF(i + 8)) - double(RF(i + 12));
      A[i] = Sng(range * range / 36.0);
    }
    NE = Sng(std::max(0.5 * Sqrt(double(A[1]) + A[2] + A[3] + A[4]), kNoiseFloor));
  });
  Run([&] {
    float B[5] = {};
    for (int i = 1; i <= 4; ++i) {
      const double rms = RF(i + 4), avg = RF(i);
      B[i] = Sng(std::max(0.0, rms * rms - avg * avg));
    }
    NM = Sng(std::max(0.5 * Sqrt(double(B[1]) + B[2] + B[3] + B[4]) * 0.66, kNoiseFloor));
  });
}

// Signal-to-noise of the pulses collected.
void Collection::signalToNoise() {
  Run([&] {
    if (RF(0) > 0) {
      auto snr = [&](double noise) {
        if (noise <= kQuietNoise) return kSnrCeiling;
        return std::min(kSnrCeiling, 20.0 * Log10(double(M) * Sqrt(RF(0)) / noise));
      };
      SNR = Sng(snr(NM));
      SNRe = Sng(snr(NE));
    } else {
      prompts::MsgBox("trf(0) = " + rt::CStrSng(RF(0)) + "  Can not be less than zero!");
      RF(0) = 0.1f;
    }
  });
}

void Collection::sensorLevels() {
  Run([&] { RF(rfslot::SensorLevelDbm) = Sng(double(L) - double(GainDb)); });
  Run([&] { RF(rfslot::NoiseMagn) = NM; });
  Run([&] { RF(rfslot::SNR) = SNR; });
  Run([&] { NL = Sng(Dbm(NM)); });
  Run([&] { RF(rfslot::VideoNoise) = Sng(double(NL) - double(GainDb)); });
  if (outputs) Run([&] { outputs->estSN = rt::Format(SNRe, "#0.000"); });
}

// Pulses to the grid's target.
void Collection::pulsesToTarget() {
  float K = 0;
  Run([&] {
    const double have = RF(0);
    const double snr = RF(rfslot::SNR);
    if (snr > ThisGrid.SNTarget || snr < ThisGrid.SNAbort) {
      K = RF(0);
    } else {
      // 3 dB beyond the target, at 10 dB a decade of pulses.
      const float E = Sng(Log10(have) + (double(ThisGrid.SNTarget) + 3.0 - double(SNR)) / 10.0);
      K = E < 10 ? Sng(std::floor(std::pow(10.0, double(E)))) : float(kHugeShortfallCount);
    }
  });
  Run([&] { K = std::min(K, float(kNeverExceedCount)); });
  Run([&] {
    const float limit = Sng(Div(kPeriodClockHz * double(ThisGrid.ITMax), rt::Val(panel.Period)));
    K = std::min(K, limit);
  });
  Run([&] { K = BinaryCount(K); });
  Run([&] {
    if (double(K) - double(RF(0)) < 100) K = RF(0);
  });
  Run([&] { RF(rfslot::NoPulsestoTarget) = K; });
}

// Peak magnitude from the sine and cosine extremes of both sets.
void Collection::peakMagnitude() {
  Run([&] {
    double xs = 0, xc = 0;
    for (int k : {9, 11, 13, 15}) xs = std::max(xs, std::fabs(double(RF(k))));
    for (int k : {10, 12, 14, 16}) xc = std::max(xc, std::fabs(double(RF(k))));
    AGC = Sng(std::max(std::sqrt(xs * xs + xc * xc), kMagnitudeFloor));
    RF(rfslot::AGCSignal) = AGC;
  });
}

// Attenuation error against the converter's wanted peak, 3 x the reference.
void Collection::attenuationError() {
  Run([&] {
    const float reference = rt::CDblText(panel.Lo1) < 145 ? 0.3f : 0.5f;
    AE = Sng(-20.0 * Log10(double(AGC) / (3.0 * reference)));
    RF(rfslot::AttErr) = AE;
  });
}

// The attenuator whose total comes nearest the attenuation wanted.
void Collection::optimumAttenuator() {
  Run([&] {
    int o = AttIndex(RF(rfslot::AttNoUsed));
    const float target = Sng(double(DbTotal(panel, o)) - double(AE));
    if (AE > 0) {
      while (o > kLowestWalkAttNo && double(DbTotal(panel, o)) > double(target) + 10) --o;
    } else {
      while (o < kHighestWalkAttNo && double(DbTotal(panel, o)) < target) ++o;
    }
    RF(rfslot::OptimumAttNo) = float(o);
  });
}

// Phase noise of the plus set.
void Collection::phaseNoise() {
  Run([&] {
    const float v = Sng(std::sqrt(double(RF(1)) * RF(1) + double(RF(2)) * RF(2)));
    if (v > 0) {
      const double ds = double(RF(9)) - RF(13), dc = double(RF(10)) - RF(14);
      RF(rfslot::PhaseNoise) = Sng(50.0 * std::sqrt(std::fabs(ds * ds - dc * dc)) / v);
    }
  });
}

// Engineering box; Cancel switches the boxes off.
void Collection::engineeringBox() {
  if (SpMessageBoxes) {
    Run([&] {
      QString text;
      MakeRFMsgString(RF, text);
      if (prompts::MsgBox(text, prompts::OKCancel | prompts::Information, "ProcessRF - Outputs") == prompts::Cancel)
        SpMessageBoxes = false;
    });
  }
}

}  // namespace

void processRF(RFRecord& RF, const RFPanel& panel, RFPanelOutputs* outputs) {
  Collection k{RF, panel, outputs};
  k.demodulate();
  k.receiveGain();
  k.keepVideo();
  k.removeConverterOffsets();
  k.keepQuadratureData();
  k.correctQuadratureImbalance();
  k.removeElectroacousticBackground();
  k.showCorrected();
  k.magnitude();
  k.phase();
  k.level();
  k.noise();
  k.signalToNoise();
  k.sensorLevels();
  k.pulsesToTarget();
  k.peakMagnitude();
  k.attenuationError();
  k.optimumAttenuator();
  k.phaseNoise();
  k.engineeringBox();
}

void ResetProcessRFState() {
  GainDb = 0;
  QuadSineData.redim(0, 6, 0, 21);
  QuadCosineData.redim(0, 6, 0, 21);
}
