#include "database/exchange/DatabaseExchange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <sqlite3.h>

#include "database/Database.h"
#include "database/Schema.h"
#include "platform/RuntimeError.h"

namespace exchange {

namespace {

const char* const kRunTables[] = {dbschema::kSamples, dbschema::kExperiments, dbschema::kMeasurements};

struct KeyedTable {
  const char* table;
  QStringList keys;
};
const KeyedTable kImportTables[] = {
    {dbschema::kSamples, {"System ID", "Sample Date"}},
    {dbschema::kExperiments, {"System ID", "Experiment Date"}},
    {dbschema::kMeasurements, {"System ID", "Experiment Date", "Measurement Date"}},
    {dbschema::kMaterials, {"Name"}},
};

QString In(const QString& schema, const QString& table) { return db::Quote(schema) + "." + db::Quote(table); }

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
  QSqlQuery q = c.exec(QString("INSERT%1 INTO %2 (%3) SELECT %3 FROM %4 AS %5%6")
                           .arg(ignoreRefused ? " OR IGNORE" : "", In(target, table), list, In(source, table),
                                db::Quote(table), where.sql),
                       where.values);
  return q.numRowsAffected();
}

void Attach(db::Connection& c, const QString& path, const QString& schema) {
  c.exec("ATTACH DATABASE ? AS " + db::Quote(schema), {ReadOnlyUri(path)});
}

void Detach(db::Connection& c, const QString& schema) { c.exec("DETACH DATABASE " + db::Quote(schema)); }

// A temporary file beside `target`, no stale one of that name left.
QString BesideTarget(const QString& target, const char* suffix) {
  const QString tmp = target + suffix;
  QFile::remove(tmp);
  return tmp;
}

[[noreturn]] void Fail(const QString& text) { rt::Raise(rt::ErrDatabase, text); }

void CopyStandard(const QString& standardPath, const QString& tmp) {
  if (!QFileInfo(standardPath).isFile()) rt::Raise(rt::ErrFileNotFound, "The standard database " + standardPath + " does not exist");
  QString why;
  if (!db::CopyFileSynced(standardPath, tmp, &why)) rt::Raise(rt::ErrPathFileAccess, why);
}

// Checks the finished file and puts it in the target's place.
void PutInPlace(const QString& tmp, const QString& target, const std::function<void()>& beforeReplace = {}) {
  QString why;
  if (!db::IntegrityCheck(tmp, &why)) Fail(why);
  if (!db::SyncFile(tmp, &why)) rt::Raise(rt::ErrPathFileAccess, why);
  if (beforeReplace) beforeReplace();
  if (!db::ReplaceFile(tmp, target, &why)) rt::Raise(rt::ErrPathFileAccess, why);
}

// Runs `build` on a file under construction; any failure removes it and passes on.
template <class F>
void Building(const QString& tmp, F build) {
  try {
    build();
  } catch (...) {
    QFile::remove(tmp);
    QFile::remove(tmp + "-journal");
    throw;
  }
}

sqlite3* NativeHandle(db::Connection& c) {
  const QVariant v = c.handle().driver()->handle();
  if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(v.constData());
}

// A file from elsewhere may carry views and triggers written to run when read: its schema is
// not trusted, and the connection refuses writes to SQLite's own tables.
void Defensive(db::Connection& c) {
  sqlite3* h = NativeHandle(c);
  if (!h) Fail("The database engine gives no handle for a defensive connection");
  if (sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, static_cast<int*>(nullptr)) != SQLITE_OK ||
      sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, static_cast<int*>(nullptr)) != SQLITE_OK)
    Fail("The database engine refuses a defensive connection");
  c.exec("PRAGMA trusted_schema = OFF");
}

void CheckExportedFile(db::Connection& c, const QString& file) {
  const QString intro = "The file " + file + " is not a database of exported experiments: ";
  std::vector<QSqlRecord> check;
  try {
    check = c.rows("PRAGMA " + db::Quote("imp") + ".quick_check");
  } catch (const rt::RuntimeError& e) {
    Fail(intro + e.description());
  }
  if (check.size() != 1 || check[0].value(0).toString() != "ok") {
    QStringList problems;
    for (const QSqlRecord& r : check) problems << r.value(0).toString();
    Fail(intro + "it is damaged (" + problems.join("; ") + ")");
  }
  // Nothing of the file's own may run, now or once its rows are here.
  QStringList triggers;
  for (const QSqlRecord& r : c.rows("SELECT name FROM " + In("imp", "sqlite_master") + " WHERE type = 'trigger'"))
    triggers << "\"" + r.value(0).toString() + "\"";
  if (!triggers.isEmpty()) Fail(intro + "it holds triggers (" + triggers.join(", ") + "), which exported files never do");
  for (const KeyedTable& t : kImportTables) {
    const QVariant type =
        c.scalar("SELECT type FROM " + In("imp", "sqlite_master") + " WHERE name = ? COLLATE NOCASE", {t.table});
    if (!type.isValid()) Fail(intro + "it has no table \"" + t.table + "\"");
    if (type.toString() != "table") Fail(intro + "\"" + t.table + "\" is a " + type.toString() + ", not a table");
    const QStringList cols = ColumnsOf(c, "imp", t.table);
    for (const QString& key : t.keys)
      if (!cols.contains(key, Qt::CaseInsensitive))
        Fail(intro + "its table \"" + t.table + "\" has no column \"" + key + "\"");
  }
}

}  // namespace

QString StandardExportName(const QString& prefix, const QDateTime& firstExperiment) {
  return prefix + firstExperiment.toString("yyyyMMdd_HHmmss") + ".mdb";
}

QString ProposedExportName(const QDateTime& firstExperiment) {
  return "ZQ_" + firstExperiment.toString("yyyyMMdd_HHmm") + ".mdb";
}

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

QString ReadOnlyUri(const QString& path) {
  const QByteArray utf8 = QFileInfo(path).absoluteFilePath().toUtf8();
  QByteArray out = "file:";
  for (const char ch : utf8) {
    const unsigned char u = static_cast<unsigned char>(ch);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '/' || u == '-' ||
        u == '_' || u == '.' || u == '~')
      out += char(u);
    else
      out += '%' + QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
  }
  return QString::fromLatin1(out) + "?mode=ro";
}

QStringList ExportMaterialNames(db::Connection& c, const Where& samples) {
  QStringList names;
  const QString sql = "SELECT " + QuotedList({"Dispersed Phase", "Medium", "Extra Dispersed Phase"}) + " FROM " +
                      In("src", dbschema::kSamples) + " AS " + db::Quote(dbschema::kSamples) + samples.sql;
  for (const QSqlRecord& r : c.rows(sql, samples.values))
    for (int i = 0; i < 3; ++i) {
      const QVariant v = r.value(i);
      if (v.isNull()) continue;
      const QString name = v.toString();
      if (name.isEmpty() || name == QLatin1String(" none")) continue;
      names << name;
    }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void ExportDatabase(const QString& mainPath, const QString& standardPath, const QString& target,
                    const ExportSelection& selection) {
  if (!QFileInfo(mainPath).isFile()) rt::Raise(rt::ErrFileNotFound, "The database " + mainPath + " does not exist");
  const QString tmp = BesideTarget(target, ".exporting");
  CopyStandard(standardPath, tmp);
  Building(tmp, [&] {
    {
      db::Connection c(tmp, db::Connection::ReadWrite);
      Attach(c, mainPath, "src");
      {
        db::Transaction t(c);
        for (const char* table : {dbschema::kMeasurements, dbschema::kExperiments, dbschema::kSamples, dbschema::kMaterials})
          c.exec("DELETE FROM " + In("main", table));
        const QStringList names = ExportMaterialNames(c, selection.samples);
        if (!names.isEmpty()) {
          Where materials;
          QStringList marks;
          for (const QString& n : names) {
            marks << "?";
            materials.values << n;
          }
          materials.sql = " WHERE " + db::Quote(dbschema::kMaterials) + "." + db::Quote("Name") + " IN (" + marks.join(", ") + ")";
          CopyRows(c, "main", "src", dbschema::kMaterials, materials, false);
        }
        const Where* wheres[] = {&selection.samples, &selection.experiments, &selection.measurements};
        for (int k = 0; k < 3; ++k) CopyRows(c, "main", "src", kRunTables[k], *wheres[k], false);
        c.exec("DROP TABLE IF EXISTS " + In("main", dbschema::kStandardMaterials));
        t.commit();
      }
      Detach(c, "src");
    }
    PutInPlace(tmp, target);
  });
}

int SkippedRows(const std::vector<TableCount>& counts) {
  int n = 0;
  for (const TableCount& t : counts) n += t.skipped();
  return n;
}

QString SkippedRowsText(const std::vector<TableCount>& counts) {
  QStringList lines;
  for (const TableCount& t : counts)
    if (t.skipped() > 0)
      lines << QString("%1: %2 of %3 added, %4 already there").arg(t.table).arg(t.added).arg(t.offered).arg(t.skipped());
  return lines.join("\r\n");
}

std::vector<TableCount> ImportDatabase(const QString& mainPath, const QString& file) {
  if (!QFileInfo(file).isFile()) rt::Raise(rt::ErrFileNotFound, "The file " + file + " does not exist");
  db::Connection c(mainPath, db::Connection::ReadWrite);
  Defensive(c);
  try {
    Attach(c, file, "imp");
  } catch (const rt::RuntimeError& e) {
    Fail("The file " + file + " is not a database of exported experiments: " + e.description());
  }
  std::vector<TableCount> counts;
  CheckExportedFile(c, file);
  {
    db::Transaction t(c);
    for (const KeyedTable& k : kImportTables) {
      TableCount n;
      n.table = k.table;
      n.offered = c.scalar("SELECT count(*) FROM " + In("imp", k.table)).toInt();
      n.added = CopyRows(c, "main", "imp", k.table, {}, true);
      counts.push_back(n);
    }
    t.commit();
  }
  Detach(c, "imp");
  return counts;
}

std::vector<TableCount> UpdateMainDatabase(const QString& mainPath, const QString& standardPath,
                                           const QString& backupPath, const std::function<void()>& beforeReplace) {
  QString why;
  const QString bakTmp = BesideTarget(backupPath, ".copying");
  if (!db::CopyFileSynced(mainPath, bakTmp, &why)) rt::Raise(rt::ErrPathFileAccess, why);
  if (!db::ReplaceFile(bakTmp, backupPath, &why)) {
    QFile::remove(bakTmp);
    rt::Raise(rt::ErrPathFileAccess, why);
  }
  const QString tmp = BesideTarget(mainPath, ".updating");
  CopyStandard(standardPath, tmp);
  std::vector<TableCount> counts;
  Building(tmp, [&] {
    {
      db::Connection c(tmp, db::Connection::ReadWrite);
      Attach(c, backupPath, "bak");
      {
        db::Transaction t(c);
        for (const char* table : {dbschema::kSamples, dbschema::kExperiments, dbschema::kMeasurements, dbschema::kMaterials}) {
          TableCount n;
          n.table = table;
          n.offered = c.scalar("SELECT count(*) FROM " + In("bak", table)).toInt();
          n.added = CopyRows(c, "main", "bak", table, {}, true);
          counts.push_back(n);
        }
        // The accounts are the instrument's own, not the maker's.
        if (!ColumnsOf(c, "bak", dbschema::kUsers).isEmpty() && !ColumnsOf(c, "main", dbschema::kUsers).isEmpty()) {
          c.exec("DELETE FROM " + In("main", dbschema::kUsers));
          TableCount n;
          n.table = dbschema::kUsers;
          n.offered = c.scalar("SELECT count(*) FROM " + In("bak", dbschema::kUsers)).toInt();
          n.added = CopyRows(c, "main", "bak", dbschema::kUsers, {}, true);
          counts.push_back(n);
        }
        const QString materials = In("main", dbschema::kMaterials);
        const QString shipped = In("main", dbschema::kStandardMaterials);
        c.exec("DELETE FROM " + materials + " WHERE " + db::Quote("Name") + " IN (SELECT " + db::Quote("Name") +
               " FROM " + shipped + ")");
        const QStringList cols = ColumnsOf(c, "main", dbschema::kMaterials);
        const QStringList shippedCols = ColumnsOf(c, "main", dbschema::kStandardMaterials);
        QStringList both;
        for (const QString& col : cols)
          if (shippedCols.contains(col, Qt::CaseInsensitive)) both << col;
        c.exec("INSERT INTO " + materials + " (" + QuotedList(both) + ") SELECT " + QuotedList(both) + " FROM " + shipped);
        c.exec("DROP TABLE " + shipped);
        t.commit();
      }
      Detach(c, "bak");
    }
    PutInPlace(tmp, mainPath, beforeReplace);
  });
  return counts;
}

}  // namespace exchange
