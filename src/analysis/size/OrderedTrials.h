#pragma once
// Independent trials of a search on the machine's cores, with the results of running them
// one after another on one Theory. A trial reads what the trial before it left only where a
// statement of the theory failed and kept its old value; each thread's first trial is
// therefore checked against the state the thread before it ended with, and a thread whose
// start differs is run again in order.
#include <functional>
#include <vector>

#include "analysis/size/FitError.h"

// The threads the trials run on: the machine's cores unless set (tests compare counts).
int& TheoryThreads();

// Runs job(k) for k = 0 .. count-1 on up to `threads` theory threads, the caller's among
// them, each k once; returns when all have run. The helper threads stay between calls, so
// what the theory keeps per thread stays warm. While a job runs on any of them,
// RunningAhead() holds; a job must catch what it throws. Called from a job, or with
// threads <= 1, the jobs run in order on the calling thread.
void RunOnTheoryThreads(int count, int threads, const std::function<void(int)>& job);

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

// Runs trial(th, fit, i) for i = 0 .. count-1 as if in that order on th and fit, and gives
// each one's return. A trial may change only th.psd, th.t and fit; afterwards they hold what
// the last one left, and fit.fit_evaluations counts each trial's evaluations once. With
// messages on (a failure's box must come in order) the trials run in order on th.
std::vector<float> RunTrialsInOrder(Theory& th, FitVariables& fit, int count,
                                    const std::function<float(Theory&, FitVariables&, int)>& trial);
