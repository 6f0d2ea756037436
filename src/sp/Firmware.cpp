/*
 * Firmware files are read as 16-bit words and judged by word count and signed sum before their
 * load counts as good. Load_DSP writes the DSP image to the board itself, then rewinds the address
 * and compares what the board returns with the words it kept. xilinxLoad only checks its file and
 * starts a separate loader program chosen by base address. Both run their actions through Step,
 * which reports a raised error as false, so one failed action does not end the load.
 */
#include "sp/Firmware.h"

#include <QDir>
#include <QFile>

#include "core/ErrorReport.h"
#include "core/LogFiles.h"
#include "core/MainFace.h"
#include "core/SettingsKeys.h"
#include "core/Services.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/SpLoader.h"
#include "sp/SpRegisters.h"
#include "sp/SpState.h"

namespace {

// Register writes of the load take the whole word.
constexpr int16_t kWholeWord = -1;
// Caps the lines in the operator's report; differences beyond 40 are still counted, and the error
// log gets the full number.
constexpr int kListedDifferences = 40;

QString DspImageMismatchText(int64_t count, int64_t sum) {
  return QStringLiteral("File 'Target.bit' is corrupt or out of date\n"
                        "Correct version is dated 11/10/98\n"
                        "\n"
                        "Measured size     \t\t%1\t\tCorrect size\t%2\n"
                        "Measured checksum \t%3\tCorrect checksum\t%4\n")
      .arg(count)
      .arg(kDspImageWords)
      .arg(sum)
      .arg(kDspImageSum);
}

// Count and sum must belong to the same release: the count of one with the sum of the other is
// refused.
bool IsAcceptedFpgaFile(const FirmwareWords& file) {
  for (const FpgaRelease& r : kFpgaReleases)
    if (file.count == r.words && file.sum == r.sum) return true;
  return false;
}

}  // namespace

QString SpFirmwareFolder() {
  // A blank setting counts as none. An absolute folder passes through absoluteFilePath unchanged,
  // while "fw" becomes a folder under the program folder. The closing slash is added only when it
  // is not there yet.
  const QString configured = GetConfig(kSpFirmwareFolderKey, QString()).trimmed();
  if (configured.isEmpty()) return paths::ProgramFolder();
  // A relative folder is taken from the program folder: no code uses the current folder.
  const QString folder = QDir(paths::ProgramFolder()).absoluteFilePath(configured);
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

FirmwareWords ReadFirmwareWords(const QString& path) {
  FirmwareWords out;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return out;
  const QByteArray bytes = file.readAll();
  out.words.reserve(size_t(bytes.size() + 1) / 2);
  for (qsizetype i = 0; i < bytes.size(); i += 2) {
    const uint8_t low = uint8_t(bytes[i]);
    // Low byte first: 0x34, 0x12 give 0x1234. A last odd byte gets a high byte of 0, so three
    // bytes make two words.
    const uint8_t high = i + 1 < bytes.size() ? uint8_t(bytes[i + 1]) : 0;
    const int16_t word = int16_t(uint16_t(low | (high << 8)));
    out.words.push_back(word);
    // The word is added as a signed value: the bytes 0xFF, 0xFF lower the sum by 1 instead of
    // raising it by 65535. The expected sums are compared with sums made this way.
    out.sum += word;
  }
  out.count = int64_t(out.words.size());
  return out;
}

int16_t Load_DSP() {
  const QString proc = QStringLiteral(".Load_DSP");
  auto step = [&](const std::function<void()>& f) { return Step(kSpObjectName, proc, f); };
  FirmwareWords image;
  std::vector<int16_t> kept;  // the read-back buffer

  // Steps 1 to 3: the file into the board from load address 0, as it is read.
  auto load = [&] {
    // Only the start address is written; the words then follow through the one data register. A
    // retry runs this again, so its words replace the earlier ones from address 0.
    step([] { writeIo(SPPortMap.DSPLoadAddrReg, 0, kWholeWord, 1); });
    step([] { gSubtask = "target.bit"; });
    step([&] { image = ReadFirmwareWords(paths::FindFile(SpFirmwareFolder(), "target.bit")); });
    kept.clear();
    for (const int16_t word : image.words) {
      step([&] { writeIo(SPPortMap.DSPLoadDataReg, word, kWholeWord, 1); });
      // An image of the expected 3821 words fits whole in the 4097 kept; words past that limit are
      // written but not compared.
      if (int(kept.size()) < kDspReadBackWords) kept.push_back(word);
    }
  };

  load();
  for (;;) {
    if (image.count == kDspImageWords && image.sum == kDspImageSum) {
      step([] { SetMainStatusText(" SP file Target.bit checksum OK"); });
      break;
    }
    // Ignore is the starting answer, so if the box cannot be shown the load goes on to the
    // read-back.
    int answer = prompts::Ignore;
    step([&] {
      answer = prompts::MsgBox(DspImageMismatchText(image.count, image.sum),
                               prompts::AbortRetryIgnore | prompts::Critical);
    });
    // The words are already on the board at this point; Abort leaves them there and skips the
    // waits and the read-back.
    if (answer == prompts::Abort) return LoadDspResult::Aborted;
    if (answer != prompts::Retry) break;
    // The operator may have put the right file in place meanwhile.
    load();
  }

  step([] { WaitTicks(100); });
  // The load has moved the address on, so it is set back to 0 to make read number j correspond to
  // kept[j].
  step([] { writeIo(SPPortMap.DSPLoadAddrReg, 0, kWholeWord, 1); });
  int64_t differences = 0;
  QString report = QStringLiteral("Error #\tAddr\tSaved\tPrgData\n");
  for (int j = 0; j < int(kept.size()); ++j) {
    int16_t value = 0;
    step([&] { readIO(SPPortMap.DSPLoadDataReg, value); });
    if (value == kept[size_t(j)]) continue;
    ++differences;
    if (differences <= kListedDifferences)
      report += QStringLiteral("%1\t%2\t%3\t%4\n")
                    .arg(differences)
                    .arg(rt::Hex16(j), rt::Hex16(value), rt::Hex16(kept[size_t(j)]));
  }

  int16_t result = LoadDspResult::Loaded;
  if (differences == 0) {
    step([] { SetMainStatusText(" SP SRAM DSP firmware loaded OK"); });
  } else {
    step([&] { prompts::MsgBox(report, prompts::Critical, "SP SRAM fails to load DSP firmware"); });
    result = LoadDspResult::ReadBackDiffers;
    step([] { SetMainStatusText(" SP SRAM DSP firmware load failed"); });
    step([&] { AppendErrorLogLine(rt::StrInt(differences) + " SRAM discrepancies in LoadDSP"); });
  }
  step([] { WaitTicks(19); });
  return result;
}

int16_t xilinxLoad(int16_t baseAddress) {
  const QString proc = QStringLiteral("xilinxLoad");
  auto step = [&](const std::function<void()>& f) { return Step(kSpObjectName, proc, f); };
  int16_t result = XilinxResult::Started;
  QString folder;
  FirmwareWords file;
  step([] { gSubtask = "file zr8kfpga.asc"; });
  step([&] { folder = SpFirmwareFolder(); });
  step([] { gSubtask = "zr8kfpga.asc"; });
  step([&] { file = ReadFirmwareWords(paths::FindFile(folder, "zr8kfpga.asc")); });
  // A refused file does not stop the load: it adds 1 to the result and the loader is still started
  // below.
  if (!IsAcceptedFpgaFile(file)) {
    result = XilinxResult::FileNotAccepted;
    step([&] {
      gSubtask = QStringLiteral("zr8kfpga checksum = %1  size = %2\nFile is corrupt or out-of-date")
                     .arg(file.sum)
                     .arg(file.count);
    });
  }

  // The base is compared as hexadecimal text, so 0x240 must come out of Hex16 as "240", with no
  // prefix or leading zero.
  const QString base = rt::Hex16(baseAddress);
  auto startLoader = [&](const QString& program, int16_t failure) {
    step([&] { gSubtask = program + " "; });
    const bool started = step([&] {
      const QString path = paths::FindFile(folder, program);
      // The loader gets the bare file name along with the firmware folder. A failed start is
      // raised as an error so that Step returns false and the failure value is added.
      if (!sploader::Current().start(path, {QStringLiteral("zr8kfpga.asc")}, folder))
        rt::Raise(rt::ErrFileNotFound, "File not found: " + path);
    });
    // The values are separate bits and each is added at most once, so the sum can be taken apart:
    // a refused file and a failed 240 loader give 1 + 2 = 3.
    if (!started) result = int16_t(result + failure);
  };
  if (base == QLatin1String("240")) {
    startLoader(QStringLiteral("xload240.exe"), XilinxResult::Loader240Failed);
  } else if (base == QLatin1String("280")) {
    startLoader(QStringLiteral("xload280.exe"), XilinxResult::Loader280Failed);
  } else {
    step([&] { gSubtask = "BaseAddress " + base; });
    result = int16_t(result + XilinxResult::UnknownBase);
  }
  // The wait runs on every path, including an unknown base or a loader that did not start.
  step([] { WaitTicks(36); });
  return result;
}
