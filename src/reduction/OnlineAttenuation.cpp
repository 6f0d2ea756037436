/*
 * Condenses ColloidLoss into a smooth curve and one average. The fit packs the accepted gap 0
 * points into FitX and FitY, asks for a cubic through them, stores its coefficients in
 * OnlineAttenCoef and evaluates those over the whole frequency list. The residual check reads the
 * single gaps and does not use the fit.
 */
#include "reduction/OnlineAttenuation.h"

#include <algorithm>
#include <cmath>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/LsqFit.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "state/reduction/GridData.h"
#include "reduction/LogPolynomial.h"
#include "state/reduction/ReductionState.h"
#include "state/run/GridArrays.h"

void FitOnlineAttenuation(ReductionRun& r) {
  const int fnum = r.grid.fnum;
  int n = 0;
  r.step([&] {
    FitX.redim(0, fnum);
    FitY.redim(0, fnum);
  });
  for (int f = 1; f <= fnum; ++f)
    r.step([&] {
      const float freq = Freq(f);
      // Written so that a NaN frequency is left out too. The points kept are packed from entry 1
      // without holes, n being the last.
      if (!(freq >= 30 && r.w.ColloidLoss(f, 0).status == 0 && freq <= 100)) return;
      ++n;
      FitX(n) = std::log(double(freq)) / std::log(10.0);
      FitY(n) = r.w.ColloidLoss(f, 0).magnitude;
    });
  rt::Array<double> coef(1, 4);
  double sigma = 0;
  r.step([&] {
    int16_t degree = 3;
    LsqPolyFit(int16_t(n), FitX, FitY, degree, sigma, coef);
  });
  bool show = false;
  r.step([&] { show = r.host.IsChecked(QStringLiteral("mnuTMBAtten")); });
  if (show)
    r.step([&] {
      QString text = QStringLiteral("p       Log F     Atten\n");
      for (int p = 1; p <= n; ++p)
        text += rt::Format(p, "00") + rt::Format(FitX(p), "   0.00") + rt::Format(FitY(p), "   0000.000") + "\n";
      text += "Std dev = " + rt::Format(sigma, "##0.000") + "\n";
      for (int i = 1; i <= 4; ++i) text += "Coef(" + rt::StrInt(i) + ")   " + rt::Format(coef(i), "###0.0000") + "\n";
      prompts::MsgBox(text, prompts::OKOnly | prompts::Information,
                      QStringLiteral("Update Online Attenuation after all corrections"));
    });
  if (n >= 1) {
    // n points settle at most n - 1 powers: 2 points give a straight line, and the coefficients of
    // the square and cube are set to 0.
    const int fitted = std::min(3, n - 1);
    for (int i = 0; i <= 3; ++i)
      r.step([&] {
        if (i > fitted)
          OnlineAttenCoef(i) = 0;
        else if (std::fabs(coef(i + 1)) < 1e10)
          OnlineAttenCoef(i) = float(coef(i + 1));
      });
  }
  r.step([&] { EvalLogPolynomial(OnlineAttenuation, Freq, OnlineAttenCoef, 0, 100); });
}

void CheckGapResiduals(ReductionRun& r) {
  int count = 0;
  float sum = 0;
  for (int g = 1; g <= r.grid.gnum; ++g)
    for (int f = 1; f <= r.grid.fnum; ++f)
      r.step([&] {
        const GridPoint& p = r.w.ColloidLoss(f, g);
        if ((p.status & 0xFFF) != 0 || !(Freq(f) < 30)) return;
        // Absolute values, so residuals of opposite sign do not cancel: -2 and 2 average 2, not 0.
        sum += std::fabs(p.SN);
        ++count;
      });
  const float average = count > 0 ? sum / float(count) : 0.0f;
  r.step([&] { r.host.SetCaption(QStringLiteral("lblAbsResid"), rt::Format(average, "#0.00")); });
  if (average > IC(icx::ResidualLimit)) r.step([&] { r.host.ForgetGapPosition(); });
}
