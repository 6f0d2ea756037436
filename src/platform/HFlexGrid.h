#pragma once
// The hierarchical grid: a QTableView over flat rows of texts, one header row (row 0) and
// data rows from 1, each data row keeping the keys of the records it shows. Rows of one
// group (an experiment) can be collapsed to their first row. Background colours are numbers
// R + 256*G + 65536*B, a column's colour unless a cell has its own. A cell holds a value (a
// text or a number as the database gave it) until its first read turns it into its shown
// text, through the column's formatter when it has one, so that filling many rows costs no
// formatting of rows nobody reads.
#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

class HFlexGridModel;

// The records a data row shows: which no column shows, which the clicks and exports need.
struct HFlexRowKeys {
  double systemId = 0;
  QDateTime sampleDate;
  QDateTime experimentDate;      // invalid: a sample without experiments
  QDateTime measurementDate;     // invalid: an experiment without measurements
};

// Data rows as one buffer of eight-byte cells, a row's cells side by side: a real is its own
// eight bytes, anything else a kind and a place in the texts, dates or values kept beside the
// buffer, once however many cells name it (a parent's cells repeat down its rows). A row of
// QVariants would cost four times the room, and a block of its own. Rows are stored in the
// order they come and shown in the order arranged.
class HFlexCells {
 public:
  using Cell = quint64;
  enum Kind : quint8 { Null, Text, Shown, Int32, Whole, Date, Other, Real };
  static constexpr Cell kNull = 0;

  explicit HFlexCells(int cols = 0) : cols_(cols) {}
  int cols() const { return cols_; }
  // Rows in their shown order.
  size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  // A new row of Nulls, stored and shown last.
  Cell* append();
  // The stored rows in the order given (the n-th shown row is stored row order[n]).
  void arrange(std::vector<quint32> order);
  // Each row to `n` cells, new cells Null.
  void setCols(int n);
  void reserve(size_t rows);

  Cell* row(size_t r) { return stored(order_[r]); }
  const Cell* row(size_t r) const { return const_cast<HFlexCells*>(this)->stored(order_[r]); }
  Cell& at(size_t r, int c) { return row(r)[c]; }
  Cell at(size_t r, int c) const { return row(r)[c]; }

  static Kind kindOf(Cell c) { return (c >> 51) != 0 ? Real : Kind((c >> 48) & 7); }
  // Cells of values: a text, a date or another value is kept once a call.
  Cell real(double v);
  static Cell int32(int v) { return Tag(Int32, quint32(v)); }
  Cell whole(qint64 v);
  Cell text(const QString& t, Kind kind = Text);
  Cell date(const QDateTime& d);
  Cell of(const QVariant& v);
  // The text `c` names, shown (formatted) or not; only for Text and Shown cells.
  const QString& textAt(Cell c) const { return texts_[size_t(c & kPayload)]; }
  static Cell asShown(Cell c) { return (c & kPayload) | (Cell(Shown) << 48); }
  static Cell asText(Cell c) { return (c & kPayload) | (Cell(Text) << 48); }
  static double realOf(Cell c);
  // The value as the database or the caller gave it (a Null as no value).
  QVariant value(Cell c) const;
  // Its QVariant::toString text.
  QString toString(Cell c) const;
  // No value, a null value or an empty text.
  bool isEmpty(Cell c) const;

  // A shown row as values, for readers that take rows of QVariants.
  class RowView {
   public:
    RowView(const HFlexCells* cells, size_t r) : cells_(cells), r_(r) {}
    size_t size() const { return size_t(cells_->cols()); }
    QVariant operator[](size_t c) const { return cells_->value(cells_->at(r_, int(c))); }

   private:
    const HFlexCells* cells_;
    size_t r_;
  };
  RowView operator[](size_t r) const { return {this, r}; }
  class const_iterator {
   public:
    const_iterator(const HFlexCells* cells, size_t r) : cells_(cells), r_(r) {}
    RowView operator*() const { return {cells_, r_}; }
    const_iterator& operator++() { ++r_; return *this; }
    bool operator==(const const_iterator& o) const { return r_ == o.r_; }
    bool operator!=(const const_iterator& o) const { return r_ != o.r_; }

   private:
    const HFlexCells* cells_;
    size_t r_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  // A real is stored with its sign, exponent and quiet bit flipped, so that zero bytes are a
  // Null and a tag (a kind over 48 bits of place or number) reads as no real: only a NaN that
  // no engine stores would, and it is kept as a value instead.
  static constexpr Cell kFlip = 0xFFF8000000000000ULL;
  static constexpr Cell kPayload = (Cell(1) << 48) - 1;
  static Cell Tag(Kind k, quint64 payload) { return (Cell(k) << 48) | (payload & kPayload); }
  // Rows are kept in blocks of a fixed count, so that a growing store never moves its cells.
  static constexpr int kBlockBits = 8;
  static constexpr size_t kBlockRows = size_t(1) << kBlockBits;
  Cell* stored(size_t s) { return blocks_[s >> kBlockBits].get() + (s & (kBlockRows - 1)) * size_t(cols_); }
  int cols_ = 0;
  size_t stored_ = 0;
  std::vector<std::unique_ptr<Cell[]>> blocks_;
  std::vector<quint32> order_;
  std::vector<QString> texts_;
  std::vector<QDateTime> dates_;
  std::vector<QVariant> others_;
};

class HFlexGrid : public QTableView {
  Q_OBJECT
 public:
  explicit HFlexGrid(QWidget* parent = nullptr);
  ~HFlexGrid() override;

  // Rows counts the header row: an empty grid has 1.
  int Rows() const;
  int Cols() const;
  void setCols(int cols);
  // Replaces every data row (the header row stays). `group` numbers the collapsible group of
  // each row (rows of one group are consecutive); the rows start expanded.
  // A value reads as its QVariant::toString text.
  void setData(std::vector<std::vector<QVariant>> rows, std::vector<HFlexRowKeys> keys, std::vector<int> group);
  void setData(HFlexCells rows, std::vector<HFlexRowKeys> keys, std::vector<int> group);
  void setData(const std::vector<std::vector<QString>>& rows, std::vector<HFlexRowKeys> keys, std::vector<int> group);
  void clearData();

  // The current cell; outside the grid raises Invalid property value (380).
  int Row() const { return row_; }
  void setRow(int row);
  int Col() const { return col_; }
  void setCol(int col);

  // The shown text of a cell (formatted); row 0 is the header. Outside the grid raises 380.
  QString TextMatrix(int row, int col) const;
  void setTextMatrix(int row, int col, const QString& text);
  const HFlexRowKeys& RowKeys(int row) const;

  // Background colour as R + 256*G + 65536*B, or -1 for the grid's own.
  int CellBackColor(int row, int col) const;
  void setCellBackColor(int row, int col, int color);
  // Every data cell of a column that has no colour of its own.
  void setColBackColor(int col, int color);
  void setColAlignment(int col, Qt::Alignment alignment);
  // The text shown for each stored text of the column's data cells, applied at first read;
  // an empty text stays empty. Setting it again formats the stored texts anew. A formatter of
  // numbers names how a stored text reads as a number (a stored number is its own): the column
  // is then fitted to the formatted extremes (largest, smallest, nearest zero) without
  // formatting every cell.
  void setColFormatter(int col, std::function<QString(const QString&)> formatter,
                       std::function<double(const QString&)> numberOf = {});
  // The same, given the stored value itself (a date, a number or a text).
  void setColValueFormatter(int col, std::function<QString(const QVariant&)> formatter,
                            std::function<double(const QString&)> numberOf = {});

  // Cells whose values fall in one class (a number 0 or above) show texts of one width, so
  // that the column is fitted to one cell of each class; a cell of class -1 is measured.
  void setColWidthClass(int col, std::function<int(const QVariant&)> classOf);

  // Width in twips as last set (15 a pixel). A column set to a width above 0 is shown at least
  // as wide as its widest text, so no value is cut; 0 hides it.
  int ColWidth(int col) const;
  void setColWidth(int col, int twips);
  // The first data row shown at the top.
  int TopRow() const;
  void setTopRow(int row);
  // Painting off while many cells change, on again at the end.
  bool Redraw() const { return redraw_; }
  void setRedraw(bool on);

  // While held, the columns are not fitted to their texts, however often drawing is switched
  // on; the release fits every column that changed.
  void holdFit(bool hold);

  // Every group shows only its first row / every row again.
  void collapseAll();
  void expandAll();
  bool collapsed() const { return collapsed_; }

 signals:
  // A press on a cell (row 0: the header) with the mouse button (1 left, 2 right).
  void cellPressed(int row, int col, int button);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void check(int row, int col) const;
  void fitColumn(int col);
  void fitColumns();
  int neededWidth(int col);
  void measureNumberColumns();
  void changed(int col);
  HFlexGridModel* model_;
  std::vector<int> widths_;
  std::vector<int> needed_;  // pixels a column's texts need; -1 when to be measured
  bool held_ = false;
  int row_ = 0;
  int col_ = 0;
  bool redraw_ = true;
  bool collapsed_ = false;
  bool fitPending_ = false;
};

}  // namespace ui
