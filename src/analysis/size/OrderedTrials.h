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

// Runs trial(th, fit, i) for i = 0 .. count-1 as if in that order on th and fit, and gives
// each one's return. A trial may change only th.psd, th.t and fit; afterwards they hold what
// the last one left, and fit.fit_evaluations counts each trial's evaluations once. With
// messages on (a failure's box must come in order) the trials run in order on th.
std::vector<float> RunTrialsInOrder(Theory& th, FitVariables& fit, int count,
                                    const std::function<float(Theory&, FitVariables&, int)>& trial);
