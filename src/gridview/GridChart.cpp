/*
 * Stores a value and a flag for each set and point in a map and counts the draws asked for.
 * Setting one of the two leaves the other as it was.
 */
#include "gridview/GridChart.h"

GridChart::GridChart(QWidget* parent) : QFrame(parent) { setFrameShape(QFrame::Box); }

void GridChart::setPointValue(int set, int point, float value) { points_[{set, point}].value = value; }

// Looks the point up with find, since indexing the map would create the point it asks about.
float GridChart::pointValue(int set, int point) const {
  const auto it = points_.find({set, point});
  return it == points_.end() ? 0.0f : it->second.value;
}

void GridChart::setPointFlag(int set, int point, int flag) { points_[{set, point}].flag = flag; }

int GridChart::pointFlag(int set, int point) const {
  const auto it = points_.find({set, point});
  return it == points_.end() ? 0 : it->second.flag;
}

void GridChart::clearData() { points_.clear(); }

void GridChart::draw() {
  ++draws_;
  update();
}
