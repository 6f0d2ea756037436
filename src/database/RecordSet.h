#pragma once
// The read side of a data control: a query with its bound values, the rows it last gave,
// and a current row that the readers take fields from. A refresh runs the query again on
// its own read-only connection and keeps a snapshot, so nothing stays open between reads.
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

namespace db {

// Error numbers of the desktop engine that the readers' reports carry.
inline constexpr int ErrNoCurrentRecord = 3021;
inline constexpr int ErrItemNotFound = 3265;

class RecordSet {
 public:
  // The query the next refresh runs; the rows stay as they are until then.
  void setQuery(const QString& sql, const QVariantList& params = {});
  const QString& sql() const { return sql_; }
  // Runs the query on the database at `path` and stands on the first row (none when the
  // query gives no row). A failure raises, and the record set is then empty: no rows of an
  // earlier query are left to be read as if they were this one's.
  void refresh(const QString& path);

  int recordCount() const { return int(rows_.size()); }
  bool bof() const { return current_ < 0 || rows_.empty(); }
  bool eof() const { return current_ >= int(rows_.size()) || rows_.empty(); }
  void moveFirst();
  void moveNext();
  // A field of the current row, by name without regard to case; raises 3021 when the
  // record set stands on no row and 3265 when the row has no such field. Null is an
  // invalid-typed (null) QVariant.
  QVariant field(const QString& name) const;
  const QSqlRecord& current() const;
  void clear();

 private:
  QString sql_;
  QVariantList params_;
  std::vector<QSqlRecord> rows_;
  int current_ = -1;
};

}  // namespace db
