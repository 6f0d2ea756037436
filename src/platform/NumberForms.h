#pragma once
// The number, text and date rules that stored files, peers and operators depend on.
// Every subsystem converts through these instead of writing its own; where callers need
// different behaviour (leading blank or not, blanks inside a number), each variant has
// its own name. The decimal point is always ".", whatever the locale.
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace rt {

// ---- Number text in ----
// Leading-number rule: blanks, tabs and line feeds are skipped anywhere (so "1 2" is 12);
// sign, digits, one point, exponent (E or D); "&H"/"&O" prefixes; stops at the first other
// character; no number reads 0. "1,600" reads 1.
double Val(const QString& text);
// Like Val, but stops at the first blank after the number has begun (" 12 3" is 12).
double ValStopAtBlank(const QString& text);
// Hexadecimal digits as if prefixed "&H": up to 4 digits give a 16-bit signed value
// ("FFFF" is -1), 5 to 8 digits a 32-bit signed value. "240" is 576.
double HexVal(const QString& text);
// Strict conversion: leading/trailing blanks allowed, thousands separators allowed
// ("1,600" is 1600); any other text raises Type mismatch (13).
double CDblText(const QString& text);
// True when CDblText would succeed.
bool IsNumeric(const QString& text);

// ---- Whole numbers ----
// Round half to even into the width; outside the width raises Overflow (6).
int16_t CInt(double value);
int32_t CLng(double value);
// Round half to even without a width check (the value as a double).
double RoundHalfEven(double value);
// Whole part toward minus infinity / toward zero.
double Int(double value);
double Fix(double value);
// Single precision with an overflow check (6).
float CSng(double value);

// ---- Number text out ----
// Plain form with the leading blank of a non-negative number: 15 significant digits for
// double, 7 for single; no leading zero before the point (" .5"), exponent as "E+20"/"E-07"
// when the decimal exponent is below -4 or reaches the digit count (" .0001", " 1E-05").
QString Str(double value);
QString StrSng(float value);
// The text a number becomes when joined to text: no leading blank, and a zero before the
// point ("0.5", "-0.5").
QString CStr(double value);
QString CStrSng(float value);
// The plain form without the leading blank and without a zero before the point (".5"),
// as numbers stand in the write form of sequential files.
QString PlainNumber(double value);
QString PlainNumberSng(float value);
// Whole number in signed text: " 576", "-2".
QString StrInt(int64_t value);
// Format patterns: "0.000", "#0.00", "####.##" ("12." for 12, ".5" for 0.5), "###,###,###",
// "0.000E+00", "000", "#00.000", "0%", "0.0%", and the named forms "Fixed", "Standard",
// "Percent", "Scientific", "General Number". An empty pattern gives CStr. Rounding is half away
// from zero on the 15-digit decimal text (2.675 with "0.00" is "2.68"); sections "pos;neg;zero".
QString Format(double value, const QString& pattern);
// The same for a pattern in UTF-8 (a literal): no text is made of the pattern.
QString Format(double value, const char* pattern);
// Hexadecimal digits in upper case: 4 digits' width for a 16-bit value, 8 for 32-bit.
QString Hex16(int32_t value);
QString Hex32(int64_t value);

// ---- Dates ----
// Date serials: days since 1899-12-30, the fraction the time of day.
double ToDateSerial(const QDateTime& when);
QDateTime FromDateSerial(double serial);
// Date and time patterns: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss, m after h is
// minutes, "AMPM" and "AM/PM", "/" and ":" literal, "Hh" as in "yymmddHhmm"; the named
// forms "Short Date" (mm/dd/yyyy), "Long Date" (dddd, mmmm dd, yyyy), "Long Time"
// (h:nn:ss AMPM), "Short Time" (hh:nn), "General Date". English names, whatever the locale.
QString FormatDate(const QDateTime& when, const QString& pattern);
// Reads a date as written by the write form ("#2026-12-15 10:05:00#" without the #s),
// "mm/dd/yyyy", "mm/dd/yyyy hh:mm:ss", "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss"; invalid text gives
// an invalid QDateTime.
QDateTime ParseDate(const QString& text);
// Boundaries of the interval passed from `from` to `to`, negative when `to` is earlier:
// "s" seconds, "n" minutes, "h" hours, "d" or "y" days, "m" calendar months, "q" quarters,
// "yyyy" years. 10:00:59.9 to 10:01:00.1 is one minute; 31 January to 1 February one month.
// Any other interval raises Invalid procedure call (5).
int64_t DateDiff(const QString& interval, const QDateTime& from, const QDateTime& to);

}  // namespace rt
