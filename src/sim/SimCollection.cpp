// What the gate switches of the simulated board do to a collection.
#include <algorithm>

#include "platform/SpProtocol.h"
#include "sim/SimSignalProcessor.h"

namespace sim {

bool SimSignalProcessor::transmitGateOn() const { return boardReg_[BoardReg::GateControl] & GateControlBit::Transmit; }
bool SimSignalProcessor::receiveGateOn() const {
  return boardReg_[BoardReg::GateControl] & GateControlBit::ReceiveGate;
}
bool SimSignalProcessor::randomCoding() const { return boardReg_[BoardReg::GateControl] & GateControlBit::Random; }

CellSignal SimSignalProcessor::collectionSignal() const {
  CellSignal signal = cell_->signal(muxWord(), frequencyMhz(), cgDelay100ns(), std::max(0, tgWidth100ns()));
  // Without a transmit pulse, or with the receiver gated off, nothing but the converter's own
  // offsets reaches the average.
  if (!transmitGateOn() || !receiveGateOn()) {
    constexpr double kNothingDbm = -400;
    signal.snrDb += kNothingDbm - signal.levelDbm;
    signal.levelDbm = kNothingDbm;
  }
  return signal;
}

}  // namespace sim
