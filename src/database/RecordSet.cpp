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

}  // namespace db
