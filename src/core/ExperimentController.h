#pragma once
// The controller interface the run drives: the titration controller and the temperature
// controller are windows with the same member names, and the run reaches every member by
// name through its array of controllers, so neither window's class is needed to drive it.
//
//   Tag              the controller's protocol slot as text ("4" titration, "5" temperature),
//                    set by the run before anything else
//   CmdLoadProtocol  load the protocol of slot Tag
//   CmdReset         go back to the first set point and set the status boxes for it
//   CmdCompute       one control step, on every new reading
//   CmdNextPt        move to the next set point
//   OptMode(0..4)    the ControllerMode; selecting an option runs its click
//   ChkStatusSet     1: at the set point (the run measures only when every controller is)
//   ChkStatusDone    1: on the last set point of the protocol
//   ChkAbort         1: the controller cannot run its protocol
//   TxtContrPar, TxtThisPoint, TxtThisSweep, TxtDirection, TxtMeasVar: readable texts
//                    (the controlled quantity, point, sweep, direction, measured variable)
#include <QString>

#include "platform/Form.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The index of OptMode.
enum class ControllerMode { Normal = 0, Hold = 1, Predict = 2, Stop = 3, Manual = 4 };
constexpr int kControllerModeCount = 5;

class ExperimentController {
 public:
  virtual ~ExperimentController() = default;
  // The controller's window, whose controls carry the members below.
  virtual ui::Form& controllerWindow() = 0;

  QString Tag();
  void setTag(const QString& slot);

  QPushButton* CmdLoadProtocol();
  QPushButton* CmdReset();
  QPushButton* CmdCompute();
  QPushButton* CmdNextPt();
  QRadioButton* OptMode(ControllerMode mode);
  QCheckBox* ChkStatusSet();
  QCheckBox* ChkStatusDone();
  QCheckBox* ChkAbort();
  QLineEdit* TxtContrPar();
  QLineEdit* TxtThisPoint();
  QLineEdit* TxtThisSweep();
  QLineEdit* TxtDirection();
  QLineEdit* TxtMeasVar();

  // Selects a mode as the run does: the option's click runs when it changes.
  void selectMode(ControllerMode mode);
  // The mode whose option is selected; Stop when none is.
  ControllerMode mode();
};

// The member names every controller window carries (OptMode as a control array 0..4).
inline const char* const kExperimentControllerButtons[] = {"CmdLoadProtocol", "CmdReset", "CmdCompute",
                                                           "CmdNextPt"};
inline const char* const kExperimentControllerChecks[] = {"ChkStatusSet", "ChkStatusDone", "ChkAbort"};
inline const char* const kExperimentControllerTexts[] = {"TxtContrPar", "TxtThisPoint", "TxtThisSweep",
                                                         "TxtDirection", "TxtMeasVar"};
