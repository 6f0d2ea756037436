#pragma once
// The theory's own state of a shipped phase in water, for the searches to work on spectra
// made by the theory itself.
#include <optional>

#include "analysis/engine/DispersionTheory.h"
#include "main/DatabaseFiles.h"

namespace analysis_test {

// The standard database installed as the main one, and the state at 25 C of `dispersed` in
// water with the distribution given; none when a material or the state is missing.
inline std::optional<analysis::AnalysisState> WaterPairState(const char* dispersed, double weightFraction,
                                                             double medianUm, double widthDecades) {
  dbfiles::EnsureStandardDatabase();
  dbfiles::InstallMainDatabase(dbfiles::StandardDatabasePath(), dbfiles::MainDatabasePath());
  const auto m = analysis::MaterialRow(dbfiles::MainDatabasePath(), "water");
  const auto d = analysis::MaterialRow(dbfiles::MainDatabasePath(), dispersed);
  if (!m || !d) return std::nullopt;
  analysis::DispersionTheory theory(*m, *d, weightFraction, medianUm, widthDecades);
  const analysis::AnalysisState* at = theory.stateAt(25);
  if (!at) return std::nullopt;
  return *at;
}

}  // namespace analysis_test
