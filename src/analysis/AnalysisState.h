#pragma once
// What the analysis keeps for the other subsystems.
#include <QString>

// The analysis protocol in force, as text; each new measurement row stores it.
extern QString MyAnalysisString;

void ResetAnalysisState();
