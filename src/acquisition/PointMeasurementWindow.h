#pragma once
// What the collection procedures keep per signal-processor window, and the pieces they
// share. Internal to the point measurement.
#include <QDateTime>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <vector>

class QAbstractButton;
class frmSignalProcessor;

// Values that live as long as the window (they survive from one press to the next).
struct CollectionWindowState {
  float LastAttErr = 0;         // attenuator error of the previous gain-search pass
  float LastPlottedLevel = 0;   // dBm, last point given to the continuous-test chart
  int32_t PassCount = 0;        // passes since a continuous test last stepped the attenuator
  QDateTime LastChartImageTime; // when the continuous-test chart was last written to "c_test"
  // The continuous-test chart (graUtility): attenuator number against level, at most 4999
  // points, the last overwritten once full; `current` is the point the next one writes.
  std::vector<QPointF> chartPoints;
  int chartCurrent = 1;
};
CollectionWindowState& WindowState(frmSignalProcessor& w);

struct ContinuousTestPoint {
  float attNo;
  float levelDbm;
  QDateTime when;
};
// Adds the point to the chart; more than ten minute boundaries after the last image (or
// at the first point) the chart is written to "c_test.png" in the program folder.
void PlotContinuousTestPoint(const ContinuousTestPoint& point, CollectionWindowState& state);

// A collect button while it works: caption "Wait!", italic, disabled; and back.
void SetBusy(QAbstractButton* button, bool busy, const QString& idleCaption);

// The gate-alignment follow-up of a point whose results stand in pc (GateAlign.cpp); it
// sets RepeatPoint in each of its steps that runs.
void RunPointFollowUp(frmSignalProcessor& w, bool& RepeatPoint);
