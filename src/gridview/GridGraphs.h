#pragma once
// What the grid window's twelve graphs show of a reduced grid, worked out from the arrays
// and the window's switches alone. Each graph comes back as one pass of chart settings:
// only what the pass gives is set on the chart, the rest stays as the chart holds it.
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Array.h"
#include "state/reduction/GridData.h"

// The window's switches the graphs read.
struct GridGraphSwitches {
  // Enabled state of View items.
  bool attenuation = true;
  bool relativeDynamicMobility = true;
  bool transducerLoss = true;
  bool velocity = true;
  bool dynMobPhase = true;
  bool showPolynomialFit = false;  // Test item ticked
  bool residualVsPhase = true;     // "vs. phase" chosen, else "vs. gap"
  bool residualDataPlusAvg = false;
  bool diffractionCal = false;     // chkDoDiffractionCal ticked
  bool fixedGapCal = false;        // chkCalAcousticFixedGap anything but unticked
};

struct GridGraphInputs {
  int32_t param = 1;
  int fnum = 0;
  int gnum = 0;
  const rt::Array<float>* Freq = nullptr;
  const rt::Array<float>* Gap = nullptr;
  const Array2D<GridPoint>* SensorLevel = nullptr;
  const Array2D<GridPoint>* SensorLoss = nullptr;
  const Array2D<GridPoint>* ColloidLoss = nullptr;
  const rt::Array<float>* AttenuationFit = nullptr;
  const rt::Array<float>* OnlineAttenuation = nullptr;
  float PhaseGraphSoundSpeed = 1500;
  float GivenSoundSpeed = 1500;
  float IC6 = 0;  // electroacoustic gap, m
  int32_t optionsStartup = 0;
  GridGraphSwitches sw;
};

// One point as a pass gives it; what is absent is not given.
struct GraphPointSpec {
  int set = 1;
  int point = 1;
  std::optional<double> x;
  std::optional<double> value;
  int flag = 0;
};

struct GraphOverlaySpec {
  int point = 1;
  double value = 0;
  int flag = 0;
};

struct GraphPass {
  QString graph;    // the chart's name
  QString subtask;  // the step text while it is filled
  // False: the graph is skipped whole (only its titles below may still be given).
  bool drawn = true;
  std::optional<int> numSets, numPoints;
  std::vector<std::pair<int, QString>> legends;
  std::vector<std::pair<int, int>> colours, styles;
  std::optional<QString> bottomTitle, leftTitle;
  std::optional<double> xMin, xMax;
  std::optional<int> graphType, graphStyle, display1, display2, overlayType, chartOption;
  std::vector<GraphPointSpec> points;
  std::vector<GraphOverlaySpec> overlay;
  // The arrays held fewer frequencies or gaps than the grid has: drawn over what they hold.
  bool shortArrays = false;
};

struct GridGraphs {
  std::vector<GraphPass> passes;  // in drawing order
  // GivenSoundSpeed was 0 and the sensor-level phase graph gave it its default.
  bool givenSoundSpeedDefaulted = false;
};

// The status rule: a point is left out when any of the twelve low status bits is set.
inline int StatusFlag(const GridPoint& p) { return (p.status & 0xFFF) != 0 ? 1 : 0; }

GridGraphs ComputeGridGraphs(const GridGraphInputs& in);

// What graph `graph`'s axes count, as its passes title them where its rules give none; the
// window gives them from the start, so that a graph a grid does not draw still says it.
struct GraphAxisTitles {
  QString bottom, left;
};
GraphAxisTitles AxisTitlesOf(const QString& graph);
