#include "analysis/size/OrderedTrials.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <sched.h>
#include <thread>
#include <type_traits>

namespace {

// The cores this process may run on now (a process held to fewer than the machine's, as by
// taskset or a container, counts only those): more threads than that only wait for each other.
// Read at every batch, so that a process held to fewer cores later runs fewer at once.
int CoresAvailable() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  return int(std::max(1u, std::thread::hardware_concurrency()));
}

int Running(int threads) { return std::min(threads, CoresAvailable()); }

}  // namespace

int RunningTheoryThreads() { return Running(TheoryThreads()); }

int& TheoryThreads() {
  static int threads = CoresAvailable();
  return threads;
}

namespace {

thread_local bool tAhead = false;
thread_local bool tInJob = false;

// Helper threads started once and kept: a search's trials would otherwise start threads
// whose kept depth functions and powers are empty every time.
class Helpers {
 public:
  ~Helpers() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // Runs `mine` on the caller and `work` on up to `helpers` helper threads; returns once the
  // caller's call and every helper that took it are done. Calls may come from several
  // threads, and from a helper's work: a free helper takes the oldest call still open.
  void run(int helpers, const std::function<void()>& mine, const std::function<void()>& work) {
    Batch b{&work, helpers};
    std::unique_lock<std::mutex> lock(mu_);
    while (int(threads_.size()) < helpers) threads_.emplace_back([this] { loop(); });
    open_.push_back(&b);
    lock.unlock();
    for (int k = 0; k < helpers; ++k) wake_.notify_one();
    mine();
    lock.lock();
    // A helper the machine held back until now finds nothing to take.
    if (b.open > 0) open_.erase(std::find(open_.begin(), open_.end(), &b));
    done_.wait(lock, [&] { return b.busy == 0; });
  }

  // Helpers waiting for work, and those not started yet, up to `helpers`.
  int free(int helpers) {
    std::lock_guard<std::mutex> lock(mu_);
    return std::min(helpers, waiting_ + std::max(0, helpers - int(threads_.size())));
  }

 private:
  struct Batch {
    const std::function<void()>* work;
    int open;  // helpers that may still join
    int busy = 0;
  };

  void loop() {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
      ++waiting_;
      wake_.wait(lock, [&] { return stopping_ || !open_.empty(); });
      --waiting_;
      if (stopping_) return;
      Batch* b = open_.front();
      if (--b->open == 0) open_.pop_front();
      ++b->busy;
      lock.unlock();
      (*b->work)();
      lock.lock();
      if (--b->busy == 0) done_.notify_all();
    }
  }

  std::mutex mu_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  std::deque<Batch*> open_;
  int waiting_ = 0;
  bool stopping_ = false;
};

Helpers& TheHelpers() {
  static Helpers helpers;
  return helpers;
}

}  // namespace

bool RunningAhead() { return tAhead; }

namespace {

void RunJobs(int count, int helpers, const std::function<void(int)>& job) {
  if (count <= 0) return;
  std::vector<std::exception_ptr> failures(static_cast<size_t>(count));
  std::atomic<int> next{0};
  const std::function<void()> work = [&] {
    const bool ahead = tAhead, inJob = tInJob;
    tAhead = tInJob = true;
    for (int k = next++; k < count; k = next++) try {
        job(k);
      } catch (...) {
        failures[size_t(k)] = std::current_exception();
      }
    tAhead = ahead;
    tInJob = inJob;
  };
  if (helpers > 0)
    TheHelpers().run(helpers, work, work);
  else
    work();
  for (const std::exception_ptr& e : failures)
    if (e) std::rethrow_exception(e);
}

}  // namespace

void RunOnTheoryThreads(int count, int threads, const std::function<void(int)>& job) {
  RunJobs(count, tInJob ? 0 : std::min(Running(threads), count) - 1, job);
}

int FreeTheoryThreads() {
  const int threads = Running(TheoryThreads());
  return threads <= 1 ? 0 : TheHelpers().free(threads - 1);
}

void RunBesideFreeTheoryThreads(int count, const std::function<void()>& mine, const std::function<void(int)>& job) {
  const int helpers = std::min(FreeTheoryThreads(), count);
  std::atomic<int> next{0};
  std::atomic<bool> closed{false};
  const auto ahead = [](const std::function<void()>& f) {
    const bool was = tAhead, inJob = tInJob;
    tAhead = tInJob = true;
    f();
    tAhead = was;
    tInJob = inJob;
  };
  const std::function<void()> caller = [&] {
    ahead(mine);
    closed = true;
  };
  const std::function<void()> helper = [&] {
    ahead([&] {
      for (int k = 0; !closed && (k = next++) < count;) try {
          job(k);
        } catch (...) {
        }
    });
  };
  if (helpers > 0)
    TheHelpers().run(helpers, caller, helper);
  else
    caller();
}

static_assert(std::is_trivially_copyable_v<TheoryState>);

void SaveState(TheoryState& s, const Theory& th, const FitVariables& fit) {
  std::memcpy(static_cast<void*>(&s.psd), &th.psd, sizeof s.psd);
  std::memcpy(static_cast<void*>(&s.t), &th.t, sizeof s.t);
  std::memcpy(static_cast<void*>(&s.fit), &fit, sizeof s.fit);
}
void RestoreState(const TheoryState& s, Theory& th, FitVariables& fit) {
  std::memcpy(static_cast<void*>(&th.psd), &s.psd, sizeof s.psd);
  std::memcpy(static_cast<void*>(&th.t), &s.t, sizeof s.t);
  std::memcpy(static_cast<void*>(&fit), &s.fit, sizeof s.fit);
}
// Byte for byte, padding included, so that equal states compare equal.
void CopyState(TheoryState& to, const TheoryState& from) { std::memcpy(static_cast<void*>(&to), &from, sizeof to); }
bool SameState(const TheoryState& a, const TheoryState& b) {
  return std::memcmp(&a.psd, &b.psd, sizeof a.psd) == 0 && std::memcmp(&a.t, &b.t, sizeof a.t) == 0 &&
         std::memcmp(&a.fit.fit_error, &b.fit.fit_error, sizeof a.fit.fit_error) == 0;
}

TrialRuns SplitTrials(int count) {
  // Runs of at least 16 trials, a few a thread, so that a thread the machine holds back
  // leaves its next runs to the others.
  constexpr int kLeastPerRun = 16, kRunsPerThread = 4;
  const int threads = RunningTheoryThreads();
  const int parts = std::min(threads * kRunsPerThread, count / kLeastPerRun);
  TrialRuns runs;
  if (std::min(threads, parts) <= 1) return runs;
  for (int k = 0; k < parts; ++k) {
    auto r = std::make_unique<TrialRun>();
    r->from = int(int64_t(count) * k / parts);
    r->to = int(int64_t(count) * (k + 1) / parts);
    runs.push_back(std::move(r));
  }
  return runs;
}

void ComputeRun(const Theory& th, const OrderedTrial& trial, std::vector<float>& out, TrialRun& run,
                const TheoryState& from) {
  run.ran = run.chained = false;
  try {
    auto own = std::make_unique<TheoryState>();
    CopyState(*own, from);
    Theory local{th.v, own->psd, own->t, th.frequency, th.options};
    const int64_t before = own->fit.fit_evaluations;
    for (int i = run.from; i < run.to; ++i) {
      out[size_t(i)] = trial(local, own->fit, i);
      if (i == run.from) CopyState(run.first, *own);
    }
    run.evaluations = own->fit.fit_evaluations - before;
    CopyState(run.end, *own);
    run.ran = true;
  } catch (...) {
    // Run again in its turn, where the failure comes as it would in order.
  }
}

namespace {

// Run j's first trial from the end of run j - 1.
void ChainOne(const Theory& th, const OrderedTrial& trial, const std::vector<float>& out, TrialRuns& runs, size_t j) {
  const TrialRun& before = *runs[j - 1];
  TrialRun& r = *runs[j];
  r.chained = false;
  if (!before.ran || !r.ran) return;
  try {
    auto own = std::make_unique<TheoryState>();
    CopyState(*own, before.end);
    Theory local{th.v, own->psd, own->t, th.frequency, th.options};
    const float again = trial(local, own->fit, r.from);
    r.chained = SameState(*own, r.first) && std::memcmp(&again, &out[size_t(r.from)], sizeof again) == 0;
  } catch (...) {
  }
}

// Guards the runs' computed marks: taken once a run.
std::mutex gChainMarks;

}  // namespace

void ChainRuns(const Theory& th, const OrderedTrial& trial, const std::vector<float>& out, TrialRuns& runs) {
  const int count = int(runs.size()) - 1;
  RunOnTheoryThreads(count, TheoryThreads(), [&](int j) { ChainOne(th, trial, out, runs, size_t(j) + 1); });
}

void ComputeAndChain(const Theory& th, const OrderedTrial& trial, std::vector<float>& out, TrialRuns& runs, int k,
                     const TheoryState& from) {
  const size_t j = size_t(k);
  ComputeRun(th, trial, out, *runs[j], from);
  bool before = false, after = false;
  {
    std::lock_guard<std::mutex> lock(gChainMarks);
    runs[j]->computed = true;
    before = j > 0 && runs[j - 1]->computed;
    after = j + 1 < runs.size() && runs[j + 1]->computed;
  }
  if (before) ChainOne(th, trial, out, runs, j);
  if (after) ChainOne(th, trial, out, runs, j + 1);
}

void TakeRuns(Theory& th, FitVariables& fit, const OrderedTrial& trial, std::vector<float>& out, const TrialRuns& runs,
              bool fromHere) {
  // The order's state as it goes; a trial run in its turn works on it, and what it leaves
  // when it throws is what th would hold.
  auto cur = std::make_unique<TheoryState>();
  SaveState(*cur, th, fit);
  Theory local{th.v, cur->psd, cur->t, th.frequency, th.options};
  const auto inTurn = [&](int i) {
    try {
      out[size_t(i)] = trial(local, cur->fit, i);
    } catch (...) {
      RestoreState(*cur, th, fit);
      throw;
    }
  };
  // Run k started ahead of its turn; in order it starts from where run k-1 ended. Its first
  // trial from there leaving the same state means the rest of the run is what the order
  // gives; otherwise the run is redone in order.
  bool lastTaken = false;
  for (size_t k = 0; k < runs.size(); ++k) {
    const TrialRun& r = *runs[k];
    int i = r.from;
    if (r.ran) {
      const int64_t before = cur->fit.fit_evaluations;
      bool same = (k == 0 && fromHere) || (k > 0 && lastTaken && r.chained);
      if (!same) {
        const float ahead = out[size_t(r.from)];
        inTurn(r.from);
        ++i;
        same = SameState(*cur, r.first) && std::memcmp(&ahead, &out[size_t(r.from)], sizeof ahead) == 0;
      }
      if (same) {
        CopyState(*cur, r.end);
        cur->fit.fit_evaluations = before + r.evaluations;
        lastTaken = true;
        continue;
      }
    }
    lastTaken = false;
    for (; i < r.to; ++i) inTurn(i);
  }
  RestoreState(*cur, th, fit);
}

std::vector<float> RunTrialsInOrder(Theory& th, FitVariables& fit, int count, const OrderedTrial& trial) {
  std::vector<float> out(size_t(std::max(0, count)));
  TrialRuns runs = th.options.messages ? TrialRuns{} : SplitTrials(count);
  if (runs.empty()) {
    for (int i = 0; i < count; ++i) out[size_t(i)] = trial(th, fit, i);
    return out;
  }
  auto initial = std::make_unique<TheoryState>();
  SaveState(*initial, th, fit);
  // The chains in the same batch: a second would wake the threads again for a few trials.
  RunOnTheoryThreads(int(runs.size()), TheoryThreads(),
                     [&](int k) { ComputeAndChain(th, trial, out, runs, k, *initial); });
  TakeRuns(th, fit, trial, out, runs, true);
  return out;
}
