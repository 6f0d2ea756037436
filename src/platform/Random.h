#pragma once
// The program's one random generator. Every start (and every ResetSharedState) begins the
// same sequence, so the same actions after start-up give the same numbers; nothing else
// reseeds it. Whoever draws shares the one sequence, so the order of the draws matters.

namespace rnd {

// The next number, uniform in [0, 1); never 1.0 (24 random bits, exact in a float).
float Next();

}  // namespace rnd

// Back to the start of the sequence.
void ResetRandomState();
