/*
 * Hands the menu two callbacks that fetch their window only when invoked, and registers an adapter
 * through which the set-up file loader can press the zeta wizard's Cancel; unwiring replaces all
 * three with null.
 */
#include "main/CalibrationRunWiring.h"

#include <QPushButton>

#include "calibration/wizards/frmZPCal.h"
#include "conductivity/frmCalCond.h"
#include "main/CalibrationMenu.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "records/ProcedureFiles.h"

namespace {

// A wizard not loaded is not pressed.
class LoadedZpWizard final : public records::ZpCalibrationWizard {
 public:
  void pressCancel() override {
    if (frmZPCal* z = ui::Forms::loaded<frmZPCal>()) ui::press(z->cmdCancel());
  }
};

}  // namespace

void WireCalibrationRuns() {
  InstallCalibrationWindow("mnu_Main_Cal_Cond", [] { ui::Forms::get<frmCalCond>().show(); });
  InstallCalibrationWindow("mnu_main_cal_zetapotential", [] { ui::Forms::get<frmZPCal>().show(); });
  // Static because only its address is handed over, so the object has to outlive this call.
  static LoadedZpWizard wizard;
  records::InstallZpCalibrationWizard(&wizard);
}

void UnwireCalibrationRuns() {
  InstallCalibrationWindow("mnu_Main_Cal_Cond", nullptr);
  InstallCalibrationWindow("mnu_main_cal_zetapotential", nullptr);
  records::InstallZpCalibrationWizard(nullptr);
}
