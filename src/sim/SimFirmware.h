#pragma once
// The older board's FPGA loader programs as the simulated board sees them, and the choice of
// the simulated signal-processor board that the composition root reads from the settings.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/SpLoader.h"
#include "sim/SimSignalProcessor.h"

namespace sim {

// "xload240.exe" and "xload280.exe": each configures the board at its own base address.
// Every start is a load strobe on the board.
class SimFpgaLoader : public sploader::Loader {
 public:
  explicit SimFpgaLoader(std::shared_ptr<SimSignalProcessor> board) : board_(std::move(board)) {}
  // Fault: the next `refusals` starts of a loader program fail (a negative count: every start).
  int refusals = 0;
  bool start(const QString& program, const QStringList& arguments, const QString& workingFolder) override;

 private:
  std::shared_ptr<SimSignalProcessor> board_;
};

// The base address a loader program serves, by its file name; 0 for any other program.
int32_t LoaderBase(const QString& programFileName);

// The setting that chooses the simulated signal processor: "PCI" the PCI card, "ISA" the
// older board at 0x240, "ISA 280" (or "ISA 240") at that base; empty, "None" or anything
// else, no board is simulated.
inline const QString kSimulatedSignalProcessorKey = QStringLiteral("Simulated Signal Processor");
struct SimulatedBoardChoice {
  SimSignalProcessor::Bus bus = SimSignalProcessor::Bus::Pci;
  int32_t isaBase = 0x240;
};
std::optional<SimulatedBoardChoice> ParseSimulatedSignalProcessor(const QString& text);

// A board of that choice over `cell`, powered on, with its loader; none for no choice.
struct SimulatedBoard {
  std::shared_ptr<SimSignalProcessor> board;
  std::shared_ptr<SimFpgaLoader> loader;
};
SimulatedBoard MakeSimulatedSignalProcessor(const std::optional<SimulatedBoardChoice>& choice,
                                            std::shared_ptr<SimCell> cell);

}  // namespace sim
