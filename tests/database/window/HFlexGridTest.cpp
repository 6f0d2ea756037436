// The hierarchical grid alone: its header row, its collapse, its lazy formats and the widths
// that keep every formatted value whole.
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/NumberForms.h"
#include "platform/HFlexGrid.h"
#include "platform/RuntimeError.h"

namespace {

// Fills grids and cell stores in memory and reads them back through the grid's row and column
// accessors. Grid row 0 is the header, so data row k is read as row k + 1. One test gives text
// cells a formatter and follows widths, header press, collapse and bounds; the other sends typed
// values through the compact cells, reorders the rows and then hands the store to a grid.
std::vector<std::vector<QString>> Rows(std::initializer_list<std::pair<QString, QString>> cells) {
  std::vector<std::vector<QString>> rows;
  for (const auto& [a, b] : cells) rows.push_back({a, b});
  return rows;
}

TEST(HFlexGrid, ColumnsFitTheirWidestFormattedValueFromTheExtremes) {
  ui::HFlexGrid g;
  g.setCols(2);
  g.setColAlignment(1, Qt::AlignRight);
  g.resize(600, 300);
  g.show();
  // Long stored texts, short shown ones: the width follows what is shown.
  g.setData(Rows({{"a", "1.000000000000001"}, {"b", "-123456.78901234"}, {"b", "0.0000001234567"}, {"c", ""}}), {},
            {0, 0, 1, 2});
  int formats = 0;
  // The first callback makes the shown text and counts its calls; the second gives the bare number
  // behind the same text.
  g.setColFormatter(
      1,
      [&formats](const QString& t) {
        ++formats;
        return rt::Format(rt::ValStopAtBlank(t), "#,##0.00");
      },
      [](const QString& t) { return rt::ValStopAtBlank(t); });
  g.setColWidth(1, 300);
  // The limit lies below the four data rows and is checked before the TextMatrix reads below,
  // which may format more cells.
  EXPECT_LE(formats, 3) << "the extremes only";
  EXPECT_EQ(g.ColWidth(1), 300) << "the width as set";
  // The style's focus margin plus one pixel, on both sides: a margin of 2 gives 2 * (2 + 1) = 6.
  const int pad = 2 * (g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1);
  // ColWidth still reports the 300 asked for, so the fit is measured against Qt's own columnWidth.
  for (int r = 1; r < g.Rows(); ++r)
    EXPECT_LE(g.fontMetrics().horizontalAdvance(g.TextMatrix(r, 1)) + pad, g.columnWidth(1)) << g.TextMatrix(r, 1).toStdString();
  EXPECT_EQ(g.TextMatrix(2, 1), "-123,456.79");
  EXPECT_EQ(g.TextMatrix(4, 1), "") << "an empty cell stays empty";
  g.setColWidth(1, 0);
  EXPECT_TRUE(g.isColumnHidden(1));

  QSignalSpy pressed(&g, &ui::HFlexGrid::cellPressed);
  emit g.horizontalHeader()->sectionPressed(1);
  ASSERT_EQ(pressed.size(), 1);
  EXPECT_EQ(pressed[0][0].toInt(), 0) << "a click on the header is a click on row 0";
  EXPECT_EQ(g.Row(), 0);

  g.collapseAll();
  // The model counts the data rows in view, while Rows() counts the header and the collapsed rows
  // too: 4 + 1 = 5.
  EXPECT_EQ(g.model()->rowCount(), 3);
  EXPECT_EQ(g.Rows(), 5);
  g.expandAll();
  EXPECT_EQ(g.model()->rowCount(), 4);
  // Valid rows are 0 to 4 and valid columns 0 and 1, so both calls go one past the end.
  EXPECT_THROW(g.TextMatrix(5, 0), rt::RuntimeError);
  EXPECT_THROW(g.setCellBackColor(1, 2, 255), rt::RuntimeError);
  g.setCellBackColor(1, 1, 255);
  EXPECT_EQ(g.CellBackColor(1, 1), 255);
  EXPECT_EQ(g.CellBackColor(2, 1), -1);
}

// Every kind of value a read gives keeps its type and value in the compact cells, alone and
// among the others of its row, and the grid shows, formats and measures it as the value.
TEST(HFlexGrid, CellsGiveBackEveryValueAsItWasStored) {
  double taggedNan;
  const quint64 nanBits = 0xFFF8000000000001ULL;  // a NaN whose bits look like a tag
  // Copies the bits; a conversion would turn the integer into an ordinary number.
  std::memcpy(&taggedNan, &nanBits, sizeof taggedNan);
  const QDateTime when(QDate(2024, 3, 31), QTime(2, 30, 5));
  // 70,000 characters do not fit a 16-bit length, and the letter is outside ASCII.
  const QString longNote(70000, QChar(0x00E9));
  const std::vector<QVariant> values = {QVariant(),
                                        QVariant(QString()),
                                        QVariant(QString("")),
                                        QVariant(QString("Silica A")),
                                        QVariant(longNote),
                                        QVariant(25.0),
                                        QVariant(-0.0),
                                        QVariant(1.2345e-300),
                                        QVariant(-1e308),
                                        QVariant(taggedNan),
                                        QVariant(7),
                                        QVariant(qlonglong(-5)),
                                        QVariant(qlonglong(1) << 47),
                                        QVariant(std::numeric_limits<qlonglong>::min()),
                                        QVariant(when),
                                        QVariant(QDateTime()),
                                        QVariant(QByteArray("\0raw", 4)),
                                        QVariant(true)};
  const int n = int(values.size());
  ui::HFlexCells cells(n);
  for (int r = 0; r < 2; ++r) {
    ui::HFlexCells::Cell* row = cells.append();
    // The second row is shifted by one, so a column holds two different values.
    for (int c = 0; c < n; ++c) row[c] = cells.of(values[size_t((c + r) % n)]);
  }
  // Swaps the rows: row 1 now has the values in list order, row 0 the shifted ones.
  cells.arrange({1, 0});
  for (int c = 0; c < n; ++c) {
    const QVariant& v = values[size_t(c)];
    const QVariant back = cells[1][size_t(c)];
    EXPECT_EQ(back.metaType(), v.metaType()) << c;
    // A NaN is unequal even to itself, so its bits are compared.
    if (v.metaType().id() == QMetaType::Double && std::isnan(v.toDouble())) {
      quint64 bits;
      const double d = back.toDouble();
      std::memcpy(&bits, &d, sizeof bits);
      EXPECT_EQ(bits, nanBits) << "a NaN keeps its bits";
    } else {
      EXPECT_EQ(back, v) << c;
    }
    EXPECT_EQ(cells.toString(cells.at(1, c)), v.toString()) << c;
    // In the shifted row, value c stands one column to the left; value 0 wraps round to column 17
    // of 18.
    EXPECT_EQ(cells[0][size_t((c + n - 1) % n)].metaType(), v.metaType()) << "the other row, arranged first";
  }

  // The grid shows each as its text, and a formatter is given the value itself.
  ui::HFlexGrid g;
  g.setCols(n);
  std::vector<QVariant> given;
  // Column 14 is where the unshifted row holds the date.
  g.setColValueFormatter(14, [&given](const QVariant& v) {
    given.push_back(v);
    return v.toDateTime().toString("dd.MM.yyyy hh:mm:ss");
  });
  g.setData(std::move(cells), {}, {0, 0});
  for (int c = 0; c < n; ++c)
    if (c != 14) EXPECT_EQ(g.TextMatrix(2, c), values[size_t(c)].toString()) << c;
  EXPECT_EQ(g.TextMatrix(2, 14), "31.03.2024 02:30:05");
  EXPECT_NE(std::find(given.begin(), given.end(), QVariant(when)), given.end()) << "the date itself";
  EXPECT_EQ(g.TextMatrix(2, 4), longNote) << "a long text whole";
  g.setTextMatrix(2, 3, "edited");
  EXPECT_EQ(g.TextMatrix(2, 3), "edited");
  // The shifted row holds the same text, value 3, in column 2, so this would show an edit that
  // leaked into it.
  EXPECT_EQ(g.TextMatrix(1, 2), values[3].toString()) << "the other row keeps its cells";
}

}  // namespace
