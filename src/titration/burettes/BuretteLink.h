#pragma once
// The burettes' serial link: one command or test query out, the busy poll before it, the
// reply found in what comes back and its status decoded. Plain C++ over a byte stream, the
// operator's prompts and the clock; the burette window holds it and echoes through the host.
//
// Frames: command "/" + address + ... + "R" + CR; busy poll "/" + address + "Q" + CR; test
// query "/" + address + query + CR + CR. A reply "/0" + status + data + three characters +
// 0xFF hands back the status and the data.
#include <QString>
#include <functional>

namespace clk {
class Timer;
}
namespace serial {
class ByteStream;
}

// The link's own one-character results.
namespace BuretteProtocol {
inline const QString kBusy = QStringLiteral("@");     // nothing read (demo, no-read option)
inline const QString kRetry = QStringLiteral("<");    // the operator chose Retry on a silent burette
inline const QString kIgnored = QStringLiteral("'");  // the operator chose Ignore
// The exchange ended without an answer (Abort, a burette that stays busy, a lost port, a
// second exchange refused); decodes as "Unknown Error: -31".
inline const QString kFailed = QStringLiteral("!");
// The error text of a reply's status character; an empty reply raises (no first character).
QString ErrorText(const QString& reply);
}  // namespace BuretteProtocol

// What the link needs of its window.
class BuretteLinkHost {
 public:
  virtual ~BuretteLinkHost() = default;
  // The response panes are shown (the Test menu's "Show burette response" is checked).
  virtual bool responseShown() const = 0;
  virtual void appendCommand(const QString& text) = 0;
  virtual void appendResponse(int address, const QString& text) = 0;
  // Opens the panes as the Test menu's item does.
  virtual void showResponse() = 0;
  // Ends the program through its one end routine.
  virtual void endProgram() = 0;
};

class BuretteLink {
 public:
  BuretteLink(serial::ByteStream& port, clk::Timer& timer, BuretteLinkHost& host, QString windowName);

  // One exchange: appends CR to `command` (in place) and returns the reply text.
  QString PC_Pump_Com(QString& command);
  // One reply read, as the exchange reads it.
  QString PC_Pump_Input();
  void Print_Cmd(const QString& label, const QString& unused, int address);
  void Print_Resp(const QString& text, const QString& errorText, int address);
  void Timer1_Timer();

  bool exchanging() const { return busy_; }
  // The longest a burette may answer busy before the exchange gives up (program ms): more
  // than a full stroke at the slowest speed with its delays.
  qint64 maxBusyMs = 30 * 60 * 1000;

 private:
  enum class Outcome { Done, Restart, Abort, Failed };
  Outcome waitForOutput();
  void send(const QByteArray& bytes);
  void dropWaiting();
  void startWait(int ms);
  void endWait();

  serial::ByteStream& port_;
  clk::Timer& timer_;
  BuretteLinkHost& host_;
  QString windowName_;
  bool TimedOut = false;
  bool WaitOver = true;
  bool busy_ = false;
};
