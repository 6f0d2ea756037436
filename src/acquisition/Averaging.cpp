#include "acquisition/Averaging.h"

#include "core/ErrorReport.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/SeqFile.h"
#include "sp/IsaInit.h"
#include "sp/SpHostPort.h"
#include "sp/SpState.h"

int16_t AverageReply = 0;
std::array<int32_t, 16> AverageResultWords{};

namespace {

const QString kAverage = QStringLiteral("AVERAGE");
const QString kCollectNoPulses = QStringLiteral(".CollectNoPulses");
const QString kAverageBoxTitle = QStringLiteral("Average Routine");

// Replies read before the wait gives up: each PCI read is itself a bounded poll of the
// reply flag, each read of the older board one reply.
constexpr int kPciReplyCalls = 2048;
constexpr int kIsaReplies = 2000;

using Words = std::array<int32_t, 16>;

int16_t PciExchange(int16_t hundreds, Words& words, int32_t& reply) {
  rt::Array<int32_t> sendBuffer(0, 100);
  rt::Array<int32_t> receiveBuffer(0, 100);
  sendBuffer(0) = hundreds;
  if (int16_t rc = SendDSP(DSPCommand::Average)) return rc;
  if (int16_t rc = Host_To_DSP_Data(sendBuffer, 0, 1, 0)) return rc;
  // A collection outlasts one reply poll; a poll that ends without a reply is waited
  // through, up to the limit of calls.
  for (int calls = 1;; ++calls) {
    const int16_t rc = ReceiveDSP(reply);
    if (calls > kPciReplyCalls) {
      BoardFaultBox("Error in Average, loopcount > 2048 during status poll.");
      return rc != 0 ? rc : kAverageNotCompleted;
    }
    if (rc == 0 && reply == kAverageCompleted) break;
  }
  if (int16_t rc = DSP_To_Host_Data(receiveBuffer, 0, 16, 0)) return rc;
  for (int k = 0; k < 16; ++k) words[size_t(k)] = receiveBuffer(k);
  return 0;
}

int16_t IsaExchange(int16_t hundreds, Words& words, int32_t& reply, int16_t& Reply) {
  if (int16_t rc = SendDSP(DSPCommand::Average)) return rc;
  if (int16_t rc = send_data(hundreds, 1)) return rc;
  reply = 0;
  Reply = 0;
  for (int count = 1;; ++count) {
    const int16_t rc = ReceiveDSP(reply);
    if (rc != 0) {
      BoardFaultBox("Error No " + rt::CStr(rc) + " in ReceiveDSP(0)", prompts::Information, kAverageBoxTitle);
      return rc;
    }
    if (count > kIsaReplies) {
      BoardFaultBox("AVERAGE did not complete ", prompts::Information, kAverageBoxTitle);
      return kAverageNotCompleted;
    }
    clk::DoEvents();
    if (reply == kAverageCompleted) break;
  }
  for (int k = 0; k < 16; ++k) {
    int32_t word = 0;
    if (int16_t rc = receive_data(word)) return rc;
    words[size_t(k)] = word;
  }
  return 0;
}

}  // namespace

int16_t AVERAGE(const int16_t& Hundreds, RFRecord& RF, int16_t& Reply) {
  gSubtask.clear();
  const bool isa = IsaBoard != 0;
  Words words{};
  int32_t reply = 0;
  int16_t rc = kAverageNotCompleted;
  // A step that fails unexpectedly leaves no collection that could be trusted.
  if (!Step(kSpObjectName, kAverage, [&] {
        rc = isa ? IsaExchange(Hundreds, words, reply, Reply) : PciExchange(Hundreds, words, reply);
      }))
    return kAverageNotCompleted;
  if (rc != 0) return rc;

  // The record changes only as a whole.
  RFRecord collected = RF;
  if (!Step(kSpObjectName, kAverage, [&] {
        collected(0) = float(Hundreds) * 100.0f;
        // The product in double: a PCI word can exceed what single precision holds exactly.
        for (int k = 1; k <= 16; ++k) collected(k) = rt::CSng(double(VoltsPerCount) * double(words[size_t(k - 1)]));
      }))
    return kAverageNotCompleted;
  RF = collected;
  AverageResultWords = words;

  if (isa && SpMessageBoxes) {
    Step(kSpObjectName, kAverage, [&] {
      QString text = rt::CStr(Hundreds) + "\n\n";
      MakeRFMsgString(RF, text);
      prompts::MsgBox(text, prompts::Information, "Average routine - Outputs");
    });
  }
  Reply = int16_t(reply);
  return 0;
}

int16_t PulseHundreds(const QString& noPulsesText) {
  if (noPulsesText.isEmpty()) return 1;
  return rt::CInt(rt::CDblText(noPulsesText) / 100.0);
}

int16_t CollectNoPulses(RFRecord& RF, const QString& noPulsesText) {
  int16_t hundreds = 0;
  Step(kSpObjectName, kCollectNoPulses, [&] { hundreds = PulseHundreds(noPulsesText); });
  const int16_t rc = AVERAGE(hundreds, RF, AverageReply);
  if (rc != 0) {
    Step(kSpObjectName, kCollectNoPulses, [&] { BoardFaultBox("Failed to collect pulses, error " + rt::CStr(rc)); });
    Step(kSpObjectName, kCollectNoPulses, [&] {
      rt::SeqWriter log(paths::ProgramFile("zqError.log"), rt::FileMode::Append);
      log.print(rt::PrintLine().item(clk::Now()).zone().item("Error No " + rt::CStr(rc) + " in CollectNoPulses").text());
      log.close();
    });
  }
  return rc;
}

void ResetAveragingState() {
  AverageReply = 0;
  AverageResultWords.fill(0);
}

