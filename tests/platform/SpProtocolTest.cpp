/*
 * Pins the 10 dB step in receive gain once the third argument reaches 10.
 */
#include <gtest/gtest.h>

#include "platform/SpProtocol.h"

TEST(SpProtocol, ReceiveGainFollowsTheGateAndTheAttenuation) {
  EXPECT_DOUBLE_EQ(ReceiveGainDb(105, 8, 20), 116.5);
  EXPECT_DOUBLE_EQ(ReceiveGainDb(105, 8, 9), 106.5);
  EXPECT_DOUBLE_EQ(ReceiveGainDb(105, 8, 10), 116.5);
}
