// The judgements of the reference-channel and signal-processor quick tests.
#include "sp/RefChannelTest.h"

#include <cmath>

QString RefChannelFailures(const RefChannelReading& low, const RefChannelReading& high) {
  QString message;
  if (std::fabs(low.levelDbm - high.levelDbm) > 20)
    message += "; Reference Signal at 100 MHz more than 20 db greater than at low frequency. Look for bad coax connections";
  const float mean = (low.levelDbm + high.levelDbm) / 2;
  if (mean > 20)
    message += "; Reference Signal Level much too high. Request service";
  else if (mean > 0)
    message += "; Reference Signal Level somewhat high, check SP RF Gain calibration constant";
  else if (mean < -40)
    message += "; Reference Signal Level much too low. Request service";
  else if (mean < -20)
    message += "; Reference Signal Level somewhat low, check SP RF Gain calibration constant";
  if (!(low.snrDb >= 40 && high.snrDb >= 40)) message += "; S/N too low";
  return message;
}

QString SpQuickTestFailures(const RefChannelReading& r) {
  QString message;
  if (r.levelDbm > -60)
    message += "; Signal Level too high, check calibration constants";
  else if (r.levelDbm < -70)
    message += "; Signal Level too low, check 24 V auxilliary supply";
  if (!(r.snrDb >= 40)) message += "; S/N too low";
  return message;
}
