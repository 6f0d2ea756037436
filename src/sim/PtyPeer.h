#pragma once
// The master side of a pseudo-terminal pair, for a simulated device the program reaches over
// a serial port: raw and 8-bit clean, the master non-blocking; the program opens the slave
// path. What the program writes and every turn of the clock are handed to the device.
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <functional>

namespace sim {

class PtyPeer {
 public:
  PtyPeer() = default;
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;
  ~PtyPeer();

  // Opens the pair; `written` hears of each write the program makes to the slave, `poll` runs
  // at every turn of the clock. False, with the reason, when no pair can be had.
  bool start(QString* error, std::function<void(qint64)> written, std::function<void()> poll);

  int master() const { return master_; }
  int slave() const { return slave_; }
  QString slavePath() const { return slavePath_; }

  // Writes `bytes` to the master and waits until the program's port can read them, so they
  // are there before the turn goes on (a bound in real time, only so that a lost pair
  // cannot hang the program).
  void write(const QByteArray& bytes);

  // Bytes waiting to be read on `fd`; 0 for a closed one.
  static int Waiting(int fd);

  // Whether a turn of the clock should look for bytes the program's port wrote on its own
  // (what its writes hand over is taken at once): at most once a millisecond of real time,
  // as each look is a system call and the clock turns hundreds of thousands of times a run.
  bool lookDue();

 private:
  int master_ = -1;
  int slave_ = -1;
  QString slavePath_;
  int hook_ = 0;
  QElapsedTimer sinceLook_;
};

}  // namespace sim
