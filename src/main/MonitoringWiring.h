#pragma once
#include <functional>

namespace run {
class Monitoring;
}
// The monitoring window as the run reaches it: the re-query after every repetition and the
// roll-over of the attenuation chart.

// The after-measurement set's monitoring slot.
run::Monitoring& MonitoringSlot();
