#include "analysis/AnalysisState.h"

QString MyAnalysisString;

void ResetAnalysisState() { MyAnalysisString.clear(); }
