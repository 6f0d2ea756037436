#pragma once
// Module-level state of the motion controller's link. The instrument status window's
// Update button is pressed through core/MainFace.h.
#include <cstdint>

#include "core/MainFace.h"

// Handle of the opened motion-controller device; 0 until a board answers at bring-up, and
// again once it is closed.
extern int32_t OmsHandle;

// The Motor Control entry of gComponentStatus.
int16_t MotorControlStatus();
void SetMotorControlStatus(int16_t code);

void ResetMotionState();
