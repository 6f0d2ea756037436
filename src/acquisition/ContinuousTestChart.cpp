// The continuous-test chart of "Collect pulses" and its image "c_test".
#include <QChart>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>

#include "acquisition/PointMeasurementWindow.h"
#include "platform/Forms.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"

namespace {

constexpr int kMaxChartPoints = 4999;
constexpr int kImageEveryMinutes = 10;

void WriteChartImage(const std::vector<QPointF>& points) {
  auto* chart = new QChart();
  auto* series = new QScatterSeries(chart);
  series->setMarkerSize(5);
  for (const QPointF& p : points) series->append(p);
  chart->addSeries(series);
  chart->createDefaultAxes();
  chart->legend()->hide();
  const auto h = chart->axes(Qt::Horizontal);
  const auto v = chart->axes(Qt::Vertical);
  if (!h.isEmpty()) h.first()->setTitleText("Digital Attenuation #");
  if (!v.isEmpty()) v.first()->setTitleText("Signal level, dbm");
  QGraphicsScene scene;
  scene.addItem(chart);  // the scene owns the chart
  chart->resize(640, 480);
  QImage image(640, 480, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  scene.render(&painter, QRectF(0, 0, 640, 480), QRectF(0, 0, 640, 480));
  painter.end();
  paths::EnsureFolder(paths::ProgramFolder());
  if (!image.save(paths::ProgramFile(QStringLiteral("c_test.png")), "PNG")) rt::Raise(rt::ErrPathFileAccess);
}

}  // namespace

void PlotContinuousTestPoint(const ContinuousTestPoint& point, CollectionWindowState& state) {
  const QPointF p(point.attNo, point.levelDbm);
  const size_t index = size_t(state.chartCurrent - 1);
  if (index < state.chartPoints.size()) state.chartPoints[index] = p;
  else state.chartPoints.push_back(p);
  if (!state.LastChartImageTime.isValid() ||
      rt::DateDiff("n", state.LastChartImageTime, point.when) > kImageEveryMinutes) {
    WriteChartImage(state.chartPoints);
    state.LastChartImageTime = point.when;
  }
  if (state.chartCurrent < kMaxChartPoints) ++state.chartCurrent;
}
