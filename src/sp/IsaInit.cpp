/*
 * The board is brought up in a fixed order: it is found, its DSP is loaded and started, and then
 * it is tested. A missing board or a failed program load ends the run at once, since the later
 * stages need both. From the tests on, a failure only adds its value to the result and the next
 * stage still runs. The small helpers wrap register writes, status texts and log lines in Step, so
 * an error in one of them does not break off the sequence.
 */
#include "sp/IsaInit.h"

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/LogFiles.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "core/Services.h"
#include "core/SettingsKeys.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/SpProtocol.h"
#include "sp/Firmware.h"
#include "sp/SpHostPort.h"
#include "sp/SpMemoryTests.h"
#include "sp/SpPointMeasurement.h"
#include "sp/SpRegisters.h"
#include "sp/SpState.h"

namespace {

const QString kProc = QStringLiteral(".ZR8KINIT");
constexpr int16_t kWholeWord = -1;
constexpr int16_t kTopBits = int16_t(0xF000);
// The pattern mixes set and clear bits within the top four, so a port that reads as all ones or
// all zeros does not match it.
constexpr int16_t kPresencePattern = 0x3000;
constexpr int16_t kXilinxBit = int16_t(HostStatusBit::XilinxIoRunning);
constexpr int32_t kAverageDone = DSPReply::AverageDone;

bool step(const std::function<void()>& f) { return Step(kSpObjectName, kProc, f); }
void status(const QString& text) { step([&] { SetMainStatusText(text); }); }
void startLog(const QString& text) { step([&] { AppendStartLogLine(text); }); }
void errorLog(const QString& text) { step([&] { AppendErrorLogLine(text); }); }

// The presence probe at SPBaseAddress: the top four bits of the host status read back as
// written. `lastRead` is the status of the read.
bool BoardAnswers(int16_t& lastRead) {
  // Starting from 0 makes a read that delivers nothing count as no answer.
  int16_t value = 0;
  step([] { writeIo(SPPortMap.HostStatusPort, 0, kXilinxBit, 0); });
  step([] { writeIo(SPPortMap.HostStatusPort, kXilinxBit, kXilinxBit, 0); });
  step([] { writeIo(SPPortMap.HostStatusPort, kPresencePattern, kTopBits, 0); });
  step([&] { lastRead = readIO(SPPortMap.HostStatusPort, value); });
  // The lower twelve bits are ignored: a status of 0x3A5C gives 0x3000 and passes, while 0xFFFF
  // gives 0xF000 and does not.
  return (value & kTopBits) == kPresencePattern;
}

void wholeWord(int16_t reg, int16_t value) {
  step([=] { writeIo(reg, value, kWholeWord, 1); });
}

void setGateBit(uint16_t bit) {
  step([=] { writeIo(SPPortMap.GateControlReg, int16_t(bit), int16_t(bit), 0); });
}

// The opto output ports at rest, by their offset from the base; 0xFF switches an active-low
// port's outputs off.
struct OptoRest {
  // Counted on the same scale as SpRegister::IsaOptoFirst, which is subtracted when the port is
  // formed; an offset equal to it means OptoPort itself.
  int16_t offset;
  int16_t value;
};
// The entries are written in this order, and the first is the one whose value the engineering box
// shows, so moving it changes that box too.
constexpr OptoRest kOptoRest[] = {{11, 0x80}, {8, 0xFF}, {9, 0xFF}, {10, 0xFF}, {15, 0x89}, {12, 0xFF}};

}  // namespace

int16_t ZR8KINIT() {
  int16_t r = IsaInitResult::Passed;
  int16_t lastRead = 0;

  // Steps 1 to 4: find the board.
  if (BoardAnswers(lastRead)) {
    status(" SP board is responding at address " + rt::Hex16(SPBaseAddress));
    step([] { SpPauseMs(100); });
  } else {
    // The global base itself is switched, and it stays switched afterwards. From 0x240 this goes
    // to 0x280; from any other value it goes to 0x240.
    step([] { SPBaseAddress = AlternativeIsaBase(SPBaseAddress); });
    if (BoardAnswers(lastRead)) {
      const QString base = rt::Hex16(SPBaseAddress);
      status("SP board is responding at alternatve address " + base + " Changing System Registry accordingly");
      // The new base is saved only after the board has answered there, so a failed search leaves
      // the setting as it was.
      step([&] { SaveConfig("SP Base Address", base); });
      step([] { SpPauseMs(1000); });
    } else {
      status("SP board not responding at alternative address " + rt::StrInt(SPBaseAddress) +
             " , either SP is not working or perhaps not installed");
      errorLog("SP does not " + rt::StrInt(lastRead) + " in zr8kinit");
      return IsaInitResult::NoBoard;
    }
  }

  // Steps 5 to 7: the DSP program.
  int16_t e = 0;
  step([] { WaitTicks(36); });
  // The DSP is put in reset and off the bus before Load_DSP writes and reads its program memory.
  // Step 8 undoes this afterwards, giving the bus back before the reset is released.
  step([] { DSP_Reset_On(); });
  step([] { ResetXilinxIO(); });
  step([] { DSP_Off_Bus(); });
  step([] { gSubtask = "Loading SP DSP firmware"; });
  step([&] { e = Load_DSP(); });
  // An operator's abort (1) and a read-back difference (3) both end here as ProgramNotLoaded; only
  // the error log keeps them apart.
  if (e != 0) {
    step([] { SpPauseMs(1000); });
    status(" SP DSP Firmware load failed!");
    errorLog("Load_DSP error " + rt::StrInt(e) + " in zr8kinit");
    return IsaInitResult::ProgramNotLoaded;
  }
  status(" SP DSP Firmware loaded OK");
  startLog("SP DSP firmware loaded OK");

  // Step 8: the DSP started.
  step([] { WaitTicks(36); });
  step([] { DSP_On_Bus(); });
  step([] { SpPauseMs(1); });
  step([] { DSP_Reset_Off(); });
  step([] { SpPauseMs(1); });
  step([] { Hinten_Off(); });
  step([] { SpPauseMs(1); });

  // Steps 9 to 11: the built-in test and the memory tests.
  if (gOptionsStartup & OptionBits::Startup::BypassSPBuiltInTest) {
    status(" Not doing SP DSP Built-in-Test");
    startLog(" Not doing SP DSP Built-in-Test");
  } else {
    step([] { WaitTicks(18); });
    e = 0;
    step([&] { e = DSP_BIT(); });
    if (e != 0) {
      // Each test adds its own power of two at most once, so the sum names the failed tests: 36 is
      // 4 + 32, the built-in test and the average.
      r = int16_t(r + IsaInitResult::BuiltInTestFailed);
      status(" SP DSP Built-in-Test fails!");
      step([] { prompts::MsgBox(" DSP Built-in-Test fails!", prompts::Critical); });
      startLog("SP DSP Built-in-test fails");
      errorLog("DSP_BIT error " + rt::StrInt(e) + " in zr8kinit");
    } else {
      status(" SP DSP Built-in-Test OK");
      startLog("SP DSP Built-in-test OK");
    }
  }

  step([] { WaitTicks(18); });
  // `e` is shared by the stages, so it is cleared before each test; otherwise an earlier error
  // could be counted again as a failure of this one.
  e = 0;
  step([&] { e = WalkingOnes(); });
  if (e != 0) {
    r = int16_t(r + IsaInitResult::WalkingOnesFailed);
    status(" SP DSP Walking-Ones test Fails!");
    startLog("SP DSP Walking-ones test fails");
    errorLog("Walking-Ones error " + rt::StrInt(e) + " in zr8kinit");
  } else {
    status(" SP DSP Walking-Ones test OK");
    startLog("SP DSP Walking-ones test OK");
  }

  step([] { WaitTicks(18); });
  e = 0;
  step([&] { e = WalkingZeroes(); });
  if (e != 0) {
    r = int16_t(r + IsaInitResult::WalkingZerosFailed);
    status(" SP DSP Walking-Zeros test Fails!");
    startLog("SP DSP Walking-zeros test fails!");
    errorLog("Walking-Zeros error " + rt::StrInt(e) + " in zr8kinit");
  } else {
    status(" SP DSP Walking-Zeros test OK");
    startLog("SP DSP Walking-zeros test OK");
  }

  // Step 12: the opto outputs at rest.
  step([] { WaitTicks(18); });
  for (const OptoRest& o : kOptoRest) {
    step([&] { writeIOB(int16_t(SPPortMap.OptoPort + o.offset - SpRegister::IsaOptoFirst), o.value, kWholeWord, 1); });
    // The first entry is recognised by its address, which works because `o` is a reference into
    // the table; a loop over copies would never match.
    if (&o == &kOptoRest[0] && SpMessageBoxes)
      step([&] { prompts::MsgBox(" writeIOB data = " + rt::Hex16(o.value)); });
  }
  step([] { WaitTicks(18); });

  // Step 13: one pulse train, all gates on.
  status(" SP parameters being set for checking average function");
  // The transmit gate spans 2 to 27 and the receive gate 5 to 30, 25 counts each. The conversion
  // gate takes the single count from 30 to 31, starting where the receive gate ends. All of them
  // close well before the period value of 199.
  wholeWord(SPPortMap.TGStartReg, 2);
  wholeWord(SPPortMap.TGEndReg, 27);
  wholeWord(SPPortMap.PeriodReg, 199);
  wholeWord(SPPortMap.RGStartReg, 5);
  wholeWord(SPPortMap.RGEndReg, 30);
  wholeWord(SPPortMap.CGStartReg, 30);
  wholeWord(SPPortMap.CGEndReg, 31);
  wholeWord(SPPortMap.PeriodReg, 199);
  // The two plain numbers are cast because a braced list in a range loop needs one common type.
  // Each bit is then set by a write of its own, under its own mask.
  for (const uint16_t bit : {uint16_t(0x0001), GateControlBit::Transmit, GateControlBit::ReceiveGate,
                             uint16_t(0x2000), GateControlBit::Random})
    setGateBit(bit);

  // Step 14: judged by the reply word alone.
  RFRecord rf;
  int32_t reply = 0;
  status(" SP average test starting");
  step([&] {
    // The averaged record in `rf` is not looked at afterwards; the call needs somewhere to put it.
    reply = PointMeasurementAbove().selfTestAverage(5, rf);
  });
  if (reply == kAverageDone) {
    status(" SP average of 500 pulses OK");
    startLog("SP averaged 500 pulses OK");
  } else {
    status(" SP average of 500 pulses failed");
    r = int16_t(r + IsaInitResult::AverageFailed);
    startLog("SP failed to average 500 pulses");
  }
  // 0 here means that no test failed, which includes a run where the built-in test was bypassed.
  return r;
}
