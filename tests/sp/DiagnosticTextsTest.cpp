// The diagnostics' box texts and the histogram of the polar plot, as plain computations.
#include <gtest/gtest.h>

#include "core/ErrorReport.h"
#include "platform/RuntimeError.h"
#include "sp/SpPointChart.h"
#include "sp/diagnostics/DiagnosticTexts.h"
#include "sp/diagnostics/ResultHistogram.h"

namespace {

// Runs a step as the window's handlers do, catching its failure.
bool Caught(const std::function<void()>& f) {
  try {
    f();
    return true;
  } catch (const rt::RuntimeError&) {
    return false;
  }
}

TEST(DiagnosticTexts, AttenControlLines) {
  struct Case {
    int number;
    int16_t drive;
    float dB;
    QString line;
  };
  const Case cases[] = {
      {1, 0, 0, " 1\t 0\t0\t 0\n"},
      {4, 255, 96, " 4\t 255\tFF\t 96\n"},
      {13, 16, 8.5f, " 13\t 16\t10\t 8.5\n"},
      {2, -1, 128, " 2\t-1\tFFFF\t 128\n"},            // all sixteen bits, unsigned
      {3, int16_t(0x8000), 0.1f, " 3\t-32768\t8000\t .1\n"},
      {5, 3, 17.33333f, " 5\t 3\t3\t 17.33333\n"},       // seven significant digits
  };
  for (const Case& c : cases)
    EXPECT_EQ(AttenControlLine(c.number, AttenSetting{c.dB, c.drive}), c.line) << c.line.toStdString();
}

// A row whose step fails is left out; the header and the other rows stand.
TEST(DiagnosticTexts, AttenControlTextDropsAFailingRow) {
  const auto row = [](int n) {
    if (n == 5) rt::Raise(rt::ErrOverflow);
    return AttenSetting{float(8 * n), int16_t(n)};
  };
  const QString text = AttenControlText(row, Caught);
  const QStringList lines = text.split('\n');
  ASSERT_EQ(lines.size(), 1 + 12 + 1);
  EXPECT_EQ(lines[0], "AttNo\tDrive\tHex\tAtt(db)");
  EXPECT_EQ(lines[4], " 4\t 4\t4\t 32");
  EXPECT_EQ(lines[5], " 6\t 6\t6\t 48");
  EXPECT_TRUE(text.endsWith(" 13\t 13\tD\t 104\n"));
  // A failing header leaves the rows alone.
  int calls = 0;
  const QString noHeader = AttenControlText([](int n) { return AttenSetting{0, int16_t(n)}; },
                                            [&](const std::function<void()>& f) { return ++calls == 1 ? false : Caught(f); });
  EXPECT_TRUE(noHeader.startsWith(" 1\t 1\t1\t 0\n"));
}

TEST(DiagnosticTexts, ReadRamListsEveryWord) {
  const QString text = ReadRamText({0, 255, -1, int16_t(0x8000), 0x7FFF});
  EXPECT_EQ(text, "Address\tAttNo\tHex\n 1\t 0\t0\n 2\t 255\tFF\n 3\t-1\tFFFF\n 4\t-32768\t8000\n 5\t 32767\t7FFF\n");
  EXPECT_EQ(ReadRamText(std::vector<int16_t>(24, 0)).count('\n'), 25);
}

TEST(ResultHistogram, CountsAndCells) {
  constexpr double b = kHistogramBinVolts;
  struct Case {
    const char* what;
    std::vector<QPointF> points;
    HistogramCounts previous;
    int sets, bins;  // counts after
    std::vector<std::tuple<int, int, int>> cells;  // set, point, count
    int leftOut;
  };
  const Case cases[] = {
      {"no point: both counts kept", {}, {7, 9}, 7, 9, {}, 0},
      {"all equal: one cell", {{0.1, -0.2}, {0.1, -0.2}, {0.1, -0.2}}, {7, 9}, 1, 1, {{1, 1, 3}}, 0},
      {"one bin apart on each axis", {{0.1, 0.2}, {0.1 + b, 0.2}, {0.1, 0.2 + 2 * b}}, {1, 1}, 3, 2,
       {{1, 1, 1}, {1, 2, 1}, {3, 1, 1}}, 0},
      // Half a bin goes to the upper cell, and (high - low) / bin + 1 = 2.5 gives 3 bins,
      // so the top point has its cell.
      {"half a bin", {{0, 0}, {1.5 * b, 0}}, {1, 1}, 1, 3, {{1, 1, 1}, {1, 3, 1}}, 0},
      // 5999 bins are taken; 6000 are refused, the axis keeps 4 and the points beyond it
      // are left out.
      {"5999 bins", {{0, 0}, {5998 * b, 0}}, {4, 4}, 1, 5999, {{1, 1, 1}, {1, 5999, 1}}, 0},
      {"6000 bins", {{0, 0}, {5999 * b, 0}, {2 * b, 0}}, {4, 4}, 1, 4, {{1, 1, 1}, {1, 3, 1}}, 1},
      // A range beyond 100 V: the scan's start values stand, both axes refuse.
      {"beyond the scan's start", {{150, 150}}, {2, 3}, 2, 3, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ResultHistogram h = BuildHistogram(c.points, c.previous);
    EXPECT_EQ(h.counts.sets, c.sets);
    EXPECT_EQ(h.counts.points, c.bins);
    int total = 0;
    for (const auto& [key, n] : h.cells) total += n;
    int expected = 0;
    for (const auto& [set, point, n] : c.cells) {
      EXPECT_EQ(h.cell(set, point), n) << set << "," << point;
      expected += n;
    }
    EXPECT_EQ(total, expected) << "no other cell";
    EXPECT_EQ(h.leftOut, c.leftOut);
  }
  const ResultHistogram none = BuildHistogram({}, {1, 1});
  EXPECT_EQ(none.xMin, 100);
  EXPECT_EQ(none.xMax, -100);
  EXPECT_EQ(none.yMin, 100);
  EXPECT_EQ(none.yMax, -100);
}

// The histogram covers the points appends wrote: from the first, and point 5999 once a
// full chart overwrites it, never the slot the next append will fill.
TEST(ResultHistogram, ThePolarPlotGivesThePointsWritten) {
  SpPointChart chart("Graph1", "Sine", "Cosine");
  EXPECT_TRUE(chart.writtenPoints().empty());
  auto append = [&](double x) {
    const int n = chart.numPoints();
    chart.setPoint(n, x, 0);
    if (n < 5999) chart.setNumPoints(n + 1);
  };
  append(0.5);
  ASSERT_EQ(chart.writtenPoints().size(), 1u);
  EXPECT_EQ(chart.writtenPoints()[0].x(), 0.5);
  for (int i = 2; i <= 5999; ++i) append(0.001 * (i % 7));
  EXPECT_EQ(chart.numPoints(), 5999);
  EXPECT_EQ(chart.writtenPoints().size(), 5999u);
  append(0.25);
  EXPECT_EQ(chart.writtenPoints().size(), 5999u);
  EXPECT_EQ(chart.writtenPoints().back().x(), 0.25);
  chart.clearToOnePoint();
  EXPECT_TRUE(chart.writtenPoints().empty());
}

}  // namespace
