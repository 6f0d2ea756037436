// The fast path of the number text rules against the general path: every pattern the
// program's source uses (read from the source itself, so a new pattern is covered), over
// random values and the values where rounding turns.
#include "platform/NumberForms.h"
#include "platform/NumberFormsFast.h"
#include "platform/NumberFormsGeneral.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

namespace {

// The patterns given to rt::Format as literals, and every literal that reads as a number
// pattern (the pattern tables of the windows and files).
QStringList SourcePatterns() {
  static const QRegularExpression call(
      QStringLiteral(R"re(\bFormat\([^;]*?,\s*(?:QStringLiteral\(|QLatin1String\(|QString\(|u)?"((?:[^"\\\n]|\\.)*)"\s*\)?\))re"));
  static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
  static const QRegularExpression numberPattern(QStringLiteral(R"(^[ ]*[0#][0#.,%E+\-; ]*$|^[#0 ]*[.,][0#.,%E+\-; ]*$)"));
  QSet<QString> found;
  QDirIterator it(QStringLiteral(OSTREL_TEST_SOURCE_FOLDER "/src"), {"*.cpp", "*.h"}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    for (auto m = call.globalMatch(text); m.hasNext();) found.insert(m.next().captured(1).replace("\\\"", "\""));
    for (auto m = literal.globalMatch(text); m.hasNext();) {
      const QString s = m.next().captured(1);
      if (numberPattern.match(s).hasMatch()) found.insert(s);
    }
  }
  QStringList out(found.begin(), found.end());
  out.sort();
  return out;
}

// Values of every size and sign, the halves where rounding turns at each place, and the
// 16-digit ties the 15-digit text rounds.
std::vector<double> Values() {
  std::vector<double> v = {0.0, -0.0, 0.5, 1.5, 2.5, -0.5, 0.05, 0.005, 0.0005, 2.675, 1.005, 9.995, 99.95,
                           999.5, 9999.5, 0.45, 0.95, 1e15, 1e16, 1e-5, 1e-15, 123456789012345.0,
                           1234567890123455.0, 1234567890123445.0, 999999999999999.5, 0.1 + 0.2,
                           std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                           1e300, -1e300, 1.7976931348623157e308, 4294967295.0, 2147483647.5, 32767.5};
  std::mt19937_64 random(20260314);
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> power(-14, 18);
  for (int i = 0; i < 300; ++i) {
    const double x = unit(random) * std::pow(10.0, power(random));
    v.push_back(i % 2 ? -x : x);
  }
  for (int places = 0; places <= 6; ++places) {
    const double step = std::pow(10.0, -places);
    for (int k = 0; k < 12; ++k) {
      const double half = (std::floor(unit(random) * 1000) + 0.5) * step;
      v.push_back(half);
      v.push_back(-half);
    }
  }
  for (int i = 0; i < 40; ++i) v.push_back(double(std::uniform_int_distribution<long long>(-99999, 99999)(random)));
  for (int i = 0; i < 40; ++i) v.push_back(double(float(unit(random) * 1000)));  // singles widened
  return v;
}

TEST(FormsFast, EveryPatternOfTheSourceGivesTheGeneralText) {
  QStringList patterns = SourcePatterns();
  ASSERT_GT(patterns.size(), 40) << "the source's patterns were not found";
  // The forms the tables name, sections and literals around the digits.
  patterns << "0.00%" << "#,##0.00" << "0.0E-0" << "##0.0E+00" << ".00" << "#,##0;(#,##0);\"zero\"" << "0.00;;"
           << "\\$0.00 \"units\"" << "0,,.0" << "0%" << "Fixed" << "Standard" << "Scientific" << "General Number";
  const std::vector<double> values = Values();
  for (const QString& p : patterns)
    for (double v : values)
      ASSERT_EQ(rt::Format(v, p), rt::general::Format(v, p)) << "pattern \"" << p.toStdString() << "\", value "
                                                             << std::setprecision(17) << v;
}

// A pattern passed as bytes is kept by what the bytes say: the same text as the QString
// pattern, and a buffer written over between calls (or two buffers with one pattern) is
// read afresh, whatever the table already holds.
TEST(FormsFast, PatternBytesGiveTheTextOfTheirContent) {
  QStringList patterns = SourcePatterns();
  patterns << "" << "Fixed" << "0.00;(0.00);\"zero\"" << QString(60, u'0') + ".0";
  const std::vector<double> values = Values();
  char buffer[128];
  for (int round = 0; round < 2; ++round)
    for (const QString& p : patterns) {
      const QByteArray bytes = p.toUtf8();
      ASSERT_LT(bytes.size(), qsizetype(sizeof buffer));
      std::memcpy(buffer, bytes.constData(), size_t(bytes.size()) + 1);
      for (size_t i = round; i < values.size(); i += 7)
        ASSERT_EQ(rt::Format(values[i], static_cast<const char*>(buffer)), rt::general::Format(values[i], p))
            << "pattern \"" << buffer << "\", value " << std::setprecision(17) << values[i];
    }
  EXPECT_EQ(rt::Format(2.675, "0.00"), "2.68");
  EXPECT_EQ(rt::Format(12, "####.##"), "12.");
}

// The number a pattern's text shows, found without the text, is the text's number read
// without its commas; a zero and a pattern of more than digits are left to the text.
TEST(FormsFast, ShownNumberIsTheNumberOfTheText) {
  QStringList patterns = SourcePatterns();
  patterns << "#,##0.00" << "000,000" << ".00" << "####." << "0.0.0" << "0,,.0" << "0.00%" << "0.0;(0.0)";
  int shown = 0;
  for (const QString& p : patterns) {
    const QByteArray bytes = p.toUtf8();
    for (double v : Values()) {
      double got = 0;
      if (!rt::fast::ShownNumber(v, bytes.constData(), &got)) continue;
      ++shown;
      const QByteArray text = rt::general::Format(v, p).remove(u',').toLatin1();
      double expected = 0;
      const auto [stop, ec] = std::from_chars(text.constData(), text.constData() + text.size(), expected);
      ASSERT_TRUE(ec == std::errc() && stop == text.constData() + text.size())
          << "pattern \"" << bytes.constData() << "\" gives \"" << text.constData() << "\"";
      ASSERT_EQ(got, expected) << "pattern \"" << bytes.constData() << "\", value " << std::setprecision(17) << v;
    }
  }
  EXPECT_GT(shown, 1000);
  double got = 0;
  EXPECT_TRUE(rt::fast::ShownNumber(2480.4, "###,###,###", &got));
  EXPECT_EQ(got, 2480);
  EXPECT_TRUE(rt::fast::ShownNumber(-2.675, "0.00", &got));
  EXPECT_EQ(got, -2.68);
  const struct {
    const char* pattern;
    double value;
  } leftToText[] = {{"0.00", 0.001}, {"###", 0}, {"0.0E+00", 12.5}, {"0.00%", 12.5},
                    {"0,,.0", 12.5}, {"0.0;(0.0)", 12.5}, {"0.0 \"mm\"", 12.5}};
  for (const auto& c : leftToText) EXPECT_FALSE(rt::fast::ShownNumber(c.value, c.pattern, &got)) << c.pattern;
}

TEST(FormsFast, PlainFormsGiveTheGeneralText) {
  for (double v : Values()) {
    const QString plain = rt::general::PlainNumber(v);
    ASSERT_EQ(rt::PlainNumber(v), plain) << std::setprecision(17) << v;
    ASSERT_EQ(rt::Str(v), plain.startsWith(u'-') ? plain : u' ' + plain) << v;
    const float f = float(v);
    if (!std::isfinite(f)) continue;
    ASSERT_EQ(rt::PlainNumberSng(f), rt::general::PlainNumberSng(f)) << std::setprecision(9) << f;
  }
  for (double v : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   0.5, -0.5, 1e-20, -1.5e-7})
    EXPECT_EQ(rt::PlainNumber(v), rt::general::PlainNumber(v)) << v;
  EXPECT_EQ(rt::CStr(-0.5), "-0.5");
  EXPECT_EQ(rt::CStr(0.25), "0.25");
}

TEST(FormsFast, LeadingNumberReaderGivesTheGeneralValue) {
  std::vector<QString> texts = {"", " ", "5.", "-5.", "+.5", ".", "-", "1e", "1e+", "1E400", "-1E400", "1E-400",
                                "4E-320", "1 2 3", " 12 3", "1,600", "1D2", "&H10", "&O17", "- 2", "0.1.2",
                                "00000000000000000000000000000000000000000000000000000000000000000000000000000000001",
                                "12345678901234567890123", "1e99999", "٣", "1e 3", "\t-7\n"};
  for (double v : Values()) {
    texts.push_back(rt::general::PlainNumber(v));
    texts.push_back(rt::general::Format(v, QStringLiteral("0.000E+00")) + " mm");
  }
  for (const QString& t : texts) {
    for (bool inside : {true, false}) {
      double expected = 0, got = 0;
      bool expectedRaised = false, gotRaised = false;
      try {
        expected = inside ? rt::general::Val(t) : rt::general::ValStopAtBlank(t);
      } catch (...) {
        expectedRaised = true;
      }
      try {
        got = inside ? rt::Val(t) : rt::ValStopAtBlank(t);
      } catch (...) {
        gotRaised = true;
      }
      ASSERT_EQ(gotRaised, expectedRaised) << t.toStdString();
      if (!expectedRaised) {
        ASSERT_EQ(got, expected) << t.toStdString();
        ASSERT_EQ(std::signbit(got), std::signbit(expected)) << t.toStdString();
      }
    }
  }
}

}  // namespace
