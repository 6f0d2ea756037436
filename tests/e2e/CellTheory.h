#pragma once
// The simulated cell holding the size engine's theory of a sample of the shipped materials,
// as the program's start-up fills it from the simulated sample's description.
#include <QSqlRecord>
#include <memory>
#include <optional>

#include "analysis/engine/AnalysisEngine.h"
#include "analysis/engine/DispersionTheory.h"
#include "analysis/engine/NullAnalysisHost.h"
#include "main/DatabaseFiles.h"
#include "sim/SimCell.h"

struct ShippedSample {
  QString mediumName, phaseName;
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
  ShippedSample s{medium, phase, analysis::MaterialRow(path, medium), analysis::MaterialRow(path, phase), nullptr};
  if (!s.medium || !s.phase) return s;
  s.theory = std::make_shared<analysis::DispersionTheory>(*s.medium, *s.phase, weightFraction, median, width);
  cell.spectrum = [t = s.theory](double f, double c) -> std::optional<sim::SpectrumPoint> {
    const auto p = t->at(f, c);
    if (!p) return std::nullopt;
    return sim::SpectrumPoint{p->attenuationDbPerCm, p->soundSpeedMs};
  };
  return s;
}

inline QVariantMap RecordFields(const QSqlRecord& row) {
  QVariantMap m;
  for (int i = 0; i < row.count(); ++i) m.insert(row.fieldName(i), row.value(i));
  return m;
}

// What the size engine finds in a stored record of the sample, analysed with its materials.
struct SizeFound {
  int frequencies = 0;
  double median = 0, width = 0;
};
inline SizeFound AnalyseRecord(const ShippedSample& sample, QVariantMap record) {
  analysis::NullAnalysisHost host;
  host.addMaterial(RecordFields(*sample.medium));
  host.addMaterial(RecordFields(*sample.phase));
  record["Dispersed Phase"] = sample.phaseName;
  record["Medium"] = sample.mediumName;
  host.setRecords({record});
  analysis::AnalysisEngine engine(host);
  engine.a_main_program();
  const analysis::AnalysisState& s = host.state();
  return {s.freq_count, s.lognormal_median, s.lognormal_st_dev};
}
