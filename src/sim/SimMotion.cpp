/*
 * Simulates a two-axis motion controller that takes text commands and drives the cell's gap,
 * stirrer and valve. Nothing runs in the background: commands put moves, counter loads and done
 * marks into a queue per axis, and advance() works the queues off up to the present clock time,
 * then copies the result to the cell. Calls that read positions or flags therefore advance first.
 * Each axis keeps the counter the controller believes in apart from its physical position, and the
 * two may drift apart.
 */
#include "sim/SimMotion.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace sim {

namespace {

// Copies at most one byte less than the buffer and writes no terminator, so the caller must pass a
// zeroed buffer to get a terminated string.
void Fill(motion::ReplyBuffer& reply, const QByteArray& text) {
  const size_t n = std::min(reply.size() - 1, size_t(text.size()));
  std::memcpy(reply.data(), text.constData(), n);
}

}  // namespace

SimMotion::SimMotion(std::shared_ptr<SimCell> cell) : cell_(std::move(cell)) { powerOn(); }

void SimMotion::powerOn() {
  axes_ = {};
  for (Axis& a : axes_) a.acceleration = defaultAcceleration;
  // The physical position is in counts from the stop, chosen so that the gap comes out at
  // powerOnGapMm.
  axes_[0].physical = (powerOnGapMm - gapAtStopMm) / mmPerCount;
  selected_ = 0;
  done_ = status_ = 0;
  moveEnd_.clear();
  cell_->gapMm = gapAtStopMm + mmPerCount * axes_[0].physical;
  cell_->stirrerCountsPerS = 0;
  cell_->valveDeg = 0;
}

void SimMotion::Record(Sent sent) {
  // Once the log reaches twice kLogKept, the older half goes in one step, so trimming is rare and
  // at least the latest kLogKept entries remain. commands() then sees just those.
  if (!keepWholeLog && log.size() >= 2 * kLogKept) log.erase(log.begin(), log.begin() + std::ptrdiff_t(kLogKept));
  log.push_back(std::move(sent));
}

std::vector<QByteArray> SimMotion::commands() const {
  std::vector<QByteArray> out;
  for (const Sent& s : log)
    if (!s.query) out.push_back(s.text);
  return out;
}

// ---- the library ----

int32_t SimMotion::GetOmsHandle(const QString& name) {
  clk::SpendUs(accessUs);
  handleRequests.push_back(name);
  if (!present || name != deviceName) return 0;
  open_ = true;
  return kHandle;
}

void SimMotion::CloseOmsHandle(int32_t handle) {
  clk::SpendUs(accessUs);
  if (handle == kHandle) open_ = false;
}

void SimMotion::SendString(int32_t handle, const QByteArray& command) {
  clk::SpendUs(accessUs);
  if (!answers(handle)) return;
  // Work that is already due must finish under the old state before the new commands change it.
  advance();
  Record({clk::ElapsedMs(), command, false});
  static const QRegularExpression kSeparators(QStringLiteral("[ ;]+"));
  for (const QString& token : QString::fromLatin1(command).split(kSeparators, Qt::SkipEmptyParts))
    execute(token.toLatin1());
  // Loads and done marks take no time, so on an idle axis they take effect before this call
  // returns.
  advance();
}

void SimMotion::SendAndGetString(int32_t handle, const QByteArray& command, motion::ReplyBuffer& reply) {
  clk::SpendUs(accessUs);
  if (!answers(handle)) return;
  advance();
  Record({clk::ElapsedMs(), command, true});
  const QByteArray query = command.trimmed();
  if (query == "WY") {
    Fill(reply, identity.toLatin1());
  } else if (query.compare("axrp", Qt::CaseInsensitive) == 0) {
    // The answer is axis 0's counter whichever axis is selected, rounded because a move in
    // progress gives fractions. An unknown query leaves the reply untouched.
    Fill(reply, QByteArray::number(qint64(std::llround(axes_[0].counter))));
  }
}

void SimMotion::GetDoneFlags(int32_t handle, uint8_t& flags) {
  clk::SpendUs(accessUs);
  if (!answers(handle)) return;
  advance();
  flags = done_;
}

void SimMotion::GetStatusFlags(int32_t handle, uint8_t& flags) {
  clk::SpendUs(accessUs);
  if (!answers(handle)) return;
  advance();
  flags = status_;
}

void SimMotion::ClrDoneFlags(int32_t handle, uint8_t mask) {
  clk::SpendUs(accessUs);
  if (answers(handle)) done_ &= uint8_t(~mask);
}

void SimMotion::ClrStatusFlags(int32_t handle, uint8_t mask) {
  clk::SpendUs(accessUs);
  if (answers(handle)) status_ &= uint8_t(~mask);
}

void SimMotion::GetOmsDriverVersion(int32_t handle, motion::ReplyBuffer& reply) {
  clk::SpendUs(accessUs);
  if (answers(handle)) Fill(reply, driverVersion.toLatin1());
}

// ---- the command language ----

void SimMotion::execute(const QByteArray& token) {
  // A token is two capital letters and an optional whole number, such as "MA-2000". Anything else
  // is kept in unknownTokens and raises status bit 8.
  static const QRegularExpression kToken(QStringLiteral("^([A-Z]{2})(-?[0-9]+)?$"));
  const auto m = kToken.match(QString::fromLatin1(token));
  if (!m.hasMatch()) {
    unknownTokens.push_back(token);
    status_ |= 8;
    return;
  }
  const QString op = m.captured(1);
  const bool hasNumber = m.hasCaptured(2);
  const double n = hasNumber ? m.captured(2).toDouble() : 0;
  Axis& a = axes_[size_t(selected_)];
  auto enqueue = [&](Action act) {
    // An idle axis may start now. With work still queued, readyUs is left alone so that the next
    // move follows straight on from the one before.
    if (a.queue.empty()) a.readyUs = clk::ElapsedUs();
    a.queue.push_back(act);
  };
  auto needs = [&](bool number) {
    if (number == hasNumber) return true;
    unknownTokens.push_back(token);
    status_ |= 8;
    return false;
  };
  if (op == "AX" || op == "AY") {
    if (needs(false)) selected_ = op == "AX" ? 0 : 1;
  } else if (op == "PA" || op == "AN" || op == "HH" || op == "HL" || op == "AF") {
    // These commands are accepted without effect; only a stray number is reported.
    needs(false);
  } else if (op == "VB" || op == "HM") {
    needs(true);
  } else if (op == "VL") {
    if (needs(true)) a.velocity = n;
  } else if (op == "AC") {
    if (needs(true)) a.acceleration = n;
  } else if (op == "MA") {
    if (needs(true)) a.pendingMove = true, a.pendingTarget = n;
  } else if (op == "MR") {
    // Relative to where the queued work will end, not to the present position: "MA1000 GO MR500
    // GO" ends at 1500 even though the first move is still running.
    if (needs(true)) a.pendingMove = true, a.pendingTarget = a.queuedCounter + n;
  } else if (op == "GO") {
    if (needs(false) && a.pendingMove) {
      // Velocity and acceleration are captured at GO, so a later VL or AC affects later moves
      // alone.
      enqueue({Action::Move, a.pendingTarget, a.velocity, a.acceleration});
      a.queuedCounter = a.pendingTarget;
      a.pendingMove = false;
    }
  } else if (op == "LP") {
    if (needs(true)) {
      enqueue({Action::Load, n});
      a.queuedCounter = n;
    }
  } else if (op == "ID") {
    // The mark waits behind the moves queued before it, so the done flag tells that they have
    // finished.
    if (needs(false)) enqueue({Action::Done});
  } else if (op == "JG") {
    if (needs(true)) a.jog = n;
  } else if (op == "ST") {
    if (needs(false)) {
      // The axis is first brought to where it is at this instant; clearing the queue earlier would
      // lose the part of the move already made. Done marks still waiting are dropped and raise no
      // flag.
      advanceAxis(selected_, clk::ElapsedUs());
      a.queue.clear();
      a.moving = false;
      a.stalled = false;
      a.pendingMove = false;
      a.queuedCounter = a.counter;
      a.jog = 0;
    }
  } else {
    unknownTokens.push_back(token);
    status_ |= 8;
  }
}

// Axis 0 alone has end stops. Its counter runs on when the stop is hit: from counter 0 and
// physical 500, a move to -2000 leaves the counter at -2000 and the physical position at 0. A
// following LP0 then makes the stop the counter's zero.
double SimMotion::clampPhysical(int a, double p) const {
  if (a != 0) return p;
  return std::clamp(p, 0.0, travelEndCounts());
}

// Works through the queue until it is empty or its head is a move that has not ended by nowUs. One
// call may complete several moves.
void SimMotion::advanceAxis(int index, qint64 nowUs) {
  Axis& a = axes_[size_t(index)];
  while (!a.queue.empty()) {
    Action& head = a.queue.front();
    if (head.kind == Action::Load) {
      a.counter = head.value;
    } else if (head.kind == Action::Done) {
      if (!faults.neverDone) done_ |= uint8_t(1u << index);
      if (faults.errorAtDone) status_ |= 8;
    } else {
      if (!a.moving) {
        a.moving = true;
        // The start is when the axis became ready, not when it was looked at, so the timing does
        // not depend on how often advance() is called.
        a.moveStartUs = a.readyUs;
        a.fromCounter = a.counter;
        a.fromPhysical = a.physical;
        const double distance = std::abs(head.value - a.counter);
        const double v = std::max(head.velocity, 1.0);
        const double acc = std::max(head.acceleration, 1.0);
        // Time of a trapezoidal move: 10000 counts at velocity 5000 and acceleration 50000 take 2
        // + 0.1 = 2.1 s. The floors of 1 above keep the divisions off zero.
        const double seconds = distance > 0 ? distance / v + v / acc : 0;
        a.moveEndUs = a.moveStartUs + qint64(std::llround(seconds * 1e6));
        // The fault is read as the move starts. A stalled move stays at the head and blocks
        // everything behind it until ST clears the queue.
        a.stalled = faults.moveNeverEnds && distance > 0;
      }
      if (a.stalled) return;
      if (nowUs < a.moveEndUs) {
        // Position runs linearly over the whole time, ramps included. The divisor cannot be 0, as
        // nowUs lies before the end and not before the start.
        const double f = double(nowUs - a.moveStartUs) / double(a.moveEndUs - a.moveStartUs);
        a.counter = a.fromCounter + (head.value - a.fromCounter) * f;
        a.physical = clampPhysical(index, a.fromPhysical + (a.counter - a.fromCounter));
        return;
      }
      a.counter = head.value;
      a.physical = clampPhysical(index, a.fromPhysical + (head.value - a.fromCounter));
      a.moving = false;
      // The next queued move begins at this end time, even if it is noticed later.
      a.readyUs = a.moveEndUs;
    }
    a.queue.pop_front();
  }
}

void SimMotion::advance() {
  const qint64 now = clk::ElapsedUs();
  advanceAxis(0, now);
  advanceAxis(1, now);
  qint64 next = -1;
  // moveEnd_ gets the earliest end among the moves in progress; a stalled one has no end to wait
  // for.
  for (const Axis& a : axes_)
    if (a.moving && !a.stalled && (next < 0 || a.moveEndUs < next)) next = a.moveEndUs;
  if (next >= 0)
    moveEnd_.setAtUs(next);
  else
    moveEnd_.clear();
  // The gap follows the physical position, so an LP that rewrites the counter does not shift it.
  // The valve follows its counter.
  cell_->gapMm = gapAtStopMm + mmPerCount * axes_[0].physical;
  cell_->stirrerCountsPerS = axes_[1].jog;
  cell_->valveDeg = axes_[1].counter * valveDegPerCount;
}

double SimMotion::xCounter() {
  advance();
  return axes_[0].counter;
}

double SimMotion::gapMm() {
  advance();
  return cell_->gapMm;
}

bool SimMotion::xBusy() {
  advance();
  // Loads and done marks are worked off at once, so after advance() a queue that is not empty has
  // an unfinished move at its head.
  return !axes_[0].queue.empty();
}

double SimMotion::valveDegrees() {
  advance();
  return cell_->valveDeg;
}

}  // namespace sim
