#pragma once
// The simulated instrument a run measures on: the signal processor and the motion controller
// over one cell, instrument constants that match them, the processor's component present and
// its synthesizers set up, the signal-processor window's selections made and the motor window
// loaded with its card found; demo mode off. Install once the main window (or its stand-in)
// is loaded, so the windows find it; remove once every window is unloaded.
#include <QCheckBox>
#include <QComboBox>
#include <memory>

#include "state/calibration/ConstantsTable.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "devices/motion/frmMotor.h"
#include "main/frmInstrumentStatus.h"
#include "platform/NumberForms.h"
#include "platform/MotionLibrary.h"
#include "platform/SerialPort.h"
#include "platform/SpBus.h"
#include "state/protocol/GridRecord.h"
#include "devices/daq/DaqState.h"
#include "devices/daq/frmDAQ.h"
#include "platform/DaqLibrary.h"
#include "sim/SimBurettes.h"
#include "sim/SimChemistry.h"
#include "sim/SimDaq.h"
#include "titration/burettes/FrmBurettes.h"
#include "sim/SimMotion.h"
#include "sim/SimSignalProcessor.h"
#include "sp/SpState.h"
#include "sp/Synthesizers.h"
#include "sp/frmSignalProcessor.h"

class SimulatedInstrument {
 public:
  void install() {
    IC = DefaultConstants();
    IC(19) = 105;  // a receiver without offsets or imperfections
    IC(23) = 1;
    IC(24) = 0;
    const float pads[8] = {8, 16, 8, 16, 8, 16, 8, 16};
    for (int k = 0; k < 8; ++k) IC(144 + k) = pads[k];
    sp = std::make_shared<sim::SimSignalProcessor>();
    sp->powerOn();
    spbus::Install(sp);
    motion = std::make_shared<sim::SimMotion>(sp->cellPtr());
    motion::Install(motion);
    InstallInstrumentStatusWindow(nullptr);
    SelectSpBus(false);
    gComponentStatus[size_t(kSpComponentIndex)] = 2;
    gComponentStatus[ComponentIndex::AqConductivity] = 2;
    SetUpSynth();
    // The window's own bring-up is not part of a measurement: it loads as in demo mode.
    gOptionsStartup |= OptionBits::Startup::DemoMode;
    frmSignalProcessor& f = ui::Forms::get<frmSignalProcessor>();
    gOptionsStartup &= ~OptionBits::Startup::DemoMode;
    f.selectEntry(f.ctl<QComboBox>("cmbAttSchedule"), 0);
    f.selectEntry(f.ctl<QComboBox>("cmbSoundSpeed"), 0);
    for (const char* gate : {"ChkTransmit", "ChkRandom", "chkRGEnable"}) f.check(gate)->setChecked(true);
    // A motor window loaded before the boards (by a demo start-up) has no card to talk to.
    ui::Forms::unload<frmMotor>();
    ui::Forms::get<frmMotor>();
    // The burettes answer on a pseudo-terminal that the burette port opens.
    burettes = std::make_shared<sim::SimBurettes>();
    burettes->stroke = [] { return IC(166) == 48000 ? 48000 : 24000; };
    if (burettes->start()) serial::MapPort(2, burettes->slavePath());
    BuretteComPort = "2";
  }
  // The data-acquisition board and the burettes on the same cell as the boards above: the
  // burettes' doses go into the cell's chemistry, whose pH the board's channel reads, and the
  // constants describe the board's probes as they are. The board's window is brought up, so
  // its timer reads the probes and beats the run's heartbeat every 2 s of program time.
  void installTitration(double acidNormality = 0.1, double baseNormality = 0.1) {
    chemistry = std::make_shared<sim::SimChemistry>(sp->cellPtr());
    chemistry->reset();
    daq = std::make_shared<sim::SimDaq>(sp->cellPtr());
    daq->chemistry = chemistry;
    daq::InstallUniversalLibrary(daq);
    daq::InstallNiDaq(daq);
    daq::InstallDaqTools(daq);
    IC(39) = 1, IC(40) = 1, IC(41) = 1, IC(42) = 0;
    IC(43) = 1, IC(44) = 0, IC(45) = 0, IC(46) = 0;
    DaqRevision = "MCC 6014";
    for (int c : {ComponentIndex::DAQ, ComponentIndex::TemperatureProbe, ComponentIndex::pHProbe})
      gComponentStatus[size_t(c)] = 2;
    gComponentStatus[ComponentIndex::Burette1] = ComponentStatusCode::Installed;
    gComponentStatus[ComponentIndex::Burette2] = ComponentStatusCode::Installed;
    burettes->chemistry = chemistry;
    burettes->burette(1).reagent = sim::Reagent::StrongAcid(acidNormality);
    burettes->burette(2).reagent = sim::Reagent::StrongBase(baseNormality);
    // Both burettes initialised and filled, their reagents named as the protocols name them.
    FrmBurettes& b = ui::Forms::get<FrmBurettes>();
    {
      ui::InitGuard quiet(b);
      b.CmbReagent(0)->setEditText(rt::Format(acidNormality, "0.0##") + " N HCl");
      b.CmbReagent(1)->setEditText(rt::Format(baseNormality, "0.0##") + " N KOH");
    }
    for (int i = 0; i < 2; ++i) {
      ui::press(b.ctl<QPushButton>("cmdTerminate", i));
      ui::press(b.ctl<QPushButton>("cmdFill", i));
    }
    clk::WaitMs(30000);
    // Loading the window brings its board up; one loaded before (by a demo start-up) had none.
    ui::Forms::unload<frmDAQ>();
    ui::press(ui::Forms::get<frmDAQ>().cmdStart());
  }
  // The windows stay loaded: the fixture's unloading of every window takes them.
  void remove() {
    InstallInstrumentStatusWindow(&TheInstrumentStatusWindow());
    spbus::Install(nullptr);
    motion::Install(nullptr);
    sp.reset();
    motion.reset();
    serial::UnmapPort(2);
    burettes.reset();
    if (daq) {
      daq::InstallUniversalLibrary(nullptr);
      daq::InstallNiDaq(nullptr);
      daq::InstallDaqTools(nullptr);
    }
    daq.reset();
    chemistry.reset();
  }

  std::shared_ptr<sim::SimSignalProcessor> sp;
  std::shared_ptr<sim::SimMotion> motion;
  std::shared_ptr<sim::SimBurettes> burettes;
  std::shared_ptr<sim::SimDaq> daq;
  std::shared_ptr<sim::SimChemistry> chemistry;
};

// A small attenuation grid: 3 frequencies from 3 to 30 MHz, 2 gaps from 2 to 4 mm.
inline GridRecord SmallAttenuationGrid() {
  GridRecord g;
  g.param = 1;
  g.flo = 3;
  g.fhi = 30;
  g.fnum = 3;
  g.fscale = 1;
  g.fdir = 1;
  g.glo = 2;
  g.ghi = 4;
  g.gnum = 2;
  g.gdir = 1;
  g.SNTarget = 30;
  g.SNAbort = 3;
  g.ITMax = 10;
  g.MinGaps = 2;
  g.MaxPolyDegree = 1;
  return g;
}
