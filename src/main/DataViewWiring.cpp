/*
 * Adapts one window, frmHFlexgrid, to two interfaces with opposite loading rules. DataViewAdapter
 * fetches the window through Forms::get on each call and keeps no pointer to it, so any of its
 * methods may load the window; OpenDataViewSearcher goes through Forms::loaded and does nothing
 * when the window is absent. Both adapters are function statics, made on first use and shared by
 * later calls.
 */
#include "main/DataViewWiring.h"

#include <QAction>
#include <QComboBox>

#include "analysis/deconvolution.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "database/dataview/frmHFlexgrid.h"
#include "platform/NumberForms.h"
#include "platform/Form.h"
#include "platform/Hourglass.h"
#include "run/frmSetAfterMeasurement.h"

namespace {

// The window the refresh drives, loaded when it is asked for.
class DataViewAdapter : public run::DataView {
 public:
  void ShowRestored() override {
    frmHFlexgrid& f = view();
    f.show();
    // Clears only these two bits, so other state flags survive and the window returns to its
    // normal size.
    f.setWindowState(f.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  }
  void FillQueryBoxes() override { view().FillQueryBoxes(); }
  void cmdClear_Click() override { view().cmdClear_Click(); }
  void cmdGo_Click() override { view().cmdGo_Click(); }
  // isHidden reports the frame's own setting, so the answer holds even while the window itself is
  // not shown.
  bool QueryHidden() override { return view().fraQuery()->isHidden(); }
  void ShowQuery(bool shown, int gridTop) override {
    frmHFlexgrid& f = view();
    f.fraQuery()->setVisible(shown);
    ui::setTwipsTop(f.grid(), gridTop);
    f.mnuVQueryDef()->setChecked(shown);
  }
  void ChoosePeriod(int index) override { view().cmbQuery(1)->setCurrentIndex(index); }
  bool Minimized() override { return view().windowState() & Qt::WindowMinimized; }
  int WindowHeight() override { return ui::twipsGeometry(&view()).height(); }
  int GridTop() override { return ui::twipsGeometry(view().grid()).top(); }
  void SetGridHeight(int twips) override { ui::setTwipsHeight(view().grid(), twips); }

 private:
  static frmHFlexgrid& view() { return ui::Forms::get<frmHFlexgrid>(); }
};

// A window the operator closed is not searched.
class OpenDataViewSearcher final : public DataViewSearcher {
 public:
  void searchAgain() override {
    if (frmHFlexgrid* view = ui::Forms::loaded<frmHFlexgrid>(); view && view->isLoaded()) view->SearchKeepingMarks();
  }
};

}  // namespace

void ShowDataView() {
  const QString procedure = QStringLiteral("frmExpProt.mnuVData_Click");
  ui::Hourglass pointer;
  // Set in a step of its own, before the window shows, and not taken back if showing fails.
  Step("frmExpProt", procedure, [] { gDataViewOpen = true; });
  Step("frmExpProt", procedure, [] { ui::Forms::get<frmHFlexgrid>().show(); });
}

run::DataView& DataViewSlot() {
  static DataViewAdapter adapter;
  return adapter;
}

void WireDataView() {
  static OpenDataViewSearcher searcher;
  deconvolution::InstallDataViewSearcher(&searcher);
}
