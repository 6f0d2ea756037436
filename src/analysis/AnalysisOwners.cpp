/*
 * Resets the analysis texts first, then drops the window source.
 */
#include "analysis/AnalysisOwners.h"

#include "analysis/AnalysisState.h"
#include "analysis/AnalysisWindow.h"

void ResetAnalysisOwners() {
  ResetAnalysisState();
  ResetAnalysisWindowState();
}
