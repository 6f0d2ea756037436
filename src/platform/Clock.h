#pragma once
// The one clock of the program. In the program, program time is real time. In tests it is
// a virtual clock: it stands still while the program computes and moves only when the
// program waits (a wait, a sleep, a turn of the event loop with nothing else to do),
// jumping to the next thing due: the end of the wait, a Timer, a simulated device's
// DeviceEvent. Each access to a simulated board costs it a little (SpendUs), so a poll
// bounded by a count and one bounded by time agree.
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <source_location>

namespace clk {

// Virtual time (tests) or real time (the program, the default). Program time goes on from
// where it stands, and enabled timers start their count again.
void UseVirtualTime(bool on);
bool VirtualTime();

// Program time.
QDateTime Now();
// Program time since the clock started (monotonic), in milliseconds and microseconds.
qint64 ElapsedMs();
qint64 ElapsedUs();
// Seconds since midnight of program time.
double SecondsSinceMidnight();
// Sets program time to `when` (tests); time goes on from there.
void SetNow(const QDateTime& when);

// The time a simulated device access takes: virtual time moves on by it; real time needs
// nothing, the access takes its own.
void SpendUs(qint64 programUs);

// One turn of the event loop. In virtual time a turn that finds nothing to do is a wait
// for the next timer or device event. Posted events are handed out at every turn; a loop
// that turns the event loop from one place over and over (a driver's poll) asks Qt's
// dispatcher for window-system events and notifiers at every 32nd of its turns.
void DoEvents(std::source_location from = std::source_location::current());
// A turn of the event loop that never waits: it hands out posted events and whatever timer
// or device event is already due, and program time stays where it is. For a long
// computation that keeps the windows alive between its steps without being a wait, so it
// neither spends program time nor runs timers that are not yet due.
void DoEventsDueNow(std::source_location from = std::source_location::current());
// Whether a turn of the event loop would find something now: the operator's input, a due
// timer, a posted event. False where the event loop cannot be asked without running it.
bool EventsWaiting();
// Waits `programMs` while the event loop runs; each wait keeps its own deadline.
void WaitMs(qint64 programMs);

// While one lives, the clock's turns of the event loop leave the operator's presses and keys
// queued, to be handled at the first turn after the last one ends. For a handler that turns
// the loop while its modal window still stands: the window system drops a press on a window
// the modal one blocks, and the operator's next press (Run, after OK) would be lost.
class InputHeld {
 public:
  InputHeld();
  ~InputHeld();
  InputHeld(const InputHeld&) = delete;
  InputHeld& operator=(const InputHeld&) = delete;
};

// A look at a simulated device that talks over a real descriptor (a pseudo-terminal): run
// at every turn of the event loop and every turn of a wait, before anything is due, so
// bytes it finds make their DeviceEvent before the turn moves program time on. The id
// removes it again.
int AddPollHook(std::function<void()> hook);
void RemovePollHook(int id);

namespace detail {
// One turn of a wait that ends at `deadlineUs` (ElapsedUs).
void WaitTurn(qint64 deadlineUs);
// One turn of a wait without end; with nothing due it waits for a real event.
void IdleTurn();
}  // namespace detail

// Waits until `done()` is true or `programMs` have passed, while the event loop runs;
// returns done().
template <class F>
bool WaitUntil(F done, qint64 programMs) {
  const qint64 deadline = ElapsedUs() + programMs * 1000;
  while (!done()) {
    if (ElapsedUs() >= deadline) return done();
    detail::WaitTurn(deadline);
  }
  return true;
}

// Runs the event loop until `done()` (a modal window's wait for the operator); in virtual
// time timers and device events come in turn, and with none due it waits for real events.
template <class F>
void RunUntil(F done) {
  while (!done()) detail::IdleTurn();
}

// Blocks the thread for `programMs`, or until program time reaches `deadlineMs`
// (ElapsedMs); no events are handled, timers that fall due meanwhile fire at the next turn.
void SleepMs(qint64 programMs);
void SleepUntilMs(qint64 deadlineMs);
void SleepUntilUs(qint64 deadlineUs);

// A moment at which a simulated device changes by itself (a reply falls due, a collection
// ends). In virtual time a wait, or a turn of the event loop with nothing else to do,
// stops there; the device looks at the clock when it is next accessed.
class DeviceEvent {
 public:
  DeviceEvent();
  DeviceEvent(const DeviceEvent& other);
  DeviceEvent& operator=(const DeviceEvent& other);
  ~DeviceEvent();
  // Due at `programUs` (ElapsedUs), or `programMs` from now; replaces an earlier setting.
  void setAtUs(qint64 programUs);
  void setAfterMs(qint64 programMs) { setAtUs(ElapsedUs() + programMs * 1000); }
  void clear() { set_ = false; }
  // Set, and program time has reached it.
  bool reached() const;
  bool isSet() const { return set_; }
  qint64 atUs() const { return atUs_; }

 private:
  bool set_ = false;
  qint64 atUs_ = 0;
};

// A timer control: interval in program milliseconds, enabled flag, and a tag. Timers fire
// in order of their due time (those due together in the order they were started); a timer
// does not fire again while its own handler runs.
class Timer : public QObject {
  Q_OBJECT
 public:
  explicit Timer(QObject* parent = nullptr);
  ~Timer() override;
  int interval() const { return interval_; }
  void setInterval(int programMs);
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  QString tag;

 signals:
  void timeout();

 private:
  friend struct TimerList;
  void rearm();
  QTimer timer_;  // real time only
  int interval_ = 0;
  bool enabled_ = false;
  // Virtual time.
  bool armed_ = false;
  bool firing_ = false;
  qint64 dueUs_ = 0;
  quint64 order_ = 0;
};

}  // namespace clk
