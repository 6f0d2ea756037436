#pragma once
#include <functional>

namespace run {
class Monitoring;
}
// The monitoring window as the program reaches it: the run's re-query after every repetition
// and its roll-over of the attenuation chart, and the spreadsheet program its report opens in.

// The after-measurement set's monitoring slot.
run::Monitoring& MonitoringSlot();
// The spreadsheet program of the report. Part of WireProgram.
void WireMonitoring();
