/*
 * Moves experiment data between SQLite files: it exports a selection to a new file, adds an
 * exported file's rows to the main database, and rebuilds the main database on a copy of the
 * standard file. The other file is attached read-only as src, imp or bak, and rows are copied over
 * the columns both sides share. Export and update fill a temporary copy beside the target and
 * replace the target only at the end. Import writes into the main database directly, in one
 * transaction. Files from elsewhere are checked before their rows are copied.
 */
#include "database/exchange/DatabaseExchange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <optional>
#include <sqlite3.h>

#include "db/Database.h"
#include "db/Schema.h"
#include "platform/RuntimeError.h"

namespace exchange {

namespace {

// The order must match the array of conditions in ExportDatabase, which pairs the two by index.
const char* const kRunTables[] = {dbschema::kSamples, dbschema::kExperiments, dbschema::kMeasurements};

// A table and the columns that identify one of its rows. CheckStandardFile leaves the keys empty,
// and then only the table's presence is checked.
struct KeyedTable {
  QString table;
  QStringList keys;
};
// Experiments must come before measurements: ImportTable accepts a measurement only if its
// experiment is already in the main database.
const KeyedTable kImportTables[] = {
    {dbschema::kSamples, {"System ID", "Sample Date"}},
    {dbschema::kExperiments, {"System ID", "Experiment Date"}},
    {dbschema::kMeasurements, {"System ID", "Experiment Date", "Measurement Date"}},
    {dbschema::kMaterials, {"Name"}},
};

QString In(const QString& schema, const QString& table) { return db::Quote(schema) + "." + db::Quote(table); }

// A table that does not exist gives an empty list, not an error. UpdateMainDatabase relies on this
// to find out whether both files have the accounts table.
QStringList ColumnsOf(db::Connection& c, const QString& schema, const QString& table) {
  QStringList out;
  for (const QSqlRecord& r : c.rows("SELECT name FROM pragma_table_info(?, ?) ORDER BY cid", {table, schema}))
    out << r.value(0).toString();
  return out;
}

// The target's columns that the source has too, in the target's order; names match without case.
QStringList SharedColumns(db::Connection& c, const QString& target, const QString& source, const QString& table) {
  const QStringList from = ColumnsOf(c, source, table);
  QStringList out;
  // The target's spelling is kept and serves for the source as well, because SQLite matches column
  // names without regard to case.
  for (const QString& name : ColumnsOf(c, target, table))
    if (from.contains(name, Qt::CaseInsensitive)) out << name;
  return out;
}

QString QuotedList(const QStringList& names) {
  QStringList q;
  for (const QString& n : names) q << db::Quote(n);
  return q.join(", ");
}

// INSERT [OR IGNORE] INTO target.table (shared) SELECT shared FROM source.table [AS table] [where];
// the rows the target took.
int CopyRows(db::Connection& c, const QString& target, const QString& source, const QString& table,
             const Where& where, bool ignoreRefused) {
  const QStringList cols = SharedColumns(c, target, source, table);
  if (cols.isEmpty()) rt::Raise(rt::ErrDatabase, "The tables \"" + table + "\" share no columns");
  const QString list = QuotedList(cols);
  // The source is aliased to its bare table name, so a condition can name its columns as
  // table.column whichever schema the rows come from. The condition is appended directly and must
  // bring its own leading space and WHERE; an empty one copies the whole table.
  QSqlQuery q = c.exec(QString("INSERT%1 INTO %2 (%3) SELECT %3 FROM %4 AS %5%6")
                           .arg(ignoreRefused ? " OR IGNORE" : "", In(target, table), list, In(source, table),
                                db::Quote(table), where.sql),
                       where.values);
  // With OR IGNORE the rows that a constraint refused are not in this number, so the caller can
  // compare it with the rows offered.
  return q.numRowsAffected();
}

// The path is bound as a value, while the schema name has to be quoted into the statement because
// SQLite cannot bind an identifier. The URI's read-only mode makes the engine refuse writes to the
// attached file.
void Attach(db::Connection& c, const QString& path, const QString& schema) {
  c.exec("ATTACH DATABASE ? AS " + db::Quote(schema), {ReadOnlyUri(path)});
}

// SQLite refuses to detach inside a transaction, so the callers do it after the transaction's
// scope has ended.
void Detach(db::Connection& c, const QString& schema) { c.exec("DETACH DATABASE " + db::Quote(schema)); }

// A temporary file beside `target`, no stale one of that name left.
QString BesideTarget(const QString& target, const char* suffix) {
  // The suffix is added to the full path, so the temporary file lies in the target's own folder.
  const QString tmp = target + suffix;
  QFile::remove(tmp);
  return tmp;
}

[[noreturn]] void Fail(const QString& text) { rt::Raise(rt::ErrDatabase, text); }

// Looked at before any open: a named pipe would hold the reader until something writes to it.
// `named` leads the message, naming the file.
void RequireDatabaseFile(const QString& path, const QString& named) {
  // An empty text means the file is of a usable kind. Otherwise the error number tells a missing
  // file from something that exists but cannot serve as a database.
  const QString problem = db::FileKindProblem(path);
  if (!problem.isEmpty())
    rt::Raise(QFileInfo::exists(path) ? rt::ErrPathFileAccess : rt::ErrFileNotFound, named + " " + problem);
}

void CopyStandard(const QString& standardPath, const QString& tmp) {
  RequireDatabaseFile(standardPath, "The standard database " + standardPath);
  QString why;
  if (!db::CopyFileSynced(standardPath, tmp, &why)) rt::Raise(rt::ErrPathFileAccess, why);
}

// Checks the finished file and puts it in the target's place.
void PutInPlace(const QString& tmp, const QString& target, const std::function<void()>& beforeReplace = {}) {
  // The target is not touched until the last step. The file is checked, then forced to disk, then
  // the caller's hook runs; if any of these fails, the old target is still in place and Building
  // removes the temporary file.
  QString why;
  if (!db::IntegrityCheck(tmp, &why)) Fail(why);
  if (!db::SyncFile(tmp, &why)) rt::Raise(rt::ErrPathFileAccess, why);
  if (beforeReplace) beforeReplace();
  if (!db::ReplaceFile(tmp, target, &why)) rt::Raise(rt::ErrPathFileAccess, why);
}

// Runs `build` on a file under construction; any failure removes it and passes on.
template <class F>
void Building(const QString& tmp, F build) {
  // Connections opened inside `build` are closed by unwinding before the handler runs, so the
  // files are no longer held when they are removed.
  try {
    build();
  } catch (...) {
    QFile::remove(tmp);
    // SQLite keeps its rollback journal under this name. One left behind could be applied to a
    // later file of the same name.
    QFile::remove(tmp + "-journal");
    throw;
  }
}

// Returns the SQLite handle inside Qt's driver, or null when the driver holds something of another
// type. The handle belongs to the driver and must not be closed here.
sqlite3* NativeHandle(db::Connection& c) {
  const QVariant v = c.handle().driver()->handle();
  if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(v.constData());
}

// A file from elsewhere may carry views and triggers written to run when read: its schema is
// not trusted, and the connection refuses writes to SQLite's own tables.
void Defensive(db::Connection& c) {
  // The settings belong to the connection and so cover files attached to it later as well. Callers
  // therefore apply them before attaching or reading a file. A setting the engine does not accept
  // ends the work with an error.
  sqlite3* h = NativeHandle(c);
  if (!h) Fail("The database engine gives no handle for a defensive connection");
  if (sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, static_cast<int*>(nullptr)) != SQLITE_OK ||
      sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, static_cast<int*>(nullptr)) != SQLITE_OK)
    Fail("The database engine refuses a defensive connection");
  c.exec("PRAGMA trusted_schema = OFF");
}

// What a file from elsewhere must be before any row of it is read: whole, without triggers,
// every table of the program's a table, and `required` there with their keys. `schema` is the
// file's name on `c`.
void CheckForeignFile(db::Connection& c, const QString& schema, const QString& intro,
                      const std::vector<KeyedTable>& required) {
  std::vector<QSqlRecord> check;
  try {
    // A file that is no database at all makes the statement itself throw, and the handler puts the
    // caller's introduction before the engine's message.
    check = c.rows("PRAGMA " + db::Quote(schema) + ".quick_check");
  } catch (const rt::RuntimeError& e) {
    Fail(intro + e.description());
  }
  // The check answers with the single row "ok" for a sound file and otherwise with its findings,
  // one to a row, which are joined into the message.
  if (check.size() != 1 || check[0].value(0).toString() != "ok") {
    QStringList problems;
    for (const QSqlRecord& r : check) problems << r.value(0).toString();
    Fail(intro + "it is damaged (" + problems.join("; ") + ")");
  }
  // Nothing of the file's own may run, now or once its rows are here.
  const QString master = In(schema, "sqlite_master");
  QStringList triggers;
  for (const QSqlRecord& r : c.rows("SELECT name FROM " + master + " WHERE type = 'trigger' ORDER BY name"))
    triggers << "\"" + r.value(0).toString() + "\"";
  if (!triggers.isEmpty()) Fail(intro + "it holds triggers (" + triggers.join(", ") + "), which the program's files never do");
  // An index is left out because only a table or view can be read under the name. An absent table
  // gives an invalid value, which the first loop below lets pass and the second refuses.
  const auto typeOf = [&](const QString& table) {
    return c.scalar("SELECT type FROM " + master + " WHERE name = ? COLLATE NOCASE AND type <> 'index'", {table});
  };
  // A view under the name of one of the program's tables would run its own query when read, so
  // anything but a real table is refused.
  for (const dbschema::Table* t : dbschema::Tables(true)) {
    const QVariant type = typeOf(t->name);
    if (type.isValid() && type.toString() != "table") Fail(intro + "\"" + t->name + "\" is a " + type.toString() + ", not a table");
  }
  for (const KeyedTable& t : required) {
    if (!typeOf(t.table).isValid()) Fail(intro + "it has no table \"" + t.table + "\"");
    const QStringList cols = ColumnsOf(c, schema, t.table);
    for (const QString& key : t.keys)
      if (!cols.contains(key, Qt::CaseInsensitive))
        Fail(intro + "its table \"" + t.table + "\" has no column \"" + key + "\"");
  }
}

// Expects the file to be attached to `c` as "imp" already.
void CheckExportedFile(db::Connection& c, const QString& file) {
  CheckForeignFile(c, "imp", "The file " + file + " is not a database of exported experiments: ",
                   std::vector<KeyedTable>(std::begin(kImportTables), std::end(kImportTables)));
}

// The shipped file becomes the main database: besides the checks of any file from elsewhere,
// its every table is there and it holds no stored query the program does not know.
// `copy` is a copy of the file at `standardPath`.
void CheckStandardFile(const QString& copy, const QString& standardPath) {
  const QString intro = "The standard database " + standardPath + " cannot be used: ";
  // Held in an optional so that only a failure to open is caught and reworded, while the
  // connection lives on for the checks below.
  std::optional<db::Connection> opened;
  try {
    opened.emplace(copy, db::Connection::ReadOnly);
  } catch (const rt::RuntimeError&) {
    Fail(intro + "it is not a database");
  }
  db::Connection& c = *opened;
  Defensive(c);
  std::vector<KeyedTable> required;
  // No keys are given here, so the check asks only that each table exists.
  for (const dbschema::Table* t : dbschema::Tables(true)) required.push_back({t->name, {}});
  CheckForeignFile(c, "main", intro, required);
  QStringList known;
  for (const dbschema::StoredQuery& q : dbschema::StoredQueries()) known << q.name;
  QStringList strange;
  for (const QSqlRecord& r : c.rows("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name"))
    if (!known.contains(r.value(0).toString(), Qt::CaseInsensitive)) strange << "\"" + r.value(0).toString() + "\"";
  if (!strange.isEmpty())
    Fail(intro + "it holds the stored queries " + strange.join(", ") + ", which the program does not know");
}

}  // namespace

// With the prefix "ZQ_", an experiment of 2 March 2024 at 14:05:09 gives ZQ_20240302_140509.mdb.
QString StandardExportName(const QString& prefix, const QDateTime& firstExperiment) {
  return prefix + firstExperiment.toString("yyyyMMdd_HHmmss") + ".mdb";
}

// This name stops at the minute, such as ZQ_20240302_1405.mdb, so two experiments begun within one
// minute give the same proposal.
QString ProposedExportName(const QDateTime& firstExperiment) {
  return "ZQ_" + firstExperiment.toString("yyyyMMdd_HHmm") + ".mdb";
}

// Returns the folder with a trailing slash. An existing folder whose name differs only in case is
// used in its own spelling, so asking for "export" where "Export" exists makes no second folder.
QString EnsureSubfolder(const QString& parent, const QString& name) {
  QString base = parent;
  if (!base.endsWith('/')) base += '/';
  QString folder = base + name;
  const QDir dir(base);
  if (dir.exists())
    for (const QString& e : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
      if (e.compare(name, Qt::CaseInsensitive) == 0) return base + e + "/";
  if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
    rt::Raise(rt::ErrPathNotFound, "The folder " + folder + " could not be made");
  return folder + "/";
}

// Percent-encodes the absolute path, since a bare '?' or '#' would end the path part of the URI.
// "/data/a b#1.mdb" becomes "file:/data/a%20b%231.mdb?mode=ro".
QString ReadOnlyUri(const QString& path) {
  const QByteArray utf8 = QFileInfo(path).absoluteFilePath().toUtf8();
  QByteArray out = "file:";
  for (const char ch : utf8) {
    // char may be signed, and a UTF-8 byte above 127 would then be negative and give wrong hex
    // digits. As unsigned, "é" becomes %C3%A9.
    const unsigned char u = static_cast<unsigned char>(ch);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '/' || u == '-' ||
        u == '_' || u == '.' || u == '~')
      out += char(u);
    else
      out += '%' + QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
  }
  return QString::fromLatin1(out) + "?mode=ro";
}

// Collects the distinct material names that the selected samples use in any of three columns. The
// main database must be attached as "src", and the condition may name columns by the samples
// table, which is the alias here.
QStringList ExportMaterialNames(db::Connection& c, const Where& samples) {
  QStringList names;
  const QString sql = "SELECT " + QuotedList({"Dispersed Phase", "Medium", "Extra Dispersed Phase"}) + " FROM " +
                      In("src", dbschema::kSamples) + " AS " + db::Quote(dbschema::kSamples) + samples.sql;
  for (const QSqlRecord& r : c.rows(sql, samples.values))
    for (int i = 0; i < 3; ++i) {
      const QVariant v = r.value(i);
      if (v.isNull()) continue;
      const QString name = v.toString();
      // The text " none", with its leading space, stands in these columns for no material and is
      // not looked up.
      if (name.isEmpty() || name == QLatin1String(" none")) continue;
      names << name;
    }
  // Sorting comes first because std::unique drops only equal neighbours.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Builds the export in a copy of the standard file: its own run data and materials are emptied
// out, then the selected rows and the materials they name are copied in from the main database.
void ExportDatabase(const QString& mainPath, const QString& standardPath, const QString& target,
                    const ExportSelection& selection) {
  if (!QFileInfo(mainPath).isFile()) rt::Raise(rt::ErrFileNotFound, "The database " + mainPath + " does not exist");
  const QString tmp = BesideTarget(target, ".exporting");
  CopyStandard(standardPath, tmp);
  Building(tmp, [&] {
    // The export is made from the shipped file: what it carries goes to the other instrument.
    CheckStandardFile(tmp, standardPath);
    {
      db::Connection c(tmp, db::Connection::ReadWrite);
      Defensive(c);
      Attach(c, mainPath, "src");
      {
        db::Transaction t(c);
        // Measurements go before experiments and experiments before samples, so no row is left
        // without its parent on the way.
        for (const char* table : {dbschema::kMeasurements, dbschema::kExperiments, dbschema::kSamples, dbschema::kMaterials})
          c.exec("DELETE FROM " + In("main", table));
        const QStringList names = ExportMaterialNames(c, selection.samples);
        if (!names.isEmpty()) {
          Where materials;
          // Each name gets its own placeholder, so three names give IN (?, ?, ?) and a quote
          // inside a name needs no escaping. With no names this block is skipped and the materials
          // table stays empty.
          QStringList marks;
          for (const QString& n : names) {
            marks << "?";
            materials.values << n;
          }
          materials.sql = " WHERE " + db::Quote(dbschema::kMaterials) + "." + db::Quote("Name") + " IN (" + marks.join(", ") + ")";
          CopyRows(c, "main", "src", dbschema::kMaterials, materials, false);
        }
        const Where* wheres[] = {&selection.samples, &selection.experiments, &selection.measurements};
        // Refused rows are not ignored here: one that breaks a constraint fails the whole export
        // instead of going missing unnoticed.
        for (int k = 0; k < 3; ++k) CopyRows(c, "main", "src", kRunTables[k], *wheres[k], false);
        c.exec("DROP TABLE IF EXISTS " + In("main", dbschema::kStandardMaterials));
        t.commit();
      }
      Detach(c, "src");
    }
    // The connection has been closed by the end of the block above, so the file is complete before
    // it is checked and moved.
    PutInPlace(tmp, target);
  });
}

int SkippedRows(const std::vector<TableCount>& counts) {
  int n = 0;
  for (const TableCount& t : counts) n += t.skipped();
  return n;
}

// Gives one line for each table that left rows out. With 10 offered, 3 added, 6 already there and
// 1 refused it reads "3 of 10 added, 6 already there, 1 refused", with the reason for the first
// refusal.
QString SkippedRowsText(const std::vector<TableCount>& counts) {
  QStringList lines;
  for (const TableCount& t : counts) {
    if (t.skipped() <= 0) continue;
    // The update counts only what it carried; every row it left was there already.
    const bool told = t.refused > 0 || t.orphans > 0 || t.alreadyThere > 0 || t.tooLarge > 0;
    QString line = QString("%1: %2 of %3 added, %4 already there")
                       .arg(t.table)
                       .arg(t.added)
                       .arg(t.offered)
                       .arg(told ? t.alreadyThere : t.skipped());
    if (t.refused > 0) line += QString(", %1 refused (the first: %2)").arg(t.refused).arg(t.refusedWhy);
    if (t.tooLarge > 0) line += QString(", %1 too large (the first: %2)").arg(t.tooLarge).arg(t.tooLargeWhy);
    if (t.orphans > 0) line += QString(", %1 refused with their experiment").arg(t.orphans);
    lines << line;
  }
  return lines.join("\r\n");
}

namespace {

// "m"."a" = "s"."a" AND ... over `keys`.
QString KeysMatch(const QStringList& keys, const QString& left, const QString& right) {
  // In SQL a comparison with Null is not true, so a row with a Null key matches nothing and counts
  // as not yet there.
  QStringList parts;
  for (const QString& k : keys) parts << db::Quote(left) + "." + db::Quote(k) + " = " + db::Quote(right) + "." + db::Quote(k);
  return parts.join(" AND ");
}

// Why the table's checks refuse the imported row `rowid`: a date that is no date, a field
// it must have, or else the engine's own words.
QString RefusalOf(db::Connection& c, const QString& table, const QStringList& cols, qint64 rowid) {
  const QString source = In("imp", table) + " AS " + db::Quote("s");
  // Looks up the program's own definition of the table, without regard to case. If there is none,
  // the field checks are skipped and the trial insert alone gives the reason.
  if (const dbschema::Table* t = [&]() -> const dbschema::Table* {
        for (const dbschema::Table* candidate : dbschema::Tables(false))
          if (candidate->name.compare(table, Qt::CaseInsensitive) == 0) return candidate;
        return nullptr;
      }()) {
    for (const dbschema::Field& f : t->fields) {
      if (!cols.contains(f.name, Qt::CaseInsensitive)) continue;
      const QVariant v = c.scalar("SELECT " + db::Quote("s") + "." + db::Quote(f.name) + " FROM " + source +
                                      " WHERE " + db::Quote("s") + ".rowid = ?",
                                  {rowid});
      if (f.notNull && v.isNull()) return "it has no \"" + f.name + "\"";
      if (f.kind == dbschema::Kind::Date && !v.isNull()) {
        // Tests the form of the text only: "2024-03-02 14:05:09" passes, while "3/2/2024" and a
        // date without a time do not.
        const bool date = c.scalar("SELECT ? GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'",
                                   {v.toString()})
                              .toInt() == 1;
        if (!date) return "its \"" + f.name + "\" \"" + v.toString() + "\" is not a date";
      }
    }
  }
  QString why = QStringLiteral("the database refused it");
  // Repeats the insert without OR IGNORE, so that the engine raises the error it swallowed before.
  // The savepoint undoes the trial even if the row goes in.
  c.exec("SAVEPOINT " + db::Quote("refusal"));
  try {
    c.exec("INSERT INTO " + In("main", table) + " (" + QuotedList(cols) + ") SELECT " + QuotedList(cols) + " FROM " +
               source + " WHERE " + db::Quote("s") + ".rowid = ?",
           {rowid});
  } catch (const rt::RuntimeError& e) {
    why = e.description();
  }
  c.exec("ROLLBACK TO " + db::Quote("refusal"));
  // ROLLBACK TO leaves the savepoint open, so it has to be released as well.
  c.exec("RELEASE " + db::Quote("refusal"));
  return why;
}

// The bytes of a field, Null as none.
QString FieldBytes(const QString& field) { return "IFNULL(length(CAST(" + field + " AS BLOB)), 0)"; }

// The imported row `rowid` by its keys, and its first field over kLargestField.
QString TooLargeOf(db::Connection& c, const KeyedTable& k, const QStringList& cols, qint64 rowid) {
  const QString source = In("imp", k.table) + " AS " + db::Quote("s") + " WHERE " + db::Quote("s") + ".rowid = ?";
  QStringList keys;
  for (const QString& key : k.keys)
    keys << "\"" + key + "\" " + c.scalar("SELECT " + db::Quote("s") + "." + db::Quote(key) + " FROM " + source, {rowid}).toString();
  for (const QString& col : cols) {
    const qint64 bytes = c.scalar("SELECT " + FieldBytes(db::Quote("s") + "." + db::Quote(col)) + " FROM " + source, {rowid})
                             .toLongLong();
    QLocale grouped = QLocale::c();
    // The C locale leaves out group separators by default. Resetting the options brings them back,
    // so 1234567 reads 1,234,567.
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    if (bytes > kLargestField)
      return QString("the row of %1 holds %2 bytes in \"%3\", more than the %4 a field may hold")
          .arg(keys.join(", "), grouped.toString(bytes), col, grouped.toString(kLargestField));
  }
  return "the row of " + keys.join(", ") + " is too large";
}

// Adds the rows of one table that are neither there already nor orphans, and counts each kind.
TableCount ImportTable(db::Connection& c, const KeyedTable& k) {
  TableCount n;
  n.table = k.table;
  const QString s = db::Quote("s");
  const QString source = In("imp", k.table) + " AS " + s;
  // True for an imported row whose keys are already in the main table. It is evaluated anew in
  // each statement, so its answer changes once rows have been inserted.
  const QString there = "EXISTS (SELECT 1 FROM " + In("main", k.table) + " AS " + db::Quote("m") + " WHERE " +
                        KeysMatch(k.keys, "m", "s") + ")";
  // A measurement belongs to an experiment the database holds once the experiments are in.
  QString parented = "1";
  if (QString(k.table) == QLatin1String(dbschema::kMeasurements))
    parented = "EXISTS (SELECT 1 FROM " + In("main", dbschema::kExperiments) + " AS " + db::Quote("p") + " WHERE " +
               KeysMatch({"System ID", "Experiment Date"}, "p", "s") + ")";
  n.offered = c.scalar("SELECT count(*) FROM " + source).toInt();
  // Counted before the insert, since afterwards the rows just added would count as already there.
  n.alreadyThere = c.scalar("SELECT count(*) FROM " + source + " WHERE " + there).toInt();
  // Rows already there are left out, so no row falls into both counts and the subtraction for the
  // refused rows holds.
  n.orphans = c.scalar("SELECT count(*) FROM " + source + " WHERE NOT " + there + " AND NOT " + parented).toInt();
  const QStringList cols = SharedColumns(c, "main", "imp", k.table);
  if (cols.isEmpty()) rt::Raise(rt::ErrDatabase, "The tables \"" + QString(k.table) + "\" share no columns");
  QStringList sourceCols, fitting;
  for (const QString& col : cols) {
    sourceCols << s + "." + db::Quote(col);
    // Each shared column has to be within the limit; one field over it keeps the whole row out.
    fitting << FieldBytes(s + "." + db::Quote(col)) + " <= " + QString::number(kLargestField);
  }
  const QString fits = "(" + fitting.join(" AND ") + ")";
  const QString taken = " WHERE NOT " + there + " AND " + parented;
  n.tooLarge = c.scalar("SELECT count(*) FROM " + source + taken + " AND NOT " + fits).toInt();
  if (n.tooLarge > 0) {
    const QVariant first =
        c.scalar("SELECT " + s + ".rowid FROM " + source + taken + " AND NOT " + fits + " ORDER BY " + s + ".rowid LIMIT 1");
    n.tooLargeWhy = TooLargeOf(c, k, cols, first.toLongLong());
  }
  n.added = c.exec("INSERT OR IGNORE INTO " + In("main", k.table) + " (" + QuotedList(cols) + ") SELECT " +
                   sourceCols.join(", ") + " FROM " + source + taken + " AND " + fits)
                .numRowsAffected();
  // What is still not there, and not an orphan, the checks refused (or a twin in the file).
  n.refused = n.offered - n.alreadyThere - n.orphans - n.tooLarge - n.added;
  if (n.refused > 0) {
    // The rows taken in are there now.
    const QVariant first =
        c.scalar("SELECT " + s + ".rowid FROM " + source + taken + " AND " + fits + " ORDER BY " + s + ".rowid LIMIT 1");
    // A twin whose first copy went in is there by its keys now, so no row may be found and the
    // reason stays empty.
    if (first.isValid()) n.refusedWhy = RefusalOf(c, k.table, cols, first.toLongLong());
  }
  return n;
}

}  // namespace

// Adds an exported file's rows to the main database and returns the counts for each table. Rows
// already there are kept as they are, not overwritten.
std::vector<TableCount> ImportDatabase(const QString& mainPath, const QString& file) {
  RequireDatabaseFile(file, "The file " + file);
  db::Connection c(mainPath, db::Connection::ReadWrite);
  Defensive(c);
  try {
    Attach(c, file, "imp");
  } catch (const rt::RuntimeError& e) {
    Fail("The file " + file + " is not a database of exported experiments: " + e.description());
  }
  std::vector<TableCount> counts;
  // Runs after attaching, which it needs, and before the transaction, so a refused file has
  // changed nothing in the main database.
  CheckExportedFile(c, file);
  {
    // One transaction spans all the tables and is committed only after the last, so a measurement
    // is not stored without the experiments that came with it.
    db::Transaction t(c);
    for (const KeyedTable& k : kImportTables) counts.push_back(ImportTable(c, k));
    t.commit();
  }
  Detach(c, "imp");
  return counts;
}

// Rebuilds the main database on a copy of the standard file. The old file is first copied to the
// backup, the operator's rows are read from there, and the main file itself is replaced only in
// the last step.
std::vector<TableCount> UpdateMainDatabase(const QString& mainPath, const QString& standardPath,
                                           const QString& backupPath, const std::function<void()>& beforeReplace) {
  const QString tmp = BesideTarget(mainPath, ".updating");
  CopyStandard(standardPath, tmp);
  std::vector<TableCount> counts;
  Building(tmp, [&] {
    // The copy is what is checked, and before the backup is touched: a file that is refused
    // changes nothing.
    CheckStandardFile(tmp, standardPath);
    QString why;
    // The new backup is written under a temporary name and then swapped in, so the previous backup
    // survives a copy that fails halfway.
    const QString bakTmp = BesideTarget(backupPath, ".copying");
    if (!db::CopyFileSynced(mainPath, bakTmp, &why)) rt::Raise(rt::ErrPathFileAccess, why);
    if (!db::ReplaceFile(bakTmp, backupPath, &why)) {
      // Building removes only the file it was given, so this second temporary file has to be
      // removed here.
      QFile::remove(bakTmp);
      rt::Raise(rt::ErrPathFileAccess, why);
    }
    {
      db::Connection c(tmp, db::Connection::ReadWrite);
      Defensive(c);
      Attach(c, backupPath, "bak");
      {
        db::Transaction t(c);
        const char* const carried[] = {dbschema::kSamples, dbschema::kExperiments, dbschema::kMeasurements, dbschema::kMaterials};
        // Rows the shipped file may hold are not the operator's; they would also win over his
        // own of the same key.
        for (const char* table : carried) c.exec("DELETE FROM " + In("main", table));
        for (const char* table : carried) {
          TableCount n;
          n.table = table;
          n.offered = c.scalar("SELECT count(*) FROM " + In("bak", table)).toInt();
          // Rows that the new file's constraints refuse are passed over instead of stopping the
          // update. They show as the difference between offered and added.
          n.added = CopyRows(c, "main", "bak", table, {}, true);
          counts.push_back(n);
        }
        // The accounts are the instrument's own, not the maker's.
        if (!ColumnsOf(c, "bak", dbschema::kUsers).isEmpty() && !ColumnsOf(c, "main", dbschema::kUsers).isEmpty()) {
          // Reached only when both files have the accounts table; otherwise the new file's
          // accounts are left as they came.
          c.exec("DELETE FROM " + In("main", dbschema::kUsers));
          TableCount n;
          n.table = dbschema::kUsers;
          n.offered = c.scalar("SELECT count(*) FROM " + In("bak", dbschema::kUsers)).toInt();
          n.added = CopyRows(c, "main", "bak", dbschema::kUsers, {}, true);
          counts.push_back(n);
        }
        const QString materials = In("main", dbschema::kMaterials);
        const QString shipped = In("main", dbschema::kStandardMaterials);
        // For a name in both lists the shipped material wins. If the operator has A and B and the
        // shipped list holds B and C, the result is his A with the shipped B and C.
        c.exec("DELETE FROM " + materials + " WHERE " + db::Quote("Name") + " IN (SELECT " + db::Quote("Name") +
               " FROM " + shipped + ")");
        // The columns are matched here and not by SharedColumns because these are two different
        // tables of one file.
        const QStringList cols = ColumnsOf(c, "main", dbschema::kMaterials);
        const QStringList shippedCols = ColumnsOf(c, "main", dbschema::kStandardMaterials);
        QStringList both;
        for (const QString& col : cols)
          if (shippedCols.contains(col, Qt::CaseInsensitive)) both << col;
        c.exec("INSERT INTO " + materials + " (" + QuotedList(both) + ") SELECT " + QuotedList(both) + " FROM " + shipped);
        // The shipped list is dropped only now, since the deletion and the insert above both read
        // it.
        c.exec("DROP TABLE " + shipped);
        t.commit();
      }
      // Comes after the commit because neither DETACH nor the VACUUM below may run inside a
      // transaction.
      Detach(c, "bak");
      // The rows taken out of the copy would stay in its free pages.
      if (c.scalar("PRAGMA freelist_count").toLongLong() > 0) c.exec("VACUUM");
    }
    PutInPlace(tmp, mainPath, beforeReplace);
  });
  return counts;
}

}  // namespace exchange
