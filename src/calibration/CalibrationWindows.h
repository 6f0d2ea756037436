#pragma once
// What the calibration procedure windows share with the main window's Calibration menu,
// which sits above them: the items that mark an open procedure, the closing of a procedure,
// and the menu's non-aqueous handler that the non-aqueous window's Calibrate button calls.
#include <QString>
#include <QStringList>
#include <functional>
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

// The menu's "Conductivity Non Aqueous" handler; nothing until the main window installs it.
void CalibrateNonAqueousProbe();
void SetNonAqueousCalibrationHandler(std::function<void()> handler);
