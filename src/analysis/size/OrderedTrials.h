#pragma once
// Independent trials of a search on the machine's cores, with the results of running them
// one after another on one Theory. A trial reads what the trial before it left only where a
// statement of the theory failed and kept its old value; each thread's first trial is
// therefore checked against the state the thread before it ended with, and a thread whose
// start differs is run again in order.
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/size/FitError.h"

// The threads the trials run on: the cores this process may use unless set (tests compare
// counts).
int& TheoryThreads();
// Those of them that run at once: no more than the cores, where more would only take turns.
int RunningTheoryThreads();

// Runs job(k) for k = 0 .. count-1 on up to `threads` theory threads, the caller's among
// them, each k once; returns when all have run. The helper threads stay between calls, so
// what the theory keeps per thread stays warm. While a job runs on any of them,
// RunningAhead() holds; a job must catch what it throws. Called from a job, or with
// threads <= 1, the jobs run in order on the calling thread.
void RunOnTheoryThreads(int count, int threads, const std::function<void(int)>& job);

// The theory threads free now, beside the caller's. What is free changes as the other
// callers' jobs end: the count decides how far ahead to compute, never a result.
int FreeTheoryThreads();
// Runs mine() on the caller, running ahead, while job(k), k < count, is offered to the free
// theory threads, from a job too; a job not begun when mine() returns is left undone, and
// what a job throws is dropped. Returns once the jobs begun are done.
void RunBesideFreeTheoryThreads(int count, const std::function<void()>& mine, const std::function<void(int)>& job);

// Whether this thread runs trials ahead of their turn: what must come in order (a message
// box) throws NeedsTurn instead, and the trial is run again in its turn.
bool RunningAhead();
struct NeedsTurn {};

// What a trial or a search may change of a Theory and its fit, copied and compared byte
// for byte.
struct TheoryState {
  PsdModel psd;
  TheoryVariables t;
  FitVariables fit;
};
void SaveState(TheoryState& s, const Theory& th, const FitVariables& fit);
void RestoreState(const TheoryState& s, Theory& th, FitVariables& fit);
void CopyState(TheoryState& to, const TheoryState& from);
// The same distribution, theory and last error (the evaluation count aside).
bool SameState(const TheoryState& a, const TheoryState& b);
// The same bytes: what the order computed and what was computed ahead.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

using OrderedTrial = std::function<float(Theory&, FitVariables&, int)>;

// A run of trials from..to-1 computed ahead on a state of its own.
struct TrialRun {
  int from = 0, to = 0;
  TheoryState first, end;  // after its first trial, after its last
  int64_t evaluations = 0;
  bool ran = false;        // to its end, nothing thrown
  bool chained = false;    // its first trial from the run before's end gives `first`
  bool computed = false;   // ComputeAndChain is through with it
};
using TrialRuns = std::vector<std::unique_ptr<TrialRun>>;

// The count's trials in runs for the theory threads: none when they are better run in order.
TrialRuns SplitTrials(int count);
// On a theory thread: the run from the state `from`, its returns into out. A throw leaves it
// not ran.
void ComputeRun(const Theory& th, const OrderedTrial& trial, std::vector<float>& out, TrialRun& run,
                const TheoryState& from);
// On the theory threads: each run's first trial from the end of the run before it.
void ChainRuns(const Theory& th, const OrderedTrial& trial, const std::vector<float>& out, TrialRuns& runs);
// Run k as ComputeRun, then the chains it completes: its own first trial from the end of the
// run before, and the next run's from its end, whichever of those runs is through already.
// Each chain is computed once, by the later of its two runs, in the same batch.
void ComputeAndChain(const Theory& th, const OrderedTrial& trial, std::vector<float>& out, TrialRuns& runs, int k,
                     const TheoryState& from);
// In turn on th and fit: each run taken when it is what the order gives from where the one
// before left off, the others run in order. `fromHere`: the runs began from the state th and
// fit hold now; otherwise the first run's first trial is run again to see.
void TakeRuns(Theory& th, FitVariables& fit, const OrderedTrial& trial, std::vector<float>& out, const TrialRuns& runs,
              bool fromHere);

// Runs trial(th, fit, i) for i = 0 .. count-1 as if in that order on th and fit, and gives
// each one's return. A trial may change only th.psd, th.t and fit; afterwards they hold what
// the last one left, and fit.fit_evaluations counts each trial's evaluations once. With
// messages on (a failure's box must come in order) the trials run in order on th.
std::vector<float> RunTrialsInOrder(Theory& th, FitVariables& fit, int count, const OrderedTrial& trial);
