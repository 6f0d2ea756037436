// The hierarchical grid alone: its header row, its collapse, its lazy formats and the widths
// that keep every formatted value whole.
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <gtest/gtest.h>

#include "platform/NumberForms.h"
#include "platform/HFlexGrid.h"
#include "platform/RuntimeError.h"

namespace {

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
  g.setColFormatter(
      1,
      [&formats](const QString& t) {
        ++formats;
        return rt::Format(rt::ValStopAtBlank(t), "#,##0.00");
      },
      [](const QString& t) { return rt::ValStopAtBlank(t); });
  g.setColWidth(1, 300);
  EXPECT_LE(formats, 3) << "the extremes only";
  EXPECT_EQ(g.ColWidth(1), 300) << "the width as set";
  const int pad = 2 * (g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1);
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
  EXPECT_EQ(g.model()->rowCount(), 3);
  EXPECT_EQ(g.Rows(), 5);
  g.expandAll();
  EXPECT_EQ(g.model()->rowCount(), 4);
  EXPECT_THROW(g.TextMatrix(5, 0), rt::RuntimeError);
  EXPECT_THROW(g.setCellBackColor(1, 2, 255), rt::RuntimeError);
  g.setCellBackColor(1, 1, 255);
  EXPECT_EQ(g.CellBackColor(1, 1), 255);
  EXPECT_EQ(g.CellBackColor(2, 1), -1);
}

}  // namespace
