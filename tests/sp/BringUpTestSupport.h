#pragma once
// What the bring-up tests share: the fixture's fresh folders and settings, the simulated
// board with its FPGA loader, firmware files of the sizes and sums the program checks,
// the succession of main status texts, a stand-in main window, and the logs read back.
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <ostream>
#include <memory>
#include <vector>

#include "core/CoreState.h"
#include "core/MainFace.h"
#include "platform/Clock.h"
#include "platform/Form.h"
#include "platform/SpBus.h"
#include "platform/SpLoader.h"
#include "sim/SimFirmware.h"
#include "sim/SimSignalProcessor.h"
#include "sp/Firmware.h"
#include "sp/SpState.h"
#include "support/Fixture.h"
#include "support/MainStandIn.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace bringup {

using Bus = sim::SimSignalProcessor::Bus;

// The main window as far as the signal processor reaches it: its status panel and its
// View item.
class StandInMain : public MainStandIn {
 public:
  StandInMain() {
    buildMenus({{"mnuView", "&View"}, {"mnuVSignalProcessor", "&Signal Processor Control", "mnuView"}});
    build({{ui::Kind::Label, "StatusBar.Panel1", "", 0, 0, 3000, 300}});
    menu("mnuVSignalProcessor")->setCheckable(true);
  }
};

// `count` words of the given signed sum, as even as the sum allows.
inline std::vector<int16_t> WordsWithSum(int count, int64_t sum) {
  std::vector<int16_t> words(size_t(count), int16_t(sum / count));
  int64_t rest = sum - int64_t(sum / count) * count;
  for (size_t i = 0; rest != 0; ++i, rest += rest > 0 ? -1 : 1) words[i] = int16_t(words[i] + (rest > 0 ? 1 : -1));
  return words;
}

inline QByteArray LittleEndian(const std::vector<int16_t>& words) {
  QByteArray bytes;
  for (int16_t w : words) {
    bytes.append(char(uint16_t(w) & 0xFF));
    bytes.append(char(uint16_t(w) >> 8));
  }
  return bytes;
}

class BringUpTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SPBaseAddress = 0x240;
    gSignalProcessorRevision = "PCI-1.0";
    SetMainStatusObserver([this](const QString& text) { statusTexts << text; });
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    SetMainStatusObserver(nullptr);
    spbus::Install(nullptr);
    sploader::Install(nullptr);
    AppTest::TearDown();
  }

  // A simulated board on `bus` (the older board at `base`) with its loader, installed.
  sim::SimSignalProcessor& useBoard(Bus bus, int32_t base = 0x240) {
    board = std::make_shared<sim::SimSignalProcessor>();
    board->bus = bus;
    board->isaBase = base;
    board->powerOn();
    loader = std::make_shared<sim::SimFpgaLoader>(board);
    spbus::Install(board);
    sploader::Install(loader);
    return *board;
  }

  // The firmware files as the releases the program expects.
  void writeFirmware() {
    writeDspImage(WordsWithSum(kDspImageWords, kDspImageSum));
    writeFpgaFile(WordsWithSum(kFpgaReleases[0].words, kFpgaReleases[0].sum));
  }
  void writeDspImage(const std::vector<int16_t>& words) { writeProgramFile("target.bit", LittleEndian(words)); }
  void writeFpgaFile(const std::vector<int16_t>& words) { writeProgramFile("zr8kfpga.asc", LittleEndian(words)); }

  QStringList logLines(const QString& name) const {
    QString text = QString::fromLatin1(readProgramFile(name));
    if (text.endsWith("\r\n")) text.chop(2);
    return text.isEmpty() ? QStringList() : text.split("\r\n");
  }
  QStringList startLog() const { return logLines("zqStart.log"); }
  // The error log's texts, from the print zone after the date and time of each line.
  QStringList errorLog() const {
    static const QRegularExpression date(QStringLiteral(R"(^\d+/\d+/\d+( \d+:\d+:\d+ [AP]M)?)"));
    QStringList texts;
    for (const QString& line : logLines("zqError.log")) {
      const qsizetype end = date.match(line).capturedLength();
      texts << line.mid((end / 14 + 1) * 14);
    }
    return texts;
  }
  QStringList boxes() const {
    QStringList texts;
    for (const auto& p : op->asked()) texts << p.text;
    return texts;
  }
  QString lastStatus() const { return statusTexts.isEmpty() ? QString() : statusTexts.last(); }

  std::shared_ptr<sim::SimSignalProcessor> board;
  std::shared_ptr<sim::SimFpgaLoader> loader;
  QStringList statusTexts;
};

}  // namespace bringup
