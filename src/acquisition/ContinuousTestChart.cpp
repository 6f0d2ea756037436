// The continuous tests' recording: each pass whose level moved goes to the record of the
// continuous-test window, graUtility, and its picture "c_test".
#include <QLabel>

#include "acquisition/PointMeasurementWindow.h"
#include "platform/Chart.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "sp/diagnostics/ContinuousTests.h"
#include "sp/diagnostics/frmGraph.h"

namespace {

constexpr int kImageEveryMinutes = 10;

void WriteRecordPicture(ui::Chart& record) {
  record.setDrawMode(2);
  paths::EnsureFolder(paths::ProgramFolder());
  const QString file = paths::ProgramFile(QStringLiteral("c_test"));
  record.setImageFile(file);
  if (!record.writeImageFiles(file)) rt::Raise(rt::ErrPathFileAccess);
}

}  // namespace

void RecordContinuousPoint(float attNo, float levelDbm, const QDateTime& when, CollectionWindowState& state) {
  frmGraph& graph = ui::Forms::get<frmGraph>();
  ui::Chart& record = *graph.graUtility();
  record.setNumSets(1);
  record.setAutoInc(0);
  record.setThisSet(1);
  const int n = record.NumPoints();
  record.setThisPoint(n);
  graph.lbl(2)->setText(rt::CStr(n));
  record.setXPosData(attNo);
  record.setGraphData(levelDbm);
  // A written point holds a value, whatever the reset marked it.
  record.setPointFlag(0);
  if (!state.LastChartImageTime.isValid() ||
      rt::DateDiff("n", state.LastChartImageTime, when) > kImageEveryMinutes) {
    WriteRecordPicture(record);
    state.LastChartImageTime = when;
  }
  record.setDrawMode(3);
  if (n < kContinuousRecordCap) record.setNumPoints(n + 1);
  graph.setCaption(ContinuousLastPointCaption(graph.windowTitle(), when));
  if (graph.vsTime()) graph.CmdCompute_Click();
}
