#pragma once
// The analysis window as the experiment loop drives it after each repetition, in values: the
// start sizes and bounds in, a press of Re-calculate, the results as the window shows them
// out. The window installs itself (InstallAnalysisWindow); without it none is loaded.
#include <QString>
#include <functional>

#include "core/AnalysisResults.h"

class AnalysisWindow {
 public:
  virtual ~AnalysisWindow() = default;
  // Shown beside the main window's right edge for a run, unless minimized (alwaysShown: first
  // brought back from minimized or maximized).
  virtual void PlaceForRun(bool alwaysShown) = 0;
  // Its data control Data1: the record source set, refreshed, on the first record.
  virtual void setRecordSource(const QString& source) = 0;
  // The mean size and its deviation start both the attenuation and the zeta search; the
  // bounds limit the sizes, all as texts the boxes take.
  virtual void SetStartSizes(const QString& meanSize, const QString& stDev) = 0;
  virtual void SetSizeBounds(const QString& dmin, const QString& dmax) = 0;
  virtual void select_record_list_boxes() = 0;
  virtual void AnalysisProtocolLoad() = 0;
  // Re-calculate pressed, as the operator would.
  virtual void Recalculate() = 0;
  virtual AnalysisResults ShownResults() = 0;
  virtual void TakeFocus() = 0;
};

// The loaded analysis window, shown (created when the program has one), or nullptr.
AnalysisWindow* ShowAnalysisWindow();
// Installed by the window's layer; none: the program has no analysis window.
void SetAnalysisWindowSource(std::function<AnalysisWindow*()> source);

void ResetAnalysisWindowState();
