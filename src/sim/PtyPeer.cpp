/*
 * Opens a pseudo-terminal pair and ties it to the program's serial writes and to the clock's poll
 * hooks. The destructor undoes both ties before it closes the descriptors. A write to the master
 * returns once the bytes show on the slave or the time bound runs out.
 */
#include "sim/PtyPeer.h"

#include <QElapsedTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/Clock.h"
#include "platform/SerialPort.h"

namespace sim {

namespace {

constexpr qint64 kHandOverBoundMs = 2000;

void MakeRaw(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return;
  ::cfmakeraw(&t);
  // With both at zero a read returns at once with whatever is there, even nothing, instead of
  // blocking for a first byte.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  ::tcsetattr(fd, TCSANOW, &t);
}

}  // namespace

int PtyPeer::Waiting(int fd) {
  int n = 0;
  return fd >= 0 && ::ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

bool PtyPeer::lookDue() {
  if (sinceLook_.isValid() && sinceLook_.nsecsElapsed() < 1'000'000) return false;
  // Restarted only when a look is granted, so refused calls do not push the next one back.
  sinceLook_.start();
  return true;
}

PtyPeer::~PtyPeer() {
  if (hook_) clk::RemovePollHook(hook_);
  if (!slavePath_.isEmpty()) serial::SetWriteObserver(slavePath_, nullptr);
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

bool PtyPeer::start(QString* error, std::function<void(qint64)> written, std::function<void()> poll) {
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
  serial::SetWriteObserver(slavePath_, std::move(written));
  hook_ = clk::AddPollHook(std::move(poll));
  return true;
}

void PtyPeer::write(const QByteArray& bytes) {
  // Counted first because unread bytes may still be on the slave: with 10 there and 6 written, the
  // wait ends at 16.
  const int before = Waiting(slave_);
  qint64 off = 0;
  QElapsedTimer bound;
  bound.start();
  while (off < bytes.size() && bound.elapsed() < kHandOverBoundMs) {
    const ssize_t n = ::write(master_, bytes.constData() + off, size_t(bytes.size() - off));
    if (n > 0) off += n;
    else sched_yield();
  }
  while (Waiting(slave_) < before + int(off) && bound.elapsed() < kHandOverBoundMs) sched_yield();
}

}  // namespace sim
