#pragma once
// Puts back what the analysis library owns, as a fresh start finds it.
void ResetAnalysisOwners();
