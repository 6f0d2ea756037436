#pragma once
// The simulated data-acquisition board: both families at once (the Universal Library of a
// Measurement Computing board, NI-DAQ of a National Instruments board and the DAQ tools
// control), over the probes of the one measuring cell. Settings and fault options are
// public fields; every call is written to `calls` and costs accessUs of program time; the
// Measurement Computing scan's busy time is a device event on the program clock.
#include <QString>
#include <QtGlobal>
#include <array>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "platform/Clock.h"
#include "platform/DaqLibrary.h"
#include "sim/SimCell.h"
#include "sim/SimChemistry.h"
#include "sim/SimNonAqProbe.h"
#include "sim/SimThermal.h"

namespace sim {

class SimDaq : public daq::UniversalLibrary, public daq::NiDaq, public daq::DaqTools {
 public:
  // ---- Channel model ----
  // Channel 1 carries the pH probe or an external conductivity meter.
  enum class Channel1 { PhProbe, ConductivityMeter };
  Channel1 channel1 = Channel1::PhProbe;
  // No probe or shorting plug on the pH input: channel 1 reads 5 V.
  bool noProbe = false;
  // The probes' own response and offset, as the constants IC(39..42) should describe them.
  double temperatureResponse = 1;    // IC(41)
  double temperatureOffsetC = 0;     // IC(42)
  double conductivityFullScale = 1;  // IC(39)
  double conductivityResponse = 1;   // IC(40)
  // The pH probe's own response, offset and curvature, as IC(43..46) should describe them:
  // the reading's conversion with these constants gives back the cell's pH.
  double phResponse = 1;  // IC(43)
  double phOffset = 0;    // IC(44)
  double phSecond = 0;    // IC(45)
  double phThird = 0;     // IC(46)
  // Channels 2..7 (spare inputs and the analogue outputs read back), volts.
  std::array<double, 8> otherVolts{};
  // Scatter of every sample, volts (standard deviation); deterministic when 0.
  double noiseVolts = 0;
  uint32_t noiseSeed = 1;
  // Program time one library call takes.
  qint64 accessUs = 20;
  // The counters' clocks: counter 1 of the Measurement Computing board and counter 0 of
  // the National Instruments board, whose periods time the heater's one-shot.
  double mccCounterClockHz = 100000;
  double niCounterClockHz = 2000000;

  // ---- Measurement Computing board ----
  struct Mcc {
    bool present = true;
    bool allocFails = false;     // cbWinBufAlloc gives no buffer
    bool scanNeverEnds = false;  // the scan status stays "running"
    int32_t statusError = 0;     // status of cbGetIOStatus, when not 0
    int32_t copyError = 0;       // ... of cbWinBufToArray
    int32_t stopError = 0;       // ... of cbStopIOBackground
  } mcc;
  // Universal Library statuses the simulator gives.
  static constexpr int32_t kBadMemHandle = 11;
  static constexpr int32_t kAlreadyActive = 35;
  static constexpr int32_t kBadCount = 12;

  // The non-aqueous probe on output 0 and inputs 6 and 7 (SimDaqOutput.cpp): while an
  // output scan runs, a scan of those inputs records the probe's answer to the drive.
  std::shared_ptr<SimNonAqProbe> nonAqProbe = std::make_shared<SimNonAqProbe>();
  bool mccOutputRunning() const { return mccOutputting_; }
  // The volts of the last output scan, in order.
  const std::vector<double>& mccOutputVolts() const { return mccOutputVolts_; }

  // ---- National Instruments board ----
  struct NiDevice {
    bool present = false;
    int32_t serial = 0;  // 0: the device has no serial number
    int16_t typeCode = 0;
  };
  // Device 1 present with a serial number, device 2 absent.
  std::array<NiDevice, 3> niDevices{NiDevice{}, NiDevice{true, 0x1234567, 204}, NiDevice{}};
  bool brokenCable = false;          // the loop-back from port 0 line 7 never reaches port 1 line 0
  int16_t scanStartStatus = 0;       // status of Lab_ISCAN_Start, when not 0
  bool toolsFail = false;            // the tools control's member raises
  uint8_t port1Inputs = 0;           // input lines 1..7 of port 1 (line 0 is the loop-back)
  uint8_t port2Inputs = 0;
  int32_t niVersion = 0x620;
  int32_t niBaseAddress = 0x240;
  int32_t niDmaLevel = 5;
  int32_t niInterruptLevel = 10;
  static constexpr int16_t kBadInfoCode = -10003;

  explicit SimDaq(std::shared_ptr<SimCell> cell = std::make_shared<SimCell>());
  SimCell& cell() { return *cell_; }

  // Every call as "name arg arg ...", in order.
  std::vector<QString> calls;
  // `calls` keeps its latest kCallsKept at least; a test that reads a whole long run sets
  // keepWholeCalls.
  static constexpr size_t kCallsKept = 20000;
  bool keepWholeCalls = false;
  // The calls whose name is `name`.
  std::vector<QString> callsNamed(const QString& name) const;

  // What a channel reads now, volts, noise excluded.
  double volts(int channel) const;

  // ---- What the board holds ----
  bool mccScanRunning() const;
  int auxBit(int bit) const { return (auxBits_ >> bit) & 1; }
  int auxDirection(int bit) const { return auxDirections_[size_t(bit)]; }
  int mccCounterMode(int counter) const { return mccMode_[size_t(counter)]; }
  int32_t mccLoad(int reg) const { return mccLoad_[size_t(reg)]; }
  int niOutputLine(int line) const { return (niOut_ >> line) & 1; }
  int niCounterMode(int counter) const { return niMode_[size_t(counter)]; }
  int32_t niCounterCount(int counter) const { return niCount_[size_t(counter)]; }
  bool niScanRunning() const { return niScanning_; }

  // The heater's one-shot: each rising edge of the trigger line while the counters are set
  // up starts a pulse of (one-shot count) periods of the period counter.
  struct HeaterPulse {
    qint64 startUs;
    qint64 lengthUs;
  };
  std::vector<HeaterPulse> heaterPulses;
  bool heaterOn() const;
  // The cell's temperature under the heater's pulses, brought up to date at every reading.
  SimThermal thermal;
  // The cell's pH and conductivity under the burettes' doses, brought up to date likewise
  // (none: they stay as they are set).
  std::shared_ptr<SimChemistry> chemistry;

  // ---- Universal Library ----
  int32_t cbDeclareRevision(float& revision) override;
  int32_t cbErrHandling(int32_t report, int32_t action) override;
  int32_t cbDConfigBit(int32_t board, int32_t portType, int32_t bit, int32_t direction) override;
  int32_t cbWinBufAlloc(int32_t samples) override;
  int32_t cbWinBufFree(int32_t memHandle) override;
  // The buffers allocated and not yet freed.
  int liveBuffers() const { return int(buffers_.size()); }
  int32_t cbAInScan(int32_t board, int32_t lowChannel, int32_t highChannel, int32_t count, int32_t& rate,
                    int32_t range, int32_t memHandle, int32_t options) override;
  int32_t cbGetIOStatus(int32_t board, int16_t& status, int32_t& currentCount, int32_t& currentIndex,
                        int32_t functionType) override;
  int32_t cbWinBufToArray(int32_t memHandle, int16_t* dest, int32_t firstPoint, int32_t count) override;
  int32_t cbStopIOBackground(int32_t board, int32_t functionType) override;
  int32_t cbToEngUnits(int32_t board, int32_t range, int16_t count, float& volts) override;
  int32_t cbC8254Config(int32_t board, int32_t counter, int32_t configuration) override;
  int32_t cbCLoad(int32_t board, int32_t loadRegister, int32_t value) override;
  int32_t cbDBitOut(int32_t board, int32_t portType, int32_t bit, int32_t value) override;
  int32_t cbFromEngUnits(int32_t board, int32_t range, float volts, int16_t& count) override;
  int32_t cbWinArrayToBuf(const int16_t* source, int32_t memHandle, int32_t firstPoint, int32_t count) override;
  int32_t cbAOutScan(int32_t board, int32_t lowChannel, int32_t highChannel, int32_t count, int32_t& rate,
                     int32_t range, int32_t memHandle, int32_t options) override;

  // ---- NI-DAQ ----
  int16_t Init_DA_Brds(int16_t device, int16_t& deviceCode) override;
  int16_t Get_DAQ_Device_Info(int16_t device, int32_t infoCode, int32_t& value) override;
  int16_t Get_NI_DAQ_Version(int32_t& version) override;
  int16_t AI_VRead(int16_t device, int16_t channel, int16_t gain, double& volts) override;
  int16_t DIG_Prt_Config(int16_t device, int16_t port, int16_t mode, int16_t direction) override;
  int16_t DIG_Out_Line(int16_t device, int16_t port, int16_t line, int16_t state) override;
  int16_t DIG_In_Line(int16_t device, int16_t port, int16_t line, int16_t& state) override;
  int16_t DIG_In_Port(int16_t device, int16_t port, int16_t& pattern) override;
  int16_t DAQ_Clear(int16_t device) override;
  int16_t Lab_ISCAN_Start(int16_t device, int16_t channels, int16_t gain, int16_t* buffer, int32_t count,
                          int16_t sampleTimebase, int16_t sampleInterval, int16_t scanInterval) override;

  // ---- DAQ tools control ----
  void Invoke(int member, int16_t device, int16_t counter, int16_t mode, int32_t count) override;

  // The board's counts of a voltage: Measurement Computing 16 bits over -5..+5 V (0 is
  // -5 V), National Instruments signed counts of 10/4096 V.
  static int16_t MccCount(double volts);
  static double MccVolts(int16_t count);
  static int16_t NiCount(double volts);
  // Counts of the +-10 V range (0 is -10 V).
  static int16_t MccCount10(double volts);
  static double MccVolts10(int16_t count);

 private:
  void log(const QString& call);
  double sample(int channel);
  bool niPresent(int16_t device) const;
  int port1Pattern() const;
  void startOneShot(double periodUs, int32_t periods);
  // Fills a scan of the probe's inputs from the output scan in force; false when it is not one.
  bool recordProbe(int32_t lowChannel, int32_t highChannel, int32_t count, std::vector<int16_t>& buffer);

  std::shared_ptr<SimCell> cell_;
  std::mt19937 rng_;
  uint32_t seeded_;
  // Measurement Computing.
  std::map<int32_t, std::vector<int16_t>> buffers_;
  int32_t nextHandle_ = 1;
  bool mccScanning_ = false;
  int32_t mccScanCount_ = 0;
  clk::DeviceEvent mccScanEnd_;
  qint64 mccScanStartUs_ = 0;
  bool mccOutputting_ = false;
  std::vector<double> mccOutputVolts_;
  double mccOutputRate_ = 0;
  uint8_t auxBits_ = 0;
  std::array<int, 8> auxDirections_{};
  std::array<int, 3> mccMode_{};
  std::array<int32_t, 3> mccLoad_{};
  // National Instruments.
  uint8_t niOut_ = 0;
  std::array<int, 3> niMode_{};
  std::array<int32_t, 3> niCount_{};
  bool niScanning_ = false;
};

}  // namespace sim
