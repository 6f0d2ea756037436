#include "platform/Chart.h"

#include "platform/Prompts.h"

#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGuiApplication>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QResizeEvent>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Palette.h"
#include "platform/RuntimeError.h"

namespace ui {

namespace {

// Colours of the sets that were given none: the table without white and the greys.
constexpr int kDefaultColours[] = {9, 12, 2, 13, 1, 4, 3, 5, 6, 10, 11, 0};
constexpr int kPointsAlone = 6;
constexpr int kOverlayOwnAxis = 2;

Qt::PenStyle penStyleOf(std::optional<int> code) {
  if (!code) return Qt::SolidLine;
  switch (*code) {
    case 3: return Qt::DashLine;
    case 12: return Qt::DotLine;
    default: return Qt::SolidLine;
  }
}

bool finite(double v) { return std::isfinite(v); }

// Range of the values drawn, widened a little so no point sits on the frame.
QPointF fitted(double lo, double hi) {
  if (!(lo <= hi)) return {0, 1};
  if (lo == hi) return {lo - 1, hi + 1};
  const double pad = (hi - lo) * 0.05;
  return {lo - pad, hi + pad};
}

}  // namespace

Chart::Chart(QWidget* parent) : QWidget(parent) {
  chart_ = new QChart;
  chart_->setAnimationOptions(QChart::NoAnimation);
  chart_->setMargins(QMargins(2, 2, 2, 2));
  chart_->setBackgroundRoundness(0);
  QFont small = font();
  small.setPixelSize(9);
  chart_->legend()->setFont(small);
  chart_->legend()->setAlignment(Qt::AlignRight);
  chart_->legend()->setMarkerShape(QLegend::MarkerShapeRectangle);
  axisX_ = new QValueAxis;
  axisY_ = new QValueAxis;
  axisY2_ = new QValueAxis;
  for (QValueAxis* axis : {axisX_, axisY_, axisY2_}) {
    axis->setLabelsFont(small);
    axis->setTitleFont(small);
    axis->setTickCount(5);
    axis->setLabelFormat(QStringLiteral("%.4g"));
  }
  chart_->addAxis(axisX_, Qt::AlignBottom);
  chart_->addAxis(axisY_, Qt::AlignLeft);
  chart_->addAxis(axisY2_, Qt::AlignRight);
  axisY2_->setVisible(false);
  view_ = new QChartView(chart_, this);
  view_->setRenderHint(QPainter::Antialiasing, false);
  view_->setFrameShape(QFrame::Box);
  view_->setGeometry(rect());
}

Chart::~Chart() = default;

void Chart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  view_->setGeometry(rect());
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

QXYSeries* Chart::takeSeries(bool scatter, size_t& lineUsed, size_t& scatterUsed) {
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
  s->setVisible(true);
  return s;
}

void Chart::draw() {
  ++draws_;
  const bool alone = graphType_ == kPointsAlone;
  size_t lineUsed = 0, scatterUsed = 0;
  double ylo = std::numeric_limits<double>::infinity(), yhi = -ylo;
  double xlo = ylo, xhi = -ylo;
  auto widen = [&](const QPointF& p) {
    ylo = std::min(ylo, p.y()), yhi = std::max(yhi, p.y());
    xlo = std::min(xlo, p.x()), xhi = std::max(xhi, p.x());
  };
  drawnSets_.assign(sets_.size(), {});
  QList<QLegendMarker*> shownMarkers, hiddenMarkers;
  for (size_t k = 0; k < sets_.size(); ++k) {
    const Set& set = sets_[k];
    // A flagged or non-finite point ends a piece of the curve; points alone are one piece.
    QList<QList<QPointF>> pieces(1);
    for (int i = 0; i < numPoints_; ++i) {
      const Point& p = set.points[size_t(i)];
      const double x = p.x.value_or(i + 1);
      if (p.flag == 1 || !finite(p.value) || !finite(x)) {
        if (!alone && !pieces.back().isEmpty()) pieces.append(QList<QPointF>());
        continue;
      }
      pieces.back().append(QPointF(x, p.value));
      widen(pieces.back().back());
    }
    if (pieces.size() > 1 && pieces.back().isEmpty()) pieces.removeLast();
    const QColor colour = rt::QBColor(set.colour.value_or(kDefaultColours[k % std::size(kDefaultColours)]));
    for (qsizetype n = 0; n < pieces.size(); ++n) {
      QXYSeries* s = takeSeries(alone, lineUsed, scatterUsed);
      s->replace(pieces[n]);
      s->setName(set.legend);
      if (alone) {
        auto* sc = static_cast<QScatterSeries*>(s);
        sc->setMarkerSize(6);
        sc->setColor(colour);
        sc->setBorderColor(colour);
      } else {
        s->setPen(QPen(colour, set.style == 13 ? 2.0 : 1.0, penStyleOf(set.style)));
        s->setPointsVisible(true);
        s->setMarkerSize(4);
      }
      drawnSets_[k].push_back(s);
      // One legend entry a set, and none for an empty legend.
      for (QLegendMarker* m : chart_->legend()->markers(s))
        (n == 0 && !set.legend.isEmpty() ? shownMarkers : hiddenMarkers).append(m);
    }
  }
  // The overlay on its own right-hand scale, over the x positions of set 1.
  drawnOverlay_.clear();
  double olo = std::numeric_limits<double>::infinity(), ohi = -olo;
  if (overlayType_ == kOverlayOwnAxis) {
    QList<QList<QPointF>> pieces(1);
    for (int i = 0; i < numPoints_; ++i) {
      const Overlay& o = overlay_[size_t(i)];
      const double x = sets_.empty() ? i + 1 : sets_[0].points[size_t(i)].x.value_or(i + 1);
      if (o.flag == 1 || !finite(o.value) || !finite(x)) {
        if (!pieces.back().isEmpty()) pieces.append(QList<QPointF>());
        continue;
      }
      pieces.back().append(QPointF(x, o.value));
      olo = std::min(olo, o.value), ohi = std::max(ohi, o.value);
      xlo = std::min(xlo, x), xhi = std::max(xhi, x);
    }
    if (pieces.size() > 1 && pieces.back().isEmpty()) pieces.removeLast();
    for (const QList<QPointF>& piece : pieces) {
      if (drawnOverlay_.size() == overlays_.size()) {
        QXYSeries* s = new QLineSeries;
        chart_->addSeries(s);
        s->attachAxis(axisX_);
        s->attachAxis(axisY2_);
        s->setPen(QPen(Qt::black, 2.0));
        overlays_.push_back(s);
      }
      QXYSeries* s = overlays_[drawnOverlay_.size()];
      s->setVisible(true);
      s->replace(piece);
      drawnOverlay_.push_back(s);
    }
  }
  for (size_t i = drawnOverlay_.size(); i < overlays_.size(); ++i) overlays_[i]->clear(), overlays_[i]->setVisible(false);
  // Series of the pools that this draw did not need.
  for (size_t i = lineUsed; i < lines_.size(); ++i) lines_[i]->clear(), lines_[i]->setVisible(false);
  for (size_t i = scatterUsed; i < scatters_.size(); ++i) scatters_[i]->clear(), scatters_[i]->setVisible(false);
  for (QLegendMarker* m : chart_->legend()->markers()) m->setVisible(false);
  for (QLegendMarker* m : shownMarkers) m->setVisible(true);
  chart_->legend()->setVisible(!shownMarkers.isEmpty());

  if (yMin_ && yMax_ && *yMin_ < *yMax_) {
    axisY_->setRange(*yMin_, *yMax_);
  } else {
    const QPointF y = fitted(ylo, yhi);
    axisY_->setRange(y.x(), y.y());
  }
  if (xMin_ && xMax_ && *xMin_ < *xMax_) {
    axisX_->setRange(*xMin_, *xMax_);
  } else {
    const QPointF x = fitted(xlo, xhi);
    axisX_->setRange(x.x(), x.y());
  }
  axisY2_->setVisible(!drawnOverlay_.empty());
  if (!drawnOverlay_.empty()) {
    const QPointF o = fitted(olo, ohi);
    axisY2_->setRange(o.x(), o.y());
  }
  axisX_->setTitleText(bottomTitle_);
  axisY_->setTitleText(leftTitle_);
  axisY2_->setTitleText(rightTitle_);
  update();
}

bool Chart::writeImageFiles(const QString& baseName) {
  if (baseName.isEmpty()) return false;
  const QSize sz = size().isEmpty() ? QSize(320, 240) : size();
  if (size().isEmpty()) resize(sz);
  // A chart that is not on screen has never laid itself out at its size.
  view_->setGeometry(QRect(QPoint(0, 0), sz));
  if (view_->testAttribute(Qt::WA_PendingResizeEvent) || !isVisible()) {
    QResizeEvent resized(sz, QSize());
    QCoreApplication::sendEvent(view_, &resized);
    view_->setAttribute(Qt::WA_PendingResizeEvent, false);
  }
  chart_->resize(view_->viewport()->size().isEmpty() ? QSizeF(sz) : QSizeF(view_->viewport()->size()));
  if (chart_->layout()) chart_->layout()->activate();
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
  QList<QList<QPointF>> out;
  if (set < 1 || set > int(drawnSets_.size())) return out;
  for (QXYSeries* s : drawnSets_[size_t(set - 1)])
    if (!s->points().isEmpty()) out.append(s->points());
  return out;
}

QList<QList<QPointF>> Chart::drawnOverlay() const {
  QList<QList<QPointF>> out;
  for (QXYSeries* s : drawnOverlay_)
    if (!s->points().isEmpty()) out.append(s->points());
  return out;
}

QPointF Chart::yRange() const { return {axisY_->min(), axisY_->max()}; }
QPointF Chart::xRange() const { return {axisX_->min(), axisX_->max()}; }

}  // namespace ui
