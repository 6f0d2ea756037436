/*
 * Pins the contents of the constants table: names, limits and defaults at chosen rows, the rules
 * that hold across the rows, and the icx indexes that point into it. Fixed row numbers catch rows
 * that shifted, while the sweeps over 0 to 180 catch slips in rows that no list mentions.
 * DefaultConstants() is then checked as the array form of the same defaults. The tests share no
 * changing state and can run in any order.
 */
#include <QSet>
#include <gtest/gtest.h>

#include <utility>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/ConstantsTable.h"

namespace {

// One expected table row: k is its index, and the other fields are compared with the ConstantDef
// found there.
struct Expected {
  int k;
  const char* name;
  float minimum, maximum, defaultValue;
};

// The range a row carries when it has no real limits. Both ends fit in a float, whose largest
// value is about 3.4E38.
constexpr float kOpenLo = -1E38f, kOpenHi = 1E38f;

}  // namespace

TEST(ConstantsTable, RowsHoldTheirNamesLimitsAndDefaults) {
  const auto& t = ConstantsTable();
  // Rows 0 to 180 make 181. This is an ASSERT because the loop below indexes up to row 180 and
  // must not run on a shorter table.
  ASSERT_EQ(t.size(), 181u);
  // Each single row of note and both ends of every family, where an off-by-one shows.
  const Expected cases[] = {
      {0, " Number of constants", kOpenLo, kOpenHi, 0},
      {1, "Acoustic sensor  Gap Stop, m", 0.00015f, 0.0008f, 0.0003f},
      {18, "ElectroAcoustic  Buffer rod Impedance, ?", 5E-6f, 6E-6f, 5.625E-6f},
      {28, "Conductivity probe, Aqueous, Extra", kOpenLo, kOpenHi, 0},
      {30, "Conductivity probe, Aqueous, Response", 1, 3E6f, 100000},
      {32, " SP rf delay c2, s", kOpenLo, kOpenHi, 0},
      {38, "Acoustic sensor  Gapscale", 0.0001271f, 0.0001588f, 0.0001588f},
      {40, "Conductivity meter, Rivevodovid, Response", 0, 1E38f, 2E-6f},
      {48, "ElectroAcoustic  Response", 1E6f, 1E12f, 1E10f},
      {50, "Conductivity probe, Aqueous, extra dielectric", -100, 500, 0},
      {51, "Acoustic sensor Diffraction f 1", -1, 1, 0},
      {53, "Acoustic sensor Diffraction f 3", -0.8f, 0.8f, 0},
      {59, "Acoustic sensor Diffraction f 9", -0.2f, 0.2f, 0},
      {60, "Acoustic sensor Diffraction f10", -0.1f, 0.1f, 0},
      {68, "Acoustic sensor Diffraction f18", -0.1f, 0.1f, 0},
      {69, " Acoustic sensor Diffraction f19", kOpenLo, kOpenHi, 0},
      {71, " Acoustic sensor Diffraction f21", kOpenLo, kOpenHi, 0},
      {72, "ElectroAcoustic response f 1", 0.01f, 100, 1},
      {92, "ElectroAcoustic response f21", 0.01f, 100, 1},
      {93, "ElectroAcoustic phase f 1", 0, 360, 0},
      {113, "ElectroAcoustic phase f21", 0, 360, 0},
      {114, "Impedance probe Buffer impedance, x10^-6", 1.5f, 2.5f, 2.48f},
      {122, "Impedance probe Buffer rod delay, s", 0, 1E-5f, 3E-6f},
      {123, "Acoustic sensor PiezoLoss f 1", 0, 150, 0},
      {143, "Acoustic sensor PiezoLoss f21", 0, 150, 0},
      {144, "SP Digital Attenuator K1", 7, 11, 8},
      {145, "SP Digital Attenuator K2", 15, 21, 16},
      {150, "SP Digital Attenuator K7", 7, 11, 8},
      {151, "SP Digital Attenuator K8", 15, 21, 16},
      {152, "Interface  Digital Attenuator", 2, 21, 10},
      {155, " SP Maximum AGC level", kOpenLo, kOpenHi, 0},
      {160, "      ", kOpenLo, kOpenHi, 0},
      {161, "Wfr calibration, zp reference, mV", -100, 100, -38},
      {166, "Burette, number of steps to empty full syringe", 24000, 48000, 24000},
      {170, "Conductivity probe, Nonaq, Log Amp scale, mV/d", -0.39f, 0.39f, 0.375f},
      {172, "Conductivity probe, Nonaq, Cond Std, S/m", 1E-9f, 0.0001f, 5.54E-5f},
      {178, "Porous material, Porosity of voids in sediment", 25, 45, 39},
      {179, "Porous material, T(C) supernate", 0, 50, 20},
      {180, "     ", kOpenLo, kOpenHi, 0},
  };
  for (const auto& c : cases) {
    const ConstantDef& d = t[size_t(c.k)];
    EXPECT_EQ(d.name, QString::fromLatin1(c.name)) << c.k;
    // Limits and defaults are compared exactly, with no tolerance, so a changed digit in the table
    // needs the same change in the cases above.
    EXPECT_EQ(d.minimum, c.minimum) << c.k;
    EXPECT_EQ(d.maximum, c.maximum) << c.k;
    EXPECT_EQ(d.defaultValue, c.defaultValue) << c.k;
  }
}

// The attenuator steps carry their relay's name (K1..K8, as the attenuator table and its
// diagnostics call them), unlike the frequency families whose number takes two places.
TEST(ConstantsTable, AttenuatorStepsAreNamedAfterTheirRelaysWithUnpaddedNumbers) {
  // Relay n is row 143 + n, so K3 is row 146. Odd relays run from 7 to 11 with default 8, even
  // ones from 15 to 21 with default 16; swapping two neighbours would therefore show in the limits
  // as well as in the name.
  const Expected cases[] = {
      {144, "SP Digital Attenuator K1", 7, 11, 8},  {145, "SP Digital Attenuator K2", 15, 21, 16},
      {146, "SP Digital Attenuator K3", 7, 11, 8},  {147, "SP Digital Attenuator K4", 15, 21, 16},
      {148, "SP Digital Attenuator K5", 7, 11, 8},  {149, "SP Digital Attenuator K6", 15, 21, 16},
      {150, "SP Digital Attenuator K7", 7, 11, 8},  {151, "SP Digital Attenuator K8", 15, 21, 16},
  };
  const auto& t = ConstantsTable();
  for (const auto& c : cases) {
    const ConstantDef& d = t[size_t(c.k)];
    EXPECT_EQ(d.name, QString::fromLatin1(c.name)) << c.k;
    EXPECT_EQ(d.minimum, c.minimum) << c.k;
    EXPECT_EQ(d.maximum, c.maximum) << c.k;
    EXPECT_EQ(d.defaultValue, c.defaultValue) << c.k;
    EXPECT_FALSE(d.hidden()) << c.k;
  }
  // The neighbours that do pad keep doing so.
  EXPECT_EQ(t[143].name, QStringLiteral("Acoustic sensor PiezoLoss f21"));
  // One-digit numbers in the frequency families get a blank to fill two places, "f 1" beside
  // "f21", whereas the relays are written "K1".
  EXPECT_EQ(t[123].name, QStringLiteral("Acoustic sensor PiezoLoss f 1"));
  EXPECT_EQ(t[152].name, QStringLiteral("Interface  Digital Attenuator"));
}

TEST(ConstantsTable, HiddenRowsAreExactlyTheBlankLedOnesAndKeepTheOpenRange) {
  // Adding or removing a leading blank in a table name changes this set, and with it the count of
  // 12 used in the uniqueness test.
  const QSet<int> hidden = {0, 32, 33, 35, 36, 69, 70, 71, 155, 160, 167, 180};
  const auto& t = ConstantsTable();
  for (int k = 0; k <= 180; ++k) {
    const ConstantDef& d = t[size_t(k)];
    // Comparing the two flags checks both directions: a listed row that is shown fails, and so
    // does an unlisted row that is hidden.
    EXPECT_EQ(d.hidden(), hidden.contains(k)) << k << " " << d.name.toStdString();
    ASSERT_FALSE(d.name.isEmpty()) << k;  // every index has its row
    if (d.hidden()) {
      EXPECT_EQ(d.minimum, kOpenLo) << k;
      EXPECT_EQ(d.maximum, kOpenHi) << k;
      EXPECT_EQ(d.defaultValue, 0) << k;
    }
  }
  // A leading tab hides a row just as a space does. The exclamation mark is the first printable
  // ASCII character after the space, so it tests the edge where names start to be shown.
  EXPECT_TRUE(ConstantDef{"\t x"}.hidden());
  EXPECT_FALSE(ConstantDef{"!"}.hidden());
}

// A typo in a limit or default shows as a default outside its own range or a duplicated name.
TEST(ConstantsTable, EveryShownDefaultLiesWithinItsLimitsAndNamesAreUnique) {
  QSet<QString> names;
  const auto& t = ConstantsTable();
  for (int k = 0; k <= 180; ++k) {
    const ConstantDef& d = t[size_t(k)];
    if (d.hidden()) continue;
    // A default may lie on a limit: row 166 starts at its minimum of 24000, and row 38 at its
    // maximum of 0.0001588. The limits themselves must differ, so that a shown row has room to be
    // edited.
    EXPECT_LE(d.minimum, d.defaultValue) << k;
    EXPECT_LE(d.defaultValue, d.maximum) << k;
    EXPECT_LT(d.minimum, d.maximum) << k;
    // The lookup has to come before the insert, or each name would find itself.
    EXPECT_FALSE(names.contains(d.name)) << k << " " << d.name.toStdString();
    names.insert(d.name);
  }
  // 181 rows less the 12 hidden ones leave 169 distinct names, which also proves that the loop did
  // not skip more rows than expected.
  EXPECT_EQ(names.size(), 181 - 12);
}

TEST(ConstantsTable, DefaultConstantsSpanTheWholeArray) {
  const rt::Array<float> def = DefaultConstants();
  EXPECT_EQ(def.lbound(), 0);
  EXPECT_EQ(def.ubound(), 180);
  // Nonzero samples at known rows show that array index and table row agree; a shift by one would
  // move 105 away from 19 and -38 away from 161.
  EXPECT_EQ(def(19), 105.0f);
  EXPECT_EQ(def(161), -38.0f);
  EXPECT_EQ(def(0), 0.0f);
}

// Each index the processing reads by name is the row of that name.
TEST(ConstantsTable, NamedIndexesAreTheirRows) {
  // SpDigitalAttenuatorK1 is the first relay's own row, so K8 is reached with + 7: 144 + 7 = 151.
  // Adding the relay number instead would land one row too far, on the interface attenuator at
  // 152.
  const std::pair<int, const char*> named[] = {
      {icx::SpOffsetSin, "SP Offset Sin, V"},
      {icx::SpOffsetCos, "SP Offset Cos, V"},
      {icx::ElectroAcousticGap, "ElectroAcoustic  Gap"},
      {icx::SpRfDelayC0, "SP rf delay c0, s"},
      {icx::SpVideoDelay, "SP video delay, s"},
      {icx::AcousticReceiveDelay, "Acoustic sensor  Receive delay, s"},
      {icx::AcousticTransmitDelay, "Acoustic sensor  Transmit delay, s"},
      {icx::ElectroAcousticTransmitDelay, "ElectroAcoustic  Transmit delay, s"},
      {icx::ElectroAcousticBufferRodDelay, "ElectroAcoustic  Buffer rod Delay, s"},
      {icx::SpRfGain, "SP rf gain, dB"},
      {icx::SpQuadGainBalance, "SP Quad Gain balance"},
      {icx::SpQuadPhaseBalance, "SP Quad Phase balance, deg"},
      {icx::SpRfDelayC1, "SP rf delay c1, s"},
      {icx::ImpedanceTransmitDelay, "Impedance probe Transmit delay, s"},
      {icx::ImpedanceBufferRodDelay, "Impedance probe Buffer rod delay, s"},
      {icx::SpDigitalAttenuatorK1, "SP Digital Attenuator K1"},
      {icx::SpDigitalAttenuatorK1 + 7, "SP Digital Attenuator K8"},
      {icx::ElectroAcousticOffsetSine, "Electroacoustic  offset sine"},
      {icx::ElectroAcousticOffsetCosine, "Electroacoustic  offset cosine"},
      {icx::SpCableDelays, "SP cable delays, s"},
      {icx::ElectroAcousticBackgroundSine, "Electroacoustic  Background sine"},
      {icx::ElectroAcousticBackgroundCosine, "Electroacoustic  Background cosine"},
  };
  const auto& t = ConstantsTable();
  // The printed k is the value of the constant that failed, which helps to tell a wrong index from
  // a renamed row.
  for (const auto& [k, name] : named) EXPECT_EQ(t[size_t(k)].name, QString::fromLatin1(name)) << k;
}
