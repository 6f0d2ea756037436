#include "database/RecordSet.h"

#include "database/Database.h"
#include "platform/RuntimeError.h"

namespace db {

void RecordSet::setQuery(const QString& sql, const QVariantList& params) {
  sql_ = sql;
  params_ = params;
}

void RecordSet::refresh(const QString& path) {
  clear();
  if (sql_.isEmpty()) rt::Raise(rt::ErrDatabase, "The record set has no query");
  Connection c(path, Connection::ReadOnly);
  rows_ = c.rows(sql_, params_);
  c.close();
  current_ = 0;  // on the first row; an empty set is at its start and its end at once
}

void RecordSet::moveFirst() {
  if (rows_.empty()) rt::Raise(ErrNoCurrentRecord, "No current record.");
  current_ = 0;
}

void RecordSet::moveNext() {
  if (eof()) rt::Raise(ErrNoCurrentRecord, "No current record.");
  ++current_;
}

const QSqlRecord& RecordSet::current() const {
  if (current_ < 0 || current_ >= int(rows_.size())) rt::Raise(ErrNoCurrentRecord, "No current record.");
  return rows_[size_t(current_)];
}

QVariant RecordSet::field(const QString& name) const {
  const QSqlRecord& r = current();
  const int i = r.indexOf(name);
  if (i < 0) rt::Raise(ErrItemNotFound, "Item not found in this collection.");
  return r.value(i);
}

void RecordSet::clear() {
  rows_.clear();
  current_ = -1;
}

void RecordSet::addNew(Connection& c, const QString& table) {
  cancelUpdate();
  const QStringList fields = c.fieldNames(table);
  if (fields.isEmpty()) rt::Raise(rt::ErrDatabase, "The table " + table + " does not exist");
  table_ = table;
  tableFields_ = fields;
  adding_ = true;
}

int RecordSet::indexOfWritten(const QString& name) const {
  for (int i = 0; i < names_.size(); ++i)
    if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void RecordSet::setValue(const QString& name, const QVariant& value) {
  if (!adding_) rt::Raise(ErrUpdateWithoutAddNew, "Update or CancelUpdate without AddNew or Edit.");
  if (!tableFields_.contains(name, Qt::CaseInsensitive))
    rt::Raise(ErrItemNotFound, "Item not found in this collection.");
  const int i = indexOfWritten(name);
  if (i >= 0) {
    values_[i] = value;
  } else {
    names_ << name;
    values_ << value;
  }
}

QVariant RecordSet::value(const QString& name) const {
  if (!adding_) rt::Raise(ErrUpdateWithoutAddNew, "Update or CancelUpdate without AddNew or Edit.");
  if (!tableFields_.contains(name, Qt::CaseInsensitive))
    rt::Raise(ErrItemNotFound, "Item not found in this collection.");
  const int i = indexOfWritten(name);
  return i >= 0 ? values_[i] : QVariant();
}

QStringList RecordSet::writtenFields() const { return names_; }

void RecordSet::update(Connection& c) {
  if (!adding_) rt::Raise(ErrUpdateWithoutAddNew, "Update or CancelUpdate without AddNew or Edit.");
  InsertRow(c, table_, names_, values_);
  // The row stored is the current one, as written (not read back): a writer of many rows
  // keeps one row, not every row it stored.
  QSqlRecord stored = c.tableRecord(table_);
  for (int i = 0; i < names_.size(); ++i) {
    const int at = stored.indexOf(names_[i]);
    if (at >= 0) stored.setValue(at, values_[i]);
  }
  cancelUpdate();
  rows_.assign(1, stored);
  current_ = 0;
}

void RecordSet::cancelUpdate() {
  adding_ = false;
  table_.clear();
  tableFields_.clear();
  names_.clear();
  values_.clear();
}

}  // namespace db
