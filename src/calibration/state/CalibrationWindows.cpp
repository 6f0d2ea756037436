/*
 * The ticks on the main menu's calibration items serve as the record of an open procedure: one
 * function looks for a tick, another clears it and enables the calibration menu again. The
 * non-aqueous probe's calibration is reached through a replaceable handler.
 */
#include "calibration/state/CalibrationWindows.h"

#include <QAction>

#include "core/MainWindow.h"

namespace {
std::function<void()>& NonAqueousHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

const QStringList& CalibrationProcedureItems() {
  static const QStringList items = {"mnu_main_cal_temperature", "mnu_Main_Cal_pH", "mnu_main_cal_zetapotential",
                                    "mnu_Main_Cal_Cond",        "mnu_Main_Cal_Cond_NonAqueous",
                                    "mnuCAcousticGeom",         "mnuCQuadMixer"};
  return items;
}

// Without a main window there is no menu to read, and the answer is false.
bool CalibrationProcedureOpen() {
  ui::Form* main = MainWindow();
  if (!main) return false;
  for (const QString& item : CalibrationProcedureItems())
    if (main->menu(item)->isChecked()) return true;
  return false;
}

void CloseCalibrationProcedure(const QString& item, CalibrationTag tag) {
  SetMainMenuChecked(item, false);
  SetMainMenuEnabled(QStringLiteral("mnuCalibration"), true);
  // Any other tag value leaves the menu's Tag as it was.
  if (tag == CalibrationTag::Set)
    if (ui::Form* main = MainWindow()) main->menu(QStringLiteral("mnuCalibration"))->setProperty("Tag", "-1");
}

void CalibrateNonAqueousProbe() {
  // Until a handler is installed the call does nothing.
  if (NonAqueousHandler()) NonAqueousHandler()();
}

void SetNonAqueousCalibrationHandler(std::function<void()> handler) { NonAqueousHandler() = std::move(handler); }
