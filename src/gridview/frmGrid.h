#pragma once
// The grid window: the reduction of the grid held in SensorLevel and its simulated raw
// data. Its graphs, maps, raw-data browser and grid loop come with their own windows'
// work; until then it carries the controls the reduction and the simulation reach.
// Closing it only hides it.
#include "platform/Form.h"
#include "protocol/GridRecord.h"
#include "reduction/CalculateArrays.h"
#include "reduction/GridWindowArrays.h"

class frmGrid : public ui::Form {
  Q_OBJECT
 public:
  frmGrid();

  // The window's arrays. They outlive any one showing of the window.
  static GridWindowArrays arrays;

  // Reduces ThisGrid's raw data (grid loop, "Re-CalculateArrays", the raw-data viewer).
  void CalculateArrays();
  // Redraws the graphs and maps; they come with the window's display.
  void PlotArrays() {}
  bool reducing() const { return reducing_; }

  void mnuTCalculateArrays_Click();
  void MnuTGetSimulatedData_Click();
  void mnuESimulationParameters_Click();
  // Its check mark toggles; the reject-reason frame comes on screen while it is set.
  void mnuTShowReasons_Click();

  // picStatusBar: cleared, then one line printed.
  void PrintStatus(const QString& text);
  QString StatusText() const;

 protected:
  void Form_Load() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool reducing_ = false;
};

// What the reduction and the simulation read of a grid definition.
ReductionGrid ReductionGridOf(const GridRecord& g);
