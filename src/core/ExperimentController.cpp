#include "core/ExperimentController.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

QString ExperimentController::Tag() { return controllerWindow().property("Tag").toString(); }
void ExperimentController::setTag(const QString& slot) { controllerWindow().setProperty("Tag", slot); }

QPushButton* ExperimentController::CmdLoadProtocol() { return controllerWindow().ctl<QPushButton>("CmdLoadProtocol"); }
QPushButton* ExperimentController::CmdReset() { return controllerWindow().ctl<QPushButton>("CmdReset"); }
QPushButton* ExperimentController::CmdCompute() { return controllerWindow().ctl<QPushButton>("CmdCompute"); }
QPushButton* ExperimentController::CmdNextPt() { return controllerWindow().ctl<QPushButton>("CmdNextPt"); }
QRadioButton* ExperimentController::OptMode(ControllerMode mode) {
  return controllerWindow().ctl<QRadioButton>("OptMode", int(mode));
}
QCheckBox* ExperimentController::ChkStatusSet() { return controllerWindow().ctl<QCheckBox>("ChkStatusSet"); }
QCheckBox* ExperimentController::ChkStatusDone() { return controllerWindow().ctl<QCheckBox>("ChkStatusDone"); }
QCheckBox* ExperimentController::ChkAbort() { return controllerWindow().ctl<QCheckBox>("ChkAbort"); }
QLineEdit* ExperimentController::TxtContrPar() { return controllerWindow().ctl<QLineEdit>("TxtContrPar"); }
QLineEdit* ExperimentController::TxtThisPoint() { return controllerWindow().ctl<QLineEdit>("TxtThisPoint"); }
QLineEdit* ExperimentController::TxtThisSweep() { return controllerWindow().ctl<QLineEdit>("TxtThisSweep"); }
QLineEdit* ExperimentController::TxtDirection() { return controllerWindow().ctl<QLineEdit>("TxtDirection"); }
QLineEdit* ExperimentController::TxtMeasVar() { return controllerWindow().ctl<QLineEdit>("TxtMeasVar"); }

void ExperimentController::selectMode(ControllerMode mode) { OptMode(mode)->setChecked(true); }

ControllerMode ExperimentController::mode() {
  for (int k = 0; k < kControllerModeCount; ++k)
    if (OptMode(ControllerMode(k))->isChecked()) return ControllerMode(k);
  return ControllerMode::Stop;
}
