// The fast path of the number text rules: the same output as the general path in Forms.cpp,
// byte for byte, without intermediate strings. A pattern is parsed once and kept by its text;
// digits come from std::to_chars, which rounds the exact binary value as printf does.
#include "platform/NumberFormsFast.h"

#include <QHash>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/NumberPattern.h"

namespace rt::fast {

namespace {

// value = 0.d1 d2 ... with digits[0] at the power exp10; n == 0 is zero.
struct Dec {
  char digits[32];
  int n = 0;
  int exp10 = 0;
  bool zero() const { return n == 0; }
};

void Canonical(Dec& d) {
  // Eight zeros at a time first: a whole number's 15 digits end in many.
  while (d.n >= 8 && std::memcmp(d.digits + d.n - 8, "00000000", 8) == 0) d.n -= 8;
  while (d.n > 0 && d.digits[d.n - 1] == '0') --d.n;
  int lead = 0;
  while (lead < d.n && d.digits[lead] == '0') ++lead;
  if (lead) {
    std::memmove(d.digits, d.digits + lead, size_t(d.n - lead));
    d.n -= lead;
    d.exp10 -= lead;
  }
  if (d.n == 0) d.exp10 = 0;
}

// Powers of ten held exactly in the 64-bit mantissa of long double (5^27 < 2^63).
constexpr int kExactPowers = 28;
struct Powers {
  long double p[kExactPowers];
  constexpr Powers() : p() {
    long double x = 1;
    for (int i = 0; i < kExactPowers; ++i, x *= 10) p[i] = x;
  }
};
constexpr Powers kPow10;

// The 15 digits of a whole number below 10^15, two at a time in 32 bits.
void WriteDigits15(uint64_t whole, char* out) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  uint32_t low = uint32_t(whole % 100000000u), high = uint32_t(whole / 100000000u);
  for (int i = 13; i >= 7; i -= 2, low /= 100) std::memcpy(out + i, kPairs + 2 * (low % 100), 2);
  for (int i = 5; i >= 1; i -= 2, high /= 100) std::memcpy(out + i, kPairs + 2 * (high % 100), 2);
  out[0] = char('0' + high);
}

// The 15 significant digits of a magnitude in [1e-13, 1e15) from one product in long double,
// whose error stays far below the fraction that decides the last digit; false near a half,
// where only the exact conversion can tell.
bool ToDec15Fast(double magnitude, Dec& d) {
  if constexpr (std::numeric_limits<long double>::digits < 64) {
    return false;
  } else {
    if (!(magnitude >= 1e-13 && magnitude < 1e15)) return false;
    uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int binaryExp = int((bits >> 52) & 0x7ff) - 1023;
    int e10 = (binaryExp * 78913) >> 18;  // floor(binaryExp * log10(2)): the power or one below
    long double scaled = 0;
    for (int attempt = 0;; ++attempt) {
      const int k = 14 - e10;
      if (k < 0 || k >= kExactPowers || attempt > 1) return false;
      scaled = static_cast<long double>(magnitude) * kPow10.p[k];
      if (scaled < 1e15L) break;
      ++e10;
    }
    if (scaled < 1e14L) return false;
    uint64_t whole = static_cast<uint64_t>(scaled);
    const long double fraction = scaled - static_cast<long double>(whole);
    if (fraction > 0.4999L && fraction < 0.5001L) return false;
    if (fraction >= 0.5L) ++whole;
    if (whole >= 1000000000000000ull) {
      whole /= 10;
      ++e10;
    }
    WriteDigits15(whole, d.digits);
    d.n = 15;
    d.exp10 = e10;
    Canonical(d);
    return true;
  }
}

Dec ToDec(double magnitude, int significant) {
  Dec d;
  if (magnitude == 0 || !std::isfinite(magnitude)) return d;
  if (significant == 15 && ToDec15Fast(magnitude, d)) return d;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, significant - 1);
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits[d.n++] = *p;
  if (p < r.ptr) {
    ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int e = 0;
    for (; p < r.ptr; ++p) e = e * 10 + (*p - '0');
    d.exp10 = negative ? -e : e;
  }
  Canonical(d);
  return d;
}

void RoundAt(Dec& d, int lastPower) {
  if (d.zero()) return;
  const int keep = d.exp10 - lastPower + 1;
  if (keep >= d.n) return;
  if (keep < 0) {
    d = Dec{};
    return;
  }
  if (keep == 0) {
    if (d.digits[0] >= '5') {
      d.digits[0] = '1';
      d.n = 1;
      d.exp10 = lastPower;
    } else {
      d = Dec{};
    }
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.n = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      std::memmove(d.digits + 1, d.digits, size_t(d.n));
      d.digits[0] = '1';
      ++d.n;
      ++d.exp10;
    }
  }
  Canonical(d);
}

char DigitAt(const Dec& d, int power) {
  const int i = d.exp10 - power;
  return (i >= 0 && i < d.n) ? d.digits[i] : '0';
}

// Output without allocation until the end; every text this path writes fits.
struct Out {
  char16_t buf[1024];
  int n = 0;
  void put(char16_t c) { buf[n++] = c; }
  void put(const char* s, int len) {
    for (int i = 0; i < len; ++i) buf[n++] = char16_t(s[i]);
  }
  void put(const std::u16string& s) {
    std::memcpy(buf + n, s.data(), s.size() * sizeof(char16_t));
    n += int(s.size());
  }
  QString text() const { return QString(reinterpret_cast<const QChar*>(buf), n); }
};

// ---- Plain form ----

int PlainText(double value, int significant, char* s) {
  int n = 0;
  auto put = [&](const char* t) {
    while (*t) s[n++] = *t++;
  };
  if (std::isnan(value)) {
    put("NaN");
    return n;
  }
  if (std::isinf(value)) {
    put(value < 0 ? "-Inf" : "Inf");
    return n;
  }
  const Dec d = ToDec(std::fabs(value), significant);
  if (d.zero()) {
    s[n++] = '0';
    return n;
  }
  if (value < 0) s[n++] = '-';
  if (d.exp10 < -4 || d.exp10 >= significant) {
    s[n++] = d.digits[0];
    if (d.n > 1) {
      s[n++] = '.';
      for (int i = 1; i < d.n; ++i) s[n++] = d.digits[i];
    }
    s[n++] = 'E';
    s[n++] = d.exp10 < 0 ? '-' : '+';
    const int e = std::abs(d.exp10);
    if (e >= 100) s[n++] = char('0' + e / 100);
    s[n++] = char('0' + e / 10 % 10);
    s[n++] = char('0' + e % 10);
  } else if (d.exp10 < 0) {
    s[n++] = '.';
    for (int i = 0; i < -d.exp10 - 1; ++i) s[n++] = '0';
    for (int i = 0; i < d.n; ++i) s[n++] = d.digits[i];
  } else {
    for (int p = d.exp10; p >= 0; --p) s[n++] = DigitAt(d, p);
    if (d.n > d.exp10 + 1) {
      s[n++] = '.';
      for (int i = d.exp10 + 1; i < d.n; ++i) s[n++] = d.digits[i];
    }
  }
  return n;
}

// ---- Patterns ----

using pattern::Sections;

// The fast path keeps each token's text inline, so a short literal costs no pointer chase.
struct Tok {
  using Kind = pattern::Tok::Kind;
  static constexpr Kind Zero = pattern::Tok::Zero, Hash = pattern::Tok::Hash, Point = pattern::Tok::Point,
                        Comma = pattern::Tok::Comma, Literal = pattern::Tok::Literal, Exp = pattern::Tok::Exp;
  Kind kind;
  std::u16string text;
};

std::vector<Tok> Tokenise(const QString& text) {
  std::vector<Tok> toks;
  for (const pattern::Tok& t : pattern::Tokenise(text)) toks.push_back({t.kind, t.text.toStdU16String()});
  return toks;
}

// One section with everything that depends on the pattern alone worked out.
struct Section {
  std::vector<Tok> toks;
  int nt = 0, pointAt = -1, expAt = -1, intEnd = 0, fracEnd = 0;
  int intPh = 0, minInt = 0, fracPh = 0, scale = 0;
  bool grouping = false, percent = false, empty = true;
  bool digitsOnly = false;  // digit places, at most one point and commas that group or go
  std::vector<char> digit;  // toks[i] is a digit placeholder

  explicit Section(const QString& pattern) : toks(Tokenise(pattern)), empty(pattern.isEmpty()) {
    nt = int(toks.size());
    for (const Tok& t : toks) digit.push_back(t.kind == Tok::Zero || t.kind == Tok::Hash);
    for (int i = 0; i < nt; ++i) {
      if (toks[i].kind == Tok::Point && pointAt < 0 && expAt < 0) pointAt = i;
      if (toks[i].kind == Tok::Exp && expAt < 0) expAt = i;
    }
    intEnd = pointAt >= 0 ? pointAt : (expAt >= 0 ? expAt : nt);
    fracEnd = expAt >= 0 ? expAt : nt;
    int lastIntPh = -1;
    for (int i = 0; i < intEnd; ++i)
      if (digit[i]) {
        ++intPh;
        lastIntPh = i;
      }
    bool seenZero = false;
    for (int i = 0; i < intEnd; ++i) {
      if (toks[i].kind == Tok::Zero) seenZero = true;
      if (seenZero && digit[i]) ++minInt;
    }
    for (int i = 0; i < intEnd; ++i) {
      if (toks[i].kind != Tok::Comma) continue;
      if (i > lastIntPh) ++scale;
      else if (intPh > 0) grouping = true;
    }
    for (int i = intEnd; i < fracEnd; ++i)
      if (digit[i]) ++fracPh;
    for (const Tok& t : toks)
      if (t.kind == Tok::Literal && t.text.find(u'%') != std::u16string::npos) percent = true;
    int points = 0;
    digitsOnly = !empty && expAt < 0 && !percent && scale == 0;
    for (const Tok& t : toks) {
      if (t.kind == Tok::Point) ++points;
      if (t.kind != Tok::Zero && t.kind != Tok::Hash && t.kind != Tok::Point && t.kind != Tok::Comma)
        digitsOnly = false;
    }
    if (points > 1) digitsOnly = false;
  }

  // Writes the section for a non-negative magnitude; false when the text would not fit.
  bool write(double magnitude, Out& out) const {
    Dec d = ToDec(magnitude, 15);
    if (!d.zero()) d.exp10 += (percent ? 2 : 0) - 3 * scale;
    int shownExp = 0;
    if (expAt >= 0) {
      if (!d.zero()) {
        const int topPower = intPh > 0 ? intPh - 1 : -1;
        RoundAt(d, d.exp10 - (intPh + fracPh) + 1);
        shownExp = d.exp10 - topPower;
        d.exp10 = topPower;
      }
    } else {
      RoundAt(d, -fracPh);
    }
    if (d.exp10 > 400 || fracPh > 100) return false;
    char intDigits[512];
    int len = 0;
    if (!d.zero() && d.exp10 >= 0)
      for (int p = d.exp10; p >= 0; --p) intDigits[len++] = DigitAt(d, p);
    if (len < minInt) {
      if (minInt > 400) return false;
      const int pad = minInt - len;
      std::memmove(intDigits + pad, intDigits, size_t(len));
      std::memset(intDigits, '0', size_t(pad));
      len = minInt;
    }
    char fracDigits[128];
    for (int k = 0; k < fracPh; ++k) fracDigits[k] = DigitAt(d, -1 - k);
    bool fracShown[128];
    for (int k = 0; k < fracPh; ++k) fracShown[k] = true;
    {
      int k = fracPh - 1;
      for (int i = fracEnd - 1; i >= intEnd && k >= 0; --i) {
        if (!digit[i]) continue;
        if (toks[i].kind == Tok::Hash && fracDigits[k] == '0') fracShown[k--] = false;
        else break;
      }
    }

    int intK = 0, fracK = 0;
    bool intPlaced = false;
    auto placeBareInteger = [&] {
      if (!intPlaced && intPh == 0) out.put(intDigits, len);
      intPlaced = true;
    };
    for (int i = 0; i < nt; ++i) {
      const Tok& t = toks[i];
      if (i < intEnd && digit[i]) {
        if (grouping) {
          if (intK == 0)
            for (int k = 0; k < len; ++k) {
              if (k > 0 && (len - k) % 3 == 0) out.put(u',');
              out.put(char16_t(intDigits[k]));
            }
        } else if (intK == 0) {
          const int head = len - intPh + 1;
          if (head > 0) out.put(intDigits, head);
        } else {
          const int j = intPh - 1 - intK;
          if (j < len) out.put(char16_t(intDigits[len - 1 - j]));
        }
        ++intK;
        continue;
      }
      if (i == pointAt) {
        placeBareInteger();
        out.put(u'.');
        continue;
      }
      if (i >= intEnd && i < fracEnd && digit[i]) {
        placeBareInteger();
        if (fracShown[fracK]) out.put(char16_t(fracDigits[fracK]));
        ++fracK;
        continue;
      }
      if (i == expAt) {
        placeBareInteger();
        out.put(t.text[0]);
        if (shownExp < 0) out.put(u'-');
        else if (t.text[1] == u'+') out.put(u'+');
        int minDigits = 0, j = i + 1;
        for (; j < nt && digit[j]; ++j)
          if (toks[j].kind == Tok::Zero) ++minDigits;
        char e[16];
        const auto r = std::to_chars(e, e + sizeof e, std::abs(shownExp));
        const int elen = int(r.ptr - e);
        for (int k = elen; k < minDigits; ++k) out.put(u'0');
        out.put(e, elen);
        i = j - 1;
        continue;
      }
      if (t.kind == Tok::Comma) continue;
      if (t.kind == Tok::Literal) out.put(t.text);
      else if (t.kind == Tok::Point) out.put(u'.');
    }
    placeBareInteger();
    return true;
  }
};

struct Compiled {
  bool usable = false;  // false: a named form or a pattern this path leaves to the general one
  std::vector<Section> sections;
};

bool IsNamed(const QString& pattern) {
  const QString n = pattern.trimmed().toLower();
  for (const char* name : {"general number", "fixed", "standard", "percent", "scientific", "currency", "yes/no",
                           "true/false", "on/off"})
    if (n == QLatin1String(name)) return true;
  return false;
}

std::unique_ptr<Compiled> Compile(const QString& pattern) {
  auto c = std::make_unique<Compiled>();
  if (pattern.size() > 200 || IsNamed(pattern)) return c;
  for (const QString& s : Sections(pattern)) c->sections.emplace_back(s);
  c->usable = true;
  return c;
}

// The compiled patterns of this thread, by text. Bounded: a program that formats with
// patterns built at run time does not grow without end.
struct Cache {
  QHash<QString, Compiled*> byText;
  std::vector<std::unique_ptr<Compiled>> owned;
  QString lastText;
  const Compiled* last = nullptr;

  const Compiled& get(const QString& pattern) {
    if (last && pattern == lastText) return *last;
    Compiled* c = byText.value(pattern);
    if (!c) {
      if (owned.size() >= 512) {
        byText.clear();
        owned.clear();
      }
      owned.push_back(Compile(pattern));
      c = owned.back().get();
      byText.insert(pattern, c);
    }
    lastText = pattern;
    last = c;
    return *c;
  }
};

Cache& ThisThreadCache() {
  thread_local Cache cache;
  return cache;
}

// Patterns passed as literals, by their bytes: no text is made of a literal once it is
// here, and a buffer that is written over between calls is looked up by what it holds now.
// A slot taken by another pattern is compiled again; the table does not grow.
struct LiteralCache {
  static constexpr int kSlots = 128;
  static constexpr int kLongest = 47;
  struct Slot {
    char text[kLongest + 1] = {};
    int len = -1;
    std::unique_ptr<Compiled> compiled;
  };
  Slot table[kSlots];
  // The slot a pattern's bytes were last found in, by where they are: a literal is read
  // there without its hash, and still compared with what the slot holds.
  struct Seen {
    const char* at = nullptr;
    const Slot* slot = nullptr;
  };
  Seen seen[64];

  // Null for a pattern too long to keep here.
  const Compiled* get(const char* pattern) {
    Seen& last = seen[(reinterpret_cast<uintptr_t>(pattern) >> 3) % std::size(seen)];
    if (last.at == pattern && last.slot->len >= 0) {
      const Slot& slot = *last.slot;
      // strncmp stops at the end of the shorter text, so nothing past the pattern is read.
      const size_t len = size_t(slot.len);
      if (std::strncmp(pattern, slot.text, len) == 0 && pattern[len] == 0) return slot.compiled.get();
    }
    uint32_t h = 2166136261u;
    int len = 0;
    for (; pattern[len]; ++len) {
      if (len == kLongest) return nullptr;
      h = (h ^ uint8_t(pattern[len])) * 16777619u;
    }
    Slot& slot = table[h % kSlots];
    if (slot.len != len || std::memcmp(slot.text, pattern, size_t(len)) != 0) {
      slot.compiled = Compile(QString::fromUtf8(pattern, len));
      std::memcpy(slot.text, pattern, size_t(len));
      slot.len = len;
    }
    last = {pattern, &slot};
    return slot.compiled.get();
  }
};

LiteralCache& ThisThreadLiterals() {
  thread_local LiteralCache cache;
  return cache;
}

bool Apply(double value, const Compiled& c, Out& out) {
  if (!c.usable) return false;
  const std::vector<Section>& s = c.sections;
  const int n = int(s.size());
  auto section = [&](int i) -> const Section& { return i < n && !s[size_t(i)].empty ? s[size_t(i)] : s[0]; };
  bool ok;
  if (value == 0 && n >= 3) {
    ok = section(2).write(0, out);
  } else if (value < 0 && n >= 2 && !s[1].empty) {
    ok = s[1].write(-value, out);
  } else {
    if (value < 0) out.put(u'-');
    ok = s[0].write(std::fabs(value), out);
  }
  return ok;
}

bool Apply(double value, const Compiled& c, QString* text) {
  Out out;
  if (!Apply(value, c, out)) return false;
  *text = out.text();
  return true;
}

}  // namespace

bool Format(double value, const QString& pattern, QString* text) {
  return Apply(value, ThisThreadCache().get(pattern), text);
}

bool Format(double value, const char* pattern, QString* text) {
  if (const Compiled* c = ThisThreadLiterals().get(pattern)) return Apply(value, *c, text);
  return Format(value, QString::fromUtf8(pattern), text);
}

bool ShownNumber(double value, const char* pattern, double* shown) {
  const Compiled* c = ThisThreadLiterals().get(pattern);
  if (!c || !c->usable || c->sections.size() != 1 || !std::isfinite(value)) return false;
  const Section& s = c->sections[0];
  if (!s.digitsOnly) return false;
  // The text is the sign, the rounded digits (zeros before them, commas between them) and
  // the point: its value is that of the digits at their powers.
  Dec d = ToDec(std::fabs(value), 15);
  RoundAt(d, -s.fracPh);
  if (d.zero()) return false;
  const int intLen = std::max(d.exp10 + 1, s.minInt);
  if (intLen + intLen / 3 + s.fracPh + 2 >= 60) return false;
  // Up to 15 digits are a whole number held exactly, and a power of ten up to 22 is too:
  // one product or quotient of the two rounds as from_chars does.
  const int power = d.exp10 - d.n + 1;
  if (d.n <= 15 && power >= -22 && power <= 22) {
    static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    uint64_t whole = 0;
    for (int i = 0; i < d.n; ++i) whole = whole * 10 + uint64_t(d.digits[i] - '0');
    const double m = double(whole);
    const double v = power >= 0 ? m * kExact[power] : m / kExact[-power];
    *shown = value < 0 ? -v : v;
    return true;
  }
  char text[48];
  int n = 0;
  if (value < 0) text[n++] = '-';
  std::memcpy(text + n, d.digits, size_t(d.n));
  n += d.n;
  text[n++] = 'e';
  n = int(std::to_chars(text + n, text + sizeof text, d.exp10 - d.n + 1).ptr - text);
  const auto [stop, ec] = std::from_chars(text, text + n, *shown);
  return ec == std::errc() && stop == text + n && std::isfinite(*shown);
}

QString Plain(double value, int significant, PlainStyle style) {
  char s[64];
  char* p = s + 2;  // room for a leading blank or zero
  int n = PlainText(value, significant, p);
  if (style == PlainStyle::LeadingBlank) {
    if (*p != '-') {
      *--p = ' ';
      ++n;
    }
  } else if (style == PlainStyle::LeadingZero) {
    if (*p == '.') {
      *--p = '0';
      ++n;
    } else if (p[0] == '-' && p[1] == '.') {
      p[-1] = '-';
      p[0] = '0';
      --p;
      ++n;
    }
  }
  return QString::fromLatin1(p, n);
}

}  // namespace rt::fast
