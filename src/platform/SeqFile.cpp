#include "platform/SeqFile.h"

#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

// The stored files are 8-bit text: both directions use Latin-1, so every byte of an old file
// reads back as one character and a character outside Latin-1 is written as "?".

namespace rt {

namespace {

QString WriteDate(const QDateTime& d) {
  // Only the part that is present is written, as the write form always has.
  const bool hasDate = d.date() != QDate(1899, 12, 30);
  const bool hasTime = d.time() != QTime(0, 0);
  QString s;
  if (hasDate) s = FormatDate(d, QStringLiteral("yyyy-mm-dd"));
  if (hasTime || !hasDate) {
    if (!s.isEmpty()) s += u' ';
    s += FormatDate(d, QStringLiteral("hh:nn:ss"));
  }
  return u'#' + s + u'#';
}

QString WriteItem(const Item& it) {
  switch (it.kind) {
    case Item::Empty: return {};
    case Item::Text: {
      // A quote inside the text is doubled so the item reads back whole; the bare form would end
      // the item at that quote and lose the rest.
      QString t = it.text;
      t.replace(u'"', QStringLiteral("\"\""));
      return u'"' + t + u'"';
    }
    case Item::Double: return PlainNumber(it.number);
    case Item::Single: return PlainNumberSng(float(it.number));
    case Item::Integer: return QString::number(qint64(it.number));
    case Item::Boolean: return it.number != 0 ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#");
    case Item::Date: return it.date.isValid() ? WriteDate(it.date) : QStringLiteral("#NULL#");
    case Item::Null: return QStringLiteral("#NULL#");
  }
  return {};
}

QString PrintItem(const Item& it) {
  switch (it.kind) {
    case Item::Empty: return {};
    case Item::Text: return it.text;
    case Item::Double: return Str(it.number) + u' ';
    case Item::Single: return StrSng(float(it.number)) + u' ';
    case Item::Integer: return StrInt(qint64(it.number)) + u' ';
    case Item::Boolean: return it.number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Item::Date: return it.date.isValid() ? FormatDate(it.date, QStringLiteral("General Date")) : QString();
    case Item::Null: return QStringLiteral("Null");
  }
  return {};
}

constexpr int kZoneWidth = 14;

int ColumnOf(const QString& text) {  // characters since the last line break
  const int lastBreak = int(text.lastIndexOf(u'\n'));
  return int(text.size()) - (lastBreak + 1);
}

bool IsLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }
bool IsSpace(QChar c) { return c == u' ' || c == u'\t'; }

}  // namespace

QString WriteLine(const std::vector<Item>& items) {
  QString line;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) line += u',';
    line += WriteItem(items[i]);
  }
  return line;
}

// ---- PrintLine ----

PrintLine& PrintLine::item(const Item& value) {
  text_ += PrintItem(value);
  return *this;
}

PrintLine& PrintLine::zone() {
  const int col = ColumnOf(text_);
  text_ += QString((col / kZoneWidth + 1) * kZoneWidth - col, u' ');
  return *this;
}

// Past the column already, the text goes on where it is: the line this builds stays one line.
PrintLine& PrintLine::tab(int column) {
  const int col = ColumnOf(text_);
  const int target = std::max(column, 1) - 1;
  if (target > col) text_ += QString(target - col, u' ');
  return *this;
}

PrintLine& PrintLine::spc(int count) {
  if (count > 0) text_ += QString(count, u' ');
  return *this;
}

// ---- SeqWriter ----

struct SeqWriter::Impl {
  QFile file;
  bool open = false;
};

SeqWriter::SeqWriter(const QString& path, FileMode mode) : d(new Impl) {
  try {
    if (path.isEmpty()) Raise(ErrBadFileNameOrNumber);
    const QFileInfo info(path);
    if (!info.absoluteDir().exists()) Raise(ErrPathNotFound);
    if (info.isDir()) Raise(ErrPathFileAccess);
    d->file.setFileName(path);
    QIODevice::OpenMode how = QIODevice::WriteOnly;
    how |= mode == FileMode::Append ? QIODevice::Append : QIODevice::Truncate;
    // Access refused (the file held or protected) is error 70, which callers may retry.
    if (!d->file.open(how)) Raise(d->file.error() == QFileDevice::PermissionsError ? ErrPermissionDenied : ErrPathFileAccess);
    d->open = true;
  } catch (...) {
    delete d;
    throw;
  }
}

SeqWriter::~SeqWriter() {
  try {
    close();
  } catch (const RuntimeError&) {
    // A destructor cannot report; callers who care call close() themselves.
  }
  delete d;
}

void SeqWriter::printNoNewline(const QString& text) {
  if (!d->open) Raise(ErrBadFileNameOrNumber);
  const QByteArray bytes = text.toLatin1();
  // Flushed per statement so a full disk shows at the statement that hit it.
  errno = 0;
  if (d->file.write(bytes) != bytes.size() || !d->file.flush()) Raise(errno == ENOSPC ? ErrDiskFull : ErrDeviceIO);
}

void SeqWriter::write(const std::vector<Item>& items) { printNoNewline(WriteLine(items) + QStringLiteral("\r\n")); }

void SeqWriter::writeNoNewline(const std::vector<Item>& items) { printNoNewline(WriteLine(items) + u','); }

void SeqWriter::print(const QString& line) { printNoNewline(line + QStringLiteral("\r\n")); }

void SeqWriter::close() {
  if (!d->open) return;
  d->open = false;
  errno = 0;
  const bool flushed = d->file.flush();
  d->file.close();
  if (!flushed) Raise(errno == ENOSPC ? ErrDiskFull : ErrDeviceIO);
}

// ---- SeqReader ----

SeqReader::SeqReader(const QString& path) {
  if (path.isEmpty()) Raise(ErrBadFileNameOrNumber);
  const QFileInfo info(path);
  if (!info.exists()) Raise(ErrFileNotFound);
  if (info.isDir()) Raise(ErrPathFileAccess);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) Raise(ErrPathFileAccess);
  text_ = QString::fromLatin1(file.readAll());
  // Text files of the old systems may end with Ctrl-Z; what follows it is not data.
  const int ctrlZ = int(text_.indexOf(QChar(0x1A)));
  if (ctrlZ >= 0) text_.truncate(ctrlZ);
}

SeqReader SeqReader::fromText(const QString& text) {
  SeqReader r;
  r.text_ = text;
  return r;
}

bool SeqReader::eof() const { return pos_ >= text_.size(); }

void SeqReader::skipDelimiter() {
  const int n = int(text_.size());
  while (pos_ < n && IsSpace(text_[pos_])) ++pos_;
  if (pos_ >= n) return;
  if (text_[pos_] == u',') {
    ++pos_;
    afterComma_ = true;
  } else if (text_[pos_] == u'\r') {
    ++pos_;
    if (pos_ < n && text_[pos_] == u'\n') ++pos_;
  } else if (text_[pos_] == u'\n') {
    ++pos_;
  }
  // Anything else starts the next item: numbers of the print form are separated by blanks.
}

QString SeqReader::nextRaw(bool* quoted, bool numberItem) {
  const int n = int(text_.size());
  *quoted = false;
  while (pos_ < n && IsSpace(text_[pos_])) ++pos_;
  if (afterComma_) {
    afterComma_ = false;
    // "a," at the end of a line: the item after the comma is empty.
    if (pos_ >= n) return {};
    if (IsLineEnd(text_[pos_])) {
      skipDelimiter();
      return {};
    }
  }
  while (pos_ < n && (IsSpace(text_[pos_]) || IsLineEnd(text_[pos_]))) ++pos_;
  if (pos_ >= n) Raise(ErrInputPastEnd);

  QString item;
  const QChar first = text_[pos_];
  if (first == u'"') {
    *quoted = true;
    ++pos_;
    while (pos_ < n) {
      if (text_[pos_] == u'"') {
        if (pos_ + 1 < n && text_[pos_ + 1] == u'"') {
          item += u'"';
          pos_ += 2;
          continue;
        }
        ++pos_;
        break;
      }
      item += text_[pos_++];
    }
    // Whatever stands between the closing quote and the delimiter is not part of the item.
    while (pos_ < n && text_[pos_] != u',' && !IsLineEnd(text_[pos_])) ++pos_;
    skipDelimiter();
    return item;
  }
  if (first == u'#') {
    // "#...#" (dates, #TRUE#, #NULL#) may hold blanks.
    int close = pos_ + 1;
    while (close < n && text_[close] != u'#' && text_[close] != u',' && !IsLineEnd(text_[close])) ++close;
    if (close < n && text_[close] == u'#') {
      item = text_.mid(pos_, close - pos_ + 1);
      pos_ = close + 1;
      while (pos_ < n && text_[pos_] != u',' && !IsLineEnd(text_[pos_])) ++pos_;
      skipDelimiter();
      return item;
    }
  }
  const int start = pos_;
  while (pos_ < n && text_[pos_] != u',' && !IsLineEnd(text_[pos_]) && !(numberItem && IsSpace(text_[pos_])))
    ++pos_;
  item = text_.mid(start, pos_ - start).trimmed();
  skipDelimiter();
  return item;
}

// A "#...#" item read into a text keeps its marks: what it stands for is the reader's choice.
QString SeqReader::readText() {
  bool quoted = false;
  return nextRaw(&quoted);
}

double SeqReader::readNumber() {
  bool quoted = false;
  const QString item = nextRaw(&quoted, true);
  if (!quoted && item.startsWith(u'#') && item.endsWith(u'#') && item.size() >= 2) {
    const QString inner = item.mid(1, item.size() - 2).trimmed().toUpper();
    if (inner == u"TRUE") return -1;
    if (inner == u"FALSE" || inner == u"NULL") return 0;
    const QDateTime d = ParseDate(inner);
    return d.isValid() ? ToDateSerial(d) : 0;
  }
  return Val(item);
}

QDateTime SeqReader::readDate() {
  bool quoted = false;
  return ParseDate(nextRaw(&quoted));
}

bool SeqReader::readBool() {
  bool quoted = false;
  const QString item = nextRaw(&quoted).trimmed();
  const QString word = (item.startsWith(u'#') && item.endsWith(u'#') && item.size() >= 2)
                           ? item.mid(1, item.size() - 2).trimmed()
                           : item;
  if (word.compare(u"TRUE", Qt::CaseInsensitive) == 0) return true;
  if (word.compare(u"FALSE", Qt::CaseInsensitive) == 0) return false;
  return Val(word) != 0;
}

QString SeqReader::lineInput() {
  const int n = int(text_.size());
  if (pos_ >= n) Raise(ErrInputPastEnd);
  afterComma_ = false;
  const int start = pos_;
  while (pos_ < n && !IsLineEnd(text_[pos_])) ++pos_;
  const QString line = text_.mid(start, pos_ - start);
  if (pos_ < n && text_[pos_] == u'\r') ++pos_;
  if (pos_ < n && text_[pos_] == u'\n') ++pos_;
  return line;
}

QString BesideName(const QString& path) { return path + QStringLiteral(".new"); }

void WriteBeside(const QString& path, const std::function<void(SeqWriter&)>& write) {
  const QString fresh = BesideName(path);
  try {
    SeqWriter f(fresh);
    write(f);
    f.close();
  } catch (...) {
    if (!QFileInfo(fresh).isDir()) QFile::remove(fresh);
    throw;
  }
  std::error_code error;
  std::filesystem::rename(std::filesystem::path(fresh.toStdString()), std::filesystem::path(path.toStdString()),
                          error);
  if (error) {
    QFile::remove(fresh);
    Raise(ErrPathFileAccess, QStringLiteral("%1 could not be replaced: %2")
                                         .arg(QFileInfo(path).fileName(), QString::fromStdString(error.message())));
  }
}

}  // namespace rt
