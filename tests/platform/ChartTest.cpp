// The chart control: flagged points break the curve, counts keep what remains, axes run
// over round numbers (linear and log), the legend fits, bars stand on zero, and the
// drawing is written as PNG and SVG.
#include <QAbstractSeries>
#include <QAreaSeries>
#include <QLineSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QDir>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/Chart.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Five points of one set, x 1..5 and value 10x, flagged where asked.
void fill(ui::Chart& c, std::initializer_list<int> flagged) {
  c.setNumSets(1);
  c.setNumPoints(5);
  c.setAutoInc(0);
  for (int i = 1; i <= 5; ++i) {
    c.setThisPoint(i);
    c.setXPosData(i);
    c.setGraphData(10.0 * i);
    c.setPointFlag(std::find(flagged.begin(), flagged.end(), i) != flagged.end() ? 1 : 0);
  }
}

// The x positions of each drawn piece.
std::vector<std::vector<int>> pieces(const ui::Chart& c, int set = 1) {
  std::vector<std::vector<int>> out;
  for (const auto& piece : c.drawnPieces(set)) {
    out.emplace_back();
    for (const QPointF& p : piece) out.back().push_back(int(p.x()));
  }
  return out;
}

TEST(ChartTest, AFlaggedPointBreaksTheLine) {
  using P = std::vector<std::vector<int>>;
  const struct {
    std::initializer_list<int> flagged;
    P lines;
  } cases[] = {{{}, P{{1, 2, 3, 4, 5}}},
               {{1}, P{{2, 3, 4, 5}}},
               {{3}, P{{1, 2}, {4, 5}}},
               {{5}, P{{1, 2, 3, 4}}},
               {{2, 4}, P{{1}, {3}, {5}}},
               {{1, 2, 3, 4, 5}, P{}}};
  for (const auto& c : cases) {
    ui::Chart chart;
    fill(chart, c.flagged);
    chart.draw();
    EXPECT_EQ(pieces(chart), c.lines);
    chart.setGraphType(6);  // points alone: one piece without the flagged points
    chart.draw();
    P alone;
    for (const auto& l : c.lines)
      for (int x : l) (alone.empty() ? alone.emplace_back() : alone.back()).push_back(x);
    EXPECT_EQ(pieces(chart), alone);
  }
}

TEST(ChartTest, AValueThatIsNotANumberIsLeftOutAndTheYAxisFitsTheDrawnPoints) {
  ui::Chart chart;
  fill(chart, {5});
  chart.setThisPoint(2);
  chart.setGraphData(std::nan(""));
  chart.draw();
  EXPECT_EQ(pieces(chart), (std::vector<std::vector<int>>{{1}, {3, 4}}));
  const QPointF y = chart.yRange();
  EXPECT_LE(y.x(), 10);
  EXPECT_GE(y.y(), 40);
  EXPECT_LT(y.y(), 50);  // the flagged 50 is not drawn, so not fitted
}

TEST(ChartTest, CountsShrunkAndGrownKeepTheValuesThatRemain) {
  ui::Chart chart;
  fill(chart, {2});
  chart.setLegendText("kept");
  chart.setNumPoints(3);
  chart.setNumSets(2);
  chart.setNumPoints(6);
  EXPECT_EQ(chart.pointValue(1, 3), 30);
  EXPECT_EQ(chart.pointFlag(1, 2), 1);
  EXPECT_EQ(chart.pointValue(1, 4), 0);  // dropped by the shrink, fresh after the growth
  EXPECT_EQ(chart.pointValue(2, 1), 0);
  EXPECT_EQ(chart.LegendText(1), "kept");
  chart.setNumSets(0);
  chart.draw();
  EXPECT_TRUE(chart.drawnPieces(1).isEmpty());
  EXPECT_THROW(chart.setThisSet(1), rt::RuntimeError);
  EXPECT_THROW(chart.setNumPoints(-1), rt::RuntimeError);
}

TEST(ChartTest, TheOverlayIsDrawnOnItsOwnAxisWhenAsked) {
  ui::Chart chart;
  fill(chart, {});
  for (int i = 1; i <= 5; ++i) chart.setThisPoint(i), chart.setOverlayData(1000.0 * i), chart.setOverlayFlag(i == 3);
  chart.draw();
  EXPECT_TRUE(chart.drawnOverlay().isEmpty());
  chart.setOverlayType(2);
  chart.draw();
  ASSERT_EQ(chart.drawnOverlay().size(), 2);
  EXPECT_EQ(chart.drawnOverlay()[1].front(), QPointF(4, 4000));
  EXPECT_LT(chart.yRange().y(), 1000);  // the left axis is the data's own
}

TEST(ChartTest, WritesItsDrawingAsPngAndSvg) {
  QTemporaryDir dir;
  ui::Chart chart;
  chart.resize(310, 304);
  fill(chart, {});
  chart.setLegendText("Measured");
  chart.setImageFile(dir.filePath("graph"));
  chart.setDrawMode(6);
  QImage png(dir.filePath("graph.png"));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), chart.size());
  int drawn = 0;
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x) drawn += png.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_GT(drawn, 500);
  QFile svg(dir.filePath("graph.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&svg);
  int elements = 0;
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement) ++elements;
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_GT(elements, 10);
}

// Data ranges to axes: round limits and steps, never below zero for data that are not
// negative, a flat series centred with short labels, log axes on the 1-2-5 ladder.
TEST(ChartTest, AnAxisRunsOverRoundNumbers) {
  using T = std::vector<double>;
  const struct {
    double lo, hi;
    bool log;
    int maxTicks;
    double min, max, step;
    T ticks;  // checked when given
  } cases[] = {
      // frequencies 1..100 MHz: from zero, not from -1.8
      {1, 100, false, 6, 0, 100, 20, {0, 20, 40, 60, 80, 100}},
      {3.2, 51.25, false, 5, 0, 60, 20, {}},
      {0.3, 15, false, 6, 0, 15, 5, {}},                          // gaps
      {10, 40, false, 5, 10, 40, 10, {10, 20, 30, 40}},           // bounds on a step stay
      {-1.3, 2.7, false, 5, -2, 4, 2, {-2, 0, 2, 4}},             // a negative value rounds down
      {-0.36, -0.02, false, 5, -0.4, 0, 0.1, {}},
      {1490.2, 1491.7, false, 5, 1490, 1492, 1, {}},              // four digits are enough
      {1.00009e-4, 1.00011e-4, false, 5, 9.98e-5, 1.002e-4, 1e-7, {}},  // noise of a flat trend
      {1, 1, false, 5, 0.9, 1.1, 0.05, {}},                     // a single value: a tenth either side
      {-3, -3, false, 5, -3.4, -2.6, 0.2, {}},
      {3, 3, false, 5, 2.6, 3.4, 0.2, {}},                        // one frequency, 3 MHz
      {0, 0, false, 5, 0, 1, 0.5, {0, 0.5, 1}},
      {INFINITY, -INFINITY, false, 5, 0, 1, 0.5, {}},             // nothing drawn
      {2e-6, 7e-6, false, 6, 2e-6, 7e-6, 1e-6, {}},
      {0, 3.6e7, false, 5, 0, 4e7, 1e7, {}},
      // sizes 0.02..1.24 µm
      {0.02, 1.24, true, 8, 0.02, 2, 10, {0.02, 0.05, 0.1, 0.2, 0.5, 1, 2}},
      {0.02, 1.24, true, 5, 0.01, 10, 10, {0.01, 0.1, 1, 10}},    // no room for 2 and 5
      {1, 100, true, 11, 1, 100, 10, {1, 2, 5, 10, 20, 50, 100}},
      {0.01, 1e4, true, 5, 0.01, 1e4, 100, {0.01, 1, 100, 1e4}},
      {3, 3, true, 5, 2, 5, 10, {2, 5}},
      {1, 1, true, 5, 0.5, 2, 10, {0.5, 1, 2}},
      {0, 5, true, 5, 1, 10, 10, {}},                             // no positive lower bound
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << (c.log ? " log" : "") << " " << c.maxTicks);
    const ui::NiceAxis a = ui::niceAxis(c.lo, c.hi, c.log, c.maxTicks);
    EXPECT_EQ(a.log, c.log);
    EXPECT_NEAR(a.min, c.min, std::abs(c.min) * 1e-12);
    EXPECT_NEAR(a.max, c.max, std::abs(c.max) * 1e-12);
    EXPECT_NEAR(a.step, c.step, c.step * 1e-12);
    if (!c.ticks.empty()) {
      ASSERT_EQ(a.ticks.size(), c.ticks.size());
      for (size_t i = 0; i < a.ticks.size(); ++i) EXPECT_NEAR(a.ticks[i], c.ticks[i], std::abs(c.ticks[i]) * 1e-12 + 1e-300);
    }
    EXPECT_LE(int(a.ticks.size()), c.maxTicks);
    if (std::isfinite(c.lo) && (!c.log || c.lo > 0)) {
      EXPECT_LE(a.min, c.lo);
      EXPECT_GE(a.max, c.hi);
    }
    if (!c.log && c.lo >= 0) EXPECT_GE(a.min, 0);
    // Readable: short, distinct labels that read back as their ticks.
    std::set<QString> labels;
    for (double t : a.ticks) {
      const QString l = ui::tickLabel(t, a);
      EXPECT_LE(l.size(), 8) << l.toStdString();
      labels.insert(l);
      if (!l.contains('e')) EXPECT_NEAR(l.toDouble(), t, a.log ? t * 1e-9 : a.step * 1e-6) << l.toStdString();
    }
    EXPECT_EQ(labels.size(), a.ticks.size());
  }
}

TEST(ChartTest, FixedLimitsStayAndCarryRoundTicks) {
  using T = std::vector<double>;
  const struct {
    double min, max;
    bool log;
    int maxTicks;
    T ticks;
  } cases[] = {{0, 3, false, 11, {0, 0.5, 1, 1.5, 2, 2.5, 3}},
               {0, 360, false, 5, {0, 100, 200, 300}},
               {-2, 2, false, 8, {-2, -1, 0, 1, 2}},
               {0.5, 12, false, 4, {5, 10}},
               {0.01, 10, true, 11, {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10}},
               {0.3, 300, true, 4, {1, 10, 100}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    const ui::NiceAxis a = ui::fixedAxis(c.min, c.max, c.log, c.maxTicks);
    EXPECT_EQ(a.min, c.min);
    EXPECT_EQ(a.max, c.max);
    ASSERT_EQ(a.ticks.size(), c.ticks.size());
    for (size_t i = 0; i < a.ticks.size(); ++i) EXPECT_NEAR(a.ticks[i], c.ticks[i], std::abs(c.ticks[i]) * 1e-12 + 1e-300);
  }
}

TEST(ChartTest, TickLabelsCarryTheAxisPrecision) {
  const ui::NiceAxis hundred = ui::niceAxis(1, 100, false, 6);
  const ui::NiceAxis halves = ui::fixedAxis(-2, 2, false, 11);
  const ui::NiceAxis flat = ui::niceAxis(1.00009e-4, 1.00011e-4, false, 5);
  const ui::NiceAxis sizes = ui::niceAxis(0.001, 1000, true, 11);
  const ui::NiceAxis wide = ui::niceAxis(1e-5, 1e5, true, 11);
  const struct {
    double v;
    const ui::NiceAxis& axis;
    const char* label;
  } cases[] = {{40, hundred, "40"},        {0, hundred, "0"},          {1.5, halves, "1.5"},
               {-2, halves, "-2.0"},       {1e-17, halves, "0.0"},       {1.001e-4, flat, "1.001e-4"},
               {9.99e-5, flat, "0.999e-4"}, {0.02, sizes, "0.02"},      {0.001, sizes, "0.001"},
               {500, sizes, "500"},        {1000, sizes, "1000"},      {1e-4, wide, "1e-4"},
               {1e4, wide, "1e4"}};
  for (const auto& c : cases) EXPECT_EQ(ui::tickLabel(c.v, c.axis).toStdString(), c.label);
}

QStringList axisLabels(const ui::Chart& c, Qt::Orientation o) {
  for (QAbstractAxis* axis : c.chart()->axes(o))
    if (auto* cat = qobject_cast<QCategoryAxis*>(axis); cat && cat->isVisible()) return cat->categoriesLabels();
  return {};
}

TEST(ChartTest, ALogAxisLeavesOutPointsAtOrBelowZeroAndTicksOneTwoFive) {
  ui::Chart chart;
  chart.resize(600, 300);
  chart.setNumSets(1);
  chart.setNumPoints(6);
  chart.setAutoInc(0);
  const double xs[] = {-1, 0, 0.02, 0.1, 0.5, 1.24};
  for (int i = 1; i <= 6; ++i) chart.setThisPoint(i), chart.setXPosData(xs[i - 1]), chart.setGraphData(i);
  chart.setXAxisLog(true);
  chart.draw();
  const std::vector<std::vector<int>> values = [&] {
    std::vector<std::vector<int>> out;
    for (const auto& piece : chart.drawnPieces(1)) {
      out.emplace_back();
      for (const QPointF& p : piece) out.back().push_back(int(p.y()));
    }
    return out;
  }();
  EXPECT_EQ(values, (std::vector<std::vector<int>>{{3, 4, 5, 6}}));
  EXPECT_EQ(chart.xRange(), QPointF(0.02, 2));
  EXPECT_EQ(axisLabels(chart, Qt::Horizontal), (QStringList{"0.02", "0.05", "0.1", "0.2", "0.5", "1", "2"}));
  // The series sit where the ticks do: a decade takes the same width wherever it lies.
  auto* axis = qobject_cast<QCategoryAxis*>(chart.chart()->axes(Qt::Horizontal).front());
  EXPECT_NEAR(axis->endValue("1") - axis->endValue("0.1"), 1, 1e-12);

  chart.setXAxisLog(false);
  chart.draw();
  EXPECT_EQ(chart.drawnPieces(1).front().size(), 6);
  EXPECT_EQ(chart.xRange().x(), -1);
}

// Qt Charts writes "..." for a tick label it has no room for: the chart asks for no more
// ticks than it has room for, at any size.
TEST(ChartTest, NoTickLabelIsCutAtAnySize) {
  const struct {
    double lo, hi;
    bool log;
    int legends;
  } data[] = {{0.02, 1.24, true, 2}, {3, 100, true, 23}, {1, 100, false, 0}, {1490.2, 1491.7, false, 3},
              {1.0001e-4, 1.00011e-4, false, 0}, {1.0, 1.0, false, 0}};
  for (const QSize size : {QSize(260, 180), QSize(361, 200), QSize(310, 304), QSize(600, 400)})
    for (const auto& d : data) {
      SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " " << d.lo << ".." << d.hi);
      ui::Chart chart;
      chart.resize(size);
      chart.setNumSets(std::max(1, d.legends));
      chart.setNumPoints(12);
      chart.setAutoInc(0);
      for (int s = 1; s <= chart.NumSets(); ++s) {
        chart.setThisSet(s);
        if (d.legends) chart.setLegendText(QString::number(s * 0.731, 'f', 3));
        for (int i = 1; i <= 12; ++i) {
          const double t = (i - 1) / 11.0;
          const double x = d.log ? d.lo * std::pow(d.hi / d.lo, t) : d.lo + (d.hi - d.lo) * t;
          chart.setThisPoint(i), chart.setXPosData(x), chart.setGraphData(d.lo + (d.hi - d.lo) * t * s);
        }
      }
      chart.setBottomTitle("Frequency, MHz");
      chart.setLeftTitle("Level");
      chart.setXAxisLog(d.log);
      chart.draw();
      chart.chart()->layout()->activate();
      int labels = 0;
      for (QGraphicsItem* item : chart.chart()->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) {
          ++labels;
          EXPECT_FALSE(text->toPlainText().contains("...")) << text->toPlainText().toStdString();
          // Nor does the chart's frame cut the label at its edge.
          const QRectF box = text->sceneBoundingRect();
          EXPECT_TRUE(QRectF(QPointF(0, 0), chart.chart()->size()).adjusted(-1, -1, 1, 1).contains(box))
              << text->toPlainText().toStdString() << " at " << box.left() << ".." << box.right();
        }
      EXPECT_GE(labels, 4);  // both axes carry labels
    }
}

// Records named by their dates, as the monitoring charts name them, and a chart with no
// records yet: every label whole and inside the chart at the sizes those charts take, down
// to the height the chart says it needs (0: that height), narrow ones included.
TEST(ChartTest, NoDateOrEmptyAxisLabelIsCut) {
  for (const QSize size : {QSize(690, 0), QSize(690, 120), QSize(690, 560), QSize(420, 0), QSize(420, 120), QSize(300, 0)})
    for (int records : {0, 1, 2, 3, 10}) {
      SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << ", " << records << " records");
      ui::Chart chart;
      chart.resize(size.width(), 300);
      chart.setNumSets(2);
      chart.setNumPoints(records);
      chart.setAutoInc(0);
      std::vector<QString> dates;
      for (int i = 1; i <= records; ++i) dates.push_back(QString("12/17/2026 14:%1:05").arg(10 + i));
      chart.setPointLabels(dates);
      chart.setPointLabelAxis(true);
      for (int s = 1; s <= 2; ++s) {
        chart.setThisSet(s);
        chart.setLegendText(s == 1 ? "Temp" : "pH");
        for (int i = 1; i <= records; ++i) chart.setThisPoint(i), chart.setXPosData(i), chart.setGraphData(20.0 + s + i);
      }
      chart.setBottomTitle("Measurement Date");
      chart.setLeftTitle("Temp, pH");
      chart.resize(size.width(), size.height() > 0 ? size.height() : chart.readableHeight());
      chart.draw();
      chart.chart()->layout()->activate();
      for (QGraphicsItem* item : chart.chart()->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) {
          const QString shown = text->toPlainText();
          EXPECT_FALSE(shown.contains("...") || shown.contains(QChar(0x2026))) << shown.toStdString() << " at " << text->sceneBoundingRect().x() << "," << text->sceneBoundingRect().y() << " h=" << chart.height();
          EXPECT_TRUE(QRectF(QPointF(0, 0), chart.chart()->size()).adjusted(-1, -1, 1, 1).contains(text->sceneBoundingRect()))
              << shown.toStdString() << " at " << text->sceneBoundingRect().left() << ".." << text->sceneBoundingRect().right();
        }
      // No numbers under the dates' title before there is a record.
      auto* x = qobject_cast<QCategoryAxis*>(chart.chart()->axes(Qt::Horizontal).value(0));
      ASSERT_NE(x, nullptr);
      EXPECT_EQ(x->categoriesLabels().join("").isEmpty(), records == 0) << x->categoriesLabels().join(" ").toStdString();
      // The title stays under the axis.
      for (QGraphicsItem* item : chart.chart()->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->toPlainText() == "Measurement Date")
          EXPECT_GT(text->sceneBoundingRect().top(), chart.chart()->plotArea().bottom());
    }
}

// A legend names the curves drawn: a set whose points are all flagged missing or cannot be
// drawn has no entry, and gets one back once it draws a point.
TEST(ChartTest, OnlyASetThatDrawsAPointHasALegendEntry) {
  ui::Chart chart;
  chart.resize(400, 300);
  chart.setNumSets(3);
  chart.setNumPoints(2);
  chart.setAutoInc(0);
  const char* names[] = {"drawn", "flagged", "not a number"};
  for (int s = 1; s <= 3; ++s) {
    chart.setThisSet(s);
    chart.setLegendText(names[s - 1]);
    for (int i = 1; i <= 2; ++i) {
      chart.setThisPoint(i), chart.setXPosData(i);
      chart.setGraphData(s == 3 ? std::nan("") : double(i));
      chart.setPointFlag(s == 2 ? 1 : 0);
    }
  }
  chart.draw();
  EXPECT_EQ(chart.legendBoxes().size(), 1);
  chart.setThisSet(2), chart.setThisPoint(2), chart.setPointFlag(0);
  chart.draw();
  EXPECT_EQ(chart.legendBoxes().size(), 2);
}

TEST(ChartTest, TwentyTwoLegendEntriesStandWholeInASmallChart) {
  for (const QSize size : {QSize(310, 304), QSize(260, 180)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    ui::Chart chart;
    chart.resize(size);
    chart.setNumSets(22);
    chart.setNumPoints(3);
    chart.setAutoInc(0);
    for (int s = 1; s <= 22; ++s) {
      chart.setThisSet(s);
      chart.setLegendText(QString::number(0.3 + 0.7 * s, 'f', 3));
      for (int i = 1; i <= 3; ++i) chart.setThisPoint(i), chart.setXPosData(i), chart.setGraphData(s * i);
    }
    chart.draw();
    chart.chart()->layout()->activate();
    const QList<QRect> boxes = chart.legendBoxes();
    ASSERT_EQ(boxes.size(), 22);
    const QRect plot = chart.chart()->plotArea().toAlignedRect();
    for (int i = 0; i < boxes.size(); ++i) {
      EXPECT_TRUE(chart.rect().contains(boxes[i])) << i << " " << boxes[i].x() << "," << boxes[i].y() << " " << boxes[i].width() << "x" << boxes[i].height();
      EXPECT_FALSE(boxes[i].intersects(plot)) << i;
      for (int j = 0; j < i; ++j) EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " over " << j;
    }
    EXPECT_GT(plot.width(), size.width() / 3);  // the plot keeps its room
  }
}

TEST(ChartTest, TheBarKindStandsEachPointOnZeroNamedByItsLabel) {
  ui::Chart chart;
  chart.resize(202, 424);
  chart.setNumSets(1);
  chart.setNumPoints(2);
  chart.setYAxisMin(0);
  chart.setYAxisMax(3);
  chart.setPointLabel(1, "Best");
  chart.setPointLabel(2, "Current");
  chart.setGraphType(2);
  chart.setThisPoint(1);
  chart.setGraphData(2.5);
  chart.setThisPoint(2);
  chart.setGraphData(1);
  chart.draw();
  EXPECT_EQ(chart.drawnPieces(1), (QList<QList<QPointF>>{{QPointF(1, 2.5), QPointF(2, 1)}}));
  EXPECT_EQ(axisLabels(chart, Qt::Horizontal), (QStringList{"Best", "Current"}));
  EXPECT_EQ(chart.yRange(), QPointF(0, 3));
  QList<QPointF> outline;
  for (QAbstractSeries* s : chart.chart()->series())
    if (auto* area = qobject_cast<QAreaSeries*>(s); area && area->isVisible()) outline = area->upperSeries()->points();
  ASSERT_EQ(outline.size(), 8);  // two rectangles
  const QList<QPointF> best = outline.mid(0, 4), current = outline.mid(4, 4);
  EXPECT_EQ(best[0].y(), 0);
  EXPECT_EQ(best[1].y(), 2.5);
  EXPECT_EQ(current[2].y(), 1);
  EXPECT_EQ(current[3].y(), 0);
  EXPECT_LT(best[0].x(), 1);
  EXPECT_GT(best[3].x(), 1);
  EXPECT_LT(best[3].x(), current[0].x());  // apart, not touching
  // Drawn as points again, no bar is left behind.
  chart.setGraphType(6);
  chart.draw();
  for (QAbstractSeries* s : chart.chart()->series()) EXPECT_FALSE(qobject_cast<QAreaSeries*>(s) && s->isVisible());
}

// Pixels of each colour in the chart's drawing.
int pixelsOf(ui::Chart& chart, QRgb colour) {
  QTemporaryDir dir;
  EXPECT_TRUE(chart.writeImageFiles(dir.filePath("stack")));
  const QImage png = QImage(dir.filePath("stack.png")).convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x) n += png.pixel(x, y) == colour;
  return n;
}

// The names of the drawn series, lowest first, as the scene stacks them.
QStringList stacking(const ui::Chart& chart) {
  QStringList out;
  for (QAbstractSeries* s : chart.chart()->series())
    if (s->isVisible()) out << s->name();
  return out;
}

// Two sets on the same points in light red (set 1) and light blue (set 2): the one drawn
// above hides the other wholly. The top set stays on top through later draws, new values and
// a data reset, and with none the sets lie in their order again.
TEST(ChartTest, TheTopSetIsDrawnAboveTheOthersAcrossDraws) {
  const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
  const struct {
    int kind, top;
    QRgb shown, hidden;
  } cases[] = {{16, 0, blue, red}, {16, 1, red, blue}, {16, 2, blue, red}, {6, 0, blue, red}, {6, 1, red, blue},
               {16, 3, blue, red}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " top " << c.top);
    ui::Chart chart;
    chart.resize(310, 304);
    chart.setGraphType(c.kind);
    chart.setTopSet(c.top);
    for (int round = 0; round < 3; ++round) {
      if (round == 2) chart.DataReset();
      chart.setNumSets(2);
      chart.setNumPoints(6);
      chart.setAutoInc(0);
      for (int set = 1; set <= 2; ++set) {
        chart.setThisSet(set);
        chart.setColorData(set == 1 ? 12 : 9);
        for (int i = 1; i <= 6; ++i) chart.setThisPoint(i), chart.setXPosData(i), chart.setGraphData(i * i + round);
      }
      chart.draw();
      EXPECT_GT(pixelsOf(chart, c.shown), 20) << "round " << round;
      EXPECT_EQ(pixelsOf(chart, c.hidden), 0) << "round " << round;
    }
    EXPECT_EQ(chart.TopSet(), c.top);
    chart.setTopSet(0);
    chart.draw();
    EXPECT_EQ(pixelsOf(chart, red), 0) << "set 2 lies above set 1 again";
  }
}

// A top set broken into pieces by flagged points lies above the overlay and the other sets
// with every piece; a set beyond the count is kept until the set exists; below 0 is refused.
TEST(ChartTest, EveryPieceOfTheTopSetLiesAboveTheOverlayAndTheOtherSets) {
  ui::Chart chart;
  chart.setNumSets(3);
  chart.setNumPoints(5);
  chart.setAutoInc(0);
  for (int set = 1; set <= 3; ++set) {
    chart.setThisSet(set);
    chart.setLegendText(QString("set %1").arg(set));
    for (int i = 1; i <= 5; ++i) {
      chart.setThisPoint(i), chart.setGraphData(set * i), chart.setOverlayData(100 * i);
      chart.setPointFlag(set == 1 && i == 3 ? 1 : 0);
    }
  }
  chart.setOverlayType(2);
  chart.draw();
  EXPECT_EQ(stacking(chart), (QStringList{"set 1", "set 1", "set 2", "set 3", ""}));
  chart.setTopSet(1);
  chart.draw();
  EXPECT_EQ(stacking(chart), (QStringList{"set 2", "set 3", "", "set 1", "set 1"}));
  chart.setTopSet(2);
  chart.draw();
  EXPECT_EQ(stacking(chart), (QStringList{"set 1", "set 1", "set 3", "", "set 2"}));
  chart.setTopSet(4);
  chart.draw();
  EXPECT_EQ(stacking(chart), (QStringList{"set 1", "set 1", "set 2", "set 3", ""}));
  chart.setNumSets(4);
  chart.setThisSet(4);
  chart.setLegendText("set 4");
  chart.draw();
  EXPECT_EQ(stacking(chart).back(), "set 4");
  EXPECT_THROW(chart.setTopSet(-1), rt::RuntimeError);
  EXPECT_EQ(chart.TopSet(), 4);
}

// Images to look at: written when OSTREL_WINDOW_SHOTS names a folder.
TEST(ChartTest, ShotsOfTheAxesLegendsAndBars) {
  const QString folder = qEnvironmentVariable("OSTREL_WINDOW_SHOTS");
  if (folder.isEmpty()) GTEST_SKIP() << "OSTREL_WINDOW_SHOTS names no folder";
  QDir().mkpath(folder);
  ui::Chart sizes;
  sizes.resize(400, 300);
  sizes.setNumSets(2);
  sizes.setNumPoints(21);
  sizes.setAutoInc(0);
  for (int s = 1; s <= 2; ++s) {
    sizes.setThisSet(s);
    sizes.setLegendText(s == 1 ? "lognormal" : "bimodal");
    for (int i = 1; i <= 21; ++i) {
      const double d = 0.02 * std::pow(62.0, (i - 1) / 20.0);
      const double mode = s == 1 ? 0.3 : 0.08;
      sizes.setThisPoint(i), sizes.setXPosData(d), sizes.setGraphData(std::exp(-std::pow(std::log(d / mode), 2) / 0.5));
    }
  }
  sizes.setBottomTitle("Size, micron");
  sizes.setLeftTitle("PSD, volume basis");
  sizes.setXAxisLog(true);
  sizes.draw();
  EXPECT_TRUE(sizes.writeImageFiles(folder + "/chart-log-sizes"));

  ui::Chart legend;
  legend.resize(310, 304);
  legend.setNumSets(23);
  legend.setNumPoints(18);
  legend.setAutoInc(0);
  for (int s = 1; s <= 23; ++s) {
    legend.setThisSet(s);
    legend.setLegendText(s == 1 ? QString("0_Ref") : QString::number(0.3 + 0.7 * (s - 1), 'g', 4));
    for (int f = 1; f <= 18; ++f) {
      const double mhz = std::pow(10.0, 2.0 * (f - 1) / 17);
      legend.setThisPoint(f), legend.setXPosData(mhz), legend.setGraphData(-20 - 0.05 * s * mhz);
    }
  }
  legend.setXAxisLog(true);
  legend.draw();
  EXPECT_TRUE(legend.writeImageFiles(folder + "/chart-legend-22-gaps"));
  legend.resize(260, 180);
  legend.draw();
  EXPECT_TRUE(legend.writeImageFiles(folder + "/chart-legend-22-gaps-small"));

  ui::Chart flat;
  flat.resize(361, 400);
  flat.setNumSets(1);
  flat.setNumPoints(30);
  for (int i = 1; i <= 30; ++i) flat.setGraphData(1.0001e-4 + 1e-9 * std::sin(i));
  flat.draw();
  EXPECT_TRUE(flat.writeImageFiles(folder + "/chart-flat-trend"));
}

}  // namespace
