#include "platform/Random.h"

#include <cstdint>

namespace {

// The seed is part of the program: changing it changes every simulated data set.
constexpr uint64_t kSeed = 0x2545F4914F6CDD1DULL;
uint64_t state = kSeed;

// splitmix64: one 64-bit state, full period, good enough bits for measurement scatter.
uint64_t NextBits() {
  uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

namespace rnd {

float Next() { return float(NextBits() >> 40) * (1.0f / 16777216.0f); }

}  // namespace rnd

void ResetRandomState() { state = kSeed; }
