#pragma once
// The remote-control link to a process computer: text lines over a serial byte stream,
// each ended by CR. The process computer starts, stops, pauses, resumes and queries runs by
// having the main window's Run/Stop and Pause/Resume buttons pressed, fetches the preset
// sample file and replaces it; the run sends it a data line after each analysed repetition.
// Replies are "2,1,<date time>,<text>"; data lines start "1, 2, ". Received lines go to
// "RS232Rc.csv", data lines and (when asked) replies to "RS232Tx.csv" in the data folder.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

namespace serial {
class ByteStream;
}

namespace remote {

// A button of the main window as the link reads it.
struct ButtonState {
  QString caption;
  bool enabled = false;
  bool visible = false;
};

// The main window's Run/Stop and Pause/Resume buttons; a press runs the button's whole
// click handler before it returns.
class MainButtons {
 public:
  virtual ~MainButtons() = default;
  virtual ButtonState runButton() const = 0;
  virtual ButtonState pauseButton() const = 0;
  virtual void pressRun() = 0;
  virtual void pressPause() = 0;
};

// The preset sample file "Sample.txt" and the set-up it holds.
class SampleSetup {
 public:
  virtual ~SampleSetup() = default;
  // Rewrites the file from the current set-up and returns its lines.
  virtual QStringList fetch() = 0;
  // Why `payload`, as the file's only line, cannot become the set-up; empty when it can.
  // Nothing changes.
  virtual QString refusal(const QString& payload) = 0;
  // Replaces the file whole with `payload` as its only line and restores the set-up from it.
  virtual void replace(const QString& payload) = 0;
};

// What the link shows and asks of its window.
class LinkWindow {
 public:
  virtual ~LinkWindow() = default;
  virtual void showReceived(const QString& line) = 0;
  virtual void showTransmitted(const QString& text) = 0;
  // "Save Transmit messages in file RS232Tx.csv" is ticked.
  virtual bool logReplies() const = 0;
};

enum class Command { None, Start, Stop, Pause, Resume, Query, SendExp, Setup };

// The command a received line holds. A command word counts only as a whole word, case as
// written; a line whose first command word is "Setup" is a Setup (its payload may hold
// any other word), otherwise the first word in the order Start, Stop, Pause, Resume, Query,
// SendExp, Setup decides.
Command FindCommand(const QString& line);
// A Setup line's payload: from the sixth character after the start of its "Setup".
QString SetupPayload(const QString& line);
// One of our own lines come back: a reply ("2,1,") or a data line ("1, 2,").
bool IsOwnLine(const QString& line);
// Of our own lines the one the link takes: a fetched set-up ("Setup, ...") sent back.
bool IsFetchedSetup(const QString& line);

// "2,1," + the date and time + "," + text (no line end).
QString ReplyMessage(const QDateTime& now, const QString& text);
// A line as a log keeps it: one that a spreadsheet would take for a formula gets a leading
// apostrophe.
QString LogEntry(const QString& line);

// Cuts the received characters into lines: every CR ends one, an LF right after a CR is
// dropped, a partial line waits. Bytes are Latin-1, one character each.
class LineFramer {
 public:
  static constexpr int kMaxBuffer = 4096;
  // The complete lines the bytes finish, in order.
  QStringList take(const QByteArray& bytes);
  const QString& buffer() const { return buffer_; }
  // Characters dropped since the last call because no CR came within kMaxBuffer; the count
  // is cleared by the call.
  int takeDropped();
  void clear();

 private:
  QString buffer_;
  bool afterCr_ = false;
  int dropped_ = 0;
};

// Log files in the data folder.
QString ReceivedLogPath();
QString TransmittedLogPath();

// The link over one byte stream. Commands run one at a time. Lines that come while one runs
// (its button's handler turning the event loop, or a box of it waiting for the operator)
// are shown and logged as they come; a Query is answered "Busy" and a Stop carried out at
// once, the other commands wait in arrival order. A refusal shows its text as a notice that
// does not wait for its OK.
class RemoteLink {
 public:
  RemoteLink(serial::ByteStream& port, MainButtons& buttons, SampleSetup& setup, LinkWindow& window);

  // Characters wait at the port: take them, then carry out every line they finish.
  void onComm();
  // Logs one received line and carries out its command.
  void processCommand(const QString& line);
  // Frames `text` as a reply, shows it, logs it when asked, sends it.
  void buildSendMessage(const QString& text);
  // Sends a data line unchanged: logs it, shows it, sends it. Failures raise.
  void sendMessage(const QString& text);
  // A new port session: nothing half received.
  void reset();

  const QString& receiveBuffer() const { return framer_.buffer(); }

 private:
  // Logs a received line; the command it carries, None when the link takes none from it.
  Command takeIn(const QString& line);
  void carryOut(Command c, const QString& line);
  void setupCommand(const QString& line);
  void log(const QString& path, const QString& line);

  serial::ByteStream& port_;
  MainButtons& buttons_;
  SampleSetup& setup_;
  LinkWindow& window_;
  LineFramer framer_;
  struct Pending {
    QString line;
    bool takenIn = false;  // shown and logged when it came
  };
  std::deque<Pending> waiting_;
  bool busy_ = false;
};

}  // namespace remote
