/*
 * Reads the main window's controls afresh at each call and keeps no copy, so an answer is as
 * current as the label it comes from.
 */
#include "records/RecordLabels.h"

#include <QPushButton>

#include "core/MainFace.h"
#include "platform/Events.h"

namespace records {

QString SampleDateText() { return MainText(MainCtl::Sample_Date); }
int PorousChoice() {
  // The lowest ticked index wins: with 1 and 2 both ticked the answer is 1.
  for (int i = 0; i < 3; ++i)
    if (MainTicked(MainCtl::optPorosityZetaSize, i)) return i;
  return -1;
}
QString PorosityText() { return MainText(MainCtl::txtPorosity); }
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
