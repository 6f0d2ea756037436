#include "reduction/AttenuationPasses.h"

#include <algorithm>
#include <cmath>

#include "core/LsqFit.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "reduction/AttenuationModel.h"
#include "reduction/AttenuationPrelude.h"
#include "reduction/AttenuationSteps.h"
#include "reduction/GridRows.h"
#include "state/reduction/ReductionParams.h"
#include "state/run/GridArrays.h"

namespace {

constexpr int kRejectLabels = 7;  // lblReject(0..6)

bool Good(const GridPoint& p) { return (p.status & 0xFFF) == 0; }
int16_t WithBit(int16_t word, int16_t bit, bool on) { return int16_t(on ? (word | bit) : (word & ~bit)); }

QString PassText(const char* text, int16_t pass) { return QString::fromUtf8(text) + rt::StrInt(pass); }

// The points of a pass: high colloid loss every pass, low colloid loss from pass 2, the
// local outlaw in pass 3 only; all in single precision against the model so far. Where the
// frequency's rows, its model and the limits are all there no statement can fail, and the
// row is tested in one loop; otherwise statement by statement, each failure reported.
bool TestPointsOnRow(ReductionRun& r, int f) {
  GridWindowArrays& w = r.w;
  const int gnum = r.grid.gnum;
  if (gnum < 1) return false;
  GridPoint* points = GridRow(w.ColloidLoss, f, gnum);
  const float* gaps = ListSpan(Gap, 1, gnum);
  const float* model = ListItem(w.ModelColloidAttenuation, f);
  const float* freq = ListItem(Freq, f);
  const float* high = ListItem(DataReductionParams, 7);
  const float* low = r.PassNo >= 2 ? ListItem(DataReductionParams, 15) : high;
  if (!points || !gaps || !model || !freq || !high || !low) return false;
  const bool lowTest = r.PassNo >= 2;
  const bool outlawTest = r.PassNo == 3 && points[0].status == 0;
  float outlawLimit = 0;
  if (outlawTest) {
    const GridPoint* reference = w.SensorLoss.contains(f, 0) ? &w.SensorLoss(f, 0) : nullptr;
    if (!reference) return false;
    outlawLimit = 5.0f * reference->SN + 0.002f;
  }
  const float m = *model, fr = *freq, hi = *high, lo = *low;
  for (int g = 1; g <= gnum; ++g) {
    GridPoint& p = points[g];
    const float gap = gaps[g - 1];
    const float predicted = gap / 10.0f * m * fr;
    p.status = WithBit(p.status, GridStatus::HiColloidLoss, predicted > hi);
    if (lowTest) p.status = WithBit(p.status, GridStatus::LoColloidLoss, predicted < lo || (gap < 3.0f && predicted < 3.0f));
    if (outlawTest && p.status == 0 && std::fabs(p.SN) > outlawLimit) p.status = int16_t(p.status | GridStatus::LocalOutlaw);
  }
  return true;
}

void TestPoints(ReductionRun& r, int f) {
  if (TestPointsOnRow(r, f)) return;
  GridWindowArrays& w = r.w;
  for (int g = 1; g <= r.grid.gnum; ++g) {
    float predicted = 0;  // dB: the gap in cm x dB/cm/MHz x MHz
    r.step([&] { predicted = Gap(g) / 10.0f * w.ModelColloidAttenuation(f) * Freq(f); });
    r.step([&] {
      GridPoint& p = w.ColloidLoss(f, g);
      p.status = WithBit(p.status, GridStatus::HiColloidLoss, predicted > DataReductionParams(7));
    });
    if (r.PassNo >= 2) {
      r.step([&] {
        GridPoint& p = w.ColloidLoss(f, g);
        const bool low = predicted < DataReductionParams(15) || (Gap(g) < 3.0f && predicted < 3.0f);
        p.status = WithBit(p.status, GridStatus::LoColloidLoss, low);
      });
    }
    if (r.PassNo == 3) {
      r.step([&] {
        GridPoint& p = w.ColloidLoss(f, g);
        if (w.ColloidLoss(f, 0).status != 0 || p.status != 0) return;
        if (std::fabs(p.SN) > 5.0f * w.SensorLoss(f, 0).SN + 0.002f)
          p.status = int16_t(p.status | GridStatus::LocalOutlaw);
      });
    }
  }
}

// The text of the regression's message box, collected while the points are gathered.
struct RegressionText {
  bool wanted = false;
  QString text;
  void add(int count, int g, double gapMm, double lossDb) {
    if (!wanted) return;
    text += rt::StrInt(count) + "\t" + rt::StrInt(g) + "\t" + rt::Format(gapMm, "000.000") + "\t" +
            rt::Format(lossDb, "000.000") + "\n";
  }
};

void ShowRegression(const ReductionRun& r, int f, RegressionText& box, int16_t count, double sigma,
                    const rt::Array<double>& coef) {
  QString text = box.text + "Freq # " + rt::StrInt(f) + "\nPass # " + rt::StrInt(r.PassNo) + "\n";
  if (count >= 1) {
    text += "Std dev  " + rt::Format(sigma, "##0.000") + " db\n";
    text += "Offset  " + rt::Format(coef(1), "###0.0000") + " db\n";
    text += "Slope  " + rt::Format(coef(2), "###0.0000") + " db/mm\n";
  }
  if (count >= 3) text += "Coef3  " + rt::Format(coef(3), "###0.0000") + "\n";
  prompts::MsgBox(text, prompts::OKOnly | prompts::Information,
                  "Regr. SensorLoss vs. gap for f " + rt::Format(f, "##") + ", Pass " + rt::StrInt(r.PassNo));
}

// The largest attenuation of the spectrum as it stands; 10000 when none is above zero.
float LargestAttenuation(const ReductionRun& r) {
  float largest = 0;
  for (int i = 1; i <= r.grid.fnum; ++i) largest = std::max(largest, r.w.ColloidLoss(i, 0).magnitude);
  return largest == 0 ? 10000.0f : largest;
}

}  // namespace

void AnalyseFrequency(ReductionRun& r, int f) {
  GridWindowArrays& w = r.w;
  const int gnum = r.grid.gnum;
  r.step([&] { r.host.DoEvents(); });
  TestPoints(r, f);

  RegressionText box;
  r.step([&] { box.wanted = r.host.IsChecked(QStringLiteral("mnuTMBAtten")); });
  if (box.wanted) box.text = QStringLiteral("Count\tgap#\tgap, mm\tloss, db\n");
  int16_t n = 0;
  r.step([&] {
    FitX.redim(1, gnum + 1);
    FitY.redim(1, gnum + 1);
  });
  double* xs = box.wanted ? nullptr : ListSpan(FitX, 1, gnum);
  double* ys = box.wanted ? nullptr : ListSpan(FitY, 1, gnum);
  const GridPoint* colloid = GridRow(w.ColloidLoss, f, gnum);
  const GridPoint* losses = GridRow(w.SensorLoss, f, gnum);
  const float* gaps = ListSpan(Gap, 1, gnum);
  if (xs && ys && colloid && losses && gaps) {
    // Nothing to show and every row there: no statement of the gathering can fail.
    for (int g = 1; g <= gnum; ++g) {
      if (!Good(colloid[g])) continue;
      xs[n] = gaps[g - 1];
      ys[n] = losses[g].magnitude;
      ++n;
    }
  } else {
    for (int g = 1; g <= gnum; ++g) {
      r.step([&] {
        if (!Good(w.ColloidLoss(f, g))) return;
        FitX(n + 1) = Gap(g);
        FitY(n + 1) = w.SensorLoss(f, g).magnitude;
        ++n;
        box.add(n, g, FitX(n), FitY(n));
      });
    }
  }
  int16_t points = n;
  // Single-gap mode: the calibrated transducer loss at zero gap is the line's second point.
  // Frequency indices beyond the calibration table have no such point. Nor has a frequency
  // whose loss is still the table's entry at the constants' default of 0 dB, which no
  // reduction has calibrated yet: a line from it would put the transducers' own loss into
  // the sample's attenuation. An intercept an earlier pass regressed stands.
  r.step([&] {
    if (n != 1 || r.grid.MinGaps != 1 || f > kPiezoLossEntries) return;
    if (r.losses.TrLoss(f).status != 0) return;
    const bool fromTable = (w.SensorLoss(f, 0).status & GridStatus::PiezoTableLoss) != 0;
    if (fromTable && w.PiezoIC(f).magnitude <= 0) return;
    FitX(2) = 0;
    FitY(2) = w.SensorLoss(f, 0).magnitude;
    points = 2;
    box.add(points, 0, 0, FitY(2));
  });

  int16_t degree = -1;
  double sigma = 0;
  rt::Array<double> coef;
  r.step([&] {
    degree = rt::CInt(DataReductionParams(12));
    coef.redim(1, degree + 1);
  });
  r.step([&] { LsqPolyFit(points, FitX, FitY, degree, sigma, coef); });
  if (box.wanted && f <= 3) r.step([&] { ShowRegression(r, f, box, degree, sigma, coef); });

  bool accepted = true;
  float largest = 10000;
  for (int i = 0; i < kRejectLabels; ++i) r.step([&] { r.host.SetVisible(QStringLiteral("lblReject"), i, false); });
  r.step([&] { largest = LargestAttenuation(r); });
  auto reject = [&](int label) {
    accepted = false;
    r.step([&] { r.host.SetVisible(QStringLiteral("lblReject"), label, true); });
  };
  r.step([&] {
    if (n < r.grid.MinGaps || points < 2)
      reject(0);
    else if (r.PassNo == 1 && sigma > double(5.0f * DataReductionParams(13)))
      reject(1);
    else if (w.SensorLoss(f, 0).magnitude > 80 && Freq(f) > 50 && Freq(f) < 70)
      reject(2);
  });
  if (r.PassNo >= 2) {
    r.step([&] {
      // Scaled as the stored protocols' limits expect: the factors cancel, so the limit is
      // that many times the largest attenuation.
      const float error = float(double(std::fabs(w.ColloidLoss(f, 0).SN / largest)) * 0.01);
      const float limit = float(double(DataReductionParams(10)) / 100.0);
      if (error > limit) reject(3);
    });
  }

  r.step([&] {
    GridPoint& ref = w.SensorLoss(f, 0);
    if (points >= 3) {
      ref.magnitude = rt::CSng(coef(1));
      ref.status = accepted ? int16_t(ref.status & 0xF000) : int16_t(ref.status | GridStatus::NotAccepted);
    } else {
      ref.status = int16_t(ref.status | GridStatus::NotAccepted);
    }
  });
  // With a fitted degree of 2 or 3 this is the slope at zero gap.
  if (degree >= 1) r.step([&] { w.ColloidLoss(f, 0).magnitude = rt::CSng(10.0 * coef(2) / Freq(f)); });
  r.step([&] {
    GridPoint& ref = w.ColloidLoss(f, 0);
    ref.status = int16_t((ref.status & 0xF000) | (accepted ? 0 : GridStatus::NotAccepted));
  });
  UpdateModelAttenuation(r, f);
  bool graphs = false;
  r.step([&] { graphs = r.host.IsChecked(QStringLiteral("mnuTGraphEachFrequency")); });
  if (graphs) r.step([&] { r.host.PlotArrays(); });
}

void AttenuationAnalysis(ReductionRun& r) {
  for (int f = 1; f <= r.grid.fnum; ++f) AnalyseFrequency(r, f);
  ComputeColloidLoss(r);
}

void AttenuationPassLoop(ReductionRun& r) {
  while (r.PassNo <= 2) {
    r.step([&] { r.host.DoEvents(); });
    ++r.PassNo;
    r.step([&] { r.host.ShowStatus(PassText("Running Attenuation Pass ", r.PassNo)); });
    r.step([&] { r.host.WaitTicks(18); });
    bool pause = false;
    if (r.PassNo >= 2) r.step([&] { pause = r.host.IsChecked(QStringLiteral("mnuTSinglePass")); });
    if (pause) {
      r.step([&] { r.host.ShowStatus(PassText("Paused before Starting Attenuation Pass ", r.PassNo)); });
      r.step([&] { r.host.WaitForNextStep(); });
    }
    AttenuationAnalysis(r);
    AttenuationSoundSpeed(r);
    if (r.endedEarly) return;
    bool graphs = false;
    r.step([&] { graphs = r.host.IsChecked(QStringLiteral("mnuTGraphEachPass")); });
    if (graphs) {
      r.step([&] { r.host.PlotArrays(); });
      r.step([&] { r.host.ShowStatus(PassText("Constructing Graphs after Pass ", r.PassNo)); });
    }
  }
  AttenuationTail(r);
}
