/*
 * Attenuator numbers and the sensor multiplexer word reach the board through its SRAM, with
 * AttenControl and SensorMuxWord as the copies in memory. ComputeDefaultAttControl fills the table
 * from a schedule and hands it to Atten_SRAM_Load; after that SetAtten only has to write a number.
 * SetSensorAttn uses the same address and data registers but rewrites word 0 alone. SRAM words are
 * accessed with the SramDrive bit cleared, and the bit is set again afterwards, so that order must
 * be kept.
 */
#include "sp/Attenuators.h"

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ErrorReport.h"
#include "platform/NumberForms.h"
#include "platform/SpProtocol.h"
#include "sp/SpRegisters.h"
#include "sp/SpState.h"

AttenTable AttenControl{};
int16_t SensorMuxWord = 0;

namespace {

constexpr int16_t kAllOnes = -1;
constexpr int16_t kSramDrive = GateControlBit::SramDrive;
constexpr int16_t kMuxSelect = GateControlBit::MuxSelect;
constexpr int kScheduledEntries = 13;
constexpr int kClearedUpTo = 32;

// Row 4 is built differently from the others: its first eight words each leave out one bit, from
// bit 0 (0xFE) to bit 7 (0x7F), so number 1 there engages K2 to K8.
const std::array<std::array<uint16_t, kScheduledEntries>, 4> kSchedules{{
    {0x00, 0x10, 0x20, 0x30, 0x34, 0x38, 0x3C, 0x3D, 0x3E, 0x3F, 0x7F, 0xBF, 0xFF},
    {0x00, 0x40, 0x50, 0x60, 0x70, 0x74, 0x78, 0x7C, 0x7D, 0x7E, 0x7F, 0xBF, 0xFF},
    {0x00, 0x40, 0x80, 0x90, 0xA0, 0xB0, 0xB4, 0xB8, 0xBC, 0xBD, 0xBE, 0xBF, 0xFF},
    {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
}};

void SetBit(int16_t bit) { writeIo(SPPortMap.GateControlReg, bit, bit, 0); }
void ClearBit(int16_t bit) { writeIo(SPPortMap.GateControlReg, 0, bit, 0); }
void Put(int16_t reg, int16_t value) { writeIo(reg, value, kAllOnes, 1); }

}  // namespace

const std::array<uint16_t, 13>& AttenSchedule(int schedule) {
  // Schedules count from 1 and rows from 0, so 4 gives row 3. Without the check, 0 would wrap to a
  // huge index.
  if (schedule < 1 || schedule > 4) rt::Raise(rt::ErrSubscript);
  return kSchedules[size_t(schedule - 1)];
}

// The steps are joined with &=, which does not short-circuit: after a failed step the rest still
// run, and a matching read-back does not turn that failure into a 0.
int16_t SetAtten(int16_t n) {
  const QString proc = QStringLiteral(".SetAtten");
  bool ok = Step(kSpObjectName, proc, [] { ClearBit(kSramDrive); });
  ok &= Step(kSpObjectName, proc, [] { ClearBit(kMuxSelect); });
  ok &= Step(kSpObjectName, proc, [] { SetBit(kSramDrive); });
  ok &= Step(kSpObjectName, proc, [&] { Put(SPPortMap.AttNoReg, n); });
  // The register reads back what the board took; a board that did not take it leaves the
  // number to be set again.
  bool took = false;
  ok &= Step(kSpObjectName, proc, [&] {
    // ~n differs from n in every bit, so a read that leaves `back` alone cannot pass for n.
    int16_t back = int16_t(~n);
    readIO(SPPortMap.AttNoReg, back);
    took = back == n;
  });
  return ok && took ? 0 : 1;
}

int16_t SetSensorAttn(int16_t data, int16_t mask) {
  const QString proc = QStringLiteral(".SetSensorAttn");
  bool ok = Step(kSpObjectName, proc, [&] {
    // Bits outside the mask keep their value, and data bits outside it are dropped: word 0x00F0,
    // mask 0x000F and data 0x0123 give 0x00F3.
    SensorMuxWord = int16_t((uint16_t(SensorMuxWord) & ~uint16_t(mask)) | (uint16_t(data) & uint16_t(mask)));
  });
  ok &= Step(kSpObjectName, proc, [] { SetBit(kMuxSelect); });
  ok &= Step(kSpObjectName, proc, [] { ClearBit(kSramDrive); });
  ok &= Step(kSpObjectName, proc, [] { Put(SPPortMap.SRAMAddrReg, 0); });
  ok &= Step(kSpObjectName, proc, [] { Put(SPPortMap.SRAMDataReg, SensorMuxWord); });
  ok &= Step(kSpObjectName, proc, [] { SetBit(kSramDrive); });
  // Number 0 selects the multiplexer word and displaces the attenuator number in force. MuxSelect
  // also stays set until SetAtten clears it, so a caller that needs an attenuator number calls
  // SetAtten after this.
  ok &= Step(kSpObjectName, proc, [] { Put(SPPortMap.AttNoReg, 0); });
  return ok ? 0 : 1;
}

namespace {
bool& TableOverwritten() {
  static bool overwritten = false;
  return overwritten;
}
}  // namespace

int16_t Atten_SRAM_Load(const AttenTable& table) {
  const QString proc = QStringLiteral("Atten_SRAM_Load");
  int16_t result = 0;
  Step(kSpObjectName, proc, [] { ClearBit(kSramDrive); });
  Step(kSpObjectName, proc, [] { Put(SPPortMap.SRAMAddrReg, 1); });
  // The board steps the SRAM address at every data access.
  for (int n = 1; n < kAttenEntries; ++n)
    Step(kSpObjectName, proc, [&] { Put(SPPortMap.SRAMDataReg, table[size_t(n)].ControlWord); });
  // The writes have moved the address on, so it goes back to 1; otherwise the read-back would
  // compare the wrong words.
  Step(kSpObjectName, proc, [] { Put(SPPortMap.SRAMAddrReg, 1); });
  for (int n = 1; n < kAttenEntries; ++n) {
    const int16_t expected = table[size_t(n)].ControlWord;
    // A read that fails leaves a word that cannot match.
    int16_t word = int16_t(~expected);
    Step(kSpObjectName, proc, [&] { readIO(SPPortMap.SRAMDataReg, word); });
    if (word != expected) result = -1;
  }
  Step(kSpObjectName, proc, [] { SetBit(kSramDrive); });
  TableOverwritten() = false;
  return result;
}

void ComputeDefaultAttControl(const QString& scheduleText) {
  const QString proc = QStringLiteral(".ComputeDefaultAttControl");
  std::array<int16_t, 8> stepMask{};
  std::array<float, 8> stepDb{};
  Step(kSpObjectName, proc, [&] {
    for (int k = 1; k <= 8; ++k) {
      // The largest mask is 1 << 7 = 128, still positive in 16 bits, so the `> 0` test in the
      // totals works for all eight steps.
      stepMask[size_t(k - 1)] = int16_t(1 << (k - 1));
      stepDb[size_t(k - 1)] = IC(icx::SpDigitalAttenuatorK1 + k - 1);
    }
  });
  Step(kSpObjectName, proc, [&] {
    // A text with no number reads as 0 and, like 2.5 or 5, matches no schedule; the control words
    // already in the table then stay.
    const double schedule = rt::Val(scheduleText);
    for (int s = 1; s <= 4; ++s) {
      if (schedule != s) continue;
      const auto& words = AttenSchedule(s);
      for (int n = 1; n <= kScheduledEntries; ++n) AttenControl[size_t(n)].ControlWord = int16_t(words[size_t(n - 1)]);
    }
  });
  Step(kSpObjectName, proc, [&] {
    for (int n = 1; n <= kScheduledEntries; ++n) {
      AttenSetting& e = AttenControl[size_t(n)];
      // The total starts from zero because entries are reused from call to call. Word 0x34 has
      // bits 2, 4 and 5 set and so adds K3, K5 and K6.
      e.dBTotal = 0;
      for (size_t k = 0; k < 8; ++k)
        if ((e.ControlWord & stepMask[k]) > 0) e.dBTotal += stepDb[k];
    }
  });
  Step(kSpObjectName, proc, [] {
    // Entries 14 to 32 are emptied. Those from 33 up keep what they held and are still loaded with
    // the rest.
    for (int n = kScheduledEntries + 1; n <= kClearedUpTo; ++n) AttenControl[size_t(n)] = AttenSetting{};
  });
  Step(kSpObjectName, proc, [] {
    SpStatusShown().showMainStatus(QStringLiteral(" Start SP SRAM load Atten Control"));
  });
  Step(kSpObjectName, proc, [] { Atten_SRAM_Load(AttenControl); });
  Step(kSpObjectName, proc, [] {
    SpStatusShown().showMainStatus(QStringLiteral(" SP SRAM loaded Atten Control"));
  });
}

bool AttenTableOverwritten() { return TableOverwritten(); }
void MarkAttenTableOverwritten() { TableOverwritten() = true; }

void ResetAttenuatorState() {
  AttenControl = AttenTable{};
  SensorMuxWord = 0;
  TableOverwritten() = false;
}
