#pragma once
// The data-acquisition board libraries: the Measurement Computing Universal Library, NI-DAQ
// and the National Instruments DAQ tools control that sets up the heater counters. The
// data-acquisition window reaches the board only through the libraries installed here; the
// composition root installs the real or the simulated board.
//
// Every library call returns a status (0 success; a Universal Library error is positive,
// an NI-DAQ error negative); values "by reference" are written back through the arguments.
// Only the tools control raises: a failing member call is an error of its caller.
#include <cstdint>
#include <memory>

namespace daq {

// Universal Library constants the program passes.
namespace ul {
constexpr int32_t NoErrors = 0;
constexpr int32_t AuxPort = 1;        // port type of the auxiliary digital bits
constexpr int32_t DigitalOut = 1;     // cbDConfigBit directions
constexpr int32_t DigitalIn = 2;
constexpr int32_t Bip5Volts = 0;      // range 0: -5 V .. +5 V, count 0 is -5 V
constexpr int32_t Bip10Volts = 1;     // range 1: -10 V .. +10 V, count 0 is -10 V
constexpr int32_t Background = 1;     // cbAInScan and cbAOutScan option
constexpr int32_t BurstMode = 0x1000; // cbAInScan option: the channels of a scan taken together
constexpr int32_t AiFunction = 1;     // function type of the analogue background scan
constexpr int32_t AoFunction = 2;     // function type of the analogue background output
constexpr int16_t Idle = 0;           // cbGetIOStatus statuses
constexpr int16_t Running = 1;
constexpr int32_t Mode1OneShot = 1;   // cbC8254Config configurations
constexpr int32_t Mode3SquareWave = 3;
// The status of a call to a board that is not there.
constexpr int32_t BadBoard = 1;
}  // namespace ul

// NI-DAQ information codes of Get_DAQ_Device_Info.
namespace ni {
constexpr int32_t BaseAddress = 12100;
constexpr int32_t SerialNumber = 15280;
constexpr int32_t DeviceTypeCode = 15300;
constexpr int32_t DmaLevel = 15500;
constexpr int32_t InterruptLevel = 19700;
// The status of a call to a device that is not there.
constexpr int16_t NoDevice = -10401;
}  // namespace ni

class UniversalLibrary {
 public:
  virtual ~UniversalLibrary() = default;
  virtual int32_t cbDeclareRevision(float& revision) = 0;
  virtual int32_t cbErrHandling(int32_t report, int32_t action) = 0;
  virtual int32_t cbDConfigBit(int32_t board, int32_t portType, int32_t bit, int32_t direction) = 0;
  // A memory handle for `samples` 16-bit samples; 0 when there is none.
  virtual int32_t cbWinBufAlloc(int32_t samples) = 0;
  // Gives a handle's memory back; the handle is no longer valid.
  virtual int32_t cbWinBufFree(int32_t memHandle) = 0;
  // Starts a background scan of lowChannel..highChannel into the buffer and returns at once.
  virtual int32_t cbAInScan(int32_t board, int32_t lowChannel, int32_t highChannel, int32_t count, int32_t& rate,
                            int32_t range, int32_t memHandle, int32_t options) = 0;
  virtual int32_t cbGetIOStatus(int32_t board, int16_t& status, int32_t& currentCount, int32_t& currentIndex,
                                int32_t functionType) = 0;
  // Copies `count` samples from `firstPoint` of the buffer into dest[0..count-1].
  virtual int32_t cbWinBufToArray(int32_t memHandle, int16_t* dest, int32_t firstPoint, int32_t count) = 0;
  virtual int32_t cbStopIOBackground(int32_t board, int32_t functionType) = 0;
  // One sample count (the 16 bits as the board gave them) in volts on the range.
  virtual int32_t cbToEngUnits(int32_t board, int32_t range, int16_t count, float& volts) = 0;
  virtual int32_t cbC8254Config(int32_t board, int32_t counter, int32_t configuration) = 0;
  virtual int32_t cbCLoad(int32_t board, int32_t loadRegister, int32_t value) = 0;
  virtual int32_t cbDBitOut(int32_t board, int32_t portType, int32_t bit, int32_t value) = 0;
  // A voltage on the range as the board's count (the 16 bits as the board takes them).
  virtual int32_t cbFromEngUnits(int32_t board, int32_t range, float volts, int16_t& count) = 0;
  // Copies source[0..count-1] into the buffer from `firstPoint` on.
  virtual int32_t cbWinArrayToBuf(const int16_t* source, int32_t memHandle, int32_t firstPoint, int32_t count) = 0;
  // Starts a background output of the buffer's counts on lowChannel..highChannel and returns
  // at once.
  virtual int32_t cbAOutScan(int32_t board, int32_t lowChannel, int32_t highChannel, int32_t count, int32_t& rate,
                             int32_t range, int32_t memHandle, int32_t options) = 0;
};

class NiDaq {
 public:
  virtual ~NiDaq() = default;
  virtual int16_t Init_DA_Brds(int16_t device, int16_t& deviceCode) = 0;
  virtual int16_t Get_DAQ_Device_Info(int16_t device, int32_t infoCode, int32_t& value) = 0;
  virtual int16_t Get_NI_DAQ_Version(int32_t& version) = 0;
  virtual int16_t AI_VRead(int16_t device, int16_t channel, int16_t gain, double& volts) = 0;
  virtual int16_t DIG_Prt_Config(int16_t device, int16_t port, int16_t mode, int16_t direction) = 0;
  virtual int16_t DIG_Out_Line(int16_t device, int16_t port, int16_t line, int16_t state) = 0;
  virtual int16_t DIG_In_Line(int16_t device, int16_t port, int16_t line, int16_t& state) = 0;
  virtual int16_t DIG_In_Port(int16_t device, int16_t port, int16_t& pattern) = 0;
  virtual int16_t DAQ_Clear(int16_t device) = 0;
  // Starts a background scan of channels 0..channels-1 into buffer[0..count-1] and returns
  // at once; each scan holds its channels highest first, as signed counts of 10/4096 V.
  // The buffer must outlive the scan (until the next DAQ_Clear or scan start).
  virtual int16_t Lab_ISCAN_Start(int16_t device, int16_t channels, int16_t gain, int16_t* buffer, int32_t count,
                                  int16_t sampleTimebase, int16_t sampleInterval, int16_t scanInterval) = 0;
};

// The DAQ tools control, late-bound by dispatch member number; only member 21 (counter
// set-up: device, counter, mode, count) is called. A failing call raises.
class DaqTools {
 public:
  virtual ~DaqTools() = default;
  static constexpr int kConfigureCounter = 21;
  virtual void Invoke(int member, int16_t device, int16_t counter, int16_t mode, int32_t count) = 0;
};

// No board in the computer: every call fails with the library's "no board" status; the
// control is not registered.
class AbsentUniversalLibrary : public UniversalLibrary {
 public:
  int32_t cbDeclareRevision(float&) override { return ul::NoErrors; }
  int32_t cbErrHandling(int32_t, int32_t) override { return ul::NoErrors; }
  int32_t cbDConfigBit(int32_t, int32_t, int32_t, int32_t) override { return ul::BadBoard; }
  int32_t cbWinBufAlloc(int32_t) override { return 0; }
  int32_t cbWinBufFree(int32_t) override { return ul::BadBoard; }
  int32_t cbAInScan(int32_t, int32_t, int32_t, int32_t, int32_t&, int32_t, int32_t, int32_t) override {
    return ul::BadBoard;
  }
  int32_t cbGetIOStatus(int32_t, int16_t&, int32_t&, int32_t&, int32_t) override { return ul::BadBoard; }
  int32_t cbWinBufToArray(int32_t, int16_t*, int32_t, int32_t) override { return ul::BadBoard; }
  int32_t cbStopIOBackground(int32_t, int32_t) override { return ul::BadBoard; }
  int32_t cbToEngUnits(int32_t, int32_t, int16_t, float&) override { return ul::BadBoard; }
  int32_t cbC8254Config(int32_t, int32_t, int32_t) override { return ul::BadBoard; }
  int32_t cbCLoad(int32_t, int32_t, int32_t) override { return ul::BadBoard; }
  int32_t cbDBitOut(int32_t, int32_t, int32_t, int32_t) override { return ul::BadBoard; }
  int32_t cbFromEngUnits(int32_t, int32_t, float, int16_t&) override { return ul::BadBoard; }
  int32_t cbWinArrayToBuf(const int16_t*, int32_t, int32_t, int32_t) override { return ul::BadBoard; }
  int32_t cbAOutScan(int32_t, int32_t, int32_t, int32_t, int32_t&, int32_t, int32_t, int32_t) override {
    return ul::BadBoard;
  }
};

class AbsentNiDaq : public NiDaq {
 public:
  int16_t Init_DA_Brds(int16_t, int16_t&) override { return ni::NoDevice; }
  int16_t Get_DAQ_Device_Info(int16_t, int32_t, int32_t&) override { return ni::NoDevice; }
  int16_t Get_NI_DAQ_Version(int32_t&) override { return ni::NoDevice; }
  int16_t AI_VRead(int16_t, int16_t, int16_t, double&) override { return ni::NoDevice; }
  int16_t DIG_Prt_Config(int16_t, int16_t, int16_t, int16_t) override { return ni::NoDevice; }
  int16_t DIG_Out_Line(int16_t, int16_t, int16_t, int16_t) override { return ni::NoDevice; }
  int16_t DIG_In_Line(int16_t, int16_t, int16_t, int16_t&) override { return ni::NoDevice; }
  int16_t DIG_In_Port(int16_t, int16_t, int16_t&) override { return ni::NoDevice; }
  int16_t DAQ_Clear(int16_t) override { return ni::NoDevice; }
  int16_t Lab_ISCAN_Start(int16_t, int16_t, int16_t, int16_t*, int32_t, int16_t, int16_t, int16_t) override {
    return ni::NoDevice;
  }
};

class AbsentDaqTools : public DaqTools {
 public:
  void Invoke(int member, int16_t device, int16_t counter, int16_t mode, int32_t count) override;
};

// The libraries in force; the absent ones until something is installed.
UniversalLibrary& Ul();
NiDaq& Ni();
DaqTools& Tools();
void InstallUniversalLibrary(std::shared_ptr<UniversalLibrary> library);
void InstallNiDaq(std::shared_ptr<NiDaq> library);
void InstallDaqTools(std::shared_ptr<DaqTools> tools);

}  // namespace daq
