#include "records/RecordLabels.h"

#include <QPushButton>

#include "core/MainFace.h"
#include "platform/Events.h"

namespace records {

QString MeasurementDateText() { return MainText(MainCtl::measurement_date); }
QString KPhaseText() { return MainText(MainCtl::lblK8); }
QString KImagText() { return MainText(MainCtl::lblK9); }

bool PressWriteRecord() {
  auto* write = MainWidget<QPushButton>(MainCtl::cmdWritedb);
  if (!write) return false;
  ui::press(write);
  return true;
}

}  // namespace records
