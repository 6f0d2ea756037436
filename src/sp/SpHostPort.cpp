#include "sp/SpHostPort.h"

#include <algorithm>
#include <functional>

#include "core/ErrorReport.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/SpBus.h"
#include "platform/SpProtocol.h"
#include "state/run/RunState.h"
#include "sp/SpRegisters.h"
#include "sp/SpState.h"

namespace {

constexpr uint16_t kAcknowledge = HostStatusBit::Acknowledge;
constexpr uint16_t kHostDataFlag = HostStatusBit::HostDataFlag;
// A PCI mailbox flag must change within this many reads; the read after them gives up.
constexpr int kPciFlagReads = 511;
// The PCI reply wait gives up when more than this many reads found no reply.
constexpr int kPciReplyReads = 1000;
// The reply flag's reads are paced in program time, so that their count covers the same
// time on every clock, quiet or loaded: 1000 reads 50 ms, the 2048 calls of a collection's
// wait 102 s, beyond the longest collection (the converter null's 1 600 000 pulses, 80 s).
constexpr qint64 kPciReplyReadUs = 50;
constexpr int kIsaReceiveReads = 4096;
constexpr int kIsaSendReads = 511;
constexpr int kIsaAcknowledgeReads = 300;
constexpr qint64 kIsaAcknowledgePauseMs = 50;
constexpr int kIsaAcknowledgeClearReads = 511;
constexpr int kIsaReplyReads = 30000;
constexpr qint64 kIsaReplyPauseMs = 10;
constexpr int32_t kSelfTestPassed = DSPReply::SelfTestPassed;

uint32_t PciIn(int16_t slot) {
  int32_t region = 0;
  int32_t offset = 0;
  PciTranslate(slot, region, offset);
  return spbus::Current().InPciSpAccess(region, offset);
}

void PciOut(int16_t slot, int32_t value) {
  int32_t region = 0;
  int32_t offset = 0;
  PciTranslate(slot, region, offset);
  spbus::Current().OutPciSpAccess(region, offset, uint32_t(value));
}

void EngineeringBox(const QString& text) {
  if (SpMessageBoxes) BoardFaultBox(text);
}

QString DateTimeText() { return rt::FormatDate(clk::Now(), "General Date"); }

// Reads a mailbox word at `address` until `done`; a value first seen on the read after
// kPciFlagReads comes too late.
bool PciWaitWord(int32_t address, const std::function<bool(int32_t)>& done) {
  send_HPIA(address);
  for (int count = 1;; ++count) {
    int32_t v = 0;
    receive_data(v);
    if (count > kPciFlagReads) return false;
    if (done(v)) return true;
  }
}

// Without hardware the data words go nowhere; the status line says so.
bool IgnoredWithoutHardware() {
  if (!SpHardwareMissing()) return false;
  ClearSpStatusLine();
  PrintSpStatusLine(" send_data command ignored, no hardware");
  return true;
}

void WriteMailbox(int32_t address, int32_t value) {
  send_HPIA(address);
  send_data(value, 0);
}

// send_data's own handler: a box for the error, then the next step.
void SendDataErrorBox(int number) {
  QString text;
  switch (number) {
    case 53: text = QStringLiteral("Error 53: File not found"); break;
    case 68: text = QStringLiteral("Error 68: Drive not available"); break;
    case 76: text = QStringLiteral("Error 76: Path not Found "); break;
    default: text = "Error " + rt::CStr(number) + " occurred"; break;
  }
  prompts::MsgBox(text);
}

void SendDataStep(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::RuntimeError& e) {
    SendDataErrorBox(e.number());
  } catch (...) {
    SendDataErrorBox(rt::ErrInvalidCall);
  }
}

}  // namespace

void send_HPIA(int32_t address) {
  Step(kSpObjectName, "send_HPIA", [&] {
    gSubtask.clear();
    PciOut(SPPortMap.HPIA, address);
  });
}

void Receive_data_inc(int32_t& value) {
  Step(kSpObjectName, ".Receive_data_inc", [&] {
    gSubtask.clear();
    value = int32_t(PciIn(SPPortMap.HPIDInc));
  });
}

void Send_data_inc(int32_t value) {
  Step(kSpObjectName, ".Send_data_inc", [&] { PciOut(SPPortMap.HPIDInc, value); });
}

int16_t receive_data(int32_t& value) {
  int16_t status = SpStatus::Done;
  Step(kSpObjectName, ".receive_data", [&] {
    if (!IsaBoard) {
      value = int32_t(PciIn(SPPortMap.HPID));
      return;
    }
    for (int count = 1;; ++count) {
      int16_t st = 0;
      readIO(SPPortMap.HostStatusPort, st);
      if (count == kIsaReceiveReads) {
        EngineeringBox("Error 4096 in receive_data");
        status = SpStatus::NoData;
        return;
      }
      if (uint16_t(st) & kHostDataFlag) break;
    }
    int16_t word = int16_t(value);
    readIO(SPPortMap.HostDataPort, word);
    value = word;
  });
  return status;
}

int16_t send_data(int32_t data, int16_t waitSense) {
  if (IgnoredWithoutHardware()) return SpStatus::Done;
  int16_t status = SpStatus::Done;
  if (!IsaBoard) {
    SendDataStep([&] { PciOut(SPPortMap.HPID, data); });
    return status;
  }
  SendDataStep([&] { writeIo(SPPortMap.HostDataPort, rt::CInt(double(data)), -1, 1); });
  SendDataStep([&] {
    for (int count = 1;; ++count) {
      int16_t st = 0;
      readIO(SPPortMap.HostStatusPort, st);
      const int flag = uint16_t(st) & kHostDataFlag;
      if (count > kIsaSendReads) {
        const QString text = "Data #\t" + rt::CStr(data) + "\ndATA Hex\t" + rt::Hex32(data) + "\nStatus\t\t" +
                             rt::CStr(flag) + "\nLoopcount \t" + rt::CStr(count) + "\nMaximum allowed\t4095";
        BoardFaultBox(text, prompts::OKOnly | prompts::Information,
                      "send_DATA - no status waiting for TDATAINT=1 in H1FFFF trys");
        if (waitSense == 0) {
          EngineeringBox("Error 128 in Send_data, loopcount exceeded during status poll");
          status = SpStatus::DataFlagNotSet;
        } else {
          EngineeringBox("Error 4 in SendDSP, loopcount exceeded during status poll");
          status = SpStatus::NoAcknowledge;
        }
        return;
      }
      if (waitSense == 0 ? flag != 0 : flag == 0) return;
    }
  });
  return status;
}

int16_t SendDSP(int32_t command) {
  int16_t status = SpStatus::Done;
  Step(kSpObjectName, ".SendDSP", [&] {
    SpPauseMs(1);
    if (SpHardwareMissing()) return;
    if (!IsaBoard) {
      // The previous command must have been taken before this one goes in.
      if (!PciWaitWord(DSPMailbox::CommandFlag, [](int32_t v) { return v == 0; })) {
        EngineeringBox("Error in SendDSP, loopcount exceeded during status poll");
        status = SpStatus::NoAcknowledge;
        return;
      }
      WriteMailbox(DSPMailbox::Command, command);
      WriteMailbox(DSPMailbox::CommandFlag, 1);
      if (!PciWaitWord(DSPMailbox::CommandFlag, [](int32_t v) { return v == 0; })) {
        EngineeringBox("Error in SendDSP, loopcount exceeded during status poll");
        status = SpStatus::NoAcknowledge;
        return;
      }
      WriteMailbox(DSPMailbox::ReplyFlag, 0);
      return;
    }
    writeIo(SPPortMap.DSPCommandPort, rt::CInt(double(command)), -1, 1);
    int16_t st = 0;
    const qint64 start = clk::ElapsedMs();
    for (int count = 1;; ++count) {
      readIO(SPPortMap.HostStatusPort, st);
      if (count > kIsaAcknowledgeReads) {
        BoardFaultBox(DateTimeText() + "\tError 4 in SendDSP, loopcount exceeded during status poll");
        status = SpStatus::NoAcknowledge;
        return;
      }
      if (uint16_t(st) & kAcknowledge) break;
      SpPauseUntil(start + count * kIsaAcknowledgePauseMs);
    }
    writeIo(SPPortMap.DSPCommandPort, 0, -1, 1);
    for (int count = 1;; ++count) {
      readIO(SPPortMap.HostStatusPort, st);
      if (count > kIsaAcknowledgeClearReads) {
        status = SpStatus::AcknowledgeStuck;
        return;
      }
      if (!(uint16_t(st) & kAcknowledge)) break;
    }
  });
  return status;
}

int16_t ReceiveDSP(int32_t& reply) {
  int16_t status = SpStatus::Done;
  Step(kSpObjectName, ".ReceiveDSP", [&] {
    if (!IsaBoard) {
      send_HPIA(DSPMailbox::ReplyFlag);
      int32_t flag = 0;
      const qint64 startUs = clk::ElapsedUs();
      // The flag just read counts before the limit does: a reply on the last read is taken.
      for (int count = 1;; ++count) {
        receive_data(flag);
        if (flag > 0) break;
        if (count > kPciReplyReads) {
          EngineeringBox("Error 128 in Send_data, loopcount exceeded during status poll");
          ClearSpStatusLine();
          PrintSpStatusLine(" Receive_data status is  " + rt::Str(flag) + " at loopcount " + rt::Str(count));
          status = SpStatus::NoReply;
          return;
        }
        SpPauseUntilUs(startUs + count * kPciReplyReadUs);
        // Never a wait of its own: the pace above is the poll's whole time.
        clk::DoEventsDueNow();
      }
      send_HPIA(DSPMailbox::Reply);
      int32_t word = reply;
      receive_data(word);
      reply = word;
      WriteMailbox(DSPMailbox::ReplyFlag, 0);
      return;
    }
    SpPauseMs(kIsaReplyPauseMs);
    ClearSpStatusLine();
    const qint64 start = clk::ElapsedMs();
    for (int count = 1;; ++count) {
      SpPauseUntil(start + count * kIsaReplyPauseMs);
      int16_t st = 0;
      readIO(SPPortMap.HostStatusPort, st);
      if (count % 100 == 0) {
        ClearSpStatusLine();
        PrintSpStatusLine(" Loop count in ReceiveDSP is " + rt::Str(count));
      }
      if (count > kIsaReplyReads) {
        BoardFaultBox("\t" + rt::CStr(reply), prompts::OKOnly | prompts::Information, "ReceiveDSP");
        status = SpStatus::NoReply;
        return;
      }
      clk::DoEvents();
      if (uint16_t(st) & kAcknowledge) break;
    }
    int16_t word = int16_t(reply);
    readIO(SPPortMap.DSPCommandPort, word);
    reply = word;
    ClearSpStatusLine();
  });
  return status;
}

int16_t Host_To_DSP_Data(const rt::Array<int32_t>& words, int32_t offset, int32_t count, int32_t page) {
  if (!PciWaitWord(DSPMailbox::HostToDspFlag, [](int32_t v) { return v == 0; })) {
    EngineeringBox("Error 128 in Host_To_DSP_Data, loopcount exceeded during status poll");
    BoardFaultBox("Receive_data never returns status = 0 in " + rt::CStr(kPciFlagReads + 1) + " trys");
    return SpStatus::DataFlagNotSet;
  }
  WriteMailbox(DSPMailbox::HostToDspBuffer, DSPMailbox::HostToDspBufferAddress);
  WriteMailbox(DSPMailbox::HostToDspOffset, offset);
  WriteMailbox(DSPMailbox::HostToDspPageSize, DSPMailbox::PageSize);
  WriteMailbox(DSPMailbox::HostToDspPage, page);
  WriteMailbox(DSPMailbox::HostToDspCount, count);
  int32_t address = offset + DSPMailbox::HostToDspBufferAddress + page * DSPMailbox::PageSize;
  int32_t i = 0;
  do {
    send_HPIA(address);
    send_data(words[i], 0);
    address += 4;
    ++i;
  } while (i < count);
  WriteMailbox(DSPMailbox::HostToDspFlag, 1);
  SendDSP(DSPCommand::HostToDspData);
  if (!PciWaitWord(DSPMailbox::HostToDspFlag, [](int32_t v) { return v == 0; })) {
    EngineeringBox("Error 128 in Send_data, loopcount exceeded during status poll");
    return SpStatus::DataFlagNotSet;
  }
  return SpStatus::Done;
}

int16_t DSP_To_Host_Data(rt::Array<int32_t>& words, int32_t offset, int32_t count, int32_t page) {
  if (!PciWaitWord(DSPMailbox::DspToHostFlag, [](int32_t v) { return v == 0; })) {
    EngineeringBox("Error in Send_data, loopcount exceeded during status poll");
    return SpStatus::DataFlagNotSet;
  }
  WriteMailbox(DSPMailbox::DspToHostBuffer, DSPMailbox::DspToHostBufferAddress);
  WriteMailbox(DSPMailbox::DspToHostOffset, offset);
  WriteMailbox(DSPMailbox::DspToHostPageSize, DSPMailbox::PageSize);
  WriteMailbox(DSPMailbox::DspToHostPage, page);
  WriteMailbox(DSPMailbox::DspToHostCount, count);
  SendDSP(DSPCommand::DspToHostData);
  if (!PciWaitWord(DSPMailbox::DspToHostFlag, [](int32_t v) { return v > 0; })) {
    EngineeringBox("Error in DSP_To_Host_Data, loopcount exceeded during status poll");
    return SpStatus::DataFlagNotSet;
  }
  int32_t address = offset + DSPMailbox::DspToHostBufferAddress + page * DSPMailbox::PageSize;
  int32_t i = 0;
  do {
    send_HPIA(address);
    Receive_data_inc(words[i]);
    address += 4;
    ++i;
  } while (i < count);
  WriteMailbox(DSPMailbox::DspToHostFlag, 0);
  return SpStatus::Done;
}

int16_t WriteDSP(const rt::Array<int32_t>& words, int32_t address, int32_t count) {
  int16_t status = SpStatus::Done;
  if (count <= 0) return status;
  Step(kSpObjectName, ".WriteDSP", [&] {
    if (!IsaBoard) {
      // The host port reaches the DSP's memory directly, and with no hardware not at all.
      if (IgnoredWithoutHardware()) return;
      send_HPIA(address);
      for (int32_t i = 0; i < count; ++i) Send_data_inc(words[i]);
      return;
    }
    if ((status = SendDSP(DSPCommand::HostToDspData)) != 0) return;
    if ((status = send_data(address, 0)) != 0) return;
    if ((status = send_data(count, 0)) != 0) return;
    for (int32_t i = 0; i < count - 1; ++i) {
      if ((status = send_data(words[i], 0)) != 0) return;
      SpPauseMs(1);
    }
    status = send_data(words[count - 1], 1);
  });
  return status;
}

int16_t ReadDSP(rt::Array<int16_t>& words, int32_t address, int32_t count) {
  int16_t status = SpStatus::Done;
  if (!Step(kSpObjectName, ".ReadDSP", [&] { words.redim(0, std::max(100, count - 1)); })) return status;
  int32_t last = 0;
  auto store = [&](int32_t i, int32_t v) {
    Step(kSpObjectName, ".ReadDSP", [&] { words[i] = rt::CInt(double(v)); });
  };
  Step(kSpObjectName, ".ReadDSP", [&] {
    if (!IsaBoard) {
      if (IgnoredWithoutHardware()) return;
      send_HPIA(address);
      for (int32_t i = 0; i < count; ++i) {
        int32_t v = last;
        Receive_data_inc(v);
        last = v;
        store(i, v);
      }
      return;
    }
    if ((status = SendDSP(DSPCommand::DspToHostData)) != 0) return;
    if ((status = send_data(address, 0)) != 0) return;
    if ((status = send_data(count, 0)) != 0) return;
    for (int32_t i = 0; i < count; ++i) {
      SpPauseMs(1);
      int32_t v = last;
      if ((status = receive_data(v)) != 0) {
        // The words that did not come hold the last word received.
        for (int32_t j = i; j < count; ++j) store(j, last);
        return;
      }
      last = v;
      store(i, v);
    }
  });
  return status;
}

int16_t DSP_BIT() {
  int16_t result = 1;
  Step(kSpObjectName, ".DSP_BIT", [&] {
    int32_t reply = 0;
    int count = 0;
    auto noAnswer = [&] {
      prompts::MsgBox("DSP Built-In-Test Did not respond Pass after " + rt::CStr(count) + " Polls");
      result = 1;
    };
    if (SendDSP(DSPCommand::BuiltInTest) != 0) return noAnswer();
    // A wait that ended without a reply is one more poll: the reply keeps its last value.
    for (;;) {
      ReceiveDSP(reply);
      if (reply == kSelfTestPassed && SpMessageBoxes) prompts::MsgBox("DSP_BIT return code = PASS");
      if (++count == 4096) return noAnswer();
      if (reply <= 96 || reply >= 100) continue;
      if (reply == kSelfTestPassed) {
        EngineeringBox("DSP Built-In-Test Passed");
        result = 0;
      } else {
        prompts::MsgBox("DSP Built-In-Test Failed");
        result = 1;
      }
      return;
    }
  });
  return result;
}

// In a run nobody may be there to answer: the faults of one grid share one notice that
// does not wait, counting them and showing the last.
void BoardFaultBox(const QString& text, int style, const QString& title) {
  if (!run::InRun()) {
    prompts::MsgBox(text, style, title);
    return;
  }
  const int faults = run::NoteGridBoardFault();
  const QString shown = faults == 1 ? text
                                    : QStringLiteral("%1 board faults in this grid so far. The last:\n\n%2").arg(faults).arg(text);
  prompts::GroupNotice(QStringLiteral("board faults, grid %1").arg(run::GridLoopSerial()), shown, title);
}
