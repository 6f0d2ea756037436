// What the numbered diagnostics look at on the simulated board: a log of the control bits
// and loads it went through, and a bus state that does not follow.
#include "sim/SimSignalProcessor.h"

namespace sim {

void SimSignalProcessor::noteStatusChange(uint16_t before, uint16_t after) {
  struct Bit {
    uint16_t bit;
    const char* set;
    const char* cleared;
  };
  static const Bit kBits[] = {
      {HostStatusBit::DspRunning, "DSP reset off", "DSP reset on"},
      {HostStatusBit::DspOnBus, "DSP on bus", "DSP off bus"},
      {HostStatusBit::HostInterruptEnable, "host interrupt on", "host interrupt off"},
      {HostStatusBit::XilinxIoRunning, nullptr, "Xilinx IO reset"},
  };
  const uint16_t changed = before ^ after;
  for (const Bit& b : kBits) {
    if (!(changed & b.bit)) continue;
    const char* text = (after & b.bit) ? b.set : b.cleared;
    if (text) boardLog_ << QString::fromLatin1(text);
  }
}

void SimSignalProcessor::noteProgramLoad() {
  const QString load = QStringLiteral("DSP program load");
  if (boardLog_.isEmpty() || boardLog_.last() != load) boardLog_ << load;
}

uint16_t SimSignalProcessor::busStateRead(uint16_t status) const {
  if (!diagnosticFaults.busStateStuck) return status;
  // The state reads the opposite of what was asked for.
  return (statusWritten_ & HostStatusBit::DspOnBus) ? uint16_t(status & ~HostStatusBit::DspOnBusState)
                                                    : uint16_t(status | HostStatusBit::DspOnBusState);
}

}  // namespace sim
