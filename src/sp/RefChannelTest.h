#pragma once
// The judgement of the reference-channel quick test ("Ref QTest"): the channel's level and
// signal-to-noise at 3 MHz and near 100 MHz against the limits of a working channel.
#include <QString>

struct RefChannelReading {
  float levelDbm = 0;
  float snrDb = 0;
};

// The reasons the channel fails, each begun by "; ", in the order they are checked; empty
// when it passes.
QString RefChannelFailures(const RefChannelReading& lowFrequency, const RefChannelReading& highFrequency);

// The judgement of the signal-processor quick test ("SP QTest") on the mixer fixture: the
// level from -70 to -60 dBm and the signal-to-noise at least 40 dB; the reasons as above.
QString SpQuickTestFailures(const RefChannelReading& reading);
