/*
 * Turns a measurement protocol into a small text file and back, one line at a time.
 * WriteUserPreset puts items out in a fixed order and ReadUserPreset takes them in by position
 * alone, so the item lists, the parser chains and the counts given to LineParser must change
 * together. A read stops at the first problem and hands back no preset, only text for the
 * operator. Numbers pass through a double on their way in and are checked against their field
 * before they are stored.
 */
#include "protocol/UserPresets.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cmath>
#include <limits>

#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SeqFile.h"

namespace {

constexpr int kGridLines = 4;
constexpr int kMaxGrids = 4;

// The items of one line, as the reader gives them back (quotes removed).
QStringList ItemsOf(const QString& line) {
  QStringList items;
  // Each line gets a reader of its own, so a missing item cannot pull in the next line's first
  // one.
  rt::SeqReader r = rt::SeqReader::fromText(line);
  while (!r.eof()) items << r.readText();
  return items;
}

// Reads the items of one line into fields, each checked to be a number that fits.
class LineParser {
 public:
  // The item count is settled before a field is read; number() then takes items_[next_++] without
  // a bounds test, so a chain must read no more than count items.
  LineParser(const QString& line, int lineNumber, int count) : items_(ItemsOf(line)), line_(lineNumber) {
    if (items_.size() != count)
      problem_ = QStringLiteral("line %1 holds %2 items where %3 belong").arg(line_).arg(items_.size()).arg(count);
  }
  bool ok() const { return problem_.isEmpty(); }
  const QString& problem() const { return problem_; }

  LineParser& i16(int16_t& out) { return whole(out); }
  LineParser& i32(int32_t& out) { return whole(out); }
  LineParser& f32(float& out) {
    double v = 0;
    if (number(v)) {
      if (std::fabs(v) > std::numeric_limits<float>::max()) fail("is too large");
      else out = float(v);
    }
    return *this;
  }

 private:
  template <class T>
  LineParser& whole(T& out) {
    double v = 0;
    if (number(v)) {
      // The value is still a double here, so it is compared before the cast could overflow: for an
      // int16_t, 32767 is stored, 32768 is out of range and 1.5 is not whole.
      if (v != std::floor(v)) fail("is not a whole number");
      else if (v < double(std::numeric_limits<T>::min()) || v > double(std::numeric_limits<T>::max()))
        fail("is out of range");
      else out = T(v);
    }
    return *this;
  }
  bool number(double& v) {
    // After a failure the rest of the chain does nothing, so later fields keep their values and
    // the first problem is the one reported.
    if (!ok()) return false;
    const QString& text = items_[next_++];
    if (!rt::IsNumeric(text)) {
      fail("is not a number");
      return false;
    }
    v = rt::CDblText(text);
    return true;
  }
  void fail(const char* why) {
    // number() has already moved next_ on, so it reads as a count from 1: a bad third item is
    // named item 3.
    if (ok()) problem_ = QStringLiteral("item %1 of line %2 %3").arg(next_).arg(line_).arg(QLatin1String(why));
  }
  QStringList items_;
  int line_;
  int next_ = 0;
  QString problem_;
};

std::vector<rt::Item> ScheduleItems(const GridRecord& g) {
  return {g.param, g.flo, g.fhi, g.fnum, g.fscale, g.fdir, g.glo, g.ghi, g.gnum, g.gscale, g.gdir};
}
std::vector<rt::Item> RunItems(const GridRecord& g) {
  return {g.ParamStatus, g.RunLevel,   g.EquilibrateTime, g.SNTarget, g.SNAbort,  g.ITMax,   g.GapMode,
          g.TargetGaps,  g.MeasureRef, g.GapMask,         g.FreqMask, g.AuxInfo, g.AuxInfo2};
}
std::vector<rt::Item> LimitItems(const GridRecord& g) {
  return {g.SNMin,           g.SignalMin,       g.SensorLossMax, g.ColloidLossMax,
          g.dbCmErrorMax,    g.dbCmMhzErrorMax, g.PercentErrorMax, g.CCMin,
          g.MinGaps,         g.MaxPolyDegree,   g.BimodalThreshold};
}

// first is an index from 0, while the messages count lines from 1. A failure leaves g partly
// filled, so the caller must discard it when the result is not empty.
QString ReadGrid(const QStringList& lines, int first, GridRecord& g) {
  LineParser schedule(lines[first], first + 1, 11);
  schedule.i32(g.param).f32(g.flo).f32(g.fhi).i16(g.fnum).i16(g.fscale).i16(g.fdir).f32(g.glo).f32(g.ghi)
      .i16(g.gnum).i16(g.gscale).i16(g.gdir);
  if (!schedule.ok()) return schedule.problem();
  LineParser indices(lines[first + 1], first + 2, 2);
  indices.i16(g.fn).i16(g.gn);
  if (!indices.ok()) return indices.problem();
  LineParser run(lines[first + 2], first + 3, 13);
  run.i32(g.ParamStatus).i16(g.RunLevel).f32(g.EquilibrateTime).i16(g.SNTarget).i16(g.SNAbort).f32(g.ITMax)
      .i16(g.GapMode).i16(g.TargetGaps).i16(g.MeasureRef).i32(g.GapMask).i32(g.FreqMask).i16(g.AuxInfo)
      .i16(g.AuxInfo2);
  if (!run.ok()) return run.problem();
  LineParser limits(lines[first + 3], first + 4, 11);
  limits.i16(g.SNMin).i16(g.SignalMin).i16(g.SensorLossMax).i16(g.ColloidLossMax).f32(g.dbCmErrorMax)
      .f32(g.dbCmMhzErrorMax).f32(g.PercentErrorMax).f32(g.CCMin).i16(g.MinGaps).i16(g.MaxPolyDegree)
      .i16(g.BimodalThreshold);
  return limits.problem();
}

}  // namespace

QString UserPresetFileName(int slot) { return QStringLiteral("Setup_%1.txt").arg(slot, 2, 10, QLatin1Char('0')); }

QString UserPresetPath(int slot) { return paths::ProgramFile(UserPresetFileName(slot)); }

QString UserPresetNameProblem(const QString& name) {
  // A quote would end the quoted item early, and a line break, being a control character, would
  // shift the lines after it.
  for (QChar c : name)
    if (c == QLatin1Char('"') || c.category() == QChar::Other_Control)
      return QStringLiteral("A setup name may not contain a double quote or a control character.");
  // toLatin1 has no byte for a character above 0xFF, so the name would not come back as typed.
  for (QChar c : name)
    if (c.unicode() > 0xFF) return QStringLiteral("A setup name may use only Western European letters.");
  return {};
}

void WriteUserPreset(int slot, const QString& name, const MeasurementProtocol& p) {
  const int grids = p.Snum;
  QString text = rt::WriteLine({name}) + "\r\n";
  text += rt::WriteLine({p.NomParamStatus, p.RepeatCount, p.Snum}) + "\r\n";
  for (int k = 1; k <= grids; ++k) {
    const GridRecord& g = p.GridDef(k);
    text += rt::WriteLine(ScheduleItems(g)) + "\r\n";
    text += rt::WriteLine({g.fn, g.gn}) + "\r\n";
    text += rt::WriteLine(RunItems(g)) + "\r\n";
    text += rt::WriteLine(LimitItems(g)) + "\r\n";
  }
  paths::EnsureFolder(paths::ProgramFolder());
  // The text goes to a temporary file that commit() puts in place; on an earlier exit the old
  // preset stays.
  QSaveFile file(UserPresetPath(slot));
  if (!file.open(QIODevice::WriteOnly)) rt::Raise(rt::ErrPathFileAccess, file.errorString());
  const QByteArray bytes = text.toLatin1();
  if (file.write(bytes) != bytes.size() || !file.commit()) rt::Raise(rt::ErrDeviceIO, file.errorString());
}

std::optional<UserPreset> ReadUserPreset(int slot, QString* problem) {
  problem->clear();
  QFile file(UserPresetPath(slot));
  if (!file.exists()) return std::nullopt;
  if (!file.open(QIODevice::ReadOnly)) {
    *problem = file.errorString();
    return std::nullopt;
  }
  QString text = QString::fromLatin1(file.readAll());
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  QStringList lines = text.split(QLatin1Char('\n'));
  // A final line end leaves an empty piece after the split, which would upset the exact line count
  // below.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();

  UserPreset preset;
  if (lines.size() < 2) {
    *problem = QStringLiteral("the file ends before its grid count");
    return std::nullopt;
  }
  const QStringList nameItems = ItemsOf(lines[0]);
  if (nameItems.size() != 1) {
    *problem = QStringLiteral("line 1 holds %1 items where the name belongs").arg(nameItems.size());
    return std::nullopt;
  }
  preset.name = nameItems[0];
  MeasurementProtocol& r = preset.record;
  LineParser header(lines[1], 2, 3);
  header.i32(r.NomParamStatus).i16(r.RepeatCount).i16(r.Snum);
  if (!header.ok()) {
    *problem = header.problem();
    return std::nullopt;
  }
  // Tested before Snum is used to work out the line count and to index GridDef.
  if (r.Snum < 0 || r.Snum > kMaxGrids) {
    *problem = QStringLiteral("it names %1 grids; a setup holds 0 to %2").arg(r.Snum).arg(kMaxGrids);
    return std::nullopt;
  }
  if (lines.size() != 2 + kGridLines * r.Snum) {
    *problem = QStringLiteral("it has %1 lines where %2 belong").arg(lines.size()).arg(2 + kGridLines * r.Snum);
    return std::nullopt;
  }
  for (int k = 1; k <= r.Snum; ++k) {
    const QString gridProblem = ReadGrid(lines, 2 + kGridLines * (k - 1), r.GridDef(k));
    if (!gridProblem.isEmpty()) {
      *problem = gridProblem;
      return std::nullopt;
    }
  }
  return preset;
}
