/*
 * Keeps one replaceable callback that supplies the analysis window; while none is set, callers get
 * nullptr.
 */
#include "analysis/AnalysisWindow.h"

namespace {
std::function<AnalysisWindow*()> gSource;
}

AnalysisWindow* ShowAnalysisWindow() { return gSource ? gSource() : nullptr; }
void SetAnalysisWindowSource(std::function<AnalysisWindow*()> source) { gSource = std::move(source); }
void ResetAnalysisWindowState() { gSource = nullptr; }
