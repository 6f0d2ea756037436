#include "sp/SpState.h"

#include <utility>

#include "core/CoreState.h"
#include "platform/Clock.h"

SpPortSlots SPPortMap;
int16_t IsaBoard = 0;
float VoltsPerCount = 0;
bool SpMessageBoxes = false;
QString SpStatusLine;
int32_t DSPTestAddress = 0;
int32_t DSPTestCount = 0;
rt::Array<int16_t> DSPReadBack;
ScopeSettingsRecord ScopeSettings;
const QString kSpObjectName = QStringLiteral("frmSignalProcessor");

namespace {
SpStatusView*& InstalledStatusView() {
  static SpStatusView* view = nullptr;
  return view;
}
}  // namespace

void SelectSpBus(bool isaBoard) {
  SpPortSlots m;
  if (isaBoard) {
    m.HostStatusPort = SpRegister::IsaHostStatus;
    m.DSPCommandPort = SpRegister::IsaDSPCommand;
    m.HostDataPort = SpRegister::IsaHostData;
    m.OptoPort = SpRegister::IsaOptoFirst;
  } else {
    m.PciRegion2Reg0 = SpRegister::PciRegion2First;
    m.PciRegion2Reg1 = SpRegister::PciRegion2First + 4;
    m.PciRegion2Reg2 = SpRegister::PciRegion2First + 8;
    m.PciLedReg = SpRegister::PciLed;
    m.PciRegion3Reg0 = SpRegister::PciRegion3First;
    m.HPIA = SpRegister::HPIA;
    m.HPIDInc = SpRegister::HPIDInc;
    m.HPID = SpRegister::HPID;
  }
  const int step = isaBoard ? SpRegister::IsaBoardStep : SpRegister::PciBoardStep;
  // In BoardReg order.
  int16_t* regs[SpRegister::BoardCount] = {
      &m.GateControlReg, &m.DSPLoadAddrReg, &m.DSPLoadDataReg, &m.SRAMAddrReg, &m.SRAMDataReg, &m.AttNoReg,
      &m.SynthWord1Reg,  &m.SynthWord2Reg,  &m.SynthLoadReg,   &m.TGStartReg,  &m.TGEndReg,    &m.PeriodReg,
      &m.RGStartReg,     &m.RGEndReg,       &m.CGStartReg,     &m.CGEndReg};
  for (int k = 0; k < SpRegister::BoardCount; ++k) *regs[k] = int16_t(SpRegister::BoardFirst + step * k);
  SPPortMap = m;
  IsaBoard = isaBoard ? 1 : 0;
  VoltsPerCount = float(isaBoard ? kIsaVoltsPerCount : kPciVoltsPerCount);
}

bool SpHardwareMissing() { return gComponentStatus[size_t(kSpComponentIndex)] < 0; }

void ClearSpStatusLine() {
  SpStatusLine.clear();
  SpStatusShown().showStatusLine(SpStatusLine);
}

void PrintSpStatusLine(const QString& text) {
  SpStatusLine += text;
  SpStatusShown().showStatusLine(SpStatusLine);
}

SpStatusView* InstallSpStatusView(SpStatusView* view) { return std::exchange(InstalledStatusView(), view); }

SpStatusView& SpStatusShown() {
  static NullSpStatusView none;
  return InstalledStatusView() ? *InstalledStatusView() : none;
}

void SpPauseMs(qint64 programMs) { clk::SleepMs(programMs); }

void SpPauseUntil(qint64 deadlineMs) { clk::SleepUntilMs(deadlineMs); }

void SpPauseUntilUs(qint64 deadlineUs) { clk::SleepUntilUs(deadlineUs); }

void ResetSpState() {
  SPPortMap = SpPortSlots{};
  IsaBoard = 0;
  VoltsPerCount = 0;
  SpMessageBoxes = false;
  SpStatusLine.clear();
  InstalledStatusView() = nullptr;
  DSPTestAddress = 0;
  DSPTestCount = 0;
  DSPReadBack.erase();
  ScopeSettings = ScopeSettingsRecord{};
}
