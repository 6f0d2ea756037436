/*
 * Simulates how the board is brought up: LED writes and FPGA loads are recorded with their time,
 * and loader programs are started against the board. A start goes through the loader to the board,
 * which decides from the program's file name whether the load configures it. The settings text is
 * parsed into a choice, and from that choice a powered-on board and a loader sharing it are made.
 */
#include "sim/SimFirmware.h"

#include <QFileInfo>

#include "platform/Clock.h"

namespace sim {

namespace {
// The LED register's byte offset in the card's region 2.
constexpr int32_t kLedOffset = SpRegister::PciLed - SpRegister::PciRegion2First;
}  // namespace

// True means the write fails. Offsets other than the LED's pass without a record, and a refused
// LED write is not recorded either.
bool SimSignalProcessor::ledWriteRefused(int32_t offset, uint32_t value) {
  if (offset != kLedOffset) return false;
  if (bringUpFaults.probeStatus != 0) return true;
  ledWrites_.push_back({value, clk::ElapsedMs()});
  return false;
}

void SimSignalProcessor::clearBringUpRecords() {
  ledWrites_.clear();
  loadStrobes_.clear();
  // More than a log is cleared here: the board also counts as unconfigured until the next matching
  // load.
  fpgaConfigured_ = false;
  boardLog_.clear();
}

bool SimSignalProcessor::takeFpgaLoad(const QString& program, const QStringList& arguments, const QString& folder) {
  // Loading takes effect if the ISA board is alive and the program serves its base: xload280.exe
  // does nothing for a board at 0x240. The strobe is recorded either way, and a load that misses
  // leaves an earlier configuration standing.
  const bool configured = isaAlive() && LoaderBase(program) == isaBase;
  loadStrobes_.push_back({program, arguments, folder, clk::ElapsedMs(), configured});
  if (configured) boardLog_ << QStringLiteral("FPGA load");
  if (configured) fpgaConfigured_ = true;
  return configured;
}

int32_t LoaderBase(const QString& programFileName) {
  const QString name = programFileName.toLower();
  if (name == QLatin1String("xload240.exe")) return 0x240;
  if (name == QLatin1String("xload280.exe")) return 0x280;
  return 0;
}

bool SimFpgaLoader::start(const QString& program, const QStringList& arguments, const QString& workingFolder) {
  if (refusals != 0) {
    // A positive count runs down to 0, so 2 fails two starts and lets the third through; a
    // negative count stays and fails each start. A refused start does not reach the board.
    if (refusals > 0) --refusals;
    return false;
  }
  if (board_) board_->takeFpgaLoad(QFileInfo(program).fileName(), arguments, workingFolder);
  // Success means that the program started, not that it configured the board.
  return true;
}

std::optional<SimulatedBoardChoice> ParseSimulatedSignalProcessor(const QString& text) {
  const QStringList words = text.simplified().toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty()) return std::nullopt;
  SimulatedBoardChoice choice;
  // "PCI" takes no base, so "PCI 240" falls through to the next test and gives no board.
  if (words[0] == QLatin1String("PCI") && words.size() == 1) return choice;
  if (words[0] != QLatin1String("ISA") || words.size() > 2) return std::nullopt;
  choice.bus = SimSignalProcessor::Bus::Isa;
  if (words.size() == 2) {
    if (words[1] == QLatin1String("240")) choice.isaBase = 0x240;
    else if (words[1] == QLatin1String("280")) choice.isaBase = 0x280;
    else return std::nullopt;
  }
  return choice;
}

SimulatedBoard MakeSimulatedSignalProcessor(const std::optional<SimulatedBoardChoice>& choice,
                                            std::shared_ptr<SimCell> cell) {
  if (!choice) return {};
  SimulatedBoard made;
  made.board = std::make_shared<SimSignalProcessor>(std::move(cell));
  // Bus and base are set before powerOn, so the board powers up as the chosen one.
  made.board->bus = choice->bus;
  made.board->isaBase = choice->isaBase;
  made.board->powerOn();
  made.loader = std::make_shared<SimFpgaLoader>(made.board);
  return made;
}

}  // namespace sim
