#pragma once
// What the reduction and the simulation show or wait for, without a window: the grid
// window implements it over its controls; the null host (no waits, every switch off)
// serves tests and benchmarks. Controls are named as on the grid window.
#include <QString>
#include <QStringList>

#include "platform/NumberForms.h"

class ReductionHost {
 public:
  virtual ~ReductionHost() = default;

  // The status line: cleared, then one line printed.
  virtual void ShowStatus(const QString& text) { (void)text; }
  // Waits of 1/18-s ticks with the event loop running, and single turns of the event loop.
  virtual void WaitTicks(int ticks) { (void)ticks; }
  virtual void DoEvents() {}

  // A Test-menu switch's check mark or a check box of the window, read when a step
  // reaches it; and setting them.
  virtual bool IsChecked(const QString& control) const {
    (void)control;
    return false;
  }
  virtual void SetChecked(const QString& control, bool checked) { (void)control, (void)checked; }
  // Menu items, frames and other controls.
  virtual void SetEnabled(const QString& control, bool enabled) { (void)control, (void)enabled; }
  virtual void SetCaption(const QString& label, const QString& text) { (void)label, (void)text; }
  // Whether captions are shown at all; a host that shows none is spared their text.
  virtual bool ShowsCaptions() const { return false; }
  // A number caption, its text built only for a host that shows it.
  void SetNumberCaption(const QString& label, double value, const char* pattern) {
    if (ShowsCaptions()) SetCaption(label, rt::Format(value, pattern));
  }
  // Shows or hides a control, or element `index` of a control array.
  virtual void SetVisible(const QString& control, int index, bool visible) { (void)control, (void)index, (void)visible; }

  // The single-step pause: lets the event loop run until "Next Step" (mnuTNextStep)
  // carries its check mark, then removes the mark. No time-out.
  virtual void WaitForNextStep() {
    while (!IsChecked(QStringLiteral("mnuTNextStep"))) DoEvents();
    SetChecked(QStringLiteral("mnuTNextStep"), false);
  }

  // The frequency list and the gap box, refilled with these texts.
  virtual void FillGridLists(const QStringList& freqs, const QStringList& gaps) { (void)freqs, (void)gaps; }
  // Redraws the window's graphs and maps.
  virtual void PlotArrays() {}

  // The sample temperature of the repetition (its measurement conditions), degrees C.
  virtual double SampleTemperature() const { return 0; }
  // The text of a control (element `index` of an array) of the signal-processor window
  // ("cmbData", 3); empty when there is none.
  virtual QString SignalProcessorText(const QString& control, int index) const {
    (void)control, (void)index;
    return {};
  }

  // What the main window shows, as its owners give it: the live temperature, when the
  // experiment started and the last measurement was taken, the mixture's sound speed (m/s)
  // and density (g/cm3); empty when there is none.
  virtual QString TemperatureText() const { return {}; }
  virtual QString ExperimentStartedText() const { return {}; }
  virtual QString MeasurementDateText() const { return {}; }
  virtual QString MixtureSoundSpeedText() const { return {}; }
  virtual QString DispersionDensityText() const { return {}; }

  // Gives data set 1 or 2 of a chart of the window its next value and redraws the chart.
  virtual void SetChartValue(const QString& chart, int dataSet, float value) { (void)chart, (void)dataSet, (void)value; }
  // The sample's given sound speed, m/s, shown beside the measured one.
  virtual float GivenSampleSoundSpeed() const { return 0; }
  // The gap motor's "Forget Gap Position": the next gap move homes first.
  virtual void ForgetGapPosition() {}
};

// No waits, every switch off, nothing shown.
class NullReductionHost final : public ReductionHost {};
