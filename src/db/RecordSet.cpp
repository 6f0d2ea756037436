#include "db/RecordSet.h"

#include <atomic>
#include <cstring>
#include <string>

#include "db/Database.h"
#include "db/RowReader.h"
#include "platform/RuntimeError.h"

namespace db {

namespace {

// Each case-folded name's first position: of two fields of one name the first is the one kept.
QHash<QString, int> FirstByFoldedName(const QStringList& names) {
  QHash<QString, int> folded;
  for (qsizetype i = names.size() - 1; i >= 0; --i) folded.insert(names[i].toCaseFolded(), int(i));
  return folded;
}

}  // namespace

void RecordSet::setQuery(const QString& sql, const QVariantList& params) {
  sql_ = sql;
  params_ = params;
}

void RecordSet::refresh(const QString& path) {
  clear();
  if (sql_.isEmpty()) rt::Raise(rt::ErrDatabase, "The record set has no query");
  Connection c(path, Connection::ReadOnly);
  refresh(c);
  c.close();
}

void RecordSet::refresh(Connection& c) {
  clear();
  if (sql_.isEmpty()) rt::Raise(rt::ErrDatabase, "The record set has no query");
  {
    RowReader q(c, sql_, params_);
    setColumns(q.record());
    const int n = fields_.count();
    auto values = std::make_shared<Cells>();
    Cells& v = *values;
    v.reset(n);
    // Each column's last text, as the engine holds it and as it was kept: a text that
    // repeats down its column is told by its bytes, not made again.
    std::vector<int> lastText(size_t(n), -1);
    std::vector<std::string> lastBytes(static_cast<size_t>(n));
    std::vector<RowReader::Field> row(static_cast<size_t>(n));
    std::vector<quint8> kinds(static_cast<size_t>(n));
    std::vector<quint64> rowBits(static_cast<size_t>(n));
    while (q.next()) {
      if (!q.direct()) {
        for (int i = 0; i < n; ++i) v.append(q.value(i));
        ++rowCount_;
        continue;
      }
      q.fields(0, n, row.data(), RowReader::TextBytes);
      for (int i = 0; i < n; ++i) {
        const RowReader::Field& f = row[size_t(i)];
        quint8 kind = Cells::Null;
        quint64 bits = 0;
        switch (f.kind) {
          case RowReader::Field::Null: break;
          case RowReader::Field::Int:
          case RowReader::Field::Int32:
            kind = f.kind == RowReader::Field::Int ? Cells::Int : Cells::Int32;
            bits = quint64(f.whole);
            break;
          case RowReader::Field::Real:
            kind = Cells::Real;
            std::memcpy(&bits, &f.real, sizeof f.real);
            break;
          case RowReader::Field::Blob:
            kind = Cells::Blob;
            bits = v.blobs.size();
            v.blobs.emplace_back(f.bytes.data(), f.bytes.size());
            break;
          case RowReader::Field::Text: {
            kind = Cells::Text;
            int& last = lastText[size_t(i)];
            std::string& lastSeen = lastBytes[size_t(i)];
            if (last < 0 || QByteArrayView(lastSeen.data(), qsizetype(lastSeen.size())) != f.bytes) {
              lastSeen.assign(f.bytes.data(), size_t(f.bytes.size()));
              const QStringView text = q.text(i);
              last = int(v.texts.size());
              v.texts.emplace_back(text.data(), text.size());
            }
            bits = quint64(last);
          }
        }
        kinds[size_t(i)] = kind;
        rowBits[size_t(i)] = bits;
      }
      v.pushRow(kinds.data(), rowBits.data());
      ++rowCount_;
    }
    rowValues_ = std::move(values);
    records_.resize(size_t(rowCount_));
  }
  current_ = 0;  // on the first row; an empty set is at its start and its end at once
}

void RecordSet::moveFirst() {
  if (rowCount_ == 0) rt::Raise(ErrNoCurrentRecord, "No current record.");
  current_ = 0;
}

void RecordSet::moveNext() {
  if (eof()) rt::Raise(ErrNoCurrentRecord, "No current record.");
  ++current_;
}

void RecordSet::moveLast() {
  if (rowCount_ == 0) rt::Raise(ErrNoCurrentRecord, "No current record.");
  current_ = rowCount_ - 1;
}

void RecordSet::setColumns(const QSqlRecord& r) {
  fields_ = r;
  // A writer of many rows sets the same columns at every row: the lookup built stays right.
  bool same = columns_names_.size() == r.count();
  for (int i = 0; same && i < r.count(); ++i) same = columns_names_[i] == r.fieldName(i);
  if (same) return;
  columns_names_.clear();
  for (int i = 0; i < r.count(); ++i) columns_names_ << r.fieldName(i);
  columns_folded_ = FirstByFoldedName(columns_names_);
}

int RecordSet::fieldIndex(const QString& name) const { return columns_folded_.value(name.toCaseFolded(), -1); }

QString RecordSet::fieldName(int index) const {
  if (index < 0 || index >= columns_names_.size()) rt::Raise(ErrItemNotFound, "Item not found in this collection.");
  return columns_names_[index];
}

QVariant RecordSet::field(int index) const {
  if (current_ < 0 || current_ >= rowCount_) rt::Raise(ErrNoCurrentRecord, "No current record.");
  return valueAt(current_, index);
}

const QSqlRecord& RecordSet::rowAt(int index) const {
  if (index < 0 || index >= rowCount_) rt::Raise(ErrNoCurrentRecord, "No current record.");
  std::optional<QSqlRecord>& r = records_[size_t(index)];
  if (!r) {
    r = fields_;
    const int n = fields_.count();
    for (int i = 0; i < n; ++i) r->setValue(i, rowValues_->at(size_t(index), i));
  }
  return *r;
}

QVariant RecordSet::valueAt(int index, int field) const {
  if (index < 0 || index >= rowCount_) rt::Raise(ErrNoCurrentRecord, "No current record.");
  const int n = fields_.count();
  if (field < 0 || field >= n) rt::Raise(ErrItemNotFound, "Item not found in this collection.");
  return rowValues_->at(size_t(index), field);
}

QVariant RecordSet::Cells::at(size_t row, int field) const {
  const quint64 b = bitsAt(row, field);
  switch (kind(row, field)) {
    case Int: return qlonglong(b);
    case Int32: return int(qint64(b));
    case Real: {
      double d;
      std::memcpy(&d, &b, sizeof d);
      return d;
    }
    case Text: return texts[size_t(b)];
    case Blob: return blobs[size_t(b)];
    case Other: return others[size_t(b)];
    default: return QVariant(QMetaType::fromType<QString>());
  }
}

void RecordSet::Cells::append(const QVariant& v) {
  push(Other, others.size());
  others.push_back(v);
}

const QSqlRecord& RecordSet::current() const {
  if (current_ < 0 || current_ >= rowCount_) rt::Raise(ErrNoCurrentRecord, "No current record.");
  return rowAt(current_);
}

QVariant RecordSet::field(const QString& name) const {
  if (current_ < 0 || current_ >= rowCount_) rt::Raise(ErrNoCurrentRecord, "No current record.");
  int i = fieldIndex(name);
  // A name the result does not have as it stands may still name a column by its table
  // ("Samples.System ID" in a join), as the engine's own look-up allows.
  if (i < 0) i = fields_.indexOf(name);
  if (i < 0 || i >= fields_.count()) rt::Raise(ErrItemNotFound, "Item not found in this collection.");
  return valueAt(current_, i);
}

bool RecordSet::sameRows(const RecordSet& other) const {
  if (rowCount_ != other.rowCount_ || columns_names_ != other.columns_names_) return false;
  if (rowValues_ == other.rowValues_) return true;
  const Cells &a = *rowValues_, &b = *other.rowValues_;
  if (a.size() != b.size() || a.fields != b.fields) return false;
  for (size_t r = 0; r < size_t(rowCount_); ++r)
    for (int i = 0; i < a.fields; ++i) {
      // Values of one kind compare as the values would; of two kinds, as values.
      const quint8 k = a.kind(r, i);
      if (k == b.kind(r, i)) {
        if (k == Cells::Null) continue;
        if ((k == Cells::Int || k == Cells::Int32) && a.bitsAt(r, i) == b.bitsAt(r, i)) continue;
        if (k == Cells::Text && a.texts[size_t(a.bitsAt(r, i))] == b.texts[size_t(b.bitsAt(r, i))]) continue;
      }
      if (a.at(r, i) != b.at(r, i)) return false;
    }
  return true;
}

void RecordSet::clear() {
  rowValues_ = std::make_shared<Cells>();
  records_.clear();
  fields_.clear();
  rowCount_ = 0;
  current_ = -1;
  columns_names_.clear();
  columns_folded_.clear();
}

void RecordSet::takeTable(Connection& c, const QString& table) {
  const QStringList fields = c.fieldNames(table);
  if (fields.isEmpty()) rt::Raise(rt::ErrDatabase, "The table " + table + " does not exist");
  if (fields == tableFields_) return;
  tableFields_ = fields;
  // Counted over every record set: a writer's places must not be taken for another one's.
  static std::atomic<quint64> versions{0};
  fieldsVersion_ = ++versions;
  exact_.clear();
  folded_.clear();
  QStringList foldedNames;
  for (int i = 0; i < fields.size(); ++i) {
    exact_.insert(fields[i], i);
    foldedNames << fields[i].toCaseFolded();
    folded_.insert(foldedNames.back(), i);
  }
  slot_.assign(size_t(fields.size()), -1);
  insertColumns_.clear();
  const QSqlRecord r = c.tableRecord(table);
  recordNames_.clear();
  recordBlank_.clear();
  for (int i = 0; i < r.count(); ++i) {
    recordNames_ << r.fieldName(i);
    recordBlank_.push_back(r.value(i));
  }
  recordFolded_ = FirstByFoldedName(recordNames_);
  // The record's own look-up by name, a field at a time: QSqlRecord::indexOf walks the
  // record for each of hundreds of fields. A dotted name may name a table too: its way.
  recordAt_.resize(size_t(fields.size()));
  for (int i = 0; i < fields.size(); ++i)
    recordAt_[size_t(i)] =
        fields[i].contains(u'.') ? r.indexOf(fields[i]) : recordFolded_.value(foldedNames[i], -1);
}

void RecordSet::prepare(Connection& c, const QString& table) {
  if (!adding_) takeTable(c, table);
}

void RecordSet::addNew(Connection& c, const QString& table) {
  cancelUpdate();
  takeTable(c, table);
  table_ = table;
  adding_ = true;
}

int RecordSet::tableField(const QString& name) const {
  if (auto it = exact_.constFind(name); it != exact_.cend()) return *it;
  return folded_.value(name.toCaseFolded(), -1);
}

int RecordSet::indexOfWritten(const QString& name) const {
  const int f = tableField(name);
  return f >= 0 ? slot_[size_t(f)] : -1;
}

void RecordSet::setValue(const QString& name, const QVariant& value) {
  if (!adding_) rt::Raise(ErrUpdateWithoutAddNew, "Update or CancelUpdate without AddNew or Edit.");
  setValue(tableField(name), name, value);
}

void RecordSet::setValue(int f, const QString& name, const QVariant& value) { setValue(f, name, QVariant(value)); }

void RecordSet::setValue(int f, const QString& name, QVariant&& value) {
  if (!adding_) rt::Raise(ErrUpdateWithoutAddNew, "Update or CancelUpdate without AddNew or Edit.");
  if (f < 0 || f >= int(slot_.size())) rt::Raise(ErrItemNotFound, "Item not found in this collection.");
  int& at = slot_[size_t(f)];
  if (at >= 0) {
    values_[size_t(at)] = std::move(value);
  } else {
    at = int(names_.size());
    names_.push_back(name);
    values_.push_back(std::move(value));
    columns_.push_back(f);
  }
}

QVariant RecordSet::value(const QString& name) const {
  if (!adding_) rt::Raise(ErrUpdateWithoutAddNew, "Update or CancelUpdate without AddNew or Edit.");
  return value(tableField(name));
}

QVariant RecordSet::value(int f) const {
  if (!adding_) rt::Raise(ErrUpdateWithoutAddNew, "Update or CancelUpdate without AddNew or Edit.");
  if (f < 0 || f >= int(slot_.size())) rt::Raise(ErrItemNotFound, "Item not found in this collection.");
  const int at = slot_[size_t(f)];
  return at >= 0 ? values_[size_t(at)] : QVariant();
}

QStringList RecordSet::writtenFields() const { return QStringList(names_.begin(), names_.end()); }

void RecordSet::update(Connection& c) { store(c, false); }

void RecordSet::updateAndCommit(Connection& c) { store(c, true); }

void RecordSet::store(Connection& c, bool commit) {
  if (!adding_) rt::Raise(ErrUpdateWithoutAddNew, "Update or CancelUpdate without AddNew or Edit.");
  if (c.plainColumns(table_)) {
    // The whole row in the table's order, Null where nothing was written: one statement
    // whatever a row writes, ready before the first (a statement naming 150 of 300 columns
    // takes longer to prepare than the row takes to store).
    const int count = int(tableFields_.size());
    c.runSome(FullRowInsert(table_, count), count, columns_, values_);
    if (commit) c.run(CommitSql(), {});
  } else {
    if (insertSql_.isEmpty() || insertTable_ != table_ || insertColumns_ != columns_) {
      QStringList quoted, marks;
      for (const int f : columns_) {
        quoted << Quote(tableFields_[f]);
        marks << QStringLiteral("?");
      }
      insertSql_ = "INSERT INTO " + Quote(table_) + " (" + quoted.join(", ") + ") VALUES (" + marks.join(", ") + ")";
      insertTable_ = table_;
      insertColumns_ = columns_;
    }
    c.run(insertSql_, QVariantList(values_.begin(), values_.end()));
    if (commit) c.run(CommitSql(), {});
  }
  // The row stored is the current one, as written (not read back): a writer of many rows
  // keeps one row, not every row it stored, and its record is made when a reader asks.
  const QSqlRecord stored = c.tableRecord(table_);
  const int n = stored.count();
  // The table record the row was begun on, or (another file's) its fields found by name.
  const bool begunOn = n == tableFields_.size() && recordNames_.size() == n;
  std::vector<int>& written = written_;
  written.assign(size_t(n), -1);
  for (int i = 0; i < int(names_.size()); ++i) {
    const int f = columns_[size_t(i)];
    const int at = begunOn ? recordAt_[size_t(f)] : stored.indexOf(tableFields_[f]);
    if (at >= 0) written[size_t(at)] = i;
  }
  // The last row's room serves the next when no copy of the record set shares it. Laid out
  // by the store before on the same fields, it holds the blank record but where that row was
  // written: only those fields and this row's change.
  std::shared_ptr<Cells> values;
  const bool reuse = rowValues_.use_count() == 1;
  if (reuse)
    values = std::const_pointer_cast<Cells>(std::move(rowValues_));
  else
    values = std::make_shared<Cells>();
  if (reuse && begunOn && values->storedBy == fieldsVersion_ && values->fields == n &&
      int(values->others.size()) == n && int(values->size()) == n) {
    for (const int j : storedWritten_)
      if (written[size_t(j)] < 0) values->others[size_t(j)] = recordBlank_[size_t(j)];
    for (int i = 0; i < int(names_.size()); ++i) {
      const int j = recordAt_[size_t(columns_[size_t(i)])];
      if (j >= 0 && written[size_t(j)] == i) values->others[size_t(j)] = std::move(values_[size_t(i)]);
    }
  } else {
    values->reset(n);
    for (int j = 0; j < n; ++j) {
      const int w = written[size_t(j)];
      values->append(w >= 0 ? values_[size_t(w)] : begunOn ? recordBlank_[size_t(j)] : stored.value(j));
    }
  }
  values->storedBy = begunOn ? fieldsVersion_ : 0;
  storedWritten_.clear();
  if (begunOn)
    for (int j = 0; j < n; ++j)
      if (written[size_t(j)] >= 0) storedWritten_.push_back(j);
  cancelUpdate();
  // The same columns as the row before: the lookup stays, its names shared with the table's.
  if (!begunOn) {
    setColumns(stored);
  } else if (columns_names_ != recordNames_) {
    columns_names_ = recordNames_;
    columns_folded_ = recordFolded_;
  }
  fields_ = stored;
  rowValues_ = std::move(values);
  records_.assign(1, std::nullopt);
  rowCount_ = 1;
  current_ = 0;
}

const QString& RecordSet::CommitSql() {
  static const QString sql = QStringLiteral("COMMIT");
  return sql;
}

const QString& RecordSet::FullRowInsert(const QString& table, int columns) {
  static QString sql, forTable;
  static int forColumns = -1;
  if (forTable != table || forColumns != columns || sql.isEmpty()) {
    QStringList marks;
    for (int i = 0; i < columns; ++i) marks << QStringLiteral("?");
    sql = "INSERT INTO " + Quote(table) + " VALUES (" + marks.join(", ") + ")";
    forTable = table;
    forColumns = columns;
  }
  return sql;
}

void RecordSet::warmInsert(Connection& c, const QString& table) {
  if (c.plainColumns(table)) c.warm(FullRowInsert(table, int(c.fieldNames(table).size())));
}

void RecordSet::cancelUpdate() {
  adding_ = false;
  table_.clear();
  for (const int f : columns_) slot_[size_t(f)] = -1;
  columns_.clear();
  names_.clear();
  values_.clear();
}

}  // namespace db
