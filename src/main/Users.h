#pragma once
// The users of the instrument and their rights: the `Users` table of the current database,
// the password storage and the master password. Plain C++ over the database layer, so the
// log-in window only reads its controls and calls these.
//
// Passwords never leave this module in the clear. A stored `Password` is one of
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>"   the normal form;
//   "locked$<why>"                                                 no password opens the row;
//   anything else                                                  a normalised password of
//                                                                  an older database, as typed.
// The older form is rewritten in the hash form the first time its owner logs in with it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/CoreState.h"

namespace db {
class Connection;
}

namespace users {

// The rights bits of `gUserPriviledges`; bit i belongs to rights box i.
enum Right : int32_t {
  Reader = UserRight::Reader,
  Guest = UserRight::Guest,
  User = UserRight::User,
  Expert = UserRight::Expert,
  Service = UserRight::Service,
  Administrator = UserRight::Administrator,
  SalesAgent = UserRight::SalesAgent,
};
inline constexpr int kRightsBoxes = 7;
// The rights of the "Administrator" role: every right below Sales agent.
inline constexpr int32_t kAdministratorRights = Reader | Guest | User | Expert | Service | Administrator;

// A name chosen from the list counts as a role account when it occurs anywhere in this text.
inline constexpr const char* kRoleAccountText = " Reader Guest User Expert Service Administrator    ";
// The role accounts a database without users starts with, and their rights (each role
// has the rights of the roles below it).
struct RoleAccount {
  const char* name;
  int32_t rights;
};
const std::vector<RoleAccount>& RoleAccounts();
// True when `name` is one of the role accounts, compared without regard to case.
bool IsRoleAccountName(const QString& name);
// Two user names count as the same when they differ only in letter case or in blanks at
// either end.
bool SameUserName(const QString& a, const QString& b);
// True when a name chosen from the list counts as a role account (case-sensitive, anywhere
// in the role text; an empty name counts too).
bool IsRoleAccountChoice(const QString& chosen);

// The setting that holds the master password's hash (never the password itself).
inline constexpr const char* kMasterPasswordKey = "Master Password Hash";

// ---- password storage ----

inline constexpr const char* kHashScheme = "pbkdf2-sha256";
inline constexpr const char* kLockedPrefix = "locked$";
inline constexpr int kDefaultIterations = 100000;
// The rounds a new hash gets; a stored hash carries its own count, so lowering this (tests do,
// to stay quick) never locks out a stored password.
int PasswordRounds();
void SetPasswordRounds(int rounds);
inline constexpr int kSaltBytes = 16;

// What was typed, in the form that is stored and compared: its first six characters in
// lower case; nothing typed becomes a single blank.
QString NormalisePassword(const QString& typed);

// PBKDF2 with HMAC-SHA-256 (RFC 8018), `length` bytes of derived key.
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length = 32);
// Equal contents, in a time that does not depend on where they differ.
bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b);

// The stored text of a normalised password, with a fresh random salt.
QString HashPassword(const QString& normalised, int iterations = PasswordRounds());
QString HashPassword(const QString& normalised, const QByteArray& salt, int iterations);
// A stored text that no password opens.
QString LockedPassword();

enum class StoredForm { Hash, Locked, Legacy, None };
StoredForm FormOf(const QVariant& stored);
// Whether the normalised typed password opens the stored one (Null and locked: never).
bool PasswordMatches(const QVariant& stored, const QString& normalised);
// Whether some typed password opens the stored one: a well-formed hash, or an older clear
// text that a normalised password can equal (one to six characters).
bool Openable(const QVariant& stored);

// The master password, configured as its hash in the settings store; when the setting is
// not a hash, no master password works.
bool MasterPasswordMatches(const QString& normalised);
// Stores the hash of the master password (normalised like any other); an empty text removes it.
void SaveMasterPassword(const QString& typed);
// True when the setting holds a well-formed hash, so some password opens it.
bool MasterPasswordConfigured();

// What is wrong with a new password typed twice, as a message for the operator; empty when
// it may be stored. The two are compared as typed, before normalising.
QString NewPasswordProblem(const QString& typed, const QString& again);

// ---- rights as stored ----

// `Preferences` by its numeric value; Null counts as Reader; a value that is no 32-bit
// number gives no rights.
int32_t PreferencesValue(const QVariant& stored);
// The written form: the number after one blank (" 7").
QString PreferencesText(int32_t rights);

// ---- the table ----

struct UserRow {
  qint64 rowId = -1;
  QVariant userName, password, initials, preferences;
  // The name as listed: leading blanks removed; empty for Null.
  QString listedName() const;
  QString initialsText() const { return initials.toString(); }
  int32_t rights() const { return PreferencesValue(preferences); }
};

// The listed rows (System ID below 1, in UserName order) of the database at `path`, kept
// while the log-in window is loaded. Lookups work on the rows as read; rows added here
// stay in the set. Every statement binds its values. Database failures raise.
class UserTable {
 public:
  explicit UserTable(const QString& databasePath);
  ~UserTable();
  UserTable(const UserTable&) = delete;
  UserTable& operator=(const UserTable&) = delete;

  // A database without any listed user gets the role accounts, locked: until an
  // administrator gives them passwords only a configured master password opens them.
  // True when they were added.
  bool EnsureRoleAccounts();

  const std::vector<UserRow>& rows() const { return rows_; }
  // The names for the list: every listed name that is not Null.
  QStringList names() const;

  // The first row whose UserName equals `typed` without regard to case (the text taken
  // literally), else the first whose listed name does; nullptr when none.
  const UserRow* findByName(const QString& typed) const;
  const UserRow* findByInitials(const QString& initials) const;
  const UserRow* findById(qint64 rowId) const;
  // True when another row than `exceptRowId` already has this name (blanks at either end
  // and letter case not counted).
  bool nameTaken(const QString& name, qint64 exceptRowId = -1) const;
  // True when some listed user can log in: a named row whose password opens, or a master
  // password. While false, the installation needs its first administrator.
  bool anyoneCanLogIn() const;
  // What is wrong with `name` for the first administrator, as a message for the operator;
  // empty when it may be used.
  QString firstAdministratorNameProblem(const QString& name) const;

  struct Check {
    const UserRow* row = nullptr;
    bool passed = false;
    bool byMaster = false;    // opened by the master password, not the user's own
    bool legacyMatch = false; // opened by an older clear-text form: rewrite it
  };
  Check checkPassword(const QString& typedName, const QString& typedPassword) const;

  // Writes the hash of a normalised password into a row.
  void setPassword(qint64 rowId, const QString& normalised);
  // A new row; returns its id. The normalised password is hashed here.
  qint64 addUser(const QString& name, const QString& normalised, const QString& initials, int32_t rights);
  // Changes a row; a password only when given.
  void updateUser(qint64 rowId, const QString& name, const std::optional<QString>& normalised,
                  const QString& initials, int32_t rights);

 private:
  void read();
  UserRow* mutableRow(qint64 rowId);

  std::unique_ptr<db::Connection> c_;
  std::vector<UserRow> rows_;
};

}  // namespace users
