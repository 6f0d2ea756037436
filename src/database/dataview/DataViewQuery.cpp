#include "database/dataview/DataViewQuery.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlQuery>
#include <algorithm>
#include <optional>
#include <sqlite3.h>

#include "db/Database.h"
#include "db/RowReader.h"
#include "database/dataview/DataViewColumns.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"

namespace dataview {

const QStringList& PeriodTexts() {
  static const QStringList texts = {"     Any",  "     Today", "    2 Days", "    3 Days", "    4 Days", "    Week",
                                    "  1 Mo",    "  2 Mos",    "  3 Mos",    "  6 Mos",    " 1  Yr",     " 2  Yrs",
                                    " 3  Yrs",   " 4  Yrs",    " 5  Yrs",    "10  Yrs",    "20  Yrs"};
  return texts;
}

int PeriodDays(int index) {
  static const int days[] = {7300, 0, 1, 2, 3, 6, 30, 60, 90, 180, 365, 730, 1095, 1460, 1825, 3650, 7300};
  return index >= 0 && index < 17 ? days[index] : 7300;
}

const std::array<ComboColumn, kQueryCombos + 1>& ComboColumns() {
  static const std::array<ComboColumn, kQueryCombos + 1> combos = {{{},
                                                                    {"Time period", "", 1200},
                                                                    {"User Def 2", "manufacturer", 1200},
                                                                    {"User Def 1", "Trade name", 1200},
                                                                    {"Sample ID", "Chemical name", 2200},
                                                                    {"Disperse phase", "Dispersed Phase", 2200},
                                                                    {"Media", "medium", 2200},
                                                                    {"User", "Initials", 700},
                                                                    {"Project", "Project", 2200},
                                                                    {"Sys ID", "System ID", 700}}};
  return combos;
}

namespace {

// Blanks first, then other signs, digits, letters; letters without their case.
int Rank(QChar ch) {
  if (ch == ' ') return 0;
  if (ch.isDigit()) return 2;
  if (ch.isLetter()) return 3;
  return 1;
}

}  // namespace

bool ListBefore(const QString& a, const QString& b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const QChar x = a[i], y = b[i];
    const int rx = Rank(x), ry = Rank(y);
    if (rx != ry) return rx < ry;
    const QChar lx = x.toLower(), ly = y.toLower();
    if (lx != ly) return lx < ly;
  }
  return a.size() < b.size();
}

int SortedPosition(const QStringList& list, const QString& text) {
  const auto it = std::upper_bound(list.begin(), list.end(), text, ListBefore);
  return int(it - list.begin());
}

QString ListStatement(const QString& column) {
  const QString q = db::Quote(column);
  return "SELECT DISTINCT " + q + " FROM " + db::Quote("Samples") + " ORDER BY " + q + " ;";
}

QStringList ComboList(const QVariantList& values) {
  QStringList list = {kAny};
  for (const QVariant& v : values) {
    if (v.isNull()) continue;
    QString text = v.toString();
    qsizetype lead = 0;
    while (lead < text.size() && text[lead] == ' ') ++lead;
    text.remove(0, lead);
    if (text.isEmpty()) continue;
    list.insert(SortedPosition(list, text), text);
  }
  return list;
}

QStringList ReadComboList(db::Connection& c, int combo) {
  QSqlQuery q = c.exec(ListStatement(ComboColumns()[size_t(combo)].column));
  QVariantList values;
  while (q.next()) values << q.value(0);
  return ComboList(values);
}

QString MainDatabasePath() { return paths::DataFile("ZQ_aco.mdb"); }

Query BuildQuery(const QueryInput& in) {
  Query q;
  const auto& t = in.text;
  const auto& i = in.index;
  QString caption = " Data View for: ";
  if (i[1] > 0) caption += t[1] + " ";
  if (t[2] != kAny) caption += ", " + t[2];
  if (t[3] != kAny) caption += ", " + t[3];
  if (t[4] != kAny) caption += "; " + t[4];
  if (i[5] > 0) caption += ";  Sample defined as " + t[5] + " ";
  if (i[6] > 0) caption += " in " + t[6];
  caption += i[7] < 1 ? QStringLiteral(",") : ";  Measured by " + t[7];
  if (i[8] > 0) caption += " for project " + t[8];
  if (i[9] > 0) caption += " using system # " + t[9];
  for (const QString& set : in.customSets) caption += "; displayed with " + set;
  if (in.databasePath != MainDatabasePath()) caption += "  Viewing Extracted file  " + in.databasePath;
  q.caption = caption;

  // Every value the operator picked, and the period's date, is bound, never spliced in.
  static const char* const kFields[] = {nullptr,         "Sample Date",     "Manufacturer", "Trade name",
                                        "Chemical name", "dispersed phase", "medium",       "Initials",
                                        "Project",       "System ID"};
  QStringList pieces;
  for (int k = 1; k <= kQueryCombos; ++k) {
    if (t[size_t(k)] == kAny) continue;
    const QString field = db::Quote("Samples") + "." + db::Quote(kFields[k]);
    if (k == 1) {
      const QDateTime midnight(in.now.date(), QTime(0, 0));
      pieces << "(" + field + " > ?)";
      q.values << db::DateText(midnight.addDays(-PeriodDays(i[1])));
    } else {
      pieces << "(" + field + " = ?)";
      q.values << (k == 9 ? QVariant(rt::Val(t[9])) : QVariant(t[size_t(k)]));
    }
  }
  q.clearShown = pieces.size() > 1;
  if (!pieces.isEmpty()) q.condition = "WHERE (" + pieces.join(" AND ") + ")";
  return q;
}

namespace {

// A note is not read with its row: only whether it holds anything (its start is read apart).
QString Fields(const QString& table, const QStringList& fields) {
  QStringList quoted;
  for (const QString& f : fields) {
    const QString field = db::Quote(table) + "." + db::Quote(f);
    quoted << (f == QLatin1String("Notes") ? "typeof(" + field + ")" : field);
  }
  return quoted.join(", ");
}

// The grid's text of the notes of the rows `rowids` of Experiments: their starts, read without
// the rest of them, however long they are; a value the engine cannot read so is read by
// statement, cut by the engine.
// The engine's incremental read of one column, moved from row to row: a value's first bytes
// without the rest of it.
class StartReader {
 public:
  explicit StartReader(db::Connection& c) {
    const QVariant h = c.handle().driver() ? c.handle().driver()->handle() : QVariant();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) db_ = *static_cast<sqlite3* const*>(h.constData());
  }
  ~StartReader() {
    if (blob_) sqlite3_blob_close(blob_);
  }
  StartReader(const StartReader&) = delete;
  StartReader& operator=(const StartReader&) = delete;
  // The first `bytes` bytes of the row's value and its whole size; none when the engine
  // cannot read it so (not a text, no such row).
  std::optional<QByteArray> read(qint64 rowid, int bytes, qint64* size) {
    if (!db_) return std::nullopt;
    const int rc = blob_ ? sqlite3_blob_reopen(blob_, rowid)
                         : sqlite3_blob_open(db_, "main", "Experiments", "Notes", rowid, 0, &blob_);
    if (rc != SQLITE_OK) {
      // A failed move leaves the handle of no use.
      if (blob_) sqlite3_blob_close(blob_);
      blob_ = nullptr;
      return std::nullopt;
    }
    const int total = sqlite3_blob_bytes(blob_);
    QByteArray start(std::min(bytes, total), Qt::Uninitialized);
    if (sqlite3_blob_read(blob_, start.data(), int(start.size()), 0) != SQLITE_OK) return std::nullopt;
    *size = total;
    return start;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_blob* blob_ = nullptr;
};

QStringList ShownNotes(db::Connection& c, const std::vector<qint64>& rowids) {
  const bool utf8 = c.scalar("PRAGMA encoding").toString() == QLatin1String("UTF-8");
  const int bytes = 4 * (kNoteShown + 1);  // at least kNoteShown + 1 characters
  StartReader reader(c);
  QStringList out;
  out.reserve(qsizetype(rowids.size()));
  for (const qint64 rowid : rowids) {
    qint64 size = 0;
    std::optional<QByteArray> start;
    if (utf8) start = reader.read(rowid, bytes, &size);
    if (!start) {
      out << ShownNote(c.scalar(QString("SELECT substr(%1, 1, %2) FROM %3 WHERE rowid = ?")
                                    .arg(db::Quote("Notes"))
                                    .arg(kNoteShown + 1)
                                    .arg(db::Quote("Experiments")),
                                {rowid})
                           .toString());
      continue;
    }
    if (size > start->size()) {
      // Not inside a character: its lead byte and what follows it go.
      qsizetype end = start->size();
      qsizetype lead = end - 1;
      while (lead > 0 && (uchar(start->at(lead)) & 0xC0) == 0x80) --lead;
      const uchar first = uchar(start->at(lead));
      const int length = first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
      if (lead + length > end) start->truncate(lead);
    }
    out << ShownNote(QString::fromUtf8(*start));
  }
  return out;
}

QString On(const QString& a, const QString& b, const QStringList& fields) {
  QStringList parts;
  for (const QString& f : fields) parts << db::Quote(a) + "." + db::Quote(f) + " = " + db::Quote(b) + "." + db::Quote(f);
  return parts.join(" AND ");
}

struct BandFields {
  QStringList fields;
  std::vector<int> grid;  // the grid column of each field
};

BandFields ShownFields(Band band) {
  BandFields b;
  for (const Column& c : Columns())
    if (c.band == band && !c.field.isEmpty()) {
      b.fields << c.field;
      b.grid.push_back(c.grid);
    }
  return b;
}

// Stored dates as local times. A local time costs the system's time-zone rules a look-up
// (a file's check among them) each; the offset from UTC is looked up once an hour of wall
// time and a date of that hour is built from it, checked, and built the long way when a
// clock change makes it come out otherwise.
class DateReader {
 public:
  QDateTime read(const QString& text) {
    int p[6];
    if (!Digits(text, p)) return db::ParseDateText(text);
    return read(p, [&] { return text; });
  }
  // The same of a text as the engine's bytes give it.
  QDateTime read(QByteArrayView bytes) {
    int p[6];
    if (!Digits(bytes, p)) return db::ParseDateText(QString::fromUtf8(bytes));
    return read(p, [&] { return QString::fromLatin1(bytes); });
  }

 private:
  template <class Text>
  QDateTime read(const int* p, const Text& text) {
    const QDate day(p[0], p[1], p[2]);
    const QTime time(p[3], p[4], p[5]);
    if (!day.isValid() || !time.isValid()) return db::ParseDateText(text());
    const qint64 hour = day.toJulianDay() * 24 + p[3];
    if (const auto known = offsets_.constFind(hour); known != offsets_.cend()) {
      constexpr qint64 kEpochDay = 2440588;  // 1970-01-01
      const qint64 wall = (day.toJulianDay() - kEpochDay) * 86400000LL + time.msecsSinceStartOfDay();
      const QDateTime when = QDateTime::fromMSecsSinceEpoch(wall - *known * 1000LL, Qt::LocalTime);
      if (when.date() == day && when.time() == time) return when;
      return db::ParseDateText(text());
    }
    const QDateTime when = db::ParseDateText(text());
    if (when.isValid()) offsets_.insert(hour, when.offsetFromUtc());
    return when;
  }
  static char16_t Unit(QChar c) { return c.unicode(); }
  static char16_t Unit(char c) { return uchar(c); }
  // "yyyy-MM-dd hh:mm:ss" exactly, its six numbers.
  template <class T>
  static bool Digits(const T& t, int* parts) {
    if (t.size() != 19 || t[4] != u'-' || t[7] != u'-' || t[10] != u' ' || t[13] != u':' || t[16] != u':') return false;
    const int at[6] = {0, 5, 8, 11, 14, 17}, width[6] = {4, 2, 2, 2, 2, 2};
    for (int k = 0; k < 6; ++k) {
      int v = 0;
      for (int i = at[k]; i < at[k] + width[k]; ++i) {
        const char16_t ch = Unit(t[i]);
        if (ch < u'0' || ch > u'9') return false;
        v = v * 10 + (ch - u'0');
      }
      parts[k] = v;
    }
    return true;
  }
  QHash<qint64, int> offsets_;
};

// A field as a grid cell: a Null stays no value at all, which shows as the empty text it
// would show and costs nothing to copy into every row of a sample.
ui::HFlexCells::Cell Cell(ui::HFlexCells& cells, const db::RowReader& q, int k) { return cells.of(q.cell(k)); }

// A key of a sample or an experiment as the stored texts give it.
QString Key(const QVariant& systemId, const QVariant& date) { return systemId.toString() + '\x1f' + date.toString(); }

// A row's fields as cells, a text the same as the one above it in its column kept once: the
// engine's bytes tell it without a text made of them.
class ColumnCells {
 public:
  ColumnCells(int first, int count) : first_(first), fields_(size_t(count)), last_(size_t(count)) {}
  // Field first + k into row[grid[k]].
  void read(ui::HFlexCells& cells, const db::RowReader& q, ui::HFlexCells::Cell* row, const int* grid) {
    const int n = int(fields_.size());
    if (!q.direct()) {
      for (int k = 0; k < n; ++k) row[grid[k]] = Cell(cells, q, first_ + k);
      return;
    }
    q.fields(first_, n, fields_.data(), db::RowReader::TextBytes);
    for (int k = 0; k < n; ++k) {
      const db::RowReader::Field& f = fields_[size_t(k)];
      ui::HFlexCells::Cell& to = row[grid[k]];
      switch (f.kind) {
        case db::RowReader::Field::Null: to = ui::HFlexCells::kNull; break;
        case db::RowReader::Field::Int: to = cells.whole(f.whole); break;
        case db::RowReader::Field::Int32: to = cells.int32(int(f.whole)); break;
        case db::RowReader::Field::Real: to = cells.real(f.real); break;
        case db::RowReader::Field::Blob: to = cells.of(QByteArray(f.bytes.data(), f.bytes.size())); break;
        case db::RowReader::Field::Text: {
          Last& last = last_[size_t(k)];
          if (last.cell == ui::HFlexCells::kNull || QByteArrayView(last.bytes) != f.bytes) {
            last.bytes = f.bytes.toByteArray();
            const QStringView text = q.text(first_ + k);
            last.cell = cells.text(QString(text.data(), text.size()));
          }
          to = last.cell;
        }
      }
    }
  }

 private:
  struct Last {
    QByteArray bytes;
    ui::HFlexCells::Cell cell = ui::HFlexCells::kNull;
  };
  int first_;
  std::vector<db::RowReader::Field> fields_;
  std::vector<Last> last_;
};

}  // namespace

Result ReadResult(db::Connection& c, const Query& query, const std::function<void(int samples)>& samplesRead) {
  using Cells = ui::HFlexCells;
  const QString S = "Samples", E = "Experiments", M = "Measurements";
  const QStringList sampleKey = {"System ID", "Sample Date"};
  const BandFields sf = ShownFields(Band::Samples);
  const BandFields ef = ShownFields(Band::Experiments);
  const BandFields mf = ShownFields(Band::Measurements);
  const QString where = query.condition.isEmpty() ? QString() : " " + query.condition;
  const QString joinSamples = " JOIN " + db::Quote(S) + " ON " + On(E, S, sampleKey);

  struct Sample {
    std::vector<Cells::Cell> cells;
    QVariant id;
    QDateTime date;
    std::vector<int> experiments;
  };
  struct Experiment {
    std::vector<Cells::Cell> cells;
    QDateTime date;
    int sample = 0;
    std::vector<int> measurements;
  };
  // A measurement's grid row is stored as it is read, its sample's and experiment's cells
  // with it, and put in its place by the order of the rows alone.
  struct Measurement {
    QDateTime date;
    quint32 stored = 0;
  };
  std::vector<Sample> samples;
  std::vector<Experiment> experiments;
  std::vector<Measurement> measurements;
  DateReader dates;
  QHash<QString, int> sampleAt, experimentAt;

  Result r;
  r.rows = Cells(kColumns);
  Cells& cells = r.rows;
  {
    db::RowReader q(c,
                    "SELECT " + Fields(S, QStringList{"System ID"} + sf.fields) + " FROM " + db::Quote(S) + where +
                        " ORDER BY " + db::Quote(S) + "." + db::Quote("Sample Date"),
                    query.values);
    const int wtfExtra = int(sf.fields.indexOf("wtf extra")) + 1;
    while (q.next()) {
      Sample s;
      s.cells.resize(sf.fields.size());
      s.id = q.value(0);
      const QVariant date = q.value(1);
      s.date = dates.read(date.toString());
      for (int k = s.date.isValid() ? 1 : 0; k < sf.fields.size(); ++k) s.cells[size_t(k)] = Cell(cells, q, k + 1);
      if (s.date.isValid()) s.cells[0] = cells.date(s.date);
      const QVariant extra = q.value(wtfExtra);
      if (!extra.isNull() && extra.toDouble() > 0) r.wtfExtraIsUsed = true;
      sampleAt.insert(Key(s.id, date), int(samples.size()));
      samples.push_back(std::move(s));
    }
  }
  if (samplesRead) samplesRead(int(samples.size()));
  {
    db::RowReader q(c,
                    "SELECT " + Fields(E, QStringList{"System ID", "Sample Date"} + ef.fields) + ", " + db::Quote(E) +
                        ".rowid FROM " + db::Quote(E) + joinSamples + where + " ORDER BY " + db::Quote(E) + "." +
                        db::Quote("Experiment Date"),
                    query.values);
    const int notes = int(ef.fields.indexOf("Notes"));
    const int rowid = int(ef.fields.size()) + 2;
    std::vector<int> noted;
    std::vector<qint64> notedRows;
    while (q.next()) {
      const auto owner = sampleAt.constFind(Key(q.value(0), q.value(1)));
      if (owner == sampleAt.cend()) continue;
      Experiment e;
      e.cells.resize(ef.fields.size());
      e.date = dates.read(q.value(2).toString());
      for (int k = e.date.isValid() ? 1 : 0; k < ef.fields.size(); ++k) {
        if (k == notes) {
          if (q.value(k + 2).toString() != QLatin1String("null")) {
            noted.push_back(int(experiments.size()));
            notedRows.push_back(q.value(rowid).toLongLong());
          }
          continue;
        }
        e.cells[size_t(k)] = Cell(cells, q, k + 2);
      }
      if (e.date.isValid()) e.cells[0] = cells.date(e.date);
      e.sample = *owner;
      experimentAt.insert(Key(q.value(0), q.value(2)), int(experiments.size()));
      samples[size_t(*owner)].experiments.push_back(int(experiments.size()));
      experiments.push_back(std::move(e));
    }
    if (!noted.empty()) {
      const QStringList shown = ShownNotes(c, notedRows);
      for (size_t k = 0; k < noted.size(); ++k)
        experiments[size_t(noted[k])].cells[size_t(notes)] = cells.text(shown[qsizetype(k)]);
    }
  }
  {
    // The experiments found, listed once: a join would look each row's experiment and
    // sample up in their tables again. A key names one experiment and one sample (each
    // table's primary key), so the rows are the join's. The '+' keeps the rows read along
    // their dates' index, not through the list and a sort of every field.
    const QString mq = db::Quote(M) + ".";
    const QString found = " WHERE (+" + mq + db::Quote("System ID") + ", +" + mq + db::Quote("Experiment Date") +
                          ") IN (SELECT " + db::Quote(E) + "." + db::Quote("System ID") + ", " + db::Quote(E) + "." +
                          db::Quote("Experiment Date") + " FROM " + db::Quote(E) + joinSamples + where + ")";
    db::RowReader q(c,
                    "SELECT " + Fields(M, QStringList{"System ID", "Experiment Date"} + mf.fields) + " FROM " +
                        db::Quote(M) + found + " ORDER BY " + mq + db::Quote("Measurement Date"),
                    query.values);
    const int fields = int(mf.fields.size());
    ColumnCells columns(3, fields - 1);
    // The records of one experiment mostly follow each other: its key is looked up once.
    QVariant lastId, lastDate;
    int owner = -1;
    db::RowReader::Field key[3];
    double lastIdBits = 0;
    QByteArray lastDateBytes;
    while (q.next()) {
      // The experiment's key told from the last one by the engine's own values, where it
      // holds them as they mostly are (a real and a text): no values made of them.
      bool same = false;
      if (q.direct()) {
        q.fields(0, 3, key, db::RowReader::TextBytes);
        same = owner >= 0 && key[0].kind == db::RowReader::Field::Real && key[1].kind == db::RowReader::Field::Text &&
               lastId.metaType().id() == QMetaType::Double && lastDate.metaType().id() == QMetaType::QString &&
               key[0].real == lastIdBits && key[1].bytes == QByteArrayView(lastDateBytes);
      }
      if (!same) {
        const QVariant id = q.value(0), date = q.value(1);
        if (owner < 0 || id != lastId || date != lastDate) {
          const auto found = experimentAt.constFind(Key(id, date));
          owner = found == experimentAt.cend() ? -1 : *found;
          lastId = id;
          lastDate = date;
          lastIdBits = id.toDouble();
          lastDateBytes = date.toString().toUtf8();
        }
      }
      if (owner < 0) continue;
      Experiment& e = experiments[size_t(owner)];
      const Sample& s = samples[size_t(e.sample)];
      Measurement m;
      m.stored = quint32(cells.size());  // stored in the order read, arranged at the end
      Cells::Cell* row = cells.append();
      for (size_t k = 0; k < sf.grid.size(); ++k) row[sf.grid[k]] = s.cells[k];
      for (size_t k = 0; k < ef.grid.size(); ++k) row[ef.grid[k]] = e.cells[k];
      m.date = q.direct() && key[2].kind == db::RowReader::Field::Text ? dates.read(key[2].bytes)
                                                                       : dates.read(q.value(2).toString());
      row[mf.grid[0]] = m.date.isValid() ? cells.date(m.date) : cells.of(q.cell(2));
      columns.read(cells, q, row, mf.grid.data() + 1);
      e.measurements.push_back(int(measurements.size()));
      measurements.push_back(std::move(m));
    }
  }

  r.samples = int(samples.size());
  size_t count = 0;
  for (const Sample& s : samples) {
    if (s.experiments.empty()) ++count;
    for (int e : s.experiments) count += std::max<size_t>(1, experiments[size_t(e)].measurements.size());
  }
  std::vector<quint32> order;
  order.reserve(count);
  r.keys.reserve(count);
  r.group.reserve(count);
  int group = 0;
  const auto row = [&](const Sample& s, const Experiment* e, const Measurement* m) {
    if (m) {
      order.push_back(m->stored);
    } else {
      order.push_back(quint32(cells.size()));
      Cells::Cell* to = cells.append();
      for (size_t k = 0; k < sf.grid.size(); ++k) to[sf.grid[k]] = s.cells[k];
      if (e)
        for (size_t k = 0; k < ef.grid.size(); ++k) to[ef.grid[k]] = e->cells[k];
    }
    r.keys.push_back({s.id.toDouble(), s.date, e ? e->date : QDateTime(), m ? m->date : QDateTime()});
    r.group.push_back(group);
  };
  for (const Sample& s : samples) {
    if (s.experiments.empty()) {
      row(s, nullptr, nullptr);
      ++group;
    }
    for (int ei : s.experiments) {
      const Experiment& e = experiments[size_t(ei)];
      if (e.measurements.empty()) row(s, &e, nullptr);
      for (int mi : e.measurements) row(s, &e, &measurements[size_t(mi)]);
      ++group;
    }
  }
  cells.arrange(std::move(order));
  return r;
}

QString ShownNote(const QString& note) {
  if (note.size() <= kNoteShown) return note;
  qsizetype end = kNoteShown;
  if (note[end - 1].isHighSurrogate()) --end;
  return note.left(end) + kNoteGoesOn;
}

bool NoteCut(const QString& shown) { return shown.size() > kNoteShown && shown.endsWith(kNoteGoesOn); }

QString ReadNote(db::Connection& c, const ui::HFlexRowKeys& experiment) {
  return c
      .scalar("SELECT " + db::Quote("Notes") + " FROM " + db::Quote("Experiments") + " WHERE " + db::Quote("System ID") +
                  " = ? AND " + db::Quote("Experiment Date") + " = ?",
              {experiment.systemId, db::DateText(experiment.experimentDate)})
      .toString();
}

QString StatusText(const QString& accessFormat, int samples, int gridRows) {
  if (accessFormat == QLatin1String("Access 4.3"))
    return " " + QString::number(samples) + " Experiments, involving altogether " + QString::number(gridRows) +
           " measurements, are contained in this Query";
  return " " + QString::number(samples) + " Experiment(s), involving altogether " + QString::number(gridRows - 1) +
         " measurement(s), are contained in this Query";
}

}  // namespace dataview
