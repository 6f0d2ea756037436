#pragma once
// The analysis window as the experiment loop drives it after each repetition: its controls
// by their names on its form (txtLogSize, txtLogDev, txtSizeZeta, txtStDevZeta, txtDmin,
// txtDmax, CommandPSD, lblCVI, lblPhaseCorr, lblZeta, txtConductivity, lblPH, lblSSpeedExp,
// lblWeightFraction, lblMean, txtCumDecades(0..4), attenuation(0..17)) and the procedures
// below. The deconvolution window is the one installed; a program that installs none has
// no analysis window, and the loop passes it by.
#include <QString>
#include <functional>

namespace ui {
class Form;
}

class AnalysisWindow {
 public:
  virtual ~AnalysisWindow() = default;
  virtual ui::Form& analysisForm() = 0;
  // Its data control Data1: the record source set, refreshed, on the first record.
  virtual void setRecordSource(const QString& source) = 0;
  virtual void select_record_list_boxes() = 0;
  virtual void AnalysisProtocolLoad() = 0;
};

// The loaded analysis window, shown (created when the program has one), or nullptr.
AnalysisWindow* ShowAnalysisWindow();
// Installed by the window's layer; none: the program has no analysis window.
void SetAnalysisWindowSource(std::function<AnalysisWindow*()> source);

void ResetAnalysisWindowState();
