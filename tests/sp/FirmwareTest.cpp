#include <QDir>
#include <functional>
#include <utility>

#include "core/SettingsKeys.h"
#include "platform/Prompts.h"
#include "sp/BringUpTestSupport.h"
#include "sp/Firmware.h"

using namespace bringup;

namespace {

// An operator that does one thing of its own while the first box is up, then answers it.
class ActingOperator : public prompts::ScriptedOperator {
 public:
  std::function<void()> act;
  int messageBox(const prompts::Prompt& p) override {
    if (act) std::exchange(act, nullptr)();
    return ScriptedOperator::messageBox(p);
  }
};

const QString kMismatchBox3000 =
    "File 'Target.bit' is corrupt or out of date\n"
    "Correct version is dated 11/10/98\n"
    "\n"
    "Measured size     \t\t3000\t\tCorrect size\t3821\n"
    "Measured checksum \t6000\tCorrect checksum\t18368556\n";

}  // namespace

class FirmwareTest : public BringUpTest {
 protected:
  void SetUp() override {
    BringUpTest::SetUp();
    useBoard(Bus::Isa);
    SelectSpBus(true);
  }
};

TEST_F(FirmwareTest, AnImageOfTheReleaseIsLoadedAndReadBack) {
  const auto image = WordsWithSum(kDspImageWords, kDspImageSum);
  writeDspImage(image);
  EXPECT_EQ(Load_DSP(), LoadDspResult::Loaded);
  EXPECT_TRUE(op->asked().empty());
  EXPECT_EQ(statusTexts, QStringList({" SP file Target.bit checksum OK", " SP SRAM DSP firmware loaded OK"}));
  EXPECT_FALSE(QFile::exists(programFolder() + "zqError.log"));
  for (int j : {0, 1, 3820}) EXPECT_EQ(int16_t(board->programWord(uint32_t(j))), image[size_t(j)]) << j;
  // 100 ticks before the read-back, 19 after it.
  EXPECT_GE(clk::ElapsedMs(), 5556 + 1056);
}

TEST_F(FirmwareTest, AWrongImageAsksAndAbortEndsTheLoadAtOnce) {
  writeDspImage(std::vector<int16_t>(3000, 2));
  op->answer(prompts::Abort);
  const qint64 start = clk::ElapsedMs();
  EXPECT_EQ(Load_DSP(), LoadDspResult::Aborted);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, kMismatchBox3000);
  EXPECT_EQ(op->asked()[0].style, prompts::AbortRetryIgnore | prompts::Critical);
  // Neither the wait before the read-back nor the one after it.
  EXPECT_LT(clk::ElapsedMs() - start, 1000);
  EXPECT_TRUE(statusTexts.isEmpty());
}

// Retry reads the file again: the operator puts the right image in place and retries.
TEST_F(FirmwareTest, RetryReadsTheFileAgain) {
  auto acting = std::make_shared<ActingOperator>();
  prompts::Install(acting);
  writeDspImage(std::vector<int16_t>(3000, 2));
  const auto image = WordsWithSum(kDspImageWords, kDspImageSum);
  acting->act = [&] { writeDspImage(image); };
  acting->answer(prompts::Retry);
  EXPECT_EQ(Load_DSP(), LoadDspResult::Loaded);
  EXPECT_EQ(acting->asked().size(), 1u);
  EXPECT_EQ(int16_t(board->programWord(3820)), image[3820]);
  EXPECT_EQ(lastStatus(), " SP SRAM DSP firmware loaded OK");
}

TEST_F(FirmwareTest, RetryWithTheSameFileAsksAgain) {
  writeDspImage(std::vector<int16_t>(3000, 2));
  op->answer(prompts::Retry).answer(prompts::Retry).answer(prompts::Abort);
  EXPECT_EQ(Load_DSP(), LoadDspResult::Aborted);
  ASSERT_EQ(op->asked().size(), 3u);
  EXPECT_EQ(op->asked()[2].text, kMismatchBox3000);
}

// An image longer than the read-back buffer is a size mismatch; ignored, it loads without
// overrunning the buffer and the words kept are compared.
TEST_F(FirmwareTest, AnImageLongerThanTheBufferIsASizeMismatch) {
  std::vector<int16_t> image(5000);
  for (size_t i = 0; i < image.size(); ++i) image[i] = int16_t(i);
  writeDspImage(image);
  op->answer(prompts::Ignore);
  EXPECT_EQ(Load_DSP(), LoadDspResult::Loaded);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains("Measured size     \t\t5000\t")) << op->asked()[0].text.toStdString();
  EXPECT_EQ(lastStatus(), " SP SRAM DSP firmware loaded OK");
}

TEST_F(FirmwareTest, AMissingImageIsAnEmptyOne) {
  op->answer(prompts::Abort);
  EXPECT_EQ(Load_DSP(), LoadDspResult::Aborted);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains("Measured size     \t\t0\t\tCorrect size\t3821\n"));
}

// 45 words read back wrong: all are counted, the first 40 listed, the log names 45.
TEST_F(FirmwareTest, ReadBackDifferencesAreReportedAndLogged) {
  std::vector<int16_t> image(100, 0);
  for (int i = 0; i < 45; ++i) image[size_t(2 * i)] = int16_t(-2);
  writeDspImage(image);
  board->bringUpFaults.programLoadRefused = true;  // every word reads back 0
  op->answer(prompts::Ignore);
  EXPECT_EQ(Load_DSP(), LoadDspResult::ReadBackDiffers);
  ASSERT_EQ(op->asked().size(), 2u);
  const prompts::Prompt& report = op->asked()[1];
  EXPECT_EQ(report.title, "SP SRAM fails to load DSP firmware");
  EXPECT_EQ(report.style, prompts::Critical);
  const QStringList lines = report.text.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 41);
  EXPECT_EQ(lines[0], "Error #\tAddr\tSaved\tPrgData");
  EXPECT_EQ(lines[1], "1\t0\t0\tFFFE");
  EXPECT_EQ(lines[40], "40\t4E\t0\tFFFE");
  EXPECT_EQ(lastStatus(), " SP SRAM DSP firmware load failed");
  EXPECT_EQ(errorLog(), QStringList({" 45 SRAM discrepancies in LoadDSP"}));
}

TEST_F(FirmwareTest, FpgaFileAndBaseGiveTheResultBits) {
  struct Case {
    const char* name;
    int words;      // -1: no file
    int32_t sum;
    int16_t base;
    int refusals;
    int16_t result;
    const char* loader;  // started, or nullptr
  };
  const Case cases[] = {
      {"first release at 240", 32936, 535900198, 0x240, 0, 0, "xload240.exe"},
      {"second release at 280", 32935, 534533573, 0x280, 0, 0, "xload280.exe"},
      {"wrong file still loads", 32936, 1, 0x240, 0, 1, "xload240.exe"},
      {"missing file", -1, 0, 0x280, 0, 1, "xload280.exe"},
      {"unknown base", 32936, 535900198, 0x300, 0, 8, nullptr},
      {"unknown base, wrong file", 10, 5, 0x300, 0, 9, nullptr},
      {"240 loader refused", 32936, 535900198, 0x240, 1, 2, nullptr},
      {"280 loader refused, wrong file", 10, 5, 0x280, 1, 5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(programFolder() + "zr8kfpga.asc");
    if (c.words >= 0) writeFpgaFile(WordsWithSum(c.words, c.sum));
    useBoard(Bus::Isa);
    loader->refusals = c.refusals;
    const size_t reportsBefore = reports().size();
    EXPECT_EQ(xilinxLoad(c.base), c.result);
    if (c.loader) {
      ASSERT_EQ(board->loadStrobes().size(), 1u);
      const auto& strobe = board->loadStrobes()[0];
      EXPECT_EQ(strobe.program, c.loader);
      EXPECT_EQ(strobe.arguments, QStringList({"zr8kfpga.asc"}));
      EXPECT_EQ(strobe.folder, programFolder());
    } else {
      EXPECT_TRUE(board->loadStrobes().empty());
    }
    // A loader that cannot be started is reported, naming it.
    if (c.refusals) {
      ASSERT_EQ(reports().size(), reportsBefore + 1);
      EXPECT_EQ(reports().back().procedureText, "xilinxLoad");
      EXPECT_EQ(reports().back().subtask, QString::fromLatin1(c.base == 0x240 ? "xload240.exe " : "xload280.exe "));
    } else {
      EXPECT_EQ(reports().size(), reportsBefore);
    }
  }
  expectReports(2);
}

// The files and the loaders are the board's own: looked for in the configured folder, and
// a loader program that is not there is reported with its path.
TEST_F(FirmwareTest, FirmwareComesFromTheConfiguredFolder) {
  QDir(programFolder()).mkpath("board");
  const QString folder = programFolder() + "board/";
  SaveConfig(kSpFirmwareFolderKey, "board");
  EXPECT_EQ(SpFirmwareFolder(), folder);
  QFile f(folder + "zr8kfpga.asc");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(LittleEndian(WordsWithSum(32936, 535900198)));
  f.close();
  sploader::Install(nullptr);  // the real starter: no loader program is there
  EXPECT_EQ(xilinxLoad(0x240), XilinxResult::Loader240Failed);
  expectReports(1);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].errorNumber, 53);
  EXPECT_EQ(reports()[0].description, "File not found: " + folder + "xload240.exe");
}
