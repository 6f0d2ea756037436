/*
 * Uses each listed icx constant as an index into ConstantsTable() and checks that it lands on the
 * row whose name is written beside it. One array holds the pairs and one loop compares them.
 * Because the expectation is a name and not a number, a constant that drifts from its row is
 * caught, but a constant and row that move together still pass; the ConstantsTable tests pin many
 * rows to fixed numbers. The table is only read, so no setup is needed and the order of the pairs
 * is free.
 */
#include <QString>
#include <gtest/gtest.h>

#include <utility>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/ConstantsTable.h"

// A name read where a bare number stood must still be the row the number was.
TEST(ConstantIndex, NamesAreTheirRows) {
  // Names must match the table character for character, double spaces and spelling included, so a
  // row renamed in the table needs its new text here too. The three constants written with + 1 are
  // bases that sit one below their first row, which makes entry n of such a block base + n. For
  // example, "ElectroAcoustic phase f 1" is row 93, so CviReflectionPhaseTable must be 92, while
  // ElectroAcousticPhaseF1 expects the same name without an offset and must be 93 itself.
  const std::pair<int, const char*> named[] = {
      {icx::GapStop, "Acoustic sensor  Gap Stop, m"},
      {icx::ResidualLimit, "Acoustic sensor  Residual limit"},
      {icx::SampleVolume, "Sample Volume, ml"},
      {icx::RecalibrationFreq, "Acoustic sensor  Recalibration freq."},
      {icx::AqConductivityPhaseOffset, "Conductivity probe, Aqueous, Phase offset, deg"},
      {icx::ElectroAcousticBufferRodLength, "ElectroAcoustic  Buffer rod Length, m"},
      {icx::ElectroAcousticBufferRodLoss, "ElectroAcoustic  Buffer rod loss, db"},
      {icx::ElectroAcousticBufferRodLossPerMhz, "ElectroAcoustic  Buffer rod loss, db/cm/Mhz"},
      {icx::ElectroAcousticBufferRodLossPerMhz2, "ElectroAcoustic  Buffer rod loss, db/cm/MHz^2"},
      {icx::ZeroGapDelaySingleGap, "Acoustic sensor  ZeroGap delay - SingleGap, s"},
      {icx::ZeroGapDelayFixedGap, "Acoustic sensor  ZeroGap delay - FixedGap, s"},
      {icx::FixedGap, "Acoustic sensor  Fixed Gap, m"},
      {icx::AqConductivityExtra, "Conductivity probe, Aqueous, Extra"},
      {icx::GapCompliance, "Acoustic sensor  Gap Compliance, m"},
      {icx::AqConductivityResponse, "Conductivity probe, Aqueous, Response"},
      {icx::AqConductivityLinearity, "Conductivity probe, Aqueous, Linearity"},
      {icx::DiffractionLoss, "Acoustic sensor  Diffraction Loss, db"},
      {icx::GapScale, "Acoustic sensor  Gapscale"},
      {icx::ConductivityMeterFullScale, "Conductivity meter, Rivevodovid, FullScale"},
      {icx::ConductivityMeterResponse, "Conductivity meter, Rivevodovid, Response"},
      {icx::TemperatureProbeResponse, "Temperature probe Response"},
      {icx::TemperatureProbeOffset, "Temperature probe Offset, C"},
      {icx::PhProbeResponse, "pH probe Response"},
      {icx::PhProbeOffset, "pH probe Offset"},
      {icx::PhProbeSecondDeriv, "pH probe Second deriv"},
      {icx::PhProbeThirdDeriv, "pH probe Third deriv"},
      {icx::ElectroAcousticPhase1, "ElectroAcoustic  Phase 1, deg"},
      {icx::ElectroAcousticResponse, "ElectroAcoustic  Response"},
      {icx::DiffractionExponent, "Acoustic sensor  Diffraction Exponent"},
      {icx::AqConductivityExtraDielectric, "Conductivity probe, Aqueous, extra dielectric"},
      {icx::DiffractionF1, "Acoustic sensor Diffraction f 1"},
      {icx::ElectroAcousticResponseF1, "ElectroAcoustic response f 1"},
      {icx::ElectroAcousticPhaseF1, "ElectroAcoustic phase f 1"},
      {icx::CviResponseTable + 1, "ElectroAcoustic response f11"},
      {icx::CviReflectionPhaseTable + 1, "ElectroAcoustic phase f 1"},
      {icx::CviPhaseTable + 1, "ElectroAcoustic phase f11"},
      {icx::ImpedanceBufferImpedance, "Impedance probe Buffer impedance, x10^-6"},
      {icx::PiezoLossF1, "Acoustic sensor PiezoLoss f 1"},
      {icx::ElectroAcousticPhaseReflection, "Electroacoustic  Phase reflection, deg"},
      {icx::ElectroAcousticPhaseTempCoef, "Electroacoustic  Phase temp coef, deg/C"},
      {icx::ElectroAcousticCalibrationTemp, "Electroacoustic calibration temp, C"},
      {icx::WfrZpReference, "Wfr calibration, zp reference, mV"},
      {icx::WfrMedianSizeReference, "Wfr calibration, median size reference, microns"},
      {icx::WfrStandardDeviationReference, "Wfr calibration, standard deviation refererence"},
      {icx::WfrConductivityReference, "Wfr calibration, conductivity reference, S/m"},
      {icx::BuretteStepsToEmpty, "Burette, number of steps to empty full syringe"},
      {icx::NonAqStrayCapacitance, "Conductivity probe, Nonaq, Stray cap., pF"},
      {icx::NonAqCellConstant, "Conductivity probe, Nonaq, Cell constant, 1/m"},
      {icx::NonAqLogAmpScale, "Conductivity probe, Nonaq, Log Amp scale, mV/d"},
      {icx::NonAqLogAmpOffset, "Conductivity probe, Nonaq, LogAmp offset, A"},
      {icx::NonAqCondStd, "Conductivity probe, Nonaq, Cond Std, S/m"},
      {icx::NonAqLeakage, "Conductivity probe, Nonaq, Leakage, Sieman"},
      {icx::PorousSupernateConductivity, "Porous material, Supernate conductivity, S/m"},
      {icx::PorousMonolithConstant, "Porous material, Porosity constant for monolith"},
      {icx::PorousVoidsInSediment, "Porous material, Porosity of voids in sediment"},
      {icx::PorousSupernateTemperature, "Porous material, T(C) supernate"},
  };
  const auto& t = ConstantsTable();
  // The cast gives the unsigned index the subscript takes; a negative k would become a huge index.
  // EXPECT lets the loop go on after a mismatch, so one run lists each pair that is off, and the
  // printed k tells which row the constant reached.
  for (const auto& [k, name] : named) EXPECT_EQ(t[size_t(k)].name, QString::fromLatin1(name)) << k;
}
