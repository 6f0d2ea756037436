/*
 * Simulates a signal-processor card behind two host interfaces, PCI regions and the older board's
 * ports, which share one set of registers, DSP memory and command handling. Each command is taken
 * during the host's own access; its replies and results get a due time and become visible when a
 * later access looks for them, mostly through settle(). On PCI the exchange runs through mailbox
 * words in dsp_, while on the older board it runs through a command port and a data port, with
 * expect_ holding what the next data word means. An average is computed when it starts and
 * released when its pulses would have been over.
 */
#include "sim/SimSignalProcessor.h"

#include <algorithm>
#include <cmath>

#include "platform/Clock.h"
#include "platform/SpProtocol.h"

namespace sim {

namespace {

// Bounds the block lengths the host asks for, so that a wild count cannot run a loop for long or
// fill the memory.
constexpr int32_t kMaxBlockWords = 4096;
// A late average's "not done" replies: more than either bus's host waits for.
constexpr size_t kLateAverageReplies = 2100;
constexpr int32_t kAverageNotDone = 95;

// Older board, offsets from the base port.
constexpr int32_t kOptoLast = SpRegister::IsaOptoFirst + SpRegister::IsaOptoCount - 1;
// One past the last register, whereas kOptoLast is itself a valid offset; the range checks use <
// and <= to match.
constexpr int32_t kBoardRegEnd = SpRegister::BoardFirst + SpRegister::IsaBoardStep * SpRegister::BoardCount;

// Status bits: those that read back as written, and the DSP-on-bus echo.
constexpr uint16_t kStatusReadBack = 0xF000 | HostStatusBit::DspOnBus | HostStatusBit::DspRunning;

constexpr uint16_t kPowerOnGates = GateControlBit::Transmit | GateControlBit::ReceiveGate | GateControlBit::Random;

}  // namespace

// A null cell is replaced by one of the object's own, so cell_ always points at something after
// construction.
SimSignalProcessor::SimSignalProcessor(std::shared_ptr<SimCell> cell)
    : cell_(cell ? std::move(cell) : std::make_shared<SimCell>()) {
  powerOn();
}

// Reseeding here makes the random noise repeat from one power-on to the next. The transfer address
// and count need no reset, because expect_ returns to Nothing and a new transfer sets both before
// using them.
void SimSignalProcessor::powerOn() {
  rng_.seed(noiseSeed);
  boardReg_.fill(0);
  boardReg_[BoardReg::GateControl] = kPowerOnGates;
  region2_.fill(0);
  region3Reg0_ = 0;
  hpia_ = 0;
  statusWritten_ = HostStatusBit::XilinxIoRunning | HostStatusBit::DspRunning;
  opto_.fill(0);
  sram_.fill(0);
  sramAddr_ = progAddr_ = 0;
  sramWrites_.clear();
  program_.clear();
  dsp_.clear();
  lo_ = {0, 0};
  synthCount_ = {0, 0};
  synthLoads_.clear();
  synthGain_ = {0, 0};
  refDivider_ = 0;
  commands_.clear();
  isaAckCommand_ = false;
  // Starts true, as no acknowledge is pending that the host would first have to see drop.
  isaAckSeenClear_ = true;
  replies_.clear();
  replyAt_.clear();
  isaReply_.reset();
  lastReply_ = 0;
  expect_ = Expect::Nothing;
  out_.clear();
  lastOut_ = 0;
  pciAwaitingArgument_ = false;
  pendingResults_.reset();
  resultsAt_.clear();
  isaResultsReady_ = false;
  results_.fill(0);
  lastHundreds_ = 0;
  averagesTaken_.clear();
  writes_ = 0;
  clearBringUpRecords();
}

double SimSignalProcessor::attenuationDb() const {
  // A relay stuck in counts as driven whatever the register says. A combined word of 0x05 adds
  // padDb[0] and padDb[2].
  const uint16_t drive = attenuatorDriveWord() | relayStuckInMask;
  double total = 0;
  for (int k = 0; k < 8; ++k)
    if (drive & (1u << k)) total += padDb[size_t(k)];
  return total;
}

double SimSignalProcessor::receiveGainDb() const {
  return ReceiveGainDb(chainGainDb, attenuationDb(), tgWidth100ns());
}

uint32_t SimSignalProcessor::dspWord(uint32_t address) const {
  const auto it = dsp_.find(address);
  return it == dsp_.end() ? 0 : it->second;
}

uint16_t SimSignalProcessor::programWord(uint32_t address) const {
  const auto it = program_.find(address);
  return it == program_.end() ? 0 : it->second;
}

// On PCI the DSP counts as running whatever the status word holds; only the older board can be
// held in reset through it.
bool SimSignalProcessor::dspRunning() const { return bus == Bus::Pci || (statusWritten_ & HostStatusBit::DspRunning); }

// ---- PCI card ----

uint32_t SimSignalProcessor::InPciSpAccess(int32_t region, int32_t offset) {
  // The time is spent before anything is looked up, so a reply that falls due during this access
  // is already seen by it.
  clk::SpendUs(accessUs);
  if (!pciAlive()) return 0xFFFFFFFFu;
  switch (region) {
    case PciRegion::Unmapped:
      // Where the older board's host ports fall on the PCI map.
      return offset == 0 ? statusWord() : 0;
    case PciRegion::Control:
      // Four 32-bit registers at byte offsets 0, 4, 8 and 12; other offsets read 0.
      return (offset >= 0 && offset <= 12 && offset % 4 == 0) ? region2_[size_t(offset / 4)] : 0;
    case PciRegion::HostPort:
      switch (offset) {
        case 0: return region3Reg0_;
        case PciRegion::HostPortAddress: return hpia_;
        case PciRegion::HostPortDataInc: {
          const uint32_t v = hostRead(hpia_);
          // The address register moves on by one 32-bit word, in bytes, after the access, so a
          // block can be read or written by setting the address once.
          hpia_ += 4;
          return v;
        }
        case PciRegion::HostPortData: return hostRead(hpia_);
        default: return 0;
      }
    case PciRegion::Board:
      return (offset >= 0 && offset < 4 * SpRegister::BoardCount && offset % 4 == 0) ? readBoardReg(offset / 4) : 0;
    default:
      return 0;
  }
}

int32_t SimSignalProcessor::OutPciSpAccess(int32_t region, int32_t offset, uint32_t value) {
  clk::SpendUs(accessUs);
  if (!pciAlive()) return 1;
  ++writes_;
  switch (region) {
    case PciRegion::Unmapped:
      if (offset == 0) writeStatus(uint16_t(value));
      break;
    case PciRegion::Control:
      // Returns before the register is stored, though the access has already been counted in
      // writes_.
      if (ledWriteRefused(offset, value)) return bringUpFaults.probeStatus;
      if (offset >= 0 && offset <= 12 && offset % 4 == 0) region2_[size_t(offset / 4)] = value;
      break;
    case PciRegion::HostPort:
      switch (offset) {
        case 0: region3Reg0_ = value; break;
        case PciRegion::HostPortAddress: hpia_ = value; break;
        case PciRegion::HostPortDataInc: hostWrite(hpia_, value); hpia_ += 4; break;
        case PciRegion::HostPortData: hostWrite(hpia_, value); break;
        default: break;
      }
      break;
    case PciRegion::Board:
      if (offset >= 0 && offset < 4 * SpRegister::BoardCount && offset % 4 == 0)
        writeBoardReg(offset / 4, uint16_t(value));
      break;
    default:
      break;
  }
  return 0;
}

// ---- Older board ----

uint32_t SimSignalProcessor::InPortWord(int32_t port) {
  clk::SpendUs(accessUs);
  if (!isaAlive()) return 0xFFFFu;
  const int32_t rel = port - isaBase;
  if (rel == SpRegister::IsaHostStatus) {
    settle();
    uint16_t v = statusWord();
    if (dspRunning()) {
      // The host sees one bit for two causes. Only a read with neither pending records that it has
      // seen the bit clear, and as settle() has already run, a reply held back by that shows at
      // the next access at the earliest.
      if (isaAckCommand_ || isaReply_) v |= HostStatusBit::Acknowledge;
      else isaAckSeenClear_ = true;
      if (dataFlag()) v |= HostStatusBit::HostDataFlag;
    }
    return v;
  }
  if (rel == SpRegister::IsaDSPCommand) {
    settle();
    // Reading the port takes the reply and so drops its bit in the status word; further reads
    // repeat the last value until another reply is raised.
    if (isaReply_) {
      lastReply_ = *isaReply_;
      isaReply_.reset();
      // The average's words follow its reply on the data port.
      if (isaResultsReady_) {
        isaResultsReady_ = false;
        // Replaces whatever was left on the data port, so the host must read the reply first and
        // the words after it.
        out_.assign(results_.begin(), results_.end());
      }
    }
    return uint16_t(lastReply_);
  }
  if (rel == SpRegister::IsaHostData) {
    settle();
    // An empty queue repeats the last word instead of failing.
    if (!out_.empty()) {
      lastOut_ = out_.front();
      out_.pop_front();
    }
    return uint16_t(lastOut_);
  }
  if (rel >= SpRegister::IsaOptoFirst && rel <= kOptoLast) return opto_[size_t(rel - SpRegister::IsaOptoFirst)];
  if (rel >= SpRegister::BoardFirst && rel < kBoardRegEnd && rel % 2 == 0)
    return readBoardReg((rel - SpRegister::BoardFirst) / 2);
  return 0xFFFFu;
}

void SimSignalProcessor::OutPortWord(int32_t port, uint16_t word) {
  clk::SpendUs(accessUs);
  if (!isaAlive()) return;
  ++writes_;
  const int32_t rel = port - isaBase;
  if (rel == SpRegister::IsaHostStatus) {
    writeStatus(word);
  } else if (rel == SpRegister::IsaDSPCommand) {
    // A nonzero word is a command and raises the acknowledge; a zero word is the host letting go,
    // which drops it. Under noAcknowledge the command is not carried out either.
    if (word != 0) {
      if (dspRunning() && !faults.noAcknowledge) {
        isaAckCommand_ = true;
        // Set before the command is taken, so that even a reply due at once waits until the host
        // has read the bit as clear.
        isaAckSeenClear_ = false;
        takeCommand(int16_t(word));
      }
    } else if (!faults.acknowledgeStuck) {
      isaAckCommand_ = false;
    }
  } else if (rel == SpRegister::IsaHostData) {
    // Words sent while the DSP is held in reset are lost.
    if (dspRunning()) dspDataIn(int16_t(word));
  } else if (rel >= SpRegister::IsaOptoFirst && rel <= kOptoLast) {
    opto_[size_t(rel - SpRegister::IsaOptoFirst)] = uint8_t(word & 0xFF);
  } else if (rel >= SpRegister::BoardFirst && rel < kBoardRegEnd && rel % 2 == 0) {
    writeBoardReg((rel - SpRegister::BoardFirst) / 2, word);
  }
}

// A byte access that is not an opto port is the word access, and costs what it costs.
uint32_t SimSignalProcessor::InPortByte(int32_t port) {
  const int32_t rel = port - isaBase;
  if (isaAlive() && !(rel >= SpRegister::IsaOptoFirst && rel <= kOptoLast)) return InPortWord(port) & 0xFFu;
  clk::SpendUs(accessUs);
  if (!isaAlive()) return 0xFFu;
  // On a live board the other ports have already gone through InPortWord, so the index lies within
  // the opto ports.
  return opto_[size_t(rel - SpRegister::IsaOptoFirst)];
}

void SimSignalProcessor::OutPortByte(int32_t port, uint8_t value) {
  const int32_t rel = port - isaBase;
  // Charges time only where OutPortWord will not be called, since that charges for itself.
  if (!isaAlive() || (rel >= SpRegister::IsaOptoFirst && rel <= kOptoLast)) clk::SpendUs(accessUs);
  if (!isaAlive()) return;
  if (rel >= SpRegister::IsaOptoFirst && rel <= kOptoLast) {
    ++writes_;
    opto_[size_t(rel - SpRegister::IsaOptoFirst)] = value;
  } else {
    OutPortWord(port, value);
  }
}

// ---- Registers ----

uint16_t SimSignalProcessor::statusWord() const {
  uint16_t v = statusWritten_ & kStatusReadBack;
  // Clears the four top bits, so a pattern the host writes there does not read back.
  if (bus == Bus::Isa && bringUpFaults.isaProbeFails) v &= 0x0FFF;
  if (statusWritten_ & HostStatusBit::DspOnBus) v |= HostStatusBit::DspOnBusState;
  return busStateRead(v);
}

void SimSignalProcessor::writeStatus(uint16_t value) {
  const bool wasRunning = dspRunning();
  // Must come before the assignment, as it compares the old word with the new one.
  noteStatusChange(statusWritten_, value);
  statusWritten_ = value;
  // Acts on the change from running to stopped only. DSP memory and results already released to
  // results_ stay as they are.
  if (bus == Bus::Isa && wasRunning && !dspRunning()) {
    // Held in reset: the DSP forgets the exchange in progress.
    isaAckCommand_ = false;
    replies_.clear();
    isaReply_.reset();
    expect_ = Expect::Nothing;
    out_.clear();
    pendingResults_.reset();
    isaResultsReady_ = false;
  }
}

uint16_t SimSignalProcessor::readBoardReg(int k) {
  switch (k) {
    case BoardReg::DSPLoadData: {
      const uint16_t v = programWord(progAddr_);
      // The pointer moves on with each read, so after one address write the host can read the
      // program back word by word. Reading the address register itself gives the word last written
      // there, not the moved pointer.
      ++progAddr_;
      return v;
    }
    case BoardReg::SRAMData: {
      // The fault shows on reading only and the stored word stays intact. Stuck-low is applied
      // last, so a bit named in both masks reads 0.
      const uint16_t v = uint16_t((sram_[sramAddr_] | faults.sramStuckHigh) & ~faults.sramStuckLow);
      // Wraps within 128 words: after address 127 comes 0.
      sramAddr_ = (sramAddr_ + 1) & 0x7F;
      return v;
    }
    default:
      return boardReg_[size_t(k)];
  }
}

void SimSignalProcessor::writeBoardReg(int k, uint16_t value) {
  boardReg_[size_t(k)] = value;
  switch (k) {
    case BoardReg::DSPLoadAddr: progAddr_ = value; noteProgramLoad(); break;
    case BoardReg::DSPLoadData:
      // A refused word still moves the pointer on, so the words after it keep their proper
      // addresses.
      if (!bringUpFaults.programLoadRefused) program_[progAddr_] = value;
      ++progAddr_;
      break;
    case BoardReg::SRAMAddr: sramAddr_ = value & 0x7F; break;
    case BoardReg::SRAMData:
      Bound(sramWrites_);
      sramWrites_.push_back({sramAddr_, value, clk::ElapsedMs()});
      sram_[sramAddr_] = value;
      sramAddr_ = (sramAddr_ + 1) & 0x7F;
      break;
    case BoardReg::SynthLoad: latchSynthWord(); break;
    default: break;
  }
}

// A synthesizer word (SynthWord) stands in the top `length` bits of word1:word2; the load
// register holds LoadBase - length.
void SimSignalProcessor::latchSynthWord() {
  Bound(synthLoads_);
  synthLoads_.push_back(
      {boardReg_[BoardReg::SynthWord1], boardReg_[BoardReg::SynthWord2], boardReg_[BoardReg::SynthLoad]});
  // Loads of an unknown length are recorded but change nothing. The check also comes before the
  // shift below, which needs a length from 1 to 32.
  const int length = SynthWord::LoadBase - int16_t(boardReg_[BoardReg::SynthLoad]);
  if (length != SynthWord::ControlLength && length != SynthWord::ReferenceLength && length != SynthWord::CounterLength)
    return;
  const uint32_t both = (uint32_t(boardReg_[BoardReg::SynthWord1]) << 16) | boardReg_[BoardReg::SynthWord2];
  // Brings the word down to bit 0: a length of 24 shifts by 8.
  const uint32_t word = both >> (32 - length);
  // Both oscillators are worked out again because they share the reference divider, so the counter
  // and reference words may come in either order. Until a divider is loaded the frequency is 0,
  // which also avoids dividing by zero.
  auto retune = [this] {
    for (int i = 0; i < 2; ++i)
      lo_[size_t(i)] = refDivider_ > 0 ? synthCount_[size_t(i)] * SynthWord::ReferenceMhz / refDivider_ : 0.0;
  };
  if (length == SynthWord::CounterLength) {
    // Bit 23 picks the synthesizer, N starts at bit 8 and A fills the low bits. The total is the
    // prescaler times N plus A, so with a prescaler P, N = 10 and A = 3 give 10 P + 3.
    const int which = (word >> 23) & 1;
    const int32_t n = int32_t((word >> 8) & uint32_t(SynthWord::MaxN));
    const int32_t a = int32_t(word & uint32_t(SynthWord::Prescaler - 1));
    synthCount_[size_t(which)] = SynthWord::Prescaler * n + a;
    retune();
  } else if (length == SynthWord::ReferenceLength) {
    refDivider_ = int(word & uint32_t(SynthWord::MaxR));
    retune();
  } else {
    // Bit 7 picks the synthesizer and bits 4 to 6 are its gain: 0xB0 sets gain 3 on the second
    // one.
    const int which = (word >> 7) & 1;
    synthGain_[size_t(which)] = int((word >> 4) & 7);
  }
}

// ---- DSP ----

bool SimSignalProcessor::replyDue() const { return !replies_.empty() && replyAt_.reached(); }

// Brings the visible state up to program time. Results go first: an average's reply falls due at
// the same moment, and the host must find the new words behind it.
void SimSignalProcessor::settle() {
  if (pendingResults_ && resultsAt_.reached()) {
    results_ = *pendingResults_;
    pendingResults_.reset();
    isaResultsReady_ = bus == Bus::Isa;
  }
  // The older board shares one bit between the acknowledge and the reply: a reply waits
  // until the host has seen the acknowledge drop, or the handshake would never end.
  if (bus == Bus::Isa && !isaReply_ && isaAckSeenClear_ && replyDue()) {
    isaReply_ = replies_.front();
    replies_.pop_front();
  }
}

// Replaces replies not yet handed over. All the new ones share one due time and are then given out
// one by one as the host looks. With no replies the timer stays clear, so the host waits in vain.
void SimSignalProcessor::queueReply(const std::vector<int32_t>& replies, qint64 readyAtUs) {
  replies_.clear();
  replyAt_.clear();
  if (faults.noReply || replies.empty()) return;
  replies_.assign(replies.begin(), replies.end());
  replyAt_.setAtUs(readyAtUs);
}

void SimSignalProcessor::takeCommand(int32_t command) {
  Bound(commands_);
  commands_.push_back(command);
  // A new command on the older board abandons a half-finished transfer and any words not yet read,
  // so they cannot be taken for its own data.
  if (bus == Bus::Isa) {
    out_.clear();
    expect_ = Expect::Nothing;
  }
  switch (command) {
    case DSPCommand::BuiltInTest:
      queueReply(faults.selfTestReplies, clk::ElapsedUs() + selfTestMs * 1000);
      break;
    // On the older board the address, count and words follow on the data port. On PCI they already
    // stand in the mailbox and memory, so the transfer is done within this call.
    case DSPCommand::HostToDspData:
      if (bus == Bus::Isa) expect_ = Expect::WriteAddress;
      else pciBlockIn();
      break;
    case DSPCommand::DspToHostData:
      if (bus == Bus::Isa) expect_ = Expect::ReadAddress;
      else pciBlockOut();
      break;
    case DSPCommand::Average:
      // On PCI the argument is the first word of the next block the host sends, picked up in
      // pciBlockIn().
      if (bus == Bus::Isa) expect_ = Expect::AverageArgument;
      else pciAwaitingArgument_ = true;
      break;
    default:
      break;
  }
}

void SimSignalProcessor::startAverage(int32_t hundreds) {
  lastHundreds_ = hundreds;
  Bound(averagesTaken_);
  averagesTaken_.push_back(hundreds);
  // The argument counts hundreds of pulses: 5 means 500.
  const double pulses = 100.0 * hundreds;
  const CellSignal signal = collectionSignal();
  const bool background = channelCode() == uint16_t(MuxCode::CVI);
  const auto volts = CollectionStatistics(signal, receiveGainDb(), pulses, receiver, background,
                                          randomNoise ? &rng_ : nullptr,
                                          randomCoding() ? PulseCoding::Opposite : PulseCoding::Same);
  // Signal, gain and noise are fixed at the start; registers the host changes while the average
  // runs do not affect it.
  pendingResults_ = ToCounts(volts, voltsPerCount(), bus == Bus::Isa);
  // Each pulse takes one period (100 ns units).
  const qint64 durationUs = qint64(std::llround(std::max(0.0, pulses) * std::max(0, period100ns()) * 0.1));
  // With 500 pulses and a period of 10000 units (1 ms) this is 500000 µs from now. A negative
  // count or period gives no duration, so the results are due at once.
  resultsAt_.setAtUs(clk::ElapsedUs() + durationUs);
  // Each late average uses up one of the configured count. Its long run of "not done" replies ends
  // with the last normal reply, which is why averageReplies must not be empty.
  if (faults.lateAverages > 0 && !faults.averageReplies.empty()) {
    --faults.lateAverages;
    std::vector<int32_t> late(kLateAverageReplies, kAverageNotDone);
    late.push_back(faults.averageReplies.back());
    queueReply(late, resultsAt_.atUs());
    return;
  }
  queueReply(faults.averageReplies, resultsAt_.atUs());
}

bool SimSignalProcessor::dataFlag() const {
  switch (faults.dataFlag) {
    case Faults::DataFlag::NeverSet: return false;
    case Faults::DataFlag::NeverClear: return true;
    // The flag is set in both directions: when the DSP waits for a word from the host and when it
    // has one to give.
    default: return expect_ != Expect::Nothing || !out_.empty();
  }
}

// Takes the older board's data words one at a time, expect_ moving on with each. A write of 0x100,
// 2, 7, 8 stores 7 at 0x100 and 8 at 0x101; addresses count words here, while the PCI blocks step
// by 4.
void SimSignalProcessor::dspDataIn(int32_t word) {
  switch (expect_) {
    case Expect::WriteAddress:
      xferAddress_ = uint32_t(word) & 0xFFFF;
      expect_ = Expect::WriteCount;
      break;
    case Expect::WriteCount:
      xferLeft_ = word;
      // A zero or negative count ends the transfer at once, so the next word is not stored as
      // data.
      expect_ = xferLeft_ > 0 ? Expect::WriteWords : Expect::Nothing;
      break;
    case Expect::WriteWords:
      dsp_[xferAddress_++] = uint32_t(word) & 0xFFFF;
      if (--xferLeft_ <= 0) expect_ = Expect::Nothing;
      break;
    case Expect::ReadAddress:
      xferAddress_ = uint32_t(word) & 0xFFFF;
      expect_ = Expect::ReadCount;
      break;
    case Expect::ReadCount:
      // A zero or negative count queues nothing. The words pass through readMemory(), so stuck
      // data bits show in them.
      for (int32_t i = 0; i < std::min(word, kMaxBlockWords); ++i)
        out_.push_back(int16_t(uint16_t(readMemory(xferAddress_ + uint32_t(i)))));
      expect_ = Expect::Nothing;
      break;
    case Expect::AverageArgument:
      expect_ = Expect::Nothing;
      startAverage(word);
      break;
    case Expect::Nothing:
      break;
  }
}

uint32_t SimSignalProcessor::readMemory(uint32_t address) const {
  const uint32_t v = dspWord(address);
  // Mailbox and buffers are the firmware's; stuck data bits do not touch them.
  if (bus == Bus::Pci && address >= DSPMailbox::FirmwareFirst && address < DSPMailbox::FirmwareEnd) return v;
  // As with the SRAM, only reading is affected, and stuck-low wins over stuck-high.
  return (v | faults.memoryStuckHigh) & ~faults.memoryStuckLow;
}

uint32_t SimSignalProcessor::hostRead(uint32_t address) {
  if (address == DSPMailbox::ReplyFlag) {
    settle();
    // A reply is raised only when the host looks for it, so the flag clear that ends every
    // command cannot wipe it.
    if (dspWord(DSPMailbox::ReplyFlag) == 0 && replyDue()) {
      // A flag still at 1 holds the next reply back, so the host has to clear it before the reply
      // word can be replaced.
      dsp_[DSPMailbox::Reply] = uint32_t(replies_.front());
      replies_.pop_front();
      dsp_[DSPMailbox::ReplyFlag] = 1;
    }
  }
  return readMemory(address);
}

void SimSignalProcessor::hostWrite(uint32_t address, uint32_t value) {
  dsp_[address] = value;
  // The command runs inside this write, so its code and mailbox arguments must be written before
  // the flag. The flag going back to 0 is the acknowledge; under noAcknowledge it stays set and
  // nothing runs.
  if (address == DSPMailbox::CommandFlag && value != 0 && !faults.noAcknowledge) {
    dsp_[DSPMailbox::CommandFlag] = 0;
    takeCommand(int32_t(dspWord(DSPMailbox::Command)));
  }
}

void SimSignalProcessor::pciBlockIn() {
  // Without the flag raised beforehand the command does nothing, and an average keeps waiting for
  // its argument.
  if (dspWord(DSPMailbox::HostToDspFlag) == 0) return;
  // Page 2 with a page size of 0x100 and offset 8 starts 0x208 above the buffer.
  const uint32_t start = dspWord(DSPMailbox::HostToDspBuffer) +
                         dspWord(DSPMailbox::HostToDspPage) * dspWord(DSPMailbox::HostToDspPageSize) +
                         dspWord(DSPMailbox::HostToDspOffset);
  const int32_t count = std::clamp(int32_t(dspWord(DSPMailbox::HostToDspCount)), 0, kMaxBlockWords);
  std::vector<int32_t> words;
  for (int32_t i = 0; i < count; ++i) words.push_back(int32_t(readMemory(start + 4 * uint32_t(i))));
  // Clearing the flag tells the host that the block has been taken; the fault leaves it set
  // although the words were read.
  if (!faults.transferFlagStuck) dsp_[DSPMailbox::HostToDspFlag] = 0;
  // Only the first word counts as the argument, and an empty block leaves the average waiting.
  if (pciAwaitingArgument_ && !words.empty()) {
    pciAwaitingArgument_ = false;
    startAverage(words.front());
  }
}

void SimSignalProcessor::pciBlockOut() {
  // Releases an average that has ended by now; before that the block carries the results of the
  // one before, or zeros after power-on.
  settle();
  const uint32_t start = dspWord(DSPMailbox::DspToHostBuffer) +
                         dspWord(DSPMailbox::DspToHostPage) * dspWord(DSPMailbox::DspToHostPageSize) +
                         dspWord(DSPMailbox::DspToHostOffset);
  const int32_t count = std::clamp(int32_t(dspWord(DSPMailbox::DspToHostCount)), 0, kMaxBlockWords);
  // The block holds the first 16 result words and zeros after them: a count of 20 gives 16 results
  // and four zeros.
  for (int32_t i = 0; i < count; ++i)
    dsp_[start + 4 * uint32_t(i)] = i < 16 ? uint32_t(results_[size_t(i)]) : 0;
  // Raised after the words are in place, as it tells the host that the block can be read.
  if (!faults.transferFlagStuck) dsp_[DSPMailbox::DspToHostFlag] = 1;
}

}  // namespace sim
