#pragma once
// What the sweeps of the signal chain read after each measurement: the output labels and
// panel combos as their texts stand, and the whole seconds since the sweep began. The
// reports take numbers from these texts by the leading-number rule, so a text that is no
// number reads 0.
#include <QString>
#include <cstdint>

struct PanelReading {
  int64_t seconds = 0;  // second boundaries crossed since the start
  QString level;        // lblOutputData(6) "Signal Level, dbm"
  QString magnitude;    // lblOutputData(2) "Magnitude, volts"
  QString phase;        // lblOutputData(5) "Phase, deg"
  QString snr;          // lblOutputData(7) "S/N ratio, db"
  QString agc;          // lblOutputData(10) " AGC Signal, volts"
  QString attErr;       // lblOutputData(4) "Atten Error, db"
  QString phaseNoise;   // lblOutputData(11) "Phase Noise, %"
  QString lo1;          // cmbData(0)
  QString lo2;          // cmbData(1)
  QString attNo;        // cmbData(3)
  QString cgDelay;      // cmbData(9)
};

// The measured frequency in MHz: the Lo1 text's number less 140, through its 15-digit
// plain text and back ("142.92" gives 2.91999999999999).
double FrequencyOfLo1(const QString& lo1);
