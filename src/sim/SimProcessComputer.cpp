#include "sim/SimProcessComputer.h"

#include "platform/SerialPort.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

// A bound in real time on the kernel's hand-over of bytes, only so that a lost pair
// cannot hang the program.
constexpr qint64 kHandOverBoundMs = 2000;
// Program time between two pieces of one sendBytes.
constexpr int kPieceGapMs = 5;

int Waiting(int fd) {
  int n = 0;
  return fd >= 0 && ::ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

void MakeRaw(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return;
  ::cfmakeraw(&t);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  ::tcsetattr(fd, TCSANOW, &t);
}

}  // namespace

SimProcessComputer::SimProcessComputer() = default;

SimProcessComputer::~SimProcessComputer() {
  if (hook_) clk::RemovePollHook(hook_);
  if (!slavePath_.isEmpty()) serial::SetWriteObserver(slavePath_, nullptr);
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

bool SimProcessComputer::start(QString* error) {
  char name[128] = {};
  if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
    if (error) *error = QString::fromLocal8Bit(::strerror(errno));
    master_ = slave_ = -1;
    return false;
  }
  MakeRaw(master_);
  MakeRaw(slave_);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  slavePath_ = QString::fromLocal8Bit(name);
  serial::SetWriteObserver(slavePath_, [this](qint64 bytes) { takeIn(bytes); });
  hook_ = clk::AddPollHook([this] { poll(); });
  return true;
}

void SimProcessComputer::send(const QString& text) { sendBytes(text.toLatin1() + '\r', 1); }

void SimProcessComputer::sendBytes(const QByteArray& bytes, int chunks) {
  chunks = std::clamp(chunks, 1, std::max(1, int(bytes.size())));
  const qsizetype size = bytes.size();
  for (int k = 0; k < chunks; ++k) {
    const qsizetype from = size * k / chunks, to = size * (k + 1) / chunks;
    chunks_.push_back(bytes.mid(from, to - from));
  }
  if (!nextChunk_.isSet()) nextChunk_.setAtUs(clk::ElapsedUs());
  poll();
}

QStringList SimProcessComputer::replyTexts() const {
  QStringList out;
  for (const Line& l : replies_) {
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
  if (master_ < 0) return;
  takeIn(0);
  if (chunks_.empty() || !nextChunk_.reached()) return;
  write(chunks_.front());
  chunks_.pop_front();
  if (chunks_.empty()) nextChunk_.clear();
  else nextChunk_.setAfterMs(kPieceGapMs);
}

void SimProcessComputer::takeIn(qint64 expected) {
  owed_ += expected;
  QElapsedTimer bound;
  bound.start();
  for (;;) {
    const int n = Waiting(master_);
    if (n > 0) {
      QByteArray chunk(n, '\0');
      const ssize_t got = ::read(master_, chunk.data(), size_t(n));
      if (got > 0) {
        chunk.truncate(int(got));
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
  owed_ = 0;
}

void SimProcessComputer::write(const QByteArray& bytes) {
  const int before = Waiting(slave_);
  qint64 off = 0;
  QElapsedTimer bound;
  bound.start();
  while (off < bytes.size() && bound.elapsed() < kHandOverBoundMs) {
    const ssize_t n = ::write(master_, bytes.constData() + off, size_t(bytes.size() - off));
    if (n > 0) off += n;
    else sched_yield();
  }
  // The bytes are where the program's port can read them before the turn goes on.
  while (Waiting(slave_) < before + int(off) && bound.elapsed() < kHandOverBoundMs) sched_yield();
}

}  // namespace sim
