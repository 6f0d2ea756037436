/*
 * Plays the far end of a serial line: outgoing bytes wait as pieces paced on the program clock,
 * incoming bytes are gathered up to each CR and sorted by their prefix. poll() drives both
 * directions, and takeIn() is also called with a byte count when more input is to be expected. An
 * unfinished line stays in in_ from one call to the next.
 */
#include "sim/SimProcessComputer.h"

#include "platform/SerialPort.h"

#include <QElapsedTimer>
#include <algorithm>
#include <sched.h>
#include <unistd.h>

namespace sim {

namespace {

// A bound in real time on the kernel's hand-over of bytes, only so that a lost pair
// cannot hang the program.
constexpr qint64 kHandOverBoundMs = 2000;
// Program time between two pieces of one sendBytes.
constexpr int kPieceGapMs = 5;

}  // namespace

SimProcessComputer::SimProcessComputer() = default;

SimProcessComputer::~SimProcessComputer() = default;

bool SimProcessComputer::start(QString* error) {
  return pty_.start(error, [this](qint64 bytes) { takeIn(bytes); }, [this] { poll(); });
}

void SimProcessComputer::send(const QString& text) { sendBytes(text.toLatin1() + '\r', 1); }

void SimProcessComputer::sendBytes(const QByteArray& bytes, int chunks) {
  // The upper bound is at least 1, so an empty array still queues one empty piece.
  chunks = std::clamp(chunks, 1, std::max(1, int(bytes.size())));
  const qsizetype size = bytes.size();
  for (int k = 0; k < chunks; ++k) {
    // Multiplying before dividing spreads the remainder without gaps: 10 bytes in 3 pieces are cut
    // at 0, 3, 6 and 10.
    const qsizetype from = size * k / chunks, to = size * (k + 1) / chunks;
    chunks_.push_back(bytes.mid(from, to - from));
  }
  // When pieces are still waiting the timer is already set, and the new ones queue behind them at
  // the same pace.
  if (!nextChunk_.isSet()) nextChunk_.setAtUs(clk::ElapsedUs());
  poll();
}

QStringList SimProcessComputer::replyTexts() const {
  QStringList out;
  for (const Line& l : replies_) {
    // Index 4 is just past "2,1,", so the comma found is the one after the date and time. A reply
    // without it gives an empty string, which keeps this list in step with replies().
    const qsizetype comma = l.text.indexOf(u',', 4);
    out << (comma < 0 ? QString() : l.text.mid(comma + 1));
  }
  return out;
}

void SimProcessComputer::clear() {
  replies_.clear();
  dataLines_.clear();
  others_.clear();
}

void SimProcessComputer::poll() {
  if (pty_.master() < 0) return;
  if (pty_.lookDue()) takeIn(0);
  if (chunks_.empty() || !nextChunk_.reached()) return;
  write(chunks_.front());
  chunks_.pop_front();
  if (chunks_.empty()) nextChunk_.clear();
  else nextChunk_.setAfterMs(kPieceGapMs);
}

// Reads until the expected bytes have come through or the real-time bound is over. With nothing
// owed it makes a single pass and does not wait.
void SimProcessComputer::takeIn(qint64 expected) {
  owed_ += expected;
  QElapsedTimer bound;
  bound.start();
  for (;;) {
    const int n = PtyPeer::Waiting(pty_.master());
    if (n > 0) {
      QByteArray chunk(n, '\0');
      const ssize_t got = ::read(pty_.master(), chunk.data(), size_t(n));
      if (got > 0) {
        chunk.truncate(int(got));
        // One read may bring more than was announced, hence the floor at zero.
        owed_ = std::max<qint64>(0, owed_ - got);
        for (char c : chunk) {
          if (c != '\r') {
            in_.append(c);
            continue;
          }
          const Line line{clk::ElapsedUs(), QString::fromLatin1(in_)};
          in_.clear();
          if (line.text.startsWith(QLatin1String("2,1,"))) replies_.push_back(line);
          else if (line.text.startsWith(QLatin1String("1, 2, "))) dataLines_.push_back(line);
          else others_.push_back(line);
        }
      }
    }
    if (owed_ <= 0 || bound.elapsed() > kHandOverBoundMs) break;
    sched_yield();
  }
  // Bytes still owed after the bound are written off, so the next call does not wait for them
  // again.
  owed_ = 0;
}

void SimProcessComputer::write(const QByteArray& bytes) {
  pty_.write(bytes);
}

}  // namespace sim
