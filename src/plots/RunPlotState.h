#pragma once
// The run-plot window's variables and the values of its controls, as the plot's procedures
// read them: they take these two, so they run and are tested without a window. The state
// is made afresh at every load of the window.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "db/RecordSet.h"
#include "plots/GraphTypes.h"
#include "plots/PlotErrors.h"
#include "plots/PsdCurves.h"
#include "plots/PsdFiles.h"

namespace plots {

// The window's sizes in twips.
inline constexpr int16_t start_width = 3450;
inline constexpr int16_t graph_width = 6800;
inline constexpr int16_t normal_height = 5640;
inline constexpr int16_t database_view_height = 8000;

struct RunPlotState {
  // The records to plot: entry i of the record list is record i of this set.
  db::RecordSet DataTitle;
  // The materials the theory reads its phases from.
  db::RecordSet DataMaterials;
  QString record_label_field;
  int16_t selected_count = 0;
  int16_t curve_table_size = 0;
  PlotAbort abort;
  // Set by the data writers for the script writer: the graph's data code and, after a
  // whole write, 1.
  int16_t plot_type = 0;
  int16_t record_count = 0;
  PsdArrays psd;
  PsdFileState psd_files;
  // The materials a record named that the materials table lacks, each reported once a
  // plot; PLOT empties the list.
  QStringList missing_materials;
};

// The controls' values as PLOT finds them.
struct RunPlotPanel {
  std::vector<bool> recordSelected;  // per entry of the record list
  QString graphText;                 // what the graph list reads, chosen or typed
  std::array<bool, kCurveCount> curveTicked{};
  int option = 0;  // the chosen position of the option group
  int legend = -1, legendExt = -1;  // selected positions, -1 for none
  QString legendText, legendExtText;
  QString xAxisText, yAxisText;  // the axis lists' selected texts, empty for none
  QString title;     // txtTitle2
  QString subtitle;  // lblTitle1
  QString cutTail;   // txtCutTail
  QString binWidth;  // txtNopoints
  bool histogram = false;
  bool perBin = false;
  bool curveName = false;
  bool cumulativeTable = false;
  bool logXAxis = true;
  bool best = false;
  QString run;  // txtRun
};

// Sets selected_count from the record list's selection, walking the records from the first;
// the record count is read again at each pass and the pointer is left on the last record
// visited. An empty record set raises 3021 to the caller, an entry the list lacks 381.
void count_selected_records(RunPlotState& s, const std::vector<bool>& selected);

// Adds the label text of every record, from the first to the end, by `field`. A failure
// ends the walk (and raises); the labels added before it stay.
void AddRecordLabels(db::RecordSet& rs, const QString& field, const std::function<void(const QString&)>& add);

// What tells one result of a re-query from another: the count and, per record, its keys
// (system, experiment and measurement date where the result has them, else every field).
QStringList RecordKeys(const db::RecordSet& rs);

}  // namespace plots
