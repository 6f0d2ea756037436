#pragma once
// The Data View: the stored samples, their experiments and their measurements as one grid,
// searched by period and eight sample fields, its Measurements columns chosen by column sets.
// The experiment loop and the analysis refresh it through its public procedures.
#include <QString>

#include "database/dataview/DataViewColumns.h"
#include "database/dataview/DataViewQuery.h"
#include "database/dataview/DataViewSelection.h"
#include "platform/Form.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QLabel;
class QPushButton;
class QToolBar;

namespace ui {
class HFlexGrid;
}
namespace exchange {
struct Sheet;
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
  // The search again, the experiments marked before it marked again where they still are:
  // the analysis's refresh.
  void SearchKeepingMarks();
  void cmdClear_Click();
  void FillQueryBoxes();
  void configureForm();
  void mnuVQueryDef_Click();
  void cmbQuery_Click(int index);
  void Form_Resize();

  // The clicks on the grid: a press makes the pressed cell current, then the mouse-down
  // steps, then (left button) the click.
  void MSHFlexGrid2_Click();
  void MSHFlexGrid2_MouseDown(int button);
  void MSHFlexGrid2_KeyPress(int key);
  // Editing: "Allow editing", the edit box's and the notes box's keys.
  void mnuVAllowEdits_Click();
  void txtDataEntry_KeyDown(int key, Qt::KeyboardModifiers shift);
  void txtMemo_KeyDown(int key, Qt::KeyboardModifiers shift);
  // The marked experiments: none shows the message and leaves FirstSelectedExperiment empty.
  void MakeExperimentQuery();
  QString FirstSelectedExperiment;
  const std::optional<dataview::Selection>& selection() const { return selection_; }
  // The tool bar's buttons by their keys; a step that fails is skipped.
  void Toolbar1_ButtonClick(const QString& key);
  void Toolbar1_DragOver();
  QLineEdit* txtDataEntry() const { return txtDataEntry_; }
  QPlainTextEdit* txtMemo() const { return txtMemo_; }

  // The grid's headings, formats and column sets.
  void FormatHeadings();
  void FormatGrid();
  void DisplayFields();
  void mnuVFields_Click(int index);
  void mnuVExpand_Click();
  void mnuVCollapse_Click();
  void readFormat();
  // The operator's own sets: Tools opens their window; while picking, the current row stays
  // the top data row, whose red cells are the picks.
  void mnuTCreateDataView_Click();
  void startPicking();
  QString collectPicks();

  // The File menu (frmHFlexgridFile.cpp): exports under the standard name (true) or a chosen
  // one, the import, and the folder views.
  void ExportFile(bool standardName);
  void ExportToExcel(bool standardName);
  void mnuFExportSelectedData_Click();
  void mnuFExportAs_Click();
  void mnuFViewExportDir_Click();
  void mnuFImport_Click();
  void mnuFViewImportDir_Click();
  void mnuExportToExcel_Click();
  void mnuExportToExcelAs_Click();
  void mnuOViewExcelQueries_Click();
  // The workbook's sheet: every marked row as the grid shows it.
  exchange::Sheet markedSheet();

  ui::HFlexGrid* grid() const { return grid_; }
  QComboBox* cmbQuery(int index) const;
  QWidget* fraQuery() const;
  QAction* mnuVQueryDef() const;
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
  void buildEditors();
  void buildToolbar();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void placeEditBox();
  void closeEditors();
  void cancelEdit();
  void saveEdit();
  void saveNote();
  bool mayChangeData();
  // A click on an Experiment Date: every row of its experiment marked or unmarked.
  void markExperiment(int row);
  void handOverToAnalysis();
  void handOverToRunPlot();
  void buildCustomSetsMenu();
  void holdPickRow();
  void buildFileMenu();
  void wireFileMenu();
  QDateTime firstMarkedExperimentDate() const;
  void openDataSubfolder(const QString& name, const QString& procedure);
  void handOverToMonitoring();
  ui::HFlexGrid* grid_ = nullptr;
  QLineEdit* txtDataEntry_ = nullptr;
  QPlainTextEdit* txtMemo_ = nullptr;
  bool memoEditing_ = false;
  ui::HFlexRowKeys memoKeys_;     // the experiment of the row that opened the notes box
  QString filledFrom_;            // the database the grid was filled from
  std::optional<dataview::Query> shownQuery_;  // the search whose rows the grid shows
  std::optional<dataview::Selection> selection_;
  QToolBar* toolbar_ = nullptr;
  QLabel* panel1_ = nullptr;
};
