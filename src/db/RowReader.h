#pragma once
// The rows of one statement for reads of thousands of rows of many fields. The driver
// prepares, binds and runs the statement (its errors and its fields are exec's), the rows are
// then stepped on the engine's own statement, and a field becomes a value only when asked:
// the driver's per-row copy of every field into a cache, and out again, would cost more
// than the read itself.
#include <QByteArrayView>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantList>

struct sqlite3_stmt;

namespace db {

class Connection;

class RowReader {
 public:
  RowReader(Connection& c, const QString& sql, const QVariantList& params = {});
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;

  // The result's fields (names and types, no values).
  QSqlRecord record() const { return query_.record(); }
  int count() const { return count_; }
  // To the next row; false after the last. A failing step raises.
  bool next();
  bool isNull(int k) const;
  // A field as QSqlQuery::value gives it: a whole number as qlonglong, a real as double, a
  // text as QString, a blob as QByteArray, a Null as a null QString.
  QVariant value(int k) const;
  // The same, a Null as no value at all.
  QVariant cell(int k) const;
  // A field as the engine holds it on the current row, each type read as the driver reads
  // it, for a reader that keeps the fields in a form of its own; its text and bytes stand
  // until the next row. Only while `direct()`: otherwise the driver reads the rows (value).
  struct Field {
    enum Kind : quint8 { Null, Int, Int32, Real, Text, Blob } kind = Null;
    qint64 whole = 0;
    double real = 0;
    QStringView text;
    QByteArrayView bytes;
  };
  bool direct() const { return started_ && !done_ && stmt_; }
  // With TextBytes a text comes as its bytes in the engine's UTF-8 (`bytes`), not made into
  // UTF-16: a reader that has seen the text before needs no more; text() makes it.
  enum TextForm { TextAsUtf16, TextBytes };
  Field field(int k, TextForm form = TextAsUtf16) const;
  // Fields first to first + n - 1 into out[0] to out[n - 1], as field() reads them, for a
  // reader of many fields a row: the engine is asked once a field. Only the members of a
  // field's kind are set.
  void fields(int first, int n, Field* out, TextForm form = TextAsUtf16) const;
  QStringView text(int k) const;

 private:
  QVariant read(int k, const QVariant& null) const;
  QString path_;
  QSqlQuery query_;
  sqlite3_stmt* stmt_ = nullptr;
  int count_ = 0;
  QSql::NumericalPrecisionPolicy precision_ = QSql::HighPrecision;  // the driver's reading of reals
  bool started_ = false;  // the driver's first row taken
  bool done_ = false;
};

}  // namespace db
