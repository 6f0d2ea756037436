#pragma once
// The simulated cell holding the size engine's theory of a sample of the shipped materials,
// as the program's start-up fills it from the simulated sample's description.
#include <QSqlRecord>
#include <memory>
#include <optional>

#include "analysis/engine/DispersionTheory.h"
#include "main/DatabaseFiles.h"
#include "sim/SimCell.h"

struct ShippedSample {
  std::optional<QSqlRecord> medium, phase;
  std::shared_ptr<analysis::DispersionTheory> theory;  // null when a material is missing
};

// Installs the shipped database at `path` and gives the cell the theory of `weightFraction`
// of `phase` in `medium` with a log-normal size of `median` micron and `width` decades.
inline ShippedSample FillCellWithShippedSample(sim::SimCell& cell, const QString& path, const QString& medium,
                                               const QString& phase, double weightFraction, double median,
                                               double width) {
  dbfiles::EnsureStandardDatabase();
  dbfiles::InstallMainDatabase(dbfiles::StandardDatabasePath(), path);
  ShippedSample s{analysis::MaterialRow(path, medium), analysis::MaterialRow(path, phase), nullptr};
  if (!s.medium || !s.phase) return s;
  s.theory = std::make_shared<analysis::DispersionTheory>(*s.medium, *s.phase, weightFraction, median, width);
  cell.spectrum = [t = s.theory](double f, double c) -> std::optional<sim::SpectrumPoint> {
    const auto p = t->at(f, c);
    if (!p) return std::nullopt;
    return sim::SpectrumPoint{p->attenuationDbPerCm, p->soundSpeedMs};
  };
  return s;
}
