#pragma once
// The grid window: the reduction of the grid held in SensorLevel, its simulated raw data
// and the browser of raw data stored with earlier measurements. Its graphs, maps and grid
// loop come with their own windows' work; until then it carries the controls the
// reduction and the simulation reach. Closing it only hides it.
#include "database/RecordSet.h"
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
  // Switched on: three empty lines and the header of the attenuation test file; off: nothing.
  void mnuTWriteAttenFile_Click();
  void mnuTWriteCviFile_Click();

  // The browser "Previous RawData" (frame fraPreviousRawData). The File item's handler
  // runs after the item's own toggle: ticked now opens the browser, unticked closes it.
  void mnuFViewPreviousRawData_Click();
  // Runs the stored query chosen in cmbQuery and lists its records by the chosen field.
  void cmbQuery_Click();
  // Parses the chosen record's RawData and reduces it as an attenuation grid.
  void lstRecordSelect_Click();

  // The browser's data control: the rows of its record source, a stored query's name.
  db::RecordSet Data1;
  const QString& Data1RecordSource() const { return data1Source_; }
  // The field chosen for the record list at the last query; empty at first.
  QString SelectedField;
  // Height added to the window, twips: 3200 while the browser is open, else 0.
  float PreviousRawDataHeight = 0;
  // Height added while the maps are drawn at double height (0 until they are drawn).
  float MapExtraHeight = 0;
  // Its check mark toggles; the reject-reason frame comes on screen while it is set.
  void mnuTShowReasons_Click();

  // picStatusBar: cleared, then one line printed.
  void PrintStatus(const QString& text);
  QString StatusText() const;

 signals:
  // Every line printed on picStatusBar, in order.
  void statusPrinted(const QString& text);

 protected:
  void Form_Load() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildPreviousRawData();
  void wirePreviousRawData();
  // Connects Data1 to the main database on "~Today", or "~DemoQuery" when that is empty,
  // and lists the stored queries; quietly nothing without a database.
  void ConnectData1();
  // Data1 on the stored query `name` when the database lists it; otherwise unchanged.
  void SetData1RecordSource(const QString& name);
  // The bound labels lblRawData and lblRecordProperty from Data1's current record.
  void ShowBoundFields();

  bool reducing_ = false;
  QString data1Source_;
  QString boundField_ = QStringLiteral("Measurement Date");
};

// What the reduction and the simulation read of a grid definition.
ReductionGrid ReductionGridOf(const GridRecord& g);
