// The composition root: chooses the operator's dialogs and the desktop shell, points
// handler failures at the error report, and runs the entry routine.
#include <QApplication>
#include <cstdlib>
#include <memory>

#include "state/calibration/ConstantIndex.h"
#include "core/ErrorReport.h"
#include "core/SettingsKeys.h"
#include "main/Main.h"
#include "main/Startup.h"
#include "main/Wiring.h"
#include "platform/DaqLibrary.h"
#include "platform/LocalZone.h"
#include "platform/Form.h"
#include "platform/NumberForms.h"
#include "platform/MotionLibrary.h"
#include "platform/SpBus.h"
#include "platform/SpLoader.h"
#include "sim/SimFirmware.h"
#include "sim/SimMotion.h"
#include "sim/SimDaq.h"
#include "sim/SimBurettes.h"
#include "sim/SimChemistry.h"
#include "platform/SerialPort.h"
#include "state/calibration/InstrumentConstants.h"
#include "sim/SimSignalProcessor.h"
#include "app/CellSample.h"

int main(int argc, char** argv) {
  clk::PinLocalZone();
  QApplication app(argc, argv);
  QApplication::setApplicationName("ostrel-meas");
  ui::UseDesignFont();
  InstallHandlerFailureReport();
  // No instrument board is on this machine: the signal processor is the simulated one the
  // settings choose (the PCI card unless another is named; "None" for no board), and the motion
  // controller and the data-acquisition board the simulated ones, over one simulated measuring
  // cell.
  auto cell = std::make_shared<sim::SimCell>();
  const sim::SimulatedBoard sp = sim::MakeSimulatedSignalProcessor(
      sim::ParseSimulatedSignalProcessor(GetConfig(sim::kSimulatedSignalProcessorKey, QStringLiteral("PCI"))), cell);
  InstallCellSample(*cell, sp.board.get());
  spbus::Install(sp.board);
  sploader::Install(sp.loader);
  motion::Install(std::make_shared<sim::SimMotion>(cell));
  auto daqBoard = std::make_shared<sim::SimDaq>(cell);
  daqBoard->thermal.enabled = true;
  daqBoard->thermal.ambientC = cell->temperatureC;
  // The burettes' doses go into the cell's chemistry, whose pH and conductivity the
  // data-acquisition channels read.
  auto chemistry = std::make_shared<sim::SimChemistry>(cell);
  daqBoard->chemistry = chemistry;
  daq::InstallUniversalLibrary(daqBoard);
  daq::InstallNiDaq(daqBoard);
  daq::InstallDaqTools(daqBoard);
  // These boards are the instrument this installation has: leaving demo mode measures on
  // them without first marking them installed in the instrument status.
  SetInstalledBoards({.signalProcessor = sp.board != nullptr, .dataAcquisition = true, .motionController = true});
  // The burettes are the simulated pair on a pseudo-terminal unless the settings say "0":
  // the burette port opens its slave end, the stored device of that port left as it is.
  std::unique_ptr<sim::SimBurettes> burettes;
  if (GetConfig(sim::kSimulatedBurettesKey, QStringLiteral("1")).trimmed() != QLatin1String("0")) {
    burettes = std::make_unique<sim::SimBurettes>();
    // The program takes the small syringe only for exactly 24000 steps.
    burettes->stroke = [] { return IC(icx::BuretteStepsToEmpty) == 24000.0f ? 24000 : 48000; };
    burettes->chemistry = chemistry;
    if (burettes->start()) serial::MapPort(int(rt::Val(GetConfig("Burette Com Port", "2"))), burettes->slavePath());
  }
  SetEndProgramHook([] { std::exit(0); });
  WireProgram();
  QStringList args = QApplication::arguments();
  args.removeFirst();
  Main(args.join(' '));
  return QApplication::exec();
}
