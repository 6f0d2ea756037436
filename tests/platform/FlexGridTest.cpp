// The flexible grid: texts by row and column, grey headers, a current cell that code moves,
// and the errors of a cell outside the grid.
#include <gtest/gtest.h>

#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "platform/RuntimeError.h"

namespace {

TEST(FlexGrid, TextsHeadersAndTheCurrentCell) {
  ui::FlexGrid g;
  g.setRows(7);
  g.setCols(5);
  g.setFixedRows(2);
  g.setFixedCols(1);
  EXPECT_EQ(g.Row(), 2) << "before any move the current cell is the first one below and right of the headers";
  EXPECT_EQ(g.Col(), 1);
  g.setTextMatrix(0, 3, "NIST");
  g.setTextMatrix(4, 2, "25.0");
  EXPECT_EQ(g.TextMatrix(0, 3), "NIST");
  EXPECT_EQ(g.TextMatrix(4, 2), "25.0");
  EXPECT_EQ(g.TextMatrix(5, 4), "");
  g.setRow(4);
  g.setCol(2);
  EXPECT_EQ(g.Text(), "25.0");
  g.setText("30.0");
  EXPECT_EQ(g.TextMatrix(4, 2), "30.0");
  // Headers are not cells to select.
  EXPECT_FALSE(g.item(1, 2)->flags() & Qt::ItemIsSelectable);
  EXPECT_TRUE(g.item(3, 2) == nullptr || (g.item(3, 2)->flags() & Qt::ItemIsSelectable));
  g.setColWidth(1, 1700);
  EXPECT_EQ(g.ColWidth(1), ui::toTwips(ui::toPixels(1700)));
  for (auto bad : {std::pair{7, 0}, std::pair{0, 5}, std::pair{-1, 0}}) {
    try {
      (void)g.TextMatrix(bad.first, bad.second);
      ADD_FAILURE() << "no error for " << bad.first << "," << bad.second;
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.number(), rt::ErrInvalidProperty);
    }
  }
}

}  // namespace
