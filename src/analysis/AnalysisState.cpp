/*
 * Holds the shared protocol texts; a reset empties both.
 */
#include "analysis/AnalysisState.h"

QString MyAnalysisString;
QString DefaultAnalysisString;

void ResetAnalysisState() {
  MyAnalysisString.clear();
  DefaultAnalysisString.clear();
}
