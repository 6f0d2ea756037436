#pragma once
// The older board's firmware: the DSP program image "target.bit", written word by word into
// the board's program memory and read back, and the FPGA configuration "zr8kfpga.asc", checked
// and handed to the board's loader program for its base address. Both files and both loader
// programs are the board's own: they are looked for in the firmware folder.
#include <QString>
#include <cstdint>
#include <vector>

// The setting that names the firmware folder; without it the program folder.
inline const QString kSpFirmwareFolderKey = QStringLiteral("SP Firmware Folder");
// The firmware folder, ending in "/".
QString SpFirmwareFolder();

// The DSP program image the program expects, and the words its read-back keeps.
constexpr int32_t kDspImageWords = 3821;
constexpr int32_t kDspImageSum = 18368556;
constexpr int32_t kDspReadBackWords = 4097;
// The two FPGA configuration releases accepted, as (words, sum).
struct FpgaRelease {
  int32_t words;
  int32_t sum;
};
constexpr FpgaRelease kFpgaReleases[] = {{32936, 535900198}, {32935, 534533573}};

// A firmware file as 16-bit little-endian words (a last odd byte is a word of its own), with
// the count and the sum of the words as signed values. A missing file reads as empty. The
// sum of a file longer than any release cannot overflow.
struct FirmwareWords {
  std::vector<int16_t> words;
  int64_t count = 0;
  int64_t sum = 0;
};
FirmwareWords ReadFirmwareWords(const QString& path);

// Load_DSP's results.
namespace LoadDspResult {
constexpr int16_t Loaded = 0;
constexpr int16_t Aborted = 1;
constexpr int16_t ReadBackDiffers = 3;
}  // namespace LoadDspResult

// Writes the image through the board's DSP load registers from address 0 and reads it back.
// A wrong size or sum asks the operator (Abort, Retry reads the file again, Ignore). At most
// kDspReadBackWords words are kept and compared; a longer image is a size mismatch.
int16_t Load_DSP();

// xilinxLoad's result bits.
namespace XilinxResult {
constexpr int16_t Started = 0;
constexpr int16_t FileNotAccepted = 1;
constexpr int16_t Loader240Failed = 2;
constexpr int16_t Loader280Failed = 4;
constexpr int16_t UnknownBase = 8;
}  // namespace XilinxResult

// Checks the configuration file and starts the loader for `baseAddress` (0x240 or 0x280)
// with the file's name; then two seconds for the loader. It does not wait for the loader.
int16_t xilinxLoad(int16_t baseAddress);
