// The Measurement Computing board's analogue output and the non-aqueous probe it drives.
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "sim/SimDaq.h"

namespace sim {

namespace {

constexpr int kProbeDriveChannel = 6;
constexpr int kProbeLogAmpChannel = 7;

QString Args(std::initializer_list<double> values) {
  QStringList parts;
  for (double v : values) parts << QString::number(v, 'g', 10);
  return parts.join(' ');
}

}  // namespace

// Offset binary over -10 V to +10 V, carried in a signed 16-bit type: -10 V gives 0, 0 V gives
// 32768 and 5 V gives 49152, which reads as -16384 in the int16_t. The clamp matters at the top,
// where +10 V works out at 65536 and would wrap round to 0.
int16_t SimDaq::MccCount10(double v) {
  const double count = std::round((v + 10.0) * 65536.0 / 20.0);
  return int16_t(uint16_t(std::clamp(count, 0.0, 65535.0)));
}

// The cast back to uint16_t undoes the signed wrap before scaling: -16384 becomes 49152 and so 5
// V.
double SimDaq::MccVolts10(int16_t count) { return (double(uint16_t(count)) - 32768.0) * 20.0 / 65536.0; }

int32_t SimDaq::cbFromEngUnits(int32_t board, int32_t range, float v, int16_t& count) {
  // Called for every drive sample: not logged, and free of program time.
  (void)board;
  if (!mcc.present) return daq::ul::BadBoard;
  if (range == daq::ul::Bip10Volts) count = MccCount10(v);
  else if (range == daq::ul::Bip5Volts) count = MccCount(v);
  else return kBadCount;
  return daq::ul::NoErrors;
}

int32_t SimDaq::cbWinArrayToBuf(const int16_t* source, int32_t memHandle, int32_t firstPoint, int32_t count) {
  log("cbWinArrayToBuf " + Args({double(memHandle), double(firstPoint), double(count)}));
  if (!mcc.present) return daq::ul::BadBoard;
  const auto buffer = buffers_.find(memHandle);
  if (buffer == buffers_.end()) return kBadMemHandle;
  // The whole run from firstPoint must lie inside the buffer; a refused call leaves the buffer as
  // it was.
  if (!source || firstPoint < 0 || count < 0 || firstPoint + count > int32_t(buffer->second.size())) return kBadCount;
  std::copy_n(source, count, buffer->second.begin() + firstPoint);
  return daq::ul::NoErrors;
}

int32_t SimDaq::cbAOutScan(int32_t board, int32_t lowChannel, int32_t highChannel, int32_t count, int32_t& rate,
                           int32_t range, int32_t memHandle, int32_t options) {
  log("cbAOutScan " + Args({double(board), double(lowChannel), double(highChannel), double(count), double(rate),
                            double(range), double(memHandle), double(options)}));
  if (!mcc.present) return daq::ul::BadBoard;
  const auto buffer = buffers_.find(memHandle);
  if (buffer == buffers_.end()) return kBadMemHandle;
  // Just channel 0 can be driven, with at least one sample and no more than the buffer holds.
  if (lowChannel != 0 || highChannel != 0 || count < 1 || count > int32_t(buffer->second.size()) || rate <= 0)
    return kBadCount;
  if (range != daq::ul::Bip10Volts && range != daq::ul::Bip5Volts) return kBadCount;
  // The waveform is turned into volts here, once, with the range of this call. Later writes to the
  // buffer therefore do not alter an output already started.
  mccOutputVolts_.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const int16_t c = buffer->second[size_t(i)];
    mccOutputVolts_[size_t(i)] = range == daq::ul::Bip10Volts ? MccVolts10(c) : MccVolts(c);
  }
  mccOutputRate_ = rate;
  mccOutputting_ = true;
  return daq::ul::NoErrors;
}

// Fills a recording from the probe's answer to the running output. It returns false with `buffer`
// untouched unless an output was started, a probe is present and the scan covers both probe
// channels. The caller must supply a buffer of at least `count` elements.
bool SimDaq::recordProbe(int32_t lowChannel, int32_t highChannel, int32_t count, std::vector<int16_t>& buffer) {
  if (!mccOutputting_ || !nonAqProbe || lowChannel > kProbeDriveChannel || highChannel < kProbeLogAmpChannel)
    return false;
  const int channels = highChannel - lowChannel + 1;
  const int32_t scans = count / channels;
  // The output and the recording run at one rate from one start: sample k of each channel is
  // taken as drive sample k goes out, and the drive holds its last value after it ends.
  std::vector<double> drive(size_t(std::max(scans, 1)));
  for (int32_t k = 0; k < scans; ++k)
    drive[size_t(k)] = mccOutputVolts_.empty() ? 0.0
                                               : mccOutputVolts_[size_t(std::min<int32_t>(k, int32_t(mccOutputVolts_.size()) - 1))];
  std::vector<double> ch6, ch7;
  nonAqProbe->record(drive, mccOutputRate_, ch6, ch7);
  for (int32_t i = 0; i < count; ++i) {
    const int channel = lowChannel + i % channels;
    // Samples are interleaved by channel: for channels 6 to 7, i = 5 is channel 7 of scan 2. When
    // count is no multiple of the channels, the leftover samples reuse the last full scan.
    const size_t k = size_t(std::min(i / channels, scans - 1));
    const double v = channel == kProbeDriveChannel ? ch6[k] : channel == kProbeLogAmpChannel ? ch7[k] : sample(channel);
    // Recorded counts use MccCount's scale whichever range the drive was put out in.
    buffer[size_t(i)] = MccCount(v);
  }
  return true;
}

}  // namespace sim
