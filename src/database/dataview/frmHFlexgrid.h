#pragma once
// The Data View: the stored samples, their experiments and their measurements as one grid,
// searched by period and eight sample fields, its Measurements columns chosen by column sets.
// The experiment loop and the analysis refresh it through its public procedures.
#include <QString>

#include "database/dataview/DataViewColumns.h"
#include "database/dataview/DataViewQuery.h"
#include "platform/Form.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolBar;

namespace ui {
class HFlexGrid;
}

class frmHFlexgrid : public ui::Form {
  Q_OBJECT
 public:
  frmHFlexgrid();

  // Public members, as the search and the later procedures share them.
  int QRecords = 0;               // Samples rows of the last search
  int EditRow = 0;                // the cell being edited
  int EditCol = 0;
  bool DataViewGenerator = false; // column-pick mode of the column-set editor
  int LastUsedCustomFormat = 0;   // custom sets read
  bool wtfExtraIsUsed = false;    // a sample of the last search has an extra dispersed phase

  // The search: "Search", the load, the experiment loop, the analysis. A failure raises and
  // is its caller's to report; the button reports it itself.
  void cmdGo_Click();
  void cmdClear_Click();
  void FillQueryBoxes();
  void configureForm();
  void mnuVQueryDef_Click();
  void cmbQuery_Click(int index);
  void Form_Resize();

  // The grid's headings, formats and column sets.
  void FormatHeadings();
  void FormatGrid();
  void DisplayFields();
  void mnuVFields_Click(int index);
  void mnuVExpand_Click();
  void mnuVCollapse_Click();
  void readFormat();

  ui::HFlexGrid* grid() const { return grid_; }
  QComboBox* cmbQuery(int index) const;
  QToolBar* toolbar() const { return toolbar_; }
  QString statusText() const;
  // What a search would read of the window now.
  dataview::QueryInput queryInput() const;
  // The ticks of the column-set items 1 to 14.
  dataview::SetTicks setTicks() const;

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildControls();
  void wireHandlers();
  void fillList(int combo, db::Connection* c);
  void placeQueryControls();
  void setGridTop(int twips);
  void fitGridHeight();
  void setStatus(const QString& text);
  ui::HFlexGrid* grid_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QLabel* panel1_ = nullptr;
};
