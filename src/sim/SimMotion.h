#pragma once
// The simulated motion-controller board. It executes the command language token by token
// (AX/AY select the axis; PA, VLn, ACn, MRn, MAn, GO, LPn, ID, JGn, ST; AN, VB, HH, HM, HL,
// AF accepted), queues each axis's commands and works through them on the program clock:
// a move takes its distance over its velocity plus velocity over acceleration, and its end
// is a device event. Axis X has a mechanical stop and an end of travel: the motor's counter
// follows what was commanded, the carriage stalls at either end, so "MA-50000" ends at the
// stop and "LP0" then makes the stop count 0. The gap it stands at is the cell's gap.
#include <QByteArray>
#include <QString>
#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "platform/Clock.h"
#include "platform/MotionLibrary.h"
#include "sim/SimCell.h"

namespace sim {

class SimMotion : public motion::MotionLibrary {
 public:
  // ---- Settings ----
  bool present = true;
  // The one device name the board answers to ("other name": "OmsPcx1").
  QString deviceName = QStringLiteral("OmsPci1");
  QString identity = QStringLiteral("PCIX ver 1.45 SN 2048 (simulated)");
  QString driverVersion = QStringLiteral("Motion driver 2.10 (simulated)");
  // The true mechanics; the instrument constants should match them.
  double mmPerCount = 0.0001588;  // IC(38)
  double gapAtStopMm = 0.05;      // driven against the stop: (IC(1) - IC(29)) x 1000
  double travelEndMm = 23.0;      // the carriage's far end
  double powerOnGapMm = 10.0;     // where the carriage stands at power-on
  double valveDegPerCount = 0.025;
  // Used until the first AC of an axis.
  double defaultAcceleration = 25000;
  // Program time one library call takes.
  qint64 accessUs = 2;

  // ---- Fault options ----
  struct Faults {
    bool neverDone = false;    // an "ID" never raises the done flag
    bool errorAtDone = false;  // an "ID" raises status bit 3 with the done flag
    bool moveNeverEnds = false;  // a move started while set never completes: X stays busy where it was
  } faults;

  // ---- What the board saw ----
  struct Sent {
    qint64 atMs = 0;
    QByteArray text;
    bool query = false;  // SendAndGetString
  };
  // The transcript of the latest kLogKept texts at least; a test that reads a whole long run
  // sets keepWholeLog. A long run on the simulated board does not grow with its repetitions.
  std::vector<Sent> log;
  bool keepWholeLog = false;
  static constexpr size_t kLogKept = 20000;
  // The device names asked for, in order.
  std::vector<QString> handleRequests;
  // The texts of SendString, in order.
  std::vector<QByteArray> commands() const;
  // Tokens the board did not know (each also raised status bit 3).
  std::vector<QByteArray> unknownTokens;

  explicit SimMotion(std::shared_ptr<SimCell> cell = std::make_shared<SimCell>());
  // Adds a text to the transcript, dropping the oldest beyond the bound.
  void Record(Sent sent);
  SimCell& cell() { return *cell_; }
  // Power-on: both axes stopped, counters 0, the carriage at powerOnGapMm, flags clear.
  void powerOn();

  // ---- The library ----
  int32_t GetOmsHandle(const QString& deviceName) override;
  void CloseOmsHandle(int32_t handle) override;
  void SendString(int32_t handle, const QByteArray& command) override;
  void SendAndGetString(int32_t handle, const QByteArray& command, motion::ReplyBuffer& reply) override;
  void GetDoneFlags(int32_t handle, uint8_t& flags) override;
  void GetStatusFlags(int32_t handle, uint8_t& flags) override;
  void ClrDoneFlags(int32_t handle, uint8_t mask) override;
  void ClrStatusFlags(int32_t handle, uint8_t mask) override;
  void GetOmsDriverVersion(int32_t handle, motion::ReplyBuffer& reply) override;

  // ---- State, as of program time now ----
  double xCounter();       // the X position counter ("axrp")
  double gapMm();          // the carriage's true gap
  bool xBusy();            // X still has queued commands
  double stirrerVelocity() { return axes_[1].jog; }  // counts per second, 0 when stopped
  double valveDegrees();
  bool handleOpen() const { return open_; }
  static constexpr int32_t kHandle = 0x4F4D;

 private:
  struct Action {
    enum Kind { Move, Load, Done } kind = Move;
    double value = 0;  // target or loaded count
    double velocity = 0, acceleration = 0;
  };
  struct Axis {
    double counter = 0;   // the controller's count
    double physical = 0;  // counts above the stop (X); the true position
    double velocity = 25000;
    double acceleration = 0;
    bool pendingMove = false;
    double pendingTarget = 0;
    double queuedCounter = 0;  // the counter once the queue is worked through
    double jog = 0;
    std::deque<Action> queue;
    // The move at the head of the queue, once started.
    bool moving = false;
    qint64 readyUs = 0;  // when the head of the queue may start
    qint64 moveStartUs = 0, moveEndUs = 0;
    bool stalled = false;  // the head move never ends (fault moveNeverEnds)
    double fromCounter = 0, fromPhysical = 0;
  };

  bool answers(int32_t handle) const { return present && open_ && handle == kHandle; }
  void execute(const QByteArray& token);
  // Works both queues through up to program time now; sets the device event.
  void advance();
  void advanceAxis(int a, qint64 nowUs);
  double clampPhysical(int a, double p) const;
  double travelEndCounts() const { return (travelEndMm - gapAtStopMm) / mmPerCount; }

  std::shared_ptr<SimCell> cell_;
  bool open_ = false;
  int selected_ = 0;  // 0 X, 1 Y
  std::array<Axis, 2> axes_;
  uint8_t done_ = 0, status_ = 0;
  clk::DeviceEvent moveEnd_;
};

}  // namespace sim
