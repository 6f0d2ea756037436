#include "main/Wiring.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

#include "acquisition/PointMeasurement.h"
#include "acquisition/PointRecord.h"
#include "analysis/deconvolution.h"
#include "calibration/CalibrationWindows.h"
#include "calibration/HandOver.h"
#include "calibration/frmCalibration.h"
#include "calibration/wizards/frmAcousticAlignment.h"
#include "calibration/wizards/frmAcousticGeom.h"
#include "calibration/wizards/frmCalTemp.h"
#include "calibration/wizards/frmQuad.h"
#include "calibration/wizards/frmpHCalib.h"
#include "core/MainFace.h"
#include "gridview/frmGrid.h"
#include "main/MainWindowFace.h"
#include "main/CalibrationMenu.h"
#include "main/CalibrationRunWiring.h"
#include "main/DataViewWiring.h"
#include "main/MonitoringWiring.h"
#include "main/NonAqProbeWiring.h"
#include "main/QcWorksheetWiring.h"
#include "main/StandaloneTestWiring.h"
#include "main/DatabaseFiles.h"
#include "main/MainConfiguration.h"
#include "main/MainFramesBeside.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/PrintWindow.h"
#include "main/Startup.h"
#include "main/frmInstrumentStatus.h"
#include "main/frmExpProt.h"
#include "main/frmLogin.h"
#include "main/frmOptions.h"
#include "monitoring/frmOnLineCom.h"
#include "run/frmSetAfterMeasurement.h"
#include "run/RunConsole.h"
#include "run/control/RunControl.h"
#include "state/gridview/GridViewState.h"
#include "sp/frmSignalProcessor.h"
#include "titration/burettes/FrmBurettes.h"
#include "titration/protocol/FrmTitProt.h"
#include "protocol/ExperimentDesign.h"
#include "protocol/TitrationEditor.h"
#include "records/PorousBody.h"
#include "records/RecordsState.h"

namespace {

// The point timing reads the signal-processor panel's chkAutoPeriod and the grid window's
// "Write Sound Speed details" item from whichever of the two is loaded when a point is timed.
class LoadedPointTimingWindows final : public PointTimingWindows {
 public:
  PointTimingSwitches switches() override {
    PointTimingSwitches s;
    if (auto* grid = ui::Forms::loaded<frmGrid>()) s.writeSoundSpeedFile = grid->WritesSoundSpeedFile();
    if (auto* sp = ui::Forms::loaded<frmSignalProcessor>()) s.autoPeriod = sp->AutoPeriodTicked();
    return s;
  }
};

// The collection's bar graph; a window that is gone is not called.
class AlignmentBargraph final : public AcousticAlignmentWindow {
 public:
  void drawBargraph() override {
    if (frmAcousticAlignment* a = ui::Forms::loaded<frmAcousticAlignment>(); a && a->isLoaded())
      a->MakeAcousticAlignmentBargraph();
  }
};

// 4 while the main window is not loaded.
class MainControllerSlots final : public run::MainWindowSlots {
 public:
  int lastControllerSlot() override {
    const frmExpProt* w = ui::Forms::loaded<frmExpProt>();
    return w ? int(w->LastControllerSlot) : 4;
  }
};

// The porous-body panel runs the main window's configuration.
class PorousMainLayout final : public records::MainWindowLayout {
 public:
  void configureForm() override { RunMainConfigureForm(); }
};

// The run's own after-measurement set with the windows above the run.
class ProgramAfterMeasurementWindows final : public run::RunAfterMeasurementWindows {
 public:
  void sendRemoteMessage(QString& message) override { RemoteMessageSlot(message); }
  run::DataView* dataView() override { return &DataViewSlot(); }
  run::Monitoring* monitoring() override { return &MonitoringSlot(); }
};

class EndingProgram final : public BuretteProgramEnd {
 public:
  void endProgram() override { EndProgram(); }
};

}  // namespace

void WireStandingHooks() {
  mainface::Install(&MainWindowFace());
  WireAcquisition();
  // The hardware windows below the main window press "Update" through the core.
  InstallInstrumentStatusWindow(&TheInstrumentStatusWindow());
  WireConstantsHandOver();
  WireBuretteWindow();
  // What the folders below ask of the grid window and the Calibration menu.
  WireGridWindowView();
  WireCalibrationMenu();
  // The hooks the main window's construction once installed, none of which needs it.
  InstallMainConfiguration(&TheMainConfiguration());
  static PorousMainLayout porousLayout;
  records::InstallMainWindowLayout(&porousLayout);
  static MainControllerSlots controllerSlots;
  run::InstallMainWindowSlots(&controllerSlots);
  InstallGridExperimentLoop();
  design::WireExperimentDesign();
  run::WireRunControl();
  run::WireConsoleView();
  WireFramesBeside();
  // The run's own slots; WireProgram installs the set with the windows above the run.
  static run::RunAfterMeasurementWindows runOwn;
  run::InstallAfterMeasurementWindows(&runOwn);
}

void WireProgram() {
  WireStandingHooks();
  static LoadedPointTimingWindows timingWindows;
  InstallPointTimingWindows(&timingWindows);
  static EndingProgram ending;
  InstallBuretteProgramEnd(&ending);
  InstallAnalysisWindow();
  frmCalibration::SetWindowPrinter([](QWidget& w) { ui::PrintWindow(w); });
  InstallCalibrationMenuItems(&TheCalibrationMenuItems());
  InstallCalibrationWindow("mnu_main_cal_temperature", [] { ui::Forms::get<frmCalTemp>().show(); });
  InstallCalibrationWindow("mnu_Main_Cal_pH", [] { ui::Forms::get<frmpHCalib>().show(); });
  WireNonAqProbe();
  InstallCalibrationWindow("mnuCQuadMixer", [] { ui::Forms::get<frmQuad>().show(); });
  // A wizard closed before its run ends is not reached.
  run::SetRunEndWizardNext("mnuCQuadMixer", [] {
    if (frmQuad* quad = ui::Forms::loaded<frmQuad>()) ui::press(quad->cmdNext());
  });
  SetTitrationEditorMaker(MakeTitProtEditor);
  WireAcousticCalibrations();
  WireCalibrationRuns();
  WireDataView();
  // The after-measurement set: the run's own slots and the windows above the run.
  static ProgramAfterMeasurementWindows after;
  run::InstallAfterMeasurementWindows(&after);
  WireQcWorksheet();
  WireStandaloneTest();
}

// A failure raises into the run's own step.
void RemoteMessageSlot(QString& message) { ui::Forms::get<frmOnLineCom>().SendMessage(message); }

void WireAcousticCalibrations() {
  InstallCalibrationWindow("mnuCAcousticGeom", [] { ui::Forms::get<frmAcousticGeom>().show(); });
  run::SetRunEndWizardNext("mnuCAcousticGeom", [] {
    if (frmAcousticGeom* geom = ui::Forms::loaded<frmAcousticGeom>()) ui::press(geom->cmdNext());
  });
  InstallCalibrationWindow("mnuCAcousticAlign", [] { ui::Forms::get<frmAcousticAlignment>().show(); });
  static AlignmentBargraph bargraph;
  InstallAcousticAlignmentWindow(&bargraph);
}
