/*
 * Gives the run access to the conductivity probe window through an interface, and registers the
 * non-aqueous calibration window under its menu item's name.
 */
#include "main/NonAqProbeWiring.h"

#include <QComboBox>
#include <QPushButton>

#include "conductivity/frmCalCondNAProbe.h"
#include "conductivity/frmConductivityProbe.h"
#include "main/CalibrationMenu.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "run/NonAqProbe.h"

namespace {

class ProbeWindow : public run::NonAqProbeWindow {
 public:
  void setTimesText(const QString& text) override { window().cmbTimes()->setEditText(text); }
  void selectFirstTimes() override { window().cmbTimes()->setCurrentIndex(0); }
  // Goes through the button itself, whereas cmdMeasure_Click below calls the handler directly.
  void pressMeasure() override { ui::press(window().cmdMeasure()); }
  void cmdMeasure_Click() override { window().cmdMeasure_Click(); }
  QString measureCaption() const override { return window().cmdMeasure()->text(); }
  QString conductivityText() const override { return window().box("txtConductivity")->text(); }

 private:
  // Fetched anew for each call, so no reference is kept that could outlast the window.
  static frmConductivityProbe& window() { return ui::Forms::get<frmConductivityProbe>(); }
};

}  // namespace

void WireNonAqProbe() {
  // Static, since the run keeps using the installed pointer after this returns.
  static ProbeWindow probe;
  run::InstallNonAqProbe(&probe);
  InstallCalibrationWindow(QStringLiteral("mnu_Main_Cal_Cond_NonAqueous"),
                           [] { ui::Forms::get<frmCalCondNAProbe>().show(); });
}

void mnuVNonAqConductivity_Click() {
  frmConductivityProbe& w = ui::Forms::get<frmConductivityProbe>();
  w.show();
  // Showing a window that is already visible does not bring it to the front, so it is raised as
  // well.
  w.raise();
}
