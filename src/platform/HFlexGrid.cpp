#include "platform/HFlexGrid.h"

#include <QColor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "platform/Form.h"
#include "platform/RuntimeError.h"

namespace ui {

namespace {
constexpr int kRowHeightTwips = 255;

QColor ColorOf(int rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }
}  // namespace

// Rows as stored; the view sees the shown rows (all of them, or each group's first).
class HFlexGridModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(shown.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols; }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const int r = shown[size_t(index.row())];
    const int c = index.column();
    switch (role) {
      case Qt::DisplayRole:
        return text(r, c);
      case Qt::BackgroundRole: {
        const int color = back(r, c);
        return color < 0 ? QVariant() : QVariant(ColorOf(color));
      }
      case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(c));
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= cols) return {};
    if (role == Qt::DisplayRole) return header[size_t(section)];
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(alignment(section));
    return {};
  }

  Qt::Alignment alignment(int c) const { return align[size_t(c)] | Qt::AlignVCenter; }

  // The shown text of stored row r (0-based data row).
  QString text(int r, int c) const {
    QVariant& cell = rows[size_t(r)][size_t(c)];
    auto& done = formatted[size_t(r)];
    if (!done[size_t(c)]) {
      done[size_t(c)] = 1;
      QString shown;
      if (!formatters[size_t(c)] || Empty(cell)) {
        shown = cell.toString();
      } else {
        // A parent's cells repeat one value: formatted once.
        Last& last = lastFormatted[size_t(c)];
        if (last.valid && last.raw == cell) {
          shown = last.shown;
        } else {
          last.raw = cell;
          last.valid = true;
          shown = formatters[size_t(c)](cell);
          last.shown = shown;
        }
      }
      cell = shown;
      return shown;
    }
    return TextOf(cell);
  }
  static QString TextOf(const QVariant& v) {
    return v.metaType().id() == QMetaType::QString ? *static_cast<const QString*>(v.constData()) : v.toString();
  }
  // A stored number as it is; a text through the column's reading.
  double numberOf(const QVariant& v, int c) const {
    switch (v.metaType().id()) {
      case QMetaType::Double: return *static_cast<const double*>(v.constData());
      case QMetaType::LongLong: return double(*static_cast<const qlonglong*>(v.constData()));
      case QMetaType::Int: return *static_cast<const int*>(v.constData());
      default: return numbers[size_t(c)](v.toString());
    }
  }
  static bool Empty(const QVariant& v) {
    return !v.isValid() || v.isNull() || (v.metaType().id() == QMetaType::QString && static_cast<const QString*>(v.constData())->isEmpty());
  }
  struct Last {
    QVariant raw;
    QString shown;
    bool valid = false;
  };
  mutable std::vector<Last> lastFormatted;

  int back(int r, int c) const {
    const auto it = cellColor.constFind(key(r, c));
    return it != cellColor.cend() ? *it : colColor[size_t(c)];
  }
  static qint64 key(int r, int c) { return qint64(r) * 4096 + c; }

  void resize(int n) {
    cols = n;
    header.resize(size_t(n));
    align.resize(size_t(n), Qt::AlignLeft);
    colColor.resize(size_t(n), -1);
    formatters.resize(size_t(n));
    numbers.resize(size_t(n));
    widthClasses.resize(size_t(n));
    lastFormatted.resize(size_t(n));
    for (auto& row : rows) row.resize(size_t(n));
    for (auto& done : formatted) done.resize(size_t(n), 1);
  }

  void showRows(bool collapse) {
    shown.clear();
    shown.reserve(rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
      if (!collapse || r == 0 || group[r] != group[r - 1]) shown.push_back(int(r));
  }

  int cols = 0;
  std::vector<QString> header;
  std::vector<Qt::Alignment> align;
  std::vector<int> colColor;
  std::vector<std::function<QString(const QVariant&)>> formatters;
  std::vector<std::function<double(const QString&)>> numbers;
  std::vector<std::function<int(const QVariant&)>> widthClasses;
  mutable std::vector<std::vector<QVariant>> rows;
  mutable std::vector<std::vector<char>> formatted;
  std::vector<HFlexRowKeys> keys;
  std::vector<int> group;
  std::vector<int> shown;  // stored rows in view order
  QHash<qint64, int> cellColor;
  void reset() {
    beginResetModel();
    endResetModel();
  }
  void beginReset() { beginResetModel(); }
  void endReset() { endResetModel(); }
};

HFlexGrid::HFlexGrid(QWidget* parent) : QTableView(parent), model_(new HFlexGridModel(this)) {
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(toPixels(kRowHeightTwips));
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(true);
  connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int section) {
    row_ = 0;
    col_ = section;
    emit cellPressed(0, section, 1);
  });
}

HFlexGrid::~HFlexGrid() = default;

int HFlexGrid::Rows() const { return int(model_->rows.size()) + 1; }
int HFlexGrid::Cols() const { return model_->cols; }

void HFlexGrid::setCols(int cols) {
  if (cols < 0) rt::Raise(rt::ErrInvalidProperty);
  model_->beginReset();
  model_->resize(cols);
  model_->endReset();
  widths_.resize(size_t(cols), toTwips(horizontalHeader()->defaultSectionSize()));
  needed_.assign(size_t(cols), -1);
  col_ = std::min(col_, std::max(0, cols - 1));
  fitColumns();
}

void HFlexGrid::setData(const std::vector<std::vector<QString>>& rows, std::vector<HFlexRowKeys> keys,
                        std::vector<int> group) {
  std::vector<std::vector<QVariant>> values(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) values[r].assign(rows[r].begin(), rows[r].end());
  setData(std::move(values), std::move(keys), std::move(group));
}

void HFlexGrid::setData(std::vector<std::vector<QVariant>> rows, std::vector<HFlexRowKeys> keys, std::vector<int> group) {
  model_->beginReset();
  const size_t n = rows.size();
  model_->rows = std::move(rows);
  for (auto& row : model_->rows) row.resize(size_t(model_->cols));
  model_->formatted.assign(n, std::vector<char>(size_t(model_->cols), 0));
  keys.resize(n);
  group.resize(n);
  model_->keys = std::move(keys);
  model_->group = std::move(group);
  model_->cellColor.clear();
  model_->lastFormatted.assign(size_t(model_->cols), {});
  needed_.assign(size_t(model_->cols), -1);
  collapsed_ = false;
  model_->showRows(false);
  model_->endReset();
  row_ = std::min(row_, Rows() - 1);
  fitColumns();
}

void HFlexGrid::clearData() { setData(std::vector<std::vector<QVariant>>{}, {}, {}); }

void HFlexGrid::check(int row, int col) const {
  if (row < 0 || row >= Rows() || col < 0 || col >= Cols()) rt::Raise(rt::ErrInvalidProperty);
}

void HFlexGrid::setRow(int row) {
  check(row, 0);
  row_ = row;
}

void HFlexGrid::setCol(int col) {
  check(0, col);
  col_ = col;
}

QString HFlexGrid::TextMatrix(int row, int col) const {
  check(row, col);
  return row == 0 ? model_->header[size_t(col)] : model_->text(row - 1, col);
}

void HFlexGrid::setTextMatrix(int row, int col, const QString& text) {
  check(row, col);
  if (row == 0) {
    model_->header[size_t(col)] = text;
    emit model_->headerDataChanged(Qt::Horizontal, col, col);
  } else {
    model_->rows[size_t(row - 1)][size_t(col)] = text;
    model_->formatted[size_t(row - 1)][size_t(col)] = 1;
    if (redraw_) model_->reset();
  }
  changed(col);
}

const HFlexRowKeys& HFlexGrid::RowKeys(int row) const {
  if (row < 1 || row >= Rows()) rt::Raise(rt::ErrInvalidProperty);
  return model_->keys[size_t(row - 1)];
}

int HFlexGrid::CellBackColor(int row, int col) const {
  check(row, col);
  return row == 0 ? -1 : model_->back(row - 1, col);
}

void HFlexGrid::setCellBackColor(int row, int col, int color) {
  check(row, col);
  if (row == 0) return;  // the header keeps the grid's own colours
  model_->cellColor.insert(HFlexGridModel::key(row - 1, col), color);
  if (redraw_) viewport()->update();
}

void HFlexGrid::setColBackColor(int col, int color) {
  check(0, col);
  model_->colColor[size_t(col)] = color;
  if (redraw_) viewport()->update();
}

void HFlexGrid::setColAlignment(int col, Qt::Alignment alignment) {
  check(0, col);
  model_->align[size_t(col)] = alignment;
}

void HFlexGrid::setColFormatter(int col, std::function<QString(const QString&)> formatter,
                                std::function<double(const QString&)> numberOf) {
  std::function<QString(const QVariant&)> ofValue;
  if (formatter) ofValue = [f = std::move(formatter)](const QVariant& v) { return f(v.toString()); };
  setColValueFormatter(col, std::move(ofValue), std::move(numberOf));
}

void HFlexGrid::setColValueFormatter(int col, std::function<QString(const QVariant&)> formatter,
                                     std::function<double(const QString&)> numberOf) {
  check(0, col);
  model_->formatters[size_t(col)] = std::move(formatter);
  model_->numbers[size_t(col)] = std::move(numberOf);
  model_->lastFormatted[size_t(col)] = {};
  for (auto& done : model_->formatted) done[size_t(col)] = 0;
  changed(col);
}

void HFlexGrid::setColWidthClass(int col, std::function<int(const QVariant&)> classOf) {
  check(0, col);
  model_->widthClasses[size_t(col)] = std::move(classOf);
  changed(col);
}

int HFlexGrid::ColWidth(int col) const {
  check(0, col);
  return widths_[size_t(col)];
}

void HFlexGrid::setColWidth(int col, int twips) {
  check(0, col);
  widths_[size_t(col)] = std::max(0, twips);
  fitColumn(col);
}

void HFlexGrid::changed(int col) {
  needed_[size_t(col)] = -1;
  fitColumn(col);
}

int HFlexGrid::neededWidth(int col) {
  if (needed_[size_t(col)] >= 0) return needed_[size_t(col)];
  // The room a cell's text has inside the cell's margins.
  const int pad = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  const QFontMetrics cells = fontMetrics();
  int needed = horizontalHeader()->fontMetrics().horizontalAdvance(model_->header[size_t(col)]) + 2 * pad;
  auto measure = [&](const QString& text) { needed = std::max(needed, cells.horizontalAdvance(text) + pad + 1); };
  // Every row, shown or collapsed, so that expanding cuts nothing.
  if (const auto& numberOf = model_->numbers[size_t(col)]) {
    // The widest of a number format is among its extremes; cells already formatted (read
    // or painted) are measured as they stand.
    const auto& format = model_->formatters[size_t(col)];
    const QVariant *largest = nullptr, *smallest = nullptr, *nearest = nullptr;
    double high = 0, low = 0, near = 0;
    for (size_t r = 0; r < model_->rows.size(); ++r) {
      const QVariant& cell = model_->rows[r][size_t(col)];
      if (HFlexGridModel::Empty(cell)) continue;
      if (model_->formatted[r][size_t(col)]) {
        measure(HFlexGridModel::TextOf(cell));
        continue;
      }
      const double v = model_->numberOf(cell, col);
      if (!largest || v > high) high = v, largest = &cell;
      if (!smallest || v < low) low = v, smallest = &cell;
      if (v != 0 && (!nearest || std::abs(v) < near)) near = std::abs(v), nearest = &cell;
    }
    for (const QVariant* extreme : {largest, smallest, nearest})
      if (extreme) measure(format(*extreme));
    needed_[size_t(col)] = needed;
    return needed;
  }
  if (const auto& classOf = model_->widthClasses[size_t(col)]) {
    QSet<int> measured;
    for (size_t r = 0; r < model_->rows.size(); ++r) {
      const QVariant& cell = model_->rows[r][size_t(col)];
      if (HFlexGridModel::Empty(cell)) continue;
      if (!model_->formatted[r][size_t(col)]) {
        const int k = classOf(cell);
        if (k >= 0 && measured.contains(k)) continue;
        measured.insert(k);
      }
      measure(model_->text(int(r), col));
    }
    needed_[size_t(col)] = needed;
    return needed;
  }
  // Numbers are measured among the longest texts only: their digits are of one width.
  const bool numbers = model_->align[size_t(col)] & Qt::AlignRight;
  qsizetype longest = 0;
  if (numbers)
    for (size_t r = 0; r < model_->rows.size(); ++r) longest = std::max(longest, model_->text(int(r), col).size());
  const QChar* last = nullptr;
  for (size_t r = 0; r < model_->rows.size(); ++r) {
    const QString text = model_->text(int(r), col);
    if (text.isEmpty() || text.constData() == last || (numbers && text.size() + 1 < longest)) continue;
    last = text.constData();  // a parent's cells repeat
    measure(text);
  }
  needed_[size_t(col)] = needed;
  return needed;
}

void HFlexGrid::fitColumn(int col) {
  const int twips = widths_[size_t(col)];
  if (twips <= 0) {
    setColumnHidden(col, true);
    return;
  }
  if (!redraw_ || held_) {
    fitPending_ = true;
    return;
  }
  setColumnHidden(col, false);
  setColumnWidth(col, std::max(toPixels(twips), neededWidth(col)));
}

void HFlexGrid::fitColumns() {
  if (!redraw_ || held_) {
    fitPending_ = true;
    return;
  }
  fitPending_ = false;
  measureNumberColumns();
  for (int c = 0; c < model_->cols; ++c) fitColumn(c);
}

void HFlexGrid::measureNumberColumns() {
  // The number columns still to be measured, in one pass along the rows: a pass a column
  // would read each row's cells a hundred times over.
  std::vector<int> cols;
  for (int c = 0; c < model_->cols; ++c)
    if (needed_[size_t(c)] < 0 && widths_[size_t(c)] > 0 && model_->numbers[size_t(c)]) cols.push_back(c);
  if (cols.size() < 2) return;
  struct Extremes {
    const QVariant *largest = nullptr, *smallest = nullptr, *nearest = nullptr;
    double high = 0, low = 0, near = 0;
    std::vector<const QVariant*> formatted;
  };
  std::vector<Extremes> found(cols.size());
  for (size_t r = 0; r < model_->rows.size(); ++r) {
    const std::vector<QVariant>& row = model_->rows[r];
    const std::vector<char>& done = model_->formatted[r];
    for (size_t i = 0; i < cols.size(); ++i) {
      const size_t c = size_t(cols[i]);
      const QVariant& cell = row[c];
      if (HFlexGridModel::Empty(cell)) continue;
      Extremes& e = found[i];
      if (done[c]) {
        e.formatted.push_back(&cell);
        continue;
      }
      const double v = model_->numberOf(cell, int(c));
      if (!e.largest || v > e.high) e.high = v, e.largest = &cell;
      if (!e.smallest || v < e.low) e.low = v, e.smallest = &cell;
      if (v != 0 && (!e.nearest || std::abs(v) < e.near)) e.near = std::abs(v), e.nearest = &cell;
    }
  }
  const int pad = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  const QFontMetrics cells = fontMetrics();
  const QFontMetrics head = horizontalHeader()->fontMetrics();
  for (size_t i = 0; i < cols.size(); ++i) {
    const int c = cols[i];
    int needed = head.horizontalAdvance(model_->header[size_t(c)]) + 2 * pad;
    auto measure = [&](const QString& text) { needed = std::max(needed, cells.horizontalAdvance(text) + pad + 1); };
    for (const QVariant* cell : found[i].formatted) measure(HFlexGridModel::TextOf(*cell));
    for (const QVariant* extreme : {found[i].largest, found[i].smallest, found[i].nearest})
      if (extreme) measure(model_->formatters[size_t(c)](*extreme));
    needed_[size_t(c)] = needed;
  }
}

void HFlexGrid::holdFit(bool hold) {
  held_ = hold;
  if (!hold && redraw_ && fitPending_) fitColumns();
}

int HFlexGrid::TopRow() const {
  const int shownRow = rowAt(0);
  if (shownRow < 0) return model_->shown.empty() ? 0 : model_->shown.front() + 1;
  return model_->shown[size_t(shownRow)] + 1;
}

void HFlexGrid::setTopRow(int row) {
  check(row, 0);
  if (row == 0 || model_->shown.empty()) return;
  // The shown row of the stored row, or the nearest shown one above it.
  const auto it = std::upper_bound(model_->shown.begin(), model_->shown.end(), row - 1);
  const int shownRow = int(it - model_->shown.begin()) - 1;
  scrollTo(model_->index(std::max(0, shownRow), 0), QAbstractItemView::PositionAtTop);
  verticalScrollBar()->setValue(std::max(0, shownRow));
}

void HFlexGrid::setRedraw(bool on) {
  redraw_ = on;
  setUpdatesEnabled(on);
  if (on) {
    model_->reset();
    if (fitPending_) fitColumns();
  }
}

void HFlexGrid::collapseAll() {
  model_->beginReset();
  collapsed_ = true;
  model_->showRows(true);
  model_->endReset();
}

void HFlexGrid::expandAll() {
  model_->beginReset();
  collapsed_ = false;
  model_->showRows(false);
  model_->endReset();
}

void HFlexGrid::mousePressEvent(QMouseEvent* event) {
  QTableView::mousePressEvent(event);
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid()) return;
  row_ = model_->shown[size_t(index.row())] + 1;
  col_ = index.column();
  emit cellPressed(row_, col_, event->button() == Qt::RightButton ? 2 : 1);
}

}  // namespace ui
