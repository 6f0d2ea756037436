/*
 * Finds a sound speed from the slope of gate delay against gap. TimeOfFlightPass calls FitOnce
 * again and again for each frequency to be fitted, until the Rejection state says done; FitOnce
 * takes a point out by setting NoTimeOfFlight in ColloidLoss, so the next call fits without it.
 * The fitted frequency nearest 10 MHz supplies the candidate, which, once accepted, goes to
 * TOFSoundSpeed and the model array. WriteSoundSpeedResults runs afterwards, as it reads those
 * globals and the outcome left in st.
 */
#include "reduction/TimeOfFlight.h"

#include <cmath>
#include <limits>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ErrorReport.h"
#include "core/LsqFit.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/SeqFile.h"
#include "state/reduction/GridData.h"
#include "reduction/LogPolynomial.h"
#include "state/reduction/ReductionState.h"
#include "state/run/GridArrays.h"

namespace {

// Either bit keeps a point out of the fit; FitOnce itself sets and clears only the first of them.
constexpr int16_t kNoTofBits = GridFlags::NoTimeOfFlight | GridFlags::TimeOfFlightNotTaken;
constexpr float kAcceptLimit = 20.0f;  // m/s

QString Tab(int n) { return QString(n, QChar('\t')); }

// The rejection state of one frequency's fits.
struct Rejection {
  // Cleared by the first fit that rejects nothing; from then on no further point is taken out.
  bool cont = true;
  bool done = false;
  // Gap index of the worst point of the fit before, -1 while there has been none.
  int lastWorst = -1;
  // Starts so high that the first fit's test against four times its average residual is in
  // practice passed.
  double prevResidMax = 9999.0;
};

// Steps 4 to 12 of one fit of frequency f.
void FitOnce(ReductionRun& r, SoundSpeedRunState& st, int f, Rejection& rej, TofFit& fit) {
  const int gnum = r.grid.gnum;
  // Starts from a fresh record, because residmax must begin at 0 for the search for the worst
  // point.
  fit = TofFit{};
  fit.f = f;
  fit.points.reserve(size_t(gnum) + 1);  // one allocation a fit, not one each time it grows
  std::vector<int> index;
  index.reserve(size_t(gnum) + 2);
  index.push_back(0);  // lists count from 1
  r.step([&] {
    // One element more than the gaps leaves room for the virtual zero-gap point.
    FitX.redim(1, gnum + 1);
    FitY.redim(1, gnum + 1);
  });
  for (int g = 1; g <= gnum; ++g) {
    r.step([&] {
      const GridPoint& c = r.w.ColloidLoss(f, g);
      // The return leaves only this lambda, so the loop goes on with the next gap.
      if ((c.status & 0xFFF) != 0 || (c.flags & kNoTofBits) != 0) return;
      // The delay is read from the raw SensorLevel, while rejection marks are set in ColloidLoss;
      // the raw status shown in the report therefore does not change with a rejection.
      const float delay = SensorLevel(f, g).CGDelayOptimum;
      index.push_back(g);
      const int n = int(index.size()) - 1;
      FitX(n) = Gap(g);
      FitY(n) = delay;
      fit.points.push_back({g, Gap(g), delay, int16_t(SensorLevel(f, g).flags & GridFlags::NoTimeOfFlight ? 16 : 0)});
      if (g == 1) st.firstGapDelay = delay;
    });
  }
  const int n = int(index.size()) - 1;
  // One usable gap cannot fix a line, so where the grid allows a single gap, a calibrated delay at
  // gap 0 serves as the second point.
  const bool singleGap = n == 1 && r.grid.MinGaps == 1;
  st.lastFitSingleGap = singleGap;
  if (singleGap) {
    r.step([&] {
      double zero = 0;
      // The constant is in seconds and the fit in units of 100 ns: 1.2e-5 s becomes 120. Any
      // GapMode other than 0, 1 and 2 leaves the delay at 0.
      if (r.grid.GapMode == 0 || r.grid.GapMode == 1) zero = double(IC(icx::ZeroGapDelaySingleGap)) * 1e7;
      else if (r.grid.GapMode == 2) zero = double(IC(icx::ZeroGapDelayFixedGap)) * 1e7;
      index.push_back(0);
      FitX(n + 1) = 0;
      FitY(n + 1) = zero;
      fit.points.push_back({0, 0, zero, int16_t(SensorLevel(f, 0).flags & GridFlags::NoTimeOfFlight ? 16 : 0)});
    });
  }
  const int m = int(index.size()) - 1;
  fit.m = m;

  // Step 6: the fit.
  if (m >= 2) {
    r.step([&] { r.host.DoEvents(); });
    r.step([&] {
      rt::Array<double> coef(1, 2);
      int16_t degree = 1;
      double sigma = 0;
      LsqPolyFit(int16_t(m), FitX, FitY, degree, sigma, coef);
      fit.degree = degree;
      fit.sigma = sigma;
      fit.intercept = coef(1);
      fit.slope = coef(2);
      // Delay must rise with gap to give a speed; otherwise speed stays 0 and error 999, which the
      // acceptance test refuses.
      if (coef(2) > 0) {
        const float intercept = rt::CSng(coef(1));
        // One mm per 100 ns is 1e4 m/s, so a slope of 6.667 gives about 1500 m/s.
        const float speed = rt::CSng(1e4 / coef(2));
        float error = 999;
        // Two points leave no scatter to judge by, so the error is a fixed 1 m/s, which is under
        // the acceptance limit.
        if (m < 3) {
          error = 1.0f;
        } else {
          // The error scales the speed over the end points by twice sigma relative to the delay
          // span. With 10 mm, a span of 66.67, sigma 0.1 and 9 points it is 1e5 * 0.2 / (4445 *
          // 3), about 1.5 m/s. A zero span keeps 999.
          const double dy = FitY(m) - FitY(1);
          if (std::fabs(dy) > 0)
            error = rt::CSng(std::fabs(FitX(m) - FitX(1)) * 1e4 * 2 * sigma / (dy * dy * std::sqrt(double(m))));
        }
        st.intercept = intercept;
        fit.speed = speed;
        fit.error = error;
      }
    });
  }
  // Step 7.
  r.step([&] { r.host.SetCaption(QStringLiteral("LblApproxSS"), rt::Format(fit.speed, "#000.0")); });
  r.step([&] {
    r.host.SetCaption(QStringLiteral("lblGivenSoundSpeed"), rt::Format(r.host.GivenSampleSoundSpeed(), "#000.0"));
  });

  // Steps 9 to 12: residuals and the rejection of the worst point.
  fit.glastworst = rej.lastWorst;
  fit.lastresidmax = rej.prevResidMax;
  if (m >= 3) {
    fit.residuals = true;
    double sum = 0;
    for (int p = 1; p <= m; ++p) {
      // Positive when the measured delay lies below the line.
      const double resid = fit.slope * FitX(p) + double(st.intercept) - FitY(p);
      fit.points[size_t(p - 1)].resid = resid;
      sum += std::fabs(resid);
      if (std::fabs(resid) > fit.residmax) {
        fit.residmax = std::fabs(resid);
        fit.pworst = p;
      }
    }
    // Turns the position in the fit into a gap number; the two differ once an earlier gap has been
    // left out. The virtual point cannot turn up here, since it occurs only with m = 2.
    fit.gworst = index[size_t(fit.pworst)];
    fit.average = sum / m;
    // An earlier fit ended the rejection and gave its point back; this one has refitted with that
    // point, so its figures are final.
    if (!rej.cont) rej.done = true;
  }
  // The worst residual of the fit before must exceed four times the present average, which shows
  // that the point taken out was an outlier. With 2.0 before, an average of 0.3 passes (1.2) and
  // the next worst point goes; 0.6 fails (2.4) and the last one comes back. Fewer than six points
  // also end the rejection.
  if (m >= 6 && fit.average > 0.0001 && 4 * fit.average < rej.prevResidMax && rej.cont) {
    r.step([&] { r.w.ColloidLoss(f, fit.gworst).flags |= GridFlags::NoTimeOfFlight; });
  } else {
    rej.cont = false;
    // Nothing was taken out before, so there is nothing to give back and this fit stands.
    if (rej.lastWorst <= 0)
      rej.done = true;
    else
      r.step([&] { r.w.ColloidLoss(f, rej.lastWorst).flags &= int16_t(~GridFlags::NoTimeOfFlight); });
  }
  if (m >= 3) {
    rej.lastWorst = fit.gworst;
    rej.prevResidMax = fit.residmax;
  }
  r.step([&] { r.host.DoEvents(); });
}

double TenMhzDistance(int f) { return std::fabs(double(Freq(f)) - 10.0); }

}  // namespace

QString TofReportText(const TofFit& fit) {
  const QString lf = QStringLiteral("\n");
  QString t = lf;
  t += "fvel " + Tab(3) + rt::Format(fit.f, "##") + lf;
  if (fit.degree > 0) {
    t += "Stdev  " + Tab(3) + rt::Format(fit.sigma, "##0.000") + lf;
    t += "Offset  " + Tab(3) + rt::Format(fit.intercept, "###0.0000") + lf;
  }
  if (fit.degree > 1) t += "Slope  " + Tab(3) + rt::Format(fit.slope, "###0.0000") + lf;
  t += "TOFSoundSpeed, m/s " + Tab(1) + rt::Format(fit.speed, "###0.00") + lf;
  t += "TOFSoundSpeedError, m/s " + Tab(1) + rt::Format(fit.error, "###0.00") + lf;
  // Units of 100 ns divided by 10 are microseconds: 120 is shown as 12.000.
  t += "ZeroGapTOF, us" + Tab(2) + rt::Format(fit.intercept / 10, "##0.000") + lf;
  if (fit.residuals) {
    t += "valid points" + Tab(2) + rt::StrInt(fit.m) + lf;
    t += "AvgAbsResid " + Tab(2) + rt::Format(fit.average, "##0.000") + lf;
    t += "pworst" + Tab(3) + rt::StrInt(fit.pworst) + lf;
    t += "gworst" + Tab(3) + rt::StrInt(fit.gworst) + lf;
    t += "residmax" + Tab(3) + rt::Format(fit.residmax, "#0.0000") + lf;
    t += "glastworst" + Tab(3) + rt::StrInt(fit.glastworst) + lf;
    t += "lastresidmax" + Tab(2) + rt::Format(fit.lastresidmax, "#0.0000") + lf;
  }
  t += lf;
  t += "p\tg\tGap(p)\tTime(p)\tstatus\tresid" + lf;
  int p = 0;
  for (const TofFit::Point& pt : fit.points) {
    ++p;
    t += rt::Format(p, "##") + "\t" + rt::Format(pt.gapIndex, "##") + "\t" + rt::Format(pt.gapMm, "00.000") + "\t" +
         rt::Format(pt.delay100ns, "000.00") + "\t" + rt::Format(pt.rawStatus, "###0") + "\t" +
         (fit.residuals ? rt::Format(pt.resid, "#0.000") : QString()) + lf;
  }
  return t;
}

void TimeOfFlightPass(ReductionRun& r, SoundSpeedRunState& st) {
  r.step([] { gSubtask = QStringLiteral("TOF"); });
  // The report is text for the operator's box and the velocity file: built when one wants it.
  const QDateTime started = clk::Now();
  // An error of 999 fails the acceptance test as long as no fit has replaced it.
  float candidateSpeed = 0, candidateError = 999;
  double candidateDistance = std::numeric_limits<double>::infinity();
  r.step([&] { r.host.ShowStatus("Calculate velocity from TOF for pass " + rt::StrInt(r.PassNo)); });
  r.step([&] { r.host.WaitTicks(18); });

  TofFit last;
  bool anyFit = false, anyCandidate = false;
  bool candidateRising = false;
  for (int f = 1; f <= r.grid.fnum; ++f) {
    bool skip = true;
    // skip stays true unless the flag is read, so a frequency is fitted only when its gap-0 row
    // clearly allows it.
    r.step([&] { skip = (r.w.SensorLoss(f, 0).flags & GridFlags::TimeOfFlightNotTaken) != 0; });
    if (skip) continue;
    // Each frequency rejects its own points: a take-back never reaches another one's.
    Rejection rej;
    TofFit fit;
    // Every fit either removes a point or ends the rejection, so gnum + 2 fits are enough.
    for (int tries = 0; !rej.done && tries < r.grid.gnum + 3; ++tries) FitOnce(r, st, f, rej, fit);
    // The report shows the last frequency fitted, which need not be the one that supplies the
    // candidate.
    last = fit;
    anyFit = true;
    r.step([&] {
      // A fit of fewer than two points gives no candidate; the nearest to 10 MHz wins,
      // the first on ties, as the grid loop chooses the time-of-flight frequency.
      if (fit.m < 2) return;
      const double distance = TenMhzDistance(f);
      if (distance < candidateDistance) {
        candidateDistance = distance;
        candidateSpeed = fit.speed;
        candidateError = fit.error;
        candidateRising = fit.slope > 0;
        anyCandidate = true;
      }
    });
  }
  bool show = false, save = false;
  r.step([&] { show = r.host.IsChecked(QStringLiteral("mnuTMBVelocity")); });
  r.step([&] { save = r.host.IsChecked(QStringLiteral("mnuFSaveVelocityData")); });
  QString report;
  if (show || save) {
    r.step([&] { report = rt::FormatDate(started, QStringLiteral("mm-dd-yy hh:mm")) + "\n"; });
    if (anyFit) report = TofReportText(last);
  }
  if (show)
    r.step([&] {
      prompts::MsgBox(report, prompts::OKOnly | prompts::Information,
                      "Final Regression of CGDelayOptimum against gap, pass " + rt::StrInt(r.PassNo));
    });
  if (save) {
    r.step([] { gSubtask = QStringLiteral("velocity.txt"); });
    r.step([&] {
      rt::SeqWriter file(paths::ProgramFile(QStringLiteral("velocity.txt")), rt::FileMode::Output);
      file.print(report + "\n");
      file.close();
    });
  }

  // A falling or flat line still carries error 999 and is refused here; the branches below name
  // the reason, from no frequency at all to too large an error.
  if (candidateError < kAcceptLimit) {
    r.step([&] {
      TOFSoundSpeedError = candidateError;
      TOFSoundSpeed = candidateSpeed;
      st.speedAccepted = true;
    });
    r.step([&] {
      r.w.s.redim(0, 3);
      // Only the constant term is filled, so the model has the same speed at each frequency.
      r.w.s(0) = TOFSoundSpeed;
    });
    r.step([&] {
      r.w.ModelColloidSoundSpeed.redim(1, Freq.ubound());
      EvalLogPolynomial(r.w.ModelColloidSoundSpeed, Freq, r.w.s, 750, 3000);
    });
    r.step([&] { r.host.SetCaption(QStringLiteral("lblMeasuredSoundSpeed"), rt::Format(TOFSoundSpeed, "#000.0")); });
  } else if (!anyFit) {
    st.noSpeedReason = QStringLiteral("no TOF freq.");
  } else if (!anyCandidate) {
    st.noSpeedReason = QStringLiteral("too few gaps");
  } else if (!candidateRising) {
    st.noSpeedReason = QStringLiteral("delay falls");
  } else {
    st.noSpeedReason = "err " + rt::Format(candidateError, "0.0") + " m/s";
  }
  r.step([&] {
    // Between 10 and 14 microseconds the fitted intercept becomes the new zero-gap constant: 120
    // is stored as 1.2e-5 s. A single-gap fit is left out because its intercept was put in as a
    // point, not measured.
    if (!st.lastFitSingleGap && st.intercept > 100 && st.intercept < 140)
      IC(icx::ZeroGapDelaySingleGap) = float(double(st.intercept) * 1e-7);
  });
}

void WriteSoundSpeedResults(ReductionRun& r, const SoundSpeedRunState& st) {
  // The grid's own status: without an accepted fit the label says why, not a number.
  if (!st.speedAccepted)
    r.step([&] { r.host.SetCaption(QStringLiteral("lblMeasuredSoundSpeed"), st.noSpeedReason); });
  r.step([&] {
    // In the gap-0 row the phase field carries the speed and CGDelayOptimum its error, so readers
    // of that row must not take them for a phase and a delay.
    r.w.ColloidLoss(1, 0).phase = TOFSoundSpeed;
    r.w.ColloidLoss(1, 0).CGDelayOptimum = TOFSoundSpeedError;
  });
  for (int f = 2; f <= r.grid.fnum; ++f)
    r.step([&] {
      r.w.ColloidLoss(f, 0).phase = 0;
      r.w.ColloidLoss(f, 0).CGDelayOptimum = 999.0f;
    });
  r.step([&] { r.host.ShowStatus(QString()); });
}
