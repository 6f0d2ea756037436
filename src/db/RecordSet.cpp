#include "db/RecordSet.h"

#include <QRegularExpression>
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

// The field a select item gives, when the item is a bare quoted name or ends in AS and one.
QString ItemName(const QString& item) {
  static const QRegularExpression named(QStringLiteral(R"re((?:^| AS )"((?:[^"]|"")+)"$)re"));
  const QRegularExpressionMatch m = named.match(item);
  return m.hasMatch() ? m.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\"")) : QString();
}

// The positions of the items naming `names` that the keys' query can give as it gives the
// keys: its rows are the result's rows one for one, each of the joined tables' row in its
// FROM by the rowid it gives, and no name of the items' fields met in the rest of its text,
// which their aliases would otherwise capture (ORDER BY takes an alias before a column).
std::vector<int> ItemsWithKeys(const RowsByRowid& q, const QStringList& items, const QStringList& names) {
  std::vector<int> out;
  const QString& keys = q.keys;
  if (!keys.startsWith(QStringLiteral("SELECT ")) || keys.startsWith(QStringLiteral("SELECT DISTINCT "), Qt::CaseInsensitive) ||
      keys.startsWith(QStringLiteral("SELECT ALL "), Qt::CaseInsensitive))
    return out;
  for (const char* word : {" GROUP BY ", " HAVING ", " UNION ", " INTERSECT ", " EXCEPT ", " WINDOW ", " OVER", " VALUES"})
    if (keys.contains(QLatin1String(word), Qt::CaseInsensitive)) return out;
  for (const RowsByRowid::Join& j : q.joins)
    if (!keys.contains(Quote(j.table) + QStringLiteral(".rowid AS ") + Quote(j.key))) return out;
  for (const QString& name : names) {
    if (name.isEmpty()) continue;
    int at = -1;
    for (int i = 0; i < int(items.size()) && at < 0; ++i)
      if (ItemName(items[i]).compare(name, Qt::CaseInsensitive) == 0) at = i;
    if (at < 0 || std::find(out.begin(), out.end(), at) != out.end()) continue;
    const QString rest = QString(keys).remove(QStringLiteral(".") + Quote(name), Qt::CaseInsensitive);
    if (rest.contains(name, Qt::CaseInsensitive)) continue;
    out.push_back(at);
  }
  return out;
}

}  // namespace

class RecordSet::Filler {
 public:
  explicit Filler(int n)
      : lastText_(size_t(n), -1), lastBytes_(size_t(n)), row_(size_t(n)), kinds_(size_t(n)), bits_(size_t(n)) {}

  // The reader's fields `first` on of its current row, as the store's next row.
  void push(const RowReader& q, int first, Cells& v) {
    const int n = int(row_.size());
    if (!q.direct()) {
      for (int i = 0; i < n; ++i) v.append(q.value(first + i));
      return;
    }
    q.fields(first, n, row_.data(), RowReader::TextBytes);
    for (int i = 0; i < n; ++i) {
      const RowReader::Field& f = row_[size_t(i)];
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
          int& last = lastText_[size_t(i)];
          std::string& lastSeen = lastBytes_[size_t(i)];
          if (last < 0 || QByteArrayView(lastSeen.data(), qsizetype(lastSeen.size())) != f.bytes) {
            lastSeen.assign(f.bytes.data(), size_t(f.bytes.size()));
            const QStringView text = q.text(first + i);
            last = int(v.texts.size());
            v.texts.emplace_back(text.data(), text.size());
          }
          bits = quint64(last);
        }
      }
      kinds_[size_t(i)] = kind;
      bits_[size_t(i)] = bits;
    }
    v.pushRow(kinds_.data(), bits_.data());
  }

  // A row of Nulls in the place of one the read did not find.
  void pushNulls(Cells& v) {
    std::fill(kinds_.begin(), kinds_.end(), quint8(Cells::Null));
    v.pushRow(kinds_.data(), bits_.data());
  }

  // A text in the next store is kept there, whatever this one kept.
  void restart() { std::fill(lastText_.begin(), lastText_.end(), -1); }

 private:
  // Each column's last text, as the engine holds it and as it was kept: a text that
  // repeats down its column is told by its bytes, not made again.
  std::vector<int> lastText_;
  std::vector<std::string> lastBytes_;
  std::vector<RowReader::Field> row_;
  std::vector<quint8> kinds_;
  std::vector<quint64> bits_;
};

struct RecordSet::Lazy {
  // Rows read at once for all their fields; a field read alone is read for kFieldBlocks
  // blocks at once, when a walk down the rows asks for it and kFewFields or fewer a row.
  static constexpr int kBlock = 1024;
  static constexpr int kFieldBlocks = 16;
  static constexpr int kFewFields = 4;

  QString path;
  RowsByRowid query;
  QString rowsSql;   // every field
  QStringList items;  // one a field, or none when the items do not tell the fields apart
  int fields = 0;
  int keys = 0;
  int rows = 0;
  std::vector<qint64> rowids;  // row after row, `keys` of them each
  struct Block {
    std::shared_ptr<const Cells> rows;  // every field
    // Each field as read without the others: its cells and its place among theirs.
    struct Field {
      std::shared_ptr<const Cells> cells;
      int at = 0;
    };
    std::vector<Field> fields;
    bool has(int field) const { return rows || (!fields.empty() && fields[size_t(field)].cells); }
  };
  std::vector<Block> blocks;
  std::vector<bool> gone;  // a row its read did not find: deleted since the refresh
  // The last row each field was asked for at, and how many fields the last row and the one
  // before it were asked for: a walk down a few fields reads those fields alone.
  std::vector<int> lastAsked;
  int row = -1, asked = 0, askedBefore = 0;

  size_t blockCount() const { return size_t((rows + kBlock - 1) / kBlock); }

  // Blocks [first, end) of `field` (every field for -1) read on `c`; the fields' record is
  // the statement's, "#" taken off.
  void read(Connection& c, int field, size_t first, size_t end, QSqlRecord* record = nullptr) {
    read(c, field < 0 ? std::vector<int>() : std::vector<int>{field}, first, end, record);
  }
  // The same for the fields at `of` together (every field for none).
  void read(Connection& c, const std::vector<int>& of, size_t first, size_t end, QSqlRecord* record = nullptr) {
    const int from = int(first) * kBlock, to = std::min(rows, int(end) * kBlock);
    // The rowids as one bound text, however many rows.
    QString json;
    json.reserve(qsizetype(to - from) * keys * 8 + 2);
    json += u'[';
    for (int r = from; r < to; ++r) {
      if (r > from) json += u',';
      json += u'[';
      for (int k = 0; k < keys; ++k) {
        if (k > 0) json += u',';
        json += QString::number(rowids[size_t(r) * size_t(keys) + size_t(k)]);
      }
      json += u']';
    }
    json += u']';
    QStringList select;
    for (int f : of) select << items[f];
    RowReader q(c, of.empty() ? rowsSql : query.rowsSql(select.join(QStringLiteral(", "))), {json});
    if (record) {
      *record = q.record();
      record->remove(0);
    }
    const int n = q.count() - 1;
    Filler fill(n);
    std::shared_ptr<Cells> v;
    int next = from;  // the row the store takes next
    const auto take = [&](bool found) {
      if (next % kBlock == 0) {
        if (v) put(v, of, size_t(next / kBlock) - 1);
        v = std::make_shared<Cells>();
        v->reset(n);
        fill.restart();
      }
      if (found) {
        fill.push(q, 1, *v);
      } else {
        fill.pushNulls(*v);
        gone[size_t(next)] = true;
      }
      ++next;
    };
    while (q.next()) {
      const RowReader::Field at = q.field(0);
      const qint64 r = from + at.whole;
      if (at.kind != RowReader::Field::Int || r < next || r >= to)
        rt::Raise(rt::ErrDatabase, "The rows by rowid came out of order");
      while (next < r) take(false);
      take(true);
    }
    while (next < to) take(false);
    put(v, of, size_t((to - 1) / kBlock));
  }

  // A field read before keeps the values it was read with.
  void put(const std::shared_ptr<Cells>& v, const std::vector<int>& of, size_t block) {
    if (!v) return;
    Block& b = blocks[block];
    if (of.empty()) {
      b.rows = v;
      return;
    }
    b.fields.resize(size_t(fields));
    for (size_t i = 0; i < of.size(); ++i)
      if (!b.has(of[i])) b.fields[size_t(of[i])] = {v, int(i)};
  }
};

bool RecordSet::refreshByRowid(Connection& c) {
  auto z = std::make_shared<Lazy>();
  z->path = c.path();
  z->query = *byRowid_;
  z->rowsSql = z->query.rowsSql(z->query.items);
  const QStringList columns = z->query.keyColumns();
  z->keys = int(columns.size());
  const QStringList ahead = std::exchange(aheadNames_, {});
  const QStringList items = z->query.itemList();
  std::vector<int> aheadItems = ahead.isEmpty() ? std::vector<int>() : ItemsWithKeys(z->query, items, ahead);
  // Block after block, the fields read ahead with the keys.
  std::vector<std::shared_ptr<Cells>> aheadCells;
  // The keys and the first rows in one read, so that the fields' types are those the whole
  // query's first row gives them.
  Transaction tx(c);
  // -1: not rows by rowid after all; 0: the fields read ahead failed (the keys are read alone).
  const auto readKeys = [&](const std::vector<int>& with) -> int {
    z->rowids.clear();
    aheadCells.clear();
    QString sql = z->query.keys;
    const int n = int(with.size());
    if (n > 0) {
      QStringList select;
      for (int i : with) select << items[i];
      sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(", ") + sql.sliced(7);
    }
    std::optional<RowReader> q;
    try {
      q.emplace(c, sql, params_);
    } catch (const std::exception&) {
      if (n > 0) return 0;
      throw;
    }
    const QSqlRecord r = q->record();
    std::vector<int> at;
    for (const QString& k : columns) {
      int i = r.count() - 1;
      while (i >= n && r.fieldName(i).compare(QString(k).remove(u'"'), Qt::CaseInsensitive) != 0) --i;
      if (i < n) return n > 0 ? 0 : -1;
      at.push_back(i);
    }
    Filler fill(n);
    std::shared_ptr<Cells> v;
    std::vector<qint64> row(at.size());
    try {
      while (q->next()) {
        if (!q->direct()) return n > 0 ? 0 : -1;
        // A Null rowid joins no row.
        bool joins = true;
        for (size_t k = 0; k < at.size(); ++k) {
          const RowReader::Field f = q->field(at[k]);
          if (f.kind == RowReader::Field::Null) joins = false;
          else if (f.kind != RowReader::Field::Int) return n > 0 ? 0 : -1;
          row[k] = f.whole;
        }
        if (!joins) continue;
        if (n > 0) {
          if ((z->rowids.size() / at.size()) % Lazy::kBlock == 0) {
            v = std::make_shared<Cells>();
            v->reset(n);
            fill.restart();
            aheadCells.push_back(v);
          }
          fill.push(*q, 0, *v);
        }
        z->rowids.insert(z->rowids.end(), row.begin(), row.end());
      }
    } catch (const std::exception&) {
      if (n > 0) return 0;
      throw;
    }
    return 1;
  };
  int keysRead = aheadItems.empty() ? 0 : readKeys(aheadItems);
  if (keysRead == 0) {
    aheadItems.clear();
    keysRead = readKeys({});
  }
  if (keysRead < 0) return false;
  z->rows = int(z->rowids.size() / size_t(std::max(1, z->keys)));
  z->blocks.resize(z->blockCount());
  z->gone.assign(size_t(z->rows), false);
  QSqlRecord record;
  if (z->rows > 0) {
    z->read(c, -1, 0, 1, &record);
  } else {
    RowReader q(c, z->rowsSql, {QStringLiteral("[]")});
    record = q.record();
    record.remove(0);
  }
  tx.commit();
  z->fields = record.count();
  z->items = items;
  if (z->items.size() != z->fields) z->items.clear();
  z->lastAsked.assign(size_t(z->fields), -2);
  setColumns(record);
  // Each field read ahead where its item is the field its name finds first.
  std::vector<std::pair<int, int>> kept;  // the item, and its place among those read ahead
  if (!z->items.isEmpty())
    for (size_t k = 0; k < aheadItems.size(); ++k)
      if (fieldIndex(ItemName(items[aheadItems[k]])) == aheadItems[k]) kept.emplace_back(aheadItems[k], int(k));
  for (size_t b = 0; b < aheadCells.size() && !kept.empty(); ++b) {
    Lazy::Block& block = z->blocks[b];
    if (block.rows) continue;
    block.fields.resize(size_t(z->fields));
    for (const auto& [i, k] : kept) block.fields[size_t(i)] = {aheadCells[b], k};
  }
  rowCount_ = z->rows;
  lazy_ = std::move(z);
  records_.resize(size_t(rowCount_));
  current_ = 0;
  return true;
}

QVariant RecordSet::lazyValue(int index, int field) const {
  Lazy& z = *lazy_;
  if (index != z.row) {
    z.askedBefore = index == z.row + 1 ? z.asked : 0;
    z.row = index;
    z.asked = 0;
  }
  int& last = z.lastAsked[size_t(field)];
  const bool walked = last == index - 1;
  if (last != index) {
    last = index;
    ++z.asked;
  }
  const size_t b = size_t(index / Lazy::kBlock), at = size_t(index % Lazy::kBlock);
  const Lazy::Block& block = z.blocks[b];
  if (!block.has(field)) {
    Connection c(z.path, Connection::ReadOnly);
    if (walked && z.askedBefore <= Lazy::kFewFields && !z.items.isEmpty())
      z.read(c, field, b, std::min(z.blockCount(), b + Lazy::kFieldBlocks));
    else
      z.read(c, -1, b, b + 1);
  }
  if (z.gone[size_t(index)]) rt::Raise(ErrRecordDeleted, "Record is deleted.");
  if (block.rows) return block.rows->at(at, field);
  const Lazy::Block::Field& f = block.fields[size_t(field)];
  return f.cells->at(at, f.at);
}

void RecordSet::readAhead(const std::vector<int>& fields) {
  if (!lazy_ || lazy_->items.isEmpty()) return;
  Lazy& z = *lazy_;
  std::vector<int> of;
  for (int f : fields)
    if (f >= 0 && f < z.fields && std::find(of.begin(), of.end(), f) == of.end()) of.push_back(f);
  if (of.empty()) return;
  const auto unread = [&](size_t b) {
    return std::any_of(of.begin(), of.end(), [&](int f) { return !z.blocks[b].has(f); });
  };
  std::optional<Connection> c;
  // Each run of blocks that lack one of the fields, in one read.
  for (size_t b = 0; b < z.blockCount();) {
    if (!unread(b)) {
      ++b;
      continue;
    }
    size_t end = b + 1;
    while (end < z.blockCount() && unread(end)) ++end;
    if (!c) c.emplace(z.path, Connection::ReadOnly);
    z.read(*c, of, b, end);
    b = end;
  }
}

void RecordSet::setQuery(const QString& sql, const QVariantList& params) {
  // The same query again keeps its parts: the writer sets its one query at every row.
  const bool same = !sql_.isEmpty() && sql == sql_;
  sql_ = sql;
  params_ = params;
  if (!same) byRowid_ = RowsByRowid::Parse(sql);
}

void RecordSet::refresh(const QString& path) {
  clear();
  if (sql_.isEmpty()) rt::Raise(rt::ErrDatabase, "The record set has no query");
  Connection c(path, Connection::ReadOnly);
  if (!byRowid_ || !refreshByRowid(c)) refresh(c);
  c.close();
}

void RecordSet::refresh(Connection& c) {
  clear();
  aheadNames_.clear();
  if (sql_.isEmpty()) rt::Raise(rt::ErrDatabase, "The record set has no query");
  {
    RowReader q(c, sql_, params_);
    setColumns(q.record());
    const int n = fields_.count();
    auto values = std::make_shared<Cells>();
    Cells& v = *values;
    v.reset(n);
    Filler fill(n);
    while (q.next()) {
      fill.push(q, 0, v);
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
    const Cells* cells = rowValues_.get();
    size_t at = size_t(index);
    if (lazy_) {
      Lazy& z = *lazy_;
      const Lazy::Block& block = z.blocks[size_t(index / Lazy::kBlock)];
      if (!block.rows) {
        Connection c(z.path, Connection::ReadOnly);
        z.read(c, -1, size_t(index / Lazy::kBlock), size_t(index / Lazy::kBlock) + 1);
      }
      if (z.gone[size_t(index)]) rt::Raise(ErrRecordDeleted, "Record is deleted.");
      cells = block.rows.get();
      at = size_t(index % Lazy::kBlock);
    }
    QSqlRecord made = fields_;
    const int n = fields_.count();
    for (int i = 0; i < n; ++i) made.setValue(i, cells->at(at, i));
    r = std::move(made);
  }
  return *r;
}

QVariant RecordSet::valueAt(int index, int field) const {
  if (index < 0 || index >= rowCount_) rt::Raise(ErrNoCurrentRecord, "No current record.");
  const int n = fields_.count();
  if (field < 0 || field >= n) rt::Raise(ErrItemNotFound, "Item not found in this collection.");
  if (lazy_) return lazyValue(index, field);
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
  if (lazy_ || other.lazy_) {
    if (lazy_ == other.lazy_) return true;
    for (int r = 0; r < rowCount_; ++r)
      for (int i = 0; i < fieldCount(); ++i)
        if (valueAt(r, i) != other.valueAt(r, i)) return false;
    return true;
  }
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
  lazy_.reset();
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
  // A writer stores the same fields row after row: their places stand from the row before.
  const bool sameWritten = begunOn && writtenVersion_ == fieldsVersion_ && int(written.size()) == n &&
                           writtenColumns_ == columns_;
  if (!sameWritten) {
    written.assign(size_t(n), -1);
    for (int i = 0; i < int(names_.size()); ++i) {
      const int f = columns_[size_t(i)];
      const int at = begunOn ? recordAt_[size_t(f)] : stored.indexOf(tableFields_[f]);
      if (at >= 0) written[size_t(at)] = i;
    }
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
    if (!sameWritten)
      for (const int j : storedWritten_)
        if (written[size_t(j)] < 0) values->others[size_t(j)] = recordBlank_[size_t(j)];
    for (int i = 0; i < int(names_.size()); ++i) {
      const int j = recordAt_[size_t(columns_[size_t(i)])];
      // Swapped: the row before's value goes with the written ones, which are let go below.
      if (j >= 0 && written[size_t(j)] == i) values->others[size_t(j)].swap(values_[size_t(i)]);
    }
  } else {
    values->reset(n);
    for (int j = 0; j < n; ++j) {
      const int w = written[size_t(j)];
      values->append(w >= 0 ? values_[size_t(w)] : begunOn ? recordBlank_[size_t(j)] : stored.value(j));
    }
  }
  values->storedBy = begunOn ? fieldsVersion_ : 0;
  if (!sameWritten) {
    storedWritten_.clear();
    if (begunOn)
      for (int j = 0; j < n; ++j)
        if (written[size_t(j)] >= 0) storedWritten_.push_back(j);
    writtenColumns_ = begunOn ? columns_ : std::vector<int>();
    writtenVersion_ = begunOn ? fieldsVersion_ : 0;
  }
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
  lazy_.reset();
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
