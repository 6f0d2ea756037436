// What the gate switches of the simulated board do to a collection.
#include <algorithm>

#include "platform/SpProtocol.h"
#include "sim/SimSignalProcessor.h"
#include "sim/SimSweeps.h"

namespace sim {

namespace {
constexpr double kSawCentreMhz = 140;
}  // namespace

bool SimSignalProcessor::transmitGateOn() const { return boardReg_[BoardReg::GateControl] & GateControlBit::Transmit; }
bool SimSignalProcessor::receiveGateOn() const {
  return boardReg_[BoardReg::GateControl] & GateControlBit::ReceiveGate;
}
bool SimSignalProcessor::randomCoding() const { return boardReg_[BoardReg::GateControl] & GateControlBit::Random; }

CellSignal SimSignalProcessor::collectionSignal() const {
  CellSignal signal = cell_->signal(muxWord(), frequencyMhz(), cgDelay100ns(), std::max(0, tgWidth100ns()));
  // The SAW filter passes the IF alone: the level falls by its loss, and so does the S/N
  // over the converter's own noise behind it. Before the second oscillator is first set the
  // front end is not decoded, and the cell's answer stands.
  if (!sawFlat && lo2Mhz() > 0) {
    const double sawDb = SawFilterDb(lo2Mhz() - kSawCentreMhz);
    signal.levelDbm += sawDb;
    signal.snrDb += sawDb;
  }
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
