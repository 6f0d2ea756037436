#pragma once
// A host that records what the reduction shows and answers its switches from a table.
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

#include "reduction/ReductionHost.h"

class RecordingHost : public ReductionHost {
 public:
  QStringList statuses;
  QMap<QString, bool> checked;  // switches and boxes; absent ones are off
  QMap<QString, bool> enabled;
  QMap<QString, QString> captions;
  QMap<QString, QString> mainTexts;
  QStringList freqTexts, gapTexts;
  int plots = 0;
  int waitedTicks = 0;
  QMap<QString, bool> visible;  // "lblReject(3)"
  int turns = 0;                // of the event loop
  // Run at every status text and at every turn of the event loop, when set.
  std::function<void(const QString&)> onStatus;
  std::function<void()> onTurn;

  void ShowStatus(const QString& text) override {
    statuses << text;
    if (onStatus) onStatus(text);
  }
  void DoEvents() override {
    ++turns;
    if (onTurn) onTurn();
  }
  void SetVisible(const QString& control, int index, bool on) override {
    visible[index < 0 ? control : control + "(" + QString::number(index) + ")"] = on;
  }
  void WaitTicks(int ticks) override { waitedTicks += ticks; }
  bool IsChecked(const QString& control) const override { return checked.value(control, false); }
  void SetChecked(const QString& control, bool on) override { checked[control] = on; }
  void SetEnabled(const QString& control, bool on) override { enabled[control] = on; }
  void SetCaption(const QString& label, const QString& text) override { captions[label] = text; }
  bool ShowsCaptions() const override { return true; }
  void FillGridLists(const QStringList& freqs, const QStringList& gaps) override {
    freqTexts = freqs;
    gapTexts = gaps;
  }
  void PlotArrays() override {
    ++plots;
    statuses << "<plot>";
  }
  // Keyed by the boxes' names on the main window.
  QString TemperatureText() const override { return mainTexts.value("txtTemperature"); }
  QString ExperimentStartedText() const override { return mainTexts.value("lblTimeExperimentStarted"); }
  QString MeasurementDateText() const override { return mainTexts.value("measurement_date"); }
  QString MixtureSoundSpeedText() const override { return mainTexts.value("lblWoodSpeed"); }
  QString DispersionDensityText() const override { return mainTexts.value("txtDensityDispersion"); }
};
