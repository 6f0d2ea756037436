#pragma once
// The cumulative outputs of the distribution the View menu shows: "acum.dat" in the data
// folder, the five cumulative sizes with the mean, and the nine user values, either the
// cumulative below each entered size or the size below each entered percentage. Nothing is
// kept between calls; each statement is a quiet step.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "analysis/engine/AnalysisHost.h"

namespace analysis {

struct CumulativeInputs {
  bool unimodal = false;  // mnulognormalonly ticked; tested first
  bool bimodal = false;   // mnubimodalonly ticked
  bool bySize = false;    // optSize(0) "size": the cumulative below each size
  bool byPercent = false; // optSize(1) "cum%": the size below each percentage
  std::array<QString, 9> userSize, userCum;
};

// What the boxes get; an empty entry leaves its box as it is.
struct CumulativeOutputs {
  std::optional<std::array<QString, 5>> decades;  // txtCumDecades(0..4)
  std::optional<QString> mean;                    // lblMean
  std::array<std::optional<QString>, 9> userSize, userCum;
  std::array<std::optional<uint32_t>, 9> userSizeColour, userCumColour;
};

// Leaves class_count at 21.
CumulativeOutputs calculation_cumulatives(AnalysisState& s, const CumulativeInputs& in);

// A computed size as the user box shows it: "0.0" from 100, "0.00" from 10, else "0.000".
QString UserSizeText(float size);

}  // namespace analysis
