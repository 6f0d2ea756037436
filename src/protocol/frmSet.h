#pragma once
// The grid table window ("Measurement Set  "): the active grids of m field by field, the
// run menu that sets RunMode for the grid loop, and the deferred start of the experiment
// loop (the heartbeat ticks chkStart; 100 ms later Start is pressed in an event of its own).

#include "platform/Form.h"
#include "state/protocol/GridRecord.h"

class QComboBox;
class QTableWidget;

class frmSet : public ui::Form {
  Q_OBJECT
 public:
  frmSet();

  void cboGrids_Click();
  void GrdMeasurement_Click(int row, int column);
  void CmbEdit_KeyPress(int& keyAscii);
  void mnuENewGrid_Click();
  void mnuWRefresh_Click();
  void mnuRStart_Click();
  void mnuRBreak_Click();
  void mnuRContinue_Click();
  void mnuREnd_Click();
  void mnuRRestart_Click();
  void mnuRSinglePoint_Click();
  void mnuRSingleGap_Click();
  void mnuRSingleGrid_Click();
  void CmdEnd_Click();
  void chkStart_Click();
  void TimerSet_Timer();
  void cmdStart_Click();

  void SetGridColumns();
  void ResetRunMenu();
  // Fills the record from the main window's temperature and pH boxes; returns 0.
  static int GetConditions(MeasConditionsRecord& conditions);

  QTableWidget* GrdMeasurement() const { return table_; }
  QComboBox* CmbEdit() const;

  // The run-menu states the experiment loop sets when it starts and ends.
  void SetLoopRunningMenu();
  void SetLoopEndedMenu();

 protected:
  void Form_Load() override;

 private:
  void FillTable();
  // Widens each column to its widest text.
  void FitColumns();
  // The run items, enabled ('+') or not ('-'), in menu order: Start, Break, End, Restart,
  // Continue, the three single steps, the two breakpoint items.
  void SetRunItems(const char* states);
  QTableWidget* table_ = nullptr;
};

// The experiment loop that Start runs; the grid window, which sits above, installs it.
class ExperimentLoopRunner {
 public:
  virtual ~ExperimentLoopRunner() = default;
  // Returns when the loop ends.
  virtual void runLoop() = 0;
};

// No grid window: Start runs nothing.
class NullExperimentLoopRunner final : public ExperimentLoopRunner {
 public:
  void runLoop() override {}
};

// nullptr puts the stand-in back; returns the loop replaced (nullptr for the stand-in).
ExperimentLoopRunner* InstallExperimentLoop(ExperimentLoopRunner* loop);
// True while the experiment loop runs (Start shows "Wait!"): Start then does nothing.
bool ExperimentLoopRunning();
// True once an experiment loop is installed.
bool ExperimentLoopInstalled();

// The table's text of row 1..11 of a grid, in the blank-signed form; empty for other rows.
QString GridCellText(const GridRecord& g, int row);

