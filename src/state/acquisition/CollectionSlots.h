#pragma once
// The layout of the collection record that the DSP's average fills (slots 0..16) and the
// signal-processor window shows; the point measurement (acquisition/CollectionRecord.h) owns
// its use.
#include "platform/Array.h"

// Slot names of the collection record.
namespace rfslot {
enum : int {
  PhaseNoise = -16,
  OptimumAttNo = -15,
  AGCSignal = -14,
  SensorLevelDbm = -13,
  NoiseMagn = -12,
  VideoMagnitude = -11,
  VideoCos = -10,
  VideoSin = -9,
  AttErr = -8,
  SNR = -7,
  VideoNoise = -6,
  VideoPhase = -5,
  VideoMagn = -4,
  NoPulsestoTarget = -3,
  AttNoUsed = -2,
  TargetSNR = -1,
  NoPulsesMeasd = 0,
  AvgPosSin = 1,
  AvgPosCos = 2,
  AvgNegSin = 3,
  AvgNegCos = 4,
  RmsPosSin = 5,
  RmsPosCos = 6,
  RmsNegSin = 7,
  RmsNegCos = 8,
  MaxPosSin = 9,
  MaxPosCos = 10,
  MaxNegSin = 11,
  MaxNegCos = 12,
  MinPosSin = 13,
  MinPosCos = 14,
  MinNegSin = 15,
  MinNegCos = 16,
};
}  // namespace rfslot

// RF(-16..16); an index outside raises Subscript out of range. Not shared state: every
// procedure that collects owns its records and passes them by reference.
class RFRecord : public rt::Array<float> {
 public:
  RFRecord() : rt::Array<float>(-16, 16) {}
};
