#pragma once
// The simulated signal-processor board, on the PCI card's regions or on the older board's
// I/O ports. It answers the register and DSP host-port protocol as the board does, decodes
// the front end from what the driver writes, and answers an average from the cell through
// CollectionStatistics. Settings and fault options are public fields; time is the program
// clock's: its busy times are device events on it, and every access costs it accessUs.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "platform/Clock.h"
#include "platform/SpBus.h"
#include "platform/SpProtocol.h"
#include "sim/CollectionModel.h"
#include "sim/SimCell.h"

namespace sim {

class SimSignalProcessor : public spbus::SpBus {
 public:
  enum class Bus { Pci, Isa };

  // ---- Settings ----
  Bus bus = Bus::Pci;
  int32_t isaBase = 0x240;  // 0x240 or 0x280
  bool present = true;

  // What the board really is; the instrument constants should match it.
  double chainGainDb = 105;                                  // "SP rf gain", IC(19)
  std::array<double, 8> padDb{8, 16, 8, 16, 8, 16, 8, 16};   // K1..K8, IC(144..151); a faulty relay differs
  // Relays whose pad is always in, whatever the drive word (bit j-1 for Kj): stuck in.
  uint8_t relayStuckInMask = 0;
  // The SAW filter at the IF (Lo2 - 140 MHz), on every channel; flat: none.
  bool sawFlat = false;
  ReceiverErrors receiver;
  qint64 selfTestMs = 20;
  // Program time one port or register access takes.
  qint64 accessUs = 2;
  // Scatter of the averages; deterministic when off.
  bool randomNoise = false;
  uint32_t noiseSeed = 1;

  // ---- Fault options ----
  struct Faults {
    bool noAcknowledge = false;     // the DSP never takes a command
    bool acknowledgeStuck = false;  // older board: the acknowledge never drops
    bool noReply = false;           // no command is ever answered
    // The replies of the built-in test, one per read of the reply; 98 and 99 are
    // failures, an empty list never answers.
    std::vector<int32_t> selfTestReplies{DSPReply::SelfTestPassed};
    std::vector<int32_t> averageReplies{DSPReply::AverageDone};
    // The next this many averages answer "not done" for longer than any host waits, then
    // complete: a board that fell behind.
    int lateAverages = 0;
    enum class DataFlag { Ok, NeverSet, NeverClear };
    DataFlag dataFlag = DataFlag::Ok;   // older board's host data flag (0x0002)
    bool transferFlagStuck = false;     // PCI: block transfer flags never change
    uint32_t memoryStuckHigh = 0;       // DSP data memory bits that read 1
    uint32_t memoryStuckLow = 0;        // ... that read 0
    uint16_t sramStuckHigh = 0;
    uint16_t sramStuckLow = 0;
  } faults;

  explicit SimSignalProcessor(std::shared_ptr<SimCell> cell = std::make_shared<SimCell>());
  SimCell& cell() { return *cell_; }
  std::shared_ptr<SimCell> cellPtr() const { return cell_; }
  // Power-on state: registers, SRAM, DSP memory and the DSP's exchange cleared; the gate
  // control register comes up with the transmit and receive gates on and random coding,
  // as the bring-up leaves it.
  void powerOn();

  // ---- The bus ----
  uint32_t InPciSpAccess(int32_t region, int32_t offset) override;
  int32_t OutPciSpAccess(int32_t region, int32_t offset, uint32_t value) override;
  uint32_t InPortWord(int32_t port) override;
  void OutPortWord(int32_t port, uint16_t word) override;
  uint32_t InPortByte(int32_t port) override;
  void OutPortByte(int32_t port, uint8_t value) override;

  // ---- The front end as decoded ----
  double lo1Mhz() const { return lo_[0]; }
  double lo2Mhz() const { return lo_[1]; }
  double frequencyMhz() const { return lo_[0] - lo_[1]; }
  int synthGainCode(int which) const { return synthGain_[size_t(which - 1)]; }
  int referenceDivider() const { return refDivider_; }
  uint16_t muxWord() const { return sram_[0]; }
  int attenuatorNumber() const { return boardReg_[BoardReg::AttNo] & 0x7F; }
  uint16_t attenuatorDriveWord() const { return sram_[size_t(attenuatorNumber())]; }
  double attenuationDb() const;
  // The routed part of the multiplexer word, and its receive and transmit fields.
  uint16_t channelCode() const { return muxWord() & uint16_t(MuxMask::Whole); }
  uint16_t receiveField() const { return muxWord() & uint16_t(MuxMask::Receive); }
  uint16_t transmitField() const { return muxWord() & uint16_t(MuxMask::Transmit); }
  int tgStart100ns() const { return int16_t(boardReg_[BoardReg::TGStart]); }
  int tgWidth100ns() const { return int16_t(boardReg_[BoardReg::TGEnd]) - int16_t(boardReg_[BoardReg::TGStart]); }
  int rgDelay100ns() const { return int16_t(boardReg_[BoardReg::RGStart]); }
  int rgWidth100ns() const { return int16_t(boardReg_[BoardReg::RGEnd]) - int16_t(boardReg_[BoardReg::RGStart]); }
  int cgDelay100ns() const { return int16_t(boardReg_[BoardReg::CGStart]); }
  int cgWidth100ns() const { return int16_t(boardReg_[BoardReg::CGEnd]) - int16_t(boardReg_[BoardReg::CGStart]); }
  int period100ns() const { return int16_t(boardReg_[BoardReg::Period]); }
  // The gain the processing will subtract for the settings in force.
  double receiveGainDb() const;
  // The gate switches of the gate control register.
  bool transmitGateOn() const;
  bool receiveGateOn() const;
  bool randomCoding() const;
  // What an average collects now: the cell's signal for the channel, frequency and
  // conversion gate in force, none while the transmit or the receive gate is off.
  CellSignal collectionSignal() const;

  // ---- Inspection ----
  uint16_t boardRegister(int k) const { return boardReg_[size_t(k)]; }
  uint16_t sramWord(int address) const { return sram_[size_t(address & 0x7F)]; }
  uint32_t dspWord(uint32_t address) const;
  void setDspWord(uint32_t address, uint32_t value) { dsp_[address] = value; }
  uint16_t programWord(uint32_t address) const;
  uint8_t optoByte(int k) const { return opto_[size_t(k & 7)]; }
  const std::vector<int32_t>& commandsTaken() const { return commands_; }
  // Every write that reached the board, on either bus.
  int64_t writesSeen() const { return writes_; }
  // The synthesizer words latched since power-on, in order: the two halves and the value
  // the load register took.
  struct SynthLoad {
    uint16_t word1;
    uint16_t word2;
    uint16_t load;
  };
  const std::vector<SynthLoad>& synthLoads() const { return synthLoads_; }
  // The statistics of the last average, as counts.
  const std::array<int32_t, 16>& lastAverage() const { return results_; }
  int32_t lastAverageHundreds() const { return lastHundreds_; }
  // The argument (hundreds of pulses) of every average since power-on, in order.
  const std::vector<int32_t>& averagesTaken() const { return averagesTaken_; }
  // Every word written to the SRAM since power-on: its address (before the board moved on),
  // the word and the program time.
  struct SramWrite {
    int address;
    uint16_t word;
    qint64 atMs;
  };
  const std::vector<SramWrite>& sramWrites() const { return sramWrites_; }
  // The transcripts above keep their latest kTranscriptKept entries at least; a test
  // that reads a whole long run sets keepWholeTranscripts. A long run on the simulated
  // board does not grow with its repetitions.
  static constexpr size_t kTranscriptKept = 20000;
  bool keepWholeTranscripts = false;

  // ---- Bring-up: the LED, the firmware loads and their faults (SimFirmware.cpp) ----
  struct BringUpFaults {
    int32_t probeStatus = 0;          // PCI: non-zero, the LED register refuses every write with it
    bool isaProbeFails = false;       // older board: the presence bits of the host status never read back
    bool programLoadRefused = false;  // older board: the DSP load data register takes no word
  } bringUpFaults;
  // The writes the PCI card's LED register took, with the program time of each.
  struct LedWrite {
    uint32_t value;
    qint64 atMs;
  };
  const std::vector<LedWrite>& ledWrites() const { return ledWrites_; }
  // Each start of an FPGA loader program: which program, its arguments and folder, when, and
  // whether it configured this board (the loader for the board's own base, on a board there).
  struct LoadStrobe {
    QString program;  // file name, "xload240.exe"
    QStringList arguments;
    QString folder;
    qint64 atMs;
    bool configured;
  };
  const std::vector<LoadStrobe>& loadStrobes() const { return loadStrobes_; }
  bool fpgaConfigured() const { return fpgaConfigured_; }
  // What the simulated loader program does with the board; returns whether it configured it.
  bool takeFpgaLoad(const QString& program, const QStringList& arguments, const QString& folder);

  // ---- The numbered diagnostics: the board's own log and its faults (SimDiagnostics.cpp) ----
  struct DiagnosticFaults {
    bool busStateStuck = false;  // the on-bus state (0x0020) never follows its request (0x0400)
  } diagnosticFaults;
  // What the board went through, in order: "FPGA load", "DSP program load", "DSP reset on",
  // "DSP reset off", "DSP off bus", "DSP on bus", "Xilinx IO reset", "host interrupt off",
  // "host interrupt on" (each control bit as it changes; a program load once per run of
  // its words).
  const QStringList& boardLog() const { return boardLog_; }
  void clearBoardLog() { boardLog_.clear(); }

  // Board register indexes (BoardReg) under short names, for callers of boardRegister().
  enum Reg {
    kGateControl = BoardReg::GateControl,
    kDSPLoadAddr = BoardReg::DSPLoadAddr,
    kDSPLoadData = BoardReg::DSPLoadData,
    kSRAMAddr = BoardReg::SRAMAddr,
    kSRAMData = BoardReg::SRAMData,
    kAttNo = BoardReg::AttNo,
    kSynthWord1 = BoardReg::SynthWord1,
    kSynthWord2 = BoardReg::SynthWord2,
    kSynthLoad = BoardReg::SynthLoad,
    kTGStart = BoardReg::TGStart,
    kTGEnd = BoardReg::TGEnd,
    kPeriod = BoardReg::Period,
    kRGStart = BoardReg::RGStart,
    kRGEnd = BoardReg::RGEnd,
    kCGStart = BoardReg::CGStart,
    kCGEnd = BoardReg::CGEnd,
  };

 private:
  bool pciAlive() const { return present && bus == Bus::Pci; }
  bool isaAlive() const { return present && bus == Bus::Isa; }
  bool dspRunning() const;
  double voltsPerCount() const { return bus == Bus::Isa ? kIsaVoltsPerCount : kPciVoltsPerCount; }

  uint16_t readBoardReg(int k);
  void writeBoardReg(int k, uint16_t value);
  void latchSynthWord();
  uint16_t statusWord() const;
  void writeStatus(uint16_t value);

  // DSP side.
  void takeCommand(int32_t command);
  void startAverage(int32_t hundreds);
  void queueReply(const std::vector<int32_t>& replies, qint64 readyAtUs);
  void settle();
  bool replyDue() const;
  void dspDataIn(int32_t word);
  bool dataFlag() const;
  uint32_t readMemory(uint32_t address) const;
  uint32_t hostRead(uint32_t address);
  void hostWrite(uint32_t address, uint32_t value);
  void pciBlockIn();
  void pciBlockOut();

  std::shared_ptr<SimCell> cell_;
  std::mt19937 rng_;

  // Bring-up records (SimFirmware.cpp).
  bool ledWriteRefused(int32_t offset, uint32_t value);
  void clearBringUpRecords();
  std::vector<LedWrite> ledWrites_;
  // The numbered diagnostics' records (SimDiagnostics.cpp).
  void noteStatusChange(uint16_t before, uint16_t after);
  void noteProgramLoad();
  uint16_t busStateRead(uint16_t status) const;
  QStringList boardLog_;
  std::vector<LoadStrobe> loadStrobes_;
  bool fpgaConfigured_ = false;

  std::array<uint16_t, 16> boardReg_{};
  std::array<uint32_t, 4> region2_{};
  uint32_t region3Reg0_ = 0;
  uint32_t hpia_ = 0;
  uint16_t statusWritten_ = 0;
  std::array<uint8_t, 8> opto_{};
  std::array<uint16_t, 128> sram_{};
  uint16_t sramAddr_ = 0;
  uint16_t progAddr_ = 0;
  std::map<uint32_t, uint16_t> program_;
  std::map<uint32_t, uint32_t> dsp_;

  std::array<double, 2> lo_{0, 0};
  std::array<int, 2> synthGain_{0, 0};
  int refDivider_ = 0;

  // The exchange: commands taken, replies due, the older board's data words.
  std::vector<int32_t> commands_;
  bool isaAckCommand_ = false;
  bool isaAckSeenClear_ = true;
  std::deque<int32_t> replies_;   // waiting to be raised, the first due at replyAt_
  clk::DeviceEvent replyAt_;
  std::optional<int32_t> isaReply_;
  int32_t lastReply_ = 0;
  enum class Expect { Nothing, WriteAddress, WriteCount, WriteWords, ReadAddress, ReadCount, AverageArgument };
  Expect expect_ = Expect::Nothing;
  uint32_t xferAddress_ = 0;
  int32_t xferLeft_ = 0;
  std::deque<int32_t> out_;
  int32_t lastOut_ = 0;
  bool pciAwaitingArgument_ = false;
  // The average in progress: its words appear when its reply is due.
  std::optional<std::array<int32_t, 16>> pendingResults_;
  clk::DeviceEvent resultsAt_;
  bool isaResultsReady_ = false;
  std::array<int32_t, 2> synthCount_{0, 0};
  std::vector<SynthLoad> synthLoads_;
  int64_t writes_ = 0;
  std::array<int32_t, 16> results_{};
  int32_t lastHundreds_ = 0;
  std::vector<int32_t> averagesTaken_;
  std::vector<SramWrite> sramWrites_;

  template <class T>
  void Bound(std::vector<T>& transcript) const {
    if (!keepWholeTranscripts && transcript.size() >= 2 * kTranscriptKept)
      transcript.erase(transcript.begin(), transcript.begin() + std::ptrdiff_t(kTranscriptKept));
  }
};

}  // namespace sim
