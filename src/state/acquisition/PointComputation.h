#pragma once
// The point-computation record `pc`: the one grid point being measured, shared by the point
// window, the signal-processor window and the grid loop, and the time stamps of the point in
// progress. Fields keep the record's order and widths; "x100 ns" is the board's gate unit.
#include <cstdint>

#include "platform/Array.h"

struct PointComputation {
  float Freq = 0;                  // MHz
  float Gap = 0;                   // mm
  int16_t Mux = 0;                 // receiver multiplexer code
  int16_t AttNo = 0;               // attenuator number to start from; after a point, the one used
  float soundvelocity = 0;         // m/s
  float SoundVelocityError = 0;    // m/s, within -500..500
  int32_t Count = 0;               // pulses; after a point, those needed for the S/N target
  float SampleDelay = 0;           // us, with the running correction
  float TransducerDelay = 0;       // us
  float ProcessDelay = 0;          // us, receive chain up to the converter
  int16_t VideoAdjDelay = 0;       // x100 ns
  int16_t TGPeriod = 0;            // x100 ns
  int16_t TGWidth = 0;             // x100 ns
  int16_t RGDelay = 0;             // x100 ns, 1..32000
  int16_t RGWidth = 0;             // x100 ns
  int16_t CGDelay = 0;             // x100 ns
  float Level = 0;                 // dBm
  float Phase = 0;                 // degrees
  float SNR = 0;                   // dB
  float CGDelayOptimum = 0;        // x100 ns; -999 when the last gate alignment found none
  float OntheFlySSCorrection = 0;  // us, running correction of the sample delay
  // Not in the classic record: true only while Level, Phase, SNR, AttNo and Count hold the
  // result of the point last measured; a stopped or failed measurement leaves it false.
  bool Measured = false;
};

extern PointComputation pc;

// Time stamps of the point in progress (seconds since midnight), indexes 0..6: 0 and 1 by
// the grid loop before the point and before "Start", 2 after ComputeParameters, 4 after
// SetPointHardware, 5 after AccumulatePulses, 6 by the grid loop after the point.
extern rt::Array<float> PointTimes;

// Both as a fresh start finds them.
void ResetPointComputationState();

// The value CGDelayOptimum holds when no gate alignment found an optimum.
constexpr float kNoCGDelayOptimum = -999.0f;
