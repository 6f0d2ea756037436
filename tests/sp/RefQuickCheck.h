#pragma once
// The reference channel's quick check as the Test menu's tests run it after a diagnostic:
// what "Collect point" measures against, and the failures the check reported.
#include <QAction>
#include <QStringList>
#include <string>

#include "acquisition/PointRecord.h"
#include "platform/Prompts.h"
#include "sp/frmSignalProcessor.h"
#include "state/protocol/GridRecord.h"
#include "state/reduction/GridData.h"

namespace refcheck {

// One frequency of an attenuation grid.
inline void PointSetUp() {
  ThisGrid = GridRecord{};
  ThisGrid.param = GridParam::Attenuation;
  ThisGrid.fn = ThisGrid.fnum = 1;
  ThisGrid.SNTarget = 40;
  ThisGrid.SNAbort = 3;
  ThisGrid.ITMax = 10;
  SensorLevel.redim(1, 1, 0, 0);
  pc.AttNo = 6;
}

// Runs "Ref Chan Quick Check" from the menu; the texts of its failure boxes, empty when it passed.
inline std::string Failures(frmSignalProcessor& w, prompts::ScriptedOperator& op) {
  op.clear();
  w.menu("mnuTRefChanQuick")->trigger();
  QStringList failed;
  for (const auto& p : op.asked())
    if (p.text.startsWith("Ref Channel test failed")) failed << p.text;
  return failed.join('\n').toStdString();
}

}  // namespace refcheck
