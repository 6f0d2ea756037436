/*
 * Defines the protocol in force with its two companion numbers and restores all three together.
 */
#include "state/protocol/MeasurementProtocol.h"

MeasurementProtocol m;
int16_t Test = 0;
int16_t RunMode = 0;

void ResetProtocolState() {
  m = MeasurementProtocol{};
  Test = 0;
  RunMode = 0;
}
