#pragma once
// The grid window: the reduction of the grid held in SensorLevel, its simulated raw data,
// the twelve graphs every reduction redraws, the View menu that shows one graph or map at
// a time, and the browser of raw data stored with earlier measurements. Closing it only
// hides it.
#include <array>
#include <optional>
#include <vector>

#include "db/RecordSet.h"
#include "platform/Form.h"
#include "state/protocol/GridRecord.h"
#include "reduction/CalculateArrays.h"
#include "reduction/GridWindowArrays.h"

namespace ui {
class Chart;
class Picture;
}

class frmGrid : public ui::Form {
  Q_OBJECT
 public:
  frmGrid();

  // The window's arrays. They outlive any one showing of the window.
  static GridWindowArrays arrays;

  // Reduces ThisGrid's raw data (grid loop, "Re-CalculateArrays", the raw-data viewer).
  void CalculateArrays();
  // Redraws the twelve graphs from the arrays and the window's switches, then the maps.
  void PlotArrays();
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
  // Height added to the window, twips: 3200 while the browser is open, else 0. Every
  // computation of the window's height adds it.
  float PreviousRawDataHeight = 0;
  // Height the maps add to the window, twips: 5000 while they are drawn at double height,
  // and what more their tallest legend needs (0 until they are drawn).
  float MapExtraHeight = 0;
  // Its check mark toggles; the reject-reason frame comes on screen while it is set.
  void mnuTShowReasons_Click();

  // The grid loop (cmdStart): measures ThisGrid, reduces it and fills its GridResults column.
  void Start();
  void cmdStart_Click() { Start(); }
  // Hides the window and unticks the main window's "&Grid Raw Data".
  void cmdClose_Click();
  // Places and sizes the window and shows its menus by the user's rights.
  void configureForm();
  void lblFreqList_Click();
  void ListFreq_Click();
  void OptFraLR1_Click(int index);
  void OptFraLR2_Click(int index);
  // The View menu: each item shows its one graph or map and its option panel, hides every
  // other view and panel, and draws, ticks and enables nothing.
  void mnuVSensorLevel_Click();
  void mnuVSensorLoss_Click();
  void mnuVColloidLoss_Click();
  void mnuVResidualLoss_Click();
  void mnuVTransducerLoss_Click();
  void mnuVAttenuation_Click();
  void mnuVRelativeDynamicMobility_Click();
  void mnuVSensorLevelPhase_Click();
  void mnuVSensorPhase_Click();
  void mnuVColloidPhase_Click();
  void mnuVVelocity_Click();
  void mnuVTimeofFlight_Click();
  void mnuVDynMobPhase_Click();
  void mnuVSignalToNoise_Click();
  void mnuVStatus_Click();
  void mnuVStausVelocity_Click();
  void mnuVThisMask_Click();
  void mnuVNextMask_Click();
  void mnuVAttNo_Click();
  void mnuVNoPulses_Click();
  void mnuVResiduals_Click();
  // "All Graphs": eight graphs and the eight maps as image files in the program folder,
  // then the test-data window shown anew over them.
  void mnuVAllGraphs_Click();
  void mnuVSavetoWord_Click() { SaveAllGraphsToWord(); }
  // The document "AllGraphs.odt" in the data folder from the images "All Graphs" wrote.
  void SaveAllGraphsToWord();

  // The next value of data set 1 or 2 of a chart that shows the latest values in turn
  // (graVelError), and the chart redrawn.
  void AddChartValue(const QString& chart, int dataSet, float value);

  // The twelve graphs and the eight maps, by name.
  ui::Chart* chart(const QString& name) const;
  ui::Picture* picture(const QString& name) const;
  QWidget* view(const QString& name) const;
  static const QStringList& GraphNames();
  static const QStringList& MapNames();
  // What the folders below see of the loaded window: lblTOF_f's caption (empty without the
  // window) and where the window stands, in twips.
  static QString LoadedTOFFrequencyCaption();
  static std::optional<QRect> LoadedPlace();
  // Test > "Write Sound Speed details to file" ticked.
  bool WritesSoundSpeedFile();
  float PhaseGraphSoundSpeed = 1500;

  // The grid in ThisGrid starts to be measured: its type's caption in lblParam, and the maps
  // emptied to their titles and legends until its reduction draws them.
  void ShowGridBeingMeasured();

  // picStatusBar: cleared, then one line printed. A text wider than the bar wraps, and the
  // bar and the window grow by the lines it takes.
  void PrintStatus(const QString& text);
  // What the status text adds to the window's height, in twips (0 for one line).
  int StatusExtraHeight() const { return statusExtraTwips_; }
  QString StatusText() const;

 signals:
  // Every line printed on picStatusBar, in order.
  void statusPrinted(const QString& text);

 protected:
  void Form_Load() override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // picStatusBar along the bottom edge of the client area, its full width: the window's
  // height changes with the maps and the browser. Also called while the window is hidden,
  // which gets its resize events only when shown.
  void AlignStatusBar();
  void buildShell();  // frmGridShell.cpp
  // The graphs and maps share one place under the top row, in twips.
  static constexpr int kViewsTop = 390, kViewsHeight = 5055;
  // The buttons and boxes under the views follow the views' height (taller for a tall grid).
  void PlaceRowsBelowViews();  // frmGridShell.cpp
  void wireViewMenu();  // frmGridView.cpp
  // One view and at most one panel visible, everything else hidden, in one pass.
  void ShowView(const QString& view, const QString& panel);
  // The status maps' stage of PlotArrays. The maps drawn over fewer points than ThisGrid
  // asks for, because the arrays hold fewer, are added to `shortMaps`, the step of the
  // first of them to `firstShortStep`.
  void PlotMaps(QStringList& shortMaps, QString& firstShortStep);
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
  int statusExtraTwips_ = 0;
  // The status bar's height for its text, and the window's with it.
  void FitStatusBar();
  QString data1Source_;
  std::array<std::vector<std::optional<float>>, 2> velErrors_;  // graVelError's sets, oldest first
  QString boundField_ = QStringLiteral("Measurement Date");
};

// The main window's View > "&Grid Raw Data", ticked or not after its click: shows the
// window (configured by the rights) or hides it.
void ToggleGridWindow(bool ticked);

// Makes frmSet's Start run the experiment loop over the grid window.
void InstallGridExperimentLoop();
// Installs the grid window's view for the folders below it (state/gridview/GridViewState.h).
void WireGridWindowView();
