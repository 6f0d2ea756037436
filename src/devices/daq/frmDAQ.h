#pragma once
// The data-acquisition window "Data Acquistion Control ": the owner of the board that reads
// the temperature and pH probes (or an external conductivity meter). Its load brings the
// board up; its two-second timer takes one reading a tick into the main window's live
// boxes and presses the main window's new-information button, the run's heartbeat, on
// every tick, with or without a board. Mostly hidden; opened, it is a small service panel.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/DaqLibrary.h"
#include "platform/Form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;

class frmDAQ : public ui::Form {
  Q_OBJECT
 public:
  frmDAQ();

  // The bring-up; the start-up calls it again after loading the window.
  void Form_Load() override;
  // "Start": starts the analogue scan. "Close" (hidden): stops and unloads the window.
  void cmdStart_Click();
  void cmdClose_Click();
  // One background scan.
  void StartADConversions();
  // The two-second reading and heartbeat.
  void Timer1_Timer();
  // One pulse on the line whose rising edge starts the heater's one-shot.
  void startTempContPulse();
  // The counter control the temperature controller loads before each heater pulse.
  daq::DaqTools& CWDAQTools1() const;

  // Tools of the panel.
  void cmbNumChans_Click();
  void cmbNumChans_Change();
  void chkDout_Click(int index);
  void optAOLabel_Click(int index);
  void optAOLabel_DblClick(int index);
  void VScroll1_Change();
  void mnuVAnalogInputVoltage_Click();
  void mnuVRawAnalogInputValues_Click();
  void mnuTAD_Click();
  void mnuTInformation_Click();
  void mnuTPassiveChk_Click();

  // ---- The window's members ----
  int16_t ChannelCount = 0;
  int32_t ScanSampleCount = 0;
  int32_t TickSampleCount = 0;
  int32_t ScanRate = 150;
  int32_t SampleBufferHandle = 0;
  int16_t ScanStatus = 0;
  std::vector<int16_t> NiSampleBuffer;  // the first element, 1, is [0]
  int16_t DAQDeviceNumber = 0;
  int32_t DAQDeviceType = 0;
  int32_t DAQDeviceSerialNumber = 0;
  bool SkipAcquisition = false;
  std::array<float, 8> ChannelValue{};
  // Kept from tick to tick: ChannelVolts(1..8) (index 0 unused), the smoothed temperature
  // voltage of the last tick, whether the last temperature was valid, the alert's counter.
  std::array<double, 9> ChannelVolts{};
  double LastChannel1Volts = 0;
  bool TemperatureValid = false;
  int16_t ProbeAlertCount = 0;

  // The bring-up report of the last National Instruments bring-up.
  const QString& bringUpReport() const { return BringUpText; }

  // Controls.
  QComboBox* cmbNumChans() const;
  QLabel* lblAIValue(int k) const;
  QLabel* lblTempRecord() const;
  QCheckBox* chkDin(int k) const;
  QCheckBox* chkDout(int k) const;
  QCheckBox* chkSuspendDAQ() const;
  QLabel* lblAOValue(int k) const;
  QScrollBar* VScroll1() const;
  QPushButton* cmdStart() const;

 private:
  void buildControls();  // frmDAQControls.cpp
  void wireHandlers();
  void setChannelCount(int count);
  void fillChannelCounts();
  void bringUpNationalInstruments();
  void setUpCounters();
  bool readMeasurementComputing();
  bool readNationalInstruments();
  void toggleTempRecord();
  void probeAlert(bool demo);
  void smoothTemperature();
  void convertChannels();
  void showChannels();
  void showDemoReadings();
  void switchLiveBoxesToManual();
  bool niDeviceInUse() const;

  QString BringUpText;
  // True while a tick runs: a tick that falls due while a box of the tick is open waits.
  bool TickRunning = false;
};
