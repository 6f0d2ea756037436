#include "main/InitialProtocol.h"

#include "core/ErrorReport.h"
#include "core/NumericHelpers.h"
#include "gridview/GridViewState.h"
#include "protocol/MeasurementProtocol.h"
#include "reduction/GridData.h"
#include "run/state/GridArrays.h"

void SetInitialMeasurementProtocol() {
  auto step = [](const std::function<void()>& f) { Step("frmExpProt", ".load", f); };
  step([] { SetDefaultProtocol(); });
  step([] { GivenSoundSpeed = 1500.0f; });
  step([] { ThisGrid = GridDef(m.CurrentGrid); });
  step([] {
    Freq.redim(1, ThisGrid.fnum);
    FillSpacedArray(ThisGrid.flo, ThisGrid.fhi, ThisGrid.fdir, ThisGrid.fscale, Freq);
  });
  rt::Array<float> gaps;
  step([&] {
    gaps.redim(1, ThisGrid.gnum);
    FillSpacedArray(ThisGrid.glo, ThisGrid.ghi, ThisGrid.gdir, ThisGrid.gscale, gaps);
  });
  step([&] {
    Gap.redim(0, ThisGrid.gnum);
    Gap(0) = 0;  // the reference channel
    for (int i = 1; i <= ThisGrid.gnum; ++i) Gap(i) = gaps(i);
  });
  step([] { SensorLevel.redim(1, ThisGrid.fnum, 0, ThisGrid.gnum); });
}
