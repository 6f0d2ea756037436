#include "records/RecordValues.h"

#include <QDir>
#include <QHash>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/CoreState.h"
#include "db/Database.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/NumberFormsFast.h"

namespace records {

namespace {

// The texts the writer's patterns give ("-12.50", "2,480"), read as the number reader reads
// them, without its copies: digits with a sign and a point, commas between the first digit
// and the point. False for any other text, which goes the reader's own way.
bool ReadPlainNumber(const QString& text, double& v) {
  char digits[64];
  int n = 0;
  qsizetype i = 0, end = text.size();
  while (i < end && text[i] == u' ') ++i;
  while (end > i && text[end - 1] == u' ') --end;
  if (end - i >= qsizetype(sizeof digits)) return false;
  if (i < end && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') digits[n++] = '-';
    ++i;
  }
  int whole = 0, fraction = 0;
  bool point = false;
  for (; i < end; ++i) {
    const char16_t c = text[i].unicode();
    if (c >= u'0' && c <= u'9') {
      digits[n++] = char(c);
      ++(point ? fraction : whole);
    } else if (c == u',' && !point && whole > 0) {
    } else if (c == u'.' && !point) {
      digits[n++] = '.';
      point = true;
    } else {
      return false;
    }
  }
  if (whole == 0 && fraction == 0) return false;
  const auto [stop, ec] = std::from_chars(digits, digits + n, v);
  if (ec != std::errc() || stop != digits + n || !std::isfinite(v)) return false;
  if (v == 0) v = 0;
  return true;
}

// What a pattern made of a value, kept for the next press: most of the numbers a press
// formats are the ones the press before formatted. A slot is found by the value's bits and
// the place of the pattern, then checked against the pattern's bytes, so that a buffer
// written over between calls is not taken for the pattern it held. Only a result is kept:
// a value that raised raises again.
template <class T>
class KeptForms {
 public:
  template <class F>
  const T& get(double value, const char* pattern, F&& make) {
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    const quint64 h = (bits ^ (bits >> 29) ^ quint64(quintptr(pattern))) * 0x9E3779B97F4A7C15ull;
    Slot& s = slots_[h >> (64 - kBits)];
    if (s.pattern == pattern && s.bits == bits && std::strcmp(pattern, s.text) == 0) return s.result;
    T made = make();
    const size_t len = std::strlen(pattern);
    if (len >= sizeof s.text) {
      s.pattern = nullptr;
      s.result = std::move(made);
      return s.result;
    }
    std::memcpy(s.text, pattern, len + 1);
    s.pattern = pattern;
    s.bits = bits;
    s.result = std::move(made);
    return s.result;
  }

 private:
  static constexpr int kBits = 7;
  struct Slot {
    const char* pattern = nullptr;
    quint64 bits = 0;
    char text[24] = {};
    T result;
  };
  Slot slots_[1 << kBits];
};

}  // namespace

QVariant NumberShown(const QString& text) {
  double v = 0;
  if (ReadPlainNumber(text, v)) return v;
  if (text.trimmed().isEmpty()) return QVariant(QMetaType::fromType<double>());
  return rt::CDblText(text);
}

QVariant Formatted(double value, const char* pattern) {
  thread_local KeptForms<QVariant> kept;
  return kept.get(value, pattern, [&] {
    // The number without its text where the digits tell it: a press formats some sixty.
    double shown = 0;
    if (*pattern && rt::fast::ShownNumber(value, pattern, &shown)) return QVariant(shown);
    return NumberShown(rt::Format(value, pattern));
  });
}

QString FormattedText(double value, const char* pattern) {
  thread_local KeptForms<QString> kept;
  return kept.get(value, pattern, [&] { return rt::Format(value, pattern); });
}

QString FieldName(const char* prefix, int n) { return QLatin1StringView(prefix) + QString::number(n); }

QDateTime SecondsOnly(const QDateTime& when) {
  if (when.time().msec() == 0) return when;  // each change of a local time asks the zone anew
  QDateTime t = when;
  t.setTime(QTime(when.time().hour(), when.time().minute(), when.time().second()));
  return t;
}

QString DisplayDate(const QDateTime& when) { return rt::FormatDate(when, QStringLiteral("General Date")); }

QDateTime FreeKeySecond(const std::function<bool(const QDateTime&)>& taken) {
  QDateTime second = SecondsOnly(clk::Now());
  for (int tries = 1; tries < kKeyWaitSeconds && taken(second); ++tries) {
    const QDateTime now = clk::Now();
    const QDateTime next = second.addSecs(1);
    if (now < next) clk::SleepMs(now.msecsTo(next));
    second = SecondsOnly(clk::Now());
  }
  return second;
}

bool KeyTaken(db::Connection& c, const QString& table, const QStringList& fields, const QVariantList& values) {
  // The statement of each key, built once: the writers ask with the same few keys.
  static QHash<QString, QString> statements;
  // A press asks with the key it asked last: that statement is found without a key made.
  static QString lastTable, lastStatement;
  static QStringList lastFields;
  if (!lastStatement.isEmpty() && table == lastTable && fields == lastFields)
    return c.firstValuesOf(lastStatement, values).has_value();
  const QString key = table + QChar(0x1f) + fields.join(QChar(0x1f));
  auto it = statements.constFind(key);
  if (it == statements.cend()) {
    QStringList where;
    for (const QString& f : fields) where << db::Quote(f) + " = ?";
    if (statements.size() >= 16) statements.clear();
    it = statements.insert(key, "SELECT 1 FROM " + db::Quote(table) + " WHERE " + where.join(" AND ") + " LIMIT 1");
  }
  lastTable = table;
  lastFields = fields;
  lastStatement = *it;
  return c.firstValuesOf(*it, values).has_value();
}

QString StorageReason(const db::StorageError& e) {
  const db::StorageError::Why why = e.why();
  const QString file = QDir::toNativeSeparators(gDatabasePath);
  switch (why) {
    case db::StorageError::DiskFull: return "the disk that holds the database " + file + " is full";
    case db::StorageError::Locked: return "the database " + file + " is locked by another program";
    case db::StorageError::ReadOnly: return "the database " + file + " cannot be written to";
    case db::StorageError::DiskError: break;
  }
  return "the disk that holds the database " + file + " could not be written";
}
QString StorageAdvice(const db::StorageError& e) {
  const db::StorageError::Why why = e.why();
  switch (why) {
    case db::StorageError::DiskFull: return QStringLiteral("Make room on that disk before the next run.");
    case db::StorageError::Locked: return QStringLiteral("Close the program that holds it before the next run.");
    case db::StorageError::ReadOnly: return QStringLiteral("Allow the file to be written before the next run.");
    case db::StorageError::DiskError: break;
  }
  return QStringLiteral("Check that disk before the next run.");
}

}  // namespace records
