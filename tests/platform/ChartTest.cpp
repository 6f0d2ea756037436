// The chart control: flagged points break the curve, counts keep what remains, and the
// drawing is written as PNG and SVG.
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/Chart.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <cmath>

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

}  // namespace
