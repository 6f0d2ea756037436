#pragma once
// Indexes into IC of the instrument constants the processing reads, each named after its
// row of the constants table (ConstantsTable.cpp): IC(icx::SpRfGain) is "SP rf gain, dB".
namespace icx {

constexpr int GapStop = 1;                           // "Acoustic sensor  Gap Stop, m"
constexpr int SpOffsetSin = 3;                       // "SP Offset Sin, V"
constexpr int SpOffsetCos = 4;                       // "SP Offset Cos, V"
constexpr int ElectroAcousticGap = 6;                // "ElectroAcoustic  Gap"
constexpr int AqConductivityPhaseOffset = 10;        // "Conductivity probe, Aqueous, Phase offset, deg"
constexpr int SpRfDelayC0 = 11;                      // "SP rf delay c0, s"
constexpr int SpVideoDelay = 12;                     // "SP video delay, s"
constexpr int AcousticReceiveDelay = 13;             // "Acoustic sensor  Receive delay, s"
constexpr int AcousticTransmitDelay = 14;            // "Acoustic sensor  Transmit delay, s"
constexpr int ElectroAcousticTransmitDelay = 15;     // "ElectroAcoustic  Transmit delay, s"
constexpr int ElectroAcousticBufferRodDelay = 16;    // "ElectroAcoustic  Buffer rod Delay, s"
constexpr int SpRfGain = 19;                         // "SP rf gain, dB"
constexpr int SpQuadGainBalance = 23;                // "SP Quad Gain balance"
constexpr int SpQuadPhaseBalance = 24;               // "SP Quad Phase balance, deg"
constexpr int FixedGap = 27;                         // "Acoustic sensor  Fixed Gap, m"
constexpr int AqConductivityResponse = 30;           // "Conductivity probe, Aqueous, Response"
constexpr int SpRfDelayC1 = 31;                      // "SP rf delay c1, s"
constexpr int AqConductivityLinearity = 34;          // "Conductivity probe, Aqueous, Linearity"
constexpr int ImpedanceBufferImpedance = 114;        // "Impedance probe Buffer impedance, x10^-6"
constexpr int ImpedanceBufferLoss = 115;             // "Impedance probe Buffer loss, db"
constexpr int ImpedanceBufferLossPerMhz = 116;       // "Impedance probe Buffer loss, db/MHz"
constexpr int ImpedanceBufferLossPerMhz2 = 117;      // "Impedance probe Buffer loss, db/MHz^2"
constexpr int ImpedanceResponse = 118;               // "Impedance probe Response"
constexpr int ImpedancePhase = 119;                  // "Impedance probe Phase"
constexpr int ImpedanceBufferLength = 120;           // "Impedance probe Buffer length, m"
constexpr int ImpedanceTransmitDelay = 121;          // "Impedance probe Transmit delay, s"
constexpr int ImpedanceBufferRodDelay = 122;         // "Impedance probe Buffer rod delay, s"
// "Acoustic sensor PiezoLoss f 1"; f 2..f21 follow it, frequency index i at PiezoLossF1 + i - 1.
constexpr int PiezoLossF1 = 123;
// "SP Digital Attenuator K1"; K2..K8 follow it, step Kk at SpDigitalAttenuatorK1 + k - 1.
constexpr int SpDigitalAttenuatorK1 = 144;
constexpr int ElectroAcousticOffsetSine = 153;       // "Electroacoustic  offset sine"
constexpr int ElectroAcousticOffsetCosine = 154;     // "Electroacoustic  offset cosine"
constexpr int SpCableDelays = 159;                   // "SP cable delays, s"
constexpr int ElectroAcousticBackgroundSine = 173;   // "Electroacoustic  Background sine"
constexpr int ElectroAcousticBackgroundCosine = 174; // "Electroacoustic  Background cosine"

}  // namespace icx
