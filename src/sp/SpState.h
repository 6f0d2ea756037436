#pragma once
// Shared state of the signal-processor board driver: the register map of the bus in use,
// the bus flag, the converter scale, the status codes
// of the board operations, and the engineering switches of the signal-processor window
// that the driver reads. The base address, the revision and the component status are the
// application core's (core/CoreState.h).
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/Array.h"
#include "platform/SpProtocol.h"

// Register numbers of the bus in use; a register the bus lacks holds 0. Callers always
// take a number from its slot: the same literal names different registers on the two buses.
struct SpPortSlots {
  int16_t HostStatusPort = 0;
  int16_t DSPCommandPort = 0;
  int16_t HostDataPort = 0;
  int16_t OptoPort = 0;  // first of the eight opto byte ports
  int16_t GateControlReg = 0;
  int16_t DSPLoadAddrReg = 0;
  int16_t DSPLoadDataReg = 0;
  int16_t SRAMAddrReg = 0;
  int16_t SRAMDataReg = 0;
  int16_t AttNoReg = 0;
  int16_t SynthWord1Reg = 0;
  int16_t SynthWord2Reg = 0;
  int16_t SynthLoadReg = 0;
  int16_t TGStartReg = 0;
  int16_t TGEndReg = 0;
  int16_t PeriodReg = 0;
  int16_t RGStartReg = 0;
  int16_t RGEndReg = 0;
  int16_t CGStartReg = 0;
  int16_t CGEndReg = 0;
  int16_t PciLedReg = 0;
  int16_t HPIA = 0;
  int16_t HPIDInc = 0;
  int16_t HPID = 0;
  // Mapped on the PCI card, used by no operation.
  int16_t PciRegion2Reg0 = 0;
  int16_t PciRegion2Reg1 = 0;
  int16_t PciRegion2Reg2 = 0;
  int16_t PciRegion3Reg0 = 0;
};

extern SpPortSlots SPPortMap;
// Non-zero: the older board on I/O ports; zero: the PCI card.
extern int16_t IsaBoard;
// Volts per converter count of the bus in use.
extern float VoltsPerCount;

// Fills the map, the bus flag and the converter scale for one bus (the bring-up's choice).
void SelectSpBus(bool isaBoard);

// The DSP's command words, replies and mailbox are the board's (platform/SpProtocol.h).

// Status codes of the board operations; 0 is done, each cause a power of two.
namespace SpStatus {
constexpr int16_t Done = 0;
constexpr int16_t NoAcknowledge = 4;       // SendDSP: command not taken; send_data: flag not clear
constexpr int16_t BusStateNotReached = 8;  // DSP_On_Bus / DSP_Off_Bus
constexpr int16_t AcknowledgeStuck = 16;   // SendDSP: acknowledge not cleared
constexpr int16_t DataFlagNotSet = 128;    // send_data; the PCI block transfers
constexpr int16_t NoReply = 512;           // ReceiveDSP
constexpr int16_t NoData = 4096;           // receive_data
}  // namespace SpStatus

// The signal processor's entry in gComponentStatus.
constexpr int kSpComponentIndex = 0;
// True when the stored status says the board is not there (below 0): no board access.
bool SpHardwareMissing();

// The Test menu's "&Message Boxes" switch of the signal-processor window.
extern bool SpMessageBoxes;

// The window's status line (picStatusBar): cleared and printed by the driver, and shown by
// the window's status view.
extern QString SpStatusLine;
void ClearSpStatusLine();
void PrintSpStatusLine(const QString& text);

// The two status texts of the signal-processor window as the driver shows them: its own
// status line, whole as it stands, and panel 1 of the main window's status bar, where the
// attenuator load shows its progress. The window installs itself while it is loaded; without
// it NullSpStatusView shows nothing. A reset of the shared state takes it away.
class SpStatusView {
 public:
  virtual ~SpStatusView() = default;
  virtual void showStatusLine(const QString& line) = 0;
  virtual void showMainStatus(const QString& text) = 0;
};

class NullSpStatusView final : public SpStatusView {
 public:
  void showStatusLine(const QString&) override {}
  void showMainStatus(const QString&) override {}
};

// nullptr puts the stand-in back; returns the one replaced (nullptr for the stand-in).
SpStatusView* InstallSpStatusView(SpStatusView* view);
SpStatusView& SpStatusShown();

// The memory tests' window-level values: test address, word count, and the words read back.
extern int32_t DSPTestAddress;
extern int32_t DSPTestCount;
extern rt::Array<int16_t> DSPReadBack;

// The oscilloscope's settings in 100 ns units: resolution, delay and display time. The
// oscilloscope set-up writes them, its capture reads them, the bring-up gives 3, 50, 100.
struct ScopeSettingsRecord {
  int16_t Resolution = 0;
  int16_t Delay = 0;
  int16_t DisplayTime = 0;
};
extern ScopeSettingsRecord ScopeSettings;

// Blocking pauses of the board driver on the program clock (no events). A polling loop
// paces its reads against a schedule (SpPauseUntil(start + n * period)), so that the
// time its reads take cannot stretch a bounded wait.
void SpPauseMs(qint64 programMs);
void SpPauseUntil(qint64 deadlineMs);
void SpPauseUntilUs(qint64 deadlineUs);

// The window name the driver's error reports carry.
extern const QString kSpObjectName;

void ResetSpState();
