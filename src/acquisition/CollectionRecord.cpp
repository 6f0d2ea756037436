#include "acquisition/CollectionRecord.h"

#include <cmath>

#include "core/ErrorReport.h"
#include "platform/NumberForms.h"

namespace {

struct MsgLine {
  const char* label;
  int slot;
  int tabs;
  const char* pattern;
  bool emptyLineAfter;
};

constexpr const char* kVolts8 = " 0.00000000;-0.00000000";
constexpr const char* kVideoVolts = "   0.00000000;  -0.00000000";

constexpr MsgLine kLines[] = {
    {"OptimumAttNo", rfslot::OptimumAttNo, 1, "#0", false},
    {"AGCSignal(V)", rfslot::AGCSignal, 1, "   0.000", false},
    {"SensorLevel(dbm)", rfslot::SensorLevelDbm, 1, " ##0.0;-##0.0", false},
    {"NoiseMagn(V)", rfslot::NoiseMagn, 1, kVolts8, false},
    {"VideoMagnitude(V)", rfslot::VideoMagnitude, 1, kVideoVolts, false},
    {"VideoCos(V)", rfslot::VideoCos, 1, kVideoVolts, false},
    {"VideoSin(V)", rfslot::VideoSin, 1, kVideoVolts, false},
    {"AttErr(db)", rfslot::AttErr, 2, "  00.00", false},
    {"SNR(db)", rfslot::SNR, 2, "  00.00", false},
    {"VideoNoise(dbm)", rfslot::VideoNoise, 1, " ###.00", false},
    {"VideoPhase(deg)", rfslot::VideoPhase, 1, " ##0.00", false},
    {"VideoMagn(dbm)", rfslot::VideoMagn, 1, " ##0.00", false},
    {"NoPulsestoTarget", rfslot::NoPulsestoTarget, 1, "#,###,##0", true},
    {"AttNoUsed()", rfslot::AttNoUsed, 1, "####0", false},
    {"TargetSNR(db)", rfslot::TargetSNR, 1, " ##0", false},
    {"NoPulsesMeasd", rfslot::NoPulsesMeasd, 1, "#,###,##0", true},
    {"Avg+Sin", rfslot::AvgPosSin, 2, kVolts8, false},
    {"Avg+Cos", rfslot::AvgPosCos, 2, kVolts8, false},
    {"Avg-Sin", rfslot::AvgNegSin, 2, kVolts8, false},
    {"Avg-Cos", rfslot::AvgNegCos, 2, kVolts8, true},
    {"Avg+SinRMS", rfslot::RmsPosSin, 1, kVolts8, false},
    {"Avg+CosRMS", rfslot::RmsPosCos, 1, kVolts8, false},
    {"Avg-SinRMS", rfslot::RmsNegSin, 1, kVolts8, false},
    {"Avg-CosRMS", rfslot::RmsNegCos, 1, kVolts8, true},
    {"Max+Sin", rfslot::MaxPosSin, 2, kVolts8, false},
    {"Max+Cos", rfslot::MaxPosCos, 2, kVolts8, false},
    {"Max-Sin", rfslot::MaxNegSin, 2, kVolts8, false},
    {"Max-Cos", rfslot::MaxNegCos, 2, kVolts8, true},
    {"Min+Sin", rfslot::MinPosSin, 2, kVolts8, false},
    {"Min+Cos", rfslot::MinPosCos, 2, kVolts8, false},
    {"Min-Sin", rfslot::MinNegSin, 2, kVolts8, false},
    {"Min-Cos", rfslot::MinNegCos, 2, kVolts8, true},
};

const QString kProcedure = QStringLiteral(".MakeRFMsgString");
const QString kObjectName = QStringLiteral("frmSignalProcessor");

float Checked(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 3.402823466e38) rt::Raise(rt::ErrOverflow);
  return float(value);
}

}  // namespace

void MakeRFMsgString(const RFRecord& rf, QString& Text) {
  gSubtask.clear();
  for (const MsgLine& line : kLines) {
    Step(kObjectName, kProcedure, [&] {
      QString text = QString::fromLatin1(line.label) + QString(line.tabs, QChar('\t')) +
                     rt::Format(double(rf[line.slot]), QString::fromLatin1(line.pattern)) + "\n";
      if (line.emptyLineAfter) text += "\n";
      Text += text;
    });
  }
  // Phase and amplitude noise of the plus set, in per cent of its average's magnitude.
  float magnitude = 0;
  bool haveMagnitude = false;
  float phaseNoise = 0;
  float amplitudeNoise = 0;
  Step(kObjectName, kProcedure, [&] {
    const double s = rf[rfslot::AvgPosSin];
    const double c = rf[rfslot::AvgPosCos];
    magnitude = Checked(std::sqrt(s * s + c * c));
    haveMagnitude = true;
  });
  if (haveMagnitude && magnitude > 0) {
    // Two steps: an amplitude noise too large to hold still leaves the phase noise shown.
    const double dS = double(rf[rfslot::MaxPosSin]) - rf[rfslot::MinPosSin];
    const double dC = double(rf[rfslot::MaxPosCos]) - rf[rfslot::MinPosCos];
    Step(kObjectName, kProcedure,
         [&] { phaseNoise = Checked(50.0 * std::sqrt(std::fabs(dS * dS - dC * dC)) / magnitude); });
    Step(kObjectName, kProcedure,
         [&] { amplitudeNoise = Checked(50.0 * std::sqrt(dS * dS + dC * dC) / magnitude - phaseNoise); });
  }
  Step(kObjectName, kProcedure,
       [&] { Text += "Phase Noise\t" + rt::Format(double(phaseNoise), " ##0.0") + "\t  %\n"; });
  Step(kObjectName, kProcedure,
       [&] { Text += "Ampl Noise\t" + rt::Format(double(amplitudeNoise), " ##0.0") + "\t  %\n"; });
}

// Every collecting procedure owns its records, so there is nothing shared to reset.
void ResetAcquisitionState() {}
