#pragma once
// The motion-controller board's library: a device handle, command texts queued on the
// board, queries that write a text reply into a caller's buffer, and the done and status
// flag bytes. Axis X drives the transducer gap, axis Y the stirrer. The motor window
// reaches the board only through the library installed here; the composition root
// installs the real or the simulated board.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace motion {

// The library's reply buffer: the caller hands it over filled with NUL characters and
// reads it back after the call; nothing answered leaves the first character NUL.
using ReplyBuffer = std::array<char, 128>;
inline ReplyBuffer EmptyReply() { return ReplyBuffer{}; }
// The text of a reply: its characters up to the first NUL.
QString ReplyText(const ReplyBuffer& reply);

class MotionLibrary {
 public:
  virtual ~MotionLibrary() = default;

  // A handle for the device name ("OmsPci1", "OmsPcx1"); callers do not test it, the
  // identity query decides whether a board is there.
  virtual int32_t GetOmsHandle(const QString& deviceName) = 0;
  virtual void CloseOmsHandle(int32_t handle) = 0;
  // Queues the command on the board and returns at once, without waiting for motion.
  virtual void SendString(int32_t handle, const QByteArray& command) = 0;
  // Sends a query ("WY" identity, "axrp" X position in counts) and writes the answer
  // into `reply` as text.
  virtual void SendAndGetString(int32_t handle, const QByteArray& command, ReplyBuffer& reply) = 0;
  // Done bit 0 rises once axis X has worked through its queued commands up to an "ID";
  // status bit 3 reports a command error.
  virtual void GetDoneFlags(int32_t handle, uint8_t& flags) = 0;
  virtual void GetStatusFlags(int32_t handle, uint8_t& flags) = 0;
  virtual void ClrDoneFlags(int32_t handle, uint8_t mask) = 0;
  virtual void ClrStatusFlags(int32_t handle, uint8_t mask) = 0;
  virtual void GetOmsDriverVersion(int32_t handle, ReplyBuffer& reply) = 0;
};

// No board in the computer: handles are 0, nothing answers, no flag is ever set.
class AbsentMotionBoard : public MotionLibrary {
 public:
  int32_t GetOmsHandle(const QString&) override { return 0; }
  void CloseOmsHandle(int32_t) override {}
  void SendString(int32_t, const QByteArray&) override {}
  void SendAndGetString(int32_t, const QByteArray&, ReplyBuffer&) override {}
  void GetDoneFlags(int32_t, uint8_t& flags) override { flags = 0; }
  void GetStatusFlags(int32_t, uint8_t& flags) override { flags = 0; }
  void ClrDoneFlags(int32_t, uint8_t) override {}
  void ClrStatusFlags(int32_t, uint8_t) override {}
  void GetOmsDriverVersion(int32_t, ReplyBuffer&) override {}
};

// The library in force; an AbsentMotionBoard until something is installed.
MotionLibrary& Current();
void Install(std::shared_ptr<MotionLibrary> library);

}  // namespace motion
