// The composition root: chooses the operator's dialogs and the desktop shell, points
// handler failures at the error report, and runs the entry routine.
#include <QApplication>
#include <cstdlib>

#include "core/ErrorReport.h"
#include "main/Main.h"
#include "main/Startup.h"
#include "platform/DaqLibrary.h"
#include "platform/Form.h"
#include "platform/SpBus.h"
#include "sim/SimDaq.h"
#include "sim/SimSignalProcessor.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("ostrel-meas");
  ui::UseDesignFont();
  InstallHandlerFailureReport();
  // No instrument board is on this machine: the signal processor is the simulated one,
  // over one simulated measuring cell.
  auto cell = std::make_shared<sim::SimCell>();
  spbus::Install(std::make_shared<sim::SimSignalProcessor>(cell));
  auto daqBoard = std::make_shared<sim::SimDaq>(cell);
  daq::InstallUniversalLibrary(daqBoard);
  daq::InstallNiDaq(daqBoard);
  daq::InstallDaqTools(daqBoard);
  SetEndProgramHook([] { std::exit(0); });
  QStringList args = QApplication::arguments();
  args.removeFirst();
  Main(args.join(' '));
  return QApplication::exec();
}
