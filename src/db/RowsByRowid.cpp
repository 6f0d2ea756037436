/*
 * Joins a select list, a query of keys and a list of joins into one SELECT text, and takes such a
 * text apart again. Parse walks the list and the keys with Scan, so quotes and brackets inside
 * them cannot end a part early, and checks the tail against the fixed form sql() writes. rowsSql
 * goes back through sql() with the keys swapped for a bound JSON array.
 */
#include "db/RowsByRowid.h"

#include <QRegularExpression>

#include "db/Database.h"

namespace db {

namespace {

const QString kAlias = QStringLiteral("\"k\"");

// A walk over a statement's text that steps over its quoted strings and names whole and
// keeps the depth of its brackets.
struct Scan {
  // Held by reference: the text must outlive the walk.
  const QString& s;
  qsizetype i = 0;
  int depth = 0;
  bool values = false;  // a bound value met outside quotes

  bool at(QStringView what) const { return QStringView(s).sliced(i).startsWith(what); }
  // One character or one quoted text on; false at the end, at a comment or an open quote.
  bool step() {
    if (i >= s.size()) return false;
    const QChar c = s[i];
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
      const QChar close = c == u'[' ? QChar(u']') : c;
      for (qsizetype j = i + 1; j < s.size(); ++j) {
        if (s[j] != close) continue;
        // A doubled quote stays inside the text: 'it''s' is passed as one. Square brackets have no
        // such escape.
        if (close != u']' && j + 1 < s.size() && s[j + 1] == close) {
          ++j;
          continue;
        }
        i = j + 1;
        return true;
      }
      return false;
    }
    if (at(u"--") || at(u"/*")) return false;
    if (c == u'(') ++depth;
    if (c == u')') --depth;
    if (c == u'?' || c == u':' || c == u'@' || c == u'$') values = true;
    ++i;
    return true;
  }
};

QString Unquoted(const QString& quoted) { return quoted.sliced(1, quoted.size() - 2).replace("\"\"", "\""); }

}  // namespace

QString RowsByRowid::sql() const {
  QString out = "SELECT " + items + " FROM (" + keys + ") AS " + kAlias;
  // SQLite never reorders a CROSS JOIN, so the keys stay the outer loop and their order is the
  // result's.
  for (const Join& j : joins)
    out += " CROSS JOIN " + Quote(j.table) + " ON " + Quote(j.table) + ".rowid = " + kAlias + "." + Quote(j.key);
  return out;
}

std::optional<RowsByRowid> RowsByRowid::Parse(const QString& sql) {
  static const QString select = QStringLiteral("SELECT "), from = QStringLiteral(" FROM (");
  if (!sql.startsWith(select)) return std::nullopt;
  RowsByRowid r;
  Scan scan{sql, select.size()};
  // Only a FROM outside brackets ends the items; one in a subquery, as in (SELECT a FROM (b)),
  // lies at depth 1 and is passed over.
  while (!(scan.depth == 0 && scan.at(from)))
    if (scan.depth < 0 || !scan.step()) return std::nullopt;
  // The items read the tables alone: the keys' own columns are not theirs to name.
  if (scan.values || scan.i == select.size()) return std::nullopt;
  r.items = sql.sliced(select.size(), scan.i - select.size());
  if (r.items.contains(kAlias)) return std::nullopt;
  scan.i += from.size();
  // The jump over `from` passed its open bracket without step(), so the depth is set by hand; the
  // keys end at the bracket that closes it.
  scan.depth = 1;
  const qsizetype keysFrom = scan.i;
  while (!(scan.depth == 1 && scan.i < sql.size() && sql[scan.i] == u')'))
    if (!scan.step()) return std::nullopt;
  r.keys = sql.sliced(keysFrom, scan.i - keysFrom);
  static const QString name = QStringLiteral(R"("(?:[^"]|"")+")");
  static const QRegularExpression whole("^\\) AS \"k\"(?: CROSS JOIN " + name + " ON " + name + "\\.rowid = \"k\"\\." +
                                        name + ")+$");
  static const QRegularExpression join(" CROSS JOIN (" + name + ") ON (" + name + ")\\.rowid = \"k\"\\.(" + name + ")");
  const QString rest = sql.sliced(scan.i);
  // The whole tail is matched first, as globalMatch would skip text between joins unnoticed.
  if (!whole.match(rest).hasMatch()) return std::nullopt;
  for (auto it = join.globalMatch(rest); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(1) != m.captured(2)) return std::nullopt;
    r.joins.push_back({Unquoted(m.captured(1)), Unquoted(m.captured(3))});
  }
  return r;
}

QStringList RowsByRowid::keyColumns() const {
  QStringList out;
  for (const Join& j : joins)
    if (!out.contains(j.key)) out << j.key;
  return out;
}

QStringList RowsByRowid::itemList() const {
  QStringList out;
  Scan scan{items};
  qsizetype start = 0;
  while (scan.i < items.size()) {
    // Commas inside brackets do not split: "a, max(b, c)" gives two items.
    if (scan.depth == 0 && items[scan.i] == u',') {
      out << items.sliced(start, scan.i - start).trimmed();
      start = scan.i + 1;
    }
    if (!scan.step()) return {};
  }
  out << items.sliced(start).trimmed();
  return out;
}

QString RowsByRowid::rowsSql(const QString& select) const {
  QString k = QStringLiteral("SELECT key AS \"#\"");
  const QStringList columns = keyColumns();
  // Column i is element i of the entry: with columns "a" and "b", [5,9] gives a = 5 and b = 9.
  for (int i = 0; i < columns.size(); ++i) k += QStringLiteral(", value ->> %1 AS ").arg(i) + Quote(columns[i]);
  RowsByRowid rows = *this;
  // These items name the keys' alias, so Parse refuses the resulting text.
  rows.items = kAlias + ".\"#\", " + select;
  rows.keys = k + " FROM json_each(?)";
  return rows.sql();
}

}  // namespace db
