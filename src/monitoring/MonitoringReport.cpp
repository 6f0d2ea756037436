/*
 * Turns the selected records into lines of text for a spreadsheet and writes them to a file. One
 * column table drives both layouts: ReportColumns and ReportLines filter it by the same flag, so
 * names and values stay in step. ReportLines finds each column's field position once, then builds
 * a line for each record. WriteReportFile takes finished lines, so an error while building them
 * comes before the file is touched.
 */
#include "monitoring/MonitoringReport.h"

#include <QVariant>
#include <optional>

#include "db/Database.h"
#include "db/RecordSet.h"
#include "platform/NumberForms.h"
#include "platform/SeqFile.h"
#include "records/SetupFiles.h"

namespace monitoring {

namespace {

// Tells how a column gets its value: Elapsed has no field of its own and is computed from two
// dates, while Number narrows floating-point values to single precision.
enum class Kind { Date, Text, Number, Elapsed };
struct Column {
  const char* name;
  const char* field;
  Kind kind;
  bool inShort;
};

// The order here is the order in the file. A field named here must also be in MonitoredFields, or
// a selection made through SourceSelect can lack it and the report raises.
const std::vector<Column>& Columns() {
  static const std::vector<Column> columns = {
      {"Measurement Date", "Measurement Date", Kind::Date, false},
      {"Chemical name", "Chemical name", Kind::Text, true},
      {"Elapsed time", "", Kind::Elapsed, false},
      {"Zeta potential, mV", "zp", Kind::Number, true},
      {"CVI magnitude", "C1", Kind::Number, true},
      {"CVI phase", "E1", Kind::Number, true},
      {"Median unimodal size, micron", "E7", Kind::Number, true},
      {"Median bimodal size, micron", "E12", Kind::Number, true},
      {"Attenuation 100 MHz, dB/cm/MHz", "A18", Kind::Number, true},
      {"Temperature", "Temp", Kind::Number, true},
      {"pH", "pH", Kind::Number, true},
      {"Conductivity, S/m", "K1", Kind::Number, true},
      {"S.Speed, m/sec", "V19", Kind::Number, true},
      {"% large particles", "Cont_2", Kind::Number, true},
      {"Fitting error, unimodal", "Err_log", Kind::Number, true},
      {"Fitting error, bimodal", "Err_bi", Kind::Number, true},
      {"Porosity, %", "Weight_Fraction", Kind::Number, true},
      {"Pore size, micron", "PSM", Kind::Number, true},
  };
  return columns;
}

// Null gives an invalid QDateTime, which the callers test with isValid; a value not held as a
// QDateTime is parsed from its text.
QDateTime DateOf(const QVariant& v) {
  if (v.isNull()) return {};
  return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : db::ParseDateText(v.toString());
}

// A value as the database holds it: the measured fields are single precision, texts stay texts.
rt::Item ItemOf(const QVariant& v, Kind kind) {
  if (v.isNull()) return rt::Item::null();
  if (kind == Kind::Date) {
    const QDateTime d = DateOf(v);
    // Text that does not parse as a date is written as it stands rather than lost.
    return d.isValid() ? rt::Item(d) : rt::Item(v.toString());
  }
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return kind == Kind::Number ? rt::Item(float(v.toDouble())) : rt::Item(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return rt::Item(v.toLongLong());
    default: return rt::Item(v.toString());
  }
}

}  // namespace

bool ShortReport(const QString& queryText) { return queryText == QLatin1String("~Last Experiment"); }

QStringList ReportColumns(bool shortLayout) {
  QStringList names;
  for (const Column& c : Columns())
    if (!shortLayout || c.inShort) names << QString::fromLatin1(c.name);
  return names;
}

QStringList ReportLines(const std::vector<QSqlRecord>& rows, bool shortLayout, const std::function<void()>& turn) {
  return ReportLines(RecordRows(rows), shortLayout, turn);
}

QStringList ReportLines(const RecordRows& rows, bool shortLayout, const std::function<void()>& turn) {
  std::vector<const Column*> columns;
  for (const Column& c : Columns())
    if (!shortLayout || c.inShort) columns.push_back(&c);
  QStringList lines;
  {
    std::vector<rt::Item> names;
    for (const Column* c : columns) names.emplace_back(QString::fromLatin1(c->name));
    lines << rt::WriteLine(names);
  }
  const int n = rows.count();
  // An empty selection ends here with the line of names alone. Going on would fail, since without
  // a record no field position can be found.
  if (n == 0) return lines;
  lines.reserve(n + 1);
  std::vector<int> at;
  // -1 marks both the elapsed column and a field not found, so the loop below has to test for
  // Elapsed first.
  for (const Column* c : columns) at.push_back(c->kind == Kind::Elapsed ? -1 : rows.indexOf(QString::fromLatin1(c->field)));
  const int dateAt = rows.indexOf(QStringLiteral("Measurement Date"));
  // The last record is the zero point, so its own elapsed time is 0. If it has no valid date, the
  // elapsed column is null in every line.
  const QDateTime reference = dateAt >= 0 ? DateOf(rows.value(n - 1, dateAt)) : QDateTime();
  int walked = 0;
  std::vector<rt::Item> items(columns.size());
  for (int r = 0; r < n; ++r) {
    // The record's date, read once for its column and its elapsed time.
    std::optional<QDateTime> read;
    // The optional tells a date not yet read from one read and found invalid, so even a bad date
    // is parsed once a record. In the short layout no column asks for it and it is not read at
    // all.
    const auto when = [&] {
      if (!read) read = dateAt >= 0 ? DateOf(rows.value(r, dateAt)) : QDateTime();
      return *read;
    };
    for (size_t k = 0; k < columns.size(); ++k) {
      if (columns[k]->kind == Kind::Elapsed) {
        items[k] = when().isValid() && reference.isValid() ? rt::Item(qint64(rt::DateDiff("s", reference, when())))
                                                           : rt::Item::null();
      } else if (at[k] < 0) {
        // A field the selection lacks: the engine failed here and the report ended.
        rt::Raise(db::ErrItemNotFound, QStringLiteral("Item not found in this collection."));
      } else if (columns[k]->kind == Kind::Date && at[k] == dateAt) {
        const QVariant v = rows.value(r, at[k]);
        items[k] = v.isNull() ? rt::Item::null() : when().isValid() ? rt::Item(when()) : rt::Item(v.toString());
      } else {
        items[k] = ItemOf(rows.value(r, at[k]), columns[k]->kind);
      }
    }
    lines << rt::WriteLine(items);
    // With 250 records this calls turn twice, after the 100th and the 200th.
    if (turn && ++walked % 100 == 0) turn();
  }
  return lines;
}

void WriteReportFile(const QString& path, const QStringList& lines) {
  records::WriteBeside(path, [&](rt::SeqWriter& f) {
    for (const QString& line : lines) f.print(line);
  });
}

bool IsPlainCopyName(const QString& name) {
  // Two dots in a row are refused anywhere in the name: "a..b" fails while "a.b" passes.
  if (name.contains(QLatin1String(".."))) return false;
  for (const QChar ch : name) {
    if (ch.unicode() < 0x20 || ch.unicode() == 0x7f) return false;
    if (QStringLiteral("/\\<>:\"|?*").contains(ch)) return false;
  }
  return true;
}

}  // namespace monitoring
