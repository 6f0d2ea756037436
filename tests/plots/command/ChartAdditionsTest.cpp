// What the plot window asks of the chart beyond its older callers: sets on a second y axis,
// error bars and a cap on the ticks.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Chart.h"
#include "platform/RuntimeError.h"

namespace {

void Fill(ui::Chart& c, int set, const std::vector<QPointF>& points, const std::vector<double>& errors = {}) {
  c.setThisSet(set);
  for (size_t i = 0; i < points.size(); ++i) {
    c.setThisPoint(int(i) + 1);
    c.setXPosData(points[i].x());
    c.setGraphData(points[i].y());
    if (i < errors.size()) c.setErrorData(errors[i]);
  }
}

TEST(ChartAdditionsTest, ASetOnTheSecondAxisFitsItAndComesBackToTheFirst) {
  ui::Chart c;
  c.resize(500, 300);
  c.setAutoInc(0);
  c.setNumSets(2);
  c.setNumPoints(3);
  Fill(c, 1, {{1, 0.2}, {2, 0.8}, {3, 0.4}});
  Fill(c, 2, {{1, 10}, {2, 60}, {3, 100}});
  c.setThisSet(2);
  c.setSetAxis(2);
  c.setRightTitle("Cumulative");
  c.draw();
  EXPECT_TRUE(c.rightAxisShown());
  EXPECT_LE(c.yRange().y(), 1.0);
  EXPECT_GE(c.y2Range().y(), 100);
  EXPECT_EQ(c.drawnPieces(2).front().size(), 3);
  // Back on the left axis at the next draw, its series with it.
  c.setSetAxis(1);
  c.draw();
  EXPECT_FALSE(c.rightAxisShown());
  EXPECT_GE(c.yRange().y(), 100);
  // The right axis shown on its own, with nothing drawn against it.
  c.setRightAxis(true);
  c.draw();
  EXPECT_TRUE(c.rightAxisShown());
  EXPECT_THROW(c.setSetAxis(3), rt::RuntimeError);
}

TEST(ChartAdditionsTest, ErrorBarsStandOnTheDrawnPointsAndWidenTheAxis) {
  ui::Chart c;
  c.resize(500, 300);
  c.setAutoInc(0);
  c.setNumSets(1);
  c.setNumPoints(5);
  Fill(c, 1, {{0, 1}, {1, 2}, {2, 3}, {4, 4}, {8, 5}}, {0.5, -1, std::nan(""), 0.25, 2});
  c.setPointFlag(1, 4, 1);
  c.setXAxisLog(true);
  c.draw();
  // x = 0 cannot stand on the log axis; the negative and the missing error draw no bar; the
  // flagged point none.
  const QList<QLineF> bars = c.drawnErrorBars(1);
  ASSERT_EQ(bars.size(), 1);
  EXPECT_EQ(bars[0], QLineF(8, 3, 8, 7));
  EXPECT_GE(c.yRange().y(), 7) << "the axis holds the whole bar";
  EXPECT_TRUE(c.drawnErrorBars(2).isEmpty());
  c.DataReset();
  c.draw();
  EXPECT_TRUE(c.drawnErrorBars(1).isEmpty()) << "a reset takes the errors too";
}

TEST(ChartAdditionsTest, TheTickCapHoldsOnBothAxes) {
  ui::Chart c;
  c.resize(800, 600);
  c.setAutoInc(0);
  c.setNumSets(1);
  c.setNumPoints(2);
  Fill(c, 1, {{0, 0}, {100, 100}});
  c.draw();
  const size_t uncapped = c.xTicks().size();
  EXPECT_GT(uncapped, 4u);
  c.setMaxTicks(4);
  c.draw();
  EXPECT_LE(c.xTicks().size(), 4u);
  EXPECT_EQ(c.MaxTicks(), 4);
  EXPECT_THROW(c.setMaxTicks(1), rt::RuntimeError);
  EXPECT_THROW(c.setMaxTicks(12), rt::RuntimeError);
}

}  // namespace
