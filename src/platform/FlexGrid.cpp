/*
 * Wraps a Qt table as a read-only text grid with twips column widths and grey header cells.
 * Changing the row, column or header counts repaints the headers, while cell access is
 * bounds-checked first and raises an invalid property error outside the grid.
 */
#include "platform/FlexGrid.h"

#include <QHeaderView>
#include <algorithm>

#include "platform/Form.h"
#include "platform/RuntimeError.h"

namespace ui {

namespace {
constexpr int kRowHeightTwips = 255;
}  // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  // 255 twips at 15 per pixel give rows of 17 pixels.
  verticalHeader()->setDefaultSectionSize(toPixels(kRowHeightTwips));
  verticalHeader()->setMinimumSectionSize(1);
  setRows(2);
  setCols(2);
}

void FlexGrid::setRows(int rows) {
  if (rows < 0) rt::Raise(rt::ErrInvalidProperty);
  setRowCount(rows);
  paintFixed();
}

void FlexGrid::setCols(int cols) {
  if (cols < 0) rt::Raise(rt::ErrInvalidProperty);
  setColumnCount(cols);
  paintFixed();
}

void FlexGrid::setFixedRows(int rows) {
  if (rows < 0 || rows > rowCount()) rt::Raise(rt::ErrInvalidProperty);
  fixedRows_ = rows;
  paintFixed();
}

void FlexGrid::setFixedCols(int cols) {
  if (cols < 0 || cols > columnCount()) rt::Raise(rt::ErrInvalidProperty);
  fixedCols_ = cols;
  paintFixed();
}

int FlexGrid::ColWidth(int col) const {
  check(0, col);
  return toTwips(columnWidth(col));
}

void FlexGrid::setColWidth(int col, int twips) {
  check(0, col);
  setColumnWidth(col, toPixels(twips));
}

// Qt reports -1 while no cell is current; the first row below the headers then stands in, held to
// the last row. With 2 rows and 1 fixed, max(-1, min(1, 1)) gives 1; a grid without rows still
// gives -1.
int FlexGrid::Row() const { return std::max(currentRow(), std::min(fixedRows_, rowCount() - 1)); }
int FlexGrid::Col() const { return std::max(currentColumn(), std::min(fixedCols_, columnCount() - 1)); }

void FlexGrid::setRow(int row) {
  check(row, 0);
  setCurrentCell(row, Col());
}

void FlexGrid::setCol(int col) {
  check(0, col);
  setCurrentCell(Row(), col);
}

QString FlexGrid::TextMatrix(int row, int col) const {
  check(row, col);
  const QTableWidgetItem* i = item(row, col);
  return i ? i->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text) {
  check(row, col);
  // Reusing the item keeps the grey background and flags that paintFixed gave a header cell.
  if (QTableWidgetItem* i = item(row, col)) {
    i->setText(text);
    return;
  }
  // The table takes ownership of the new item.
  setItem(row, col, new QTableWidgetItem(text));
}

void FlexGrid::check(int row, int col) const {
  if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) rt::Raise(rt::ErrInvalidProperty);
}

void FlexGrid::paintFixed() {
  const QBrush grey = palette().brush(QPalette::Button);
  for (int r = 0; r < rowCount(); ++r)
    for (int c = 0; c < columnCount(); ++c) {
      // In a 2 by 2 grid with one fixed row and column, only cell (1, 1) is skipped.
      if (r >= fixedRows_ && c >= fixedCols_) continue;
      QTableWidgetItem* i = item(r, c);
      // Cells have no item until one is set, so a header without text needs an empty one to carry
      // its colour.
      if (!i) {
        i = new QTableWidgetItem();
        setItem(r, c, i);
      }
      i->setBackground(grey);
      // A header is not a cell the operator selects.
      i->setFlags(Qt::ItemIsEnabled);
    }
}

}  // namespace ui
