#pragma once
// Module-level state of the motion controller's link, and the two places where the motor
// window reaches windows built elsewhere: the instrument status window's Update button
// and the constants editor.
#include <cstdint>
#include <functional>

// Handle of the opened motion-controller device; 0 until a board answers at bring-up, and
// again once it is closed.
extern int32_t OmsHandle;

// Presses frmInstrumentStatus.cmdUpdate when that window is loaded; otherwise runs the
// hook the main window installs (which loads it), or nothing while none is installed.
void PressInstrumentStatusUpdate();
void SetInstrumentStatusUpdateHook(std::function<void()> hook);

// The Motor Control entry of gComponentStatus.
int16_t MotorControlStatus();
void SetMotorControlStatus(int16_t code);

void ResetMotionState();
