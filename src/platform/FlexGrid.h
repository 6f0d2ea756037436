#pragma once
// The flexible grid control: a table of texts whose first FixedRows rows and FixedCols
// columns are grey headers, with a current cell (Row, Col) that code and the operator's
// click both move. Nothing is typed into it; its callers write the texts.
#include <QString>
#include <QTableWidget>

namespace ui {

class FlexGrid : public QTableWidget {
  Q_OBJECT
 public:
  explicit FlexGrid(QWidget* parent = nullptr);

  int Rows() const { return rowCount(); }
  void setRows(int rows);
  int Cols() const { return columnCount(); }
  void setCols(int cols);
  int FixedRows() const { return fixedRows_; }
  void setFixedRows(int rows);
  int FixedCols() const { return fixedCols_; }
  void setFixedCols(int cols);
  // Width of a column in twips.
  int ColWidth(int col) const;
  void setColWidth(int col, int twips);

  // The current cell; a row or column outside the grid raises Invalid property value (380).
  int Row() const;
  void setRow(int row);
  int Col() const;
  void setCol(int col);

  // The text of any cell; outside the grid raises 380. An unwritten cell reads empty.
  QString TextMatrix(int row, int col) const;
  void setTextMatrix(int row, int col, const QString& text);
  // The text of the current cell.
  QString Text() const { return TextMatrix(Row(), Col()); }
  void setText(const QString& text) { setTextMatrix(Row(), Col(), text); }

 private:
  void check(int row, int col) const;
  void paintFixed();
  int fixedRows_ = 1;
  int fixedCols_ = 1;
};

}  // namespace ui
