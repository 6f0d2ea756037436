#pragma once
// The overlay of several records: each record's kept spectrum points and its size
// distribution side by side, as the two graphs draw them and as "QATT.csv" and "QPSD.csv"
// hold them (print form, every cell followed by a comma, no header).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "analysis/results/AnalysisLayout.h"

namespace analysis {

inline constexpr int kOverlayPoints = 18;   // points a set of the attenuation graph
inline constexpr int kOverlayClasses = 21;  // classes a set of the size graph

struct OverlayRecord {
  QString legend;
  std::vector<float> frequency;     // MHz, the points the spectrum read kept
  std::vector<double> attenuation;  // each kept point's own stored value
  std::vector<float> size;          // micron, classes 1..21
  std::vector<float> distribution;  // volume fraction per decade
};

// The kept points of a record: `frequency` holds the kept points' frequencies in order and
// `kept` says for each attenuation label whether its point was kept; each frequency is
// paired with the value of the label it came from, not with the label of its rank.
void PairKeptPoints(OverlayRecord& record, const std::vector<float>& frequency, const std::vector<bool>& kept,
                    const std::vector<double>& values);

// "QATT.csv": as many lines as the longest record has points, a shorter record's cells
// empty. "QPSD.csv": one line a class.
QStringList OverlayAttenuationLines(const std::vector<OverlayRecord>& records);
QStringList OverlayDistributionLines(const std::vector<OverlayRecord>& records);

// The window after the overlay has drawn: both graphs tall, the frames they cover hidden.
FormLayout OverlayLayout();

}  // namespace analysis
