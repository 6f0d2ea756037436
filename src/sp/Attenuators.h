#pragma once
// The digital step attenuator and the sensor multiplexer, both driven from the board's SRAM:
// word 0 the multiplexer word, words 1..127 one attenuator control word per attenuator
// number; AttNoReg picks the number in force.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "platform/SpProtocol.h"

struct AttenSetting {
  float dBTotal = 0;        // total attenuation of the setting, dB
  int16_t ControlWord = 0;  // bit k-1 engages step Kk (IC(icx::SpDigitalAttenuatorK1 + k - 1) dB)
};
constexpr int kAttenEntries = 128;
using AttenTable = std::array<AttenSetting, kAttenEntries>;

// The window's table, index = attenuator number.
extern AttenTable AttenControl;
// The multiplexer word last written to SRAM word 0.
extern int16_t SensorMuxWord;

// The multiplexer's field masks are the board's: MuxMask (platform/SpProtocol.h).

// The control words of attenuator numbers 1..13 in schedule 1..4.
const std::array<uint16_t, 13>& AttenSchedule(int schedule);

// Makes `n` the attenuator number in force. Returns 0, or 1 when the board did not take it.
int16_t SetAtten(int16_t n);
// Merges `data` into SensorMuxWord under `mask` and writes the word to SRAM word 0 (the
// merged word stands even when a write fails). Returns 0, or 1 when a step failed.
int16_t SetSensorAttn(int16_t data, int16_t mask);
// Loads the control words of entries 1..127 into SRAM and reads them back: -1 when a word
// read back differs, else 0.
int16_t Atten_SRAM_Load(const AttenTable& table);
// Whether the board's attenuator rows hold something other than the table since its last
// load: the attenuator exercise writes its own words there. The load clears the mark.
bool AttenTableOverwritten();
void MarkAttenTableOverwritten();
// Builds entries 1..32 from the schedule whose number `scheduleText` (cmbAttSchedule's text)
// names, with the totals from the constants K1..K8, and loads the table; its progress goes to
// the main window's status bar (SpStatusView).
void ComputeDefaultAttControl(const QString& scheduleText);

// Table and word back to zero (the window's load).
void ResetAttenuatorState();
