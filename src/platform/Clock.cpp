#include "platform/Clock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>
#include <vector>

namespace clk {

namespace {

constexpr qint64 kNever = std::numeric_limits<qint64>::max();
// A wait that finds Qt events at every turn still moves on after this many turns, so an
// event that keeps posting itself cannot hold virtual time.
constexpr int kBusyTurnsBeforeMoving = 100;
// A loop of turns from one place asks the dispatcher at every this many turns: the
// dispatcher's poll of its sources would be nearly all the time such a loop takes.
constexpr int kDispatchEvery = 32;

struct State {
  bool virtualTime = false;
  QElapsedTimer real;
  qint64 realBaseUs = 0;  // program us at real 0
  qint64 virtualUs = 0;
  QDateTime epoch = QDateTime::currentDateTime();  // program time at program us 0
  qint64 epochUtcMs = epoch.toMSecsSinceEpoch();
  // The local offset over one hour of UTC (the hour starting at offsetFromMs), so the time
  // of day needs the zone data once an hour; zones change their offset on such a boundary,
  // and an hour that holds a change is not kept.
  qint64 offsetFromMs = 0;
  qint64 offsetUntilMs = 0;  // empty: nothing kept
  qint64 offsetMs = 0;
  std::vector<Timer*> timers;
  std::vector<DeviceEvent*> events;
  quint64 nextOrder = 0;
  int busyTurns = 0;
  // The place of the last DoEvents, its turns since the dispatcher was asked, and whether
  // the dispatcher had anything then.
  const char* turnFile = nullptr;
  uint_least32_t turnLine = 0;
  int turnsFromThere = 0;
  bool dispatcherBusy = false;
  std::vector<std::pair<int, std::function<void()>>> pollHooks;
  int nextHook = 1;
  bool polling = false;
  int inputHeld = 0;
  State() { real.start(); }
};

State& S() {
  static State s;
  return s;
}

qint64 RealUs(const State& s) { return s.realBaseUs + s.real.nsecsElapsed() / 1000; }

QEventLoop::ProcessEventsFlags TurnFlags(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents) {
  return S().inputHeld > 0 ? flags | QEventLoop::ExcludeUserInputEvents : flags;
}

// Posted events, deferred deletes, window-system events; true when something was handled.
bool RunQtEvents() {
  if (!QCoreApplication::instance()) return false;
  QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
  const bool any = d && d->processEvents(TurnFlags());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return any;
}

// The devices' looks, once each; a hook that turns the event loop itself looks no deeper.
void RunPollHooks() {
  State& s = S();
  if (s.polling || s.pollHooks.empty()) return;
  s.polling = true;
  const auto hooks = s.pollHooks;
  for (const auto& [id, hook] : hooks) hook();
  s.polling = false;
}

void Advance(qint64 toUs) {
  State& s = S();
  if (toUs > s.virtualUs) s.virtualUs = toUs;
}

}  // namespace

// The virtual timers: which fall due, in order, and when the next does.
struct TimerList {
  // Fires, once each and in order, the timers due now; a timer that falls due during a
  // handler's own wait fires there, or at the next turn.
  static bool FireDue() {
    State& s = S();
    struct Due {
      QPointer<Timer> timer;
      qint64 dueUs;
      quint64 order;
    };
    std::vector<Due> due;
    for (Timer* t : s.timers)
      if (t->armed_ && !t->firing_ && t->dueUs_ <= s.virtualUs) due.push_back({t, t->dueUs_, t->order_});
    if (due.empty()) return false;
    std::sort(due.begin(), due.end(),
              [](const Due& a, const Due& b) { return a.dueUs != b.dueUs ? a.dueUs < b.dueUs : a.order < b.order; });
    bool fired = false;
    for (const Due& d : due) {
      Timer* t = d.timer.data();
      // Stopped, restarted or fired by an earlier handler's wait: not due as listed.
      if (!t || !t->armed_ || t->firing_ || t->dueUs_ != d.dueUs) continue;
      const qint64 intervalUs = qint64(t->interval_) * 1000;
      t->dueUs_ += intervalUs;
      if (t->dueUs_ <= s.virtualUs) t->dueUs_ = s.virtualUs + intervalUs;  // missed beats are not made up
      t->firing_ = true;
      emit t->timeout();
      if (d.timer) d.timer->firing_ = false;
      fired = true;
    }
    return fired;
  }

  static void RearmAll() {
    for (Timer* t : std::vector<Timer*>(S().timers)) t->rearm();
  }

  static qint64 NextDueUs() {
    const State& s = S();
    qint64 next = kNever;
    for (const Timer* t : s.timers)
      if (t->armed_ && !t->firing_) next = std::min(next, t->dueUs_);
    for (const DeviceEvent* e : s.events)
      if (e->isSet() && e->atUs() > s.virtualUs) next = std::min(next, e->atUs());
    return next;
  }
};

namespace {

// A turn with nothing to do: program time jumps to the next timer or device event and
// what falls due there fires; false when nothing is due at all.
bool JumpToNextDue() {
  const qint64 next = TimerList::NextDueUs();
  if (next == kNever) return false;
  Advance(next);
  TimerList::FireDue();
  return true;
}

}  // namespace

void UseVirtualTime(bool on) {
  State& s = S();
  if (s.virtualTime == on) return;
  const qint64 now = ElapsedUs();
  s.virtualTime = on;
  if (on) s.virtualUs = now;
  else s.realBaseUs = now - s.real.nsecsElapsed() / 1000;
  TimerList::RearmAll();
}

bool VirtualTime() { return S().virtualTime; }

qint64 ElapsedUs() {
  const State& s = S();
  return s.virtualTime ? s.virtualUs : RealUs(s);
}

qint64 ElapsedMs() { return ElapsedUs() / 1000; }

QDateTime Now() {
  // From UTC in one conversion: adding to a local time converts it there and back.
  const State& s = S();
  if (s.epoch.timeSpec() == Qt::LocalTime) return QDateTime::fromMSecsSinceEpoch(s.epochUtcMs + ElapsedMs());
  return s.epoch.addMSecs(ElapsedMs());
}

namespace {

qint64 LocalOffsetMs(qint64 utcMs) { return qint64(QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc()) * 1000; }

qint64 CachedLocalOffsetMs(State& s, qint64 utcMs) {
  if (utcMs >= s.offsetFromMs && utcMs < s.offsetUntilMs) return s.offsetMs;
  constexpr qint64 kHourMs = 3600 * 1000;
  const qint64 from = utcMs - ((utcMs % kHourMs) + kHourMs) % kHourMs;
  const qint64 atStart = LocalOffsetMs(from);
  if (LocalOffsetMs(from + kHourMs - 1) != atStart) {
    s.offsetUntilMs = s.offsetFromMs;
    return LocalOffsetMs(utcMs);
  }
  s.offsetFromMs = from;
  s.offsetUntilMs = from + kHourMs;
  s.offsetMs = atStart;
  return atStart;
}

}  // namespace

double SecondsSinceMidnight() {
  State& s = S();
  const qint64 utcMs = s.epochUtcMs + ElapsedMs();
  constexpr qint64 kDayMs = 86400 * 1000;
  const qint64 localMs = utcMs + CachedLocalOffsetMs(s, utcMs);
  return double((localMs % kDayMs + kDayMs) % kDayMs) / 1000.0;
}

void SetNow(const QDateTime& when) {
  State& s = S();
  s.epoch = when.addMSecs(-ElapsedMs());
  s.epochUtcMs = s.epoch.toMSecsSinceEpoch();
}

void SpendUs(qint64 programUs) {
  State& s = S();
  if (s.virtualTime && programUs > 0) s.virtualUs += programUs;
}

int AddPollHook(std::function<void()> hook) {
  State& s = S();
  s.pollHooks.emplace_back(s.nextHook, std::move(hook));
  return s.nextHook++;
}

void RemovePollHook(int id) {
  auto& hooks = S().pollHooks;
  hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [id](const auto& h) { return h.first == id; }), hooks.end());
}

void DoEvents(std::source_location from) {
  State& s = S();
  RunPollHooks();
  if (!s.virtualTime) {
    QCoreApplication::processEvents(TurnFlags());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return;
  }
  const bool again = from.file_name() == s.turnFile && from.line() == s.turnLine && !s.dispatcherBusy;
  s.turnFile = from.file_name();
  s.turnLine = from.line();
  s.turnsFromThere = again ? s.turnsFromThere + 1 : 0;
  bool qtEvents = false;
  if (s.turnsFromThere % kDispatchEvery == 0) {
    qtEvents = RunQtEvents();
    s.dispatcherBusy = qtEvents;
  } else if (QCoreApplication::instance()) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  if (TimerList::FireDue()) return;
  // Qt finding events at every turn (a timer of no interval, a notifier always ready)
  // holds program time no longer than a wait's turns would.
  if (qtEvents && ++s.busyTurns < kBusyTurnsBeforeMoving) return;
  s.busyTurns = 0;
  if (JumpToNextDue()) RunPollHooks();
}

bool EventsWaiting() {
  // Qt's event loop on Linux runs on glib's main context, which can be asked without
  // handing anything out; the symbol is looked up so a build without glib still links.
  using Pending = int (*)(void*);
  static const Pending pending = reinterpret_cast<Pending>(dlsym(RTLD_DEFAULT, "g_main_context_pending"));
  return pending && QCoreApplication::instance() && pending(nullptr) != 0;
}

void DoEventsDueNow(std::source_location from) {
  State& s = S();
  RunPollHooks();
  // In real time as in virtual time the dispatcher is asked only at every few turns from
  // one place: a computation turning at every step would spend its time polling.
  const bool again = from.file_name() == s.turnFile && from.line() == s.turnLine && !s.dispatcherBusy;
  s.turnFile = from.file_name();
  s.turnLine = from.line();
  s.turnsFromThere = again ? s.turnsFromThere + 1 : 0;
  if (s.turnsFromThere % kDispatchEvery == 0) {
    s.dispatcherBusy = RunQtEvents();
  } else if (QCoreApplication::instance()) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  if (s.virtualTime) TimerList::FireDue();
}

void detail::WaitTurn(qint64 deadlineUs) {
  State& s = S();
  if (!s.virtualTime) {
    DoEvents();
    return;
  }
  RunPollHooks();
  const bool qtEvents = RunQtEvents();
  const bool busy = TimerList::FireDue() || qtEvents;
  if (busy && ++s.busyTurns < kBusyTurnsBeforeMoving) return;
  s.busyTurns = 0;
  Advance(std::min(deadlineUs, TimerList::NextDueUs()));
  RunPollHooks();
  TimerList::FireDue();
}

void detail::IdleTurn() {
  State& s = S();
  RunPollHooks();
  if (s.virtualTime) {
    const bool qtEvents = RunQtEvents();
    if (TimerList::FireDue() || qtEvents || JumpToNextDue()) return;
  }
  QCoreApplication::processEvents(TurnFlags(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

InputHeld::InputHeld() { ++S().inputHeld; }
InputHeld::~InputHeld() { --S().inputHeld; }

void WaitMs(qint64 programMs) {
  if (programMs <= 0) return;
  const qint64 deadline = ElapsedUs() + programMs * 1000;
  if (!VirtualTime()) {
    if (!QCoreApplication::instance()) {
      SleepMs(programMs);
      return;
    }
    // A timer of its own wakes the loop at this wait's deadline, so nested waits each
    // end on their own time and the loop sleeps instead of spinning.
    QTimer wake;
    wake.setSingleShot(true);
    for (qint64 left = deadline - ElapsedUs(); left > 0 && !VirtualTime(); left = deadline - ElapsedUs()) {
      wake.start(int(std::min<qint64>((left + 999) / 1000, std::numeric_limits<int>::max())));
      QCoreApplication::processEvents(TurnFlags(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents));
    }
  }
  // Program time moves only in its waits: a wait begun in real time whose clock was
  // switched meanwhile ends on program time, or it would wait for ever.
  while (ElapsedUs() < deadline) detail::WaitTurn(deadline);
}

void SleepMs(qint64 programMs) {
  if (programMs <= 0) return;
  if (VirtualTime()) Advance(ElapsedUs() + programMs * 1000);
  else std::this_thread::sleep_for(std::chrono::milliseconds(programMs));
}

void SleepUntilMs(qint64 deadlineMs) { SleepUntilUs(deadlineMs * 1000); }

void SleepUntilUs(qint64 deadlineUs) {
  const qint64 left = deadlineUs - ElapsedUs();
  if (left <= 0) return;
  if (VirtualTime()) Advance(deadlineUs);
  else std::this_thread::sleep_for(std::chrono::microseconds(left));
}

// ---- Device events ----

DeviceEvent::DeviceEvent() { S().events.push_back(this); }

DeviceEvent::DeviceEvent(const DeviceEvent& other) : set_(other.set_), atUs_(other.atUs_) {
  S().events.push_back(this);
}

DeviceEvent& DeviceEvent::operator=(const DeviceEvent& other) {
  set_ = other.set_;
  atUs_ = other.atUs_;
  return *this;
}

DeviceEvent::~DeviceEvent() {
  auto& events = S().events;
  events.erase(std::remove(events.begin(), events.end(), this), events.end());
}

void DeviceEvent::setAtUs(qint64 programUs) {
  set_ = true;
  atUs_ = programUs;
}

bool DeviceEvent::reached() const { return set_ && ElapsedUs() >= atUs_; }

// ---- Timers ----

Timer::Timer(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(false);
  connect(&timer_, &QTimer::timeout, this, &Timer::timeout);
  S().timers.push_back(this);
}

Timer::~Timer() {
  auto& timers = S().timers;
  timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void Timer::setInterval(int programMs) {
  interval_ = programMs;
  rearm();
}

void Timer::setEnabled(bool on) {
  enabled_ = on;
  rearm();
}

// Like the classic timer control: an interval of 0 or a disabled timer never fires, and
// setting either property restarts the count.
void Timer::rearm() {
  timer_.stop();
  armed_ = false;
  if (!enabled_ || interval_ <= 0) return;
  if (VirtualTime()) {
    armed_ = true;
    dueUs_ = ElapsedUs() + qint64(interval_) * 1000;
    order_ = S().nextOrder++;
  } else {
    timer_.start(interval_);
  }
}

}  // namespace clk
