#pragma once
// A data control: a query with its bound values, the rows it last gave, and a current row
// that the readers take fields from. A refresh runs the query again on its own read-only
// connection and keeps a snapshot, so nothing stays open between reads. A refresh by path of
// rows found by their rowids (RowsByRowid) keeps their rowids and first rows only: the
// fields of the others are read, each on a connection of its own, as stored when first
// asked for, and a row gone by then raises 3167 (every field of a hundred thousand rows
// costs the engine many times the few fields a reader walks). A new row is begun in
// memory: its fields collect there (a later write of a field replaces the earlier one) and
// the update stores them with one INSERT, so a row never stored leaves nothing.
#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <algorithm>
#include <bit>
#include <memory>
#include <optional>
#include <vector>

#include "db/RowsByRowid.h"

namespace db {

class Connection;

// Error numbers of the desktop engine that the readers' reports carry.
inline constexpr int ErrNoCurrentRecord = 3021;
inline constexpr int ErrItemNotFound = 3265;
inline constexpr int ErrUpdateWithoutAddNew = 3020;
inline constexpr int ErrRecordDeleted = 3167;

class RecordSet {
 public:
  // The query the next refresh runs; the rows stay as they are until then.
  void setQuery(const QString& sql, const QVariantList& params = {});
  const QString& sql() const { return sql_; }
  // Runs the query on the database at `path` and stands on the first row (none when the
  // query gives no row). A failure raises, and the record set is then empty: no rows of an
  // earlier query are left to be read as if they were this one's.
  void refresh(const QString& path);
  // The same on a connection the caller holds open, for a run of queries in a row: every
  // row is read now, rows by rowid too (the caller's transaction sees what others don't).
  void refresh(Connection& c);

  int recordCount() const { return rowCount_; }
  bool bof() const { return current_ < 0 || rowCount_ == 0; }
  bool eof() const { return current_ >= rowCount_ || rowCount_ == 0; }
  void moveFirst();
  void moveNext();
  // Stands on the last row; raises 3021 when there is none.
  void moveLast();
  // A field of the current row, by name without regard to case (the first of two fields
  // of one name wins; a table-qualified name finds its table's column); raises 3021 when the record set stands on no row and 3265 when the
  // row has no such field. Null is an invalid-typed (null) QVariant.
  QVariant field(const QString& name) const;
  // The fields of the result by position, known also when the query gave no row.
  int fieldCount() const { return int(columns_names_.size()); }
  const QStringList& fieldNames() const { return columns_names_; }
  // Raises 3265 for a position the result lacks.
  QString fieldName(int index) const;
  // A field of the current row by position: 3021 without a row, 3265 outside the fields.
  QVariant field(int index) const;
  // The position of a field by name without regard to case, the first match; -1 for none.
  int fieldIndex(const QString& name) const;
  // The fields at `fields` of every row read now, in one query, for walks down them that
  // follow: rows by rowid are read otherwise a field and a few blocks at a time, and each
  // read finds every row's tables again. Nothing for any other record set, nor for a row
  // read already; a failure raises and leaves the rows as they were, to be read when asked.
  void readAhead(const std::vector<int>& fields);
  // Fields by name that the next refresh of rows by rowid reads for every row with the keys
  // themselves, in the same pass: a field it cannot read so is left to readAhead or the walk.
  void readAheadAtRefresh(const QStringList& names) { aheadNames_ = names; }
  // Row `index` of the result, wherever the record set stands (a grid's view); 3021 outside.
  const QSqlRecord& rowAt(int index) const;
  // A field of row `index` by position, wherever the record set stands, for a walk over
  // every row that needs no record of its own: 3021 outside the rows, 3265 outside the fields.
  QVariant valueAt(int index, int field) const;
  const QSqlRecord& current() const;
  // The same fields, in order, and the same rows, value for value.
  bool sameRows(const RecordSet& other) const;
  void clear();

  // Begins a new row of `table` (its fields as the database file has them); a row begun
  // earlier and not stored is dropped.
  void addNew(Connection& c, const QString& table);
  // What addNew reads of `table` read now, for a first row as quick as the later ones;
  // nothing while a row is begun.
  void prepare(Connection& c, const QString& table);
  bool adding() const { return adding_; }
  // Writes a field of the row begun: 3020 without one, 3265 for a field the table lacks.
  void setValue(const QString& name, const QVariant& value);
  // A field of the row begun as written so far; a field not written is Null.
  QVariant value(const QString& name) const;
  // The position among the table's fields that setValue finds `name` at, -1 for none; it
  // stays right while fieldsVersion() stays the same, so a writer of many rows finds it once.
  int tableFieldIndex(const QString& name) const { return tableField(name); }
  quint64 fieldsVersion() const { return fieldsVersion_; }
  // setValue and value by that position (`name` the field as the caller writes it): the
  // same errors, 3265 for a position of none.
  void setValue(int field, const QString& name, const QVariant& value);
  void setValue(int field, const QString& name, QVariant&& value);
  QVariant value(int field) const;
  // The fields written, in the order of their first write.
  QStringList writtenFields() const;
  // Stores the row begun with one INSERT on `c` (inside the caller's transaction when it
  // has one) and stands on the stored row, the record set's only row then: its fields as
  // written, the others Null. A failure raises and leaves the row begun, so the store may
  // be tried again.
  void update(Connection& c);
  // The same inside the caller's transaction, which the store then commits: a failure of
  // either raises as update's would and leaves the row begun (and the transaction open).
  void updateAndCommit(Connection& c);
  void cancelUpdate();
  // The statement update() stores a row of `table` with, prepared on `c` before the first.
  static void warmInsert(Connection& c, const QString& table);

  // The data control's Connect property (the database format it names). The file is
  // SQLite whatever it says; a window keeps it for what reads it.
  const QString& connect() const { return connect_; }
  void setConnect(const QString& connect) { connect_ = connect; }

 private:
  QString connect_;
  QString sql_;
  QVariantList params_;
  // An array that grows in blocks, each twice the one before, so that nothing read is ever
  // copied and a single row takes little room; clear() keeps the blocks for the next rows.
  template <class T>
  class Blocks {
   public:
    size_t size() const { return size_; }
    const T& operator[](size_t i) const {
      const size_t j = i + kFirst;
      const int b = int(std::bit_width(j)) - 1 - kFirstBits;
      return blocks_[size_t(b)][j - (kFirst << b)];
    }
    // Inlined: a read pushes every field of every row.
    [[gnu::always_inline]] void push_back(T v) {
      if (left_ == 0) nextBlock();
      *at_++ = v;
      --left_;
      ++size_;
    }
    // n values at once, copied across a block's end.
    void append(const T* from, size_t n) {
      while (n > 0) {
        if (left_ == 0) nextBlock();
        const size_t k = std::min(n, left_);
        std::copy_n(from, k, at_);
        at_ += k;
        left_ -= k;
        size_ += k;
        from += k;
        n -= k;
      }
    }
    void clear() {
      size_ = 0;
      used_ = 0;
      left_ = 0;
    }

   private:
    static constexpr int kFirstBits = 8;
    static constexpr size_t kFirst = size_t(1) << kFirstBits;
    void nextBlock() {
      const size_t n = kFirst << used_;
      if (used_ == blocks_.size()) blocks_.push_back(std::make_unique_for_overwrite<T[]>(n));
      at_ = blocks_[used_++].get();
      left_ = n;
    }
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t used_ = 0, size_ = 0, left_ = 0;
    T* at_ = nullptr;
  };
  // The rows' fields, row after row: each a kind and, unless it is Null, eight bytes (a
  // number, or the place of its text); a value is made when a reader asks for it, and a row's
  // record when a reader first asks for it: the values and records of thousands of rows of
  // hundreds of fields cost many times the read itself, and so does the room of their Nulls.
  struct Cells {
    enum Kind : quint8 { Null, Int, Int32, Real, Text, Blob, Other };
    // A cell is its kind over the place of its eight bytes among those of its row's group of
    // kGroup fields (a row has one group unless it has more fields than that).
    static constexpr int kPlaceBits = 13;
    static constexpr int kGroup = 1 << kPlaceBits;
    int fields = 0;  // a row's; set before the first push
    Blocks<quint16> cells;
    Blocks<quint64> bits;
    Blocks<size_t> groupStart;  // per row and group: the place of its first eight bytes
    size_t size() const { return cells.size(); }
    quint8 kind(size_t row, int field) const { return quint8(cells[row * size_t(fields) + size_t(field)] >> kPlaceBits); }
    quint64 bitsAt(size_t row, int field) const {
      const quint16 c = cells[row * size_t(fields) + size_t(field)];
      if ((c >> kPlaceBits) == Null) return 0;
      const size_t groups = size_t((fields + kGroup - 1) / kGroup);
      return bits[groupStart[row * groups + size_t(field / kGroup)] + (c & (kGroup - 1))];
    }
    [[gnu::always_inline]] void push(quint8 kind, quint64 b) {
      if (field_ % kGroup == 0) {
        groupStart.push_back(bits.size());
        place_ = 0;
      }
      if (kind == Null) {
        cells.push_back(0);
      } else {
        cells.push_back(quint16((kind << kPlaceBits) | place_++));
        bits.push_back(b);
      }
      if (++field_ == fields) field_ = 0;
    }
    // A whole row at once, kinds[i] and bits[i] its field i's (bits unread for a Null):
    // the row is laid out beside the store and copied in, no field's push tested alone.
    void pushRow(const quint8* kinds, const quint64* b) {
      rowCells_.resize(size_t(fields));
      rowBits_.resize(size_t(fields));
      size_t placed = 0;
      for (int g = 0; g < fields; g += kGroup) {
        groupStart.push_back(bits.size() + placed);
        const int end = std::min(fields, g + kGroup);
        const size_t groupFirst = placed;
        for (int i = g; i < end; ++i) {
          const quint8 k = kinds[i];
          rowCells_[size_t(i)] = k == Null ? quint16(0) : quint16((k << kPlaceBits) | (placed - groupFirst));
          rowBits_[placed] = b[i];
          placed += k != Null;
        }
      }
      cells.append(rowCells_.data(), size_t(fields));
      bits.append(rowBits_.data(), placed);
    }
    // Empty for rows of `n` fields, its room kept.
    void reset(int n) {
      fields = n;
      cells.clear();
      bits.clear();
      groupStart.clear();
      texts.clear();
      blobs.clear();
      others.clear();
      field_ = place_ = 0;
    }
    std::vector<QString> texts;  // a text repeated down its column is kept once
    std::vector<QByteArray> blobs;
    std::vector<QVariant> others;  // what the driver read itself
    // The fields version of the store that laid out a row of Others, one a field; 0 for a read.
    quint64 storedBy = 0;
    QVariant at(size_t row, int field) const;
    void append(const QVariant& v);

   private:
    int field_ = 0, place_ = 0;  // where the next push goes in its row and its group
    std::vector<quint16> rowCells_;  // pushRow's row as laid out
    std::vector<quint64> rowBits_;
  };
  // Puts the fields of a reader's rows among a store's cells.
  class Filler;
  // The rows of a query of rows by rowid, read as they are asked for; shared by the copies.
  struct Lazy;
  std::optional<RowsByRowid> byRowid_;  // the query's parts, when it has that form
  QStringList aheadNames_;  // for the next refresh only
  std::shared_ptr<Lazy> lazy_;
  bool refreshByRowid(Connection& c);  // false: the query is read as any other
  QVariant lazyValue(int index, int field) const;
  // Shared by the copies (a copy is a cheap snapshot) and never changed once read.
  // Made non-const: the writer's next row may take over the room of a set no copy shares.
  std::shared_ptr<const Cells> rowValues_ = std::make_shared<Cells>();
  mutable std::vector<std::optional<QSqlRecord>> records_;
  QSqlRecord fields_;  // the result's fields, without values
  int rowCount_ = 0;
  int current_ = -1;
  QStringList columns_names_;
  QHash<QString, int> columns_folded_;  // case-folded name: its first position
  void setColumns(const QSqlRecord& r);
  bool adding_ = false;
  QString table_;
  // The table's fields and their look-up, kept from row to row while the table stays the same.
  QStringList tableFields_;
  quint64 fieldsVersion_ = 0;
  QHash<QString, int> exact_;
  QHash<QString, int> folded_;  // case-folded names
  std::vector<int> slot_;       // per table field: its place among the written ones, or -1
  std::vector<int> columns_;    // per written field: its table field
  static const QString& FullRowInsert(const QString& table, int columns);
  std::vector<int> recordAt_;   // per table field: its place in the connection's table record
  QStringList recordNames_;     // the table record's names, and its values before any is set
  std::vector<QVariant> recordBlank_;
  QHash<QString, int> recordFolded_;  // the table record's case-folded names: first position
  void takeTable(Connection& c, const QString& table);
  std::vector<QString> names_;  // fields written, in the order of their first write
  std::vector<QVariant> values_;
  void store(Connection& c, bool commit);
  static const QString& CommitSql();
  // Where the row stored last was written (positions in the table record): its cells hold
  // the blank record's values elsewhere.
  std::vector<int> storedWritten_;
  std::vector<int> written_;  // per stored field: its place among the written ones
  // The fields (and their table's layout) written_ and storedWritten_ were made for, when
  // the row was stored on the table record it was begun on; 0, for no such row.
  std::vector<int> writtenColumns_;
  quint64 writtenVersion_ = 0;
  // The INSERT of the last row stored, for the same fields in the same order.
  QString insertTable_;
  std::vector<int> insertColumns_;
  QString insertSql_;
  int tableField(const QString& name) const;
  int indexOfWritten(const QString& name) const;
};

}  // namespace db
