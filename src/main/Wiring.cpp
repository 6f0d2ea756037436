#include "main/Wiring.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

#include "acquisition/PointMeasurement.h"
#include "acquisition/PointRecord.h"
#include "analysis/deconvolution.h"
#include "calibration/state/CalibrationWindows.h"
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
#include "main/NonAqProbeWiring.h"
#include "main/QcWorksheetWiring.h"
#include "main/StandaloneTestWiring.h"
#include "main/DatabaseFiles.h"
#include "platform/Events.h"
#include "platform/Forms.h"
#include "platform/PrintWindow.h"
#include "main/Startup.h"
#include "main/frmInstrumentStatus.h"
#include "run/control/RunControl.h"
#include "sp/frmSignalProcessor.h"
#include "titration/burettes/FrmBurettes.h"
#include "titration/protocol/FrmTitProt.h"
#include "protocol/TitrationEditor.h"

namespace {

// The point timing reads the signal-processor panel's chkAutoPeriod and the grid window's
// "Write Sound Speed details" item from whichever of the two is loaded when a point is timed.
PointTimingSwitches PointTimingSwitchesOfTheWindows() {
  PointTimingSwitches s;
  if (auto* grid = ui::Forms::loaded<frmGrid>())
    s.writeSoundSpeedFile = grid->menu("mnuTWriteSoundSpeedFile")->isChecked();
  if (auto* sp = ui::Forms::loaded<frmSignalProcessor>())
    s.autoPeriod = sp->has("chkAutoPeriod") && sp->check("chkAutoPeriod")->isChecked();
  return s;
}

}  // namespace

void WireStandingHooks() {
  mainface::Install(&MainWindowFace());
  WireAcquisition();
  // The hardware windows below the main window press "Update" through the core.
  SetInstrumentStatusUpdate([] { frmInstrumentStatus::PressUpdate(); });
  WireConstantsHandOver();
  WireBuretteWindow();
}

void WireProgram() {
  WireStandingHooks();
  SetPointTimingSwitchesSource(PointTimingSwitchesOfTheWindows);
  SetBuretteEndProgramHook([] { EndProgram(); });
  InstallAnalysisWindow();
  deconvolution::SetSpreadsheetProgramSource([] { return gExcelPath; });
  frmCalibration::SetWindowPrinter([](QWidget& w) { ui::PrintWindow(w); });
  SetNonAqueousCalibrationHandler([] { mnu_Main_Cal_Cond_NonAqueous_Click(); });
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
  WireQcWorksheet();
  WireStandaloneTest();
}

void WireAcousticCalibrations() {
  InstallCalibrationWindow("mnuCAcousticGeom", [] { ui::Forms::get<frmAcousticGeom>().show(); });
  run::SetRunEndWizardNext("mnuCAcousticGeom", [] {
    if (frmAcousticGeom* geom = ui::Forms::loaded<frmAcousticGeom>()) ui::press(geom->cmdNext());
  });
  InstallCalibrationWindow("mnuCAcousticAlign", [] { ui::Forms::get<frmAcousticAlignment>().show(); });
  // A window that is gone is not called.
  SetAcousticAlignmentBargraph([] {
    if (frmAcousticAlignment* a = ui::Forms::loaded<frmAcousticAlignment>(); a && a->isLoaded())
      a->MakeAcousticAlignmentBargraph();
  });
}
