/*
 * Turns serial bytes into lines, lines into commands, and commands into button presses, set-up
 * changes and replies. RemoteLink::onComm feeds the framer and queues the finished lines; takeIn
 * logs and filters a line, and carryOut acts on it. A button press can turn the event loop and
 * bring onComm in again, so busy_ marks the outer call as the one that empties waiting_, while
 * nested calls only answer, stop or queue.
 */
#include "monitoring/RemoteControlProtocol.h"

#include <QDir>
#include <array>
#include <functional>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/SeqFile.h"
#include "platform/SerialPort.h"

namespace remote {

namespace {

const QString kWindow = QStringLiteral("frmOnLineCom");
const QString kProcessCommand = QStringLiteral(".ProcessCommand");
const QString kOnComm = QStringLiteral(".MSComm1_OnComm");
const QString kBuildSendMessage = QStringLiteral(".BuildSendMessage");

struct Word {
  const char* text;
  Command command;
};
// In the order that decides between two words of one line.
constexpr std::array<Word, 7> kWords = {{{"Start", Command::Start},
                                         {"Stop", Command::Stop},
                                         {"Pause", Command::Pause},
                                         {"Resume", Command::Resume},
                                         {"Query", Command::Query},
                                         {"SendExp", Command::SendExp},
                                         {"Setup", Command::Setup}}};

// The underscore counts as part of a word, so "Start_1" holds no Start.
bool IsWordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Where `word` first stands as a whole word, or -1.
qsizetype WholeWordAt(const QString& line, const QString& word) {
  for (qsizetype from = 0;;) {
    const qsizetype i = line.indexOf(word, from, Qt::CaseSensitive);
    if (i < 0) return -1;
    const qsizetype end = i + word.size();
    if ((i == 0 || !IsWordCharacter(line.at(i - 1))) && (end == line.size() || !IsWordCharacter(line.at(end))))
      return i;
    // A rejected hit does not end the search: in "SetupStart Start" the hit at 5 follows a letter,
    // and the one at 11 is returned.
    from = i + 1;
  }
}

// A reason as one line of a reply.
QString OneLine(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(u'\r', u' ');
  text.replace(u'\n', u' ');
  return text;
}

// Zero counts as on; only a negative status switches the link's commands off.
bool RemoteControlOn() { return gComponentStatus[size_t(ComponentIndex::RS232Comm)] >= 0; }

}  // namespace

// One pass finds both the leftmost word and the first in table order. "Query, Start" gives Start,
// as the table lists it earlier; "Setup, Stop" gives Setup, as it stands leftmost; "Stop, Setup"
// gives Stop.
Command FindCommand(const QString& line) {
  qsizetype first = -1;
  Command byPosition = Command::None, byOrder = Command::None;
  for (const Word& w : kWords) {
    const qsizetype at = WholeWordAt(line, QLatin1String(w.text));
    if (at < 0) continue;
    if (byOrder == Command::None) byOrder = w.command;
    if (first < 0 || at < first) {
      first = at;
      byPosition = w.command;
    }
  }
  // A set-up's payload names materials and protocols freely; only its own word counts.
  return byPosition == Command::Setup ? Command::Setup : byOrder;
}

QString SetupPayload(const QString& line) {
  const qsizetype at = WholeWordAt(line, QStringLiteral("Setup"));
  // Skips the five letters and one separator, so "Setup, a,b" yields " a,b" with its leading
  // space.
  return at < 0 ? QString() : line.mid(at + 6);
}

bool IsOwnLine(const QString& line) {
  return line.startsWith(QLatin1String("2,1,")) || line.startsWith(QLatin1String("1, 2,"));
}

bool IsFetchedSetup(const QString& line) {
  const qsizetype at = WholeWordAt(line, QStringLiteral("Setup"));
  // The comma tells a fetched set-up from our own refusal: "2,1,<date>,Setup, a,b" passes, while
  // "2,1,<date>,Setup refused, ..." has a space there and is ignored when echoed.
  return IsOwnLine(line) && FindCommand(line) == Command::Setup && line.mid(at + 5, 1) == QLatin1String(",");
}

QString ReplyMessage(const QDateTime& now, const QString& text) {
  return QStringLiteral("2,1,") + rt::FormatDate(now, QStringLiteral("General Date")) + u',' + text;
}

QString LogEntry(const QString& line) {
  // The empty test must come first, since front() needs a character.
  if (!line.isEmpty() && QStringLiteral("=+-@").contains(line.front())) return u'\'' + line;
  return line;
}

QStringList LineFramer::take(const QByteArray& bytes) {
  QStringList lines;
  for (const char byte : bytes) {
    // The cast through uchar keeps bytes from 0x80 up from turning negative where char is signed.
    const QChar c = QChar(uchar(byte));
    // The flag outlives the call, so a CR at the end of one read and its LF at the start of the
    // next still make one line end. An LF anywhere else stays in the line.
    if (afterCr_) {
      afterCr_ = false;
      if (c == u'\n') continue;
    }
    if (c == u'\r') {
      lines << buffer_;
      buffer_.clear();
      afterCr_ = true;
      continue;
    }
    // The CR test comes earlier, so a line of exactly 4096 characters still gets out. One more
    // character drops all 4096 and itself starts the new buffer.
    if (buffer_.size() >= kMaxBuffer) {
      dropped_ += int(buffer_.size());
      buffer_.clear();
    }
    buffer_.append(c);
  }
  return lines;
}

int LineFramer::takeDropped() {
  const int n = dropped_;
  dropped_ = 0;
  return n;
}

void LineFramer::clear() {
  buffer_.clear();
  afterCr_ = false;
  dropped_ = 0;
}

QString ReceivedLogPath() { return QDir(gDataFolder).filePath(QStringLiteral("RS232Rc.csv")); }
QString TransmittedLogPath() { return QDir(gDataFolder).filePath(QStringLiteral("RS232Tx.csv")); }

RemoteLink::RemoteLink(serial::ByteStream& port, MainButtons& buttons, SampleSetup& setup, LinkWindow& window)
    : port_(port), buttons_(buttons), setup_(setup), window_(window) {}

// Leaves busy_ alone: a command may still be running, and its onComm loop then finds the queue
// empty and ends.
void RemoteLink::reset() {
  framer_.clear();
  waiting_.clear();
}

void RemoteLink::onComm() {
  QByteArray bytes;
  Step(kWindow, kOnComm, [&] {
    while (port_.isOpen() && port_.inBufferCount() > 0) bytes += port_.readAll();
  });
  const QStringList lines = framer_.take(bytes);
  if (const int dropped = framer_.takeDropped())
    Step(kWindow, kOnComm, [&] {
      log(ReceivedLogPath(), QStringLiteral("(%1 characters without a line end dropped)").arg(dropped));
    });
  if (busy_) {
    // The command in hand may wait for the operator at the instrument: the process computer
    // is still heard and answered. A Query and a Stop are carried out at once; the rest wait
    // their turn, already logged.
    for (const QString& line : lines) {
      Step(kWindow, kOnComm, [&] { window_.showReceived(line); });
      const Command c = takeIn(line);
      // takeIn has already logged the line, so it is queued as taken in and not logged again. The
      // outer call's loop carries it out after the current command returns.
      if (c == Command::Query)
        Step(kWindow, kProcessCommand, [&] { buildSendMessage(QStringLiteral("Busy")); });
      else if (c == Command::Stop)
        carryOut(c, line);
      else if (c != Command::None)
        waiting_.push_back({line, true});
    }
    return;
  }
  // Lines of one read take turns even when one is a Stop; only a line arriving in a later, nested
  // call can overtake. They are shown and logged when their turn comes.
  for (const QString& line : lines) waiting_.push_back({line, false});
  busy_ = true;
  while (!waiting_.empty()) {
    // Copied and removed before it runs, because a nested onComm may append to the queue and reset
    // may empty it meanwhile.
    const Pending next = waiting_.front();
    waiting_.pop_front();
    if (next.takenIn) {
      // The command is found again from the text; whether remote control is on was settled when
      // the line came.
      carryOut(FindCommand(next.line), next.line);
      continue;
    }
    Step(kWindow, kOnComm, [&] { window_.showReceived(next.line); });
    processCommand(next.line);
  }
  busy_ = false;
}

void RemoteLink::processCommand(const QString& line) {
  const Command c = takeIn(line);
  if (c != Command::None) carryOut(c, line);
}

Command RemoteLink::takeIn(const QString& line) {
  const bool on = RemoteControlOn();
  // Logging precedes both filters, so the file also keeps lines that are then ignored.
  Step(kWindow, kProcessCommand,
       [&] { log(ReceivedLogPath(), on ? line : line + QStringLiteral(" (remote control off)")); });
  if (!on) return Command::None;
  // An echoing peer must not start a ping-pong; a fetched set-up sent back is a set-up.
  if (IsOwnLine(line) && !IsFetchedSetup(line)) return Command::None;
  return FindCommand(line);
}

// Both buttons are read once, before any press, as a press may change them. Run and Stop are one
// button told apart by its caption, so without the caption test a Start during a run would press
// Stop.
void RemoteLink::carryOut(Command c, const QString& line) {
  const ButtonState run = buttons_.runButton();
  const ButtonState pause = buttons_.pauseButton();
  const bool idle = run.caption == QLatin1String("Run") && run.enabled;
  const auto step = [](const std::function<void()>& statement) { return Step(kWindow, kProcessCommand, statement); };
  const auto reply = [&](const QString& text) { step([&] { buildSendMessage(text); }); };
  switch (c) {
    case Command::None: return;
    case Command::Start:
      if (!idle) return reply(QStringLiteral("Busy"));
      step([&] { buttons_.pressRun(); });
      return reply(QStringLiteral("Starting"));
    case Command::Stop:
      // With nothing to stop, the process computer gets no reply; an unsuitable Pause is likewise
      // passed over in silence.
      if (run.caption != QLatin1String("Stop") || !run.enabled) return;
      step([&] { buttons_.pressRun(); });
      return reply(QStringLiteral("Stopping"));
    case Command::Pause:
      if (pause.caption == QLatin1String("Pause") && pause.visible && run.enabled) step([&] { buttons_.pressPause(); });
      return;
    case Command::Resume:
      if (pause.caption == QLatin1String("Resume") && pause.visible && run.enabled)
        step([&] { buttons_.pressPause(); });
      else
        step([] { prompts::Notice(QStringLiteral("Unable to resume now")); });
      return;
    // A disabled Run button also reads as "Busy".
    case Command::Query: return reply(idle ? QStringLiteral("Idle") : QStringLiteral("Busy"));
    case Command::SendExp: {
      if (run.caption != QLatin1String("Run")) {
        step([] { prompts::Notice(QStringLiteral("unable to send protocol")); });
        return;
      }
      QString text = QStringLiteral("Setup, ");
      // Each file line gets a trailing comma, so lines a and b become "Setup, a,b,". A failed
      // fetch returns before the reply, so no partial set-up is sent.
      if (!step([&] {
            for (const QString& l : setup_.fetch()) text += l + u',';
          }))
        return;
      return reply(text);
    }
    case Command::Setup: return setupCommand(line);
  }
}

// Checked whole before anything changes, so a refused set-up leaves the file and the
// window as they were; the process computer is told why.
void RemoteLink::setupCommand(const QString& line) {
  gSubtask = QStringLiteral("Setting protocol according to process computer");
  const QString payload = SetupPayload(line);
  QString why;
  // The cheap tests come first, and refusal is asked only when the payload has content and no run
  // is on. If that question itself fails, nothing is replaced and no reply goes out.
  if (payload.trimmed().isEmpty())
    why = QStringLiteral("it holds no items");
  else if (buttons_.runButton().caption != QLatin1String("Run"))
    why = QStringLiteral("a run is in progress");
  else if (!Step(kWindow, kProcessCommand, [&] { why = setup_.refusal(payload); }))
    return;
  if (!why.isEmpty()) {
    // The reason must be one line, since a CR inside it would end the reply early at the receiver.
    Step(kWindow, kProcessCommand, [&] { buildSendMessage(QStringLiteral("Setup refused, ") + OneLine(why)); });
    Step(kWindow, kProcessCommand, [&] {
      prompts::Notice(QStringLiteral("The set-up sent by the process computer was not loaded: %1.\n\n"
                                     "Sample.txt and the sample definition are unchanged.")
                          .arg(OneLine(why)));
    });
    return;
  }
  Step(kWindow, kProcessCommand, [&] { setup_.replace(payload); });
}

void RemoteLink::buildSendMessage(const QString& text) {
  const QString message = ReplyMessage(clk::Now(), text);
  window_.showTransmitted(message);
  if (window_.logReplies()) Step(kWindow, kBuildSendMessage, [&] { log(TransmittedLogPath(), message); });
  // The CR belongs to the wire only; the window and the log get the text without it.
  port_.write((message + u'\r').toLatin1());
}

void RemoteLink::sendMessage(const QString& text) {
  // Unlike a reply, a data line is logged whatever the menu tick says. The log call is not wrapped
  // in a Step, so if it raises, the line is neither shown nor sent.
  log(TransmittedLogPath(), text);
  window_.showTransmitted(text);
  port_.write((text + u'\r').toLatin1());
}

void RemoteLink::log(const QString& path, const QString& line) {
  rt::SeqWriter out(path, rt::FileMode::Append);
  out.print(LogEntry(line));
  out.close();
}

}  // namespace remote
