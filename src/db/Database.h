#pragma once
// One connection to one database file, and the statement helpers every reader and writer
// uses. Each connection has a name of its own, so windows that keep a database open and
// procedures that open it for one step never share a connection. Opening an existing file
// never creates one: a missing path is a failure, not a new empty database.
// Every value from outside the program enters a statement as a bound parameter.
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

#include "platform/RuntimeError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// A statement the database file could not take for want of room or access. It carries the
// number and text of every database failure; a writer that tells the operator reads why.
class StorageError : public rt::RuntimeError {
 public:
  enum Why { DiskFull, Locked, ReadOnly, DiskError };
  StorageError(Why why, const QString& description) : rt::RuntimeError(rt::ErrDatabase, description), why_(why) {}
  Why why() const { return why_; }

 private:
  Why why_;
};

// The most pages a read-write connection lets a database file grow to (0: no limit, the
// start value): a disk with that much room, for the tests of a disk that fills.
void SetPageLimit(int pages);

// How long a connection opened from now on waits for a file another program holds before it
// reports it locked (2000 ms, the start value). Tests of a locked file shorten it.
inline constexpr int kDefaultBusyTimeoutMs = 2000;
void SetBusyTimeoutMs(int ms);

// A file from elsewhere, while the program works on it: every connection opened on it from
// now on is defensive and does not trust its schema, so what the file carries can only be
// data. SetUntrusted(path, false) takes it back.
void SetUntrusted(const QString& path, bool untrusted = true);
bool IsUntrusted(const QString& path);

// Why `path` cannot be opened as a database file, as words that follow the path ("does not
// exist", "is a folder, not a database file", "is not a regular file (...)"); empty for a
// readable regular file. Looked at before any open, so a named pipe never blocks a reader.
QString FileKindProblem(const QString& path);

// Dates are stored as text in one form, so that the keys of the three run tables match to
// the second and sort as dates.
inline constexpr const char* kDateTextFormat = "yyyy-MM-dd hh:mm:ss";
QString DateText(const QDateTime& when);
// Reads the stored form (also tolerates "yyyy-MM-dd" and a "T" between date and time);
// invalid text gives an invalid QDateTime.
QDateTime ParseDateText(const QString& text);
// A date as a bound value: NULL for an invalid date.
QVariant DateValue(const QDateTime& when);

// An identifier quoted for every statement ("SQR(D85/D16)", names with blanks).
QString Quote(const QString& identifier);

class Connection {
 public:
  enum Mode { ReadWrite, ReadOnly, CreateNew };
  // Opens `path`; ReadWrite and ReadOnly require the file to exist, CreateNew requires it
  // not to exist. Raises rt::RuntimeError (database error) when the file cannot be opened.
  explicit Connection(const QString& path, Mode mode = ReadWrite);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  QSqlDatabase& handle() { return db_; }
  const QString& path() const { return path_; }
  // Closes the file; the connection can no longer be used.
  void close();

  // Runs one statement with positional parameters ("?"); raises on failure.
  QSqlQuery exec(const QString& sql, const QVariantList& params = {});
  // Runs a statement and returns every row.
  std::vector<QSqlRecord> rows(const QString& sql, const QVariantList& params = {});
  // The first column of the first row, or an invalid QVariant when there is none.
  QVariant scalar(const QString& sql, const QVariantList& params = {});

  // Several statements as one: all of them or none (the write leaves the earlier data whole).
  void begin();
  void commit();
  void rollback();
  // Whether the connection's transaction holds a write not yet committed or rolled back.
  bool writing();

  QStringList tables();  // user tables, without SQLite's own
  QStringList views();   // the stored queries
  bool hasTable(const QString& name);
  // Field names of a table or view, in stored order; read once for the connection's life.
  QStringList fieldNames(const QString& tableOrView);
  // The fields of a table (names and types, no values), read once for the connection's life.
  QSqlRecord tableRecord(const QString& table);

  // A statement prepared once for the connection's life and run with new values: for the
  // statements a writer repeats. run() takes no rows; scalarOf() gives the first column of
  // the first row, or an invalid QVariant.
  void run(const QString& sql, const QVariantList& params);
  // run() for a statement of `count` parameters given in part: values[i] at position at[i]
  // (from 0), every other one NULL. For a row of which a few of many fields are written.
  void runSome(const QString& sql, int count, const std::vector<int>& at, const std::vector<QVariant>& values);
  // run()'s statement prepared now, so that its first run finds it ready.
  void warm(const QString& sql);
  QVariant scalarOf(const QString& sql, const QVariantList& params);
  // Whether every column of the table is a plain one: no default, none hidden or generated,
  // so that a row of Nulls but for some columns is the row that names only those.
  bool plainColumns(const QString& table);
  // The first row of a prepared statement, or none.
  std::optional<QSqlRecord> firstRowOf(const QString& sql, const QVariantList& params);
  // The same row's values, each as QSqlQuery::value gives it, read on run()'s statement: for
  // the few small reads a writer repeats, which need no record of names and types.
  std::optional<QVariantList> firstValuesOf(const QString& sql, const QVariantList& params);
  // The file's change counter (FileChangeCounter), read through the connection's own open
  // file: no file opened and closed beside it, whose close would drop the locks the
  // program's connections hold on the file.
  std::optional<quint32> changeCounter();
  // After a commit of this connection's own: the counter read last moved on by it, so a read
  // transaction that finds the file as the commit left it need not read the counter again.
  void noteOwnCommit();

 private:
  sqlite3* engine();
  sqlite3* engine_ = nullptr;
  QSqlDatabase db_;
  QString name_;
  QString path_;
  QHash<QString, QStringList> fieldNames_;
  QHash<QString, QSqlRecord> tableRecords_;
  QHash<QString, QSqlQuery> prepared_;
  QHash<QString, sqlite3_stmt*> runStatements_;  // the engine's own, for run()
  struct RecentStatement {
    QString sql;
    sqlite3_stmt* stmt = nullptr;
  };
  std::array<RecentStatement, 6> recentStatements_;  // the last found, by the place of their text
  size_t recentNext_ = 0;
  // The run statement whose values stay bound after its last run, and the places bound:
  // elsewhere it holds NULL.
  sqlite3_stmt* leftBound_ = nullptr;
  std::vector<int> leftBoundAt_;
  // The change counter at the engine's data version (which moves at each commit of the
  // connection's and at each read that finds another program's): read under a lock.
  std::optional<quint32> knownCounter_;
  unsigned knownVersion_ = 0;
  QHash<QString, bool> plainColumns_;
  sqlite3_stmt* runStatement(const QString& sql);
  // run()'s statement reset and bound to `params`; none when Qt's way must take them.
  sqlite3_stmt* boundRunStatement(const QString& sql, const QVariantList& params);
  // The step of a bound run() statement, its reset and its values let go; raises on failure.
  void stepRunStatement(sqlite3_stmt* stmt, bool keepBound = false);
  QSqlQuery& prepared(const QString& sql, const QVariantList& params);
};

// One read-write connection to `path` kept for the program's life: opened at its first use,
// opened again when the path changes, the file at the path is another one, or after
// DropKeptConnection (which a writer calls after a failure).
Connection& KeptConnection(const QString& path);
// The kept connection to `path` as it stands, the file not looked at; none when not open.
Connection* KeptConnectionAsIs(const QString& path);
void DropKeptConnection();

// A transaction that rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(Connection& c) : c_(c) { c_.begin(); }
  ~Transaction();
  void commit();

 private:
  Connection& c_;
  bool done_ = false;
};

// Opens the file read-only and runs SQLite's integrity check; true when the file is a
// whole database. `why` gets the reason otherwise.
bool IntegrityCheck(const QString& path, QString* why = nullptr);

// Puts the file `from` in the place of `to` in one step: an existing `to` is replaced
// atomically (rename(2) on POSIX), so `to` is always either the old or the new file.
// False with the reason when it fails; `from` then stays where it was.
bool ReplaceFile(const QString& from, const QString& to, QString* why = nullptr);

// Copies `from` to the new file `to` (which must not exist) and has the copy written through
// to the disk before returning. False with the reason when it fails; no `to` is left then.
bool CopyFileSynced(const QString& from, const QString& to, QString* why = nullptr);
// Has a finished file written through to the disk.
bool SyncFile(const QString& path, QString* why = nullptr);

// The change counter of the file's header: each commit that changes the database adds one
// in the rollback-journal mode the program's connections use (not in WAL mode). None when
// the file is not a database or cannot be read.
std::optional<quint32> FileChangeCounter(const QString& path);

// Inserts one row into a table: the field names and their values, in the same order.
void InsertRow(Connection& c, const QString& table, const QStringList& fields, const QVariantList& values);

}  // namespace db
