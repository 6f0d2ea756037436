#include "sim/SimDaq.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "platform/RuntimeError.h"

namespace sim {

namespace {

// Ten significant digits are enough to print any 32-bit integer in full, with no exponent,
// although it travels as a double.
QString Args(std::initializer_list<double> values) {
  QStringList parts;
  for (double v : values) parts << QString::number(v, 'g', 10);
  return parts.join(' ');
}

}  // namespace

// noiseSeed is declared ahead of rng_ and seeded_, so its default is already set when they copy
// it. A seed assigned later is picked up by sample.
SimDaq::SimDaq(std::shared_ptr<SimCell> cell) : cell_(std::move(cell)), rng_(noiseSeed), seeded_(noiseSeed) {}

void SimDaq::log(const QString& call) {
  // Trimming goes in blocks: at 40000 entries the oldest 20000 are dropped, so a long run doesn't
  // shift the vector at each call. Positions in `calls` are therefore not stable unless
  // keepWholeCalls is set.
  if (!keepWholeCalls && calls.size() >= 2 * kCallsKept) calls.erase(calls.begin(), calls.begin() + std::ptrdiff_t(kCallsKept));
  calls.push_back(call);
  // The time is spent before the body of the logged call runs, so a scan or pulse that starts
  // there is stamped after accessUs.
  clk::SpendUs(accessUs);
}

std::vector<QString> SimDaq::callsNamed(const QString& name) const {
  std::vector<QString> out;
  // The space after the name demands a whole-word match: "cbWinBuf" does not return cbWinBufAlloc.
  // The plain comparison catches calls logged without arguments, such as Get_NI_DAQ_Version.
  for (const QString& c : calls)
    if (c == name || c.startsWith(name + ' ')) out.push_back(c);
  return out;
}

namespace {
// The probe's nominal pH - 7 whose linearisation x / R + O + C2 x^2 + C3 x^3 is pH - 7,
// found by Newton's method from the straight line; exact for a probe without curvature.
double ProbeDeviation(double pH, double r, double o, double c2, double c3) {
  const double target = pH - 7.0;
  // Solves the straight part alone. With c2 and c3 at 0 this is already the root: pH 4 with r = 1
  // and o = 0 gives x = -3, and the first step ends the loop.
  double x = r * (target - o);
  for (int i = 0; i < 60; ++i) {
    const double f = x / r + o + c2 * x * x + c3 * x * x * x - target;
    const double df = 1.0 / r + 2.0 * c2 * x + 3.0 * c3 * x * x;
    // Near a turning point of the cubic the step would blow up, so the last x is kept.
    if (std::abs(df) < 1e-12) break;
    const double step = f / df;
    x -= step;
    if (std::abs(step) < 1e-13) break;
  }
  return x;
}
}  // namespace

double SimDaq::volts(int channel) const {
  const double t = cell_->temperatureC;
  switch (channel) {
    // With the default response and offset, 25 C reads -25 / 264.55, about -0.0945 V.
    case 0: return -(t + temperatureOffsetC) * temperatureResponse / 264.55;
    case 1:
      // Tested before the channel's kind, so it overrides the conductivity meter as well. As a
      // scan count, 5 V is clamped to the top of either board's scale.
      if (noProbe) return 5.0;
      if (channel1 == Channel1::ConductivityMeter)
        return 5.0 * cell_->conductivityNowSm() / (conductivityResponse * conductivityFullScale);
      // The voltage per pH unit grows with absolute temperature, and its sign is opposite to pH -
      // 7. At 25 C with the default constants, pH 4 gives 3 / 1.54, about +1.95 V.
      return -ProbeDeviation(cell_->pH, phResponse, phOffset, phSecond, phThird) * (t + 273.15) / (1.54 * 298.15);
    default: return channel >= 0 && channel < 8 ? otherVolts[size_t(channel)] : 0.0;
  }
}

double SimDaq::sample(int channel) {
  // Both models must be advanced before volts is called, since volts only reads what they have
  // left in the cell.
  thermal.advance(*cell_, clk::ElapsedUs());
  if (chemistry) chemistry->advance(clk::ElapsedUs());
  double v = volts(channel);
  if (noiseVolts > 0) {
    // Reseeds once when noiseSeed has changed, because the assignment also records the new seed.
    // Setting the same seed again does not restart the sequence.
    if (seeded_ != noiseSeed) rng_.seed(seeded_ = noiseSeed);
    v += std::normal_distribution<double>(0.0, noiseVolts)(rng_);
  }
  return v;
}

int16_t SimDaq::MccCount(double v) {
  // -5 V gives 0 and 0 V gives 32768. +5 V would give 65536, one more than 16 bits hold, so the
  // clamp makes it 65535.
  const double count = std::round((v + 5.0) * 65536.0 / 10.0);
  // The unsigned count is stored in a signed type with its bits kept, so 0 V is held as -32768.
  // MccVolts must go back through uint16_t to undo this.
  return int16_t(uint16_t(std::clamp(count, 0.0, 65535.0)));
}

double SimDaq::MccVolts(int16_t count) { return (double(uint16_t(count)) - 32768.0) * 10.0 / 65536.0; }

// 1 V is 409.6 and rounds to 410; +5 V would be 2048 and is clamped to 2047.
int16_t SimDaq::NiCount(double v) { return int16_t(std::clamp(std::round(v * 4096.0 / 10.0), -2048.0, 2047.0)); }

bool SimDaq::heaterOn() const {
  const qint64 now = clk::ElapsedUs();
  // startOneShot only appends, so finished pulses stay in the list and the time window decides.
  // The end instant itself counts as off.
  return std::any_of(heaterPulses.begin(), heaterPulses.end(),
                     [now](const HeaterPulse& p) { return now >= p.startUs && now < p.startUs + p.lengthUs; });
}

void SimDaq::startOneShot(double periodUs, int32_t periods) {
  // The same rounded start and length go to the list and to the thermal model, so heaterOn and the
  // heating agree.
  heaterPulses.push_back({clk::ElapsedUs(), qint64(std::llround(periodUs * periods))});
  thermal.heaterPulse(heaterPulses.back().startUs, heaterPulses.back().lengthUs);
}

// ---- Universal Library ----

int32_t SimDaq::cbDeclareRevision(float& revision) {
  log("cbDeclareRevision " + Args({revision}));
  return daq::ul::NoErrors;
}

int32_t SimDaq::cbErrHandling(int32_t report, int32_t action) {
  log("cbErrHandling " + Args({double(report), double(action)}));
  return daq::ul::NoErrors;
}

int32_t SimDaq::cbDConfigBit(int32_t board, int32_t portType, int32_t bit, int32_t direction) {
  log("cbDConfigBit " + Args({double(board), double(portType), double(bit), double(direction)}));
  if (!mcc.present) return daq::ul::BadBoard;
  if (bit >= 0 && bit < 8) auxDirections_[size_t(bit)] = direction;
  return daq::ul::NoErrors;
}

int32_t SimDaq::cbWinBufAlloc(int32_t samples) {
  log("cbWinBufAlloc " + Args({double(samples)}));
  // A handle of 0 reports failure; real handles count up from 1 and a freed number is not handed
  // out again.
  if (mcc.allocFails || samples <= 0) return 0;
  const int32_t handle = nextHandle_++;
  buffers_[handle].assign(size_t(samples), 0);
  return handle;
}

int32_t SimDaq::cbWinBufFree(int32_t memHandle) {
  log("cbWinBufFree " + Args({double(memHandle)}));
  return buffers_.erase(memHandle) ? daq::ul::NoErrors : kBadMemHandle;
}

// mccScanning_ stays set after the scan's time has run out. The end event decides, so a new scan
// can start without a stop call in between.
bool SimDaq::mccScanRunning() const { return mccScanning_ && (mcc.scanNeverEnds || !mccScanEnd_.reached()); }

int32_t SimDaq::cbAInScan(int32_t board, int32_t lowChannel, int32_t highChannel, int32_t count, int32_t& rate,
                          int32_t range, int32_t memHandle, int32_t options) {
  log("cbAInScan " + Args({double(board), double(lowChannel), double(highChannel), double(count), double(rate),
                           double(range), double(memHandle), double(options)}));
  if (!mcc.present) return daq::ul::BadBoard;
  if (mccScanRunning()) return kAlreadyActive;
  const auto buffer = buffers_.find(memHandle);
  if (buffer == buffers_.end()) return kBadMemHandle;
  const int channels = highChannel - lowChannel + 1;
  // `count` is the total over all channels, so it must cover at least one sample of each and fit
  // the buffer. A rate of 0 or less is refused because it divides the scan time below.
  if (channels < 1 || count < channels || count > int32_t(buffer->second.size()) || rate <= 0) return kBadCount;
  // Samples interleaved low channel first, as the scan takes them; the rate is per channel.
  if (!recordProbe(lowChannel, highChannel, count, buffer->second))
    for (int32_t i = 0; i < count; ++i) buffer->second[size_t(i)] = MccCount(sample(lowChannel + i % channels));
  // The buffer is already full at this point. What follows only models how long the board appears
  // busy.
  mccScanning_ = true;
  mccScanCount_ = count;
  mccScanStartUs_ = clk::ElapsedUs();
  // 1000 samples over 2 channels at 500 per second each take 1000 / (500 x 2) = 1 s.
  mccScanEnd_.setAtUs(clk::ElapsedUs() + qint64(std::llround(1e6 * count / (double(rate) * channels))));
  return daq::ul::NoErrors;
}

int32_t SimDaq::cbGetIOStatus(int32_t board, int16_t& status, int32_t& currentCount, int32_t& currentIndex,
                              int32_t functionType) {
  log("cbGetIOStatus " + Args({double(board), double(functionType)}));
  if (!mcc.present) return daq::ul::BadBoard;
  // The injected status returns before any output is written, so the caller's variables keep their
  // old values.
  if (mcc.statusError) return mcc.statusError;
  status = mccScanRunning() ? daq::ul::Running : daq::ul::Idle;
  currentCount = mccScanCount_;
  if (status == daq::ul::Running) {
    // The count grows with the scan's time; a scan that never ends stops short of its last.
    const qint64 span = std::max<qint64>(1, mccScanEnd_.atUs() - mccScanStartUs_);
    const double done = double(clk::ElapsedUs() - mccScanStartUs_) / double(span);
    // Halfway through a 1000-sample scan this gives 500. The upper limit of 999 keeps a running
    // scan from looking complete.
    currentCount = std::clamp(int32_t(done * mccScanCount_), 0, std::max(0, mccScanCount_ - 1));
  }
  currentIndex = std::max(0, currentCount - 1);
  return daq::ul::NoErrors;
}

int32_t SimDaq::cbWinBufToArray(int32_t memHandle, int16_t* dest, int32_t firstPoint, int32_t count) {
  log("cbWinBufToArray " + Args({double(memHandle), double(firstPoint), double(count)}));
  if (mcc.copyError) return mcc.copyError;
  const auto buffer = buffers_.find(memHandle);
  if (buffer == buffers_.end()) return kBadMemHandle;
  if (firstPoint < 0 || count < 0 || firstPoint + count > int32_t(buffer->second.size())) return kBadCount;
  // The range has been checked against the buffer only; `dest` must have room for `count` values.
  std::copy_n(buffer->second.begin() + firstPoint, count, dest);
  return daq::ul::NoErrors;
}

int32_t SimDaq::cbStopIOBackground(int32_t board, int32_t functionType) {
  log("cbStopIOBackground " + Args({double(board), double(functionType)}));
  if (!mcc.present) return daq::ul::BadBoard;
  if (mcc.stopError) return mcc.stopError;
  // Input and output scans stop separately: ending the output leaves an input scan running, and
  // the other way round.
  if (functionType == daq::ul::AoFunction) {
    mccOutputting_ = false;
    return daq::ul::NoErrors;
  }
  mccScanning_ = false;
  mccScanEnd_.clear();
  return daq::ul::NoErrors;
}

int32_t SimDaq::cbToEngUnits(int32_t board, int32_t range, int16_t count, float& v) {
  // Called for every averaged sample: not logged, and free of program time.
  (void)board;
  if (range != daq::ul::Bip5Volts) return kBadCount;
  // Count 0 gives -5 V and count -32768 gives 0 V, the reverse of MccCount.
  v = float(MccVolts(count));
  return daq::ul::NoErrors;
}

int32_t SimDaq::cbC8254Config(int32_t board, int32_t counter, int32_t configuration) {
  log("cbC8254Config " + Args({double(board), double(counter), double(configuration)}));
  if (!mcc.present) return daq::ul::BadBoard;
  if (counter >= 1 && counter <= 2) mccMode_[size_t(counter)] = configuration;
  return daq::ul::NoErrors;
}

int32_t SimDaq::cbCLoad(int32_t board, int32_t loadRegister, int32_t value) {
  log("cbCLoad " + Args({double(board), double(loadRegister), double(value)}));
  if (!mcc.present) return daq::ul::BadBoard;
  // Loading a register starts nothing; the value waits for the trigger edge in cbDBitOut. Slot 0
  // stays unused so that the index equals the register number.
  if (loadRegister >= 1 && loadRegister <= 2) mccLoad_[size_t(loadRegister)] = value;
  return daq::ul::NoErrors;
}

int32_t SimDaq::cbDBitOut(int32_t board, int32_t portType, int32_t bit, int32_t value) {
  log("cbDBitOut " + Args({double(board), double(portType), double(bit), double(value)}));
  if (!mcc.present) return daq::ul::BadBoard;
  if (bit < 0 || bit > 7) return kBadCount;
  // The old level has to be read before the write, or the rising edge could not be seen. Holding
  // the line high starts no second pulse.
  const int before = auxBit(bit);
  auxBits_ = uint8_t(value ? auxBits_ | (1u << bit) : auxBits_ & ~(1u << bit));
  const bool rising = bit == 1 && before == 0 && value != 0;
  // Counter 1 sets the period and counter 2 the number of periods. At 100000 Hz, loads of 100 and
  // 500 give 1000 us x 500, a pulse of 0.5 s.
  if (rising && mccMode_[1] == daq::ul::Mode3SquareWave && mccMode_[2] == daq::ul::Mode1OneShot)
    startOneShot(1e6 * mccLoad_[1] / mccCounterClockHz, mccLoad_[2]);
  return daq::ul::NoErrors;
}

// ---- NI-DAQ ----

bool SimDaq::niPresent(int16_t device) const {
  // Devices are numbered from 1, so slot 0 of niDevices can't be reached.
  return device >= 1 && device < int16_t(niDevices.size()) && niDevices[size_t(device)].present;
}

int SimDaq::port1Pattern() const {
  const int loopBack = brokenCable ? 0 : niOutputLine(7);
  return (port1Inputs & 0xFE) | loopBack;
}

int16_t SimDaq::Init_DA_Brds(int16_t device, int16_t& deviceCode) {
  log("Init_DA_Brds " + Args({double(device)}));
  if (!niPresent(device)) return daq::ni::NoDevice;
  deviceCode = niDevices[size_t(device)].typeCode;
  return 0;
}

int16_t SimDaq::Get_DAQ_Device_Info(int16_t device, int32_t infoCode, int32_t& value) {
  log("Get_DAQ_Device_Info " + Args({double(device), double(infoCode)}));
  if (!niPresent(device)) return daq::ni::NoDevice;
  const NiDevice& d = niDevices[size_t(device)];
  switch (infoCode) {
    case daq::ni::DeviceTypeCode: value = d.typeCode; return 0;
    case daq::ni::SerialNumber: value = d.serial; return 0;
    case daq::ni::BaseAddress: value = niBaseAddress; return 0;
    case daq::ni::DmaLevel: value = niDmaLevel; return 0;
    case daq::ni::InterruptLevel: value = niInterruptLevel; return 0;
    default: return kBadInfoCode;
  }
}

int16_t SimDaq::Get_NI_DAQ_Version(int32_t& version) {
  log("Get_NI_DAQ_Version");
  version = niVersion;
  return 0;
}

int16_t SimDaq::AI_VRead(int16_t device, int16_t channel, int16_t gain, double& v) {
  log("AI_VRead " + Args({double(device), double(channel), double(gain)}));
  if (!niPresent(device)) return daq::ni::NoDevice;
  // Gives the volts directly, without the rounding to counts that a scan applies.
  v = sample(channel);
  return 0;
}

int16_t SimDaq::DIG_Prt_Config(int16_t device, int16_t port, int16_t mode, int16_t direction) {
  log("DIG_Prt_Config " + Args({double(device), double(port), double(mode), double(direction)}));
  // The direction is not kept, so the line calls below work whether or not the port was
  // configured.
  return niPresent(device) ? 0 : daq::ni::NoDevice;
}

int16_t SimDaq::DIG_Out_Line(int16_t device, int16_t port, int16_t line, int16_t state) {
  log("DIG_Out_Line " + Args({double(device), double(port), double(line), double(state)}));
  if (!niPresent(device)) return daq::ni::NoDevice;
  if (port != 0 || line < 0 || line > 7) return kBadInfoCode;
  const int before = niOutputLine(line);
  niOut_ = uint8_t(state ? niOut_ | (1u << line) : niOut_ & ~(1u << line));
  const bool rising = line == 1 && before == 0 && state != 0;
  // Counter 0 gives the period and counter 2 the pulse length, both set earlier through Invoke. A
  // count of 2000 at 2 MHz makes a period of 1 ms.
  if (rising && niMode_[0] == 3 && niMode_[2] == 1) startOneShot(1e6 * niCount_[0] / niCounterClockHz, niCount_[2]);
  return 0;
}

int16_t SimDaq::DIG_In_Line(int16_t device, int16_t port, int16_t line, int16_t& state) {
  log("DIG_In_Line " + Args({double(device), double(port), double(line)}));
  if (!niPresent(device)) return daq::ni::NoDevice;
  if (line < 0 || line > 7 || (port != 1 && port != 2)) return kBadInfoCode;
  const int pattern = port == 1 ? port1Pattern() : port2Inputs;
  state = int16_t((pattern >> line) & 1);
  return 0;
}

int16_t SimDaq::DIG_In_Port(int16_t device, int16_t port, int16_t& pattern) {
  log("DIG_In_Port " + Args({double(device), double(port)}));
  if (!niPresent(device)) return daq::ni::NoDevice;
  if (port != 1 && port != 2) return kBadInfoCode;
  pattern = int16_t(port == 1 ? port1Pattern() : port2Inputs);
  return 0;
}

int16_t SimDaq::DAQ_Clear(int16_t device) {
  log("DAQ_Clear " + Args({double(device)}));
  if (!niPresent(device)) return daq::ni::NoDevice;
  // This board's scan has no end event, so niScanRunning stays true until this call.
  niScanning_ = false;
  return 0;
}

int16_t SimDaq::Lab_ISCAN_Start(int16_t device, int16_t channels, int16_t gain, int16_t* buffer, int32_t count,
                                int16_t sampleTimebase, int16_t sampleInterval, int16_t scanInterval) {
  log("Lab_ISCAN_Start " + Args({double(device), double(channels), double(gain), double(count),
                                 double(sampleTimebase), double(sampleInterval), double(scanInterval)}));
  if (!niPresent(device)) return daq::ni::NoDevice;
  if (scanStartStatus) return scanStartStatus;
  // `count` is the total over all channels, and the buffer is filled highest channel first: three
  // channels go 2, 1, 0, 2, 1, 0.
  if (channels < 1 || channels > 8 || count < channels || !buffer) return kBadInfoCode;
  // The scan is short beside the reading's two seconds: the buffer is full at once.
  for (int32_t i = 0; i < count; ++i) buffer[i] = NiCount(sample(channels - 1 - i % channels));
  niScanning_ = true;
  return 0;
}

// ---- DAQ tools control ----

void SimDaq::Invoke(int member, int16_t device, int16_t counter, int16_t mode, int32_t count) {
  log("CWDAQTools " + Args({double(member), double(device), double(counter), double(mode), double(count)}));
  // An unknown member is rejected before the toolsFail option is looked at, so it raises 438 in
  // either case.
  if (member != kConfigureCounter) rt::Raise(438, QStringLiteral("Object doesn't support this property or method"));
  if (toolsFail) rt::Raise(-2147467259, QStringLiteral("Counter configuration failed"));
  // Only stores the setup; the pulse itself starts at the edge in DIG_Out_Line.
  if (counter >= 0 && counter <= 2) {
    niMode_[size_t(counter)] = mode;
    niCount_[size_t(counter)] = count;
  }
}

}  // namespace sim
