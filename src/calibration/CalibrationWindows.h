#pragma once
// What the calibration procedure windows share with the main window's Calibration menu,
// which sits above them: the items that mark an open procedure, the closing of a procedure,
// and the menu's non-aqueous handler that the non-aqueous window's Calibrate button calls.
#include <QString>
#include <QStringList>
#include <vector>

#include "core/MainFace.h"

// The seven procedure items; a mark on one means its window is open.
const std::vector<MainMenu>& CalibrationProcedureItems();

// True while a procedure item of the main window carries its mark.
bool CalibrationProcedureOpen();

// What a closing procedure window does to the menu: its item unmarked, the Calibration menu
// enabled again, and, where its window does so, the menu's Tag set to "-1".
enum class CalibrationTag { Keep, Set };
void CloseCalibrationProcedure(MainMenu item, CalibrationTag tag);

// The menu's handlers the windows below it call; the main window's layer installs them.
class CalibrationMenuItems {
 public:
  virtual ~CalibrationMenuItems() = default;
  // "Conductivity Non Aqueous".
  virtual void calibrateNonAqueous() = 0;
};

// No main window: nothing happens.
class NullCalibrationMenuItems final : public CalibrationMenuItems {
 public:
  void calibrateNonAqueous() override {}
};

// nullptr puts the stand-in back; returns the items replaced (nullptr for the stand-in).
CalibrationMenuItems* InstallCalibrationMenuItems(CalibrationMenuItems* items);
// The installed "Conductivity Non Aqueous" handler.
void CalibrateNonAqueousProbe();
