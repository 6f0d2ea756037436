/*
 * Turns a grid point's status, flag and signal-to-noise values into cell colours, and lays out
 * each map as a picture: title, cells by gap row and frequency column, small labels, legend and
 * closing lines. The layout is one template, Draw, run over two surfaces. OnPicture paints through
 * the real picture's cursor, while Extent moves a cursor of its own the same way and records how
 * far the ink reaches, so DrawnSize follows the painted layout. CellsTop and LegendTop work out
 * Draw's vertical positions separately and must change together with it.
 */
#include "gridview/GridMaps.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>

#include "platform/NumberForms.h"
#include "platform/Palette.h"
#include "platform/Picture.h"

namespace gridmaps {

namespace {

constexpr int16_t kNotMeasured = 0x001;
// In cells: the fifth of a cell a legend box is lowered by plus the cell it is high, which
// LegendBox takes off again.
constexpr float kLegendPitch = 1.2f;
const QColor kGrey(128, 128, 128);

int clampByte(int v) { return std::clamp(v, 0, 255); }
bool notMeasured(const GridPoint& p) { return (p.status & kNotMeasured) != 0; }
QColor qb(int n) { return rt::QBColor(n); }

}  // namespace

// Green from the threshold up, red below it, brighter by 6 for each whole dB. At 20 dB above,
// green is 128 + 120 = 248; from 22 dB on it stays at 255. The difference is limited to 100 either
// way before it becomes an integer.
QColor SNColour(const GridPoint& level, float snMin) {
  if (notMeasured(level)) return QColor(0, 0, 0);
  float v = level.SN - snMin;
  v = std::clamp(v, -100.0f, 100.0f);
  const int n = rt::CInt(v);
  if (n >= 0) return QColor(0, clampByte(128 + 6 * n), 0);
  return QColor(clampByte(128 - 6 * n), 0, 0);
}

QColor ResidualColour(const GridPoint& loss, const GridPoint& level) {
  if (notMeasured(loss) || notMeasured(level)) return QColor(0, 0, 0);
  // Single precision, as the residual is kept.
  const float scaled = 1000.0f * loss.SN;
  // Rounded down, so a residual from 0 up to just under 0.001 gives 0, which is white, while
  // -0.0005 already gives -1 and the faintest blue. Red and blue are full at 0.255 either way;
  // 0.05 gives (255, 205, 205).
  const int r = int(std::clamp(std::floor(scaled), -255.0f, 255.0f));
  if (r > 0) return QColor(255, 255 - r, 255 - r);
  return QColor(255 + r, 255 + r, 255);
}

// One colour for a status that may have several bits set: the first match in kOrder wins, so the
// table's order is the ranking. 0x006 meets 0x002 before 0x004 and gives 4. The top four bits are
// masked off, and a status with just bits absent from the table gives 8.
int StatusColourNumber(int16_t status) {
  const int s = status & 0x0FFF;
  if (s == 0) return 10;
  static const std::pair<int, int> kOrder[] = {{0x001, 0},  {0x100, 7}, {0x002, 4},  {0x004, 12}, {0x010, 5},
                                                {0x080, 2},  {0x008, 6}, {0x020, 14}, {0x040, 15}};
  for (const auto& [bit, colour] : kOrder)
    if (s & bit) return colour;
  return 8;
}

// The loss status is tested whole, without a mask, so a single set bit anywhere makes the cell
// black. Otherwise bits 4 to 7 of the level's flags choose the colour.
QColor VelocityStatusColour(const GridPoint& loss, const GridPoint& level) {
  if (loss.status != 0) return QColor(0, 0, 0);
  switch (level.flags & 0xF0) {
    case 0x20: return QColor(0, 255, 255);
    case 0x40: return QColor(0, 255, 0);
    case 0x60: return QColor(255, 0, 0);
    case 0x50: return kGrey;
    default: return QColor(0, 143, 0);
  }
}

// Looks at the low four flag bits alone: 0x0029 is read as 9 and gives 14.
int MaskColourNumber(int16_t flags) {
  switch (flags & 0x0F) {
    case 0: return 0;
    case 1: return 6;
    case 2: return 10;
    case 9: return 14;
    default: return 8;
  }
}

int AttNoColourNumber(const GridPoint& loss, const GridPoint& level) {
  if (notMeasured(loss)) return 0;
  static const int kColour[14] = {0, 5, 1, 2, 3, 6, 8, 12, 13, 9, 10, 11, 14, 15};
  // The number sits in the top four bits. The flags may be negative, and the mask after the shift
  // removes the copied sign bits. 0 is shown as 1, and 14 and 15 as 13, which keeps the index
  // inside the table; 0x7000 gives 7 and colour 12.
  const int a = std::clamp((level.flags >> 12) & 0x0F, 1, 13);
  return kColour[a];
}

int PulseColourNumber(const GridPoint& loss, const GridPoint& level) {
  if (notMeasured(loss)) return 0;
  // Indexed by bits 8 to 11 of the flags, so it needs all sixteen entries. 0x0300 is code 3 and
  // gives colour 10, the legend's 800.
  static const int kColour[16] = {15, 14, 11, 10, 9, 13, 12, 8, 7, 6, 3, 2, 1, 5, 4, 15};
  return kColour[(level.flags >> 8) & 0x0F];
}

MapSizing SizingFor(int highestGapIndex) {
  if (highestGapIndex >= 22) return {3, 10055, 5000};
  return {10, 5055, 0};
}

// The order counts: LegendOf chooses its entries by position in this list, so moving or inserting
// a map means renumbering its cases. The list is built at the first call and the reference stays
// valid afterwards.
const std::vector<MapInfo>& Maps() {
  static const std::vector<MapInfo> maps = {
      {"picSN", "SN SensorLevel", "Signal to Noise (Gap, Freq)", false},
      {"picResidual", "Residual bitmap", "Residual(Gap, Freq)", false},
      {"PicStatus", "StatusMagnitude bitmap", "Status Magnitude (Gap, Freq)", false},
      {"picStatusVelocity", "StatusVelocity bitmap", "Status Velocity vs. Gap(row), Freq(col)", false},
      {"picNextMask", "NextMask bitmap", "Next Mask (Gap, Freq)", false},
      // The step text stays that of the map before.
      {"picThisMask", "NextMask bitmap", "This Mask (Gap, Freq)", true},
      {"picAttNo", "AttNo bitmap", "Attenuation (Gap, Freq)", false},
      {"picNoPulses", "NoPulses bitmap", "# Pulses Collected (Gap, Freq)", false}};
  return maps;
}

// A line holds one entry or two side by side. An index without a case gives an empty legend, and
// Draw then leaves out the trailer as well.
std::vector<LegendLine> LegendOf(int index) {
  auto solid = [](QColor c, const char* t) { return LegendEntry{c, QString::fromLatin1(t), false}; };
  auto outlined = [](QColor c, const char* t) { return LegendEntry{c, QString::fromLatin1(t), true}; };
  // The tab carries the cursor to the next tab stop, so the second boxes line up although the
  // first texts differ in width.
  auto tab = [](QColor c, const char* t) { return LegendEntry{c, QString::fromLatin1(t) + QLatin1Char('\t'), false}; };
  switch (index) {
    case 0:
      return {{solid(QColor(0, 255, 0), "  20 db Above threshold"), {}},
              {solid(QColor(0, 128, 0), "  Above threshold"), {}},
              {solid(QColor(128, 0, 0), "  Below threshold"), {}},
              {solid(QColor(255, 0, 0), "  20 db Below threshold"), {}},
              {solid(QColor(0, 0, 0), "  Not measured"), {}}};
    case 2:
      return {{solid(qb(10), "  Good data     "), solid(qb(0), "  Not measured")},
              {solid(qb(4), "  Lo Signal       "), outlined(qb(7), "  Not computed")},
              {solid(qb(12), "  Lo S/N          "), solid(qb(6), "  Hi sensor loss")},
              {solid(qb(2), "  Lo colloid loss"), solid(qb(5), "  Hi colloid loss")},
              {outlined(qb(14), "  Local outlaw  "), outlined(qb(15), "  Global outlaw")},
              {outlined(qb(8), "  Other problem"), {}}};
    case 3:
      return {{solid(QColor(0, 0, 0), "  Neither TOF or Phase Data available "), {}},
              {solid(QColor(0, 255, 0), "  TOF data valid, phase velocity not computed     "), {}},
              {solid(QColor(0, 255, 255), "  TOF not valid, phase velocity computed "), {}},
              {solid(QColor(255, 0, 255), "  Both TOF and phase data OK  "), {}},
              {solid(QColor(128, 128, 128), "  Neither TOF or phase data valid "), {}}};
    case 6:
      return {{tab(qb(15), "  13"), solid(qb(8), "  6")},   {tab(qb(14), "  12"), solid(qb(6), "  5")},
              {tab(qb(11), "  11"), solid(qb(3), "  4")},   {tab(qb(10), "  10"), solid(qb(2), "  3")},
              {tab(qb(9), "   9"), solid(qb(1), "  2")},    {tab(qb(13), "   8"), solid(qb(5), "  1")},
              {tab(qb(12), "   7"), {}, false}};
    case 7:
      // Codes 0, 1 and 2 (100, 200 and 400 pulses) share the colours of 15 and of two codes
      // no point can have: those entries name the counts that do occur.
      return {{tab(qb(0), "      None"), solid(qb(3), "   100,000")},
              {tab(qb(10), "       800"), solid(qb(2), "   200,000")},
              {tab(qb(9), "    1,600"), solid(qb(1), "   400,000")},
              {tab(qb(13), "    3,200"), solid(qb(5), "   800,000")},
              {tab(qb(12), "    6,400"), solid(qb(4), "     1.6 Mil")},
              {tab(qb(8), "  12,800"), solid(qb(15), "   100 or 3.2 Mil")},
              {tab(qb(7), "  25,000"), solid(qb(14), "       200")},
              {tab(qb(6), "  50,000"), solid(qb(11), "       400")}};
    default: return {};
  }
}

QStringList SNTrailer(float snMin) {
  return {QStringLiteral(" "), QStringLiteral("  S/N Threshold = ") + rt::Format(snMin, QStringLiteral("#0")) +
                                   QStringLiteral(" db")};
}

// Must agree with where the cursor stands in Draw once the title is printed. With 10-pixel cells
// and a line height of 16 it is 5 + 16 = 21, or 32 when an empty line goes first.
double CellsTop(int cell, int lineHeight, bool titleOneLineDown) {
  return titleOneLineDown ? 2.0 * lineHeight : cell / 2.0 + lineHeight;
}

namespace {

// Three significant digits, with an exponent once the number needs more places before the point:
// 0.125 stays as it is, 1234 becomes 1.23e+03.
QString Number(float v) { return QString::number(double(v), 'g', 3); }

// The rows' and columns' texts: small, so that a 10-pixel row holds one.
QFont LabelFont(QFont f) {
  f.setPixelSize(8);
  return f;
}

// Rows count from 0 and columns from 1, so a last row of 0 is still one row but a last column of 0
// is none.
bool HasCells(const MapPlan& plan) { return plan.lastRow >= 0 && plan.lastColumn >= 1; }
bool NamesColumns(const MapPlan& plan) { return HasCells(plan) && !plan.columnLabels.isEmpty(); }

struct Placed {
  QPointF at;  // top left corner
  QString text;
};

// Where the row texts (right of the cells, each level with its row) and the column texts
// (under the cells, each centred on its column) stand; rows and columns closer than their
// texts are named every few, from the first.
std::vector<Placed> PlaceLabels(const QFontMetrics& fm, double c, const MapPlan& plan, double cellsTop) {
  std::vector<Placed> out;
  if (!HasCells(plan)) return out;
  const int lh = fm.height();
  // With a text height of 10 and 3-pixel cells this is 4, so rows 0, 4, 8 and so on are named.
  const int rowsEvery = std::max(1, int(std::ceil(lh / c)));
  // Column f covers f * c to (f + 1) * c, because the cells start one cell in from the left; the
  // texts stand 3 pixels past the last one.
  const double rowsX = (plan.lastColumn + 1) * c + 3;
  bool unitGiven = plan.rowUnit.isEmpty();
  for (int g = 0; g <= plan.lastRow && g < plan.rowLabels.size(); g += rowsEvery) {
    QString text = plan.rowLabels[g];
    // The unit is given once, on the first named row after row zero, whose text is the caller's
    // own.
    if (!unitGiven && g >= 1) text += QLatin1Char(' ') + plan.rowUnit, unitGiven = true;
    // A text taller than its row would rise above the cells at row 0, so it is held at their top
    // edge.
    out.push_back({{rowsX, std::max(cellsTop, cellsTop + g * c + c / 2 - lh / 2.0)}, text});
  }
  if (!NamesColumns(plan)) return out;
  int widest = 0;
  for (const QString& t : plan.columnLabels) widest = std::max(widest, fm.horizontalAdvance(t));
  // The 4 pixels keep neighbouring texts apart: with a widest text of 18 and 10-pixel cells, every
  // third column is named.
  const int columnsEvery = std::max(1, int(std::ceil((widest + 4) / c)));
  const double y = cellsTop + (plan.lastRow + 1) * c + 1;
  double right = 0;
  for (int f = 1; f <= plan.lastColumn && f <= plan.columnLabels.size(); f += columnsEvery) {
    const QString& text = plan.columnLabels[f - 1];
    const double x = std::max(0.0, f * c + c / 2 - fm.horizontalAdvance(text) / 2.0);
    out.push_back({{x, y}, text});
    right = x + fm.horizontalAdvance(text);
  }
  if (!plan.columnUnit.isEmpty()) out.push_back({{right + 3, y}, plan.columnUnit});
  return out;
}

// The room the column texts take under the cells.
double ColumnLabelsHeight(const QFontMetrics& fm, const MapPlan& plan) { return NamesColumns(plan) ? fm.height() + 1 : 0; }

// The picture as Draw uses it, with the small texts in their own font.
class OnPicture {
 public:
  // The cursor members are references to the picture's own, so what Draw assigns moves the real
  // cursor. The picture must outlive this object.
  explicit OnPicture(ui::Picture& pic) : CurrentX(pic.CurrentX), CurrentY(pic.CurrentY), pic_(pic) {}
  double& CurrentX;
  double& CurrentY;
  void Cls() { pic_.Cls(); }
  void PrintStay(const QString& text) { pic_.PrintStay(text); }
  void PrintLine(const QString& text) { pic_.PrintLine(text); }
  void CellBox(double x, double y, double side, const QColor& fill) { pic_.CellBox(x, y, side, fill); }
  void SolidBox(double x, double y, double side, const QColor& colour) { pic_.SolidBox(x, y, side, colour); }
  QFontMetrics labelMetrics() const { return QFontMetrics(LabelFont(pic_.font())); }
  void Labels(const std::vector<Placed>& labels) {
    if (labels.empty()) return;
    // Kept as a copy, since it has to survive the setFont below. Font and cursor are both put back
    // because Draw goes on from the cells' bottom edge in the normal font.
    const QFont font = pic_.font();
    const double x = CurrentX, y = CurrentY;
    pic_.setFont(LabelFont(font));
    for (const Placed& l : labels) CurrentX = l.at.x(), CurrentY = l.at.y(), pic_.PrintStay(l.text);
    pic_.setFont(font);
    CurrentX = x, CurrentY = y;
  }

 private:
  ui::Picture& pic_;
};

// What a map is drawn on: the picture itself, or a stand-in that moves the cursor as the
// picture does (its font, line height and tab stops) and notes how far the ink reaches.
class Extent {
 public:
  explicit Extent(const ui::Picture& like)
      : fm_(like.fontMetrics()), labelFm_(LabelFont(like.font())), h_(like.lineHeight()), tab_(like.tabStop()) {}
  // Draw tests whether this member exists, not its value; setting it to false would change
  // nothing.
  static constexpr bool measures = true;  // the cells' colours are not asked for
  double CurrentX = 0;
  double CurrentY = 0;
  void Cls() { CurrentX = CurrentY = 0; }
  void PrintStay(const QString& text) {
    const QStringList pieces = text.split(QLatin1Char('\t'));
    for (int i = 0; i < pieces.size(); ++i) {
      // Moves to the next stop strictly beyond the cursor: with stops every 48 pixels, both 48 and
      // 50 go to 96.
      if (i > 0) CurrentX = (std::floor(CurrentX / tab_) + 1) * tab_;
      // Trailing blanks leave no ink.
      QString inked = pieces[i];
      while (!inked.isEmpty() && inked.back().isSpace()) inked.chop(1);
      if (!inked.isEmpty()) take(CurrentX + fm_.horizontalAdvance(inked), CurrentY + h_);
      // The cursor advances by the full piece, trailing blanks included, because they still push
      // the next box to the right.
      CurrentX += fm_.horizontalAdvance(pieces[i]);
    }
  }
  void PrintLine(const QString& text) {
    PrintStay(text);
    CurrentX = 0;
    CurrentY += h_;
  }
  void CellBox(double x, double y, double side, const QColor&) { take(x + side, y + side); }
  void SolidBox(double x, double y, double side, const QColor&) { take(x + side, y + side); }
  QFontMetrics labelMetrics() const { return labelFm_; }
  void Labels(const std::vector<Placed>& labels) {
    for (const Placed& l : labels) take(l.at.x() + labelFm_.horizontalAdvance(l.text), l.at.y() + labelFm_.height());
  }
  // Whole pixels up to the ink's right and bottom edges, a box's last pixel line included.
  QSize size() const { return {int(std::ceil(right_)) + 1, int(std::ceil(bottom_)) + 1}; }

 private:
  void take(double right, double bottom) {
    right_ = std::max(right_, right);
    bottom_ = std::max(bottom_, bottom);
  }
  QFontMetrics fm_, labelFm_;
  int h_, tab_;
  double right_ = 0, bottom_ = 0;
};

// One legend box at (x, y + c/5); the cursor ends back at y, just right of the box.
template <class Surface>
void LegendBox(Surface& pic, double c, const LegendEntry& e) {
  const double x = pic.CurrentX, y = pic.CurrentY;
  if (e.outlined)
    pic.CellBox(x, y + c / 5, c, e.colour);
  else
    pic.SolidBox(x, y + c / 5, c, e.colour);
  pic.CurrentX = x + c;
  // With c = 10 and y = 40 the box runs from 42 to 52 and the cursor returns to 42 + 10 - 12 = 40,
  // apart from float rounding. The entry's text thus starts on the line the box belongs to.
  pic.CurrentY = y + c / 5 + c - double(kLegendPitch) * c;
}

template <class Surface>
void Draw(Surface& pic, int cell, const MapPlan& plan) {
  const double c = cell;
  pic.Cls();
  if (plan.titleOneLineDown) {
    pic.PrintLine(QString());
  } else {
    pic.CurrentX = c;
    pic.CurrentY = c / 2;
  }
  pic.PrintLine(plan.title);
  const double cellsTop = pic.CurrentY;
  for (int g = 0; g <= plan.lastRow; ++g) {
    pic.CurrentX = c;
    // The cursor steps down before the row is drawn, hence the - c below. After the last row it
    // stands at the cells' bottom edge, where the column texts and legend follow on.
    pic.CurrentY += c;
    for (int f = 1; f <= plan.lastColumn; ++f) {
      // A measuring surface takes the box without calling plan.colour, so a plan can be measured
      // before its colours can be worked out.
      if constexpr (requires { Surface::measures; })
        pic.CellBox(pic.CurrentX, pic.CurrentY - c, c, QColor());
      else
        pic.CellBox(pic.CurrentX, pic.CurrentY - c, c, plan.colour(f, g));
      pic.CurrentX += c;
    }
  }
  const QFontMetrics labels = pic.labelMetrics();
  pic.Labels(PlaceLabels(labels, c, plan, cellsTop));
  // Labels leaves the cursor where it was, so the room for the column texts is added here.
  pic.CurrentY += ColumnLabelsHeight(labels, plan);
  if (plan.legend.empty()) return;
  pic.CurrentX = c;
  pic.CurrentY += c / 2;
  for (const LegendLine& line : plan.legend) {
    // Needed on each line, since a line printed without an end leaves the cursor behind its text.
    pic.CurrentX = c;
    LegendBox(pic, c, line.first);
    if (!line.second) {
      if (line.endsLine)
        pic.PrintLine(line.first.text);
      else
        pic.PrintStay(line.first.text);
      continue;
    }
    pic.PrintStay(line.first.text);
    pic.CurrentX += c;
    LegendBox(pic, c, *line.second);
    pic.PrintLine(line.second->text);
  }
  for (const QString& text : plan.trailer) pic.PrintLine(text);
}

}  // namespace

void DrawMap(ui::Picture& pic, int cell, const MapPlan& plan) {
  OnPicture surface(pic);
  Draw(surface, cell, plan);
}

// Adds up the same steps as Draw: cells' top, rows, column texts, half a cell. With 10-pixel
// cells, a line height of 16, last row 4 and no column texts it is 21 + 50 + 5 = 76.
double LegendTop(const ui::Picture& like, int cell, const MapPlan& plan) {
  return CellsTop(cell, like.lineHeight(), plan.titleOneLineDown) + (plan.lastRow + 1) * cell +
         ColumnLabelsHeight(QFontMetrics(LabelFont(like.font())), plan) + cell / 2.0;
}

// A row outside the array's bounds, or an array not dimensioned, is named by its row number, so
// there is one label for each row whatever the array holds.
QStringList GapLabels(const rt::Array<float>& gap, int lastRow, const QString& rowZero) {
  QStringList out;
  for (int g = 0; g <= lastRow; ++g)
    out << (g == 0 ? rowZero
                   : gap.dimensioned() && g >= gap.lbound() && g <= gap.ubound() ? Number(gap(g)) : QString::number(g));
  return out;
}

// The first text belongs to column 1, which is why PlaceLabels reads columnLabels[f - 1].
QStringList FrequencyLabels(const rt::Array<float>& freq, int lastColumn) {
  QStringList out;
  for (int f = 1; f <= lastColumn; ++f)
    out << (freq.dimensioned() && f >= freq.lbound() && f <= freq.ubound() ? Number(freq(f)) : QString::number(f));
  return out;
}

// Nothing is painted: the picture lends just its font, line height and tab stops, so these must
// already be the ones it will be drawn with.
QSize DrawnSize(const ui::Picture& like, int cell, const MapPlan& plan) {
  Extent extent(like);
  Draw(extent, cell, plan);
  return extent.size();
}

}  // namespace gridmaps
