// The Data View's side of the operator's own column sets: the Tools item, and the picking of
// columns in the grid's top data row.
#include <QAction>

#include "database/dataview/CustomSets.h"
#include "database/dataview/frmCreateDataView.h"
#include "database/dataview/frmHFlexgrid.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/HFlexGrid.h"

void frmHFlexgrid::buildCustomSetsMenu() {
  buildMenus({{"mnuTools", "&Tools"}, {"mnuTCreateDataView", dataview::kCreateDataViewItem, "mnuTools"}});
  ui::onClick(menu("mnuTCreateDataView"), [this] { mnuTCreateDataView_Click(); });
}

// Not modal: the grid stays usable for the picks.
void frmHFlexgrid::mnuTCreateDataView_Click() {
  frmCreateDataView& d = ui::Forms::get<frmCreateDataView>();
  d.show();
  d.raise();
  d.activateWindow();
}

void frmHFlexgrid::startPicking() {
  DataViewGenerator = true;
  // The top data row takes the picks: it is shown and current.
  if (grid_->Rows() > 1) {
    grid_->setTopRow(1);
    grid_->setRow(1);
  }
}

// A click elsewhere leaves the picks where collecting reads them.
void frmHFlexgrid::holdPickRow() {
  if (DataViewGenerator && grid_->Rows() > 1) grid_->setRow(1);
}

QString frmHFlexgrid::collectPicks() {
  std::vector<int> colours(size_t(dataview::kColumns), -1);
  const int row = grid_->Row();
  for (int c = 1; c < dataview::kColumns; ++c) {
    grid_->setCol(c);
    if (row > 0 && row < grid_->Rows()) colours[size_t(c)] = grid_->CellBackColor(row, c);
  }
  return dataview::PickedColumnList(colours);
}
