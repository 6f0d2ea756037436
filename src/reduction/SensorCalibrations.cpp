/*
 * Corrects the attenuation spectrum for diffraction and derives the acoustic sensor's constants
 * from water measurements. The steps work in place on the working copy's ColloidLoss and
 * SensorLoss and exchange results through the IC table: DiffractionCalibration stores the
 * residuals that DiffractionTableCorrection later subtracts. FixedGapTransducerLoss rewrites
 * SensorLoss(f, 0), which PiezoLossConstants reads, so the piezo table holds the water-based loss
 * only if that step has run before it. Both fixed-gap steps take their temperature from
 * FixedGapTemperature and do nothing without one.
 */
#include "reduction/SensorCalibrations.h"

#include <cmath>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/LsqFit.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "state/reduction/GridData.h"
#include "state/run/GridArrays.h"

namespace {

// Caps the loops that write these tables, so a grid with more frequencies does not run on into the
// constants behind them.
constexpr int kTableEntries = 21;  // IC(51..71) and IC(123..143)
constexpr int kWaterLossEntries = 18;

bool NormalOrSingleGap(const ReductionRun& r) { return r.grid.GapMode == 0 || r.grid.GapMode == 1; }

// True when the leading-number rule finds a number at the start of the text.
bool HasLeadingNumber(const QString& text) {
  // Accepts blanks, one sign and one decimal point before the first digit: " -.5" passes, while
  // "n/a" and an empty text do not. Without this test a text that holds no number could not be
  // told from a real 0 degrees.
  int i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i < text.size() && text[i] == '.') ++i;
  return i < text.size() && text[i].isDigit();
}

}  // namespace

// Both are straight lines around 25 degrees C: at 20 degrees they give 1485 m/s and 0.00207 dB/(cm
// MHz^2).
float WaterSoundSpeed(float celsius) { return 1497.0f + 2.4f * (celsius - 25.0f); }
float WaterAttenuationCoef(float celsius) { return 0.00186f - 0.000042f * (celsius - 25.0f); }

std::optional<float> FixedGapTemperature(ReductionRun& r, SoundSpeedRunState& st) {
  const QString text = r.host.TemperatureText();
  if (HasLeadingNumber(text)) return rt::CSng(rt::Val(text));
  // The flag lives in the run state, which pass 1 starts afresh, so later passes and the tail step
  // return nullopt without asking again.
  if (!st.temperatureRefused) {
    st.temperatureRefused = true;
    prompts::MsgBox("The sample temperature \"" + text +
                        "\" is not a number, so the fixed gap acoustic sensor was not calibrated.",
                    prompts::OKOnly | prompts::Exclamation);
  }
  return std::nullopt;
}

void FixedGapZeroDelay(ReductionRun& r, SoundSpeedRunState& st) {
  std::optional<float> celsius;
  r.step([&] { celsius = FixedGapTemperature(r, st); });
  // Without a first-gap time of flight there is nothing to calibrate from.
  if (!celsius || !st.firstGapDelay) return;
  // The time of flight counts in 0.1 us and the fixed gap is in metres; what the water path does
  // not explain is the zero delay. A delay of 100 (10 us) over 0.005 m at 25 degrees C leaves 10 -
  // 3.34 = 6.66 us.
  r.step([&] {
    IC(icx::ZeroGapDelayFixedGap) =
        rt::CSng(double(*st.firstGapDelay) * 1e-7 - double(IC(icx::FixedGap)) / double(WaterSoundSpeed(*celsius)));
  });
}

void DiffractionLossCorrection(ReductionRun& r) {
  if (!NormalOrSingleGap(r)) return;
  for (int f = 1; f <= r.grid.fnum; ++f)
    r.step([&] {
      // Subtracts constant / f^exponent in place, so a second call would subtract it again. With a
      // constant of 0.5 and an exponent of 1, 10 MHz loses 0.05.
      float& atten = r.w.ColloidLoss(f, 0).magnitude;
      atten = rt::CSng(double(atten) - double(IC(icx::DiffractionLoss)) /
                                           std::pow(double(Freq(f)), double(IC(icx::DiffractionExponent))));
    });
}

void DiffractionCalibration(ReductionRun& r) {
  bool ticked = false;
  r.step([&] { ticked = r.host.IsChecked(QStringLiteral("chkDoDiffractionCal")); });
  if (!ticked) return;
  const int fnum = r.grid.fnum;
  const QString lf = QStringLiteral("\n");
  QString text;
  // Points 1 to 3 stay at (0, 0); the first measured point goes to index 4.
  int k = 3;
  r.step([&] {
    FitX.redim(1, 3 + fnum);
    FitY.redim(1, 3 + fnum);
  });
  r.step([&] {
    text = rt::FormatDate(clk::Now(), QStringLiteral("mm-dd-yy hh:mm")) + lf + "Data used for linear regression" + lf +
           "p\tf\tFreq(p)\tAtten(p)" + lf;
    for (int p = 1; p <= 3; ++p)
      text += rt::Format(p, "#0") + "\t0\t" + rt::Format(0, "#00.0") + "\t" + rt::Format(0, "000.000") + lf;
  });
  for (int f = 1; f <= fnum; ++f)
    r.step([&] {
      const GridPoint& c = r.w.ColloidLoss(f, 0);
      // This return leaves only the current frequency out of the fit. Points at 30 MHz or below,
      // or with a status set, do not shape the line.
      if (c.status != 0 || !(Freq(f) > 30)) return;
      ++k;
      FitX(k) = Freq(f);
      FitY(k) = c.magnitude;
      text += rt::Format(k, "#0") + "\t" + rt::Format(f, "#0") + "\t" + rt::Format(Freq(f), "##0.0") + "\t" +
              rt::Format(c.magnitude, "000.000") + lf;
    });
  double offset = 0;
  float slope = 0;
  r.step([&] {
    rt::Array<double> coef(1, 2);
    int16_t degree = 1;
    double sigma = 0;
    // Only the first k entries are fitted, since the arrays are sized for every frequency. coef(1)
    // is the offset and coef(2) the slope.
    LsqPolyFit(int16_t(k), FitX, FitY, degree, sigma, coef);
    slope = rt::CSng(coef(2));
    offset = coef(1);
  });
  // The three (0, 0) points anchor the line but were not measured: the check counts the rest.
  const int measured = k - 3;
  // Written as a negation so that a slope that is not a number is refused too.
  if (!(slope > 0 && measured >= 4)) {
    r.step([] { prompts::MsgBox(QStringLiteral("Sorry, not enough data to calibrate diffraction"), prompts::OKOnly); });
    return;
  }
  rt::Array<float> resid(0, fnum);
  float all = 0, high = 0, low = 0;
  int highCount = 0, lowCount = 0;
  r.step([&] { text += lf + "Diffraction Calibration Constants" + lf + "f\tFreq(f)\tAtten(f)\tResid(f)" + lf; });
  for (int f = 1; f <= fnum; ++f)
    r.step([&] {
      const GridPoint& c = r.w.ColloidLoss(f, 0);
      // Residuals are taken at every frequency, including those the fit left out. With slope 0.002
      // and offset 0.01, a reading of 0.13 at 50 MHz leaves 0.02.
      resid(f) = rt::CSng(double(c.magnitude) - double(slope) * double(Freq(f)) - offset);
      all += std::fabs(resid(f));
      if (Freq(f) > 18 && c.status == 0) {
        high += std::fabs(resid(f));
        ++highCount;
      } else if (Freq(f) <= 18) {
        low += std::fabs(resid(f));
        ++lowCount;
      }
      text += rt::StrInt(f).trimmed() + "\t" + rt::Format(Freq(f), "00.0") + "\t" + rt::Format(c.magnitude, "###.000") +
              "\t" + rt::Format(resid(f), "+0.0000;-0.0000") + lf;
    });
  float allAverage = 0, highAverage = 0, lowAverage = 0;
  r.step([&] {
    allAverage = all / float(fnum);
    // The frequencies it sums, not the fit's points with the three anchors among them.
    highAverage = highCount > 0 ? high / float(highCount) : 0.0f;
    // No frequency at or below 18 MHz: nothing to average there.
    lowAverage = lowCount > 0 ? low / float(lowCount) : 0.0f;
  });
  r.step([&] {
    text += lf + "Atten, db/(cm x Mhz^2)\t" + rt::Format(slope, "#0.00000") + lf;
    text += "Offset, db/cm/Mhz\t\t" + rt::Format(offset, "0.000") + lf;
    text += "Avg Abs Resid < 18 Mhz\t" + rt::Format(lowAverage, "0.0000") + lf;
    text += "Avg Abs Resid > 18 Mhz\t" + rt::Format(highAverage, "0.0000") + lf;
    text += "Avg Abs Resid all freq\t" + rt::Format(allAverage, "0.0000") + lf;
  });
  r.step([&] {
    prompts::MsgBox(text, prompts::OKOnly | prompts::Information, QStringLiteral("Details of Acoustic Sensor Diffraction"));
  });
  // The fit needed four good points above 30 MHz, so this average is never the 0 of an empty sum.
  // A flagged frequency stores 0, which makes the later table correction leave it alone; entries
  // beyond fnum keep their old values.
  if (highAverage < 0.05f) {
    for (int f = 1; f <= fnum && f <= kTableEntries; ++f)
      r.step([&] { IC(icx::DiffractionF1 + f - 1) = r.w.ColloidLoss(f, 0).status != 0 ? 0.0f : resid(f); });
  } else {
    r.step([] {
      prompts::MsgBox(QStringLiteral(" Sorry, data is not accurate enough to use for calibration, try again."),
                      prompts::OKOnly);
    });
  }
}

void FixedGapTransducerLoss(ReductionRun& r, SoundSpeedRunState& st) {
  bool ticked = false;
  r.step([&] { ticked = r.host.IsChecked(QStringLiteral("chkCalAcousticFixedGap")); });
  if (!ticked) return;
  std::optional<float> celsius;
  r.step([&] { celsius = FixedGapTemperature(r, st); });
  if (!celsius) return;
  const float a = WaterAttenuationCoef(*celsius);
  // The water-loss table has an entry for the first 18 frequency indices only.
  for (int f = 1; f <= r.grid.fnum && f <= kWaterLossEntries; ++f)
    r.step([&] {
      // The gap is in mm, hence the division by 10: at 25 degrees C, 10 MHz and 5 mm the water
      // takes 0.00186 x 100 x 5 / 10 = 0.093 dB.
      const float waterLoss = a * Freq(f) * Freq(f) * Gap(1) / 10.0f;
      const GridPoint& first = r.w.SensorLoss(f, 1);
      if (first.status != 0) return;
      GridPoint& transducer = r.w.SensorLoss(f, 0);
      // What water does not explain of the first gap's loss is put down to the transducers. The
      // colloid line below then gives back water's own attenuation, a x f, which is 0.0186
      // dB/cm/MHz in the example above.
      transducer.magnitude = first.magnitude - waterLoss;
      r.w.ColloidLoss(f, 0).magnitude = rt::CSng(double(first.magnitude - transducer.magnitude) * 10.0 /
                                                 (double(Gap(1)) * double(Freq(f))));
    });
}

void DiffractionTableCorrection(ReductionRun& r) {
  // Table entries go by frequency index, not by MHz, so they are applied only to a grid of exactly
  // 18 frequencies.
  if (!NormalOrSingleGap(r) || r.grid.fnum != 18) return;
  for (int f = 1; f <= 18; ++f) r.step([&] { r.w.ColloidLoss(f, 0).magnitude -= IC(icx::DiffractionF1 + f - 1); });
}

void PiezoLossConstants(ReductionRun& r, float transmissionLossDb) {
  bool fixedGap = false;
  r.step([&] { fixedGap = r.host.IsChecked(QStringLiteral("chkCalAcousticFixedGap")); });
  for (int f = 1; f <= r.grid.fnum && f <= kTableEntries; ++f)
    r.step([&] {
      const GridPoint& t = r.w.SensorLoss(f, 0);
      // Only the low twelve status bits block an entry; a status of 0x1000 still passes. The
      // ticked fixed-gap box stores the loss whatever the status says.
      if ((t.status & 0xFFF) == 0 || fixedGap) IC(icx::PiezoLossF1 + f - 1) = t.magnitude - transmissionLossDb;
    });
}
