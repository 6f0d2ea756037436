#pragma once
// The two simulated syringe burettes on the master side of a pseudo-terminal pair; the
// program opens the slave path as its burette port. The peer lives in the program's own
// event loop: a poll hook of the clock takes in the frames and hands out the replies, each
// reply falling due as a DeviceEvent a few milliseconds after its frame, so it shares the
// virtual clock. Both ends are raw and 8-bit clean; the peer sends nothing unasked.
//
// Frames end at CR; empty frames are ignored; only "/1..." and "/2..." are answered, each
// address with its own state. A reply is "/0", the status byte, the data, 0x03 0x0D 0x0A
// 0xFF. Status 0x60 ready, '@' busy, 0x60 + code an error (2 invalid command, 3 out of
// range, 7 not initialised, 15 command while busy).
//
// The valve: the last `o` code before a move names the port by its digit (1 sample,
// 2 reagent, any other air). The syringe holds reagent except what it drew at the air port
// (or at the reagent port of an empty bottle); what leaves at the sample port goes into the
// cell's chemistry with the syringe's reagent share, spread over the move.
#include "sim/PtyPeer.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <list>
#include <vector>

#include "platform/Clock.h"
#include "sim/SimChemistry.h"

namespace sim {

// The setting that makes the program use the simulated burettes ("1", the default) or the
// port's own device ("0").
inline const QString kSimulatedBurettesKey = QStringLiteral("Simulated Burettes");

class SimBurettes {
 public:
  // What a burette does wrong, for tests.
  struct Faults {
    bool silent = false;      // never answers
    int lateMs = 0;           // answers this late (0: on time)
    bool shortTrailer = false;  // the trailer lacks one character before its 0xFF
    bool noiseFirst = false;  // a frame without "/0" comes before each reply
    int status = 0;           // answers with this status byte (0: its own); a command so answered does nothing
    int busyPolls = 0;        // the next this many status queries answer busy
    bool emptySyringe = false;  // no reagent: a dispense moves nothing and is out of range
    bool emptyBottle = false;   // intakes at the reagent port draw air
  };
  struct Burette {
    int position = 0;  // plunger steps from home; the reagent in the syringe
    bool initialised = false;
    bool pollAnswered = false;  // a status query was answered since power-up
    int valve = 1;     // the port: 1 sample, 2 reagent, others air
    int airSteps = 0;  // of the position, the air
    int topSpeed = 1400;  // steps per second
    qint64 busyUntilUs = 0;
    int supply = 120;  // supply voltage / 0.2
    Reagent reagent;
    Faults faults;
  };
  struct Entry {
    qint64 atUs;
    bool fromProgram;  // a frame the program sent (without its CR; empty frames too), else a reply
    QByteArray bytes;
  };

  SimBurettes();
  ~SimBurettes();
  SimBurettes(const SimBurettes&) = delete;
  SimBurettes& operator=(const SimBurettes&) = delete;

  // Opens the pair and starts answering; false (with `error`) when no pair can be had.
  bool start(QString* error = nullptr);
  QString slavePath() const { return pty_.slavePath(); }

  Burette& burette(int address) { return burettes_[address == 2 ? 1 : 0]; }
  // Full stroke in steps (24000 or 48000); read at each command.
  std::function<int()> stroke = [] { return 24000; };
  int replyDelayMs = 5;
  // Where the doses go (none: nowhere).
  std::shared_ptr<SimChemistry> chemistry;

  const std::vector<Entry>& transcript() const { return transcript_; }
  // The frames the program sent, in order, as text.
  QStringList frames() const;
  void clearTranscript() { transcript_.clear(); }

  // Takes in what the program sent and hands out the replies that are due.
  void poll();

  // The reply to one frame (without its CR), with the burettes' state moved on; empty for
  // a frame no burette answers. Public for tests of the grammar.
  QByteArray answer(const QByteArray& frame);

 private:
  void takeIn(qint64 expected);
  void send(const QByteArray& bytes);
  QByteArray reply(Burette& b, int status, const QByteArray& data) const;
  QByteArray command(Burette& b, const QByteArray& body);

  struct Pending {
    clk::DeviceEvent due;
    QByteArray bytes;
  };
  Burette burettes_[2];
  PtyPeer pty_;
  QByteArray in_;
  qint64 owed_ = 0;  // bytes the program wrote that have not come through yet
  std::list<Pending> pending_;
  std::vector<Entry> transcript_;
};

}  // namespace sim
