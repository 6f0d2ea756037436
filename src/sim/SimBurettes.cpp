/*
 * Collects the program's bytes into frames, carries each one out on a burette's state and queues
 * the reply until it falls due. A frame takes effect when it is read, not when its reply goes out,
 * so state can be ahead of what the program has heard. Motion is not stepped: a command moves the
 * plunger to its end position at once and records until when the burette counts as busy. Doses go
 * to the chemistry with their own start and end times within that span.
 */
#include "sim/SimBurettes.h"

#include "platform/SerialPort.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <sched.h>
#include <unistd.h>

namespace sim {

namespace {

constexpr int kReady = 0x60;
constexpr int kBusy = 0x40;
constexpr int kInvalidCommand = 2, kOutOfRange = 3, kNotInitialised = 7, kCommandWhileBusy = 15;
// A pseudo-terminal hands bytes over through a kernel worker; the peer waits for it (a
// bound in real time, only so that a lost pair cannot hang the program).
constexpr qint64 kHandOverBoundMs = 2000;

// One letter of a command and its number; without digits the number stays 0, so a bare A means
// step 0.
struct Token {
  char letter;
  bool hasNumber;
  long number;
};

}  // namespace

// Burette 1 holds the burette window's first acid, burette 2 its first base.
SimBurettes::SimBurettes() {
  burettes_[0].reagent = Reagent::StrongAcid(1.0);
  burettes_[1].reagent = Reagent::StrongBase(1.0);
}

SimBurettes::~SimBurettes() = default;

bool SimBurettes::start(QString* error) {
  return pty_.start(error, [this](qint64 bytes) { takeIn(bytes); }, [this] { poll(); });
}

QStringList SimBurettes::frames() const {
  QStringList out;
  for (const Entry& e : transcript_)
    if (e.fromProgram) out << QString::fromLatin1(e.bytes);
  return out;
}

// Reads until the announced bytes have come through or the bound is up. With nothing owed, as when
// poll passes 0, it makes a single pass and does not wait.
void SimBurettes::takeIn(qint64 expected) {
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
        // Held at zero because bytes may be read that no write announced.
        owed_ = std::max<qint64>(0, owed_ - got);
        for (char c : chunk) {
          // Flow-control bytes of the line are not part of any frame.
          if (c == 0x11 || c == 0x13) continue;
          if (c != '\r') {
            // A frame cut off here stays in in_ and is completed by a later call.
            in_.append(c);
            continue;
          }
          const QByteArray frame = in_;
          in_.clear();
          transcript_.push_back({clk::ElapsedUs(), true, frame});
          if (frame.isEmpty()) continue;
          const QByteArray r = answer(frame);
          if (r.isEmpty()) continue;
          // The address digit can be read without a check: answer returns something only for
          // frames that start with /1 or /2.
          Burette& b = burette(frame.at(1) - '0');
          pending_.push_back({});
          // A late fault replaces the normal delay, it does not add to it.
          pending_.back().due.setAfterMs(b.faults.lateMs > 0 ? b.faults.lateMs : replyDelayMs);
          pending_.back().bytes = r;
        }
      }
    }
    if (owed_ <= 0 || bound.elapsed() > kHandOverBoundMs) break;
    sched_yield();
  }
  // Bytes still missing after the bound are written off, or the next call would wait for them
  // again.
  owed_ = 0;
}

void SimBurettes::send(const QByteArray& bytes) {
  pty_.write(bytes);
}

void SimBurettes::poll() {
  if (pty_.master() < 0) return;
  if (pty_.lookDue()) takeIn(0);
  // Only the front is tested, so replies leave in the order of their frames: a late one from
  // burette 1 holds back a later one from burette 2.
  while (!pending_.empty() && pending_.front().due.reached()) {
    const QByteArray bytes = pending_.front().bytes;
    // The transcript carries the time the reply was due, which may be earlier than the turn that
    // sends it.
    const qint64 at = pending_.front().due.atUs();
    pending_.pop_front();
    transcript_.push_back({at, false, bytes});
    send(bytes);
  }
}

QByteArray SimBurettes::reply(Burette& b, int status, const QByteArray& data) const {
  if (b.faults.status) status = b.faults.status;
  QByteArray r;
  if (b.faults.noiseFirst) r += QByteArray("\x06\x03\r\n\xFF", 5);
  r += "/0";
  r += char(status);
  r += data;
  r += b.faults.shortTrailer ? QByteArray("\x03\r\xFF", 3) : QByteArray("\x03\r\n\xFF", 4);
  return r;
}

QByteArray SimBurettes::answer(const QByteArray& frame) {
  if (frame.size() < 2 || frame.at(0) != '/' || (frame.at(1) != '1' && frame.at(1) != '2')) return {};
  Burette& b = burette(frame.at(1) - '0');
  if (b.faults.silent) return {};
  const QByteArray body = frame.mid(2);
  const qint64 now = clk::ElapsedUs();
  const bool busy = now < b.busyUntilUs;
  const int state = busy ? kBusy : kReady;
  if (body == "Q") {
    if (b.faults.busyPolls > 0) {
      // Leaves before pollAnswered is set, so the not-initialised report still comes after the
      // forced busy answers.
      --b.faults.busyPolls;
      return reply(b, kBusy, {});
    }
    // After power-up the first poll reports the burette not initialised.
    const bool first = !b.pollAnswered;
    b.pollAnswered = true;
    if (first && !b.initialised && !busy) return reply(b, kReady + kNotInitialised, {});
    return reply(b, state, {});
  }
  // The queries come before the busy test, so they are answered while the plunger moves.
  if (body == "*") return reply(b, state, QByteArray::number(b.supply));
  if (body == "?") return reply(b, state, QByteArray::number(b.position));
  if (body == "?8") return reply(b, state, QByteArray::number(b.valve));
  if (body.isEmpty() || body.back() != 'R') return reply(b, kReady + kInvalidCommand, {});
  if (busy) return reply(b, kReady + kCommandWhileBusy, {});
  // A command answered with an error was not carried out: the plunger stays where it is, so
  // the cell holds what the program books.
  if (b.faults.status && b.faults.status != kReady && b.faults.status != kBusy) return reply(b, b.faults.status, {});
  return command(b, body);
}

// Works in four stages: read the letters and numbers, unroll the loops, run the steps on a copy,
// then commit. An error at any stage returns before the commit, so neither burette nor chemistry
// has changed. The body must not be empty; answer sees to that by requiring a final R.
QByteArray SimBurettes::command(Burette& b, const QByteArray& body) {
  const auto error = [&](int code) { return reply(b, kReady + code, {}); };
  // The grammar, whole, before anything moves.
  std::vector<Token> tokens;
  for (int i = 0; i < body.size();) {
    const char c = body.at(i++);
    if (!QByteArray("movVWADPMgGR").contains(c)) return error(kInvalidCommand);
    Token t{c, false, 0};
    // Only a valve code takes a sign (the port's other way round).
    const bool negative = c == 'o' && i < body.size() && body.at(i) == '-';
    if (negative) ++i;
    while (i < body.size() && body.at(i) >= '0' && body.at(i) <= '9') {
      t.hasNumber = true;
      t.number = t.number * 10 + (body.at(i++) - '0');
      // Tested after each digit, so a long run of digits cannot overflow the number.
      if (t.number > 10'000'000) return error(kOutOfRange);
    }
    if (negative && !t.hasNumber) return error(kInvalidCommand);
    if (negative) t.number = -t.number;
    tokens.push_back(t);
  }
  if (tokens.back().letter != 'R') return error(kInvalidCommand);
  // With the final R gone, one found further on stands in the middle of the command and is
  // refused.
  tokens.pop_back();
  // Loops unrolled: g ... Gn repeats its body n times; no nesting.
  std::vector<Token> flat;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.letter == 'R') return error(kInvalidCommand);
    if (t.letter == 'G') return error(kInvalidCommand);
    if (t.letter != 'g') {
      flat.push_back(t);
      continue;
    }
    size_t end = i + 1;
    while (end < tokens.size() && tokens[end].letter != 'G' && tokens[end].letter != 'g') ++end;
    if (end == tokens.size() || tokens[end].letter == 'g') return error(kInvalidCommand);
    // A G without a number counts as 0 repeats and is refused as out of range.
    const long repeats = tokens[end].hasNumber ? tokens[end].number : 0;
    // The product bounds how far one loop can grow: gP100D100G5 gives 5 * 3, the g being counted
    // with its two steps.
    if (repeats < 1 || repeats > 30000 || repeats * long(end - i) > 1'000'000) return error(kOutOfRange);
    for (long r = 0; r < repeats; ++r) flat.insert(flat.end(), tokens.begin() + long(i) + 1, tokens.begin() + long(end));
    // Lands on the G, which the loop's own increment then passes.
    i = end;
  }
  const int full = stroke ? stroke() : 24000;
  // The full stroke is 5000 ul whatever its step count: 4800 of 24000 steps are 1000 ul.
  const double ulPerStep = 5000.0 / full;
  Burette next = b;
  double busyMs = 0;
  struct Dose {
    double fromMs, toMs, volumeUl;
  };
  std::vector<Dose> doses;
  // The plunger from its position to `to` at the port in force, taking `ms`.
  const auto move = [&](long to, double ms) {
    const long from = next.position;
    if (to < from) {
      const long out = from - to;
      // Air leaves in proportion to its share of the syringe. From position 1000 with 200 steps of
      // air, 500 steps out take 100 of air with them, and the dose is the other 400 steps, 83.3 ul
      // at 24000 steps.
      const double airOut = from > 0 ? double(next.airSteps) * out / from : 0.0;
      const int airLeft = int(std::lround(next.airSteps - airOut));
      if (next.valve == 1) doses.push_back({busyMs, busyMs + ms, (out - (next.airSteps - airLeft)) * ulPerStep});
      next.airSteps = std::max(0, airLeft);
    } else if (to > from) {
      // An intake at port 1 counts as reagent, not air.
      const bool air = next.valve != 1 && (next.valve != 2 || next.faults.emptyBottle);
      if (air) next.airSteps += int(to - from);
    }
    next.position = int(to);
    busyMs += ms;
  };
  for (const Token& t : flat) {
    const long n = t.number;
    switch (t.letter) {
      case 'm':
        // Checked for range only; it changes nothing in the model.
        if (n > 3) return error(kOutOfRange);
        break;
      case 'o':
        if (n == 0 || n < -4 || n > 4) return error(kOutOfRange);
        // Turning the valve costs time only when the port changes. The sign plays no part, so o2
        // and o-2 are the same port.
        if (std::abs(n) != next.valve) busyMs += 250;
        next.valve = int(std::abs(n));
        break;
      case 'v':
        // Checked but not used: moves are timed by the top speed from V alone.
        if (n < 1 || n > 1000) return error(kOutOfRange);
        break;
      case 'V':
        if (n < 5 || n > 6000) return error(kOutOfRange);
        next.topSpeed = int(n);
        break;
      case 'W':
        if (n > 4) return error(kOutOfRange);
        // Home is the empty syringe: what it held leaves at the port in force.
        move(0, 1000.0 * next.position / next.topSpeed + 500);
        next.airSteps = 0;
        next.initialised = true;
        break;
      case 'A':
      case 'D':
      case 'P': {
        if (!next.initialised) return error(kNotInitialised);
        // A is an absolute position; P and D count from the present one.
        const long to = t.letter == 'A' ? n : t.letter == 'P' ? next.position + n : next.position - n;
        if (to < 0 || to > full) return error(kOutOfRange);
        if (t.letter == 'D' && next.faults.emptySyringe && n > 0) return error(kOutOfRange);
        // 2800 steps at 1400 per second take 2000 ms.
        move(to, 1000.0 * std::abs(to - next.position) / next.topSpeed);
        break;
      }
      case 'M':
        if (n > 30000) return error(kOutOfRange);
        busyMs += double(n);
        break;
      default:
        return error(kInvalidCommand);
    }
  }
  // One reading of the clock serves both the doses and the busy time, so a dose never ends after
  // the burette turns ready.
  const qint64 now = clk::ElapsedUs();
  if (chemistry) {
    // The chemistry is brought up to now before it gets doses that lie ahead of now.
    chemistry->advance(now);
    for (const Dose& d : doses)
      chemistry->add(now + qint64(d.fromMs * 1000), now + qint64(d.toMs * 1000), d.volumeUl, b.reagent);
  }
  b = next;
  // The reply still says ready; the busy state shows from the next query until this time.
  b.busyUntilUs = now + qint64(busyMs * 1000);
  return reply(b, kReady, {});
}

}  // namespace sim
