#pragma once
// A query of rows of some tables, each table's row found by its rowid: a query of keys gives
// the rowids, one row of them a row of the result and in its order, and each table is joined
// on one of its columns. As one SELECT text it runs as any other; a record set reads its keys
// at a refresh and a row's fields when they are asked for, and the text tells it the parts.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db {

struct RowsByRowid {
  // The select list, over the joined tables (no bound value in it: the keys take them all).
  QString items;
  // A SELECT whose rows, in order, are the result's rows: the keys' columns hold rowids.
  QString keys;
  struct Join {
    QString table;
    QString key;  // the keys' column that holds the table's rowid
  };
  std::vector<Join> joins;

  // SELECT items FROM (keys) AS "k" CROSS JOIN "table" ON "table".rowid = "k"."key" ...
  QString sql() const;
  // The parts of a text that sql() gives; none for any other text.
  static std::optional<RowsByRowid> Parse(const QString& sql);

  // The keys' columns that the joins name, each once, in the order of the joins.
  QStringList keyColumns() const;
  // The select list one item an entry: a field of the result each, unless an item gives many.
  QStringList itemList() const;
  // `select` on the rows of the rowids bound as one JSON array, an array of the keyColumns()
  // an entry; the entry's place comes first, as "#", and a row whose table row is gone is none.
  QString rowsSql(const QString& select) const;
};

}  // namespace db
