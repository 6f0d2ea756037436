#pragma once
// The theory's own state of a shipped phase in water, for the searches to work on spectra
// made by the theory itself.
#include <QSqlRecord>
#include <memory>
#include <optional>

#include "analysis/engine/DispersionTheory.h"
#include "main/DatabaseFiles.h"

namespace analysis_test {

// `dispersed` in water from the standard database, installed as the main one: the two
// material rows and the theory of the distribution given.
struct WaterPair {
  QSqlRecord medium, dispersed;
  std::unique_ptr<analysis::DispersionTheory> theory;
};
// None when a material is missing. The theory refers to the rows it holds: keep the pair.
inline std::unique_ptr<WaterPair> MakeWaterPair(const char* dispersed, double weightFraction, double medianUm,
                                                double widthDecades) {
  dbfiles::EnsureStandardDatabase();
  dbfiles::InstallMainDatabase(dbfiles::StandardDatabasePath(), dbfiles::MainDatabasePath());
  const auto m = analysis::MaterialRow(dbfiles::MainDatabasePath(), "water");
  const auto d = analysis::MaterialRow(dbfiles::MainDatabasePath(), dispersed);
  if (!m || !d) return nullptr;
  auto pair = std::make_unique<WaterPair>();
  pair->medium = *m;
  pair->dispersed = *d;
  pair->theory =
      std::make_unique<analysis::DispersionTheory>(pair->medium, pair->dispersed, weightFraction, medianUm, widthDecades);
  return pair;
}

// The state at 25 C of such a pair; none when a material or the state is missing.
inline std::optional<analysis::AnalysisState> WaterPairState(const char* dispersed, double weightFraction,
                                                             double medianUm, double widthDecades) {
  const auto pair = MakeWaterPair(dispersed, weightFraction, medianUm, widthDecades);
  if (!pair) return std::nullopt;
  const analysis::AnalysisState* at = pair->theory->stateAt(25);
  if (!at) return std::nullopt;
  return *at;
}

}  // namespace analysis_test
