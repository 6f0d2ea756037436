#pragma once
// "Non Aqueous Conductivity Measurement": the operator's place for the non-aqueous probe.
// Start/Stop runs a measurement series inside the press; the window shows the conductivity
// in large type, the trend of the series or of a reviewed recording, the last waveforms, the
// probe's constants and the test values, and records series to its recording file. The
// probe's calibration wizard loads it unseen and drives it.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "conductivity/NonAqMeasurement.h"
#include "platform/Array.h"
#include "platform/Chart.h"
#include "platform/Form.h"

class frmConductivityProbe : public ui::Form, private nonaq::Sink {
  Q_OBJECT
 public:
  frmConductivityProbe();

  void cmdMeasure_Click();
  void cmdCalibrate_Click();
  void chkISO_Click();
  void fraMsg_Click();
  void Option1_Click(int index);
  void Option1_DblClick(int index);
  void plotGraphs();
  void cmdNewFilename_Click();
  void txtFilename_Click();
  void txtFilename_Validate(bool& cancel);
  void cmdOpen_Click();

  QPushButton* cmdMeasure() const { return ctl<QPushButton>("cmdMeasure"); }
  QComboBox* cmbTimes() const { return ctl<QComboBox>("cmbTimes"); }
  QLineEdit* box(const char* name) const { return ctl<QLineEdit>(name); }
  QCheckBox* check(const char* name) const { return ctl<QCheckBox>(name); }
  QRadioButton* Option1(int index) const { return ctl<QRadioButton>("Option1", index); }
  // The charts are not table controls; they are found by name.
  ui::Chart* graWaveforms() const { return findChild<ui::Chart*>(QStringLiteral("graWaveforms")); }
  ui::Chart* graNonaqCond() const { return findChild<ui::Chart*>(QStringLiteral("graNonaqCond")); }

  const QString& RecordFileName() const { return recordFileName_; }
  nonaq::NonAqMeasurement& measurement() { return measurement_; }
  // The horizontal axis spacing each chart was given last: labels and ticks every n points.
  struct AxisSpacing {
    int labels = 1, ticks = 1;
  };
  AxisSpacing waveformSpacing() const { return waveformSpacing_; }
  AxisSpacing trendSpacing() const { return trendSpacing_; }
  QString overlayTitle() const { return overlayTitle_; }

  // Every how many points the waveform chart and the review label and tick their axis.
  static AxisSpacing SpacingFor(int points);

 protected:
  void Form_Load() override;
  void Form_QueryUnload(bool& cancel) override;

 private:
  void buildControls();
  nonaq::Settings settingsOfControls() const;
  void setRecordingControlsEnabled(bool on);

  // nonaq::Sink
  void captionChanged(const QString& caption) override;
  void seriesStarted() override;
  void seriesEnded(bool restoreControls) override;
  void suspendAcquisition(bool on) override;
  void constantsShown(const nonaq::ConstantTexts& c) override;
  void resultsCleared() override;
  void frequencySwept(const QString& frequency) override;
  void measurementNumber(int number) override;
  void setupShown(const nonaq::SetupTexts& s) override;
  void scanProgress(int32_t currentCount, int32_t currentIndex) override;
  void waveforms(const rt::Array<double>& drive, const rt::Array<float>& logAmp, const rt::Array<double>& current,
                 int pass) override;
  void biasCurrentShown(const QString& text) override;
  void testValuesShown(const nonaq::TestValues& t) override;
  void delivered(const nonaq::Delivery& d) override;
  void recordingOpened() override;
  void recordingLine(float elapsedMinutes, int number, float sigma) override;
  void trendPoint(int number, float sigma) override;
  void calibrationLabels(const QString& strayCapNew, const QString& cellConstantNew) override;
  void handOverConstants() override;

  nonaq::NonAqMeasurement measurement_{*this};
  QString recordFileName_;
  rt::Array<double> driveWave_;
  rt::Array<float> logAmpWave_;
  rt::Array<double> currentWave_;
  AxisSpacing waveformSpacing_, trendSpacing_;
  QString overlayTitle_;
};

// Whether the probe's calibration wizard is open: only then does the shared CalibrationStep
// steer the window's series.
bool NonAqueousWizardOpen();
