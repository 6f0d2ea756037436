#pragma once
// A simulated process computer on the master side of a pseudo-terminal pair; the program
// opens the slave path as its remote-control port. Like the burettes it lives in the
// program's own event loop on a poll hook of the clock, so it shares the virtual clock. Both
// ends are raw and 8-bit clean, and it never sends flow-control bytes of its own.
//
// What it receives is cut at CR into replies ("2,1,...") and data lines ("1, 2, ..."),
// each with the program time it came at; anything else is kept as other lines.
#include "sim/PtyPeer.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "platform/Clock.h"

namespace sim {

class SimProcessComputer {
 public:
  struct Line {
    qint64 atUs;
    QString text;  // without its CR, bytes as Latin-1
  };

  SimProcessComputer();
  ~SimProcessComputer();
  SimProcessComputer(const SimProcessComputer&) = delete;
  SimProcessComputer& operator=(const SimProcessComputer&) = delete;

  // Opens the pair and starts listening; false (with `error`) when no pair can be had.
  bool start(QString* error = nullptr);
  QString slavePath() const { return pty_.slavePath(); }

  // Sends `text` followed by CR at once.
  void send(const QString& text);
  // Sends `bytes` as they stand in `chunks` pieces of near equal size: the first at once,
  // each further one a few milliseconds of program time after the one before, so that a
  // program that looks at every turn takes each in its own read.
  void sendBytes(const QByteArray& bytes, int chunks = 1);
  // Pieces not yet handed over.
  bool sending() const { return !chunks_.empty(); }

  const std::vector<Line>& replies() const { return replies_; }
  const std::vector<Line>& dataLines() const { return dataLines_; }
  const std::vector<Line>& otherLines() const { return others_; }
  // The reply texts after their "2,1,<date time>," prefix.
  QStringList replyTexts() const;
  void clear();

  // Takes in what the program sent and hands over the next piece that is due.
  void poll();

 private:
  void takeIn(qint64 expected);
  void write(const QByteArray& bytes);

  PtyPeer pty_;
  QByteArray in_;
  std::deque<QByteArray> chunks_;
  clk::DeviceEvent nextChunk_;
  qint64 owed_ = 0;  // bytes the program wrote that have not come through yet
  std::vector<Line> replies_, dataLines_, others_;
};

}  // namespace sim
