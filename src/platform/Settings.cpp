#include "platform/Settings.h"

#include "platform/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace settings {

namespace {

const QString kMark = QStringLiteral("%%");

bool Same(const QString& stored, const QString& wanted) {
  return !stored.isEmpty() && stored.compare(wanted, Qt::CaseInsensitive) == 0;
}

// The file line by line, each line with its own ending ("\n", "\r\n", or none at the very
// end), so that every line the store does not change goes back byte for byte.
struct Lines {
  QList<QByteArray> text;
  QList<QByteArray> end;
};

Lines Split(const QByteArray& bytes) {
  Lines lines;
  for (qsizetype from = 0; from < bytes.size();) {
    const qsizetype nl = bytes.indexOf('\n', from);
    const qsizetype stop = nl < 0 ? bytes.size() : nl + 1;
    qsizetype textEnd = nl < 0 ? stop : nl;
    if (nl > from && bytes[nl - 1] == '\r') --textEnd;
    lines.text << bytes.mid(from, textEnd - from);
    lines.end << bytes.mid(textEnd, stop - textEnd);
    from = stop;
  }
  return lines;
}

QByteArray Join(const Lines& lines) {
  QByteArray bytes;
  for (qsizetype i = 0; i < lines.text.size(); ++i) bytes += lines.text[i] + lines.end[i];
  return bytes;
}

struct Parsed {
  enum Kind { Other, Header, Entry } kind = Other;
  QString name;   // a header's text (empty when it is no header the store can match) or a key
  QString value;  // an entry's text after the first "="
};

Parsed Parse(const QByteArray& line) {
  Parsed p;
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(line);
  if (utf8.hasError()) return p;
  const QString trimmed = text.trimmed();
  if (trimmed.startsWith('[')) {
    // A broken header still ends the section before it, so no key below it is taken for one of that section's.
    p.kind = Parsed::Header;
    if (trimmed.endsWith(']')) p.name = trimmed.mid(1, trimmed.size() - 2).trimmed();
    return p;
  }
  const qsizetype eq = text.indexOf('=');
  if (eq < 0) return p;
  p.name = text.left(eq).trimmed();
  if (p.name.isEmpty()) return p;
  p.kind = Parsed::Entry;
  p.value = text.mid(eq + 1);
  return p;
}

QString StoredValue(const QString& text) {
  if (!text.startsWith(kMark)) return text;
  QString value;
  for (qsizetype i = kMark.size(); i < text.size(); ++i) {
    const QString code = text.mid(i + 1, 2).toUpper();
    if (text[i] == '%' && (code == "25" || code == "0D" || code == "0A")) {
      value += code == "25" ? QChar('%') : code == "0D" ? QChar('\r') : QChar('\n');
      i += 2;
    } else {
      value += text[i];
    }
  }
  return value;
}

QByteArray WrittenValue(const QString& value) {
  if (!value.contains('\n') && !value.contains('\r') && !value.startsWith(kMark)) return value.toUtf8();
  QString text = value;
  text.replace('%', "%25").replace('\r', "%0D").replace('\n', "%0A");
  return (kMark + text).toUtf8();
}

// ---- files of earlier versions, written by QSettings' INI format ----

int HexDigit(QChar c) {
  const char16_t u = c.toLower().unicode();
  return u >= '0' && u <= '9' ? u - '0' : u >= 'a' && u <= 'f' ? u - 'a' + 10 : -1;
}

// "%XX" and "%UXXXX" stand for characters; "\" separates the groups.
QString OldName(const QString& name) {
  QString out;
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (name[i] == '\\') {
      out += '/';
      continue;
    }
    if (name[i] == '%') {
      const bool wide = i + 1 < name.size() && name[i + 1] == 'U';
      const qsizetype first = i + 1 + (wide ? 1 : 0), digits = wide ? 4 : 2;
      uint code = 0;
      qsizetype n = 0;
      for (; n < digits && first + n < name.size() && HexDigit(name[first + n]) >= 0; ++n)
        code = code * 16 + uint(HexDigit(name[first + n]));
      if (n == digits) {
        out += QChar(char16_t(code));
        i = first + digits - 1;
        continue;
      }
    }
    out += name[i];
  }
  return out;
}

// QSettings quoted a value holding ",", ";", "=" or blanks at its ends, wrote C escapes and
// doubled a leading "@". An unquoted "," made it a list, which the program read as nothing:
// such a value (written by hand) is taken whole.
QString OldValue(const QString& stored) {
  const QString v = stored.trimmed();
  static const QString escaped = QStringLiteral("abfnrtv\"?'\\");
  static const QString meant = QStringLiteral("\a\b\f\n\r\t\v\"?'\\");
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < v.size(); ++i) {
    const QChar c = v[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      return v;
    } else if (c != '\\' || i + 1 == v.size()) {
      out += c;
    } else if (const QChar e = v[++i]; escaped.contains(e)) {
      out += meant[escaped.indexOf(e)];
    } else if (e == 'x' || (e >= '0' && e <= '7')) {
      const int base = e == 'x' ? 16 : 8;
      uint code = e == 'x' ? 0 : uint(e.digitValue());
      bool any = e != 'x';
      for (int d; i + 1 < v.size() && (d = HexDigit(v[i + 1])) >= 0 && d < base; ++i, any = true)
        code = code * uint(base) + uint(d);
      if (any) out += QChar(char16_t(code));
    }  // any other escaped character was dropped by QSettings too
  }
  return out.startsWith("@@") ? out.mid(1) : out;
}

// ---- finding a key ----

struct Place {
  qsizetype line = -1;  // the key's line, -1 when the key is missing
  bool old = false;     // a line in an earlier version's form
  QString name;         // the key in its stored spelling
  QString value;
  qsizetype lastOfSection = -1;  // the last key (or the header) of the first "[App/Section]"
};

Place Find(const Lines& lines, const QString& app, const QString& section, const QString& key) {
  const QString header = app + "/" + section;
  const QString oldKey = section + "/" + key;
  enum { Elsewhere, Here, OldHere } in = Elsewhere;
  bool pastFirst = false;
  Place here, old;
  for (qsizetype i = 0; i < lines.text.size(); ++i) {
    const Parsed p = Parse(lines.text[i]);
    if (p.kind == Parsed::Header) {
      if (in == Here) pastFirst = true;
      in = Same(p.name, header) ? Here : Same(OldName(p.name), app) ? OldHere : Elsewhere;
      if (in == Here && !pastFirst) here.lastOfSection = i;
    } else if (p.kind == Parsed::Entry && in == Here) {
      if (!pastFirst) here.lastOfSection = i;
      if (here.line < 0 && Same(p.name, key)) {
        here.line = i;
        here.name = p.name;
        here.value = StoredValue(p.value);
      }
    } else if (p.kind == Parsed::Entry && in == OldHere && old.line < 0 && Same(OldName(p.name), oldKey)) {
      old.line = i;
      old.old = true;
      old.name = OldName(p.name).mid(section.size() + 1);
      old.value = OldValue(p.value);
    }
  }
  if (here.line >= 0 || old.line < 0) return here;
  old.lastOfSection = here.lastOfSection;
  return old;
}

// False when the file exists and cannot be read.
bool ReadStore(const QString& file, QByteArray* bytes) {
  bytes->clear();
  QFile f(file);
  if (!f.exists()) return true;
  if (!f.open(QIODevice::ReadOnly)) return false;
  *bytes = f.readAll();
  return f.error() == QFileDevice::NoError;
}

Place Locate(const QString& app, const QString& section, const QString& key) {
  QByteArray bytes;
  if (!ReadStore(StoreFile(), &bytes)) return {};
  return Find(Split(bytes), app, section, key);
}

// Names the file could not give back as written.
void CheckName(const QString& name) {
  if (name.isEmpty() || name != name.trimmed() || name.contains('=') || name.contains('[') || name.contains(']') ||
      name.contains('\n') || name.contains('\r'))
    rt::Raise(rt::ErrInvalidCall, "No setting can be named \"" + name + "\"");
}

}  // namespace

QString StoreFile() {
  const QString env = qEnvironmentVariable("OSTREL_SETTINGS_FILE");
  if (!env.isEmpty()) return env;
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + "/.config";
  return base + "/Ostrel_meas/Ostrel_meas.ini";
}

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultText) {
  const Place p = Locate(app, section, key);
  return p.line < 0 ? defaultText : p.value;
}

bool HasSetting(const QString& app, const QString& section, const QString& key) {
  return Locate(app, section, key).line >= 0;
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
  CheckName(app);
  CheckName(section);
  CheckName(key);
  const QString file = StoreFile();
  QDir().mkpath(QFileInfo(file).absolutePath());
  QByteArray before;
  // A file that cannot be read is never replaced by one without its other keys.
  if (!ReadStore(file, &before))
    rt::Raise(rt::ErrPathFileAccess, "The settings could not be written to " + file + ": the file could not be read");
  Lines lines = Split(before);
  const Place p = Find(lines, app, section, key);
  const QByteArray entry = (p.line >= 0 ? p.name : key).toUtf8() + "=" + WrittenValue(value);
  QByteArray eol = "\n";
  for (const QByteArray& e : lines.end)
    if (!e.isEmpty()) {
      eol = e;
      break;
    }
  auto insert = [&](qsizetype at, const QByteArray& text) {
    if (at == lines.text.size() && at > 0 && lines.end.last().isEmpty()) lines.end.last() = eol;
    lines.text.insert(at, text);
    lines.end.insert(at, eol);
  };

  if (p.line >= 0 && !p.old) {
    lines.text[p.line] = entry;
  } else {
    qsizetype after = p.lastOfSection;
    if (p.old) {
      // The key moves to "[App/Section]", where its value is read whole.
      lines.text.removeAt(p.line);
      lines.end.removeAt(p.line);
      if (after > p.line) --after;
    }
    if (after >= 0) {
      insert(after + 1, entry);
    } else {
      if (!lines.text.isEmpty() && !lines.text.last().trimmed().isEmpty()) insert(lines.text.size(), QByteArray());
      insert(lines.text.size(), "[" + (app + "/" + section).toUtf8() + "]");
      insert(lines.text.size(), entry);
    }
  }

  const QByteArray bytes = Join(lines);
  if (bytes == before) return;
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
    rt::Raise(rt::ErrPathFileAccess, "The settings could not be written to " + file);
}

}  // namespace settings
