/*
 * Checks the conversions between numbers, dates and text in namespace rt: lenient and strict
 * reading, rounding to whole numbers, printing, pattern formatting, and date serials. Rows of
 * input and expected result are run in loops through the function under test, with the input
 * usually streamed into the failure message so that a failing row can be found. Calls that must
 * fail go as lambdas to RaisedError, whose result is compared with an error code. The tests need
 * no order among themselves; the one piece of process-wide state they change, the default QLocale,
 * is put back by the test that changes it.
 */
#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"
#include "support/RaisedError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

// Row shared by the text-reading tests. The text is UTF-8 and is turned into a QString in the
// loops, so a row can hold tabs and line breaks as plain escapes.
struct TextToNumber {
  const char* text;
  double expected;
};

// Val takes the longest number at the front and ignores the rest, so "12.5 mm" gives 12.5 and
// "abc" gives 0. Blanks, tabs and line breaks are skipped even between digits: "1 2" is 12. An
// exponent without digits is dropped ("1E" is 1), and a comma ends the number. Hexadecimal text of
// four digits is read as signed 16 bits, so &HFFFF is -1, while the five digits of &HFFFFF stay
// positive.
TEST(Forms, ValReadsTheLeadingNumber) {
  const TextToNumber cases[] = {
      {" 576", 576},     {"576.5", 576.5}, {"abc", 0},       {"1,600", 1},      {"1 2", 12},
      {"-2", -2},        {"1E3", 1000},    {"&H10", 16},     {"", 0},           {".5", 0.5},
      {"12.5 mm", 12.5}, {"1.2.3", 1.2},   {"1e-3x", 0.001}, {"1D2", 100},      {"1E", 1},
      {"- 2", -2},       {"+7", 7},        {"\t3\n4", 34},   {"&HFFFF", -1},    {"&HFFFFF", 1048575},
      {"&O17", 15},      {"&17", 15},      {"&H", 0},        {"1E-400", 0},     {"5.", 5},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(rt::Val(QString::fromUtf8(c.text)), c.expected) << c.text;
  // The sign bit is tested directly because -0.0 and 0.0 compare equal, so a table row could not
  // tell them apart.
  EXPECT_FALSE(std::signbit(rt::Val("-0"))) << "no negative zero";
}

// Unlike Val, only leading blanks are skipped here. "12 3" therefore stops at 12, and "- 2" gives
// 0 because the blank ends the text before any digit follows the sign.
TEST(Forms, ValStopAtBlankEndsAtTheFirstBlankInside) {
  const TextToNumber cases[] = {
      {" 12 3", 12}, {"  -4.5 6", -4.5}, {"7", 7}, {"1,2", 1}, {"- 2", 0}, {"1E 3", 1},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(rt::ValStopAtBlank(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// The value, not the count of digits, picks the width: "0000FFFF" is -1 just like "FFFF". "8000"
// is the lowest 16-bit value, -32768, whereas "10000" needs more than 16 bits and so reads as
// 65536 in the 32-bit width.
TEST(Forms, HexValTakesTheNarrowestSignedWidth) {
  const TextToNumber cases[] = {
      {"240", 576}, {"280", 640},  {"FFFF", -1},          {"", 0},         {"7FFF", 32767},
      {"8000", -32768}, {"10000", 65536}, {"FFFFFFFF", -1}, {"ff", 255}, {"0000FFFF", -1},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(rt::HexVal(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Too large raises an error, too small quietly becomes 0. The twenty-digit exponents do not fit a
// 64-bit integer themselves, so an exponent reader must cope with its own overflow before it can
// judge the number. Nine hexadecimal digits with a nonzero first one exceed 32 bits.
TEST(Forms, OutOfRangeTextIsAnOverflow) {
  EXPECT_EQ(RaisedError([] { rt::Val("1E400"); }), rt::ErrOverflow);
  EXPECT_EQ(RaisedError([] { rt::Val("-1E99999999999999999999"); }), rt::ErrOverflow);
  EXPECT_EQ(RaisedError([] { rt::Val("1" + QString(400, u'0')); }), rt::ErrOverflow);
  EXPECT_EQ(rt::Val("1E-99999999999999999999"), 0);
  EXPECT_EQ(RaisedError([] { rt::HexVal("123456789"); }), rt::ErrOverflow);
}

// The whole text must be a number here, where Val would settle for its front part. Outer blanks
// and grouping commas are accepted, so "1,600" is 1600 and not the 1 that Val returns.
TEST(Forms, CDblTextIsStrict) {
  const TextToNumber good[] = {
      {" 1,600 ", 1600}, {"-2.5", -2.5}, {"1E3", 1000}, {".5", 0.5}, {"5.", 5}, {"&H10", 16}, {"+3", 3},
  };
  // CDblText and IsNumeric are checked on the same texts, here and in the list of bad ones, so
  // that the two cannot drift apart: what one accepts the other must report as numeric.
  for (const auto& c : good) {
    EXPECT_DOUBLE_EQ(rt::CDblText(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_TRUE(rt::IsNumeric(QString::fromUtf8(c.text))) << c.text;
  }
  for (const char* bad : {"", " ", "abc", "12 mm", "1 2", "1.2.3", "-", ".", "1E", "&HZ"}) {
    EXPECT_EQ(RaisedError([&] { rt::CDblText(QString::fromUtf8(bad)); }), rt::ErrTypeMismatch) << bad;
    EXPECT_FALSE(rt::IsNumeric(QString::fromUtf8(bad))) << bad;
  }
}

// Plain decimal text takes a short way to its number; it reads as the general rule reads it.
TEST(Forms, PlainDecimalTextReadsAsTheGeneralRuleReadsIt) {
  // The fixed seed makes a failing run repeatable with the same standard library.
  std::mt19937_64 random(39);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  // Up to twelve digits before the point and seventeen after it give texts with more digits than a
  // double can hold, and tiny values with few decimals print as zero, sometimes with a minus sign.
  std::uniform_int_distribution<int> exponent(-8, 12), decimals(0, 17);
  for (int i = 0; i < 3000; ++i) {
    const double v = mantissa(random) * std::pow(10.0, exponent(random));
    QString text = QString::number(v, 'f', decimals(random));
    // The divisors 5, 7 and 11 share no factor, so the plus sign, the trailing point and the outer
    // blanks turn up alone and in combination. The test for a minus sign prevents "+-".
    if (i % 5 == 0 && !text.startsWith(u'-')) text.prepend(u'+');
    if (i % 7 == 0 && !text.contains(u'.')) text.append(u'.');
    if (i % 11 == 0) text = "  " + text + " ";
    // The general rule: its reader, then the leading-number rule for what it refuses.
    QString plain = text.trimmed();
    bool ok = false;
    double expected = plain.toDouble(&ok);
    if (!ok) expected = rt::Val(plain);
    // Looks idle but turns -0.0 into +0.0: the two compare equal, and the assignment stores the
    // positive one. Without it a text such as "-0.00" would fail the byte comparison below.
    if (expected == 0) expected = 0;
    const double read = rt::CDblText(text);
    // Compares the bytes because EXPECT_DOUBLE_EQ would let a difference of a few units in the
    // last place pass.
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text.toStdString();
  }
}

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4. The rows stay within 16 bits after
// rounding, since the same value is passed to CInt as well as to the wider functions. -32768.5 is
// just inside, because its even neighbour is -32768.
TEST(Forms, WholeNumbersRoundHalfToEven) {
  const struct {
    double value;
    int expected;
  } cases[] = {
      {2.5, 2},   {3.5, 4},        {-2.5, -2},      {576.5, 576},     {577.5, 578},      {0.5, 0},
      {1.5, 2},   {-1.5, -2},      {2.4999, 2},     {2.5001, 3},      {-0.4, 0},         {32767.4, 32767},
      {-32768.5, -32768},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rt::CInt(c.value), c.expected) << c.value;
    EXPECT_EQ(rt::CLng(c.value), c.expected) << c.value;
    EXPECT_DOUBLE_EQ(rt::RoundHalfEven(c.value), c.expected) << c.value;
  }
  EXPECT_EQ(rt::CLng(2147483647.4), 2147483647);
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the literal would
  // take a wider type before the minus sign applied.
  EXPECT_EQ(rt::CLng(-2147483648.0), -2147483647 - 1);
}

TEST(Forms, WholeNumbersOutsideTheWidthOverflow) {
  for (double v : {32768.0, 32767.5, -32769.0, -32768.6, 1e10, std::nan("")})
    EXPECT_EQ(RaisedError([&] { rt::CInt(v); }), rt::ErrOverflow) << v;
  for (double v : {2147483648.0, 2147483647.5, -2147483649.0, std::nan("")})
    EXPECT_EQ(RaisedError([&] { rt::CLng(v); }), rt::ErrOverflow) << v;
  EXPECT_EQ(RaisedError([] { rt::CSng(1e39); }), rt::ErrOverflow);
  EXPECT_FLOAT_EQ(rt::CSng(0.1), 0.1f);
}

// The two differ only below zero: Int goes down to -3, Fix cuts toward zero to -2.
TEST(Forms, IntAndFix) {
  EXPECT_EQ(rt::Int(-2.5), -3);
  EXPECT_EQ(rt::Fix(-2.5), -2);
  EXPECT_EQ(rt::Int(2.5), 2);
  EXPECT_EQ(rt::Fix(2.5), 2);
}

struct NumberToText {
  double value;
  const char* expected;
};

// A number that is not negative gets a blank where the minus sign would stand. Fifteen significant
// digits are shown, which hides the binary remainder of 0.1 + 0.2. From 1E+15 upward the exponent
// form takes over; on the small side .0001 is still plain and 0.00001 becomes 1E-05.
TEST(Forms, StrHasTheSignPosition) {
  const NumberToText cases[] = {
      {576, " 576"},          {-2, "-2"},
      {0.5, " .5"},           {-0.5, "-.5"},
      {0, " 0"},              {-0.0, " 0"},
      {1e20, " 1E+20"},       {1.5e-7, " 1.5E-07"},
      {0.001, " .001"},       {0.0001, " .0001"},
      {0.00001, " 1E-05"},    {123456789012345.0, " 123456789012345"},
      {1e15, " 1E+15"},       {0.1 + 0.2, " .3"},
      {1.0 / 3, " .333333333333333"}, {2.0 / 3, " .666666666666667"},
      {-1234.5678, "-1234.5678"},     {1e100, " 1E+100"},
      {12.5, " 12.5"},        {100, " 100"},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::Str(c.value), QString::fromUtf8(c.expected)) << c.value;
  // Text conversion keeps the zero before the point; the write form of files does not.
  EXPECT_EQ(rt::CStr(0.5), "0.5");
  EXPECT_EQ(rt::CStr(576), "576");
  EXPECT_EQ(rt::CStr(-0.5), "-0.5");
  EXPECT_EQ(rt::CStr(1.5E-7), "1.5E-07");
  EXPECT_EQ(rt::PlainNumber(0.5), ".5");
  EXPECT_EQ(rt::PlainNumber(-0.5), "-.5");
}

// Seven digits are the limit for float, so 1.0000001f shows as 1 and 1e7f already needs the
// exponent form. Printing 0.1f through the double functions would expose its widened value, about
// 0.10000000149.
TEST(Forms, SingleShowsSevenDigits) {
  const struct {
    float value;
    const char* expected;
  } cases[] = {
      {0.1f, " .1"},      {1.0000001f, " 1"},     {1.5f, " 1.5"},         {1234567.0f, " 1234567"},
      {1e7f, " 1E+07"},   {1.5e-7f, " 1.5E-07"},  {-2.25f, "-2.25"},      {3.1415927f, " 3.141593"},
      {0.3f, " .3"},      {1e20f, " 1E+20"},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::StrSng(c.value), QString::fromUtf8(c.expected)) << c.value;
  EXPECT_EQ(rt::CStrSng(0.1f), "0.1");
  EXPECT_EQ(rt::PlainNumberSng(0.1f), ".1");
  EXPECT_EQ(rt::StrInt(576), " 576");
  EXPECT_EQ(rt::StrInt(-2), "-2");
  EXPECT_EQ(rt::StrInt(0), " 0");
}

// Row shared by the numeric Format tests.
struct Pattern {
  double value;
  const char* pattern;
  const char* expected;
};

// A 0 forces a digit, a # shows one only if needed, and the point stays even with nothing after it
// ("12."). Extra whole digits are never cut: 12345 with "000" is 12345. Ties go away from zero, so
// 2.5 gives 3 where CInt gives 2. 2.675 must give 2.68 although its double lies slightly below, so
// rounding has to work on the decimal digits. The sign is kept even when the rounded digits are
// all zero.
TEST(Forms, FormatPatterns) {
  const Pattern cases[] = {
      {12, "####.##", "12."},
      {0.5, "####.##", ".5"},
      {12.345, "####.##", "12.35"},
      {0, "##.##", "."},
      {2480, "###,###,###", "2,480"},
      {1234567, "#,###,##0", "1,234,567"},
      {0, "#,###,##0", "0"},
      {5, "###,###,000", "005"},
      {5, "000", "005"},
      {12345, "000", "12345"},
      {3.14159, "0.000", "3.142"},
      {3.14159, "#0.00", "3.14"},
      {0.5, "#0.00", "0.50"},
      {7.5, "#00.000", "07.500"},
      {-1.5, "0.0", "-1.5"},
      {30, "0000", "0030"},
      {-5, "000000", "-000005"},
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {0.125, "0.00", "0.13"},
      {2.675, "0.00", "2.68"},
      {9.999, "0.00", "10.00"},
      {-0.001, "0.00", "-0.00"},
      {1.5, "0.0#####", "1.5"},
      {1.23456789, "0.0#####", "1.234568"},
      {0.0000004, "0.0#####", "0.0"},
      {0.0000005, "0.0#####", "0.000001"},
      {1.5, "#.00000#", "1.50000"},
      {12, "##0", "12"},
      {0, "##0", "0"},
      {0, "###", ""},
      {12.5, ".00", "12.50"},
      {1e20, "0", "100000000000000000000"},
      {5, "0#", "05"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rt::Format(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
        << c.value << " " << c.pattern;
}

TEST(Forms, FormatScientificPercentAndLiterals) {
  const Pattern cases[] = {
      {1234.5, "0.000E+00", "1.235E+03"},
      {0.00012, "0.000E+00", "1.200E-04"},
      {0, "0.000E+00", "0.000E+00"},
      {-1234.5, "0.000E+00", "-1.235E+03"},
      {9.9996, "0.000E+00", "1.000E+01"},
      {1e6, "0.000E+00", "1.000E+06"},
      {1234, "0.00E-00", "1.23E03"},
      {1234, "0.00E-##", "1.23E3"},
      {0.00123, "0.000E+0", "1.230E-3"},
      {12345, "0.000E+#0", "1.235E+4"},
      {1234567.89, "###.##E-00", "123.46E04"},
      {6000000, ".0000E+00", ".6000E+07"},
      {0.256, "0.0%", "25.6%"},
      {0.5, "0%", "50%"},
      {5, "0 \"mm\"", "5 mm"},
      {5, "\\$0", "$5"},
      {1234567, "0,", "1235"},
      {5551234567.0, "(###) ###-####", "(555) 123-4567"},
      {-5, "0;(0)", "(5)"},
      {5, "0;(0)", "5"},
      {0, "0;(0);\"zero\"", "zero"},
      {-5, "0.0;;\"zero\"", "-5.0"},
      {0, "0.0;;\"zero\"", "zero"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rt::Format(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
        << c.value << " " << c.pattern;
}

// Names are matched without regard to case, and an empty pattern acts like General Number.
TEST(Forms, FormatNamedForms) {
  const Pattern cases[] = {
      {1234.567, "Fixed", "1234.57"},     {1234.567, "Standard", "1,234.57"}, {0.256, "Percent", "25.60%"},
      {1234.5, "Scientific", "1.23E+03"}, {0.5, "General Number", "0.5"},   {0.5, "", "0.5"},
      {-0.5, "fixed", "-0.50"},           {0, "Yes/No", "No"},               {-1, "True/False", "True"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rt::Format(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
        << c.value << " " << c.pattern;
}

TEST(Forms, FormatIgnoresTheLocale) {
  const QLocale saved;
  // German writes a decimal comma and its own day names, so a conversion that followed the default
  // locale would fail below.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(rt::Format(3.14159, "0.000"), "3.142");
  EXPECT_EQ(rt::Str(1.5), " 1.5");
  EXPECT_DOUBLE_EQ(rt::Val("1.5"), 1.5);
  EXPECT_EQ(rt::FormatDate(QDateTime(QDate(2026, 12, 15), QTime(14, 5, 9)), "dddd, mmm d yyyy"),
            "Tuesday, Dec 15 2026");
  // Later tests would otherwise run under the German default. EXPECT checks carry on after a
  // failure, so a mismatch above does not skip this step; ASSERT checks would return early.
  QLocale::setDefault(saved);
}

// Negative values print as two's complement of the width. Hex16 does not cut larger values: 70000
// prints as the five digits 11170. Hex32 takes both -1 and 0xFFFFFFFF to the same text and raises
// an overflow one step beyond.
TEST(Forms, Hexadecimal) {
  EXPECT_EQ(rt::Hex16(-1), "FFFF");
  EXPECT_EQ(rt::Hex16(576), "240");
  EXPECT_EQ(rt::Hex16(-32768), "8000");
  EXPECT_EQ(rt::Hex16(0), "0");
  EXPECT_EQ(rt::Hex16(70000), "11170");
  EXPECT_EQ(rt::Hex32(-1), "FFFFFFFF");
  EXPECT_EQ(rt::Hex32(255), "FF");
  EXPECT_EQ(rt::Hex32(0xFFFFFFFFLL), "FFFFFFFF");
  EXPECT_EQ(RaisedError([] { rt::Hex32(0x100000000LL); }), rt::ErrOverflow);
}

// Day 0 is 30 December 1899. Before it, the time fraction still counts away from zero: 6:00 on the
// day before is -1 with .25 appended, so -1.25 and not -0.75.
TEST(Forms, DateSerials) {
  const struct {
    QDateTime when;
    double serial;
  } cases[] = {
      {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0},
      {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2},
      {QDateTime(QDate(1900, 3, 1), QTime(0, 0)), 61},
      {QDateTime(QDate(2000, 1, 1), QTime(0, 0)), 36526},
      {QDateTime(QDate(2026, 12, 15), QTime(12, 0)), 46371.5},
      {QDateTime(QDate(2026, 12, 15), QTime(18, 0)), 46371.75},
      {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(rt::ToDateSerial(c.when), c.serial) << c.when.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(rt::FromDateSerial(c.serial), c.when) << c.serial;
  }
  // Nine hours and five minutes have no exact binary fraction, so the conversion must round to the
  // nearest time instead of cutting, or it could land just before 9:05.
  EXPECT_EQ(rt::FromDateSerial(46371.0 + 9.0 / 24 + 5.0 / 1440), QDateTime(QDate(2026, 12, 15), QTime(9, 5)));
}

// An m means minutes after an hour or before seconds, otherwise the month: "yymmddHhmm" uses both.
// An AM/PM mark switches hours to the twelve-hour clock, where midnight is 12. General Date drops
// a midnight time and drops the date on day 0; with both, the time remains. In the last row, 15
// December 2026 is day 349, quarter 4, weekday 3 counted from Sunday, week 51.
TEST(Forms, DatePatterns) {
  const QDateTime morning(QDate(2026, 12, 15), QTime(9, 5, 0));
  const QDateTime afternoon(QDate(2026, 12, 15), QTime(14, 5, 9));
  const QDateTime midnight(QDate(2026, 1, 5), QTime(0, 7, 3));
  const struct {
    QDateTime when;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {morning, "yymmddHhmm", "2612150905"},
      {morning, "mm/dd/yyyy", "12/15/2026"},
      {morning, "dddd, mmm d yyyy", "Tuesday, Dec 15 2026"},
      {afternoon, "hh:mm:ss AMPM", "02:05:09 PM"},
      {afternoon, "Long Time", "2:05:09 PM"},
      {morning, "hh:mm:ss AMPM", "09:05:00 AM"},
      {midnight, "h:nn:ss AM/PM", "12:07:03 AM"},
      {afternoon, "h:nn am/pm", "2:05 pm"},
      {afternoon, "h A/P", "2 P"},
      {afternoon, "YYYYMMDD_HHmmss", "20261215_140509"},
      {afternoon, "YYMMDD_HHmm", "261215_1405"},
      {afternoon, "HH:mm", "14:05"},
      {midnight, "yymmdd", "260105"},
      {midnight, "m/d/yy", "1/5/26"},
      {midnight, "ddd mmmm", "Mon January"},
      {midnight, "mm:ss", "07:03"},
      {afternoon, "Short Date", "12/15/2026"},
      {afternoon, "Long Date", "Tuesday, December 15, 2026"},
      {afternoon, "Short Time", "14:05"},
      {afternoon, "General Date", "12/15/2026 2:05:09 PM"},
      {QDateTime(QDate(2026, 12, 15), QTime(0, 0)), "General Date", "12/15/2026"},
      {QDateTime(QDate(1899, 12, 30), QTime(14, 5, 9)), "General Date", "2:05:09 PM"},
      {QDateTime(QDate(2026, 1, 5), QTime(0, 7, 3)), "General Date", "01/05/2026 12:07:03 AM"},
      {QDateTime(QDate(2026, 1, 5), QTime(12, 0, 0)), "General Date", "01/05/2026 12:00:00 PM"},
      {QDateTime(QDate(987, 10, 31), QTime(23, 59, 59)), "General Date", "10/31/0987 11:59:59 PM"},
      {QDateTime(QDate(1899, 12, 30), QTime(10, 0, 1)), "General Date", "10:00:01 AM"},
      {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), "General Date", "12:00:00 AM"},
      {afternoon, "\"at\" hh\\h", "at 14h"},
      {afternoon, "y q w ww", "349 4 3 51"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rt::FormatDate(c.when, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected)) << c.pattern;
}

TEST(Forms, DateDiffCountsBoundaries) {
  // A tenth of a second before the new year, so adding 200 ms crosses a second, hour, day and year
  // boundary at once, and 50 ms crosses none.
  const QDateTime t(QDate(2026, 12, 31), QTime(23, 59, 59, 900));
  const struct {
    const char* interval;
    QDateTime from, to;
    int64_t expected;
  } cases[] = {
      {"s", t, t.addMSecs(200), 1},  // a second boundary crossed in 0.2 s
      {"s", t, t.addMSecs(50), 0},
      {"s", t.addMSecs(200), t, -1},  // earlier end: negative
      {"n", QDateTime(QDate(2026, 1, 5), QTime(10, 0, 59)), QDateTime(QDate(2026, 1, 5), QTime(10, 1, 0)), 1},
      {"n", QDateTime(QDate(2026, 1, 5), QTime(10, 1, 0)), QDateTime(QDate(2026, 1, 5), QTime(10, 11, 59)), 10},
      {"h", t, t.addMSecs(200), 1},
      {"d", t, t.addMSecs(200), 1},
      {"m", QDateTime(QDate(2026, 1, 31), QTime(0, 0)), QDateTime(QDate(2026, 2, 1), QTime(0, 0)), 1},
      {"m", QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 1, 31), QTime(23, 59)), 0},
      {"M", QDateTime(QDate(2026, 11, 15), QTime(0, 0)), QDateTime(QDate(2025, 12, 1), QTime(0, 0)), -11},
      {"q", QDateTime(QDate(2026, 3, 31), QTime(0, 0)), QDateTime(QDate(2026, 4, 1), QTime(0, 0)), 1},
      {"yyyy", t, t.addMSecs(200), 1},
      {"s", QDateTime(QDate(1899, 12, 29), QTime(23, 59, 59, 500)), QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 1},
  };
  // What counts is boundaries crossed, not time elapsed: 31 January to 1 February is one month, 1
  // to 31 January is none. Going back from November 2026 to December 2025 gives -12 + 1 = -11.
  for (const auto& c : cases) EXPECT_EQ(rt::DateDiff(c.interval, c.from, c.to), c.expected) << c.interval;
  EXPECT_EQ(RaisedError([&] { rt::DateDiff("x", t, t); }), rt::ErrInvalidCall);
  EXPECT_EQ(RaisedError([&] { rt::DateDiff("s", QDateTime(), t); }), rt::ErrInvalidCall);
}

// Slashed dates are month first, and the two-digit year 26 means 2026. A time alone lands on day
// 0, 30 December 1899, which matches its serial being a bare fraction.
TEST(Forms, ParseDateReadsTheStoredForms) {
  const struct {
    const char* text;
    QDateTime expected;
  } cases[] = {
      {"2026-12-15 10:05:00", QDateTime(QDate(2026, 12, 15), QTime(10, 5))},
      {"#2026-12-15 10:05:00#", QDateTime(QDate(2026, 12, 15), QTime(10, 5))},
      {"2026-12-15", QDateTime(QDate(2026, 12, 15), QTime(0, 0))},
      {"12/15/2026", QDateTime(QDate(2026, 12, 15), QTime(0, 0))},
      {"12/15/2026 14:05:09", QDateTime(QDate(2026, 12, 15), QTime(14, 5, 9))},
      {"12/15/2026 2:05:09 PM", QDateTime(QDate(2026, 12, 15), QTime(14, 5, 9))},
      {"1/5/26 12:07 AM", QDateTime(QDate(2026, 1, 5), QTime(0, 7))},
      {"10:05:00", QDateTime(QDate(1899, 12, 30), QTime(10, 5))},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::ParseDate(QString::fromUtf8(c.text)), c.expected) << c.text;
  // Unreadable text yields an invalid QDateTime, so callers have to test isValid. The list
  // includes well-shaped texts with impossible values, such as 30 February and 13:00 PM.
  for (const char* bad : {"", "yesterday", "2026-13-01", "02/30/2026", "25:00:00", "13:00 PM"})
    EXPECT_FALSE(rt::ParseDate(QString::fromUtf8(bad)).isValid()) << bad;
}

}  // namespace
