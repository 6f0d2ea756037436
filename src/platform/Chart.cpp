#include "platform/Chart.h"

#include "platform/Prompts.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsPathItem>
#include <QPainterPath>
#include <QGraphicsSimpleTextItem>
#include <QGuiApplication>
#include <QImage>
#include <QFontMetrics>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScatterSeries>
#include <QSet>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Palette.h"
#include "platform/RuntimeError.h"

namespace ui {

namespace {

// Colours of the sets that were given none: the table without white and the greys.
constexpr int kDefaultColours[] = {9, 12, 2, 13, 1, 4, 3, 5, 6, 10, 11, 0};
constexpr int kBars = 2;
constexpr int kPointsAlone = 6;
constexpr int kOverlayOwnAxis = 2;
constexpr double kLog2 = 0.30102999566398120;  // the narrowest gap of 1-2-5 ticks, in decades
constexpr double kTol = 1e-9;

Qt::PenStyle penStyleOf(std::optional<int> code) {
  if (!code) return Qt::SolidLine;
  switch (*code) {
    case 3: return Qt::DashLine;
    case 12: return Qt::DotLine;
    default: return Qt::SolidLine;
  }
}

bool finite(double v) { return std::isfinite(v); }

double pow10(int e) { return std::pow(10.0, e); }

// A step of 1, 2 or 5 x 10^e, and its multiples computed without drift (3 x 0.1 is 0.3).
struct Step125 {
  int m = 1;
  int e = 0;
  double value() const { return times(1); }
  double times(long long k) const { return e >= 0 ? double(k * m) * pow10(e) : double(k * m) / pow10(-e); }
  Step125 next() const { return m == 1 ? Step125{2, e} : m == 2 ? Step125{5, e} : Step125{1, e + 1}; }
};

Step125 stepAtLeast(double raw) {
  const int e = int(std::floor(std::log10(raw)));
  const double f = raw / pow10(e);
  if (f <= 1 + kTol) return {1, e};
  if (f <= 2 + kTol) return {2, e};
  if (f <= 5 + kTol) return {5, e};
  return {1, e + 1};
}

// The 1-2-5 values as one ladder: rung n is {1, 2, 5}[n mod 3] x 10^(n div 3).
double rung(int n) {
  const int e = n >= 0 ? n / 3 : -((-n + 2) / 3);
  const int m[] = {1, 2, 5};
  const int i = n - 3 * e;
  return e >= 0 ? m[i] * pow10(e) : m[i] / pow10(-e);
}

int rungAtOrBelow(double v) {
  int n = 3 * int(std::floor(std::log10(v))) + 2;
  while (rung(n) > v * (1 + kTol)) --n;
  return n;
}

int rungAtOrAbove(double v) {
  int n = 3 * int(std::floor(std::log10(v)));
  while (rung(n) < v * (1 - kTol)) ++n;
  return n;
}

// The smallest step that puts no more than `intervals` steps between the ticks, and none
// finer than four digits of the largest value need.
Step125 firstStep(double span, double mag, int intervals) {
  const double minStep = pow10(int(std::floor(std::log10(mag))) - 3);
  return stepAtLeast(std::max(span / intervals, minStep));
}

// Log ticks from lo to hi (both above zero): 1, 2 and 5 of each decade when the narrowest
// gap leaves room for a label, otherwise every k-th decade.
void logTicks(NiceAxis& a, int intervals) {
  const double decades = std::log10(a.max / a.min);
  a.ticks.clear();
  if (decades <= intervals * kLog2 + kTol) {
    a.step = 10;
    for (int n = rungAtOrAbove(a.min); rung(n) <= a.max * (1 + kTol); ++n) a.ticks.push_back(rung(n));
    return;
  }
  const int k = std::max(1, int(std::ceil(decades / intervals - kTol)));
  a.step = pow10(k);
  for (int e = int(std::ceil(std::log10(a.min) - kTol)); pow10(e) <= a.max * (1 + kTol); e += k)
    a.ticks.push_back(pow10(e));
}

}  // namespace

NiceAxis niceAxis(double lo, double hi, bool log, int maxTicks) {
  const int intervals = std::max(1, maxTicks - 1);
  NiceAxis a;
  a.log = log;
  if (log) {
    if (!(lo <= hi) || !(lo > 0) || !finite(hi)) return niceAxis(1, 10, true, maxTicks);
    int nlo = rungAtOrBelow(lo), nhi = rungAtOrAbove(hi);
    if (nlo == nhi) --nlo, ++nhi;
    a.min = rung(nlo), a.max = rung(nhi);
    if (std::log10(a.max / a.min) > intervals * kLog2 + kTol) {
      a.min = pow10(int(std::floor(std::log10(lo) + kTol)));
      a.max = pow10(int(std::ceil(std::log10(hi) - kTol)));
      if (a.max <= a.min) a.max = a.min * 10;
    }
    logTicks(a, intervals);
    return a;
  }
  if (!(lo <= hi) || !finite(lo) || !finite(hi)) return niceAxis(0, 1, false, maxTicks);
  const double mag = std::max(std::abs(lo), std::abs(hi));
  if (mag == 0) return niceAxis(0, 1, false, maxTicks);
  // A single value (one frequency, one gap) stands in the middle of a tenth of itself either
  // side, not of a span its last digit could not tell.
  if (hi == lo) return niceAxis(lo - mag / 10, hi + mag / 10, false, maxTicks);
  const double span = hi - lo;
  Step125 s = firstStep(span, mag, intervals);
  long long kmin = 0, kmax = 1;
  for (;;) {
    const double st = s.value();
    if (span < st) {
      // A series that hardly varies: centred, its spread kept within the middle step.
      const long long h = std::max(1, intervals / 2);
      const long long c = std::llround((lo + hi) / 2 / st);
      kmin = c - h, kmax = c + h;
      if (lo >= 0 && kmin < 0) kmax -= kmin, kmin = 0;
      if (hi <= 0 && kmax > 0) kmin -= kmax, kmax = 0;
      break;
    }
    kmin = (long long)std::floor(lo / st + kTol);
    kmax = (long long)std::ceil(hi / st - kTol);
    if (kmax - kmin <= intervals) break;
    s = s.next();
  }
  a.min = s.times(kmin), a.max = s.times(kmax), a.step = s.value();
  for (long long k = kmin; k <= kmax; ++k) a.ticks.push_back(s.times(k));
  return a;
}

NiceAxis fixedAxis(double min, double max, bool log, int maxTicks) {
  const int intervals = std::max(1, maxTicks - 1);
  if (!(min < max)) return niceAxis(min, max, log, maxTicks);
  NiceAxis a;
  a.log = log, a.min = min, a.max = max;
  if (log) {
    if (!(min > 0)) return niceAxis(max / 10, max, true, maxTicks);
    logTicks(a, intervals);
    return a;
  }
  Step125 s = firstStep(max - min, std::max(std::abs(min), std::abs(max)), intervals);
  long long kmin = 0, kmax = 0;
  for (;;) {
    const double st = s.value();
    kmin = (long long)std::ceil(min / st - kTol);
    kmax = (long long)std::floor(max / st + kTol);
    if (kmax - kmin <= intervals) break;
    s = s.next();
  }
  a.step = s.value();
  for (long long k = kmin; k <= kmax; ++k) a.ticks.push_back(s.times(k));
  return a;
}

QString tickLabel(double value, const NiceAxis& axis) {
  if (axis.log) {
    if (!(value > 0)) return QString();
    const int e = int(std::floor(std::log10(value) + kTol));
    if (e >= -3 && e <= 3) return QString::number(value, 'f', std::max(0, -e));
    return QStringLiteral("%1e%2").arg(std::llround(value / pow10(e))).arg(e);
  }
  const double step = axis.step > 0 ? axis.step : 1;
  const int se = int(std::floor(std::log10(step) + kTol));
  const double mag = std::max(std::abs(axis.min), std::abs(axis.max));
  const bool exponent = mag > 0 && (mag < 1e-3 || mag >= 1e6);
  if (std::abs(value) < step * 1e-6) return exponent ? QStringLiteral("0") : QString::number(0.0, 'f', std::max(0, -se));
  if (exponent) {
    // One exponent for the whole axis, so the labels line up: 0.998e-4 1.000e-4 1.002e-4.
    const int e = int(std::floor(std::log10(mag) + kTol));
    return QString::number(value / pow10(e), 'f', std::max(0, e - se)) + QStringLiteral("e%1").arg(e);
  }
  return QString::number(value, 'f', std::max(0, -se));
}

Chart::Chart(QWidget* parent) : QWidget(parent) {
  chart_ = new QChart;
  chart_->setAnimationOptions(QChart::NoAnimation);
  chart_->setMargins(QMargins(2, 2, 2, 2));
  chart_->setBackgroundRoundness(0);
  // The legend is the chart's own (layoutLegend): Qt's cuts what does not fit in one column.
  chart_->legend()->setVisible(false);
  axisX_ = new QCategoryAxis;
  axisY_ = new QCategoryAxis;
  axisY2_ = new QCategoryAxis;
  for (QCategoryAxis* axis : {axisX_, axisY_, axisY2_}) {
    axis->setLabelsFont(smallFont());
    axis->setTitleFont(smallFont());
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(0, 1);
  }
  chart_->addAxis(axisX_, Qt::AlignBottom);
  chart_->addAxis(axisY_, Qt::AlignLeft);
  chart_->addAxis(axisY2_, Qt::AlignRight);
  axisY2_->setVisible(false);
  // The error bars follow the plot area wherever the chart lays it out.
  connect(chart_, &QChart::plotAreaChanged, this, [this] { layoutErrorBars(); });
  view_ = new QChartView(chart_, this);
  view_->setRenderHint(QPainter::Antialiasing, false);
  view_->setFrameShape(QFrame::Box);
  // A marker drawn across the plot area's edge reaches beyond what its series reports as
  // its own, so a partial repaint left it behind once the series moved: repaint it all.
  view_->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
  view_->setGeometry(rect());
}

Chart::~Chart() = default;

QFont Chart::smallFont() const {
  QFont small = font();
  small.setPixelSize(9);
  return small;
}

int Chart::readableHeight() const {
  const QFontMetrics fm(smallFont());
  const int titleRoom = fm.height() + 6;
  // The x labels take their line and Qt Charts' padding around it; with less, it cuts them
  // to "...".
  const int below = 24 + fm.height() + (bottomTitle_.isEmpty() ? 0 : titleRoom);
  // Three ticks apart as the axis spaces them, and the upright title along the plot.
  const int plot = std::max(6 * fm.height(), leftTitle_.isEmpty() ? 0 : fm.horizontalAdvance(leftTitle_) + 24);
  return below + plot + 8;
}

void Chart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  view_->setGeometry(rect());
  // The ticks and the legend's columns follow the room the chart has.
  if (draws_ > 0) layoutLegend(), layoutAxes(), layoutErrorBars();
}

void Chart::setNumSets(int n) {
  if (n < 0) rt::Raise(rt::ErrInvalidProperty);
  sets_.resize(size_t(n));
  for (Set& s : sets_) s.points.resize(size_t(numPoints_));
  thisSet_ = std::clamp(thisSet_, 1, std::max(1, n));
}

void Chart::setNumPoints(int n) {
  if (n < 0) rt::Raise(rt::ErrInvalidProperty);
  numPoints_ = n;
  for (Set& s : sets_) s.points.resize(size_t(n));
  overlay_.resize(size_t(n));
  thisPoint_ = std::clamp(thisPoint_, 1, std::max(1, n));
}

void Chart::setThisSet(int set) {
  if (set < 1 || set > NumSets()) rt::Raise(rt::ErrInvalidProperty);
  thisSet_ = set;
}

void Chart::setThisPoint(int point) {
  if (point < 1 || point > numPoints_) rt::Raise(rt::ErrInvalidProperty);
  thisPoint_ = point;
}

Chart::Point& Chart::current() {
  if (thisSet_ < 1 || thisSet_ > NumSets() || thisPoint_ < 1 || thisPoint_ > numPoints_)
    rt::Raise(rt::ErrInvalidProperty);
  return sets_[size_t(thisSet_ - 1)].points[size_t(thisPoint_ - 1)];
}

void Chart::afterValue() {
  if (!autoInc_) return;
  if (thisPoint_ < numPoints_) {
    ++thisPoint_;
  } else if (thisSet_ < NumSets()) {
    ++thisSet_;
    thisPoint_ = 1;
  }
}

void Chart::setGraphData(double value) {
  current().value = value;
  afterValue();
}

double Chart::GraphData() const { return pointValue(thisSet_, thisPoint_); }

void Chart::setXPosData(double x) { current().x = x; }

void Chart::setPointFlag(int flag) { current().flag = flag; }

void Chart::setErrorData(double e) { current().error = e; }

void Chart::setSetAxis(int axis) {
  if (thisSet_ < 1 || thisSet_ > NumSets() || axis < 1 || axis > 2) rt::Raise(rt::ErrInvalidProperty);
  sets_[size_t(thisSet_ - 1)].axis = axis;
}

int Chart::SetAxis(int set) const { return set >= 1 && set <= NumSets() ? sets_[size_t(set - 1)].axis : 1; }

void Chart::setMaxTicks(int n) {
  if (n < 2 || n > 11) rt::Raise(rt::ErrInvalidProperty);
  maxTicks_ = n;
}

void Chart::setOverlayData(double value) {
  if (thisPoint_ < 1 || thisPoint_ > numPoints_) rt::Raise(rt::ErrInvalidProperty);
  overlay_[size_t(thisPoint_ - 1)].value = value;
}

void Chart::setOverlayFlag(int flag) {
  if (thisPoint_ < 1 || thisPoint_ > numPoints_) rt::Raise(rt::ErrInvalidProperty);
  overlay_[size_t(thisPoint_ - 1)].flag = flag;
}

void Chart::setLegendText(const QString& text) {
  if (thisSet_ < 1 || thisSet_ > NumSets()) rt::Raise(rt::ErrInvalidProperty);
  sets_[size_t(thisSet_ - 1)].legend = text;
}

QString Chart::LegendText(int set) const {
  return set >= 1 && set <= NumSets() ? sets_[size_t(set - 1)].legend : QString();
}

void Chart::setColorData(int code) {
  if (thisSet_ < 1 || thisSet_ > NumSets()) rt::Raise(rt::ErrInvalidProperty);
  sets_[size_t(thisSet_ - 1)].colour = code;
}

void Chart::setPatternData(int code) {
  if (thisSet_ < 1 || thisSet_ > NumSets()) rt::Raise(rt::ErrInvalidProperty);
  sets_[size_t(thisSet_ - 1)].style = code;
}

void Chart::setDisplayCode(int which, int code) {
  if (which < 1 || which > 2) rt::Raise(rt::ErrInvalidProperty);
  display_[which - 1] = code;
}

int Chart::DisplayCode(int which) const { return which >= 1 && which <= 2 ? display_[which - 1] : 0; }

void Chart::DataReset() {
  for (Set& s : sets_) {
    s.legend.clear();
    std::fill(s.points.begin(), s.points.end(), Point{});
  }
  std::fill(overlay_.begin(), overlay_.end(), Overlay{});
}

void Chart::setPointFlag(int set, int point, int flag) {
  if (set < 1 || point < 1) rt::Raise(rt::ErrInvalidProperty);
  if (point > numPoints_) setNumPoints(point);
  if (set > NumSets()) setNumSets(set);
  sets_[size_t(set - 1)].points[size_t(point - 1)].flag = flag;
}

int Chart::pointFlag(int set, int point) const {
  if (set < 1 || set > NumSets() || point < 1 || point > numPoints_) return 0;
  return sets_[size_t(set - 1)].points[size_t(point - 1)].flag;
}

void Chart::openDataEditor() {
  prompts::ChartTable table;
  table.numSets = NumSets();
  table.numPoints = numPoints_;
  for (const Set& s : sets_) {
    std::vector<double> values;
    for (const Point& p : s.points) values.push_back(p.value);
    table.values.push_back(std::move(values));
  }
  prompts::EditChartData(editorCaption_, table);
  setNumSets(std::max(0, table.numSets));
  setNumPoints(std::max(0, table.numPoints));
  for (size_t s = 0; s < sets_.size() && s < table.values.size(); ++s)
    for (size_t i = 0; i < sets_[s].points.size() && i < table.values[s].size(); ++i)
      sets_[s].points[i].value = table.values[s][i];
}

double Chart::pointValue(int set, int point) const {
  if (set < 1 || set > NumSets() || point < 1 || point > numPoints_) return 0;
  return sets_[size_t(set - 1)].points[size_t(point - 1)].value;
}

double Chart::pointX(int set, int point) const {
  if (set < 1 || set > NumSets() || point < 1 || point > numPoints_) return 0;
  return sets_[size_t(set - 1)].points[size_t(point - 1)].x.value_or(point);
}

void Chart::setDrawMode(int mode) {
  switch (mode) {
    case 2:
    case 3:
      draw();
      break;
    case 4: {
      draw();
      QImage image(size(), QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter p(&image);
      view_->render(&p);
      p.end();
      QGuiApplication::clipboard()->setImage(image);
      break;
    }
    case 6:
      draw();
      if (!writeImageFiles(imageFile_)) rt::Raise(rt::ErrPathFileAccess, QStringLiteral("Path/File access error"));
      break;
    default:
      rt::Raise(rt::ErrInvalidProperty);
  }
}

QXYSeries* Chart::takeSeries(bool scatter, size_t& lineUsed, size_t& scatterUsed, bool right) {
  std::vector<QXYSeries*>& pool = scatter ? scatters_ : lines_;
  size_t& used = scatter ? scatterUsed : lineUsed;
  if (used == pool.size()) {
    QXYSeries* s = scatter ? static_cast<QXYSeries*>(new QScatterSeries) : new QLineSeries;
    chart_->addSeries(s);
    s->attachAxis(axisX_);
    s->attachAxis(axisY_);
    pool.push_back(s);
  }
  QXYSeries* s = pool[used++];
  QCategoryAxis* wanted = right ? axisY2_ : axisY_;
  if (!s->attachedAxes().contains(wanted)) {
    s->detachAxis(right ? axisY_ : axisY2_);
    s->attachAxis(wanted);
  }
  s->setVisible(true);
  return s;
}

QAreaSeries* Chart::takeBars(size_t& used) {
  if (used == bars_.size()) {
    auto* area = new QAreaSeries;
    area->setUpperSeries(new QLineSeries(area));
    area->setLowerSeries(new QLineSeries(area));
    chart_->addSeries(area);
    area->attachAxis(axisX_);
    area->attachAxis(axisY_);
    bars_.push_back(area);
  }
  QAreaSeries* s = bars_[used++];
  s->setVisible(true);
  return s;
}

void Chart::setTopSet(int set) {
  if (set < 0) rt::Raise(rt::ErrInvalidProperty);
  topSet_ = set;
}

// The scene paints series of one kind in the order the chart holds them, the last on top;
// only a series taken out and added again moves up. Those from the first one out of place
// on are moved, so a draw that changes nothing of the order moves nothing.
void Chart::stack(const std::vector<std::vector<QAbstractSeries*>>& bySet, const std::vector<QAbstractSeries*>& overlay) {
  std::vector<QAbstractSeries*> wanted;
  for (size_t k = 0; k < bySet.size(); ++k)
    if (int(k) + 1 != topSet_) wanted.insert(wanted.end(), bySet[k].begin(), bySet[k].end());
  wanted.insert(wanted.end(), overlay.begin(), overlay.end());
  if (topSet_ >= 1 && size_t(topSet_) <= bySet.size())
    wanted.insert(wanted.end(), bySet[size_t(topSet_ - 1)].begin(), bySet[size_t(topSet_ - 1)].end());
  std::vector<QAbstractSeries*> held;
  for (QAbstractSeries* s : chart_->series())
    if (s->isVisible()) held.push_back(s);
  size_t first = 0;
  while (first < wanted.size() && first < held.size() && wanted[first] == held[first]) ++first;
  for (size_t i = first; i < wanted.size(); ++i) {
    QAbstractSeries* s = wanted[i];
    const QList<QAbstractAxis*> axes = s->attachedAxes();
    chart_->removeSeries(s);
    chart_->addSeries(s);
    for (QAbstractAxis* axis : axes) s->attachAxis(axis);
  }
}

void Chart::setPointLabel(int point, const QString& text) {
  if (point < 1) rt::Raise(rt::ErrInvalidProperty);
  if (size_t(point) > pointLabels_.size()) pointLabels_.resize(size_t(point));
  pointLabels_[size_t(point - 1)] = text;
}

namespace {
// The points of a piece less those that land in a cell already taken, over a grid of
// cols x rows cells spanning the piece: what a dense scatter shows anyway.
QList<QPointF> OnePerCell(const QList<QPointF>& points, int cols, int rows) {
  if (points.size() < 2) return points;
  double x0 = points[0].x(), x1 = x0, y0 = points[0].y(), y1 = y0;
  for (const QPointF& p : points) {
    x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x());
    y0 = std::min(y0, p.y()), y1 = std::max(y1, p.y());
  }
  const double sx = x1 > x0 ? cols / (x1 - x0) : 0;
  const double sy = y1 > y0 ? rows / (y1 - y0) : 0;
  QSet<qint64> taken;
  QList<QPointF> kept;
  for (const QPointF& p : points) {
    const qint64 cell = qint64((p.x() - x0) * sx) * (qint64(rows) + 1) + qint64((p.y() - y0) * sy);
    if (!taken.contains(cell)) {
      taken.insert(cell);
      kept.append(p);
    }
  }
  return kept;
}
}  // namespace

void Chart::draw() {
  ++draws_;
  const bool alone = graphType_ == kPointsAlone;
  const bool bars = graphType_ == kBars;
  drawnLog_ = xLog_;
  drawnBars_ = bars;
  // On a log axis the series hold log10 of x; the data kept for the callers stay in x.
  const auto placed = [this](const QPointF& p) {
    return drawnLog_ ? QPointF(std::log10(p.x()), p.y()) : p;
  };
  const auto drawable = [this](double x, double v) { return finite(x) && finite(v) && (!drawnLog_ || x > 0); };
  xData_ = {}, yData_ = {}, overlayData_ = {};
  drawnSets_.assign(sets_.size(), {});
  drawnErrors_.assign(sets_.size(), {});
  errorSeries_.assign(sets_.size(), nullptr);
  errorColours_.clear();
  bool anyRight = false;
  legend_.clear();
  barNames_.clear();
  std::vector<QColor> colours;
  for (size_t k = 0; k < sets_.size(); ++k) {
    const Set& set = sets_[k];
    const bool right = set.axis == 2 && !bars;
    anyRight = anyRight || right;
    Span& ySpan = right ? overlayData_ : yData_;
    // A flagged or undrawable point ends a piece of the curve; points alone and bars are one piece.
    QList<QList<QPointF>> pieces(1);
    for (int i = 0; i < numPoints_; ++i) {
      const Point& p = set.points[size_t(i)];
      const double x = p.x.value_or(i + 1);
      if (p.flag == 1 || !drawable(x, p.value)) {
        if (!alone && !bars && !pieces.back().isEmpty()) pieces.append(QList<QPointF>());
        continue;
      }
      pieces.back().append(QPointF(x, p.value));
      xData_.widen(x), ySpan.widen(p.value);
      if (p.error && finite(*p.error) && *p.error >= 0 && !bars) {
        drawnErrors_[k].append(QLineF(x, p.value - *p.error, x, p.value + *p.error));
        ySpan.widen(p.value - *p.error), ySpan.widen(p.value + *p.error);
      }
      if (bars) {
        const bool named = size_t(i) < pointLabels_.size() && !pointLabels_[size_t(i)].isEmpty();
        const QString name = named ? pointLabels_[size_t(i)] : QString::number(x, 'g', 6);
        if (std::none_of(barNames_.begin(), barNames_.end(), [&](const auto& b) { return b.first == x; }))
          barNames_.emplace_back(x, name);
      }
    }
    if (pieces.size() > 1 && pieces.back().isEmpty()) pieces.removeLast();
    drawnSets_[k] = pieces;
    colours.push_back(rt::QBColor(set.colour.value_or(kDefaultColours[k % std::size(kDefaultColours)])));
    errorColours_.push_back(colours.back());
    // One legend entry a set, and none for an empty legend or a set that draws no point.
    const bool drawsPoint = std::any_of(pieces.begin(), pieces.end(), [](const auto& piece) { return !piece.isEmpty(); });
    if (!set.legend.isEmpty() && drawsPoint)
      legend_.push_back({set.legend, colours.back(), !alone && !bars ? std::optional(penStyleOf(set.style)) : std::nullopt});
  }
  if (thin_ && !bars) thinDrawnSets();
  size_t lineUsed = 0, scatterUsed = 0, barsUsed = 0;
  std::vector<std::vector<QAbstractSeries*>> seriesOf(sets_.size());
  std::vector<QAbstractSeries*> overlaySeries;
  if (bars) {
    // Bars stand on zero; side by side when several sets share a position.
    yData_.widen(0);
    std::sort(barNames_.begin(), barNames_.end());
    double gap = 1;
    for (size_t i = 1; i < barNames_.size(); ++i)
      gap = i == 1 ? barNames_[i].first - barNames_[i - 1].first : std::min(gap, barNames_[i].first - barNames_[i - 1].first);
    if (!barNames_.empty()) xData_.widen(barNames_.front().first - gap / 2), xData_.widen(barNames_.back().first + gap / 2);
    const double base = yMin_ && yMax_ && *yMin_ < *yMax_ ? std::clamp(0.0, *yMin_, *yMax_) : 0.0;
    const double width = gap * 0.6 / std::max<size_t>(1, sets_.size());
    for (size_t k = 0; k < sets_.size(); ++k) {
      QAreaSeries* area = takeBars(barsUsed);
      seriesOf[k].push_back(area);
      QList<QPointF> upper, lower;
      QList<QPointF> points = drawnSets_[k].front();
      std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
      const double shift = (double(k) - (double(sets_.size()) - 1) / 2) * width;
      for (const QPointF& p : points) {
        const double left = p.x() + shift - width / 2, right = left + width;
        upper << placed({left, base}) << placed({left, p.y()}) << placed({right, p.y()}) << placed({right, base});
      }
      if (!upper.isEmpty()) lower << upper.front() << upper.back();
      area->upperSeries()->replace(upper);
      area->lowerSeries()->replace(lower);
      area->setName(sets_[k].legend);
      area->setColor(colours[k]);
      area->setBorderColor(colours[k].darker(150));
    }
  } else {
    for (size_t k = 0; k < sets_.size(); ++k) {
      const QList<QList<QPointF>>& pieces = drawnSets_[k];
      for (const QList<QPointF>& piece : pieces) {
        QXYSeries* s = takeSeries(alone, lineUsed, scatterUsed, sets_[k].axis == 2);
        seriesOf[k].push_back(s);
        if (!errorSeries_[k]) errorSeries_[k] = s;
        QList<QPointF> shown;
        shown.reserve(piece.size());
        for (const QPointF& p : piece) shown.append(placed(p));
        if (alone && squareMarkers_) shown = OnePerCell(shown, std::max(1, width()), std::max(1, height()));
        s->replace(shown);
        s->setName(sets_[k].legend);
        if (alone) {
          auto* sc = static_cast<QScatterSeries*>(s);
          sc->setMarkerSize(6);
          sc->setMarkerShape(squareMarkers_ ? QScatterSeries::MarkerShapeRectangle : QScatterSeries::MarkerShapeCircle);
          sc->setColor(colours[k]);
          sc->setBorderColor(colours[k]);
        } else {
          s->setPen(QPen(colours[k], sets_[k].style == 13 ? 2.0 : 1.0, penStyleOf(sets_[k].style)));
          s->setPointsVisible(true);
          s->setMarkerSize(4);
        }
      }
    }
  }
  for (auto& pieces : drawnSets_)
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [](const auto& p) { return p.isEmpty(); }), pieces.end());
  // The overlay on its own right-hand scale, over the x positions of set 1.
  drawnOverlay_.clear();
  size_t overlayUsed = 0;
  if (overlayType_ == kOverlayOwnAxis) {
    QList<QList<QPointF>> pieces(1);
    for (int i = 0; i < numPoints_; ++i) {
      const Overlay& o = overlay_[size_t(i)];
      const double x = sets_.empty() ? i + 1 : sets_[0].points[size_t(i)].x.value_or(i + 1);
      if (o.flag == 1 || !drawable(x, o.value)) {
        if (!pieces.back().isEmpty()) pieces.append(QList<QPointF>());
        continue;
      }
      pieces.back().append(QPointF(x, o.value));
      overlayData_.widen(o.value);
      xData_.widen(x);
    }
    for (const QList<QPointF>& piece : pieces) {
      if (piece.isEmpty()) continue;
      if (overlayUsed == overlays_.size()) {
        QXYSeries* s = new QLineSeries;
        chart_->addSeries(s);
        s->attachAxis(axisX_);
        s->attachAxis(axisY2_);
        s->setPen(QPen(Qt::black, 2.0));
        overlays_.push_back(s);
      }
      QXYSeries* s = overlays_[overlayUsed++];
      s->setVisible(true);
      overlaySeries.push_back(s);
      QList<QPointF> shown;
      for (const QPointF& p : piece) shown.append(placed(p));
      s->replace(shown);
      drawnOverlay_.append(piece);
    }
  }
  overlayShown_ = !drawnOverlay_.isEmpty();
  rightShown_ = overlayShown_ || anyRight || rightAxis_;
  // Series of the pools that this draw did not need.
  for (size_t i = overlayUsed; i < overlays_.size(); ++i) overlays_[i]->clear(), overlays_[i]->setVisible(false);
  for (size_t i = lineUsed; i < lines_.size(); ++i) lines_[i]->clear(), lines_[i]->setVisible(false);
  for (size_t i = scatterUsed; i < scatters_.size(); ++i) scatters_[i]->clear(), scatters_[i]->setVisible(false);
  for (size_t i = barsUsed; i < bars_.size(); ++i)
    bars_[i]->upperSeries()->clear(), bars_[i]->lowerSeries()->clear(), bars_[i]->setVisible(false);
  stack(seriesOf, overlaySeries);
  axisX_->setTitleText(bottomTitle_);
  axisY_->setTitleText(leftTitle_);
  axisY2_->setTitleText(rightTitle_);
  settle();
  layoutLegend();
  layoutAxes();
  layoutErrorBars();
  update();
}

// Each set's error bars as one path over its curve: a vertical line with short caps, placed
// by the set's own series, so they follow its axes.
void Chart::layoutErrorBars() {
  while (errorPaths_.size() < drawnErrors_.size()) {
    errorPaths_.push_back(new QGraphicsPathItem(chart_));
    errorPaths_.back()->setZValue(5);
  }
  const auto placed = [this](double x, double y) { return QPointF(drawnLog_ ? std::log10(x) : x, y); };
  for (size_t k = 0; k < errorPaths_.size(); ++k) {
    QGraphicsPathItem* item = errorPaths_[k];
    const bool shown = k < drawnErrors_.size() && !drawnErrors_[k].isEmpty() && errorSeries_[k];
    item->setVisible(shown);
    if (!shown) continue;
    QPainterPath path;
    const QRectF area = chart_->plotArea();
    for (const QLineF& bar : drawnErrors_[k]) {
      const QPointF lo = chart_->mapToPosition(placed(bar.x1(), bar.y1()), errorSeries_[k]);
      const QPointF hi = chart_->mapToPosition(placed(bar.x2(), bar.y2()), errorSeries_[k]);
      const double top = std::max(area.top(), std::min(lo.y(), hi.y()));
      const double bottom = std::min(area.bottom(), std::max(lo.y(), hi.y()));
      if (top > bottom) continue;
      path.moveTo(lo.x(), top), path.lineTo(lo.x(), bottom);
      path.moveTo(lo.x() - 3, top), path.lineTo(lo.x() + 3, top);
      path.moveTo(lo.x() - 3, bottom), path.lineTo(lo.x() + 3, bottom);
    }
    item->setPen(QPen(k < errorColours_.size() ? errorColours_[k] : QColor(Qt::black), 1.0));
    item->setPath(path);
  }
}

// A chart that is not on screen has never laid itself out at its size: its view and scene
// are given it here, so the ticks, the legend and the images follow the size it has.
void Chart::settle() {
  const QSize sz = size();
  view_->setGeometry(QRect(QPoint(0, 0), sz));
  if (view_->testAttribute(Qt::WA_PendingResizeEvent) || (!isVisible() && chart_->size() != QSizeF(view_->viewport()->size()))) {
    QResizeEvent resized(sz, QSize());
    QCoreApplication::sendEvent(view_, &resized);
    view_->setAttribute(Qt::WA_PendingResizeEvent, false);
  }
  const QSizeF scene = view_->viewport()->size().isEmpty() ? QSizeF(sz) : QSizeF(view_->viewport()->size());
  if (chart_->size() != scene) chart_->resize(scene);
  if (view_->sceneRect() != QRectF(QPointF(0, 0), scene)) view_->setSceneRect(QRectF(QPointF(0, 0), scene));
}

namespace {

// How many ticks an axis of that many pixels carries, a label every perLabel pixels.
int ticksAlong(double pixels, double perLabel) { return std::clamp(int(pixels / perLabel) + 1, 2, 11); }

// An axis shown as labelled ticks; rebuilt only when its ticks change.
void showAxis(QCategoryAxis* axis, const NiceAxis& a, const std::vector<std::pair<double, QString>>& named = {}) {
  const auto at = [&](double v) { return a.log ? std::log10(v) : v; };
  QStringList labels;
  std::vector<double> ends;
  if (named.empty()) {
    for (double t : a.ticks) labels << tickLabel(t, a), ends.push_back(at(t));
  } else {
    for (const auto& [x, name] : named) labels << name, ends.push_back(at(x));
  }
  const double lo = at(a.min), hi = at(a.max);
  if (axis->categoriesLabels() == labels && axis->min() == lo && axis->max() == hi) return;
  for (const QString& l : axis->categoriesLabels()) axis->remove(l);
  axis->setStartValue(lo);
  for (int i = 0; i < labels.size(); ++i) axis->append(labels[i], ends[size_t(i)]);
  axis->setRange(lo, hi);
}

}  // namespace

void Chart::layoutAxes() {
  const QFontMetrics fm(smallFont());
  const auto widest = [&](const NiceAxis& a) {
    int w = 0;
    for (double t : a.ticks) w = std::max(w, fm.horizontalAdvance(tickLabel(t, a)));
    return w;
  };
  // The y axes first: their labels take room from the x axis.
  const int titleRoom = fm.height() + 6;
  const double plotH = std::max(40, height() - 12 - fm.height() - (bottomTitle_.isEmpty() ? 0 : titleRoom));
  const int yTicks = std::min(maxTicks_, ticksAlong(plotH, 3 * fm.height()));
  shownY_ = yMin_ && yMax_ && *yMin_ < *yMax_ ? fixedAxis(*yMin_, *yMax_, false, yTicks)
                                              : niceAxis(yData_.lo, yData_.hi, false, yTicks);
  double plotW = width() - 24 - legendWidth_ - widest(shownY_) - (leftTitle_.isEmpty() ? 0 : titleRoom);
  if (rightShown_) {
    shownY2_ = niceAxis(overlayData_.lo, overlayData_.hi, false, yTicks);
    plotW -= widest(shownY2_) + 8 + (rightTitle_.isEmpty() ? 0 : titleRoom);
  }
  plotW = std::max(40.0, plotW);
  // As many x ticks as leave each label whole and clear of its neighbours: Qt Charts cuts a
  // label wider than the axis's width over its ticks and one more.
  const bool fixedX = xMin_ && xMax_ && *xMin_ < *xMax_ && (!drawnLog_ || *xMin_ > 0);
  for (int n = xTicks_ >= 2 ? std::min(xTicks_, maxTicks_) : maxTicks_; n >= 2; --n) {
    shownX_ = fixedX ? fixedAxis(*xMin_, *xMax_, drawnLog_, n) : niceAxis(xData_.lo, xData_.hi, drawnLog_, n);
    const auto at = [&](double v) { return shownX_.log ? std::log10(v) : v; };
    const double scale = plotW / (at(shownX_.max) - at(shownX_.min));
    const double room = plotW / double(shownX_.ticks.size() + 1) - 10;
    bool clear = true;
    for (size_t i = 0; i < shownX_.ticks.size() && clear; ++i) {
      const int w = fm.boundingRect(tickLabel(shownX_.ticks[i], shownX_)).width() + 2;
      clear = w <= room;
      if (i > 0) {
        const double gap = (at(shownX_.ticks[i]) - at(shownX_.ticks[i - 1])) * scale;
        clear = clear && gap >= (w + fm.horizontalAdvance(tickLabel(shownX_.ticks[i - 1], shownX_))) / 2.0 + 6;
      }
    }
    if (clear) break;
  }
  if (drawnBars_ && !fixedX && xData_.lo <= xData_.hi) shownX_.min = xData_.lo, shownX_.max = xData_.hi;
  // The label of the last tick stands centred on the plot's right edge: half of it needs
  // room beyond the edge, or the chart's frame cuts it.
  if (!rightShown_ && !drawnBars_ && !shownX_.ticks.empty()) {
    const int half = (fm.horizontalAdvance(tickLabel(shownX_.ticks.back(), shownX_)) + 1) / 2;
    chart_->setMargins(QMargins(2, 2, std::max(2 + legendWidth_, half + 4), 2));
  }
  pointNames_.clear();
  // An axis that names its points by their labels counts nothing while it has none: one
  // blank tick, so that Qt Charts still lays out its line and its title.
  if (pointLabelAxis_ && !drawnBars_ && !(xData_.lo <= xData_.hi)) pointNames_.emplace_back(shownX_.max, QString());
  if (pointLabelAxis_ && !drawnBars_ && !drawnLog_ && !pointLabels_.empty() && xData_.lo <= xData_.hi) {
    // Every how many points a label stands clear of the next one.
    int wide = 0;
    for (const QString& t : pointLabels_) wide = std::max(wide, fm.horizontalAdvance(t));
    const int first = std::max(1, int(std::ceil(xData_.lo))), last = std::min(int(pointLabels_.size()), int(xData_.hi));
    // Clear of one another, and whole: Qt Charts gives a category label the axis's width
    // over its labels and one more, less its padding, and cuts a wider one to "...".
    const int count = std::max(1, std::min(int(plotW / double(wide + 16)), int(plotW / double(wide + 12)) - 1));
    const int every = std::max(1, (last - first + count) / count);
    std::vector<double> ticks;
    QSet<QString> seen;  // the axis holds each label once; a point without one keeps its number
    for (int x = first; x <= last; x += every) {
      const QString& label = pointLabels_[size_t(x - 1)];
      if (label.isEmpty() || seen.contains(label)) continue;
      seen.insert(label);
      pointNames_.emplace_back(double(x), label);
      ticks.push_back(double(x));
    }
    if (!ticks.empty()) {
      // Half a point's room on either side, so the first and last labels stand whole.
      shownX_.min = std::min(double(first) - 0.5, xData_.lo);
      shownX_.max = std::max(double(last) + 0.5, xData_.hi);
      shownX_.ticks = ticks;
      shownX_.step = every;
      const int half = (wide + 1) / 2;
      chart_->setMargins(QMargins(std::max(2, half - 20), 2, std::max(2 + legendWidth_, half + 4), 2));
    }
  }
  // Named points stand clear of one another as placed above; one name alone may be wider
  // than the room Qt Charts would leave it.
  axisX_->setTruncateLabels(pointNames_.empty());
  showAxis(axisX_, shownX_, drawnBars_ ? barNames_ : pointNames_);
  showAxis(axisY_, shownY_);
  axisY2_->setVisible(rightShown_);
  if (rightShown_) showAxis(axisY2_, shownY2_);
}

// The legend right of the plot, top to bottom and then in further columns; a smaller font
// before it takes more than half the chart's width.
void Chart::layoutLegend() {
  const int pad = 4, swatch = 12;
  const int n = int(legend_.size());
  QFont f = smallFont();
  int rows = 1, colW = 0, lineH = 0;
  legendWidth_ = 0;
  if (n > 0) {
    for (int px = 9; px >= 7; --px) {
      f.setPixelSize(px);
      const QFontMetrics fm(f);
      lineH = fm.height() + 2;
      rows = std::max(1, (height() - 2 * pad) / lineH);
      int textW = 0;
      for (const LegendEntry& e : legend_) textW = std::max(textW, fm.horizontalAdvance(e.text));
      colW = swatch + 3 + textW + 6;
      legendWidth_ = (n + rows - 1) / rows * colW + pad;
      if (legendWidth_ <= width() / 2) break;
    }
  }
  chart_->setMargins(QMargins(2, 2, 2 + legendWidth_, 2));
  while (swatches_.size() < legend_.size()) {
    swatches_.push_back(new QGraphicsPathItem(chart_));
    legendTexts_.push_back(new QGraphicsSimpleTextItem(chart_));
    swatches_.back()->setZValue(10), legendTexts_.back()->setZValue(10);
  }
  const int shownRows = std::min(n, rows);
  const double top = std::max(double(pad), (chart_->size().height() - shownRows * lineH) / 2);
  const double left = chart_->size().width() - legendWidth_;
  for (size_t i = 0; i < swatches_.size(); ++i) {
    const bool shown = i < legend_.size();
    swatches_[i]->setVisible(shown), legendTexts_[i]->setVisible(shown);
    if (!shown) continue;
    const double x = left + double(int(i) / rows) * colW, y = top + double(int(i) % rows) * lineH;
    // A square for points and bars; for a line, the line in its pen through a point.
    const LegendEntry& e = legend_[i];
    const double mid = y + lineH / 2.0;
    QPainterPath path;
    if (e.line) {
      path.moveTo(x, mid);
      path.lineTo(x + swatch, mid);
      path.addRect(x + swatch / 2.0 - 2, mid - 2, 4, 4);
      swatches_[i]->setPen(QPen(e.colour, 1.0, *e.line));
    } else {
      path.addRect(x + 2, mid - 4, 8, 8);
      swatches_[i]->setPen(QPen(e.colour.darker(150)));
    }
    swatches_[i]->setPath(path);
    swatches_[i]->setBrush(e.colour);
    legendTexts_[i]->setFont(f);
    legendTexts_[i]->setText(legend_[i].text);
    legendTexts_[i]->setPos(x + swatch + 3, y);
  }
}

bool Chart::writeImageFiles(const QString& baseName) {
  if (baseName.isEmpty()) return false;
  if (size().isEmpty()) resize(320, 240);
  const QSize sz = size();
  settle();
  layoutLegend();
  layoutAxes();
  if (chart_->layout()) chart_->layout()->activate();
  layoutErrorBars();
  QImage image(sz, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    view_->render(&p);
  }
  const bool png = image.save(baseName + QStringLiteral(".png"), "PNG");
  QSvgGenerator svg;
  svg.setFileName(baseName + QStringLiteral(".svg"));
  svg.setSize(sz);
  svg.setViewBox(QRect(QPoint(0, 0), sz));
  bool svgOk = false;
  {
    QPainter p;
    svgOk = p.begin(&svg);
    if (svgOk) view_->render(&p);
  }
  return png && svgOk;
}

QList<QList<QPointF>> Chart::drawnPieces(int set) const {
  if (set < 1 || set > int(drawnSets_.size())) return {};
  return drawnSets_[size_t(set - 1)];
}

QList<QList<QPointF>> Chart::drawnOverlay() const { return drawnOverlay_; }

QPointF Chart::yRange() const { return {shownY_.min, shownY_.max}; }
QPointF Chart::xRange() const { return {shownX_.min, shownX_.max}; }
QPointF Chart::y2Range() const { return {shownY2_.min, shownY2_.max}; }

QList<QLineF> Chart::drawnErrorBars(int set) const {
  if (set < 1 || set > int(drawnErrors_.size())) return {};
  return drawnErrors_[size_t(set - 1)];
}

QList<QRect> Chart::legendBoxes() const {
  QList<QRect> out;
  const QPoint origin = view_->viewport()->mapTo(const_cast<Chart*>(this), QPoint(0, 0));
  for (size_t i = 0; i < legend_.size() && i < swatches_.size(); ++i) {
    const QRectF scene = swatches_[i]->sceneBoundingRect() | legendTexts_[i]->sceneBoundingRect();
    out.append(view_->mapFromScene(scene).boundingRect().translated(origin));
  }
  return out;
}

}  // namespace ui

namespace ui {

QList<QPointF> thinPerColumn(const QList<QPointF>& piece, double x0, double x1, int columns) {
  columns = std::max(1, columns);
  if (piece.size() <= 4 * columns || !(x1 > x0)) return piece;
  QList<QPointF> out;
  out.reserve(4 * columns + 4);
  const double perColumn = columns / (x1 - x0);
  qsizetype start = 0;
  while (start < piece.size()) {
    const auto column = [&](qsizetype i) { return std::floor((piece[i].x() - x0) * perColumn); };
    const double c = column(start);
    qsizetype end = start, lo = start, hi = start;
    while (end + 1 < piece.size() && column(end + 1) == c) {
      ++end;
      if (piece[end].y() < piece[lo].y()) lo = end;
      if (piece[end].y() > piece[hi].y()) hi = end;
    }
    qsizetype keep[] = {start, lo, hi, end};
    std::sort(std::begin(keep), std::end(keep));
    for (size_t k = 0; k < 4; ++k)
      if (k == 0 || keep[k] != keep[k - 1]) out.append(piece[keep[k]]);
    start = end + 1;
  }
  return out;
}

void Chart::thinDrawnSets() {
  if (!(xData_.hi > xData_.lo)) return;
  const double x0 = drawnLog_ ? std::log10(xData_.lo) : xData_.lo;
  const double x1 = drawnLog_ ? std::log10(xData_.hi) : xData_.hi;
  const int columns = std::max(1, width());
  for (auto& pieces : drawnSets_)
    for (QList<QPointF>& piece : pieces) {
      if (!drawnLog_) {
        piece = thinPerColumn(piece, x0, x1, columns);
        continue;
      }
      QList<QPointF> logged;
      for (const QPointF& p : piece) logged.append(QPointF(std::log10(p.x()), p.y()));
      logged = thinPerColumn(logged, x0, x1, columns);
      piece.clear();
      for (const QPointF& p : logged) piece.append(QPointF(std::pow(10.0, p.x()), p.y()));
    }
}

void Chart::setSetValues(int set, const std::vector<std::optional<float>>& values) {
  if (set < 1 || set > NumSets() || int(values.size()) != numPoints_) rt::Raise(rt::ErrInvalidProperty);
  std::vector<Point>& points = sets_[size_t(set - 1)].points;
  for (size_t i = 0; i < values.size(); ++i) {
    Point& p = points[i];
    p.x = double(i + 1);
    p.flag = values[i] ? 0 : 1;
    p.value = values[i] ? double(*values[i]) : 0.0;
  }
}

void Chart::setPointClicks(bool on) {
  if (on && !pointClicks_) view_->viewport()->installEventFilter(this);
  if (!on && pointClicks_) view_->viewport()->removeEventFilter(this);
  pointClicks_ = on;
}

std::optional<std::pair<int, int>> Chart::pointAt(const QPoint& pixel) const {
  QXYSeries* series = !lines_.empty() ? lines_.front() : !scatters_.empty() ? scatters_.front() : nullptr;
  if (!series || drawnBars_) return std::nullopt;
  const QPointF at = view_->mapToScene(view_->viewport()->mapFrom(this, pixel));
  constexpr double kReach = 5;  // pixels
  double best = kReach * kReach;
  std::optional<std::pair<int, int>> found;
  for (size_t k = 0; k < sets_.size(); ++k) {
    const Set& set = sets_[k];
    for (int i = 0; i < numPoints_; ++i) {
      const Point& p = set.points[size_t(i)];
      const double x = p.x.value_or(i + 1);
      if (p.flag == 1 || !std::isfinite(x) || !std::isfinite(p.value) || (drawnLog_ && x <= 0)) continue;
      const QPointF shown = chart_->mapToPosition(QPointF(drawnLog_ ? std::log10(x) : x, p.value), series);
      const double dx = shown.x() - at.x(), dy = shown.y() - at.y();
      if (dx * dx + dy * dy <= best) {
        best = dx * dx + dy * dy;
        found = std::make_pair(int(k) + 1, i + 1);
      }
    }
  }
  return found;
}

bool Chart::eventFilter(QObject* watched, QEvent* event) {
  if (pointClicks_ && watched == view_->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() == Qt::LeftButton)
      if (const auto hit = pointAt(mapFrom(view_->viewport(), press->position().toPoint())))
        emit pointClicked(hit->first, hit->second);
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace ui
