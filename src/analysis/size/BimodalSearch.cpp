#include "analysis/size/BimodalSearch.h"

#include <cmath>
#include <vector>

#include "analysis/size/OrderedTrials.h"

namespace {

constexpr float kScanDeviation = 0.1f;

struct Trial {
  Theory& th;
  const SpectrumVariables& sp;
  FitVariables& fit;
  const BimodalInput& in;
  float E = 0;  // the last evaluation's error

  void evaluate(float P1, float P2, float F, float s) {
    PsdModel& m = th.psd;
    m.bimodal_size1 = P1;
    m.bimodal_size2 = P2;
    m.bimodal_fraction2 = F;
    m.bimodal_dev = s;
    E = FitErrorBimodal(th, sp, fit, in.mode2_dev, in.mixture);
  }
  // The cell's liquid shell around the first and the last class of the last evaluation.
  bool shellsThick() const {
    const double c = th.t.shell_coefficient, D = th.t.shell_exponent;
    for (size_t k : {size_t(1), size_t(21)})
      if (!(c * std::pow(double(th.psd.class_diameter[k]) / 2, D) > 0.001)) return false;
    return true;
  }
  void yield() const {
    if (in.yield) in.yield();
  }
  void show(const BimodalBest& b) const {
    if (in.show) in.show(b.P1, b.P2, b.F, b.s, b.error);
  }
  void writeBack(const BimodalBest& b) const {
    PsdModel& m = th.psd;
    m.bimodal_size1 = b.P1;
    m.bimodal_size2 = b.P2;
    if (th.v.mixture_kind == 0) m.bimodal_fraction2 = b.F;
    m.bimodal_dev = b.s;
  }
};

}  // namespace

std::vector<BimodalCandidate> BimodalLattice(const Theory& th, const BimodalInput& in) {
  const MaterialVariables& v = th.v;
  const bool emulsion = v.emulsion_flag == 1;
  const bool single = v.mixture_kind == 0;
  const float b = (!in.scatterAdjust && v.MaterialRank != 2) ? 0.01f : (emulsion ? 0.1f : 10.0f);
  const float Pmin1 = emulsion ? 0.5f : 0.001f;
  const float entryP1 = th.psd.bimodal_size1;
  const float entryF = th.psd.bimodal_fraction2;
  // A held mode-1 size repeats the same candidates for every i; once is enough.
  const int mode1Count = in.keepMode1 ? 1 : 9;

  std::vector<BimodalCandidate> lattice;
  const auto candidate = [&](float P1, float P2, float F) {
    if (!(P1 < P2)) return;
    if (single && !(P1 > Pmin1)) return;
    lattice.push_back({P1, P2, F});
  };
  float b1 = b, b2 = 10 * b;
  for (int decade = 0; decade < 2; ++decade) {
    if (decade == 1) {
      b1 = 10 * b1;
      b2 = 10 * b2;
    }
    // The first decade of one phase counts from the base, every other from 0.01 and 0.1.
    const bool fromBase = single && decade == 0;
    for (int i = 1; i <= mode1Count; ++i) {
      const float P1 = in.keepMode1 ? entryP1 : (fromBase ? b1 * float(i) : b1 * float(i - 1) + 0.01f);
      if (single) {
        for (int k = 1; k <= 9; ++k) {
          const float F = 0.1f * float(k);
          for (int j = 1; j <= 9; ++j) candidate(P1, fromBase ? b2 * float(j) : b2 * float(j - 1) + 0.1f, F);
        }
      } else {
        for (int j = 1; j <= 9; ++j) candidate(P1, b2 * float(j - 1) + 0.1f, entryF);
      }
    }
  }
  return lattice;
}

float BimodalCandidateError(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const BimodalInput& in,
                            const BimodalCandidate& c) {
  Trial trial{th, sp, fit, in};
  trial.evaluate(c.P1, c.P2, c.F, kScanDeviation);
  return trial.E;
}

BimodalBest FinishBimodalScan(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const BimodalInput& in,
                              const std::vector<BimodalCandidate>& lattice, const std::vector<float>& errors) {
  Trial q{th, sp, fit, in};
  BimodalBest best{0, 0, 0, 0, 1000};
  for (size_t i = 0; i < lattice.size(); ++i)
    if (errors[i] < best.error) best = {lattice[i].P1, lattice[i].P2, lattice[i].F, kScanDeviation, errors[i]};
  q.show(best);
  q.writeBack(best);
  q.yield();
  return best;
}

BimodalBest PsdBiSelectStart(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const BimodalInput& in) {
  // The lattice in the scan's order; the trials are independent, so they run on the cores.
  const std::vector<BimodalCandidate> lattice = BimodalLattice(th, in);
  const std::vector<float> errors =
      RunTrialsInOrder(th, fit, int(lattice.size()), [&](Theory& t, FitVariables& f, int i) {
        return BimodalCandidateError(t, sp, f, in, lattice[size_t(i)]);
      });
  return FinishBimodalScan(th, sp, fit, in, lattice, errors);
}

BimodalBest PsdBiDirections(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const BimodalInput& in) {
  Trial q{th, sp, fit, in};
  const MaterialVariables& v = th.v;
  const bool single = v.mixture_kind == 0;
  const PsdModel& m = th.psd;
  float P1 = m.bimodal_size1, P2 = m.bimodal_size2, F = m.bimodal_fraction2, s = m.bimodal_dev;
  const float dP1 = 0.01f * P1, dP2 = 0.01f * P2, dF = 0.001f, ds = 0.005f;
  const float Pmin1 = v.emulsion_flag == 1 ? 0.5f : 0.01f;
  const auto eval = [&] { q.evaluate(P1, P2, F, s); };

  // The entry point is the best until a move beats it.
  eval();
  BimodalBest best{P1, P2, F, s, q.E};

  // One parameter's two trials, up then down from the current point: `admit` tells whether
  // a trial is evaluated, `shellDown` adds the shell test to the downward one. A trial not
  // evaluated keeps the last error, which never beats the best.
  const auto tryMoves = [&](float& X, float h, float& saved, const std::function<bool()>& admit, bool shellDown) {
    X += h;
    if (admit()) eval();
    if (q.E < best.error) {
      best.error = q.E;
      saved = X;
      return true;
    }
    X -= 2 * h;
    if (admit() && (!shellDown || q.shellsThick())) eval();
    if (q.E < best.error) {
      best.error = q.E;
      saved = X;
      return true;
    }
    X += h;
    return false;
  };
  const auto mode1Admit = [&] { return P1 <= 1000 && P1 >= Pmin1 && P1 < P2; };
  const auto mode2Admit = [&] { return P1 < P2; };
  const auto shareAdmit = [&] { return 0.01f < F && F < 1; };
  const auto devAdmit = [&] { return 0.05f < s && s < 1; };

  for (;;) {
    bool moved = false;
    if (!in.keepMode1) moved |= tryMoves(P1, dP1, best.P1, mode1Admit, true);
    moved |= tryMoves(P2, dP2, best.P2, mode2Admit, false);
    if (single) moved |= tryMoves(F, dF, best.F, shareAdmit, false);
    moved |= tryMoves(s, ds, best.s, devAdmit, true);
    q.show(best);
    if (!moved) break;
    q.yield();
    if (!(Pmin1 <= P1 && P1 <= 1000 && 0.01f <= P2 && P2 <= 1000)) break;
  }
  q.writeBack(best);
  q.yield();
  return best;
}
