#pragma once
// What the signal-processor window and the older board's self-test reach of the point
// measurement, which sits above the driver and installs itself at start-up (WireAcquisition):
// the handlers of the collection buttons ("Collect point", "Collect pulses", "Calibrate",
// "Null A/D", "Null CVI"), the gate alignment, the DSP's average and the point being
// measured. Without it NullSpPointMeasurement stands in: a press does nothing, an average
// collects nothing and gives 0, and the point is empty.
#include <cstdint>

#include "state/acquisition/CollectionSlots.h"

class frmSignalProcessor;
struct PointSpec;

class SpPointMeasurement {
 public:
  virtual ~SpPointMeasurement() = default;
  virtual void collectPoint(frmSignalProcessor& w) = 0;     // cmdCollectPoint
  virtual void collectNoPulses(frmSignalProcessor& w) = 0;  // CmdCollectNoPulses
  virtual void calGate(frmSignalProcessor& w) = 0;          // cmdCalGate
  virtual void nullAD(frmSignalProcessor& w) = 0;           // cmdNull
  virtual void nullCVI(frmSignalProcessor& w) = 0;          // cmdNullCVI
  // The gate alignment (0 RG delay, 1 RG width, 2 CG delay) that the quick test runs.
  virtual float autoGateAlign(frmSignalProcessor& w, int16_t gate) = 0;
  // The DSP's average of `hundreds` hundred pulses into `rf` (the window's reply word kept
  // by the collection); its code. The numbered diagnostic "*8" runs it.
  virtual int16_t average(int16_t hundreds, RFRecord& rf) = 0;
  // The older board's self-test average: the DSP's reply word of the collection (also kept
  // in the point measurement's AverageReply).
  virtual int32_t selfTestAverage(int16_t hundreds, RFRecord& rf) = 0;
  // Where "Get point spec" finds the point being measured.
  virtual PointSpec pointSpec() = 0;
};

class NullSpPointMeasurement : public SpPointMeasurement {
 public:
  void collectPoint(frmSignalProcessor&) override {}
  void collectNoPulses(frmSignalProcessor&) override {}
  void calGate(frmSignalProcessor&) override {}
  void nullAD(frmSignalProcessor&) override {}
  void nullCVI(frmSignalProcessor&) override {}
  float autoGateAlign(frmSignalProcessor&, int16_t) override { return 0; }
  int16_t average(int16_t, RFRecord&) override { return 0; }
  int32_t selfTestAverage(int16_t, RFRecord&) override { return 0; }
  PointSpec pointSpec() override;
};

// nullptr puts the stand-in back; returns the one replaced (nullptr for the stand-in).
SpPointMeasurement* InstallSpPointMeasurement(SpPointMeasurement* measurement);
// The installed point measurement, or the stand-in.
SpPointMeasurement& PointMeasurementAbove();

// The header line of the test log "SpTest.csv": the fourteen column names.
inline constexpr const char* kSpTestHeader =
    "Date,Time,Elapsed,Freq,MUX,Atten#,CGDelay,Level,Magn,Phase,S/N,AGC,AttenErr,NumPulses";
