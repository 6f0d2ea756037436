/*
 * Keeps the board's handle and gives access to the motor entry of the shared status table; the
 * reset clears the handle and leaves the status alone.
 */
#include "devices/motion/MotionState.h"

#include <QAbstractButton>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "platform/Events.h"
#include "platform/Form.h"

int32_t OmsHandle = 0;

int16_t MotorControlStatus() { return gComponentStatus[size_t(ComponentIndex::MotorControl)]; }
void SetMotorControlStatus(int16_t code) { gComponentStatus[size_t(ComponentIndex::MotorControl)] = code; }

void ResetMotionState() { OmsHandle = 0; }
