#include "main/DataViewWiring.h"

#include "analysis/deconvolution.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "database/dataview/frmHFlexgrid.h"
#include "platform/NumberForms.h"
#include "platform/Hourglass.h"
#include "run/frmSetAfterMeasurement.h"

namespace {

// The window the refresh drives, loaded when it is asked for.
class DataViewAdapter : public run::DataView {
 public:
  ui::Form& dataViewForm() override { return view(); }
  void FillQueryBoxes() override { view().FillQueryBoxes(); }
  void cmdClear_Click() override { view().cmdClear_Click(); }
  void cmdGo_Click() override { view().cmdGo_Click(); }

 private:
  static frmHFlexgrid& view() { return ui::Forms::get<frmHFlexgrid>(); }
};

}  // namespace

void ShowDataView() {
  const QString procedure = QStringLiteral("frmExpProt.mnuVData_Click");
  ui::Hourglass pointer;
  Step("frmExpProt", procedure, [] { gDataViewOpen = true; });
  Step("frmExpProt", procedure, [] { ui::Forms::get<frmHFlexgrid>().show(); });
}

std::function<run::DataView*()> DataViewSlot() {
  static DataViewAdapter adapter;
  return []() -> run::DataView* { return &adapter; };
}

void WireDataView() {
  // A window the operator closed is not searched.
  deconvolution::SetDataViewSearch([] {
    if (frmHFlexgrid* view = ui::Forms::loaded<frmHFlexgrid>(); view && view->isLoaded()) view->cmdGo_Click();
  });
}
