#include "analysis/size/BimodalAhead.h"

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "analysis/size/OrderedTrials.h"

namespace {

struct WindowStep {
  enum Kind : uint8_t { Show, Yield } kind = Yield;
  BimodalBest point;
};

// Ends a refinement once the step it is run to is there.
struct Stop {};

// The bytes of the members first..last of a and of b.
template <class T, class F, class L>
bool SameMembers(const T& a, const T& b, const F* first, const L* last) {
  const char* base = reinterpret_cast<const char*>(&a);
  const char* from = reinterpret_cast<const char*>(first);
  const size_t at = size_t(from - base), n = size_t(reinterpret_cast<const char*>(last + 1) - from);
  return std::memcmp(base + at, reinterpret_cast<const char*>(&b) + at, n) == 0;
}

// The phases' numbers, member by member runs (the property name is no input of the theory).
bool SameMaterials(const MaterialVariables& a, const MaterialVariables& b) {
  return SameMembers(a, b, &a.sample_temperature, &a.reference_temperature) &&
         SameMembers(a, b, &a.property_co, &a.mixture_kind) && SameMembers(a, b, &a.volume_fraction, &a.skeleton_density);
}

// Neither stage reads or writes the lognormal trial: it is put to what the state holds.
void PutTrial(TheoryState& s, const TheoryState& from) {
  s.psd.trial_median = from.psd.trial_median;
  s.psd.trial_st_dev = from.psd.trial_st_dev;
}

std::unique_ptr<TheoryState> Copy(const TheoryState& s) {
  auto c = std::make_unique<TheoryState>();
  CopyState(*c, s);
  return c;
}

}  // namespace

struct BimodalAhead::Ahead {
  MaterialVariables v;
  SpectrumVariables sp;
  std::array<float, 22> frequency{};
  TheoryOptions options;
  BimodalInput in;  // without its hooks
  std::vector<BimodalCandidate> lattice;
  std::unique_ptr<TheoryState> begin;

  // The scan's runs; its order's end from `begin`, before the end's window steps.
  TrialRuns runs;
  std::vector<float> errors;
  std::mutex mu;
  std::condition_variable computed;
  int runsComputed = 0;
  bool scanned = false;
  std::unique_ptr<TheoryState> scanEnd;
  int64_t scanEvaluations = 0;

  // The refinement from the scan's end, its window steps kept.
  bool refined = false;
  std::unique_ptr<TheoryState> refineBegin, refineEnd;
  int64_t refineEvaluations = 0;
  BimodalBest refineResult;
  std::vector<WindowStep> steps;

  int taken = 0;

  Theory theory(TheoryState& s) { return Theory{v, s.psd, s.t, frequency, options}; }
  OrderedTrial trial() {
    return [this](Theory& t, FitVariables& f, int i) { return BimodalCandidateError(t, sp, f, in, lattice[size_t(i)]); };
  }
  bool sameInputs(const Theory& th, const SpectrumVariables& now, const BimodalInput& turn) const {
    return SameMaterials(th.v, v) && SameBits(now, sp) && SameBits(th.frequency, frequency) &&
           th.options.addHooke == options.addHooke && th.options.messages == options.messages &&
           turn.scatterAdjust == in.scatterAdjust && turn.keepMode1 == in.keepMode1 &&
           turn.mode2_dev.has_value() == in.mode2_dev.has_value() &&
           (!turn.mode2_dev || SameBits(*turn.mode2_dev, *in.mode2_dev));
  }
  void computeRest();
};

BimodalAhead::BimodalAhead(const Theory& th, const SpectrumVariables& sp, const FitVariables& fit,
                           const BimodalInput& in, float entryP1)
    : d_(std::make_unique<Ahead>()) {
  Ahead& d = *d_;
  d.v = th.v;
  std::memcpy(static_cast<void*>(&d.sp), &sp, sizeof sp);
  d.frequency = th.frequency;
  d.options = th.options;
  d.in.scatterAdjust = in.scatterAdjust;
  d.in.keepMode1 = in.keepMode1;
  d.in.mode2_dev = in.mode2_dev;
  d.in.mixture = in.mixture;
  d.begin = std::make_unique<TheoryState>();
  SaveState(*d.begin, th, fit);
  if (in.keepMode1) d.begin->psd.bimodal_size1 = entryP1;
  d.lattice = BimodalLattice(d.theory(*d.begin), d.in);
  // A failure's box comes in order: with messages on, nothing runs ahead.
  if (!d.options.messages) d.runs = SplitTrials(int(d.lattice.size()));
  d.errors.resize(d.lattice.size());
}

BimodalAhead::~BimodalAhead() = default;

int BimodalAhead::jobs() const { return d_->runs.empty() ? 0 : int(d_->runs.size()) + 1; }

int BimodalAhead::taken() const { return d_->taken; }

void BimodalAhead::run(int k) {
  Ahead& d = *d_;
  const int parts = int(d.runs.size());
  if (k < parts) {
    ComputeAndChain(d.theory(*d.begin), d.trial(), d.errors, d.runs, k, *d.begin);
    {
      std::lock_guard<std::mutex> lock(d.mu);
      ++d.runsComputed;
    }
    d.computed.notify_all();
    return;
  }
  // The last job: every run has been taken by a thread before it, so each comes to an end.
  {
    std::unique_lock<std::mutex> lock(d.mu);
    d.computed.wait(lock, [&] { return d.runsComputed == parts; });
  }
  d.computeRest();
}

void BimodalAhead::Ahead::computeRest() {
  try {
    // Each run chained to the one before as the later of the two ended.
    const OrderedTrial each = trial();
    auto cur = Copy(*begin);
    Theory local = theory(*cur);
    TakeRuns(local, cur->fit, each, errors, runs, true);
    if (!runs[0]->ran) return;
    scanEnd = Copy(*cur);
    scanEvaluations = cur->fit.fit_evaluations - begin->fit.fit_evaluations;
    scanned = true;

    FinishBimodalScan(local, sp, cur->fit, in, lattice, errors);
    refineBegin = Copy(*cur);
    BimodalInput hooks = in;
    hooks.show = [this](float P1, float P2, float F, float s, float error) {
      steps.push_back({WindowStep::Show, {P1, P2, F, s, error}});
    };
    hooks.yield = [this] { steps.push_back({}); };
    const int64_t before = cur->fit.fit_evaluations;
    refineResult = PsdBiDirections(local, sp, cur->fit, hooks);
    refineEvaluations = cur->fit.fit_evaluations - before;
    refineEnd = Copy(*cur);
    refined = true;
  } catch (...) {
    // What could not be computed ahead is computed in its turn.
  }
}

BimodalBest BimodalAhead::selectStart(Theory& th, const SpectrumVariables& sp, FitVariables& fit,
                                      const BimodalInput& in) {
  Ahead& d = *d_;
  if (!d.scanned || !d.sameInputs(th, sp, in)) return PsdBiSelectStart(th, sp, fit, in);
  const std::vector<BimodalCandidate> lattice = BimodalLattice(th, in);
  if (lattice.size() != d.lattice.size() ||
      std::memcmp(lattice.data(), d.lattice.data(), lattice.size() * sizeof(BimodalCandidate)) != 0)
    return PsdBiSelectStart(th, sp, fit, in);

  auto now = std::make_unique<TheoryState>();
  SaveState(*now, th, fit);
  // The first candidate from here leaves what it left ahead: then so does every one after it.
  // Run as ahead, a box it would need makes the scan the one of its turn.
  auto first = Copy(d.runs[0]->first);
  PutTrial(*first, *now);
  bool use = false;
  RunOnTheoryThreads(1, 1, [&](int) {
    auto own = Copy(*now);
    Theory local{th.v, own->psd, own->t, th.frequency, th.options};
    try {
      const float error = BimodalCandidateError(local, sp, own->fit, in, lattice[0]);
      use = SameState(*own, *first) && SameBits(error, d.errors[0]);
    } catch (...) {
    }
  });
  if (!use) return PsdBiSelectStart(th, sp, fit, in);

  ++d.taken;
  auto end = Copy(*d.scanEnd);
  PutTrial(*end, *now);
  RestoreState(*end, th, fit);
  fit.fit_evaluations = now->fit.fit_evaluations + d.scanEvaluations;
  return FinishBimodalScan(th, sp, fit, in, lattice, d.errors);
}

BimodalBest BimodalAhead::directions(Theory& th, const SpectrumVariables& sp, FitVariables& fit,
                                     const BimodalInput& in) {
  Ahead& d = *d_;
  if (!d.refined || !d.sameInputs(th, sp, in)) return PsdBiDirections(th, sp, fit, in);
  auto now = std::make_unique<TheoryState>();
  SaveState(*now, th, fit);
  auto begin = Copy(*d.refineBegin);
  PutTrial(*begin, *now);
  if (!SameState(*now, *begin)) return PsdBiDirections(th, sp, fit, in);

  ++d.taken;
  size_t j = 0;
  try {
    for (; j < d.steps.size(); ++j) {
      const WindowStep& w = d.steps[j];
      if (w.kind == WindowStep::Show) {
        if (in.show) in.show(w.point.P1, w.point.P2, w.point.F, w.point.s, w.point.error);
      } else if (in.yield) {
        in.yield();
      }
    }
  } catch (...) {
    // What a step throws leaves the refinement where it was at that step: run to it again.
    BimodalInput hooks = in;
    size_t count = 0;
    const auto step = [&] {
      if (count++ == j) throw Stop{};
    };
    hooks.show = [&](float, float, float, float, float) { step(); };
    hooks.yield = step;
    try {
      PsdBiDirections(th, sp, fit, hooks);
    } catch (const Stop&) {
    }
    throw;
  }
  auto end = Copy(*d.refineEnd);
  PutTrial(*end, *now);
  RestoreState(*end, th, fit);
  fit.fit_evaluations = now->fit.fit_evaluations + d.refineEvaluations;
  return d.refineResult;
}
