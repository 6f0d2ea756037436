#include "sp/SpRegisters.h"

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/SpBus.h"
#include "platform/SpProtocol.h"
#include "sp/SpState.h"

namespace {

// The on-bus state follows within a few reads on a working board.
constexpr int kBusStateReads = 4096;
constexpr uint16_t kDspOnBus = HostStatusBit::DspOnBus;

int32_t IsaPort(int16_t number) { return int32_t(SPBaseAddress) + number; }

uint32_t ReadRaw(int16_t number) {
  if (IsaBoard) return spbus::Current().InPortWord(IsaPort(number));
  int32_t region = 0;
  int32_t offset = 0;
  PciTranslate(number, region, offset);
  return spbus::Current().InPciSpAccess(region, offset);
}

int16_t WaitBusState(bool on) {
  int16_t value = 0;
  for (int i = 0; i < kBusStateReads; ++i) {
    readIO(SPPortMap.HostStatusPort, value);
    if (bool(uint16_t(value) & HostStatusBit::DspOnBusState) == on) return SpStatus::Done;
  }
  return SpStatus::BusStateNotReached;
}

int16_t ControlBit(const char* procedure, int16_t data, int16_t mask) {
  Step(kSpObjectName, QString::fromLatin1(procedure), [&] { writeIo(SPPortMap.HostStatusPort, data, mask, 0); });
  return 0;
}

}  // namespace

void PciTranslate(int16_t number, int32_t& region, int32_t& offset) {
  using namespace SpRegister;
  auto inWords = [number](int first, int count) {
    return number >= first && number < first + 4 * count && (number - first) % 4 == 0;
  };
  if (inWords(PciRegion2First, 4)) {
    region = PciRegion::Control;
    offset = number - PciRegion2First;
  } else if (inWords(PciRegion3First, 4)) {
    region = PciRegion::HostPort;
    offset = number - PciRegion3First;
  } else if (inWords(BoardFirst, BoardCount)) {
    region = PciRegion::Board;
    offset = number - BoardFirst;
  } else {
    region = PciRegion::Unmapped;
    offset = 0;
  }
}

int16_t readIO(int16_t number, int16_t& value) {
  Step(kSpObjectName, ".readIO", [&] { value = spbus::NarrowWord(ReadRaw(number)); });
  return 0;
}

int16_t writeIo(int16_t number, int16_t data, int16_t mask, int16_t overwrite) {
  Step(kSpObjectName, ".writeIo", [&] {
    uint16_t m = uint16_t(mask);
    uint16_t old = 0;
    if (overwrite != 0) m = 0xFFFF;
    else old = uint16_t(spbus::NarrowWord(ReadRaw(number)));
    const uint16_t word = uint16_t((old & ~m) | (uint16_t(data) & m));
    if (IsaBoard) {
      spbus::Current().OutPortWord(IsaPort(number), word);
    } else {
      int32_t region = 0;
      int32_t offset = 0;
      PciTranslate(number, region, offset);
      spbus::Current().OutPciSpAccess(region, offset, spbus::CombineWords(word, 0));
    }
  });
  return 0;
}

int16_t writeIOB(int16_t number, int16_t data, int16_t mask, int16_t overwrite) {
  Step(kSpObjectName, "writeIOB", [&] {
    const int32_t port = IsaPort(number);
    int32_t m = mask;
    int32_t old = 0;
    if (overwrite != 0) m = -1;
    else old = int32_t(spbus::Current().InPortByte(port) & 0xFFu);
    const int32_t value = (old & ~m) | (int32_t(data) & m);
    if (value < 0 || value > 255) rt::Raise(rt::ErrOverflow);
    spbus::Current().OutPortByte(port, uint8_t(value));
  });
  return 0;
}

int16_t DSP_Off_Bus() {
  int16_t status = SpStatus::Done;
  Step(kSpObjectName, ".DSP_Off_Bus", [&] {
    writeIo(SPPortMap.HostStatusPort, 0, int16_t(kDspOnBus), 0);
    status = WaitBusState(false);
  });
  return status;
}

int16_t DSP_On_Bus() {
  int16_t status = SpStatus::Done;
  Step(kSpObjectName, ".DSP_On_Bus", [&] {
    writeIo(SPPortMap.HostStatusPort, int16_t(kDspOnBus), int16_t(kDspOnBus), 0);
    status = WaitBusState(true);
  });
  return status;
}

constexpr int16_t kDspRunning = HostStatusBit::DspRunning;
constexpr int16_t kHinten = HostStatusBit::HostInterruptEnable;
constexpr int16_t kXilinxIoRunning = int16_t(HostStatusBit::XilinxIoRunning);

int16_t DSP_Reset_Off() { return ControlBit(".DSP_Reset_Off", kDspRunning, kDspRunning); }
int16_t DSP_Reset_On() { return ControlBit(".DSP_Reset_On", 0, kDspRunning); }
int16_t Hinten_Off() { return ControlBit(".Hinten_Off", 0, kHinten); }

int16_t Hinten_On() {
  ControlBit(".Hinten_On", kHinten, kHinten);
  Step(kSpObjectName, ".Hinten_On", [] {
    if (SpMessageBoxes) prompts::MsgBox("Host Interrupt Enable is On");
  });
  return 0;
}

// A low pulse on the FPGA's I/O reset (active low).
int16_t ResetXilinxIO() {
  Step(kSpObjectName, ".ResetXilinxIO", [] {
    writeIo(SPPortMap.HostStatusPort, 0, kXilinxIoRunning, 0);
    writeIo(SPPortMap.HostStatusPort, kXilinxIoRunning, kXilinxIoRunning, 0);
  });
  return 0;
}
