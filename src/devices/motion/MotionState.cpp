#include "devices/motion/MotionState.h"

#include <QAbstractButton>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "devices/motion/ConstantsStore.h"
#include "platform/Events.h"
#include "platform/Form.h"

int32_t OmsHandle = 0;

namespace {
std::function<void()>& StatusHook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void PressInstrumentStatusUpdate() {
  if (ui::Form* status = ui::Forms::loadedNamed(QStringLiteral("frmInstrumentStatus"))) {
    ui::press(status->ctl<QAbstractButton>(QStringLiteral("cmdUpdate")));
  } else if (StatusHook()) {
    StatusHook()();
  }
}

void SetInstrumentStatusUpdateHook(std::function<void()> hook) { StatusHook() = std::move(hook); }

int16_t MotorControlStatus() { return gComponentStatus[size_t(ComponentIndex::MotorControl)]; }
void SetMotorControlStatus(int16_t code) { gComponentStatus[size_t(ComponentIndex::MotorControl)] = code; }

void ResetMotionState() {
  OmsHandle = 0;
  StatusHook() = nullptr;
  SetConstantsEditorHook(nullptr);
}
