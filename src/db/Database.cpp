#include "db/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlResult>
#include <QUrl>
#include <sqlite3.h>
#include <atomic>
#include <memory>
#include <utility>
#include <cerrno>
#include <cstdio>
#include <cstring>
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "db/RowReader.h"
#include "platform/RuntimeError.h"

namespace db {

namespace {

std::atomic<int> gConnectionCounter{0};

// The change counter of a file's first 28 bytes; none when they are not a database's header.
std::optional<quint32> CounterOfHeader(const char* header, qsizetype size) {
  if (size < 28 || std::memcmp(header, "SQLite format 3", 16) != 0) return std::nullopt;
  const auto* b = reinterpret_cast<const unsigned char*>(header) + 24;
  return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}
int gPageLimit = 0;

// SQLite's primary result codes that say the file, not the statement, is at fault.
std::optional<StorageError::Why> StorageFault(const QSqlError& err) {
  bool ok = false;
  const int code = err.nativeErrorCode().toInt(&ok) & 0xFF;
  if (!ok) return std::nullopt;
  switch (code) {
    case 13: return StorageError::DiskFull;           // SQLITE_FULL
    case 5: case 6: return StorageError::Locked;      // SQLITE_BUSY, SQLITE_LOCKED
    case 3: case 8: return StorageError::ReadOnly;    // SQLITE_PERM, SQLITE_READONLY
    case 10: case 14: return StorageError::DiskError;  // SQLITE_IOERR, SQLITE_CANTOPEN
    default: return std::nullopt;
  }
}

[[noreturn]] void RaiseDb(const QString& what, const QSqlError& err) {
  QString text = what;
  const QString detail = err.text().trimmed();
  if (!detail.isEmpty()) text += ": " + detail;
  if (const std::optional<StorageError::Why> why = StorageFault(err)) throw StorageError(*why, text);
  rt::Raise(rt::ErrDatabase, text);
}

// SQLite's URI form lets the mode say whether a missing file may be created.
QString UriFor(const QString& path, const char* mode) {
  return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) + "?mode=" + mode;
}

}  // namespace

namespace {
int gBusyTimeoutMs = kDefaultBusyTimeoutMs;
}

void SetBusyTimeoutMs(int ms) {
  gBusyTimeoutMs = ms > 0 ? ms : kDefaultBusyTimeoutMs;
}

void SetPageLimit(int pages) {
  gPageLimit = pages > 0 ? pages : 0;
  DropKeptConnection();  // the limit is set when a connection opens
}

QString DateText(const QDateTime& when) {
  if (!when.isValid()) return QString();
  // Written digit by digit for the years of four digits: the format is read anew at each call.
  const QDate d = when.date();
  const QTime t = when.time();
  if (d.year() < 1000 || d.year() > 9999) return when.toString(kDateTextFormat);
  char16_t text[19];
  auto put = [&](int at, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10) text[at + i] = char16_t(u'0' + value % 10);
  };
  put(0, d.year(), 4);
  text[4] = u'-';
  put(5, d.month(), 2);
  text[7] = u'-';
  put(8, d.day(), 2);
  text[10] = u' ';
  put(11, t.hour(), 2);
  text[13] = u':';
  put(14, t.minute(), 2);
  text[16] = u':';
  put(17, t.second(), 2);
  return QString(reinterpret_cast<const QChar*>(text), 19);
}

namespace {

// The stored form read digit by digit: QDateTime::fromString gives the same for it.
std::optional<QDateTime> StoredForm(const QString& t) {
  if (t.size() != 19 || t[4] != u'-' || t[7] != u'-' || t[10] != u' ' || t[13] != u':' || t[16] != u':')
    return std::nullopt;
  int parts[6];
  const int at[6] = {0, 5, 8, 11, 14, 17}, width[6] = {4, 2, 2, 2, 2, 2};
  for (int p = 0; p < 6; ++p) {
    int v = 0;
    for (int i = at[p]; i < at[p] + width[p]; ++i) {
      if (t[i] < u'0' || t[i] > u'9') return std::nullopt;
      v = v * 10 + (t[i].unicode() - u'0');
    }
    parts[p] = v;
  }
  const QDate d(parts[0], parts[1], parts[2]);
  const QTime tm(parts[3], parts[4], parts[5]);
  if (!d.isValid() || !tm.isValid()) return std::nullopt;
  const QDateTime when(d, tm);
  if (!when.isValid() || when.date() != d || when.time() != tm) return std::nullopt;  // a clock change: the long way
  return when;
}

}  // namespace

QDateTime ParseDateText(const QString& text) {
  const QString t = text.trimmed();
  if (const std::optional<QDateTime> when = StoredForm(t)) return *when;
  for (const char* f : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy-MM-dd"}) {
    const QDateTime d = QDateTime::fromString(t, f);
    if (d.isValid()) return d;
  }
  return {};
}

QVariant DateValue(const QDateTime& when) {
  return when.isValid() ? QVariant(DateText(when)) : QVariant(QMetaType::fromType<QString>());
}

QString Quote(const QString& identifier) {
  QString q = identifier;
  q.replace('"', "\"\"");
  return '"' + q + '"';
}

namespace {
QSet<QString>& UntrustedFiles() {
  static QSet<QString> files;
  return files;
}
QString FileKey(const QString& path) { return QFileInfo(path).absoluteFilePath(); }
}  // namespace

void SetUntrusted(const QString& path, bool untrusted) {
  if (untrusted)
    UntrustedFiles().insert(FileKey(path));
  else
    UntrustedFiles().remove(FileKey(path));
}

bool IsUntrusted(const QString& path) { return UntrustedFiles().contains(FileKey(path)); }

QString FileKindProblem(const QString& path) {
  const QFileInfo f(path);
  if (!f.exists()) return f.isSymLink() ? "is a link that leads nowhere" : "does not exist";
  if (f.isDir()) return "is a folder, not a database file";
  if (!f.isFile()) return "is not a regular file (a named pipe, a device or a socket), so it cannot be a database";
  if (!f.isReadable()) return "cannot be read (the program has no read permission)";
  return {};
}

Connection::Connection(const QString& path, Mode mode)
    : name_(QString("ostrel-db-%1").arg(++gConnectionCounter)), path_(path) {
  if (mode == CreateNew && QFileInfo::exists(path))
    rt::Raise(rt::ErrDatabase, "The database file " + path + " already exists");
  if (mode != CreateNew) {
    const QString problem = FileKindProblem(path);
    if (!problem.isEmpty()) rt::Raise(rt::ErrDatabase, "The database file " + path + " " + problem);
  }
  db_ = QSqlDatabase::addDatabase("QSQLITE", name_);
  db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(gBusyTimeoutMs));
  db_.setDatabaseName(UriFor(path, mode == ReadOnly ? "ro" : mode == ReadWrite ? "rw" : "rwc"));
  if (!db_.open()) {
    const QSqlError err = db_.lastError();
    close();
    RaiseDb("The database file " + path + " could not be opened", err);
  }
  if (IsUntrusted(path)) {
    sqlite3* h = engine();
    if (!h || sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, static_cast<int*>(nullptr)) != SQLITE_OK ||
        sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, static_cast<int*>(nullptr)) != SQLITE_OK) {
      close();
      rt::Raise(rt::ErrDatabase, "The database file " + path + " could not be opened safely");
    }
  }
  // A file that is not a database opens without complaint; the first read tells.
  QSqlQuery probe(db_);
  if (!probe.exec("SELECT count(*) FROM sqlite_master")) {
    const QSqlError err = probe.lastError();
    probe = QSqlQuery();
    close();
    RaiseDb("The file " + path + " is not a database", err);
  }
  if (gPageLimit > 0 && mode != ReadOnly) probe.exec("PRAGMA max_page_count = " + QString::number(gPageLimit));
}

Connection::~Connection() { close(); }

void Connection::close() {
  if (name_.isEmpty()) return;
  // The engine's own statements end before the file closes, which they would hold open.
  for (sqlite3_stmt* stmt : std::as_const(runStatements_)) sqlite3_finalize(stmt);
  runStatements_.clear();
  recentStatements_ = {};
  leftBound_ = nullptr;
  plainColumns_.clear();
  prepared_.clear();
  fieldNames_.clear();
  tableRecords_.clear();
  engine_ = nullptr;
  if (db_.isOpen()) db_.close();
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(name_);
  name_.clear();
}

QSqlQuery Connection::exec(const QString& sql, const QVariantList& params) {
  if (name_.isEmpty()) rt::Raise(rt::ErrDatabase, "The database " + path_ + " is closed");
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  if (!q.prepare(sql)) RaiseDb("A statement on " + path_ + " could not be prepared", q.lastError());
  for (const QVariant& p : params) q.addBindValue(p);
  if (!q.exec()) RaiseDb("A statement on " + path_ + " failed", q.lastError());
  return q;
}

std::vector<QSqlRecord> Connection::rows(const QString& sql, const QVariantList& params) {
  QSqlQuery q = exec(sql, params);
  std::vector<QSqlRecord> out;
  while (q.next()) out.push_back(q.record());
  return out;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) {
  QSqlQuery q = exec(sql, params);
  return q.next() ? q.value(0) : QVariant();
}

void Connection::begin() {
  if (!db_.transaction()) RaiseDb("A transaction on " + path_ + " could not begin", db_.lastError());
}

void Connection::commit() {
  if (!db_.commit()) RaiseDb("Changes to " + path_ + " could not be stored", db_.lastError());
}

void Connection::rollback() { db_.rollback(); }

bool Connection::writing() {
  sqlite3* db = name_.isEmpty() ? nullptr : engine();
  return db && sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE;
}

QStringList Connection::tables() {
  QStringList out;
  for (const QSqlRecord& r :
       rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
            "ORDER BY rowid"))
    out << r.value(0).toString();
  return out;
}

QStringList Connection::views() {
  QStringList out;
  for (const QSqlRecord& r : rows("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY rowid"))
    out << r.value(0).toString();
  return out;
}

bool Connection::hasTable(const QString& name) {
  return scalar("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE", {name})
             .toInt() > 0;
}

QStringList Connection::fieldNames(const QString& tableOrView) {
  if (auto it = fieldNames_.constFind(tableOrView); it != fieldNames_.cend()) return *it;
  QStringList out;
  for (const QSqlRecord& r : rows("SELECT name FROM pragma_table_info(?) ORDER BY cid", {tableOrView}))
    out << r.value(0).toString();
  if (!out.isEmpty()) fieldNames_.insert(tableOrView, out);
  return out;
}

QSqlRecord Connection::tableRecord(const QString& table) {
  if (auto it = tableRecords_.constFind(table); it != tableRecords_.cend()) return *it;
  if (name_.isEmpty()) rt::Raise(rt::ErrDatabase, "The database " + path_ + " is closed");
  const QSqlRecord r = db_.record(table);
  if (!r.isEmpty()) tableRecords_.insert(table, r);
  return r;
}

QSqlQuery& Connection::prepared(const QString& sql, const QVariantList& params) {
  if (name_.isEmpty()) rt::Raise(rt::ErrDatabase, "The database " + path_ + " is closed");
  auto it = prepared_.find(sql);
  if (it == prepared_.end()) {
    if (prepared_.size() >= 64) prepared_.clear();  // statements built from values do not pile up
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) RaiseDb("A statement on " + path_ + " could not be prepared", q.lastError());
    it = prepared_.insert(sql, q);
  }
  QSqlQuery& q = *it;
  for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
  if (!q.exec()) {
    const QSqlError err = q.lastError();
    q.finish();
    RaiseDb("A statement on " + path_ + " failed", err);
  }
  return q;
}

namespace {

// A value bound as Qt's SQLite driver binds it; false for a kind it is left to bind. A Null
// is bound only when `bindNull` says so: otherwise a run statement waits with every value
// NULL (each run and each failed bind clears them).
bool BindAsQt(sqlite3_stmt* stmt, int at, const QVariant& v, int& res, bool bindNull = false) {
  const auto null = [&] {
    if (bindNull) res = sqlite3_bind_null(stmt, at);
    return true;
  };
  // For the kinds bound here a null is the variant's own flag (QVariant::isNull asks more,
  // out of line, for each of a long row's values).
  if (v.data_ptr().is_null) return null();
  switch (v.typeId()) {
    case QMetaType::QString: {
      const QString* text = static_cast<const QString*>(v.constData());
      if (text->isNull()) return null();
      // A text of ASCII goes in as its bytes, which are its UTF-8: the engine's own
      // conversion from UTF-16 takes longer than the copy.
      const qsizetype n = text->size();
      if (n <= 512) {
        char bytes[512];
        const ushort* u = text->utf16();
        qsizetype i = 0;
        for (; i < n && u[i] < 0x80; ++i) bytes[i] = char(u[i]);
        if (i == n) {
          res = sqlite3_bind_text(stmt, at, bytes, int(n), SQLITE_TRANSIENT);
          return true;
        }
      }
      res = sqlite3_bind_text16(stmt, at, text->utf16(), int(n * sizeof(QChar)), SQLITE_TRANSIENT);
      return true;
    }
    case QMetaType::Double: res = sqlite3_bind_double(stmt, at, *static_cast<const double*>(v.constData())); return true;
    case QMetaType::Int:
    case QMetaType::Bool: res = sqlite3_bind_int(stmt, at, v.toInt()); return true;
    case QMetaType::UInt:
    case QMetaType::LongLong: res = sqlite3_bind_int64(stmt, at, v.toLongLong()); return true;
    case QMetaType::QByteArray: {
      const QByteArray* bytes = static_cast<const QByteArray*>(v.constData());
      if (bytes->isNull()) return null();
      res = sqlite3_bind_blob(stmt, at, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT);
      return true;
    }
    default: return v.isNull() ? null() : false;
  }
}

QSqlError EngineError(sqlite3* db, const QString& what, QSqlError::ErrorType type, int code) {
  return QSqlError(what, QString(reinterpret_cast<const QChar*>(sqlite3_errmsg16(db))), type, QString::number(code));
}

}  // namespace

sqlite3* Connection::engine() {
  // The driver's handle stands from the open to the close; a press asks for it several times.
  if (engine_) return engine_;
  const QVariant h = db_.driver() ? db_.driver()->handle() : QVariant();
  if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
  engine_ = *static_cast<sqlite3* const*>(h.constData());
  return engine_;
}

namespace {

bool DataVersion(sqlite3* db, unsigned& version) {
  return sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version) == SQLITE_OK;
}

}  // namespace

std::optional<quint32> Connection::changeCounter() {
  sqlite3* db = name_.isEmpty() ? nullptr : engine();
  sqlite3_file* file = nullptr;
  if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      !file->pMethods)
    return FileChangeCounter(path_);
  // Inside a read transaction the engine has looked at the file, and no other program can
  // change it: at the data version of the counter known, the counter is that one.
  const bool locked = sqlite3_txn_state(db, "main") >= SQLITE_TXN_READ;
  unsigned version = 0;
  if (locked && knownCounter_ && DataVersion(db, version) && version == knownVersion_) return knownCounter_;
  knownCounter_.reset();
  char header[28];
  if (file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK) return std::nullopt;
  const std::optional<quint32> counter = CounterOfHeader(header, sizeof header);
  if (locked && counter && DataVersion(db, version)) {
    knownCounter_ = counter;
    knownVersion_ = version;
  }
  return counter;
}

void Connection::noteOwnCommit() {
  // The commit moves the data version by one; any more, and another program's change came first.
  sqlite3* db = name_.isEmpty() ? nullptr : engine();
  unsigned version = 0;
  if (knownCounter_ && db && DataVersion(db, version) && version == knownVersion_ + 1) {
    knownCounter_ = *knownCounter_ + 1;
    knownVersion_ = version;
  } else {
    knownCounter_.reset();
  }
}

sqlite3_stmt* Connection::runStatement(const QString& sql) {
  if (name_.isEmpty()) rt::Raise(rt::ErrDatabase, "The database " + path_ + " is closed");
  // The text of a statement a writer repeats is one string, found by where it is before its
  // hash is worked out: the copy kept holds it, so nothing else can be written there.
  for (const RecentStatement& r : recentStatements_)
    if (r.stmt && r.sql.constData() == sql.constData() && r.sql.size() == sql.size()) return r.stmt;
  if (auto it = runStatements_.constFind(sql); it != runStatements_.cend()) {
    recentStatements_[recentNext_++ % recentStatements_.size()] = {sql, *it};
    return *it;
  }
  sqlite3* db = engine();
  if (!db) return nullptr;
  if (runStatements_.size() >= 64) {  // statements built from values do not pile up
    for (sqlite3_stmt* stmt : std::as_const(runStatements_)) sqlite3_finalize(stmt);
    runStatements_.clear();
    recentStatements_ = {};
    leftBound_ = nullptr;
  }
  sqlite3_stmt* stmt = nullptr;
  const int res = sqlite3_prepare16_v3(db, sql.utf16(), int(sql.size() * sizeof(QChar)), SQLITE_PREPARE_PERSISTENT,
                                       &stmt, nullptr);
  if (res != SQLITE_OK) {
    sqlite3_finalize(stmt);
    RaiseDb("A statement on " + path_ + " could not be prepared",
            EngineError(db, QStringLiteral("Unable to execute statement"), QSqlError::StatementError, res));
  }
  if (!stmt) return nullptr;  // no statement in the text: Qt's way says so
  runStatements_.insert(sql, stmt);
  return stmt;
}

void Connection::warm(const QString& sql) { runStatement(sql); }

sqlite3_stmt* Connection::boundRunStatement(const QString& sql, const QVariantList& params) {
  sqlite3_stmt* stmt = runStatement(sql);
  if (!stmt || sqlite3_bind_parameter_count(stmt) != params.size()) return nullptr;
  sqlite3_reset(stmt);
  if (stmt == leftBound_) {
    sqlite3_clear_bindings(stmt);
    leftBound_ = nullptr;
  }
  for (int i = 0; i < params.size(); ++i) {
    int res = SQLITE_OK;
    if (!BindAsQt(stmt, i + 1, params[i], res)) {
      sqlite3_clear_bindings(stmt);
      return nullptr;
    }
    if (res != SQLITE_OK) {
      sqlite3_clear_bindings(stmt);
      RaiseDb("A statement on " + path_ + " failed",
              EngineError(sqlite3_db_handle(stmt), QStringLiteral("Unable to bind parameters"),
                          QSqlError::StatementError, res));
    }
  }
  return stmt;
}

void Connection::run(const QString& sql, const QVariantList& params) {
  // Prepared and bound on the engine's own statement: Qt renames every "?" at its prepare and
  // names each position anew at every bind, most of a long row's write. Values of any other
  // kind go Qt's way.
  sqlite3_stmt* stmt = boundRunStatement(sql, params);
  if (!stmt) return prepared(sql, params).finish();
  stepRunStatement(stmt);
}

void Connection::runSome(const QString& sql, int count, const std::vector<int>& at,
                         const std::vector<QVariant>& values) {
  sqlite3_stmt* stmt = runStatement(sql);
  bool bound = stmt && sqlite3_bind_parameter_count(stmt) == count && at.size() == values.size();
  // The places of the run before: each is bound anew (a Null as NULL), the rest hold NULL.
  const bool again = bound && stmt == leftBound_ && at == leftBoundAt_;
  if (bound) {
    sqlite3_reset(stmt);
    if (leftBound_ && !again) sqlite3_clear_bindings(leftBound_);
    leftBound_ = nullptr;
    for (size_t i = 0; bound && i < values.size(); ++i) {
      const int k = at[i];
      if (k < 0 || k >= count) {
        bound = false;
        break;
      }
      int res = SQLITE_OK;
      bound = BindAsQt(stmt, k + 1, values[i], res, again);
      if (bound && res != SQLITE_OK) {
        sqlite3_clear_bindings(stmt);
        RaiseDb("A statement on " + path_ + " failed",
                EngineError(sqlite3_db_handle(stmt), QStringLiteral("Unable to bind parameters"),
                            QSqlError::StatementError, res));
      }
    }
    if (!bound) sqlite3_clear_bindings(stmt);
  }
  if (bound) {
    // A writer stores row after row at the same places: clearing a long row's values after
    // each costs more than binding its Nulls.
    leftBound_ = stmt;
    leftBoundAt_ = at;
    return stepRunStatement(stmt, true);
  }
  // Another kind of value, or positions that do not fit: the whole row, run's way.
  QVariantList all(count > 0 ? count : 0);
  for (size_t i = 0; i < values.size() && i < at.size(); ++i)
    if (at[i] >= 0 && at[i] < count) all[at[i]] = values[i];
  run(sql, all);
}

void Connection::stepRunStatement(sqlite3_stmt* stmt, bool keepBound) {
  const int step = sqlite3_step(stmt);
  const int code = sqlite3_reset(stmt);
  // The values bound stay with the statement until the next run otherwise.
  if (!keepBound) sqlite3_clear_bindings(stmt);
  if (step == SQLITE_DONE || step == SQLITE_ROW) return;
  RaiseDb("A statement on " + path_ + " failed",
          EngineError(sqlite3_db_handle(stmt), QStringLiteral("Unable to fetch row"), QSqlError::ConnectionError,
                      code == SQLITE_OK ? step : code));
}

namespace {

// A column of the engine's current row as Qt's driver reads it, reals as doubles.
QVariant ColumnAsQt(sqlite3_stmt* stmt, int k) {
  switch (sqlite3_column_type(stmt, k)) {
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(stmt, k));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, k);
    case SQLITE_BLOB:
      return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, k)), sqlite3_column_bytes(stmt, k));
    default: {
      // A text of ASCII is read as its bytes: the engine's conversion to UTF-16 costs more.
      const char* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, k));
      const int n = sqlite3_column_bytes(stmt, k);
      int i = 0;
      if (bytes)
        while (i < n && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
      if (bytes && n > 0 && i == n) return QString::fromLatin1(bytes, n);
      return QString(static_cast<const QChar*>(sqlite3_column_text16(stmt, k)),
                     sqlite3_column_bytes16(stmt, k) / qsizetype(sizeof(QChar)));
    }
  }
}

}  // namespace

std::optional<QVariantList> Connection::firstValuesOf(const QString& sql, const QVariantList& params) {
  // Reals read as doubles (the driver's way but for the whole-number policies).
  const QSql::NumericalPrecisionPolicy policy = db_.numericalPrecisionPolicy();
  const bool reals = policy != QSql::LowPrecisionInt32 && policy != QSql::LowPrecisionInt64;
  sqlite3_stmt* stmt = reals ? boundRunStatement(sql, params) : nullptr;
  if (!stmt) {
    const std::optional<QSqlRecord> r = firstRowOf(sql, params);
    if (!r) return std::nullopt;
    QVariantList values;
    for (int i = 0; i < r->count(); ++i) values << r->value(i);
    return values;
  }
  const int step = sqlite3_step(stmt);
  std::optional<QVariantList> values;
  if (step == SQLITE_ROW) {
    values.emplace();
    const int n = sqlite3_column_count(stmt);
    values->reserve(n);
    for (int i = 0; i < n; ++i) values->append(ColumnAsQt(stmt, i));
  }
  const int code = sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (step == SQLITE_DONE || step == SQLITE_ROW) return values;
  RaiseDb("A statement on " + path_ + " failed",
          EngineError(sqlite3_db_handle(stmt), QStringLiteral("Unable to fetch row"), QSqlError::ConnectionError,
                      code == SQLITE_OK ? step : code));
}

bool Connection::plainColumns(const QString& table) {
  if (auto it = plainColumns_.constFind(table); it != plainColumns_.cend()) return *it;
  bool plain = false;
  const std::vector<QSqlRecord> columns =
      rows("SELECT \"dflt_value\" IS NULL AND \"hidden\" = 0 FROM pragma_table_xinfo(?)", {table});
  if (!columns.empty()) {
    plain = true;
    for (const QSqlRecord& c : columns) plain = plain && c.value(0).toInt() == 1;
  }
  plainColumns_.insert(table, plain);
  return plain;
}

QVariant Connection::scalarOf(const QString& sql, const QVariantList& params) {
  QSqlQuery& q = prepared(sql, params);
  const QVariant v = q.next() ? q.value(0) : QVariant();
  q.finish();
  return v;
}

std::optional<QSqlRecord> Connection::firstRowOf(const QString& sql, const QVariantList& params) {
  QSqlQuery& q = prepared(sql, params);
  std::optional<QSqlRecord> r;
  if (q.next()) r = q.record();
  q.finish();
  return r;
}

Transaction::~Transaction() {
  if (!done_) c_.rollback();
}

void Transaction::commit() {
  c_.commit();
  done_ = true;
}

bool IntegrityCheck(const QString& path, QString* why) {
  try {
    Connection c(path, Connection::ReadOnly);
    const std::vector<QSqlRecord> result = c.rows("PRAGMA integrity_check");
    if (result.size() == 1 && result[0].value(0).toString() == "ok") return true;
    if (why) {
      QStringList problems;
      for (const QSqlRecord& r : result) problems << r.value(0).toString();
      *why = "The database file " + path + " is damaged: " + problems.join("; ");
    }
    return false;
  } catch (const rt::RuntimeError& e) {
    if (why) *why = e.description();
    return false;
  }
}

bool ReplaceFile(const QString& from, const QString& to, QString* why) {
#ifdef Q_OS_WIN
  if (MoveFileExW(reinterpret_cast<LPCWSTR>(from.utf16()), reinterpret_cast<LPCWSTR>(to.utf16()),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  if (why) *why = "The file " + from + " could not replace " + to;
  return false;
#else
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
  if (why) *why = "The file " + from + " could not replace " + to + ": " + QString::fromLocal8Bit(std::strerror(errno));
  return false;
#endif
}

namespace {

bool Sync(QFile& f) {
  if (!f.flush()) return false;
#ifdef Q_OS_WIN
  return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(f.handle())));
#else
  return ::fsync(f.handle()) == 0;
#endif
}

}  // namespace

bool SyncFile(const QString& path, QString* why) {
  QFile f(path);
  if (!f.open(QIODevice::ReadWrite)) {
    if (why) *why = "The file " + path + " could not be written to the disk: " + f.errorString();
    return false;
  }
  if (Sync(f)) return true;
  // A failed flush leaves the file's own error unset: the system's words say why.
  const int err = errno;
  if (why) *why = "The file " + path + " could not be written to the disk: " + QString::fromLocal8Bit(std::strerror(err));
  errno = err;
  return false;
}

bool CopyFileSynced(const QString& from, const QString& to, QString* why) {
  QFile in(from);
  QFile out(to);
  bool created = false;
  auto fail = [&](const QString& what) {
    if (why) *why = what;
    if (out.isOpen()) out.close();
    if (created) QFile::remove(to);
    return false;
  };
  if (QFileInfo::exists(to)) {
    if (why) *why = "The file " + to + " already exists";
    return false;
  }
  if (!in.open(QIODevice::ReadOnly)) return fail("The file " + from + " could not be read: " + in.errorString());
  if (!out.open(QIODevice::NewOnly | QIODevice::WriteOnly))
    return fail("The file " + to + " could not be created: " + out.errorString());
  created = true;
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(1 << 20);
    if (chunk.isEmpty() && in.error() != QFile::NoError)
      return fail("The file " + from + " could not be read: " + in.errorString());
    if (out.write(chunk) != chunk.size()) return fail("The file " + to + " could not be written: " + out.errorString());
  }
  if (!Sync(out)) return fail("The file " + to + " could not be written to the disk: " + out.errorString());
  out.close();
  if (QFileInfo(to).size() != QFileInfo(from).size()) return fail("The copy " + to + " is incomplete");
  return true;
}

std::optional<quint32> FileChangeCounter(const QString& path) {
  QFile f(path);
  // The header alone: a buffered read takes 16 KiB for its 28 bytes, three times a record.
  if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return std::nullopt;
  const QByteArray header = f.read(28);
  return CounterOfHeader(header.constData(), header.size());
}

RowReader::RowReader(Connection& c, const QString& sql, const QVariantList& params)
    : path_(c.path()), query_(c.exec(sql, params)) {
  count_ = query_.record().count();
  precision_ = query_.numericalPrecisionPolicy();
  if (const QSqlResult* result = query_.result()) {
    const QVariant h = result->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
      stmt_ = *static_cast<sqlite3_stmt* const*>(h.constData());
  }
}

bool RowReader::next() {
  if (done_) return false;
  // Running the statement read its first row: the driver hands it over, and the statement
  // still stands on it. Without the engine's statement the driver reads every row.
  if (!started_ || !stmt_) {
    started_ = true;
    if (!query_.next()) done_ = true;
    return !done_;
  }
  const int res = sqlite3_step(stmt_);
  if (res == SQLITE_ROW) return true;
  done_ = true;
  if (res == SQLITE_DONE) return false;
  sqlite3* h = sqlite3_db_handle(stmt_);
  const int code = sqlite3_extended_errcode(h);
  RaiseDb("A statement on " + path_ + " failed",
          EngineError(h, QStringLiteral("Unable to fetch row"), QSqlError::ConnectionError, code));
}

bool RowReader::isNull(int k) const {
  if (!stmt_) return query_.isNull(k);
  return k < 0 || k >= count_ || sqlite3_column_type(stmt_, k) == SQLITE_NULL;
}

QVariant RowReader::value(int k) const { return read(k, QVariant(QMetaType::fromType<QString>())); }

QVariant RowReader::cell(int k) const { return read(k, QVariant()); }

QStringView RowReader::text(int k) const {
  return QStringView(static_cast<const QChar*>(sqlite3_column_text16(stmt_, k)),
                     sqlite3_column_bytes16(stmt_, k) / qsizetype(sizeof(QChar)));
}

RowReader::Field RowReader::field(int k, TextForm form) const {
  Field f;
  // The driver's own reading of each type.
  switch (sqlite3_column_type(stmt_, k)) {
    case SQLITE_NULL: break;
    case SQLITE_INTEGER:
      f.kind = Field::Int;
      f.whole = sqlite3_column_int64(stmt_, k);
      break;
    case SQLITE_FLOAT:
      switch (precision_) {
        case QSql::LowPrecisionInt32:
          f.kind = Field::Int32;
          f.whole = sqlite3_column_int(stmt_, k);
          break;
        case QSql::LowPrecisionInt64:
          f.kind = Field::Int;
          f.whole = sqlite3_column_int64(stmt_, k);
          break;
        default:
          f.kind = Field::Real;
          f.real = sqlite3_column_double(stmt_, k);
      }
      break;
    case SQLITE_BLOB:
      f.kind = Field::Blob;
      f.bytes = QByteArrayView(static_cast<const char*>(sqlite3_column_blob(stmt_, k)), sqlite3_column_bytes(stmt_, k));
      break;
    default:
      f.kind = Field::Text;
      if (form == TextBytes)
        f.bytes = QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, k)), sqlite3_column_bytes(stmt_, k));
      else
        f.text = text(k);
  }
  return f;
}

void RowReader::fields(int first, int n, Field* out, TextForm form) const {
  for (int i = 0; i < n; ++i) {
    Field& f = out[i];
    // One look-up of the engine's value: each sqlite3_column_* call takes the connection's
    // lock and its error state again. The engine's own call for each field, never its
    // layout of a row, which is no promise of its interface.
    sqlite3_value* v = sqlite3_column_value(stmt_, first + i);
    switch (sqlite3_value_type(v)) {
      case SQLITE_NULL: f.kind = Field::Null; break;
      case SQLITE_INTEGER:
        f.kind = Field::Int;
        f.whole = sqlite3_value_int64(v);
        break;
      case SQLITE_FLOAT:
        switch (precision_) {
          case QSql::LowPrecisionInt32:
            f.kind = Field::Int32;
            f.whole = sqlite3_value_int(v);
            break;
          case QSql::LowPrecisionInt64:
            f.kind = Field::Int;
            f.whole = sqlite3_value_int64(v);
            break;
          default:
            f.kind = Field::Real;
            f.real = sqlite3_value_double(v);
        }
        break;
      case SQLITE_BLOB:
        f.kind = Field::Blob;
        f.bytes = QByteArrayView(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        break;
      default:
        f.kind = Field::Text;
        if (form == TextBytes) {
          f.bytes = QByteArrayView(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        } else {
          const void* text = sqlite3_value_text16(v);
          f.text = QStringView(static_cast<const QChar*>(text), sqlite3_value_bytes16(v) / qsizetype(sizeof(QChar)));
        }
    }
  }
}

QVariant RowReader::read(int k, const QVariant& null) const {
  if (!stmt_) return query_.isNull(k) ? null : query_.value(k);
  if (k < 0 || k >= count_) return {};
  const Field f = field(k);
  switch (f.kind) {
    case Field::Null: return null;
    case Field::Int: return qlonglong(f.whole);
    case Field::Int32: return int(f.whole);
    case Field::Real: return f.real;
    case Field::Text: return QString(f.text.data(), f.text.size());
    case Field::Blob: return QByteArray(f.bytes.data(), f.bytes.size());
  }
  return null;
}

void InsertRow(Connection& c, const QString& table, const QStringList& fields, const QVariantList& values) {
  if (fields.size() != values.size()) rt::Raise(rt::ErrInvalidCall, "InsertRow: fields and values differ in number");
  QStringList quoted, marks;
  for (const QString& f : fields) {
    quoted << Quote(f);
    marks << "?";
  }
  c.run("INSERT INTO " + Quote(table) + " (" + quoted.join(", ") + ") VALUES (" + marks.join(", ") + ")", values);
}

namespace {

// The file a kept connection was opened on: a file put in its place is another database.
struct FileIdentity {
  quint64 device = 0, inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const QString& path) {
#ifdef Q_OS_WIN
  if (!QFileInfo(path).isFile()) return std::nullopt;
  return FileIdentity{0, quint64(QFileInfo(path).birthTime().toMSecsSinceEpoch())};
#else
  // The kept file is looked at once a press: its path is encoded once.
  thread_local QString encodedPath;
  thread_local QByteArray encoded;
  if (encodedPath.isNull() || encodedPath != path) {
    encoded = QFile::encodeName(path);
    encodedPath = path;
  }
  struct stat st {};
  if (::stat(encoded.constData(), &st) != 0) return std::nullopt;
  return FileIdentity{quint64(st.st_dev), quint64(st.st_ino)};
#endif
}

struct Kept {
  std::unique_ptr<Connection> connection;
  FileIdentity identity;
};

Kept& TheKept() {
  static Kept kept;
  return kept;
}

}  // namespace

Connection& KeptConnection(const QString& path) {
  Kept& k = TheKept();
  const std::optional<FileIdentity> identity = IdentityOf(path);
  if (k.connection && (k.connection->path() != path || !identity || *identity != k.identity)) DropKeptConnection();
  if (!k.connection) {
    k.connection = std::make_unique<Connection>(path, Connection::ReadWrite);
    k.identity = identity.value_or(FileIdentity{});
  }
  return *k.connection;
}

Connection* KeptConnectionAsIs(const QString& path) {
  Kept& k = TheKept();
  return k.connection && k.connection->path() == path ? k.connection.get() : nullptr;
}

void DropKeptConnection() { TheKept().connection.reset(); }

}  // namespace db
