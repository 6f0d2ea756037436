#include "analysis/size/OrderedTrials.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <thread>
#include <type_traits>

int& TheoryThreads() {
  static int threads = int(std::max(1u, std::thread::hardware_concurrency()));
  return threads;
}

namespace {

// What a trial may change, copied and compared byte for byte.
struct State {
  PsdModel psd;
  TheoryVariables t;
  FitVariables fit;
};

static_assert(std::is_trivially_copyable_v<State>);

void Save(State& s, const Theory& th, const FitVariables& fit) {
  std::memcpy(static_cast<void*>(&s.psd), &th.psd, sizeof s.psd);
  std::memcpy(static_cast<void*>(&s.t), &th.t, sizeof s.t);
  std::memcpy(static_cast<void*>(&s.fit), &fit, sizeof s.fit);
}
void Restore(const State& s, Theory& th, FitVariables& fit) {
  std::memcpy(static_cast<void*>(&th.psd), &s.psd, sizeof s.psd);
  std::memcpy(static_cast<void*>(&th.t), &s.t, sizeof s.t);
  std::memcpy(static_cast<void*>(&fit), &s.fit, sizeof s.fit);
}
// Byte for byte, padding included, so that equal states compare equal.
void Copy(State& to, const State& from) { std::memcpy(static_cast<void*>(&to), &from, sizeof to); }
bool Same(const State& a, const State& b) {
  return std::memcmp(&a.psd, &b.psd, sizeof a.psd) == 0 && std::memcmp(&a.t, &b.t, sizeof a.t) == 0 &&
         a.fit.fit_error == b.fit.fit_error;
}

// One thread's run of trials from..to-1 on its own copy of the state.
struct Run {
  int from = 0, to = 0;
  State start, first, end;
  int64_t evaluations = 0;
};

void RunRange(const Theory& th, const std::function<float(Theory&, FitVariables&, int)>& trial, std::vector<float>& out,
              Run& run, const State& from) {
  auto own = std::make_unique<State>();
  Copy(*own, from);
  Theory local{th.v, own->psd, own->t, th.frequency, th.options};
  const int64_t before = own->fit.fit_evaluations;
  for (int i = run.from; i < run.to; ++i) {
    out[size_t(i)] = trial(local, own->fit, i);
    if (i == run.from) Copy(run.first, *own);
  }
  run.evaluations = own->fit.fit_evaluations - before;
  Copy(run.end, *own);
}

}  // namespace

std::vector<float> RunTrialsInOrder(Theory& th, FitVariables& fit, int count,
                                    const std::function<float(Theory&, FitVariables&, int)>& trial) {
  std::vector<float> out(size_t(std::max(0, count)));
  // Runs of at least 16 trials, a few a thread, so that a thread the machine holds back
  // leaves its next runs to the others.
  constexpr int kLeastPerRun = 16, kRunsPerThread = 4;
  const int parts = std::min(TheoryThreads() * kRunsPerThread, count / kLeastPerRun);
  const int threads = std::min(TheoryThreads(), parts);
  if (threads <= 1 || th.options.messages) {
    for (int i = 0; i < count; ++i) out[size_t(i)] = trial(th, fit, i);
    return out;
  }

  auto initial = std::make_unique<State>();
  Save(*initial, th, fit);
  std::vector<std::unique_ptr<Run>> runs;
  for (int k = 0; k < parts; ++k) {
    auto r = std::make_unique<Run>();
    r->from = int(int64_t(count) * k / parts);
    r->to = int(int64_t(count) * (k + 1) / parts);
    runs.push_back(std::move(r));
  }
  {
    // A trial that throws ends the search as it would in order, on the calling thread.
    std::atomic<int> next{0};
    std::vector<std::exception_ptr> failures(static_cast<size_t>(parts));
    const auto work = [&] {
      for (int k = next++; k < parts; k = next++) try {
          RunRange(th, trial, out, *runs[size_t(k)], *initial);
        } catch (...) {
          failures[size_t(k)] = std::current_exception();
        }
    };
    {
      std::vector<std::jthread> pool;
      for (int k = 1; k < threads; ++k) pool.emplace_back(work);
      work();
    }
    for (const std::exception_ptr& e : failures)
      if (e) std::rethrow_exception(e);
  }

  // Run k started from the state before the search; in order it starts from where run k-1
  // ended. Its first trial is run again from there: the same state after it means the rest
  // of the run is what the order gives; otherwise the run is redone in order.
  int64_t evaluations = runs[0]->evaluations;
  auto scratch = std::make_unique<State>();
  for (int k = 1; k < parts; ++k) {
    Run& r = *runs[size_t(k)];
    const Run& previous = *runs[size_t(k - 1)];
    Copy(*scratch, previous.end);
    Theory local{th.v, scratch->psd, scratch->t, th.frequency, th.options};
    const float firstResult = trial(local, scratch->fit, r.from);
    if (Same(*scratch, r.first) && std::memcmp(&firstResult, &out[size_t(r.from)], sizeof firstResult) == 0) {
      evaluations += r.evaluations;
      continue;
    }
    const int64_t before = previous.end.fit.fit_evaluations;
    out[size_t(r.from)] = firstResult;
    for (int i = r.from + 1; i < r.to; ++i) out[size_t(i)] = trial(local, scratch->fit, i);
    evaluations += scratch->fit.fit_evaluations - before;
    Copy(r.end, *scratch);
  }
  const int64_t total = fit.fit_evaluations + evaluations;
  Restore(runs.back()->end, th, fit);
  fit.fit_evaluations = total;
  return out;
}
