#pragma once
// The titration window as a run writes an analysed repetition into it: the zeta graph's next
// point, its labels and the line of its list; and the volumes the measurement record takes.
#include <QString>

#include "core/AnalysisResults.h"

class AnalysedPointWindow {
 public:
  virtual ~AnalysedPointWindow() = default;
  // The graph's first set takes its next point: as many points as it has drawn.
  virtual void StartAnalysedPoint() = 0;
  // What the point's position is reckoned from, as the boxes show it.
  struct PointBoxes {
    QString mode, reagentVolume, pointNumber;
  };
  virtual PointBoxes AnalysedPointBoxes() = 0;
  virtual void SetAnalysedPointPosition(double x) = 0;
  // Zeta on the graph and conductivity on its overlay, drawn and counted; the labels show them
  // with the median size and its deviation.
  virtual void DrawAnalysedPoint(const AnalysisResults& r) = 0;
  virtual void AddAnalysedLine(const QString& line) = 0;
  // The test sample's volume as its box shows it.
  virtual QString TestSampleVolumeText() = 0;
};
