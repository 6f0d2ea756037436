// The bound charts' drawing: at most a few points a pixel column, the lowest and highest kept,
// while the chart keeps every point; the points' label texts.
#include <QList>
#include <QPointF>
#include <gtest/gtest.h>
#include <optional>

#include "platform/Chart.h"
#include "platform/RuntimeError.h"

namespace {

TEST(MonitoringChartTest, ThinningKeepsTheFirstLastLowestAndHighestOfEachColumn) {
  QList<QPointF> piece;
  for (int i = 0; i < 1000; ++i) piece << QPointF(i, i == 333 ? 50 : i == 334 ? -50 : (i % 7));
  const QList<QPointF> thin = ui::thinPerColumn(piece, 0, 999, 10);
  EXPECT_LE(thin.size(), 40);
  EXPECT_EQ(thin.front(), piece.front());
  EXPECT_EQ(thin.back(), piece.back());
  EXPECT_TRUE(thin.contains(QPointF(333, 50)));
  EXPECT_TRUE(thin.contains(QPointF(334, -50)));
  for (int i = 1; i < thin.size(); ++i) EXPECT_LT(thin[i - 1].x(), thin[i].x()) << "in their order";
  // Few points a column are drawn as they are.
  const QList<QPointF> few = piece.mid(0, 40);
  EXPECT_EQ(ui::thinPerColumn(few, 0, 39, 10), few);
}

TEST(MonitoringChartTest, AThinnedChartDrawsFewPointsAndKeepsThemAll) {
  ui::Chart g;
  g.resize(200, 100);
  g.setThinning(true);
  g.setNumSets(1);
  g.setNumPoints(10000);
  std::vector<std::optional<float>> values(10000);
  for (int i = 0; i < 10000; ++i) values[size_t(i)] = i == 5000 ? std::nullopt : std::optional<float>(float(i % 13));
  g.setSetValues(1, values);
  g.setPointLabels({"first", "second"});
  g.draw();
  int drawn = 0;
  for (const auto& piece : g.drawnPieces(1)) drawn += int(piece.size());
  EXPECT_LE(drawn, 4 * 200 + 8);
  EXPECT_EQ(g.drawnPieces(1).size(), 2) << "the missing point parts the curve";
  EXPECT_EQ(g.pointValue(1, 9999), 9998 % 13);
  EXPECT_EQ(g.pointFlag(1, 5001), 1);
  EXPECT_EQ(g.pointX(1, 10000), 10000);
  EXPECT_EQ(g.PointLabel(2), "second");
  EXPECT_EQ(g.PointLabel(3), "");
  EXPECT_THROW(g.setSetValues(1, std::vector<std::optional<float>>(3)), rt::RuntimeError);
  // Without thinning every point is drawn, as the other charts have it.
  g.setThinning(false);
  g.draw();
  drawn = 0;
  for (const auto& piece : g.drawnPieces(1)) drawn += int(piece.size());
  EXPECT_EQ(drawn, 9999);
}

}  // namespace
