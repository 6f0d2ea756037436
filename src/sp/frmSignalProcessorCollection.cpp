// The collection buttons and the two repeat items of the signal-processor window: the
// buttons run the point measurement's handlers (SpPointMeasurement); the items keep the
// test log's header.
#include <QAction>
#include <QPushButton>

#include "core/ErrorReport.h"
#include "platform/Events.h"
#include "platform/Paths.h"
#include "platform/SeqFile.h"
#include "platform/Form.h"
#include "sp/SpPointMeasurement.h"
#include "sp/SpState.h"
#include "sp/frmSignalProcessor.h"

namespace {

// Three empty lines and the header, appended to the test log.
void AppendTestLogHeader() {
  // The folder must exist before the writer opens SpTest.csv in it.
  paths::EnsureFolder(paths::ProgramFolder());
  // Append mode keeps earlier runs, and the empty lines set each new block apart from the one
  // before.
  rt::SeqWriter log(paths::ProgramFile(QStringLiteral("SpTest.csv")), rt::FileMode::Append);
  for (int i = 0; i < 3; ++i) log.print(QString());
  log.print(QString::fromLatin1(kSpTestHeader));
  log.close();
}

}  // namespace

// Looks the buttons up by the names given in Controls(), so it must run after buildControls, and a
// renamed control must be renamed here too.
void frmSignalProcessor::wireCollection() {
  ui::onClick(button("cmdCollectPoint"), [this] { cmdCollectPoint_Click(); });
  ui::onClick(button("CmdCollectNoPulses"), [this] { CmdCollectNoPulses_Click(); });
  ui::onClick(button("cmdCalGate"), [this] { cmdCalGate_Click(); });
  ui::onClick(button("cmdNull"), [this] { cmdNull_Click(); });
  ui::onClick(button("cmdNullCVI"), [this] { cmdNullCVI_Click(); });
}

void frmSignalProcessor::cmdCollectPoint_Click() { PointMeasurementAbove().collectPoint(*this); }
void frmSignalProcessor::CmdCollectNoPulses_Click() { PointMeasurementAbove().collectNoPulses(*this); }
void frmSignalProcessor::cmdCalGate_Click() { PointMeasurementAbove().calGate(*this); }
void frmSignalProcessor::cmdNull_Click() { PointMeasurementAbove().nullAD(*this); }
void frmSignalProcessor::cmdNullCVI_Click() { PointMeasurementAbove().nullCVI(*this); }

void frmSignalProcessor::mnuTDRepeatCollectPoint_Click() {
  // An item already ticked is only cleared: switching off writes nothing to the log.
  if (ticked("mnuTDRepeatCollectPoint")) {
    setTicked("mnuTDRepeatCollectPoint", false);
    return;
  }
  // The tick is set outside the Step and ahead of it, so it stands even if the log cannot be
  // written.
  setTicked("mnuTDRepeatCollectPoint", true);
  Step(kSpObjectName, QStringLiteral(".mnuTDRepeatCollectPoint_Click"), [] { AppendTestLogHeader(); });
}

// Works like its Collect Point twin but with its own tick: neither item clears the other, and both
// append to the same SpTest.csv.
void frmSignalProcessor::mnuTDRepeatCollectNoPulses_Click() {
  if (ticked("mnuTDRepeatCollectNoPulses")) {
    setTicked("mnuTDRepeatCollectNoPulses", false);
    return;
  }
  setTicked("mnuTDRepeatCollectNoPulses", true);
  Step(kSpObjectName, QStringLiteral(".mnuTDRepeatCollectNoPulses"), [] { AppendTestLogHeader(); });
}
