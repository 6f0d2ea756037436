#pragma once
// Indexes into IC of the instrument constants the processing reads, each named after its
// row of the constants table (ConstantsTable.cpp): IC(icx::SpRfGain) is "SP rf gain, dB".
namespace icx {

constexpr int GapStop = 1;                           // "Acoustic sensor  Gap Stop, m"
constexpr int SpOffsetSin = 3;                       // "SP Offset Sin, V"
constexpr int SpOffsetCos = 4;                       // "SP Offset Cos, V"
constexpr int ElectroAcousticGap = 6;                // "ElectroAcoustic  Gap"
constexpr int ResidualLimit = 7;                     // "Acoustic sensor  Residual limit"
constexpr int SampleVolume = 8;                      // "Sample Volume, ml"
constexpr int RecalibrationFreq = 9;                 // "Acoustic sensor  Recalibration freq."
constexpr int AqConductivityPhaseOffset = 10;        // "Conductivity probe, Aqueous, Phase offset, deg"
constexpr int SpRfDelayC0 = 11;                      // "SP rf delay c0, s"
constexpr int SpVideoDelay = 12;                     // "SP video delay, s"
constexpr int AcousticReceiveDelay = 13;             // "Acoustic sensor  Receive delay, s"
constexpr int AcousticTransmitDelay = 14;            // "Acoustic sensor  Transmit delay, s"
constexpr int ElectroAcousticTransmitDelay = 15;     // "ElectroAcoustic  Transmit delay, s"
constexpr int ElectroAcousticBufferRodDelay = 16;    // "ElectroAcoustic  Buffer rod Delay, s"
constexpr int ElectroAcousticBufferRodLength = 17;   // "ElectroAcoustic  Buffer rod Length, m"
constexpr int SpRfGain = 19;                         // "SP rf gain, dB"
constexpr int ElectroAcousticBufferRodLoss = 20;     // "ElectroAcoustic  Buffer rod loss, db"
constexpr int ElectroAcousticBufferRodLossPerMhz = 21;   // "ElectroAcoustic  Buffer rod loss, db/cm/Mhz"
constexpr int ElectroAcousticBufferRodLossPerMhz2 = 22;  // "ElectroAcoustic  Buffer rod loss, db/cm/MHz^2"
constexpr int SpQuadGainBalance = 23;                // "SP Quad Gain balance"
constexpr int SpQuadPhaseBalance = 24;               // "SP Quad Phase balance, deg"
constexpr int ZeroGapDelaySingleGap = 25;            // "Acoustic sensor  ZeroGap delay - SingleGap, s"
constexpr int ZeroGapDelayFixedGap = 26;             // "Acoustic sensor  ZeroGap delay - FixedGap, s"
constexpr int FixedGap = 27;                         // "Acoustic sensor  Fixed Gap, m"
constexpr int AqConductivityExtra = 28;              // "Conductivity probe, Aqueous, Extra"
constexpr int GapCompliance = 29;                    // "Acoustic sensor  Gap Compliance, m"
constexpr int AqConductivityResponse = 30;           // "Conductivity probe, Aqueous, Response"
constexpr int SpRfDelayC1 = 31;                      // "SP rf delay c1, s"
constexpr int AqConductivityLinearity = 34;          // "Conductivity probe, Aqueous, Linearity"
constexpr int DiffractionLoss = 37;                  // "Acoustic sensor  Diffraction Loss, db"
constexpr int GapScale = 38;                         // "Acoustic sensor  Gapscale"
constexpr int ConductivityMeterFullScale = 39;       // "Conductivity meter, Rivevodovid, FullScale"
constexpr int ConductivityMeterResponse = 40;        // "Conductivity meter, Rivevodovid, Response"
constexpr int TemperatureProbeResponse = 41;         // "Temperature probe Response"
constexpr int TemperatureProbeOffset = 42;           // "Temperature probe Offset, C"
constexpr int PhProbeResponse = 43;                  // "pH probe Response"
constexpr int PhProbeOffset = 44;                    // "pH probe Offset"
constexpr int PhProbeSecondDeriv = 45;               // "pH probe Second deriv"
constexpr int PhProbeThirdDeriv = 46;                // "pH probe Third deriv"
constexpr int ElectroAcousticPhase1 = 47;            // "ElectroAcoustic  Phase 1, deg"
constexpr int ElectroAcousticResponse = 48;          // "ElectroAcoustic  Response"
constexpr int DiffractionExponent = 49;              // "Acoustic sensor  Diffraction Exponent"
constexpr int AqConductivityExtraDielectric = 50;    // "Conductivity probe, Aqueous, extra dielectric"
// "Acoustic sensor Diffraction f 1"; f 2..f21 follow it, frequency index i at DiffractionF1 + i - 1.
constexpr int DiffractionF1 = 51;
// "ElectroAcoustic response f 1" and "ElectroAcoustic phase f 1"; f 2..f21 follow each.
constexpr int ElectroAcousticResponseF1 = 72;
constexpr int ElectroAcousticPhaseF1 = 93;
// The electroacoustic reduction's three tables in those rows, frequency f at base + f,
// 10 frequencies each: response correction (rows f11..f20), reflection phase of f less
// ElectroAcousticPhaseReflection (phase f1..f10), phase correction in degrees (phase f11..f20).
constexpr int CviResponseTable = ElectroAcousticResponseF1 + 9;
constexpr int CviReflectionPhaseTable = ElectroAcousticPhaseF1 - 1;
constexpr int CviPhaseTable = ElectroAcousticPhaseF1 + 9;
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
constexpr int ElectroAcousticPhaseReflection = 156;  // "Electroacoustic  Phase reflection, deg"
constexpr int ElectroAcousticPhaseTempCoef = 157;    // "Electroacoustic  Phase temp coef, deg/C"
constexpr int ElectroAcousticCalibrationTemp = 158;  // "Electroacoustic calibration temp, C"
constexpr int SpCableDelays = 159;                   // "SP cable delays, s"
constexpr int WfrZpReference = 161;                  // "Wfr calibration, zp reference, mV"
constexpr int WfrMedianSizeReference = 162;          // "Wfr calibration, median size reference, microns"
constexpr int WfrStandardDeviationReference = 163;   // "Wfr calibration, standard deviation refererence"
constexpr int WfrConductivityReference = 164;        // "Wfr calibration, conductivity reference, S/m"
constexpr int BuretteStepsToEmpty = 166;             // "Burette, number of steps to empty full syringe"
constexpr int NonAqStrayCapacitance = 168;           // "Conductivity probe, Nonaq, Stray cap., pF"
constexpr int NonAqCellConstant = 169;               // "Conductivity probe, Nonaq, Cell constant, 1/m"
constexpr int NonAqLogAmpScale = 170;                // "Conductivity probe, Nonaq, Log Amp scale, mV/d"
constexpr int NonAqLogAmpOffset = 171;               // "Conductivity probe, Nonaq, LogAmp offset, A"
constexpr int NonAqCondStd = 172;                    // "Conductivity probe, Nonaq, Cond Std, S/m"
constexpr int ElectroAcousticBackgroundSine = 173;   // "Electroacoustic  Background sine"
constexpr int ElectroAcousticBackgroundCosine = 174; // "Electroacoustic  Background cosine"
constexpr int NonAqLeakage = 175;                    // "Conductivity probe, Nonaq, Leakage, Sieman"
constexpr int PorousSupernateConductivity = 176;     // "Porous material, Supernate conductivity, S/m"
constexpr int PorousMonolithConstant = 177;          // "Porous material, Porosity constant for monolith"
constexpr int PorousVoidsInSediment = 178;           // "Porous material, Porosity of voids in sediment"
constexpr int PorousSupernateTemperature = 179;      // "Porous material, T(C) supernate"

}  // namespace icx
