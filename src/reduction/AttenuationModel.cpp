/*
 * Fits a smooth attenuation curve through the accepted frequencies and measures how well each
 * frequency's attenuation explains its losses. The fit runs after every single frequency, so the
 * curve it leaves is what the next frequency's points are tested against. The loss step runs once
 * at the end of a pass and leaves residuals and errors in the SN fields, which the following pass
 * reads for its outlier and acceptance tests. Both work on the shared grid arrays, where gap index
 * 0 holds the result for the whole frequency.
 */
#include "reduction/AttenuationModel.h"

#include <cmath>

#include "core/LsqFit.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "reduction/GridRows.h"
#include "reduction/LogPolynomial.h"
#include "state/run/GridArrays.h"

namespace {

// The top four bits of the status do not reject a point: 0x1000 is good, 0x0001 is not.
bool Good(const GridPoint& p) { return (p.status & 0xFFF) == 0; }

// Whether rt::CSng takes the value without failing.
bool FitsSingle(double v) { return !std::isnan(v) && !(std::isinf(float(v)) && std::isfinite(v)); }

// Degree of the model from the decades between the first and last accepted frequency.
int16_t ModelDegree(float spanDecades) {
  // Accepted frequencies from 2 to 20 MHz span 1.0 decade and get degree 2; a narrow span gets a
  // constant, since it says little about curvature.
  if (spanDecades < 0.5f) return 0;
  if (spanDecades < 0.8f) return 1;
  if (spanDecades < 1.2f) return 2;
  return 3;
}

void ShowModelFit(const ReductionRun& r, int f, int m, double sigma, const rt::Array<double>& coef) {
  QString text = QStringLiteral("p       Log F     Atten         Status  \n");
  for (int p = 1; p <= m; ++p)
    text += rt::Format(p, "00") + "   " + rt::Format(FitX(p), "   0.00") + "   " + rt::Format(FitY(p), "   0000.000") +
            "   " + rt::StrInt(r.w.ColloidLoss(p, 0).status) + "\n";
  text += "Std dev = " + rt::Format(sigma, "##0.000") + "\n";
  for (int k = coef.lbound(); k <= coef.ubound(); ++k)
    text += "Coef(" + rt::StrInt(k) + ")   " + rt::Format(coef(k), "###0.0000") + "\n";
  const QString title = (r.PassNo == 1 ? QStringLiteral("Initial Model Attenuation, Freq ")
                                       : QStringLiteral("Update Model Attenuation, Freq ")) +
                        rt::StrInt(f) + " on pass " + rt::StrInt(r.PassNo);
  prompts::MsgBox(text, prompts::OKOnly | prompts::Information, title);
}

// The attenuation error of one frequency: computed in double, stored in single.
float AttenuationError(double avgAbsResidualDb, double spanMm, double sqrtCount, double freqMhz) {
  // The factor 10 turns dB/mm into dB/cm. An average residual of 0.05 dB over a 4 mm span with two
  // gaps at 10 MHz gives 0.5 / (4 x 0.25 x 1.414 x 10), about 0.035.
  const double denominator = spanMm * 0.25 * sqrtCount * freqMhz;
  // A zero span or frequency is raised as an error, so the caller's step fails and the old SN
  // stays instead of an infinity.
  if (denominator == 0) rt::Raise(avgAbsResidualDb == 0 ? rt::ErrOverflow : rt::ErrDivisionByZero);
  return rt::CSng(10.0 * avgAbsResidualDb / denominator);
}

}  // namespace

void UpdateModelAttenuation(ReductionRun& r, int f) {
  GridWindowArrays& w = r.w;
  const int fnum = r.grid.fnum;
  int16_t m = 0;
  r.step([&] {
    FitX.redim(0, fnum);
    FitY.redim(0, fnum);
  });
  for (int i = 1; i <= fnum; ++i) {
    r.step([&] {
      // The whole status word must be zero here, which is stricter than Good. In pass 1 the
      // frequencies not yet analysed still carry NotComputed and stay out; in later passes they
      // take part with their result from the pass before.
      if (w.ColloidLoss(i, 0).status != 0) return;
      const double x = std::log(double(Freq(i))) / std::log(10.0);
      const double y = w.ColloidLoss(i, 0).magnitude;
      FitX(m + 1) = x;
      FitY(m + 1) = y;
      // Counted after both writes, so a frequency whose step fails leaves no half-filled pair: the
      // next one reuses the slot.
      ++m;
    });
  }
  float span = 0;
  // With fewer than two accepted frequencies the span is 0 and the model becomes a constant.
  r.step([&] { span = m > 1 ? float(std::fabs(FitX(m) - FitX(1))) : 0.0f; });
  int16_t degree = ModelDegree(span);
  rt::Array<double> coef;
  double sigma = 0;
  r.step([&] { coef.redim(1, degree + 1); });
  r.step([&] { LsqPolyFit(m, FitX, FitY, degree, sigma, coef); });
  bool show = false;
  r.step([&] { show = (f == 15 || f == 16) && r.host.IsChecked(QStringLiteral("mnuTMBAtten")); });
  if (show) r.step([&] { ShowModelFit(r, f, m, sigma, coef); });
  // Without an accepted frequency the coefficients in a keep their previous values.
  if (m >= 1) {
    for (int k = 1; k <= 4; ++k) {
      r.step([&] {
        // Terms above the fitted degree are cleared, or a higher-degree fit made earlier would
        // leave its own behind: degree 1 fills a(0) and a(1) and zeroes a(2) and a(3).
        if (k > coef.ubound()) {
          w.a(k - 1) = 0;
        } else if (std::fabs(coef(k)) >= 1e10) {
          prompts::MsgBox(QStringLiteral("unrealistic value for model Atten"), prompts::OKOnly);
          w.a(k - 1) = 0;
        } else {
          w.a(k - 1) = float(coef(k));
        }
      });
    }
  }
  r.step([&] { EvalLogPolynomial(w.ModelTransducerLoss, Freq, w.TransducerLossCoef, 0, 120); });
  // TestPoints predicts the next frequency's colloid loss from this curve, so it has to be current
  // before the analysis moves on.
  r.step([&] { EvalLogPolynomial(w.ModelColloidAttenuation, Freq, w.a, 0, 100); });
}

void ComputeColloidLoss(ReductionRun& r) {
  GridWindowArrays& w = r.w;
  for (int f = 1; f <= r.grid.fnum; ++f) {
    bool rejected = false;
    r.step([&] { rejected = !Good(w.ColloidLoss(f, 0)); });
    if (rejected) {
      // Marks the attenuation error as not available; the points of a rejected frequency are left
      // as they were.
      r.step([&] { w.ColloidLoss(f, 0).SN = -1; });
      continue;
    }
    int count = 0;
    float sum = 0;
    // These starting values do not reach a result: the error formulas below read a bound only once
    // enough good gaps have set it.
    float minRegressionGap = -1, maxRegressionGap = 99;
    // The first good gap sets one end and every later one overwrites the other, so the span runs
    // from the first to the last good gap in grid order.
    auto regressionPoint = [&](float gap, float residual) {
      sum += std::fabs(residual);
      if (count == 0)
        minRegressionGap = gap;
      else
        maxRegressionGap = gap;
      ++count;
    };
    // The checked form of one point. The magnitude is stored before the residual is worked out, so
    // a residual out of range leaves the new magnitude in place but is not counted.
    auto statement = [&](int g) {
      GridPoint& p = w.ColloidLoss(f, g);
      p.magnitude = rt::CSng(double(w.SensorLoss(f, g).magnitude) - double(w.SensorLoss(f, 0).magnitude));
      // dB/cm/MHz x MHz x cm: the loss the frequency's attenuation accounts for.
      const double explained = double(w.ColloidLoss(f, 0).magnitude) * double(Freq(f)) * 0.1 * double(Gap(g));
      const float residual = rt::CSng(double(p.magnitude) - explained);
      // In pass 3 TestPoints compares this with five times the frequency's average residual plus
      // 0.002 dB: an average of 0.05 gives a limit of 0.252.
      p.SN = residual;
      if (Good(p)) regressionPoint(Gap(g), residual);
    };
    const int gnum = r.grid.gnum;
    GridPoint* points = GridRow(w.ColloidLoss, f, gnum);
    const GridPoint* losses = GridRow(w.SensorLoss, f, gnum);
    const float* gaps = ListSpan(Gap, 1, gnum);
    const float* freq = ListItem(Freq, f);
    if (points && losses && gaps && freq) {
      // The rows are all there: only a value out of single range can fail a point, and that
      // point takes its statement.
      const double reference = losses[0].magnitude;
      // An attenuation of 0.5 dB/cm/MHz at 10 MHz makes 0.5 dB per mm, so a 4 mm gap should lose 2
      // dB.
      const double perMm = double(points[0].magnitude) * double(*freq) * 0.1;
      for (int g = 1; g <= gnum; ++g) {
        const double magnitude = double(losses[g].magnitude) - reference;
        // Rounded to single first, because the checked form reads the stored magnitude back; both
        // ways then give the same residual. The gap list starts at gap 1 and the row at index 0,
        // hence g - 1.
        const double residual = double(float(magnitude)) - perMm * double(gaps[g - 1]);
        if (!FitsSingle(magnitude) || !FitsSingle(residual)) {
          r.step([&] { statement(g); });
          continue;
        }
        GridPoint& p = points[g];
        p.magnitude = float(magnitude);
        p.SN = float(residual);
        if (Good(p)) regressionPoint(gaps[g - 1], p.SN);
      }
    } else {
      for (int g = 1; g <= gnum; ++g) r.step([&] { statement(g); });
    }
    constexpr float kFewPointsResidual = 0.05f;  // dB, with one or two good gaps
    float avgAbsResidual = 0;
    r.step([&] {
      const double freq = Freq(f);
      if (count >= 3) {
        avgAbsResidual = sum / float(count);
        w.ColloidLoss(f, 0).SN = AttenuationError(avgAbsResidual, std::fabs(double(maxRegressionGap) - minRegressionGap),
                                                  std::sqrt(double(count)), freq);
      } else if (count == 2) {
        // Set before the error is computed, so it still reaches SensorLoss when the division
        // fails.
        avgAbsResidual = kFewPointsResidual;
        w.ColloidLoss(f, 0).SN = AttenuationError(kFewPointsResidual,
                                                  std::fabs(double(maxRegressionGap) - minRegressionGap),
                                                  std::sqrt(2.0), freq);
      } else if (count == 1) {
        // The line runs from the zero-gap transducer loss: the span is the gap itself.
        avgAbsResidual = kFewPointsResidual;
        w.ColloidLoss(f, 0).SN = AttenuationError(kFewPointsResidual, minRegressionGap, 1.0, freq);
      } else {
        w.ColloidLoss(f, 0).SN = -1;
      }
    });
    // Without a good gap the earlier average residual stays.
    if (count >= 1) r.step([&] { w.SensorLoss(f, 0).SN = avgAbsResidual; });
  }
}
