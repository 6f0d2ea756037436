#pragma once
// The grid window with a small first grid of a given type simulated ("Simulate
// SensorLevel() Data "), not yet reduced; the set-up editor the simulation opens is
// cancelled as the operator would.
#include <QAction>
#include <QApplication>
#include <QMetaObject>

#include "gridview/frmGrid.h"
#include "platform/NumberForms.h"
#include "protocol/FrmMeasProt.h"
#include "protocol/MeasurementProtocol.h"

inline frmGrid& SimulatedFirstGrid(int32_t param, int fnum, int gnum) {
  SetDefaultProtocol();
  GridRecord& g = GridDef(1);
  g.param = param;
  g.fnum = int16_t(fnum);
  g.gnum = int16_t(gnum);
  frmGrid& w = ui::Forms::get<frmGrid>();
  ui::Forms::get<FrmMeasProt>();
  QMetaObject::invokeMethod(qApp, [] { if (auto* e = ui::Forms::loaded<FrmMeasProt>()) e->Cancel_Click(); },
                            Qt::QueuedConnection);
  w.menu("MnuTGetSimulatedData")->trigger();
  return w;
}
