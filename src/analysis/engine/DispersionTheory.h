#pragma once
// The theory's spectrum of a dispersion given by its phases' "Materials" rows, its weight
// fraction and a log-normal size distribution: what the simulated cell answers for the
// sample it is set up with. The phases are taken at each temperature asked for, as the
// analysis takes them at a record's (to one decimal).
#include <QSqlRecord>
#include <map>
#include <optional>

#include "analysis/engine/AnalysisHost.h"

namespace analysis {

class DispersionTheory {
 public:
  DispersionTheory(const QSqlRecord& medium, const QSqlRecord& dispersed, double weightFraction, double medianUm,
                   double widthDecades);

  struct Point {
    double attenuationDbPerCm = 0;
    double soundSpeedMs = 0;
  };
  // None where the phases or the theory give no value.
  std::optional<Point> at(double freqMhz, double temperatureC);

  // The phases and the distribution at a temperature, as the analysis would see them.
  const AnalysisState* stateAt(double temperatureC);

 private:
  QSqlRecord medium_, dispersed_;
  double weightFraction_, medianUm_, widthDecades_;
  std::map<int, std::optional<AnalysisState>> states_;  // by tenths of a degree
};

// A "Materials" row by name from the database file at `path`; none when the file or the row
// is missing.
std::optional<QSqlRecord> MaterialRow(const QString& path, const QString& name);

}  // namespace analysis
