/*
 * Keeps the Calibration menu in step with the procedure windows. The check marks on the menu items
 * are the only record used here of an open procedure, so a closing window has to clear its mark.
 * The non-aqueous handler is reached through one replaceable pointer.
 */
#include "calibration/CalibrationWindows.h"

#include <QAction>
#include <utility>

#include "core/MainFace.h"
#include "sample/SampleValues.h"

namespace {
// Returned by reference so that installing can swap the pointer in place. Nothing here deletes the
// object, so whoever installs it must keep it alive until it is replaced.
CalibrationMenuItems*& Items() {
  static CalibrationMenuItems* items = nullptr;
  return items;
}
}  // namespace

const std::vector<MainMenu>& CalibrationProcedureItems() {
  static const std::vector<MainMenu> items = {
      MainMenu::mnu_main_cal_temperature, MainMenu::mnu_Main_Cal_pH,   MainMenu::mnu_main_cal_zetapotential,
      MainMenu::mnu_Main_Cal_Cond,        MainMenu::mnu_Main_Cal_Cond_NonAqueous,
      MainMenu::mnuCAcousticGeom,         MainMenu::mnuCQuadMixer};
  return items;
}

bool CalibrationProcedureOpen() {
  for (MainMenu item : CalibrationProcedureItems())
    if (MainMenuChecked(item)) return true;
  return false;
}

void CloseCalibrationProcedure(MainMenu item, CalibrationTag tag) {
  // What the calibration's run borrowed from the sample frame goes back with the menu.
  sample::TakeBackDefinition();
  SetMainMenuChecked(item, false);
  SetMainMenuEnabled(MainMenu::mnuCalibration, true);
  if (tag == CalibrationTag::Set)
    if (QAction* calibration = MainMenuItem(MainMenu::mnuCalibration)) calibration->setProperty("Tag", "-1");
}

CalibrationMenuItems* InstallCalibrationMenuItems(CalibrationMenuItems* items) {
  return std::exchange(Items(), items);
}

void CalibrateNonAqueousProbe() {
  static NullCalibrationMenuItems none;
  (Items() ? *Items() : none).calibrateNonAqueous();
}
