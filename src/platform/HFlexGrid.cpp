/*
 * Stores grid rows as packed 64-bit cells, shows them through a Qt table model and sizes the
 * columns to their texts. A value enters through setData as a raw cell; its first read, by
 * painting, TextMatrix or some of the measuring, runs it through the column's formatter and
 * overwrites the cell with the shown text. Grid row numbers are stored rows plus one for the
 * header, and the model's shown list maps view rows onto them, so collapsing leaves cells, keys
 * and colours in place. A changed text marks the column's cached width stale; fitting waits while
 * drawing is off or held.
 */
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
#include <cstring>
#include <optional>

#include "platform/Form.h"
#include "platform/RuntimeError.h"

namespace ui {

namespace {
constexpr int kRowHeightTwips = 255;

// The low byte is red, unlike Qt's own packed colours: 255 is pure red and 16711680 (65536 * 255)
// pure blue.
QColor ColorOf(int rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }
}  // namespace

// The returned pointer stays good while further rows are appended, since blocks are added but not
// moved; setCols with another width lays out new blocks and ends it.
HFlexCells::Cell* HFlexCells::append() {
  // A block is added at each multiple of 256 rows. make_unique zeroes the array, which is what
  // makes new cells Null, and the width of at least 1 keeps a grid without columns from asking for
  // empty blocks.
  if ((stored_ & (kBlockRows - 1)) == 0 && (stored_ >> kBlockBits) == blocks_.size())
    blocks_.push_back(std::make_unique<Cell[]>(kBlockRows * size_t(std::max(cols_, 1))));
  order_.push_back(quint32(stored_));
  return stored(stored_++);
}

// The order is taken unchecked: each entry must be below the number of rows appended. size()
// follows it, so the order {2, 0} over three rows shows two, and a later change of width lays out
// just those two.
void HFlexCells::arrange(std::vector<quint32> order) { order_ = std::move(order); }

void HFlexCells::reserve(size_t rows) {
  // Rounded up to whole blocks: 257 rows need 2. This reserves the list of blocks, not the blocks
  // themselves.
  blocks_.reserve((rows + kBlockRows - 1) / kBlockRows);
  order_.reserve(rows);
}

void HFlexCells::setCols(int n) {
  if (n == cols_) return;
  // The side tables move over whole and keep their places, so the copied cells still name the
  // right texts, dates and values. Rows are copied in shown order, after which stored and shown
  // order are the same.
  HFlexCells laid(n);
  laid.texts_ = std::move(texts_);
  laid.dates_ = std::move(dates_);
  laid.others_ = std::move(others_);
  const size_t keep = size_t(std::min(n, cols_));
  for (size_t r = 0; r < order_.size(); ++r) std::copy_n(row(r), keep, laid.append());
  *this = std::move(laid);
}

HFlexCells::Cell HFlexCells::real(double v) {
  Cell bits;
  std::memcpy(&bits, &v, sizeof v);
  // The flip lifts ordinary reals clear of the tagged range: 0.0 becomes 0xFFF8000000000000, not
  // the zero that means Null. Bits whose top 13 are all set would flip into the tagged range, so
  // that NaN goes to others_ instead.
  const Cell c = bits ^ kFlip;
  if ((c >> 51) == 0) {
    others_.emplace_back(v);
    return Tag(Other, others_.size() - 1);
  }
  return c;
}

double HFlexCells::realOf(Cell c) {
  // XOR with the same mask undoes the flip made in real(), so the stored bits come back exactly.
  const Cell bits = c ^ kFlip;
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

HFlexCells::Cell HFlexCells::whole(qint64 v) {
  // The payload has 48 bits with the sign among them, so -2^47 up to 2^47 - 1 fits in the cell.
  // Anything beyond is kept in others_ as a long long, which numberOf reads back as a number.
  constexpr qint64 kLimit = qint64(1) << 47;
  if (v >= -kLimit && v < kLimit) return Tag(Whole, quint64(v));
  others_.emplace_back(qlonglong(v));
  return Tag(Other, others_.size() - 1);
}

// Equal texts are not looked for: each call takes a new place. Sharing comes from copying the
// returned cell, not from calling again.
HFlexCells::Cell HFlexCells::text(const QString& t, Kind kind) {
  texts_.push_back(t);
  return Tag(kind, texts_.size() - 1);
}

HFlexCells::Cell HFlexCells::date(const QDateTime& d) {
  dates_.push_back(d);
  return Tag(Date, dates_.size() - 1);
}

HFlexCells::Cell HFlexCells::of(const QVariant& v) {
  // The switch goes by the exact stored type, which is what permits the unchecked casts of
  // constData(). A null QString is kept as a text and counts as empty later, while a variant
  // without a type becomes Null.
  switch (v.metaType().id()) {
    case QMetaType::UnknownType: return kNull;
    case QMetaType::QString: return text(*static_cast<const QString*>(v.constData()));
    case QMetaType::Double: return real(*static_cast<const double*>(v.constData()));
    case QMetaType::Int: return int32(*static_cast<const int*>(v.constData()));
    case QMetaType::LongLong: return whole(*static_cast<const qlonglong*>(v.constData()));
    case QMetaType::QDateTime: return date(*static_cast<const QDateTime*>(v.constData()));
    default:
      others_.push_back(v);
      return Tag(Other, others_.size() - 1);
  }
}

QVariant HFlexCells::value(Cell c) const {
  const size_t at = size_t(c & kPayload);
  switch (kindOf(c)) {
    case Null: return {};
    case Text:
    case Shown: return texts_[at];
    case Int32: return int(qint32(quint32(c)));
    // Shifting left by 16 puts the payload's sign bit on top, and the signed shift back spreads
    // it: a payload of 48 ones reads as -1.
    case Whole: return qlonglong(qint64(c << 16) >> 16);
    case Date: return dates_[at];
    case Other: return others_[at];
    case Real: return realOf(c);
  }
  return {};
}

QString HFlexCells::toString(Cell c) const {
  switch (kindOf(c)) {
    case Null: return {};
    case Text:
    case Shown: return textAt(c);
    default: return value(c).toString();
  }
}

// An Other cell may still wrap a null value, hence the look inside. Numbers and dates are never
// empty here, not even zero or an invalid date, so they do reach the formatter.
bool HFlexCells::isEmpty(Cell c) const {
  switch (kindOf(c)) {
    case Null: return true;
    case Text:
    case Shown: return textAt(c).isEmpty();
    case Other: {
      const QVariant& v = others_[size_t(c & kPayload)];
      return !v.isValid() || v.isNull() ||
             (v.metaType().id() == QMetaType::QString && static_cast<const QString*>(v.constData())->isEmpty());
    }
    default: return false;
  }
}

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
    // View rows are positions in shown; from here on r is a stored row, as text() and back()
    // expect.
    const int r = shown[size_t(index.row())];
    const int c = index.column();
    switch (role) {
      case Qt::DisplayRole:
        return text(r, c);
      case Qt::BackgroundRole: {
        const int color = back(r, c);
        // A negative colour answers with no value, which leaves the background to the view.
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

  // The shown text of row r (0-based data row).
  QString text(int r, int c) const { return shownText(r, c); }
  // The same where it is kept, for a walk down a column that needs no copy of each text;
  // it stands until the next text is kept.
  const QString& shownText(int r, int c) const {
    static const QString none;
    HFlexCells::Cell& cell = rows.at(size_t(r), c);
    const HFlexCells::Kind kind = HFlexCells::kindOf(cell);
    if (kind == HFlexCells::Shown) return rows.textAt(cell);
    if (kind == HFlexCells::Null) return none;
    // Set before the cell is turned, so that setColValueFormatter knows the column has to be
    // searched for Shown cells.
    anyShown[size_t(c)] = 1;
    if (!formatters[size_t(c)] || rows.isEmpty(cell)) {
      if (kind == HFlexCells::Text) {
        // The text is already in the store, so changing the kind is enough and no second copy is
        // kept.
        cell = HFlexCells::asShown(cell);
        return rows.textAt(cell);
      }
      cell = rows.text(rows.toString(cell), HFlexCells::Shown);
      return rows.textAt(cell);
    }
    // A parent's cells repeat one value: formatted once.
    Last& last = lastFormatted[size_t(c)];
    // Equal cells are the cheap test; the values are compared only when the cells differ, since
    // equal texts may lie at different places. For three rows holding "A", "A", "B" the formatter
    // runs twice.
    if (!last.valid || (last.raw != cell && rows.value(last.raw) != rows.value(cell))) {
      last.raw = cell;
      last.valid = true;
      last.shown = rows.text(formatters[size_t(c)](rows.value(cell)), HFlexCells::Shown);
    }
    cell = last.shown;
    return rows.textAt(cell);
  }
  // A stored number as it is; a text through the column's reading.
  double numberOf(HFlexCells::Cell cell, int c) const {
    switch (HFlexCells::kindOf(cell)) {
      case HFlexCells::Real: return HFlexCells::realOf(cell);
      case HFlexCells::Int32:
      case HFlexCells::Whole: return rows.value(cell).toDouble();
      case HFlexCells::Text:
      case HFlexCells::Shown: return numbers[size_t(c)](rows.textAt(cell));
      case HFlexCells::Other: {
        const QVariant v = rows.value(cell);
        // These are the numbers that did not fit a cell: the NaN set aside by real() and the long
        // longs set aside by whole().
        if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::LongLong) return v.toDouble();
        return numbers[size_t(c)](v.toString());
      }
      default: return numbers[size_t(c)](rows.toString(cell));
    }
  }
  bool formatted(HFlexCells::Cell cell) const { return HFlexCells::kindOf(cell) == HFlexCells::Shown; }
  // The latest raw cell formatted in a column and its result. Both name places in the current
  // store, so setData must clear it along with the rows.
  struct Last {
    HFlexCells::Cell raw = HFlexCells::kNull;
    HFlexCells::Cell shown = HFlexCells::kNull;  // a Shown cell of the formatted text
    bool valid = false;
  };
  mutable std::vector<Last> lastFormatted;

  int back(int r, int c) const {
    const auto it = cellColor.constFind(key(r, c));
    // A cell's own entry wins even when it is -1, which gives that cell the view's background
    // inside a coloured column.
    return it != cellColor.cend() ? *it : colColor[size_t(c)];
  }
  // One number for row and column, distinct while columns stay below 4096: row 2, column 3 gives
  // 8195. The row is the stored one, so colours stay with their rows when groups collapse.
  static qint64 key(int r, int c) { return qint64(r) * 4096 + c; }

  // Call between beginReset and endReset. All the per-column vectors change length together, since
  // they are indexed by column without further checks.
  void resize(int n) {
    cols = n;
    header.resize(size_t(n));
    align.resize(size_t(n), Qt::AlignLeft);
    colColor.resize(size_t(n), -1);
    formatters.resize(size_t(n));
    numbers.resize(size_t(n));
    widthClasses.resize(size_t(n));
    lastFormatted.resize(size_t(n));
    rows.setCols(n);
    // A new column starts as possibly Shown, which costs at most one needless search; a wrong 0
    // would leave old formatted texts in place.
    anyShown.resize(size_t(n), 1);
  }

  void showRows(bool collapse) {
    shown.clear();
    shown.reserve(rows.size());
    // Only neighbours are compared, so a group split in two would show two rows: groups 5, 5, 7, 5
    // give rows 0, 2 and 3. The list comes out ascending, which setTopRow's binary search needs.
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
  // A cell read once holds its shown text (a Shown cell) from then on.
  mutable HFlexCells rows;
  mutable std::vector<char> anyShown;  // per column: a cell may be Shown
  // Keys and groups run parallel to the stored rows; setData brings both to the row count.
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

// The grid is the model's QObject parent, so the model is deleted with it.
HFlexGrid::HFlexGrid(QWidget* parent) : QTableView(parent), model_(new HFlexGridModel(this)) {
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(toPixels(kRowHeightTwips));
  // A style's minimum section size could be larger than the row height or a narrow column and
  // would override it.
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(true);
  // Qt reports header presses apart from cell presses and for the left button only, hence the
  // fixed row 0 and button 1. Without clickable sections the signal would not come.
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
  // Columns already there keep their widths; new ones start at the header's default. Both width
  // vectors must have their new length before fitColumns indexes them, and the header has its new
  // sections only once the reset has ended.
  widths_.resize(size_t(cols), toTwips(horizontalHeader()->defaultSectionSize()));
  needed_.assign(size_t(cols), -1);
  col_ = std::min(col_, std::max(0, cols - 1));
  fitColumns();
}

namespace {

// The rows' values as cells of `cols` columns, each made by `cell`.
template <class Value, class Make>
HFlexCells CellsOf(int cols, const std::vector<std::vector<Value>>& rows, Make cell) {
  HFlexCells cells(cols);
  cells.reserve(rows.size());
  for (const auto& row : rows) {
    HFlexCells::Cell* to = cells.append();
    // Values past the last column are dropped, and a row that is too short keeps Nulls at its end.
    for (size_t c = 0; c < row.size() && c < size_t(cols); ++c) to[c] = cell(cells, row[c]);
  }
  return cells;
}

}  // namespace

void HFlexGrid::setData(const std::vector<std::vector<QString>>& rows, std::vector<HFlexRowKeys> keys,
                        std::vector<int> group) {
  setData(CellsOf(model_->cols, rows, [](HFlexCells& cells, const QString& v) { return cells.text(v); }),
          std::move(keys), std::move(group));
}

void HFlexGrid::setData(std::vector<std::vector<QVariant>> rows, std::vector<HFlexRowKeys> keys, std::vector<int> group) {
  setData(CellsOf(model_->cols, rows, [](HFlexCells& cells, const QVariant& v) { return cells.of(v); }),
          std::move(keys), std::move(group));
}

void HFlexGrid::setData(HFlexCells rows, std::vector<HFlexRowKeys> keys, std::vector<int> group) {
  model_->beginReset();
  const size_t n = rows.size();
  // The old rows go before the new ones are laid out to the grid's columns.
  model_->rows = HFlexCells(model_->cols);
  rows.setCols(model_->cols);
  model_->rows = std::move(rows);
  // Lists that are too short are filled up: missing keys are blank and missing groups are 0, so
  // neighbouring rows without a group collapse together.
  keys.resize(n);
  group.resize(n);
  model_->keys = std::move(keys);
  model_->group = std::move(group);
  // What belonged to the old rows goes: cell colours, the last formatted value and the measured
  // widths. Headers, formatters, alignments and column colours stay for the new rows.
  model_->cellColor.clear();
  model_->lastFormatted.assign(size_t(model_->cols), {});
  model_->anyShown.assign(size_t(model_->cols), 0);
  needed_.assign(size_t(model_->cols), -1);
  collapsed_ = false;
  model_->showRows(false);
  model_->endReset();
  row_ = std::min(row_, Rows() - 1);
  fitColumns();
}

void HFlexGrid::clearData() { setData(HFlexCells(model_->cols), {}, {}); }

// Row 0 is valid, being the header. Callers that care about one coordinate pass 0 for the other;
// in a grid without columns even column 0 is outside, so setRow raises there for any row.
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
    // Stored as Shown, so the given text appears as it is and does not pass through the formatter.
    model_->rows.at(size_t(row - 1), col) = model_->rows.text(text, HFlexCells::Shown);
    model_->anyShown[size_t(col)] = 1;
    // With drawing off the reset is left to setRedraw(true), so that filling many cells costs one
    // reset instead of one each.
    if (redraw_) model_->reset();
  }
  changed(col);
}

// The header has no keys, so row 0 raises here, unlike in check(). The reference lasts until the
// data is next replaced.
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
  // An empty formatter must stay empty: wrapped in a lambda it would test as present and then fail
  // when called.
  if (formatter) ofValue = [f = std::move(formatter)](const QVariant& v) { return f(v.toString()); };
  setColValueFormatter(col, std::move(ofValue), std::move(numberOf));
}

void HFlexGrid::setColValueFormatter(int col, std::function<QString(const QVariant&)> formatter,
                                     std::function<double(const QString&)> numberOf) {
  // A numberOf needs a formatter beside it, because measuring calls the formatter on the extremes
  // without testing for one.
  check(0, col);
  model_->formatters[size_t(col)] = std::move(formatter);
  model_->numbers[size_t(col)] = std::move(numberOf);
  model_->lastFormatted[size_t(col)] = {};
  // Turning Shown cells back into Text sends their texts through the new formatter at the next
  // read. The flag spares the walk over all rows when nothing in the column has been read yet.
  if (model_->anyShown[size_t(col)]) {
    for (size_t r = 0; r < model_->rows.size(); ++r) {
      HFlexCells::Cell& cell = model_->rows.at(r, col);
      if (model_->formatted(cell)) cell = HFlexCells::asText(cell);
    }
    model_->anyShown[size_t(col)] = 0;
  }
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
  // The measured need depends on the texts and not on the set width, so the cached value is kept.
  fitColumn(col);
}

void HFlexGrid::changed(int col) {
  needed_[size_t(col)] = -1;
  fitColumn(col);
}

// Returns pixels and caches them until changed(), setCols() or setData() resets the entry to -1.
// Columns with a number reading are measured by extremes, those with a width class by one cell of
// each class, and the others by walking their texts.
int HFlexGrid::neededWidth(int col) {
  if (needed_[size_t(col)] >= 0) return needed_[size_t(col)];
  // The room a cell's text has inside the cell's margins.
  const int pad = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  const QFontMetrics cells = fontMetrics();
  // The header gets the padding twice. With a margin of 2, pad is 6: a header 40 pixels wide needs
  // 52, a cell text 40 pixels wide needs 47.
  int needed = horizontalHeader()->fontMetrics().horizontalAdvance(model_->header[size_t(col)]) + 2 * pad;
  auto measure = [&](const QString& text) { needed = std::max(needed, cells.horizontalAdvance(text) + pad + 1); };
  // Every row, shown or collapsed, so that expanding cuts nothing.
  if (const auto& numberOf = model_->numbers[size_t(col)]) {
    // The widest of a number format is among its extremes; cells already formatted (read
    // or painted) are measured as they stand.
    const auto& format = model_->formatters[size_t(col)];
    const HFlexCells& rows = model_->rows;
    std::optional<HFlexCells::Cell> largest, smallest, nearest;
    double high = 0, low = 0, near = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
      const HFlexCells::Cell cell = rows.at(r, col);
      if (rows.isEmpty(cell)) continue;
      if (model_->formatted(cell)) {
        measure(rows.textAt(cell));
        continue;
      }
      const double v = model_->numberOf(cell, col);
      if (!largest || v > high) high = v, largest = cell;
      if (!smallest || v < low) low = v, smallest = cell;
      // Zero is left out, as the value nearest to it may take the most decimals. Of 900, -1234.5
      // and 0.001, these are the largest, the smallest and the nearest.
      if (v != 0 && (!nearest || std::abs(v) < near)) near = std::abs(v), nearest = cell;
    }
    for (const auto& extreme : {largest, smallest, nearest})
      if (extreme) measure(format(rows.value(*extreme)));
    needed_[size_t(col)] = needed;
    return needed;
  }
  if (const auto& classOf = model_->widthClasses[size_t(col)]) {
    QSet<int> measured;
    const HFlexCells& rows = model_->rows;
    for (size_t r = 0; r < rows.size(); ++r) {
      const HFlexCells::Cell cell = rows.at(r, col);
      if (rows.isEmpty(cell)) continue;
      if (!model_->formatted(cell)) {
        const int k = classOf(rows.value(cell));
        // A negative class is never skipped, so each such cell is measured by itself.
        if (k >= 0 && measured.contains(k)) continue;
        measured.insert(k);
      }
      measure(model_->shownText(int(r), col));
    }
    needed_[size_t(col)] = needed;
    return needed;
  }
  // Numbers are measured among the longest texts only: their digits are of one width.
  const bool numbers = model_->align[size_t(col)] & Qt::AlignRight;
  // A parent's cells repeat down its rows: a cell stored as the one above it was shows as
  // that one does, and needs no more room.
  const auto walk = [&](const auto& each) {
    HFlexCells::Cell stored = HFlexCells::kNull, shown = HFlexCells::kNull;
    bool any = false;
    for (size_t r = 0; r < model_->rows.size(); ++r) {
      HFlexCells::Cell& cell = model_->rows.at(r, col);
      // The raw cell is remembered before shownText overwrites it, so the next row is compared raw
      // against raw; a repeat takes over the finished Shown cell and its text is not visited
      // again.
      if (any && cell == stored) {
        cell = shown;
        continue;
      }
      stored = cell;
      const QString& text = model_->shownText(int(r), col);
      shown = cell;
      any = true;
      each(text);
    }
  };
  qsizetype longest = 0;
  if (numbers) walk([&](const QString& text) { longest = std::max(longest, text.size()); });
  const QChar* last = nullptr;
  walk([&](const QString& text) {
    // With a longest text of 8 characters, those of 7 and 8 are measured. The one character of
    // slack is there because a shorter text can be wider when the longer one holds narrow signs
    // such as a point. Texts sharing one buffer with the last one measured are passed over.
    if (text.isEmpty() || text.constData() == last || (numbers && text.size() + 1 < longest)) return;
    last = text.constData();
    measure(text);
  });
  needed_[size_t(col)] = needed;
  return needed;
}

void HFlexGrid::fitColumn(int col) {
  const int twips = widths_[size_t(col)];
  // Hiding needs no measuring, so it happens at once even while fitting is put off.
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
  // Cleared before the work, which brings every column up to date; the pass over the number
  // columns then fills needed_, so that fitColumn finds their widths ready.
  fitPending_ = false;
  measureNumberColumns();
  for (int c = 0; c < model_->cols; ++c) fitColumn(c);
}

// Must agree with the number branch of neededWidth, in padding as well as in the choice of
// extremes, since either may fill the cache for a column.
void HFlexGrid::measureNumberColumns() {
  // The number columns still to be measured, in one pass along the rows: a pass a column
  // would read each row's cells a hundred times over.
  std::vector<int> cols;
  for (int c = 0; c < model_->cols; ++c)
    if (needed_[size_t(c)] < 0 && widths_[size_t(c)] > 0 && model_->numbers[size_t(c)]) cols.push_back(c);
  // A single column gains nothing from a shared pass and is left to neededWidth.
  if (cols.size() < 2) return;
  struct Extremes {
    std::optional<HFlexCells::Cell> largest, smallest, nearest;
    double high = 0, low = 0, near = 0;
    std::vector<HFlexCells::Cell> formatted;
  };
  const HFlexCells& rows = model_->rows;
  std::vector<Extremes> found(cols.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    const HFlexCells::Cell* row = rows.row(r);
    for (size_t i = 0; i < cols.size(); ++i) {
      const size_t c = size_t(cols[i]);
      const HFlexCells::Cell cell = row[c];
      if (cell == HFlexCells::kNull) continue;
      Extremes& e = found[i];
      // Most cells are stored reals: neither empty nor formatted, their own number.
      double v;
      if (HFlexCells::kindOf(cell) == HFlexCells::Real) {
        v = HFlexCells::realOf(cell);
      } else {
        if (rows.isEmpty(cell)) continue;
        if (model_->formatted(cell)) {
          e.formatted.push_back(cell);
          continue;
        }
        v = model_->numberOf(cell, int(c));
      }
      if (!e.largest || v > e.high) e.high = v, e.largest = cell;
      if (!e.smallest || v < e.low) e.low = v, e.smallest = cell;
      if (v != 0 && (!e.nearest || std::abs(v) < e.near)) e.near = std::abs(v), e.nearest = cell;
    }
  }
  const int pad = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  const QFontMetrics cells = fontMetrics();
  const QFontMetrics head = horizontalHeader()->fontMetrics();
  for (size_t i = 0; i < cols.size(); ++i) {
    const int c = cols[i];
    int needed = head.horizontalAdvance(model_->header[size_t(c)]) + 2 * pad;
    auto measure = [&](const QString& text) { needed = std::max(needed, cells.horizontalAdvance(text) + pad + 1); };
    for (const HFlexCells::Cell cell : found[i].formatted) measure(rows.textAt(cell));
    for (const auto& extreme : {found[i].largest, found[i].smallest, found[i].nearest})
      if (extreme) measure(model_->formatters[size_t(c)](rows.value(*extreme)));
    needed_[size_t(c)] = needed;
  }
}

void HFlexGrid::holdFit(bool hold) {
  held_ = hold;
  // If drawing is still off, the pending mark stays and setRedraw(true) does the fitting. In the
  // same way, switching drawing on during a hold leaves the fitting to the release.
  if (!hold && redraw_ && fitPending_) fitColumns();
}

int HFlexGrid::TopRow() const {
  // rowAt gives a view row, or -1 when no row lies at the top edge; then the first shown row is
  // reported, or 0 for a grid without data.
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
  // When scrolling goes by items, the bar's value is the index of the top row in the view.
  verticalScrollBar()->setValue(std::max(0, shownRow));
}

void HFlexGrid::setRedraw(bool on) {
  redraw_ = on;
  setUpdatesEnabled(on);
  if (on) {
    // Brings in the texts that setTextMatrix changed without telling the view.
    model_->reset();
    if (fitPending_) fitColumns();
  }
}

// The columns need no new fit, because measuring takes in collapsed rows too. The current row
// keeps its number even if it is no longer shown.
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
  // A press beside the cells leaves the current cell as it was and sends no signal.
  if (!index.isValid()) return;
  // The current cell is set before the signal goes out, so that receivers reading Row() and Col()
  // see the pressed one. Any button but the right one is reported as 1.
  row_ = model_->shown[size_t(index.row())] + 1;
  col_ = index.column();
  emit cellPressed(row_, col_, event->button() == Qt::RightButton ? 2 : 1);
}

}  // namespace ui
