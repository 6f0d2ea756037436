/*
 * Clears the analysis strings, then the installed source of the window.
 */
#include "analysis/AnalysisReset.h"

#include "analysis/AnalysisState.h"
#include "analysis/AnalysisWindow.h"

void ResetAnalysisOwners() {
  ResetAnalysisState();
  ResetAnalysisWindowState();
}
