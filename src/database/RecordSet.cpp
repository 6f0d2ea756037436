/*
 * Keeps one query's rows in memory with a current position, and builds new table rows one at a
 * time for insertion. Reading goes from setQuery through refresh to the move and field calls;
 * writing goes from addNew through setValue to update. Both paths end in the same rows, position
 * and column look-ups, so a finished update replaces what an earlier refresh read. The pending row
 * is held apart from these until update stores it.
 */
#include "database/RecordSet.h"

#include "database/Database.h"
#include "platform/RuntimeError.h"

namespace db {

void RecordSet::setQuery(const QString& sql, const QVariantList& params) {
  sql_ = sql;
  params_ = params;
}

void RecordSet::refresh(const QString& path) {
  // Emptied before the connection is opened, so a database that fails to open leaves no old rows
  // behind.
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
    // The rows are copied out and the query ends with this block, so the caller can close the
    // connection as soon as this returns.
    QSqlQuery q = c.exec(sql_, params_);
    setColumns(q.record());
    while (q.next()) rows_.push_back(q.record());
  }
  current_ = 0;  // on the first row; an empty set is at its start and its end at once
}

void RecordSet::moveFirst() {
  if (rows_.empty()) rt::Raise(ErrNoCurrentRecord, "No current record.");
  current_ = 0;
}

// The step off the last row is allowed and gives eof: with 3 rows current_ runs 0, 1, 2, 3, and
// only the next call raises.
void RecordSet::moveNext() {
  if (eof()) rt::Raise(ErrNoCurrentRecord, "No current record.");
  ++current_;
}

void RecordSet::moveLast() {
  if (rows_.empty()) rt::Raise(ErrNoCurrentRecord, "No current record.");
  current_ = int(rows_.size()) - 1;
}

void RecordSet::setColumns(const QSqlRecord& r) {
  columns_names_.clear();
  columns_folded_.clear();
  for (int i = 0; i < r.count(); ++i) columns_names_ << r.fieldName(i);
  // Walked backwards, so that of two fields of one name the first is the one kept.
  for (int i = r.count() - 1; i >= 0; --i) columns_folded_.insert(r.fieldName(i).toCaseFolded(), i);
}

int RecordSet::fieldIndex(const QString& name) const { return columns_folded_.value(name.toCaseFolded(), -1); }

QString RecordSet::fieldName(int index) const {
  if (index < 0 || index >= columns_names_.size()) rt::Raise(ErrItemNotFound, "Item not found in this collection.");
  return columns_names_[index];
}

// The row is checked before the index, so standing on no row is reported as such even when the
// index is wrong too.
QVariant RecordSet::field(int index) const {
  const QSqlRecord& r = current();
  if (index < 0 || index >= r.count()) rt::Raise(ErrItemNotFound, "Item not found in this collection.");
  return r.value(index);
}

const QSqlRecord& RecordSet::rowAt(int index) const {
  if (index < 0 || index >= int(rows_.size())) rt::Raise(ErrNoCurrentRecord, "No current record.");
  return rows_[size_t(index)];
}

const QSqlRecord& RecordSet::current() const {
  if (current_ < 0 || current_ >= int(rows_.size())) rt::Raise(ErrNoCurrentRecord, "No current record.");
  return rows_[size_t(current_)];
}

QVariant RecordSet::field(const QString& name) const {
  const QSqlRecord& r = current();
  int i = fieldIndex(name);
  // A name the result does not have as it stands may still name a column by its table
  // ("Samples.System ID" in a join), as the engine's own look-up allows.
  if (i < 0) i = r.indexOf(name);
  if (i < 0 || i >= r.count()) rt::Raise(ErrItemNotFound, "Item not found in this collection.");
  return r.value(i);
}

// The query and its values stay, so refresh can run again; a row begun by addNew is not touched
// either.
void RecordSet::clear() {
  rows_.clear();
  current_ = -1;
  columns_names_.clear();
  columns_folded_.clear();
}

void RecordSet::addNew(Connection& c, const QString& table) {
  // Must come before slot_ is resized: it resets slots by the column numbers of the previous field
  // list.
  cancelUpdate();
  const QStringList fields = c.fieldNames(table);
  if (fields.isEmpty()) rt::Raise(rt::ErrDatabase, "The table " + table + " does not exist");
  // The look-ups depend on the field list alone, so adding many rows to one table builds them
  // once.
  if (fields != tableFields_) {
    tableFields_ = fields;
    exact_.clear();
    folded_.clear();
    for (int i = 0; i < fields.size(); ++i) {
      exact_.insert(fields[i], i);
      folded_.insert(fields[i].toCaseFolded(), i);
    }
    // For each table field, its position among the written values, or -1 while it is unwritten.
    slot_.assign(size_t(fields.size()), -1);
    // The old column numbers may now name other fields; with them gone, update builds its
    // statement anew once a field is written.
    insertColumns_.clear();
    const QSqlRecord r = c.tableRecord(table);
    recordAt_.resize(size_t(fields.size()));
    for (int i = 0; i < fields.size(); ++i) recordAt_[size_t(i)] = r.indexOf(fields[i]);
  }
  table_ = table;
  adding_ = true;
}

// The exact spelling wins, so two fields that differ only in case can both be reached; the folded
// look-up serves other spellings.
int RecordSet::tableField(const QString& name) const {
  if (auto it = exact_.constFind(name); it != exact_.cend()) return *it;
  return folded_.value(name.toCaseFolded(), -1);
}

// Gives -1 both for a field the table lacks and for one not yet written.
int RecordSet::indexOfWritten(const QString& name) const {
  const int f = tableField(name);
  return f >= 0 ? slot_[size_t(f)] : -1;
}

void RecordSet::setValue(const QString& name, const QVariant& value) {
  if (!adding_) rt::Raise(ErrUpdateWithoutAddNew, "Update or CancelUpdate without AddNew or Edit.");
  const int f = tableField(name);
  if (f < 0) rt::Raise(ErrItemNotFound, "Item not found in this collection.");
  int& at = slot_[size_t(f)];
  // A second write replaces the value in place. Writing A, B, then A again leaves two values, with
  // A still first.
  if (at >= 0) {
    values_[at] = value;
  } else {
    at = int(names_.size());
    // names_, values_ and columns_ grow together and must stay parallel: update pairs them by
    // position.
    names_ << name;
    values_ << value;
    columns_.push_back(f);
  }
}

QVariant RecordSet::value(const QString& name) const {
  if (!adding_) rt::Raise(ErrUpdateWithoutAddNew, "Update or CancelUpdate without AddNew or Edit.");
  const int f = tableField(name);
  if (f < 0) rt::Raise(ErrItemNotFound, "Item not found in this collection.");
  const int at = slot_[size_t(f)];
  // A field not yet written reads as a null value, while an unknown name raises.
  return at >= 0 ? values_[at] : QVariant();
}

QStringList RecordSet::writtenFields() const { return names_; }

void RecordSet::update(Connection& c) {
  if (!adding_) rt::Raise(ErrUpdateWithoutAddNew, "Update or CancelUpdate without AddNew or Edit.");
  // The statement is reused while the table and the written columns, in their order, stay the
  // same. Columns {0, 2} give two quoted names and "(?, ?)"; writing them as {2, 0} builds it
  // again, since the values are bound in that order.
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
  // If this raises, the pending row is still whole, because it is dropped only after the insert.
  c.run(insertSql_, values_);
  // The row stored is the current one, as written (not read back): a writer of many rows
  // keeps one row, not every row it stored.
  QSqlRecord stored = c.tableRecord(table_);
  // The positions kept by addNew hold only while the record has as many fields as the table list;
  // otherwise each field is found by name.
  const bool sameRecord = stored.count() == tableFields_.size();
  for (int i = 0; i < names_.size(); ++i) {
    const int f = columns_[size_t(i)];
    const int at = sameRecord ? recordAt_[size_t(f)] : stored.indexOf(tableFields_[f]);
    if (at >= 0) stored.setValue(at, values_[i]);
  }
  // Only now, since the loop above still needs the written columns and values.
  cancelUpdate();
  setColumns(stored);
  rows_.assign(1, stored);
  current_ = 0;
}

void RecordSet::cancelUpdate() {
  adding_ = false;
  table_.clear();
  // Resets just the slots that were written, so it must run before columns_ is emptied. The field
  // look-ups and the insert statement stay for the next row.
  for (const int f : columns_) slot_[size_t(f)] = -1;
  columns_.clear();
  names_.clear();
  values_.clear();
}

}  // namespace db
