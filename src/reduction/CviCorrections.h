#pragma once
// The first half of an electroacoustic reduction: the probe's transducer loss per
// frequency from its echoes (or from a fixed model for a probe with an electroacoustic
// gap), with the buffer rod's loss and the reflection phase at the buffer/colloid
// interface, and its calibration. Single precision throughout, as the constants are kept.
#include <cstdint>

#include "reduction/CalculateArrays.h"

// Indices of the constants the electroacoustic reduction reads beyond those of
// calibration/state/ConstantIndex.h; the three per-frequency tables start one above their base
// (frequency f at base + f) and hold 10 frequencies each without overlapping.
namespace cvix {
constexpr int BufferRodLength = 17;        // m
constexpr int BufferRodLoss = 20;          // dB/cm
constexpr int BufferRodLossPerMhz = 21;    // dB/cm/MHz
constexpr int BufferRodLossPerMhz2 = 22;   // dB/cm/MHz^2
constexpr int Phase = 47;                  // degrees
constexpr int Response = 48;
constexpr int ResponseTable = 81;          // response correction of frequency f
constexpr int ReflectionPhaseTable = 92;   // reflection phase of f relative to ReflectionPhase
constexpr int CviPhaseTable = 102;         // phase correction of f, degrees
constexpr int ReflectionPhase = 156;       // of the first frequency at calibration, degrees
constexpr int PhaseTempCoef = 157;         // degrees per degree C
constexpr int CalibrationTemp = 158;       // degrees C
// A calibration of more frequencies would write one table into the next.
constexpr int MaxCalibratedFrequencies = 10;
}  // namespace cvix

// The probe: quartz transducer, buffer rod with its interface coupler, colloid; the same
// interface coefficients serve at the quartz/buffer and at the buffer/colloid interface.
struct ProbeModel {
  float QuartzImpedance = 15.5f;
  float BufferImpedance = 2.48f;
  float CouplerTransmissionLoss = 0.1f;  // dB
  float CouplerReflectionLoss = 10.0f;   // dB
  float InterfaceTransmissionCoef = 0;
  float InterfaceReflectionCoef = 0;
  float InterfaceTransmissionLoss = 0;  // dB
  float InterfaceReflectionLoss = 0;    // dB
};
ProbeModel MakeProbeModel();

// x brought into 0 <= x < 360 (the fraction of x / 360 by truncation, then one fold).
float PhaseReduce(float x);
// Half the phase difference d at the reflection: d / 2, folded by 360 only for d <= -180.
float HalfPhaseDifference(float d);
// The k of -5..5 whose 90 k + h lies nearest the expected phase change; the lower k on a tie.
int ReflectionBranch(float h, float expectedPhaseChange);
// The buffer/colloid reflection phase in hundredths of a degree from 180, halves to even.
int16_t ReflectionPhaseFlags(float phase);
// Transducer loss, dB: from the quartz/buffer echo's loss, or from the fixed model loss.
float EchoTransducerLoss(const ProbeModel& p, float echoLossDb, float bufferRodLossDb);
float ModelTransducerLossOf(const ProbeModel& p, float modelLossDb);

// What the second half and the test file read of the last frequency.
struct CviLastFrequency {
  float ExpectedPhaseChange = 0;     // degrees
  float DeltaPhaseAtReflection = 0;  // degrees
};

// Set-up of the branch and the transducer loss of every frequency into SensorLoss(f, 0),
// the reflection phase into ColloidLoss(f, 0).flags. With `calibrate`, IC(156) and the
// reflection phase table first take the measured phases. `temperatureC` is the sample's.
void ReduceCviTransducer(ReductionRun& r, bool calibrate, double temperatureC, CviLastFrequency& last);
