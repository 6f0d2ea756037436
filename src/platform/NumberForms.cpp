#include "platform/NumberForms.h"

#include "platform/NumberFormsFast.h"
#include "platform/NumberFormsGeneral.h"
#include "platform/NumberPattern.h"
#include "platform/RuntimeError.h"

#include <QRegularExpression>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace rt {

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// Hexadecimal and octal literals take the narrowest signed width their value fits, so "&HFFFF"
// is the 16-bit -1 and "&HFFFFF" a positive 32-bit value.
double NarrowSigned(quint64 value) {
  if (value <= 0xFFFFu) return double(int16_t(uint16_t(value)));
  if (value <= 0xFFFFFFFFu) return double(int32_t(uint32_t(value)));
  Raise(ErrOverflow);
}

// The number text is well formed here: optional sign, digits with an optional point, optional
// exponent. Out of range reads as Overflow (6) when too large and as 0 when too small.
double ToDoubleChecked(const QByteArray& number) {
  bool ok = false;
  double v = number.toDouble(&ok);
  if (!ok) {
    // Out of range: the power of the first significant digit tells which way.
    const int e = int(number.indexOf('e'));
    const QByteArray mantissa = e < 0 ? number : number.left(e);
    const double exponent = e < 0 ? 0 : number.mid(e + 1).toDouble();
    int point = int(mantissa.indexOf('.'));
    if (point < 0) point = int(mantissa.size());
    for (int i = 0; i < mantissa.size(); ++i) {
      if (mantissa[i] < '1' || mantissa[i] > '9') continue;
      const int power = i < point ? point - i - 1 : point - i;
      if (power + exponent > 0) Raise(ErrOverflow);
      break;
    }
    v = 0;
  }
  if (!std::isfinite(v)) Raise(ErrOverflow);
  return v == 0 ? 0 : v;  // no negative zero
}

// The leading-number rule over text whose skippable blanks are already decided by `next`.
double ReadLeadingNumber(const QString& text, bool blanksInside) {
  int i = 0;
  const int n = int(text.size());
  auto skip = [&] {
    if (blanksInside)
      while (i < n && IsBlank(text[i])) ++i;
  };
  while (i < n && IsBlank(text[i])) ++i;
  if (i < n && text[i] == u'&') {
    ++i;
    skip();
    int base = 8;
    if (i < n && (text[i] == u'H' || text[i] == u'h')) {
      base = 16;
      ++i;
    } else if (i < n && (text[i] == u'O' || text[i] == u'o')) {
      ++i;
    }
    quint64 value = 0;
    for (;;) {
      skip();
      if (i >= n) break;
      int digit = -1;
      QChar c = text[i];
      if (c >= u'0' && c <= u'9') digit = c.unicode() - u'0';
      else if (base == 16 && c >= u'a' && c <= u'f') digit = c.unicode() - u'a' + 10;
      else if (base == 16 && c >= u'A' && c <= u'F') digit = c.unicode() - u'A' + 10;
      if (digit < 0 || digit >= base) break;
      value = value * base + digit;
      if (value > 0xFFFFFFFFu) Raise(ErrOverflow);
      ++i;
    }
    return NarrowSigned(value);
  }

  QByteArray number;
  if (i < n && (text[i] == u'-' || text[i] == u'+')) {
    number += char(text[i].unicode());
    ++i;
  }
  bool digits = false, point = false;
  for (;;) {
    skip();
    if (i >= n) break;
    QChar c = text[i];
    if (c.isDigit() && c.unicode() < 128) {
      number += char(c.unicode());
      digits = true;
    } else if (c == u'.' && !point) {
      number += '.';
      point = true;
    } else {
      break;
    }
    ++i;
  }
  if (!digits) return 0;
  skip();
  if (i < n && (text[i] == u'E' || text[i] == u'e' || text[i] == u'D' || text[i] == u'd')) {
    QByteArray exponent = "e";
    ++i;
    skip();
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
      exponent += char(text[i].unicode());
      ++i;
    }
    bool expDigits = false;
    for (;;) {
      skip();
      if (i >= n || !(text[i] >= u'0' && text[i] <= u'9')) break;
      exponent += char(text[i].unicode());
      expDigits = true;
      ++i;
    }
    if (expDigits) number += exponent;
  }
  return ToDoubleChecked(number);
}

// The leading-number rule without building a byte array: the number's text gathers on the
// stack and std::from_chars reads it. Octal and hexadecimal, overlong texts and numbers out
// of range go to the general reader, which decides them.
double ReadLeadingNumberFast(const QString& text, bool blanksInside) {
  const QChar* t = text.constData();
  int i = 0;
  const int n = int(text.size());
  auto skip = [&] {
    if (blanksInside)
      while (i < n && IsBlank(t[i])) ++i;
  };
  while (i < n && IsBlank(t[i])) ++i;
  if (i < n && t[i] == u'&') return ReadLeadingNumber(text, blanksInside);
  char number[96];
  int len = 0;
  bool negative = false;
  if (i < n && (t[i] == u'-' || t[i] == u'+')) {
    negative = t[i] == u'-';
    ++i;
  }
  if (negative) number[len++] = '-';
  bool digits = false, point = false;
  for (;;) {
    skip();
    if (i >= n) break;
    const char16_t c = t[i].unicode();
    if (c >= u'0' && c <= u'9') {
      if (len >= 80) return ReadLeadingNumber(text, blanksInside);
      number[len++] = char(c);
      digits = true;
    } else if (c == u'.' && !point) {
      if (len >= 80) return ReadLeadingNumber(text, blanksInside);
      number[len++] = '.';
      point = true;
    } else {
      break;
    }
    ++i;
  }
  if (!digits) return 0;
  skip();
  if (i < n && (t[i] == u'E' || t[i] == u'e' || t[i] == u'D' || t[i] == u'd')) {
    char exponent[16];
    int elen = 0;
    exponent[elen++] = 'e';
    ++i;
    skip();
    if (i < n && (t[i] == u'-' || t[i] == u'+')) {
      exponent[elen++] = char(t[i].unicode());
      ++i;
    }
    bool expDigits = false;
    for (;;) {
      skip();
      if (i >= n || !(t[i] >= u'0' && t[i] <= u'9')) break;
      if (elen >= 12) return ReadLeadingNumber(text, blanksInside);
      exponent[elen++] = char(t[i].unicode());
      expDigits = true;
      ++i;
    }
    if (expDigits) {
      std::memcpy(number + len, exponent, size_t(elen));
      len += elen;
    }
  }
  double v = 0;
  const auto r = std::from_chars(number, number + len, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != number + len || !std::isfinite(v))
    return ToDoubleChecked(QByteArray(number, len));
  return v == 0 ? 0 : v;  // no negative zero
}

// ---- Decimal digit text of a double, rounded on the text ----

// value = 0.d1 d2 d3 ... scaled so that digits[0] has the power exp10; empty digits is zero.
struct Dec {
  std::string digits;
  int exp10 = 0;
  bool zero() const { return digits.empty(); }
};

void Canonical(Dec& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  size_t lead = 0;
  while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
  if (lead) {
    d.digits.erase(0, lead);
    d.exp10 -= int(lead);
  }
  if (d.digits.empty()) d.exp10 = 0;
}

Dec ToDec(double magnitude, int significant) {
  Dec d;
  if (magnitude == 0 || !std::isfinite(magnitude)) return d;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", significant - 1, magnitude);
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits += *p;
  if (*p == 'e') d.exp10 = std::atoi(p + 1);
  Canonical(d);
  return d;
}

// Keeps the digits down to the power lastPower, rounding half away from zero.
void RoundAt(Dec& d, int lastPower) {
  if (d.zero()) return;
  const int keep = d.exp10 - lastPower + 1;
  if (keep >= int(d.digits.size())) return;
  if (keep < 0) {
    d = Dec{};
    return;
  }
  if (keep == 0) {
    if (d.digits[0] >= '5') {
      d.digits = "1";
      d.exp10 = lastPower;
    } else {
      d = Dec{};
    }
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exp10;
    }
  }
  Canonical(d);
}

char DigitAt(const Dec& d, int power) {
  const int i = d.exp10 - power;
  return (i >= 0 && i < int(d.digits.size())) ? d.digits[i] : '0';
}

std::string IntegerDigits(const Dec& d) {
  std::string s;
  if (d.zero() || d.exp10 < 0) return s;
  for (int p = d.exp10; p >= 0; --p) s += DigitAt(d, p);
  return s;
}

// The plain form: shortest text of the value at the given precision, fixed notation unless the
// exponent is below -4 or reaches the precision (then "1E+20", "1.5E-07").
QString PlainForm(double value, int significant) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
  const Dec d = ToDec(std::fabs(value), significant);
  if (d.zero()) return QStringLiteral("0");
  std::string s = value < 0 ? "-" : "";
  if (d.exp10 < -4 || d.exp10 >= significant) {
    s += d.digits[0];
    if (d.digits.size() > 1) s += "." + d.digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", d.exp10 < 0 ? '-' : '+', std::abs(d.exp10));
    s += e;
  } else if (d.exp10 < 0) {
    s += "." + std::string(-d.exp10 - 1, '0') + d.digits;
  } else {
    s += IntegerDigits(d);
    if (int(d.digits.size()) > d.exp10 + 1) s += "." + d.digits.substr(d.exp10 + 1);
  }
  return QString::fromLatin1(s.c_str());
}

// ---- Format patterns ----

using pattern::Sections;
using pattern::Tok;
using pattern::Tokenise;

QString Group(const std::string& digits) {
  QString out;
  const int n = int(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += u',';
    out += QChar(digits[i]);
  }
  return out;
}

// One section applied to a non-negative magnitude.
QString FormatSection(double magnitude, const QString& pattern) {
  const std::vector<Tok> toks = Tokenise(pattern);
  const int nt = int(toks.size());
  int pointAt = -1, expAt = -1;
  for (int i = 0; i < nt; ++i) {
    if (toks[i].kind == Tok::Point && pointAt < 0 && expAt < 0) pointAt = i;
    if (toks[i].kind == Tok::Exp && expAt < 0) expAt = i;
  }
  const int intEnd = pointAt >= 0 ? pointAt : (expAt >= 0 ? expAt : nt);
  const int fracEnd = expAt >= 0 ? expAt : nt;
  auto isDigit = [&](int i) { return toks[i].kind == Tok::Zero || toks[i].kind == Tok::Hash; };

  int intPh = 0, minInt = 0, fracPh = 0, lastIntPh = -1;
  bool grouping = false, percent = false;
  for (int i = 0; i < intEnd; ++i)
    if (isDigit(i)) {
      ++intPh;
      lastIntPh = i;
    }
  {
    bool seenZero = false;
    for (int i = 0; i < intEnd; ++i) {
      if (toks[i].kind == Tok::Zero) seenZero = true;
      if (seenZero && isDigit(i)) ++minInt;
    }
  }
  int scale = 0;
  for (int i = 0; i < intEnd; ++i) {
    if (toks[i].kind != Tok::Comma) continue;
    if (i > lastIntPh) ++scale;  // commas right of the last integer digit divide by 1000
    else if (intPh > 0) grouping = true;
  }
  for (int i = intEnd; i < fracEnd; ++i)
    if (isDigit(i)) ++fracPh;
  for (const Tok& t : toks)
    if (t.kind == Tok::Literal && t.text.contains(u'%')) percent = true;

  Dec d = ToDec(magnitude, 15);
  if (!d.zero()) d.exp10 += (percent ? 2 : 0) - 3 * scale;

  std::string intDigits, fracDigits;
  int shownExp = 0;
  if (expAt >= 0) {
    if (!d.zero()) {
      const int topPower = intPh > 0 ? intPh - 1 : -1;  // power of the first mantissa digit
      // Round to the mantissa's digits, then fix the exponent from the rounded value.
      const int sig = intPh + fracPh;
      RoundAt(d, d.exp10 - sig + 1);
      shownExp = d.exp10 - topPower;
      d.exp10 = topPower;
    }
  } else {
    RoundAt(d, -fracPh);
  }
  intDigits = IntegerDigits(d);
  for (int p = -1; p >= -fracPh; --p) fracDigits += DigitAt(d, p);
  if (int(intDigits.size()) < minInt) intDigits.insert(0, minInt - intDigits.size(), '0');

  // Optional fraction digits drop their trailing zeros.
  std::vector<bool> fracShown(fracPh, true);
  {
    int k = fracPh - 1;
    for (int i = fracEnd - 1; i >= intEnd && k >= 0; --i) {
      if (!isDigit(i)) continue;
      if (toks[i].kind == Tok::Hash && fracDigits[k] == '0') fracShown[k--] = false;
      else break;
    }
  }

  QString out;
  int intK = 0, fracK = 0;
  bool intPlaced = false;
  auto placeBareInteger = [&] {
    if (!intPlaced && intPh == 0) out += QString::fromLatin1(intDigits.c_str());
    intPlaced = true;
  };
  for (int i = 0; i < nt; ++i) {
    const Tok& t = toks[i];
    if (i < intEnd && isDigit(i)) {
      const int len = int(intDigits.size());
      if (grouping) {
        if (intK == 0) out += Group(intDigits);
      } else if (intK == 0) {
        const int head = len - intPh + 1;
        if (head > 0) out += QString::fromLatin1(intDigits.substr(0, head).c_str());
      } else {
        const int j = intPh - 1 - intK;  // places from the right
        if (j < len) out += QChar(intDigits[len - 1 - j]);
      }
      ++intK;
      continue;
    }
    if (i == pointAt) {
      placeBareInteger();
      out += u'.';
      continue;
    }
    if (i >= intEnd && i < fracEnd && isDigit(i)) {
      placeBareInteger();
      if (fracShown[fracK]) out += QChar(fracDigits[fracK]);
      ++fracK;
      continue;
    }
    if (i == expAt) {
      placeBareInteger();
      out += t.text[0];
      if (shownExp < 0) out += u'-';
      else if (t.text[1] == u'+') out += u'+';
      int minDigits = 0, j = i + 1;
      for (; j < nt && isDigit(j); ++j)
        if (toks[j].kind == Tok::Zero) ++minDigits;
      QString e = QString::number(std::abs(shownExp));
      if (e.size() < minDigits) e = QString(minDigits - e.size(), u'0') + e;
      out += e;
      i = j - 1;
      continue;
    }
    if (t.kind == Tok::Comma) continue;
    if (t.kind == Tok::Literal) out += t.text;
    else if (t.kind == Tok::Point) out += u'.';
  }
  placeBareInteger();
  return out;
}

QString NamedNumberPattern(const QString& name, double value, bool* handled) {
  *handled = true;
  const QString n = name.trimmed().toLower();
  if (n == u"general number") return CStr(value);
  if (n == u"fixed") return Format(value, QStringLiteral("0.00"));
  if (n == u"standard") return Format(value, QStringLiteral("#,##0.00"));
  if (n == u"percent") return Format(value, QStringLiteral("0.00%"));
  if (n == u"scientific") return Format(value, QStringLiteral("0.00E+00"));
  if (n == u"currency") return Format(value, QStringLiteral("$#,##0.00;($#,##0.00)"));
  if (n == u"yes/no") return value != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
  if (n == u"true/false") return value != 0 ? QStringLiteral("True") : QStringLiteral("False");
  if (n == u"on/off") return value != 0 ? QStringLiteral("On") : QStringLiteral("Off");
  *handled = false;
  return {};
}

// ---- Dates ----

const QDate kSerialBase(1899, 12, 30);
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

QString Two(int v) { return QString::number(v).rightJustified(2, u'0'); }

struct DTok {
  QChar letter;  // lower-case d m y h n s w q, 'a' for an AM/PM marker, 0 for a literal
  int count = 0;
  QString text;  // literal text, or the AM/PM marker as written
  bool minute = false;
};

std::vector<DTok> TokeniseDate(const QString& pattern) {
  std::vector<DTok> toks;
  const int n = int(pattern.size());
  auto lit = [&](const QString& s) {
    if (!toks.empty() && toks.back().letter.isNull()) toks.back().text += s;
    else toks.push_back({QChar(), 0, s});
  };
  for (int i = 0; i < n;) {
    const QChar c = pattern[i];
    const QString rest = pattern.mid(i);
    if (rest.startsWith(u"AMPM", Qt::CaseInsensitive)) {
      toks.push_back({QChar(u'a'), 4, rest.left(4)});
      i += 4;
    } else if (rest.startsWith(u"AM/PM", Qt::CaseInsensitive)) {
      toks.push_back({QChar(u'a'), 5, rest.left(5)});
      i += 5;
    } else if (rest.startsWith(u"A/P", Qt::CaseInsensitive)) {
      toks.push_back({QChar(u'a'), 3, rest.left(3)});
      i += 3;
    } else if (c == u'"') {
      int j = int(pattern.indexOf(u'"', i + 1));
      if (j < 0) j = n;
      lit(pattern.mid(i + 1, j - i - 1));
      i = j + 1;
    } else if (c == u'\\') {
      if (i + 1 < n) lit(QString(pattern[i + 1]));
      i += 2;
    } else {
      const QChar l = c.toLower();
      int maxRun = 0;
      switch (l.unicode()) {
        case u'd': maxRun = 6; break;
        case u'm': maxRun = 4; break;
        case u'y': maxRun = 4; break;
        case u'h': case u'n': case u's': case u'w': maxRun = 2; break;
        case u'q': case u'c': maxRun = 1; break;
        case u't': maxRun = 5; break;
        default: break;
      }
      int run = 0;
      while (i + run < n && pattern[i + run].toLower() == l) ++run;
      if (maxRun == 0 || (l == u't' && run < 5)) {
        lit(QString(c));
        ++i;
        continue;
      }
      int take = std::min(run, maxRun);
      if (l == u'y' && take == 3) take = 2;  // "yyy" reads as "yy" then "y"
      toks.push_back({l, take, {}});
      i += take;
    }
  }
  // "m" and "mm" are minutes right after an hour or right before seconds.
  for (size_t k = 0; k < toks.size(); ++k) {
    if (toks[k].letter != u'm' || toks[k].count > 2) continue;
    auto neighbour = [&](int step) -> QChar {
      for (int j = int(k) + step; j >= 0 && j < int(toks.size()); j += step)
        if (!toks[j].letter.isNull()) return toks[j].letter;
      return QChar();
    };
    toks[k].minute = neighbour(-1) == u'h' || neighbour(+1) == u's';
  }
  return toks;
}

QString NamedDatePattern(const QString& name) {
  const QString n = name.trimmed().toLower();
  if (n == u"short date") return QStringLiteral("mm/dd/yyyy");
  if (n == u"long date") return QStringLiteral("dddd, mmmm dd, yyyy");
  if (n == u"medium date") return QStringLiteral("dd-mmm-yy");
  if (n == u"long time") return QStringLiteral("h:nn:ss AMPM");
  if (n == u"medium time") return QStringLiteral("hh:nn AMPM");
  if (n == u"short time") return QStringLiteral("hh:nn");
  return {};
}

QString GeneralDate(const QDateTime& when) {
  const QDate date = when.date();
  const QTime time = when.time();
  const bool hasDate = date != kSerialBase;
  const bool hasTime = time != QTime(0, 0);
  if (!date.isValid() || !time.isValid() || date.year() < 0 || date.year() > 9999) {
    if (hasDate && hasTime) return FormatDate(when, QStringLiteral("mm/dd/yyyy h:nn:ss AMPM"));
    if (hasDate) return FormatDate(when, QStringLiteral("mm/dd/yyyy"));
    return FormatDate(when, QStringLiteral("h:nn:ss AMPM"));
  }
  // "mm/dd/yyyy h:nn:ss AMPM" written out directly: reading the pattern each time costs a
  // record's write more than the rest of its dates.
  char text[24];
  char* p = text;
  const auto two = [&p](int v) {
    *p++ = char('0' + v / 10);
    *p++ = char('0' + v % 10);
  };
  if (hasDate) {
    two(date.month());
    *p++ = '/';
    two(date.day());
    *p++ = '/';
    two(date.year() / 100);
    two(date.year() % 100);
  }
  if (hasTime || !hasDate) {
    if (hasDate) *p++ = ' ';
    const int h = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    if (h >= 10) *p++ = '1';
    *p++ = char('0' + h % 10);
    *p++ = ':';
    two(time.minute());
    *p++ = ':';
    two(time.second());
    *p++ = ' ';
    *p++ = time.hour() >= 12 ? 'P' : 'A';
    *p++ = 'M';
  }
  return QString::fromLatin1(text, p - text);
}

}  // namespace

// ---- Number text in ----

double Val(const QString& text) { return ReadLeadingNumberFast(text, true); }

double ValStopAtBlank(const QString& text) { return ReadLeadingNumberFast(text, false); }

double HexVal(const QString& text) { return Val(QStringLiteral("&H") + text); }

namespace {

// Sign, digits and one point, at least one digit: a number of the general rule that needs
// none of its rewriting, the form the program's own number text takes.
bool PlainDecimal(QStringView t) {
  qsizetype i = 0;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
  int before = 0, after = 0;
  while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') ++i, ++before;
  if (i < t.size() && t[i] == u'.') {
    ++i;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') ++i, ++after;
  }
  return i == t.size() && (before > 0 || after > 0);
}

}  // namespace

double CDblText(const QString& text) {
  const QString t = text.trimmed();
  if (PlainDecimal(t)) {
    // Both readers round to the nearest double: from_chars gives what toDouble gives.
    const QByteArray digits = (t.startsWith(u'+') ? QStringView(t).mid(1) : QStringView(t)).toLatin1();
    double v = 0;
    const auto [end, ec] = std::from_chars(digits.constData(), digits.constData() + digits.size(), v);
    if (ec == std::errc() && end == digits.constData() + digits.size() && std::isfinite(v)) return v == 0 ? 0 : v;
  }
  static const QRegularExpression hex(QStringLiteral("^&[Hh][0-9A-Fa-f]+$"));
  static const QRegularExpression oct(QStringLiteral("^&[Oo]?[0-7]+$"));
  if (hex.match(t).hasMatch() || oct.match(t).hasMatch()) return Val(t);
  static const QRegularExpression number(
      QStringLiteral("^[+-]?(?:[0-9][0-9,]*(?:\\.[0-9]*)?|\\.[0-9]+)(?:[EeDd][+-]?[0-9]+)?$"));
  if (!number.match(t).hasMatch()) Raise(ErrTypeMismatch);
  QString plain = t;
  plain.remove(u',');
  plain.replace(u'D', u'E').replace(u'd', u'e');
  bool ok = false;
  double v = plain.toDouble(&ok);
  if (!std::isfinite(v)) Raise(ErrOverflow);
  if (!ok) {
    // "5." is a number here but not for toDouble.
    v = Val(plain);
  }
  return v == 0 ? 0 : v;
}

bool IsNumeric(const QString& text) {
  try {
    CDblText(text);
    return true;
  } catch (const RuntimeError&) {
    return false;
  }
}

// ---- Whole numbers ----

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double down = std::floor(value);
  const double diff = value - down;
  double r;
  if (diff > 0.5) r = down + 1;
  else if (diff < 0.5) r = down;
  else r = std::fmod(down, 2.0) == 0 ? down : down + 1;
  return r == 0 ? 0 : r;
}

int16_t CInt(double value) {
  const double r = RoundHalfEven(value);
  if (!(r >= -32768.0 && r <= 32767.0)) Raise(ErrOverflow);
  return int16_t(r);
}

int32_t CLng(double value) {
  const double r = RoundHalfEven(value);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) Raise(ErrOverflow);
  return int32_t(r);
}

double Int(double value) { return std::floor(value); }

double Fix(double value) { return std::trunc(value); }

float CSng(double value) {
  if (std::isnan(value)) Raise(ErrOverflow);
  const float f = float(value);
  if (std::isinf(f) && std::isfinite(value)) Raise(ErrOverflow);
  return f;
}

// ---- Number text out ----

QString PlainNumber(double value) { return fast::Plain(value, 15, fast::PlainStyle::Bare); }

QString PlainNumberSng(float value) { return fast::Plain(double(value), 7, fast::PlainStyle::Bare); }

namespace {
QString WithLeadingZero(QString s) {
  if (s.startsWith(u'.')) return u'0' + s;
  if (s.startsWith(QLatin1String("-."))) return s.insert(1, u'0');
  return s;
}
}  // namespace

QString CStr(double value) { return fast::Plain(value, 15, fast::PlainStyle::LeadingZero); }

QString CStrSng(float value) { return fast::Plain(double(value), 7, fast::PlainStyle::LeadingZero); }

QString Str(double value) { return fast::Plain(value, 15, fast::PlainStyle::LeadingBlank); }

QString StrSng(float value) { return fast::Plain(double(value), 7, fast::PlainStyle::LeadingBlank); }

QString StrInt(int64_t value) {
  return value < 0 ? QString::number(value) : u' ' + QString::number(value);
}

QString Format(double value, const QString& pattern) {
  if (pattern.isEmpty()) return CStr(value);
  if (!std::isfinite(value)) return CStr(value);
  QString text;
  if (fast::Format(value, pattern, &text)) return text;
  return general::Format(value, pattern);
}

QString Format(double value, const char* pattern) {
  if (!*pattern || !std::isfinite(value)) return CStr(value);
  QString text;
  if (fast::Format(value, pattern, &text)) return text;
  return general::Format(value, QString::fromUtf8(pattern));
}

namespace general {

QString PlainNumber(double value) { return PlainForm(value, 15); }

QString PlainNumberSng(float value) { return PlainForm(double(value), 7); }

double Val(const QString& text) { return ReadLeadingNumber(text, true); }

double ValStopAtBlank(const QString& text) { return ReadLeadingNumber(text, false); }

QString Format(double value, const QString& pattern) {
  if (pattern.isEmpty()) return WithLeadingZero(general::PlainNumber(value));
  if (!std::isfinite(value)) return WithLeadingZero(general::PlainNumber(value));
  bool handled = false;
  QString named = NamedNumberPattern(pattern, value, &handled);
  if (handled) return named;

  const QStringList sections = Sections(pattern);
  auto section = [&](int i) {
    return i < sections.size() && !sections[i].isEmpty() ? sections[i] : sections[0];
  };
  if (value == 0 && sections.size() >= 3) return FormatSection(0, section(2));
  if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) return FormatSection(-value, sections[1]);
  const QString body = FormatSection(std::fabs(value), sections[0]);
  return value < 0 ? u'-' + body : body;
}

}  // namespace general

QString Hex16(int32_t value) {
  if (value < 0 && value >= -32768) return QString::number(uint16_t(value), 16).toUpper();
  return Hex32(value);
}

QString Hex32(int64_t value) {
  if (value < -2147483648LL || value > 0xFFFFFFFFLL) Raise(ErrOverflow);
  return QString::number(uint32_t(value), 16).toUpper();
}

// ---- Dates ----

double ToDateSerial(const QDateTime& when) {
  const double days = double(kSerialBase.daysTo(when.date()));
  const double fraction = when.time().msecsSinceStartOfDay() / 86400000.0;
  // Before the base day the whole part counts down while the time still counts forward.
  return days >= 0 ? days + fraction : days - fraction;
}

QDateTime FromDateSerial(double serial) {
  if (!std::isfinite(serial)) return {};
  double days = std::trunc(serial);
  qint64 ms = qint64(std::llround(std::fabs(serial - days) * 86400000.0));
  if (ms >= 86400000) {
    ms -= 86400000;
    days += serial < 0 ? -1 : 1;
  }
  return QDateTime(kSerialBase.addDays(qint64(days)), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QString FormatDate(const QDateTime& when, const QString& pattern) {
  if (!when.isValid()) return {};
  const QString trimmed = pattern.trimmed();
  if (trimmed.isEmpty() || trimmed.compare(u"General Date", Qt::CaseInsensitive) == 0 ||
      trimmed.compare(u"c", Qt::CaseInsensitive) == 0)
    return GeneralDate(when);
  const QString named = NamedDatePattern(trimmed);
  if (!named.isEmpty()) return FormatDate(when, named);

  const std::vector<DTok> toks = TokeniseDate(pattern);
  bool twelveHour = false;
  for (const DTok& t : toks)
    if (t.letter == u'a') twelveHour = true;

  const QDate date = when.date();
  const QTime time = when.time();
  const bool pm = time.hour() >= 12;
  QString out;
  for (const DTok& t : toks) {
    switch (t.letter.unicode()) {
      case 0: out += t.text; break;
      case u'd':
        switch (t.count) {
          case 1: out += QString::number(date.day()); break;
          case 2: out += Two(date.day()); break;
          case 3: out += QString::fromLatin1(kDayNames[date.dayOfWeek() % 7]).left(3); break;
          case 4: out += QString::fromLatin1(kDayNames[date.dayOfWeek() % 7]); break;
          case 5: out += FormatDate(when, QStringLiteral("Short Date")); break;
          default: out += FormatDate(when, QStringLiteral("Long Date")); break;
        }
        break;
      case u'm':
        if (t.minute) out += t.count == 1 ? QString::number(time.minute()) : Two(time.minute());
        else if (t.count == 1) out += QString::number(date.month());
        else if (t.count == 2) out += Two(date.month());
        else if (t.count == 3) out += QString::fromLatin1(kMonthNames[date.month() - 1]).left(3);
        else out += QString::fromLatin1(kMonthNames[date.month() - 1]);
        break;
      case u'y':
        if (t.count == 1) out += QString::number(date.dayOfYear());
        else if (t.count == 2) out += Two(date.year() % 100);
        else out += QString::number(date.year()).rightJustified(4, u'0');
        break;
      case u'h': {
        int h = time.hour();
        if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
        out += t.count == 1 ? QString::number(h) : Two(h);
        break;
      }
      case u'n': out += t.count == 1 ? QString::number(time.minute()) : Two(time.minute()); break;
      case u's': out += t.count == 1 ? QString::number(time.second()) : Two(time.second()); break;
      case u'w':
        if (t.count == 1) {
          out += QString::number(date.dayOfWeek() % 7 + 1);
        } else {
          // Weeks start on Sunday; the first week holds 1 January.
          const int jan1 = QDate(date.year(), 1, 1).dayOfWeek() % 7;
          out += QString::number((date.dayOfYear() - 1 + jan1) / 7 + 1);
        }
        break;
      case u'q': out += QString::number((date.month() - 1) / 3 + 1); break;
      case u't': out += FormatDate(when, QStringLiteral("Long Time")); break;
      case u'c': out += GeneralDate(when); break;
      case u'a':
        if (t.count == 3) {
          const QChar c = pm ? (t.text[2].isLower() ? u'p' : u'P') : (t.text[0].isLower() ? u'a' : u'A');
          out += c;
        } else if (t.count == 5 && t.text[0].isLower()) {
          out += pm ? QStringLiteral("pm") : QStringLiteral("am");
        } else {
          out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
        }
        break;
      default: break;
    }
  }
  return out;
}

QDateTime ParseDate(const QString& text) {
  QString t = text.trimmed();
  if (t.size() >= 2 && t.startsWith(u'#') && t.endsWith(u'#')) t = t.mid(1, t.size() - 2).trimmed();
  static const QString timePart = QStringLiteral("(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?(?:\\s*([AaPp])[Mm]?)?");
  static const QRegularExpression iso(
      QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:(?:\\s+|T)%1)?$").arg(timePart));
  static const QRegularExpression us(
      QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4}|\\d{2})(?:\\s+%1)?$").arg(timePart));
  static const QRegularExpression timeOnly(QStringLiteral("^%1$").arg(timePart));

  auto makeTime = [](const QRegularExpressionMatch& m, int first, bool* ok) {
    *ok = true;
    if (m.captured(first).isEmpty()) return QTime(0, 0);
    int h = m.captured(first).toInt();
    const int mi = m.captured(first + 1).toInt();
    const int s = m.captured(first + 2).isEmpty() ? 0 : m.captured(first + 2).toInt();
    const QString ampm = m.captured(first + 3).toUpper();
    if (!ampm.isEmpty()) {
      if (h < 1 || h > 12) {
        *ok = false;
        return QTime();
      }
      h = (h % 12) + (ampm == u"P" ? 12 : 0);
    }
    QTime time(h, mi, s);
    *ok = time.isValid();
    return time;
  };

  QDate date;
  QTime time;
  bool ok = false;
  if (auto m = iso.match(t); m.hasMatch()) {
    date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    time = makeTime(m, 4, &ok);
  } else if (auto m = us.match(t); m.hasMatch()) {
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2) year += year < 30 ? 2000 : 1900;
    date = QDate(year, m.captured(1).toInt(), m.captured(2).toInt());
    time = makeTime(m, 4, &ok);
  } else if (auto m = timeOnly.match(t); m.hasMatch()) {
    date = kSerialBase;
    time = makeTime(m, 1, &ok);
  } else {
    return {};
  }
  if (!ok || !date.isValid()) return {};
  return QDateTime(date, time);
}

int64_t DateDiff(const QString& interval, const QDateTime& from, const QDateTime& to) {
  if (!from.isValid() || !to.isValid()) Raise(ErrInvalidCall);
  // Wall-clock arithmetic, as date serials count: a change of the clock's offset is no time passed.
  auto wholeUnits = [](const QDateTime& t, qint64 unitMs) {
    const qint64 ms = t.date().toJulianDay() * 86400000LL + t.time().msecsSinceStartOfDay();
    return ms >= 0 ? ms / unitMs : -((-ms + unitMs - 1) / unitMs);
  };
  const QString unit = interval.trimmed().toLower();
  const QDate a = from.date(), b = to.date();
  if (unit == u"s") return wholeUnits(to, 1000) - wholeUnits(from, 1000);
  if (unit == u"n") return wholeUnits(to, 60000) - wholeUnits(from, 60000);
  if (unit == u"h") return wholeUnits(to, 3600000) - wholeUnits(from, 3600000);
  if (unit == u"d" || unit == u"y") return a.daysTo(b);
  if (unit == u"m") return (b.year() - a.year()) * 12LL + (b.month() - a.month());
  if (unit == u"q") return (b.year() - a.year()) * 4LL + ((b.month() - 1) / 3 - (a.month() - 1) / 3);
  if (unit == u"yyyy") return b.year() - a.year();
  Raise(ErrInvalidCall);
}

}  // namespace rt
