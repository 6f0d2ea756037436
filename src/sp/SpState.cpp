#include "sp/SpState.h"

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
const QString kSpObjectName = QStringLiteral("frmSignalProcessor");

namespace {
std::function<void(const QString&)>& StatusSink() {
  static std::function<void(const QString&)> sink;
  return sink;
}
}  // namespace

void SelectSpBus(bool isaBoard) {
  SpPortSlots m;
  if (isaBoard) {
    m.HostStatusPort = 0;
    m.DSPCommandPort = 2;
    m.HostDataPort = 4;
    m.OptoPort = 8;
  } else {
    m.PciRegion2Reg0 = 512;
    m.PciRegion2Reg1 = 516;
    m.PciRegion2Reg2 = 520;
    m.PciLedReg = 524;
    m.PciRegion3Reg0 = 768;
    m.HPIA = 772;
    m.HPIDInc = 776;
    m.HPID = 780;
  }
  // The sixteen board registers: 1024 + 2k on the ports, 1024 + 4k on the card.
  const int step = isaBoard ? 2 : 4;
  int16_t* regs[] = {&m.GateControlReg, &m.DSPLoadAddrReg, &m.DSPLoadDataReg, &m.SRAMAddrReg,
                     &m.SRAMDataReg,    &m.AttNoReg,       &m.SynthWord1Reg,  &m.SynthWord2Reg,
                     &m.SynthLoadReg,   &m.TGStartReg,     &m.TGEndReg,       &m.PeriodReg,
                     &m.RGStartReg,     &m.RGEndReg,       &m.CGStartReg,     &m.CGEndReg};
  for (int k = 0; k < 16; ++k) *regs[k] = int16_t(1024 + step * k);
  SPPortMap = m;
  IsaBoard = isaBoard ? 1 : 0;
  VoltsPerCount = isaBoard ? float(6.0 / 65536.0) : float(0.015 / 262144.0);
}

bool SpHardwareMissing() { return gComponentStatus[size_t(kSpComponentIndex)] < 0; }

void ClearSpStatusLine() {
  SpStatusLine.clear();
  if (StatusSink()) StatusSink()(SpStatusLine);
}

void PrintSpStatusLine(const QString& text) {
  SpStatusLine += text;
  if (StatusSink()) StatusSink()(SpStatusLine);
}

void SetSpStatusLineSink(std::function<void(const QString&)> sink) { StatusSink() = std::move(sink); }

void SpPauseMs(qint64 programMs) { clk::SleepMs(programMs); }

void SpPauseUntil(qint64 deadlineMs) { clk::SleepUntilMs(deadlineMs); }

void ResetSpState() {
  SPPortMap = SpPortSlots{};
  IsaBoard = 0;
  VoltsPerCount = 0;
  SpMessageBoxes = false;
  SpStatusLine.clear();
  StatusSink() = nullptr;
  DSPTestAddress = 0;
  DSPTestCount = 0;
  DSPReadBack.erase();
}
