/*
 * Runs the starts of a search in parallel before their turn and later decides whether each record
 * may stand in for the real run. The constructor gives every start its own copy of the state and
 * records its hook calls, its state after the first evaluation and its end state. search()
 * compares the live inputs and state with that record, then either replays the calls and restores
 * the end state or runs the search normally. The turns must come in order, because each one is
 * checked against what the earlier ones left.
 */
#include "analysis/size/StartsAhead.h"

#include <cstdint>
#include <cstring>

#include "analysis/size/BimodalAhead.h"
#include "analysis/size/OrderedTrials.h"

namespace {

// One recorded hook call. Mark uses searching, Show uses the three numbers, and an empty
// initializer is a Yield.
struct WindowStep {
  enum Kind : uint8_t { Mark, Show, Yield } kind = Yield;
  bool searching = false;
  float median = 0, dev = 0, error = 0;
};

// Ends a search once the state it is run for is there.
struct Stop {};

bool SameResult(const UnimodalResult& a, const UnimodalResult& b) {
  return SameBits(a.lognormal_median, b.lognormal_median) && SameBits(a.lognormal_st_dev, b.lognormal_st_dev) &&
         SameBits(a.lognormal_fit_error, b.lognormal_fit_error) && SameBits(a.reported_shell, b.reported_shell);
}

// The inputs of `in` without its hooks.
UnimodalInput InputsOf(const UnimodalInput& in) {
  // The hooks stay behind so that a theory thread cannot call into the window; callers set the
  // ones they need on the copy.
  UnimodalInput out;
  out.dmin_box = in.dmin_box;
  out.dmax_box = in.dmax_box;
  out.restricted = in.restricted;
  return out;
}

// Covers the same three fields as InputsOf; a new input has to be added to both, or a stale record
// could be accepted.
bool SameInputs(const UnimodalInput& a, const UnimodalInput& b) {
  return SameBits(a.dmin_box, b.dmin_box) && SameBits(a.dmax_box, b.dmax_box) && a.restricted == b.restricted;
}

}  // namespace

// begin is the state the run starts from and stays unchanged, first is the state after one
// evaluation, and end is the finished state. ran is set last, so a run that failed midway is not
// used.
struct StartsAhead::Start {
  float median = 0, dev = 0;
  UnimodalInput in;
  UnimodalResult previous;
  TheoryOptions options;
  SpectrumVariables sp;
  std::array<float, 22> frequency{};
  TheoryState begin, first, end;
  bool ran = false, evaluated = false, fromPrevious = false;
  int64_t evaluations = 0;
  UnimodalResult result;
  std::vector<WindowStep> steps;
};

StartsAhead::StartsAhead(const Theory& th, const SpectrumVariables& sp, const FitVariables& fit,
                         const UnimodalInput& in, const UnimodalResult& previous,
                         const std::vector<std::pair<float, float>>& starts, BimodalAhead* alongside) {
  for (const auto& [median, dev] : starts) {
    auto s = std::make_unique<Start>();
    s->median = median;
    s->dev = dev;
    s->in = InputsOf(in);
    s->previous = previous;
    s->options = th.options;
    std::memcpy(static_cast<void*>(&s->sp), &sp, sizeof sp);
    s->frequency = th.frequency;
    SaveState(s->begin, th, fit);
    // Overwrites the trial SaveState copied from th. In its turn the caller must have put the same
    // pair in th.psd, or search() rejects the record.
    s->begin.psd.trial_median = median;
    s->begin.psd.trial_st_dev = dev;
    // A later start begins where a search ends: with no bimodal deviation.
    if (!starts_.empty()) s->begin.psd.bimodal_dev = 0;
    starts_.push_back(std::move(s));
  }
  // A failure's box comes in order: with messages on, every start waits for its turn.
  if (RunningTheoryThreads() <= 1 || th.options.messages) return;
  const int count = int(starts_.size());
  // Job numbers past the starts belong to alongside and count from 0 again: with three starts, job
  // 4 is its job 1.
  RunOnTheoryThreads(count + (alongside ? alongside->jobs() : 0), TheoryThreads(), [&](int k) {
    if (k >= count) {
      alongside->run(k - count);
      return;
    }
    Start& s = *starts_[size_t(k)];
    try {
      auto own = std::make_unique<TheoryState>();
      CopyState(*own, s.begin);
      Theory local{th.v, own->psd, own->t, th.frequency, th.options};
      UnimodalInput hooks = s.in;
      hooks.mark = [&s](bool searching) { s.steps.push_back({WindowStep::Mark, searching}); };
      hooks.show = [&s](float P, float sd, float e) { s.steps.push_back({WindowStep::Show, false, P, sd, e}); };
      hooks.yield = [&s] { s.steps.push_back({}); };
      hooks.evaluated = [&s, &own] {
        // Only the first evaluation is kept, since it is what search() compares when the starting
        // states differ.
        if (s.evaluated) return;
        CopyState(s.first, *own);
        s.evaluated = true;
      };
      hooks.fromPrevious = [&s] { s.fromPrevious = true; };
      s.result = PsdLogSearch(local, sp, own->fit, hooks, s.previous);
      // Kept as a difference because the counter may stand elsewhere when the turn comes.
      s.evaluations = own->fit.fit_evaluations - s.begin.fit.fit_evaluations;
      CopyState(s.end, *own);
      s.ran = true;
    } catch (...) {
      // A failure only discards this record; the search then runs again in its turn.
      s.ran = false;
    }
  });
}

// Defined here because destroying the unique_ptr members needs the complete Start type.
StartsAhead::~StartsAhead() = default;

UnimodalResult StartsAhead::search(int k, Theory& th, const SpectrumVariables& sp, FitVariables& fit,
                                   const UnimodalInput& in, const UnimodalResult& previous) {
  // An index outside the list gives null, which leads to the ordinary search.
  Start* s = k >= 0 && k < int(starts_.size()) ? starts_[size_t(k)].get() : nullptr;
  // The previous result is compared only if the recorded search reported using it; otherwise a
  // difference there cannot change the outcome.
  bool use = s && s->ran && s->evaluated && !th.options.messages && th.options.addHooke == s->options.addHooke &&
             SameBits(th.psd.trial_median, s->median) && SameBits(th.psd.trial_st_dev, s->dev) && SameInputs(in, s->in) &&
             (!s->fromPrevious || SameResult(previous, s->previous)) && SameBits(sp, s->sp) &&
             SameBits(th.frequency, s->frequency);
  auto now = std::make_unique<TheoryState>();
  SaveState(*now, th, fit);
  if (use && !SameState(*now, s->begin)) {
    // From another state the search may still be the same one: it is when its first
    // evaluation leaves what the one computed ahead did. Run ahead, a box it would need
    // makes it the search of its turn.
    use = false;
    RunOnTheoryThreads(1, 1, [&](int) {
      auto own = std::make_unique<TheoryState>();
      CopyState(*own, *now);
      Theory local{th.v, own->psd, own->t, th.frequency, th.options};
      UnimodalInput hooks = InputsOf(in);
      hooks.evaluated = [&] {
        // The throw that follows limits this probe to one evaluation. If the search ends without
        // evaluating, use stays false.
        use = SameState(*own, s->first);
        throw Stop{};
      };
      try {
        PsdLogSearch(local, sp, own->fit, hooks, previous);
      } catch (const Stop&) {
      } catch (...) {
        use = false;
      }
    });
  }
  if (!use) return PsdLogSearch(th, sp, fit, in, previous);

  ++taken_;
  // Declared outside the try so that the handler knows which step threw.
  size_t j = 0;
  try {
    for (; j < s->steps.size(); ++j) {
      const WindowStep& w = s->steps[j];
      switch (w.kind) {
        case WindowStep::Mark:
          if (in.mark) in.mark(w.searching);
          break;
        case WindowStep::Show:
          if (in.show) in.show(w.median, w.dev, w.error);
          break;
        case WindowStep::Yield:
          if (in.yield) in.yield();
          break;
      }
    }
  } catch (...) {
    // What a step throws leaves the search where it was at that step: run to it again.
    UnimodalInput hooks = InputsOf(in);
    // Counts calls across all three hooks in recorded order. If replay failed at j = 2, two calls
    // pass and the third stops the search. The rerun can start from th and fit because the end
    // state has not been restored yet.
    size_t count = 0;
    const auto step = [&] {
      if (count++ == j) throw Stop{};
    };
    hooks.mark = [&](bool) { step(); };
    hooks.show = [&](float, float, float) { step(); };
    hooks.yield = step;
    try {
      PsdLogSearch(th, sp, fit, hooks, previous);
    } catch (const Stop&) {
    }
    // Passes on the window's own exception, not the internal Stop.
    throw;
  }
  RestoreState(s->end, th, fit);
  // The restored counter belongs to the run ahead, so it is rebuilt: a live count of 90 and 240
  // recorded evaluations give 330.
  fit.fit_evaluations = now->fit.fit_evaluations + s->evaluations;
  return s->result;
}
