/*
 * Stores and checks the passwords and rights of the users who log in, and keeps an in-memory copy
 * of the listed `Users` rows. A typed password passes through NormalisePassword first; hashing and
 * checking both expect that form. HashPassword writes the text that ParseHash reads back, so the
 * two must change together. UserTable fills its rows when constructed and again after adding the
 * role accounts. Its later writes go to the database first and to the copy second, so a database
 * error that raises leaves the copy as it was.
 */
#include "main/Users.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/SettingsKeys.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"

namespace users {

namespace {

// Upper limit for a stored count as well as a new one: without it, a damaged count in a row could
// keep a log-in check busy for a very long time.
constexpr int kMaxIterations = 10000000;
constexpr int kHashBytes = 32;

QString RolesText() { return QString::fromLatin1(kRoleAccountText); }

// HMAC-SHA-256 with the key's two pads prepared once for the many rounds of PBKDF2.
class HmacSha256 {
 public:
  // The key is brought to SHA-256's block size of 64 bytes: a longer one is replaced by its
  // 32-byte digest, then zeros fill the rest. Both pads are XORed here once, so mac() only hashes.
  explicit HmacSha256(const QByteArray& key) {
    QByteArray k = key.size() > 64 ? QCryptographicHash::hash(key, QCryptographicHash::Sha256) : key;
    k.append(QByteArray(64 - k.size(), '\0'));
    inner_ = k;
    outer_ = k;
    for (int i = 0; i < 64; ++i) {
      inner_[i] = char(inner_[i] ^ 0x36);
      outer_[i] = char(outer_[i] ^ 0x5c);
    }
  }
  // Hashes the inner pad with the message, then the outer pad with that digest. The state lives in
  // a local object, so one HmacSha256 can serve every round.
  QByteArray mac(const QByteArray& message) const {
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(inner_);
    h.addData(message);
    const QByteArray innerDigest = h.result();
    h.reset();
    h.addData(outer_);
    h.addData(innerDigest);
    return h.result();
  }

 private:
  QByteArray inner_, outer_;
};

struct ParsedHash {
  int iterations = 0;
  QByteArray salt, hash;
};

// Accepts just four parts split at '$': scheme, rounds, salt and hash. A count outside 1 to
// 10000000, bad base64, an empty salt or a hash that is not 32 bytes gives nullopt, which callers
// treat as a password that cannot match.
std::optional<ParsedHash> ParseHash(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('$'));
  if (parts.size() != 4 || parts[0] != QLatin1String(kHashScheme)) return std::nullopt;
  bool ok = false;
  ParsedHash p;
  p.iterations = parts[1].toInt(&ok);
  if (!ok || p.iterations < 1 || p.iterations > kMaxIterations) return std::nullopt;
  auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kHashBytes) return std::nullopt;
  p.salt = salt.decoded;
  p.hash = hash.decoded;
  return p;
}

// Derives the key again with the salt and rounds held in the stored text, not the current
// PasswordRounds(), so hashes made with different counts keep working side by side.
bool HashMatches(const QString& stored, const QString& normalised) {
  const auto p = ParseHash(stored);
  if (!p) return false;
  return ConstantTimeEquals(Pbkdf2Sha256(normalised.toUtf8(), p->salt, p->iterations, kHashBytes), p->hash);
}

QString Trimmed(const QString& name) { return name.trimmed(); }

}  // namespace

// Built on the first call and then shared. The order matters only for the order in which
// EnsureRoleAccounts inserts the rows; the names must stay in step with kRoleAccountText.
const std::vector<RoleAccount>& RoleAccounts() {
  static const std::vector<RoleAccount> accounts = {
      {"Reader", Reader},
      {"Guest", Reader | Guest},
      {"User", Reader | Guest | User},
      {"Expert", Reader | Guest | User | Expert},
      {"Service", Reader | Guest | User | Expert | Service},
      {"Administrator", kAdministratorRights},
  };
  return accounts;
}

bool SameUserName(const QString& a, const QString& b) {
  return Trimmed(a).compare(Trimmed(b), Qt::CaseInsensitive) == 0;
}

// Compares whole names after trimming, so " guest " is a role account and "Exp" is not.
// IsRoleAccountChoice differs: it searches for a substring, so "Exp" counts there and "guest" does
// not.
bool IsRoleAccountName(const QString& name) {
  for (const RoleAccount& r : RoleAccounts())
    if (SameUserName(name, QLatin1String(r.name))) return true;
  return false;
}

bool IsRoleAccountChoice(const QString& chosen) { return RolesText().contains(chosen, Qt::CaseSensitive); }

// ---- password storage ----

QString NormalisePassword(const QString& typed) {
  // A blank stands for no password, so the result is never empty, and a typed single blank gives
  // the same form. Otherwise "Secret99" becomes "secret": characters after the sixth have no
  // effect.
  if (typed.isEmpty()) return QStringLiteral(" ");
  return typed.left(6).toLower();
}

// Each block yields 32 bytes, and blocks are added until `length` is reached. For 40 bytes two
// blocks give 64, and the last 24 are cut off.
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
  if (iterations < 1 || length < 1) rt::Raise(rt::ErrInvalidCall, "PBKDF2 needs at least one round and one byte");
  const HmacSha256 prf(password);
  QByteArray out;
  for (quint32 block = 1; out.size() < length; ++block) {
    QByteArray first = salt;
    // The block number, counted from 1, follows the salt as four bytes, highest first, as PBKDF2
    // prescribes. Another byte order would change every derived key and so invalidate the stored
    // hashes.
    first.append(char(block >> 24)).append(char(block >> 16)).append(char(block >> 8)).append(char(block));
    QByteArray u = prf.mac(first);
    QByteArray t = u;
    // The first round is already in `u` and `t`, so the loop starts at 1: with 3 iterations it
    // runs twice. Each round hashes the previous result and XORs it into `t`.
    for (int i = 1; i < iterations; ++i) {
      u = prf.mac(u);
      for (int j = 0; j < t.size(); ++j) t[j] = char(t[j] ^ u[j]);
    }
    out += t;
  }
  return out.left(length);
}

bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Differences are gathered over the full length with no early exit. Only unequal lengths return
  // sooner.
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

namespace {
// Read afresh at each HashPassword call that leaves out `iterations`, because a default argument
// is evaluated per call.
int gPasswordRounds = kDefaultIterations;
}

int PasswordRounds() { return gPasswordRounds; }
// Clamped to the range ParseHash accepts, so 0 becomes 1 and 20000000 becomes 10000000.
void SetPasswordRounds(int rounds) { gPasswordRounds = std::clamp(rounds, 1, kMaxIterations); }

QString HashPassword(const QString& normalised, int iterations) {
  // The generator fills 32-bit words, four of them for the 16 salt bytes, so kSaltBytes must stay
  // a multiple of 4.
  std::array<quint32, kSaltBytes / 4> words{};
  QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
  return HashPassword(normalised, QByteArray(reinterpret_cast<const char*>(words.data()), kSaltBytes), iterations);
}

QString HashPassword(const QString& normalised, const QByteArray& salt, int iterations) {
  if (salt.isEmpty() || iterations < 1 || iterations > kMaxIterations)
    rt::Raise(rt::ErrInvalidCall, "A password hash needs a salt and a sensible number of rounds");
  const QByteArray hash = Pbkdf2Sha256(normalised.toUtf8(), salt, iterations, kHashBytes);
  // Base64 never contains '$', so the text splits back into exactly four parts in ParseHash.
  return QStringLiteral("%1$%2$%3$%4")
      .arg(QLatin1String(kHashScheme))
      .arg(iterations)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

QString LockedPassword() { return QLatin1String(kLockedPrefix) + QStringLiteral("no password set"); }

// Only the prefix decides. A damaged hash that still starts with the scheme stays Hash and fails
// in ParseHash, rather than being compared as clear text.
StoredForm FormOf(const QVariant& stored) {
  if (stored.isNull() || !stored.isValid()) return StoredForm::None;
  const QString text = stored.toString();
  if (text.startsWith(QLatin1String(kHashScheme) + QLatin1Char('$'))) return StoredForm::Hash;
  if (text.startsWith(QLatin1String(kLockedPrefix))) return StoredForm::Locked;
  return StoredForm::Legacy;
}

bool PasswordMatches(const QVariant& stored, const QString& normalised) {
  switch (FormOf(stored)) {
    case StoredForm::Hash: return HashMatches(stored.toString(), normalised);
    case StoredForm::Legacy:
      // Both sides are lowered because an older row keeps the letter case it was typed in.
      return ConstantTimeEquals(stored.toString().toLower().toUtf8(), normalised.toLower().toUtf8());
    case StoredForm::Locked:
    case StoredForm::None: return false;
  }
  return false;
}

bool Openable(const QVariant& stored) {
  switch (FormOf(stored)) {
    case StoredForm::Hash: return ParseHash(stored.toString()).has_value();
    case StoredForm::Legacy: {
      // A normalised password has one to six characters, so a clear text of any other length could
      // never equal one.
      const qsizetype n = stored.toString().size();
      return n >= 1 && n <= 6;
    }
    case StoredForm::Locked:
    case StoredForm::None: return false;
  }
  return false;
}

bool MasterPasswordMatches(const QString& normalised) {
  // A missing setting yields an empty text, which is not the Hash form. A clear text in the
  // setting is refused too, unlike in a user's row.
  const QString stored = GetConfig(QLatin1String(kMasterPasswordKey), QString());
  if (FormOf(stored) != StoredForm::Hash) return false;
  return HashMatches(stored, normalised);
}

void SaveMasterPassword(const QString& typed) {
  SaveConfig(QLatin1String(kMasterPasswordKey), typed.isEmpty() ? QString() : HashPassword(NormalisePassword(typed)));
}

bool MasterPasswordConfigured() {
  return ParseHash(GetConfig(QLatin1String(kMasterPasswordKey), QString())).has_value();
}

QString NewPasswordProblem(const QString& typed, const QString& again) {
  if (typed.isEmpty() && again.isEmpty())
    return QStringLiteral("Please type a password, then type it again in the box below.");
  // Comparing before normalising catches more slips: "Secret1" and "secret2" would both become
  // "secret", yet they are reported as different here.
  if (typed != again) return QStringLiteral("The two passwords differ. Please type them again.");
  return {};
}

// ---- rights as stored ----

int32_t PreferencesValue(const QVariant& stored) {
  if (stored.isNull() || !stored.isValid()) return Reader;
  const double v = rt::Val(stored.toString());
  // The bounds are tested before CLng so that it never receives a value beyond 32 bits. The half
  // unit leaves room for rounding: 2147483647.4 passes, 2147483647.5 gives 0.
  if (!std::isfinite(v) || v < double(std::numeric_limits<int32_t>::min()) - 0.5 ||
      v >= double(std::numeric_limits<int32_t>::max()) + 0.5)
    return 0;
  return rt::CLng(v);
}

QString PreferencesText(int32_t rights) { return rt::StrInt(rights); }

// ---- the table ----

QString UserRow::listedName() const {
  if (userName.isNull() || !userName.isValid()) return {};
  QString s = userName.toString();
  qsizetype i = 0;
  while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
  return s.mid(i);
}

UserTable::UserTable(const QString& databasePath)
    : c_(std::make_unique<db::Connection>(databasePath, db::Connection::ReadWrite)) {
  read();
}

// Defined here because the header only declares db::Connection, and unique_ptr needs the complete
// type to delete it.
UserTable::~UserTable() = default;

// Rebuilds the whole copy, so row pointers handed out earlier are no longer valid.
void UserTable::read() {
  rows_.clear();
  const QString sql = "SELECT rowid, " + db::Quote("UserName") + ", " + db::Quote("Password") + ", " +
                      db::Quote("Initials") + ", " + db::Quote("Preferences") + " FROM " +
                      db::Quote(dbschema::kUsers) + " WHERE " + db::Quote("System ID") + " < 1 ORDER BY " +
                      db::Quote("UserName");
  for (const QSqlRecord& r : c_->rows(sql)) {
    // Null becomes an invalid QVariant, which keeps it distinct from an empty text; the lookups
    // and PreferencesValue depend on that.
    auto value = [&r](int i) { return r.isNull(i) ? QVariant() : r.value(i); };
    UserRow row;
    row.rowId = r.value(0).toLongLong();
    row.userName = value(1);
    row.password = value(2);
    row.initials = value(3);
    row.preferences = value(4);
    rows_.push_back(row);
  }
}

// Acts only when no row is listed. The six inserts share one transaction, committed after the
// last, and its scope closes before read() fetches the new rows with their ids.
bool UserTable::EnsureRoleAccounts() {
  if (!rows_.empty()) return false;
  {
    db::Transaction t(*c_);
    for (const RoleAccount& r : RoleAccounts()) {
      const QString name = QLatin1String(r.name);
      db::InsertRow(*c_, dbschema::kUsers, {"UserName", "Password", "Initials", "Preferences"},
                    {name, LockedPassword(), name.left(3), PreferencesText(r.rights)});
    }
    t.commit();
  }
  read();
  return true;
}

QStringList UserTable::names() const {
  QStringList out;
  for (const UserRow& r : rows_)
    if (!r.userName.isNull() && r.userName.isValid()) out << r.listedName();
  return out;
}

// The stored names are tried for all rows first, so "Anna" wins over " Anna" even if the latter
// comes earlier. The pointer refers into rows_ and may dangle after addUser.
const UserRow* UserTable::findByName(const QString& typed) const {
  for (const UserRow& r : rows_)
    if (!r.userName.isNull() && r.userName.toString().compare(typed, Qt::CaseInsensitive) == 0) return &r;
  // The list shows names without their leading blanks, so a name chosen there must find
  // its row too.
  for (const UserRow& r : rows_)
    if (!r.userName.isNull() && r.listedName().compare(typed, Qt::CaseInsensitive) == 0) return &r;
  return nullptr;
}

const UserRow* UserTable::findByInitials(const QString& initials) const {
  // Null initials are skipped; as text they would be empty and match an empty search.
  for (const UserRow& r : rows_)
    if (!r.initials.isNull() && r.initialsText().compare(initials, Qt::CaseInsensitive) == 0) return &r;
  return nullptr;
}

const UserRow* UserTable::findById(qint64 rowId) const {
  for (const UserRow& r : rows_)
    if (r.rowId == rowId) return &r;
  return nullptr;
}

// Casting const away is sound because rows_ itself is not const and this method is not either.
UserRow* UserTable::mutableRow(qint64 rowId) { return const_cast<UserRow*>(findById(rowId)); }

bool UserTable::nameTaken(const QString& name, qint64 exceptRowId) const {
  for (const UserRow& r : rows_)
    if (r.rowId != exceptRowId && !r.userName.isNull() && SameUserName(r.userName.toString(), name)) return true;
  return false;
}

// Looks at the form of the passwords without trying any, so freshly added, locked role accounts do
// not count.
bool UserTable::anyoneCanLogIn() const {
  if (MasterPasswordConfigured()) return true;
  // A row without a name cannot be named at the check.
  return std::any_of(rows_.begin(), rows_.end(), [](const UserRow& r) {
    return !r.userName.isNull() && r.userName.isValid() && Openable(r.password);
  });
}

QString UserTable::firstAdministratorNameProblem(const QString& name) const {
  const QString trimmed = Trimmed(name);
  if (trimmed.isEmpty()) return QStringLiteral("Please enter the name of the first administrator.");
  if (IsRoleAccountName(trimmed))
    return "\"" + trimmed +
           "\" is the name of a role account. Please enter a name of your own for the first administrator.";
  // The check gives this name the Sales agent's rights alone, whatever its row holds.
  if (SameUserName(trimmed, QStringLiteral("sales agent")))
    return QStringLiteral("\"sales agent\" is kept for the sales agent. Please enter another name for the first "
                          "administrator.");
  if (nameTaken(trimmed)) return "There is already a user named \"" + trimmed + "\". Please choose another name.";
  return {};
}

// An unknown name fails before any password is tried, the master password included. The user's own
// password goes first, so byMaster stays false when both would match. Nothing is rewritten here:
// legacyMatch leaves that to the caller, through setPassword.
UserTable::Check UserTable::checkPassword(const QString& typedName, const QString& typedPassword) const {
  Check check;
  check.row = findByName(typedName);
  if (!check.row) return check;
  const QString normalised = NormalisePassword(typedPassword);
  if (PasswordMatches(check.row->password, normalised)) {
    check.passed = true;
    check.legacyMatch = FormOf(check.row->password) == StoredForm::Legacy;
  } else if (MasterPasswordMatches(normalised)) {
    check.passed = true;
    check.byMaster = true;
  }
  return check;
}

// Expects a password already normalised; text passed as typed could give a hash that the check
// never matches. An id outside the rows read raises before anything is written.
void UserTable::setPassword(qint64 rowId, const QString& normalised) {
  UserRow* row = mutableRow(rowId);
  if (!row) rt::Raise(rt::ErrInvalidCall, "No such user");
  const QString stored = HashPassword(normalised);
  c_->exec("UPDATE " + db::Quote(dbschema::kUsers) + " SET " + db::Quote("Password") + " = ? WHERE rowid = ?",
           {stored, rowId});
  row->password = stored;
}

// The new row goes to the end of the copy, outside the UserName order. Names are not checked for
// duplicates here; nameTaken does that.
qint64 UserTable::addUser(const QString& name, const QString& normalised, const QString& initials, int32_t rights) {
  const QString stored = HashPassword(normalised);
  QStringList fields = {"UserName", "Password", "Initials", "Preferences"};
  QVariantList values = {name, stored, initials, PreferencesText(rights)};
  QStringList quoted, marks;
  for (const QString& f : fields) {
    quoted << db::Quote(f);
    marks << "?";
  }
  QSqlQuery q = c_->exec("INSERT INTO " + db::Quote(dbschema::kUsers) + " (" + quoted.join(", ") + ") VALUES (" +
                             marks.join(", ") + ")",
                         values);
  UserRow row;
  row.rowId = q.lastInsertId().toLongLong();
  row.userName = name;
  row.password = stored;
  row.initials = initials;
  row.preferences = PreferencesText(rights);
  rows_.push_back(row);
  return row.rowId;
}

void UserTable::updateUser(qint64 rowId, const QString& name, const std::optional<QString>& normalised,
                           const QString& initials, int32_t rights) {
  UserRow* row = mutableRow(rowId);
  if (!row) rt::Raise(rt::ErrInvalidCall, "No such user");
  const QString users = db::Quote(dbschema::kUsers);
  const QString prefs = PreferencesText(rights);
  // Without a new password the statement leaves the Password column out, so the stored text
  // survives unchanged, whichever form it has.
  if (normalised) {
    const QString stored = HashPassword(*normalised);
    c_->exec("UPDATE " + users + " SET " + db::Quote("UserName") + " = ?, " + db::Quote("Password") + " = ?, " +
                 db::Quote("Initials") + " = ?, " + db::Quote("Preferences") + " = ? WHERE rowid = ?",
             {name, stored, initials, prefs, rowId});
    row->password = stored;
  } else {
    c_->exec("UPDATE " + users + " SET " + db::Quote("UserName") + " = ?, " + db::Quote("Initials") + " = ?, " +
                 db::Quote("Preferences") + " = ? WHERE rowid = ?",
             {name, initials, prefs, rowId});
  }
  row->userName = name;
  row->initials = initials;
  row->preferences = prefs;
}

}  // namespace users
