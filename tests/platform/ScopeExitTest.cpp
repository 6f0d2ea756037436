#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/ScopeExit.h"

// What a guard puts back is put back on each way out, a throw included, and guards nested in
// one scope put theirs back last first, as a flag raised inside another's needs.
TEST(ScopeExit, PutsBackOnEveryWayOutLastFirst) {
  std::string order;
  bool busy = false;
  const auto guarded = [&](bool fail) {
    busy = true;
    const ScopeExit release([&] {
      busy = false;
      order += 'o';
    });
    const ScopeExit inner([&] { order += 'i'; });
    if (fail) throw std::runtime_error("step failed");
  };
  guarded(false);
  EXPECT_FALSE(busy);
  EXPECT_THROW(guarded(true), std::runtime_error);
  EXPECT_FALSE(busy);
  EXPECT_EQ(order, "ioio");
}
