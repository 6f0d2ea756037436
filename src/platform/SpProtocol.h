#pragma once
// The signal-processor board's own protocol, described once for the driver (src/sp/) that
// speaks it and the simulated board (src/sim/) that answers it: the register map of both
// buses, the bits of the host status and gate control registers, the DSP's command words,
// replies and PCI mailbox, the synthesizer words, the multiplexer's channel codes and
// fields, the converter scale and the receive-gain rule.
#include <cstdint>

// ---- Register map ----

// Register numbers as the driver passes them. On the older board a number is an offset
// from the base port; on the PCI card it names a region and a byte offset (PciRegion).
namespace SpRegister {
// Host ports of the older board; the opto outputs are eight byte ports from OptoFirst.
constexpr int16_t IsaHostStatus = 0;
constexpr int16_t IsaDSPCommand = 2;
constexpr int16_t IsaHostData = 4;
constexpr int16_t IsaOptoFirst = 8;
constexpr int IsaOptoCount = 8;
// The PCI card's region 2 (three registers and the LED) and region 3 (the DSP host port:
// its address, data with increment, data).
constexpr int16_t PciRegion2First = 512;
constexpr int16_t PciLed = 524;
constexpr int16_t PciRegion3First = 768;
constexpr int16_t HPIA = 772;
constexpr int16_t HPIDInc = 776;
constexpr int16_t HPID = 780;
// The sixteen board registers (BoardReg order): BoardFirst + 2k on the ports, BoardFirst + 4k
// on the card.
constexpr int16_t BoardFirst = 1024;
constexpr int BoardCount = 16;
constexpr int IsaBoardStep = 2;
constexpr int PciBoardStep = 4;
}  // namespace SpRegister

// The PCI card's address regions. A number the map does not know goes to region 0, offset
// 0, where the card answers the older board's host status.
namespace PciRegion {
constexpr int32_t Unmapped = 0;
constexpr int32_t Control = 2;   // from SpRegister::PciRegion2First, four words
constexpr int32_t HostPort = 3;  // from SpRegister::PciRegion3First, four words
constexpr int32_t Board = 4;     // from SpRegister::BoardFirst, the sixteen board registers
// Byte offsets of the host port in region 3.
constexpr int32_t HostPortAddress = SpRegister::HPIA - SpRegister::PciRegion3First;
constexpr int32_t HostPortDataInc = SpRegister::HPIDInc - SpRegister::PciRegion3First;
constexpr int32_t HostPortData = SpRegister::HPID - SpRegister::PciRegion3First;
}  // namespace PciRegion

// Indexes of the sixteen board registers.
namespace BoardReg {
enum : int {
  GateControl,
  DSPLoadAddr,
  DSPLoadData,
  SRAMAddr,
  SRAMData,
  AttNo,
  SynthWord1,
  SynthWord2,
  SynthLoad,
  TGStart,
  TGEnd,
  Period,
  RGStart,
  RGEnd,
  CGStart,
  CGEnd,
};
}  // namespace BoardReg

// Bits of the host status register.
namespace HostStatusBit {
constexpr uint16_t Acknowledge = 0x0001;       // older board: command taken, or reply waiting
constexpr uint16_t HostDataFlag = 0x0002;      // older board: a data word is waiting
constexpr uint16_t DspOnBusState = 0x0020;     // read: the DSP is on the bus
constexpr uint16_t DspRunning = 0x0100;        // the DSP is out of reset
constexpr uint16_t DspOnBus = 0x0400;          // asks the DSP onto the bus
constexpr uint16_t HostInterruptEnable = 0x2000;
constexpr uint16_t XilinxIoRunning = 0x8000;   // low holds the FPGA's I/O in reset
}  // namespace HostStatusBit

// Bits of the gate control register.
namespace GateControlBit {
constexpr uint16_t SramDrive = 0x0004;  // the board drives attenuator and multiplexer from SRAM
constexpr uint16_t MuxSelect = 0x0008;  // SRAM word 0, the multiplexer word, is driven
constexpr uint16_t Random = 0x1000;
constexpr uint16_t ReceiveGate = 0x4000;
constexpr uint16_t Transmit = 0x8000;
}  // namespace GateControlBit

// ---- The DSP ----

// DSP command words.
namespace DSPCommand {
constexpr int32_t BuiltInTest = 0x101;
constexpr int32_t HostToDspData = 0x102;
constexpr int32_t DspToHostData = 0x103;
constexpr int32_t Average = 0x104;
}  // namespace DSPCommand

// DSP reply words: an average is done; the built-in test passed, or failed with one of the
// two words above it.
namespace DSPReply {
constexpr int32_t AverageDone = 96;
constexpr int32_t SelfTestPassed = 97;
constexpr int32_t SelfTestFailed = 98;
constexpr int32_t SelfTestFailedToo = 99;
}  // namespace DSPReply

// The PCI card's mailbox in the DSP's memory (byte addresses), and its two buffers of
// pages. A flag is non-zero while its exchange is pending.
namespace DSPMailbox {
constexpr int32_t CommandFlag = 0x24000;
constexpr int32_t Command = 0x24004;
constexpr int32_t HostToDspBuffer = 0x24008;
constexpr int32_t HostToDspFlag = 0x2400C;
constexpr int32_t HostToDspPageSize = 0x24010;
constexpr int32_t HostToDspPage = 0x24014;
constexpr int32_t HostToDspCount = 0x24018;
constexpr int32_t HostToDspOffset = 0x2401C;
constexpr int32_t ReplyFlag = 0x24020;
constexpr int32_t Reply = 0x24024;
constexpr int32_t DspToHostBuffer = 0x24028;
constexpr int32_t DspToHostFlag = 0x2402C;
constexpr int32_t DspToHostPageSize = 0x24030;
constexpr int32_t DspToHostPage = 0x24034;
constexpr int32_t DspToHostCount = 0x24038;
constexpr int32_t DspToHostOffset = 0x2403C;
constexpr int32_t HostToDspBufferAddress = 0x25000;
constexpr int32_t DspToHostBufferAddress = 0x29000;
constexpr int32_t PageSize = 4096;
// The firmware's part of the memory: the mailbox and both buffers.
constexpr int32_t FirmwareFirst = CommandFlag;
constexpr int32_t FirmwareEnd = DspToHostBufferAddress + PageSize;
}  // namespace DSPMailbox

// ---- Synthesizers ----

// A synthesizer word stands in the top `length` bits of SynthWord1:SynthWord2, and the load
// register takes LoadBase - length. A counter word holds N and A of the count 32 N + A of
// the 10 MHz reference divided by the reference word's R.
namespace SynthWord {
constexpr int CounterLength = 24;
constexpr int ReferenceLength = 16;
constexpr int ControlLength = 8;
constexpr int LoadBase = 31;
constexpr int32_t Prescaler = 32;
constexpr int32_t MaxN = 0x3FFF;
constexpr int32_t MaxR = 0x3FFF;
constexpr double ReferenceMhz = 10.0;
}  // namespace SynthWord

// ---- The multiplexer ----

// Multiplexer codes of the receiver channels.
namespace MuxCode {
constexpr int16_t Reference = int16_t(0x2000);
constexpr int16_t Acoustic = int16_t(0x8020);
constexpr int16_t Conduct = int16_t(0x4048);
constexpr int16_t CviShortGap = int16_t(0x100C);
constexpr int16_t CVP = int16_t(0x800C);
constexpr int16_t CVI = int16_t(0x200C);
constexpr int16_t Impedance = int16_t(0x101C);
constexpr int16_t CVI_ACO = int16_t(0x8008);
// Codes that set the receive field alone.
constexpr int16_t Reverse = int16_t(0x1024);
constexpr int16_t Forward = int16_t(0x1020);
}  // namespace MuxCode

// Multiplexer field masks.
namespace MuxMask {
constexpr int16_t Receive = int16_t(0xF004);
constexpr int16_t Transmit = int16_t(0x0078);
constexpr int16_t Whole = int16_t(0xF0FC);
}  // namespace MuxMask

// ---- The receiver ----

// Volts per converter count: 32-bit words on the PCI card, 16-bit words on the older board.
constexpr double kPciVoltsPerCount = 0.015 / 262144.0;
constexpr double kIsaVoltsPerCount = 6.0 / 65536.0;

// The gain of the receive chain: the chain gain (the constant "SP rf gain") less the
// attenuation engaged, with the loss of a short transmit gate (below 10 units of 100 ns).
inline double ReceiveGainDb(double chainGainDb, double attenuationDb, double tgWidth100ns) {
  const double shortGateLoss = tgWidth100ns < 10 ? 10.5 : 0.5;
  return chainGainDb + 30.0 - attenuationDb - 10.0 - shortGateLoss;
}
