/*
 * Carries out one exchange at a time with a burette over the serial port. PC_Pump_Com polls until
 * the burette is no longer busy, sends the command and has PC_Pump_Input cut the reply out of the
 * incoming bytes. Both waits run the event loop, so the timer can end them and other handlers can
 * run meanwhile; busy_ keeps those from starting a second exchange. Timeouts go to the operator,
 * whose Abort, Retry or Ignore comes back as an Outcome or a one-character result.
 */
#include "titration/burettes/BuretteLink.h"

#include <QObject>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/OptionBits.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"
#include "platform/ScopeExit.h"
#include "platform/SerialPort.h"

namespace BuretteProtocol {

QString ErrorText(const QString& reply) {
  static const char* const kTexts[] = {"No Errors",
                                       "Syringe failed to initialize",
                                       "Invalid Command",
                                       "Invalid argument",
                                       "Communication Error",
                                       "Invalid R command",
                                       "Low Voltage",
                                       "Device not initialized",
                                       "Program in progress",
                                       "Syringe overload",
                                       "Valve overlaod",
                                       "Syringe move not allowed",
                                       "Cannot move against limit",
                                       "Expanded NVM failed",
                                       "Reserved Error",
                                       "Command Buffer Full",
                                       "3 way valve command",
                                       "Loops nested too deep",
                                       "Program label not found",
                                       "Program end not found",
                                       "Out of program space",
                                       "Home not set",
                                       "Too many program calls",
                                       "program not found",
                                       "Valve position error",
                                       "Syringe position corrupted",
                                       "Syringe may go past home"};
  if (reply.isEmpty()) rt::Raise(rt::ErrInvalidCall);
  // The status is the character's distance from '@' (64), and characters 32 apart mean the same:
  // 'c' is 99, gives 35, then 3, "Invalid argument". Codes 27 to 31 and negative ones have no text
  // and are reported by number.
  int code = reply.at(0).unicode() - 64;
  if (code >= 32) code -= 32;
  if (code >= 0 && code < int(std::size(kTexts))) return QString::fromLatin1(kTexts[code]);
  return QStringLiteral("Unknown Error: %1").arg(code);
}

}  // namespace BuretteProtocol

namespace {

const QString kProcedure = QStringLiteral("PC_Pump_Com");

bool Demo() { return gOptionsStartup & OptionBits::Startup::DemoMode; }
bool NoRead() { return gOptionsSecurity & OptionBits::Security::BuretteIgnoreReplies; }

}  // namespace

BuretteLink::BuretteLink(serial::ByteStream& port, clk::Timer& timer, BuretteLinkHost& host, QString windowName)
    : port_(port), timer_(timer), host_(host), windowName_(std::move(windowName)) {
  // The timer is the connection's context object, so the connection lasts as long as the timer,
  // not the link: the link must still exist whenever the timer can fire.
  QObject::connect(&timer_, &clk::Timer::timeout, &timer_, [this] { Timer1_Timer(); });
}

// Works as a single shot: the first timeout switches the timer off. A timeout that arrives after
// the wait has ended is not counted, or it would spoil the next wait.
void BuretteLink::Timer1_Timer() {
  if (!WaitOver) TimedOut = true;
  timer_.setEnabled(false);
}

// TimedOut is not cleared here; endWait does that when a wait closes.
void BuretteLink::startWait(int ms) {
  timer_.setInterval(ms);
  timer_.setEnabled(true);
  WaitOver = false;
}

void BuretteLink::endWait() {
  WaitOver = true;
  timer_.setEnabled(false);
  TimedOut = false;
}

void BuretteLink::send(const QByteArray& bytes) {
  Step(windowName_, kProcedure, [&] { port_.write(bytes); });
}

// A reply still waiting answers an earlier frame (one that came after its wait ran out):
// read as the answer to this frame it would be taken for the wrong burette's or command's.
void BuretteLink::dropWaiting() {
  try {
    // The port is read only when it is open and holds something, so an idle port costs no read.
    if (port_.isOpen() && port_.inBufferCount() > 0) port_.readAll();
  } catch (const std::exception&) {
    // The send that follows reports the port.
  }
}

BuretteLink::Outcome BuretteLink::waitForOutput() {
  startWait(400);
  for (;;) {
    int waiting = 0;
    // A port whose buffer cannot be looked at never empties: the exchange ends here.
    if (!Step(windowName_, kProcedure, [&] { waiting = port_.outBufferCount(); })) {
      endWait();
      return Outcome::Failed;
    }
    if (waiting == 0) break;
    // Lets the timer's timeout be delivered; without it TimedOut could not change and a full
    // buffer would hold the loop for good.
    clk::DoEvents();
    if (!TimedOut) continue;
    const int answer = prompts::MsgBox(
        QStringLiteral("Subroutine PC_Pump_Comm:  Output buffer did not empty in time allowed"),
        prompts::Critical | prompts::AbortRetryIgnore);
    if (answer == prompts::Abort) {
      endWait();
      return Outcome::Abort;
    }
    // Ignore matches neither answer and goes round again. TimedOut still stands, so a buffer that
    // has not emptied by then brings the question back at once.
    if (answer == prompts::Retry) {
      endWait();
      return Outcome::Restart;
    }
  }
  endWait();
  return Outcome::Done;
}

QString BuretteLink::PC_Pump_Input() {
  QByteArray received;
  for (;;) {
    int end = -1;
    bool ignored = false;
    startWait(1000);
    while (end < 0) {
      clk::DoEvents();
      if (port_.inBufferCount() > 0) received += port_.readAll();
      // Looked for before the timeout is judged, so a reply completed at the last moment is still
      // taken. It also finds an end byte left in `received` from the round before.
      end = received.indexOf('\xFF');
      if (TimedOut && end < 0) {
        const int answer = prompts::MsgBox(
            QStringLiteral("Subroutine Pump_Input: This burette is not responding\r\r   - Check that Comm 2 cable is "
                           "connected\r"),
            prompts::Critical | prompts::AbortRetryIgnore, QStringLiteral("Burette Control"));
        if (answer == prompts::Abort) {
          endWait();
          // Not the busy character: the caller would take it for a good answer.
          return BuretteProtocol::kFailed;
        }
        if (answer == prompts::Retry) {
          endWait();
          return BuretteProtocol::kRetry;
        }
        ignored = true;
        break;
      }
    }
    endWait();
    if (ignored) return BuretteProtocol::kIgnored;
    // Only the bytes before the end byte are searched. Without a "/0" there they are noise: they
    // are cut off together with the end byte, and the rest is kept for a new wait of 1000 ms.
    const int start = received.left(end).indexOf("/0");
    if (start < 0) {
      received = received.mid(end + 1);
      continue;
    }
    // Six is the shortest whole reply: "/0", the status and the three trailing characters.
    if (end - start < 6) {
      const int answer = prompts::MsgBox(
          QStringLiteral("Subroutine PC_Pump_Input: Incomplete response - Received Word: |") +
              QString::fromLatin1(received) + QStringLiteral("|"),
          prompts::Exclamation | prompts::AbortRetryIgnore);
      if (answer == prompts::Abort) {
        host_.endProgram();
        return BuretteProtocol::kFailed;
      }
      if (answer == prompts::Retry) {
        // The same frame would be found again: wait for a fresh one.
        received = received.mid(end + 1);
        continue;
      }
      return BuretteProtocol::kIgnored;
    }
    // Skips "/0" and drops the three trailing characters. With "/0" at 0, a status, three data
    // characters and the three others, the end byte is at 9, and 9 - 0 - 5 = 4 characters are
    // returned: the status and the data.
    return QString::fromLatin1(received.mid(start + 2, end - start - 5));
  }
}

QString BuretteLink::PC_Pump_Com(QString& command) {
  if (busy_) {
    // The wait of one exchange lets other handlers run; a second exchange would read the
    // first one's reply.
    prompts::MsgBox(QStringLiteral("The burettes are answering another command. Try again when it has finished."),
                    prompts::Exclamation, QStringLiteral("Burette Control"));
    return BuretteProtocol::kFailed;
  }
  busy_ = true;
  // Clears the mark on each way out, exceptions included; otherwise one failed exchange would
  // block all later ones.
  const ScopeExit release([this] { busy_ = false; });

  // Turns an exception from the port into a reported error and false, so the exchange ends with
  // kFailed. RuntimeError is caught first to keep its own error number.
  const auto read = [&](QString& into) {
    try {
      into = PC_Pump_Input();
      return true;
    } catch (const rt::RuntimeError& e) {
      ReportError(windowName_, kProcedure, e.number(), e.description(), gSubtask);
    } catch (const std::exception& e) {
      ReportError(windowName_, kProcedure, rt::ErrInvalidCall, QString::fromLocal8Bit(e.what()), gSubtask);
    }
    return false;
  };

  for (;;) {
    command += QChar('\r');
    if (host_.responseShown()) host_.appendCommand(command + QChar('\n'));
    // Comes after the echo and before the port is touched, so a demo shows its commands. The '@'
    // returned decodes as "No Errors".
    if (Demo()) return BuretteProtocol::kBusy;
    const QByteArray frame = command.toLatin1();
    // Taken once before the poll, so maxBusyMs limits the whole time spent busy, not a single
    // query.
    const qint64 pollStart = clk::ElapsedMs();
    bool restart = false;
    for (;;) {
      dropWaiting();
      // The first two characters are "/" and the address, so the command "/1A0R" is preceded by
      // the query "/1Q".
      send(frame.left(2) + "Q\r");
      const Outcome o = waitForOutput();
      if (o == Outcome::Restart) {
        restart = true;
        break;
      }
      if (o != Outcome::Done) return BuretteProtocol::kFailed;
      if (NoRead()) break;
      QString reply;
      if (!read(reply)) return BuretteProtocol::kFailed;
      if (reply == BuretteProtocol::kRetry) {
        restart = true;
        break;
      }
      if (reply == BuretteProtocol::kFailed) return reply;
      // Any other status ends the poll, error states included. So does kIgnored: after Ignore the
      // command is still sent.
      if (!reply.startsWith(BuretteProtocol::kBusy)) break;
      if (clk::ElapsedMs() - pollStart > maxBusyMs) {
        prompts::MsgBox(QStringLiteral("Burette %1 has been busy longer than any of its operations takes. The command "
                                       "was not sent: check the burette and try again.")
                            .arg(command.mid(1, 1)),
                        prompts::Exclamation, QStringLiteral("Burette Control"));
        return BuretteProtocol::kFailed;
      }
    }
    if (restart) continue;
    if (!port_.isOpen()) Step(windowName_, kProcedure, [&] { port_.open(); });
    dropWaiting();
    send(frame);
    const Outcome o = waitForOutput();
    // Starts over with the busy poll, since the burette's state may have changed while the
    // operator was asked.
    if (o == Outcome::Restart) continue;
    if (o != Outcome::Done) return BuretteProtocol::kFailed;
    if (NoRead()) return BuretteProtocol::kBusy;
    QString reply;
    if (!read(reply)) return BuretteProtocol::kFailed;
    if (reply == BuretteProtocol::kRetry) continue;
    return reply;
  }
}

void BuretteLink::Print_Cmd(const QString& label, const QString&, int address) {
  if (!host_.responseShown()) return;
  host_.appendResponse(address, QStringLiteral("\r\n") + label + QStringLiteral("   "));
}

void BuretteLink::Print_Resp(const QString& text, const QString& errorText, int address) {
  if (host_.responseShown()) host_.appendResponse(address, text);
  // Has to match the first text of ErrorText. Any other text opens the panes before it is
  // appended, so an error is shown even when the operator had them closed.
  if (errorText == QLatin1String("No Errors")) return;
  host_.showResponse();
  host_.appendResponse(address, QStringLiteral("\r\n     ") + errorText);
}
