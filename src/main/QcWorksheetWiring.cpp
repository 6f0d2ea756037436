/*
 * Joins the quality-control worksheet and the experiment loop in both directions. The loop calls
 * the worksheet through QcWorksheetAdapter, and the worksheet calls the main window through
 * QcWorksheetMain. WireQcWorksheet hands each side its object, so it has to run before the first
 * measurement that uses the worksheet.
 */
#include "main/QcWorksheetWiring.h"

#include <QPushButton>

#include "core/MainFace.h"
#include "monitoring/frmQuality.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "protocol/ExperimentDesign.h"
#include "sample/SampleValues.h"
#include "run/QcHandShake.h"
#include "state/run/RunState.h"

namespace {

class QcWorksheetAdapter : public run::QcWorksheet {
 public:
  // The wait needs the worksheet: one closed between repetitions comes back.
  void handOver() override { ui::Forms::get<frmQuality>().handOver(); }
  // False as well while no worksheet is loaded; asking does not load one, unlike handOver.
  bool released() const override {
    const frmQuality* w = ui::Forms::loaded<frmQuality>();
    return w && w->isLoaded() && w->released();
  }
  // A worksheet that is not loaded stays so.
  void repetitionEnded() override {
    if (frmQuality* w = ui::Forms::loaded<frmQuality>(); w && w->isLoaded()) w->repetitionEnded();
  }
};

}  // namespace

void QcWorksheetMain::pressRun() {
  if (auto* run = MainWidget<QPushButton>(MainCtl::cmdRun)) ui::press(run);
}
bool QcWorksheetMain::runInProgress() { return run::Phase() != run::RunPhase::Idle; }
bool QcWorksheetMain::measurementChosen() { return design::AnyPropertyMeasured(); }
void QcWorksheetMain::nameSample(const QString& id) { sample::SetSampleName(id); }

// Both objects are static because the two sides are given bare pointers to them.
void WireQcWorksheet() {
  static QcWorksheetAdapter adapter;
  run::QcWorksheetFace() = &adapter;
  static QcWorksheetMain main;
  frmQuality::InstallMainWindow(&main);
}
