#pragma once
// The sweeps of the signal chain on the signal-processor window's Test menu: the
// oscilloscope and the pulse responses over the conversion-gate delay, the AGC response and
// relay test over the attenuator number, the SAW filter over Lo2, the frequency response
// over Lo1, and the time response at fixed settings. Each drives the panel as an operator
// would and reads the output labels back.
#include <QDateTime>

#include "sp/diagnostics/PanelReading.h"

class frmSignalProcessor;
namespace ui {
class Chart;
}

namespace sp {

// The oscilloscope chart of the output frame (the gate alignment plots on it too).
ui::Chart* GraScope(frmSignalProcessor& w);

// The oscilloscope.
void scopecapture(frmSignalProcessor& w);
void mnuTOTrigger_Click(frmSignalProcessor& w);
void mnuTOTriggerMode_Click(frmSignalProcessor& w);
void mnuTOStop_Click(frmSignalProcessor& w);
void mnuTOSetup_Click(frmSignalProcessor& w);
void mnuWriteSignalTimeFile_Click(frmSignalProcessor& w);
// The pulse responses.
void mnuTRefChanTimePlot_Click(frmSignalProcessor& w);
void mnuTSPTimePlot_Click(frmSignalProcessor& w);
// The sweeps with a report.
void mnuDAGCResponse_Click(frmSignalProcessor& w);
void MnuTDSawResponse_Click(frmSignalProcessor& w);
void MnuTDFreqResponse_Click(frmSignalProcessor& w);
void MnuTDTimeResponse_Click(frmSignalProcessor& w);

// The labels and combos as they stand now, timed from `start`.
PanelReading ReadPanelNow(frmSignalProcessor& w, const QDateTime& start);

// The ten Test-menu items through the Test-menu helper, and the menu bar's signal-time file
// item, which every user has.
void WireSweepCommands(frmSignalProcessor& w);

}  // namespace sp
