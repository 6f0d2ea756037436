#pragma once
// The collection buttons of the signal-processor window ("Collect point", "Collect pulses",
// "Calibrate", "Null A/D", "Null CVI"). Their handlers are the point measurement's, which
// sits above the driver and installs them; without them a press does nothing.
#include <cstdint>
#include <functional>

#include "state/acquisition/CollectionSlots.h"

class frmSignalProcessor;

struct SpCollectionHandlers {
  std::function<void(frmSignalProcessor&)> collectPoint;     // cmdCollectPoint
  std::function<void(frmSignalProcessor&)> collectNoPulses;  // CmdCollectNoPulses
  std::function<void(frmSignalProcessor&)> calGate;          // cmdCalGate
  std::function<void(frmSignalProcessor&)> nullAD;           // cmdNull
  std::function<void(frmSignalProcessor&)> nullCVI;          // cmdNullCVI
  // The gate alignment (0 RG delay, 1 RG width, 2 CG delay) that the quick test runs.
  std::function<float(frmSignalProcessor&, int16_t)> autoGateAlign;
  // The DSP's average of `hundreds` hundred pulses into `rf` (the window's reply word kept
  // by the collection); its code. The numbered diagnostic "*8" runs it.
  std::function<int16_t(int16_t hundreds, RFRecord& rf)> average;
};

void SetSpCollectionHandlers(SpCollectionHandlers handlers);
const SpCollectionHandlers& CurrentSpCollectionHandlers();

// The header line of the test log "SpTest.csv": the fourteen column names.
inline constexpr const char* kSpTestHeader =
    "Date,Time,Elapsed,Freq,MUX,Atten#,CGDelay,Level,Magn,Phase,S/N,AGC,AttenErr,NumPulses";
