/*
 * Works on r.w in three stages. The first takes the gap 0 entry of SensorLoss off every measured
 * gap; the second averages the valid gaps of each frequency as vectors, takes the same entry off
 * the mean, scales it with the IC tables and leaves the result in gap 0 of ColloidLoss; the last
 * shows and files it. Frequencies go upward from 1 because calibration compares each with the
 * finished entry of frequency 1.
 */
#include "reduction/DynamicMobility.h"

#include <cmath>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "reduction/CviTestFile.h"
#include "state/reduction/GridData.h"
#include "state/reduction/ReductionState.h"
#include "state/run/GridArrays.h"

namespace {

constexpr float kPi = 3.14159f;

bool Valid(const GridPoint& p) { return (p.status & GridFlags::LowBits) == 0; }

float Finite(float v) {
  if (!std::isfinite(v)) rt::Raise(rt::ErrOverflow);
  return v;
}

void Info(const QString& text, const QString& title) {
  prompts::MsgBox(text, prompts::OKOnly | prompts::Information, title);
}

QString Tabbed(const QStringList& items) { return items.join(u'\t') + u'\n'; }

}  // namespace

// A larger loss is a shorter vector: 20 dB at 90 degrees has length 0.1 and adds about 0 to the
// real sum and 0.1 to the imaginary one.
void AddCviGap(float lossDb, float phase, float& sumReal, float& sumImag) {
  const float amplitude = float(std::pow(10.0, double(-lossDb) / 20.0));
  const double radians = double(phase) * double(kPi) / 180.0;
  sumReal += float(amplitude * std::cos(radians));
  sumImag += float(amplitude * std::sin(radians));
}

// With a count of 0 the vector stays zero, which comes out as -300 dB at phase 0.
CviVector MeanCviVector(float sumReal, float sumImag, int count) {
  float re = 0, im = 0;
  if (count >= 1) {
    re = sumReal / float(count);
    im = sumImag / float(count);
  }
  CviVector v;
  const float m = std::sqrt(re * re + im * im);
  v.magnitudeDb = m <= 1e-20f ? -300.0f : float(-20.0 * std::log(double(m)) / std::log(10.0));
  // Keeps the division below defined; an imaginary part alone then gives 90 or 270 degrees. The
  // length has been taken already and is not affected.
  if (std::fabs(re) < 1e-20f) re = 1e-20f;
  float phase = float(std::atan(double(im) / double(re)) * 180.0 / double(kPi));
  // atan covers only the right half plane: parts -1, -1 give 45 and become 225, while 1, -1 give
  // -45 and become 315 on the next line.
  if (re < 0) phase += 180.0f;
  if (phase < 0) phase += 360.0f;
  // A tiny negative phase plus 360 can round to exactly 360 in single precision, which has to read
  // as 0.
  if (phase >= 360.0f) phase -= 360.0f;
  if (phase < 0) phase += 360.0f;
  v.phase = phase;
  return v;
}

// The reduction subtracts the table entry, so raising it by the difference between this frequency
// and the first makes both phases equal next time. Old 350, first 20 and here 45 give 375, folded
// to 15.
float CalibratedCviPhase(float old, float firstPhase, float phase) {
  float x = old - firstPhase + phase;
  if (x > 360.0f) x -= 360.0f;
  if (x < 0.0f) x += 360.0f;
  return x;
}

int FirstCviGap() { return IC(icx::ElectroAcousticGap) == 0 ? 3 : 1; }

void ReduceDynamicMobility(ReductionRun& r, bool calibrate, const CviLastFrequency& last) {
  GridWindowArrays& w = r.w;
  const int fnum = r.grid.fnum, gnum = r.grid.gnum;
  const int g0 = FirstCviGap();
  const bool zetaBoxes = r.host.IsChecked(QStringLiteral("mnuTMBZeta"));

  // Has to finish before the averaging, which judges a gap by the status copied here.
  for (int g = g0; g <= gnum; ++g) {
    for (int f = 1; f <= fnum; ++f) {
      r.step([&] {
        const GridPoint& loss = w.SensorLoss(f, g);
        GridPoint& c = w.ColloidLoss(f, g);
        c.magnitude = loss.magnitude - w.SensorLoss(f, 0).magnitude;
        c.status = loss.status;
        c.phase = loss.phase - w.SensorLoss(f, 0).phase;
        c.flags = loss.flags;
      });
    }
  }

  QString summary = Tabbed({"f#", "RawDynMob,db", "RawDynMob", "DynMob", "", "DynMobPhase", "Status"});
  // A frequency without valid gaps lists the raw values of the frequency before.
  float RawDynMobDb = 0, RawDynMob = 0;
  for (int f = 1; f <= fnum; ++f) {
    r.step([&] { r.host.DoEvents(); });
    int n = 0;
    float sumReal = 0, sumImag = 0;
    QString gaps;
    for (int g = g0; g <= gnum; ++g) {
      r.step([&] {
        if (!Valid(w.ColloidLoss(f, g))) return;
        ++n;
        // The mean is taken of the uncorrected losses, since the gap 0 entry comes off afterwards;
        // ColloidLoss here would subtract it twice.
        const GridPoint& p = w.SensorLoss(f, g);
        float re = 0, im = 0;
        AddCviGap(p.magnitude, p.phase, re, im);
        sumReal += re;
        sumImag += im;
        gaps += Tabbed({rt::CStrSng(p.magnitude), rt::CStrSng(p.phase), rt::CStrSng(re), rt::CStrSng(im)});
      });
    }
    CviVector mean;
    r.step([&] { mean = MeanCviVector(sumReal, sumImag, n); });
    r.step([&] {
      const float avgRe = n < 1 ? 0.0f : sumReal / float(n), avgIm = n < 1 ? 0.0f : sumImag / float(n);
      gaps += Tabbed({rt::CStrSng(avgRe), rt::CStrSng(avgIm), rt::CStrSng(mean.magnitudeDb),
                      rt::CStrSng(mean.phase / 100.0f)});
    });
    if (gnum > 3 && zetaBoxes) r.step([&] { Info(gaps, "Average over gaps for f#" + rt::StrInt(f)); });

    if (n >= 1) {
      float P = 0, F = 0;
      r.step([&] {
        // In dB the correction is a difference: a mean of 46 less 6 is 40, and a loss of 40 dB is
        // a ratio of 0.01.
        RawDynMobDb = Finite(mean.magnitudeDb - w.SensorLoss(f, 0).magnitude);
        RawDynMob = Finite(float(std::sqrt(std::pow(10.0, double(-RawDynMobDb) / 10.0))));
        P = mean.phase - w.SensorLoss(f, 0).phase;
      });
      r.step([&] { F = Freq(f); });
      r.step([&] {
        w.ColloidLoss(f, 0).magnitude =
            Finite(IC(icx::ElectroAcousticResponse) * IC(icx::CviResponseTable + f) * RawDynMob * F);
        w.ColloidLoss(f, 0).status = 0;
      });
      r.step([&] {
        w.ColloidLoss(f, 0).phase = PhaseReduce(P - IC(icx::CviPhaseTable + f) - IC(icx::ElectroAcousticPhase1));
      });
      if (calibrate) {
        r.step([&] {
          // Scales the entry so that the same sample would next give the magnitude of frequency 1:
          // 2 there and 4 here halve it. The matrix keeps the values made with the old tables. A
          // zero raises before the entry is touched.
          const float here = w.ColloidLoss(f, 0).magnitude;
          if (here == 0) rt::Raise(rt::ErrDivisionByZero);
          IC(icx::CviResponseTable + f) =
              Finite(IC(icx::CviResponseTable + f) * w.ColloidLoss(1, 0).magnitude / here);
        });
        r.step([&] {
          IC(icx::CviPhaseTable + f) =
              CalibratedCviPhase(IC(icx::CviPhaseTable + f), w.ColloidLoss(1, 0).phase, w.ColloidLoss(f, 0).phase);
        });
      }
      r.step([&] {
        GridPoint& c = w.ColloidLoss(f, 0);
        c.SN = f == 1 ? w.ModelColloidSoundSpeed(1) : 0.0f;
        c.CGDelayOptimum = f == 1 ? TOFSoundSpeedError : 999.0f;
      });
    } else {
      r.step([&] {
        for (GridPoint* p : {&w.SensorLoss(f, 0), &w.ColloidLoss(f, 0)}) {
          p->magnitude = 0;
          p->phase = 0;
          p->status = GridStatus::NotComputed;
        }
      });
      summary += "no cvp data for freq # \t" + rt::StrInt(f) + "\n";
    }
    r.step([&] {
      const GridPoint& c = w.ColloidLoss(f, 0);
      summary += Tabbed({rt::StrInt(f), rt::Format(RawDynMobDb, QStringLiteral("###0.0")),
                         rt::Format(RawDynMob, QStringLiteral("0.000E+#0")),
                         rt::Format(c.magnitude, QStringLiteral("0.000E+##")),
                         rt::Format(c.phase, QStringLiteral("##0.0")), rt::StrInt(c.status)});
    });
  }

  // One request, one calibration: the box is cleared whatever this reduction did.
  r.step([&] { r.host.SetChecked(QStringLiteral("chkCalibrateCviSpectra"), false); });
  if (zetaBoxes) r.step([&] { Info(summary, QStringLiteral("Dynamic Mobility calculation")); });
  bool graphs = false;
  r.step([&] { graphs = r.host.IsChecked(QStringLiteral("mnuTGraphEachPass")); });
  if (graphs) r.step([&] { r.host.PlotArrays(); });
  bool file = false;
  r.step([&] { file = r.host.IsChecked(QStringLiteral("mnuTWriteCviFile")); });
  // Comes last because the row reads the gap 0 entries finished above.
  if (file) AppendCviTestRow(r, last);
}
