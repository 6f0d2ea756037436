#pragma once
// The narrow way the analysis engine reaches its window: the window keeps the engine's
// variables (AnalysisState) and controls (AnalysisPanel) while it is loaded, since each
// record reads what the one before left, and answers the calls below for the record
// navigator, the materials, the event loop, the charts and its own procedures. Boxes go
// through the platform prompts. NullAnalysisHost serves tests and benchmarks.
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/engine/AnalysisPanel.h"
#include "analysis/materials/MaterialVariables.h"
#include "analysis/size/MeasuredSpectrum.h"
#include "analysis/size/PsdModel.h"
#include "analysis/size/SizeSearch.h"
#include "analysis/size/TheoryVariables.h"
#include "analysis/zeta/Rheology.h"
#include "analysis/zeta/ZetaVariables.h"

namespace analysis {

// The engine's variables, by the names its procedures give them.
struct AnalysisState : MaterialVariables, SpectrumVariables, ZetaVariables, TheoryVariables, SearchVariables,
                       RheologyVariables {
  int16_t analysis_type = 0;  // AnalysisType, 1..6
  float attenuation_sum = 0;
  float freq_min_entry = 0, freq_max_entry = 0;  // MHz
  float size_min = 0, size_max = 0;              // micron
  float intrinsic_excess = 0;
  int16_t fractal_particles = 0;
  float mono_size = 0;
  float mono_fit_error = 0, lognormal_fit_error = 0, bimodal_fit_error = 0;

  PsdModel psd;

  // The unimodal result of the searches. The error the last fit left is the fits' own
  // fit_error (FitVariables): a second one here would hide it from the result steps.
  float lognormal_median = 0, lognormal_st_dev = 0;  // micron, decades

  // The size results of the record: its distribution tables (classes 1..21), the cumulative
  // the percentiles leave, percentiles E5..E14 by their field numbers, means (micron) and
  // the speeds at the time-of-flight point (m/s; the corrected measured one is the phase speed).
  int16_t class_multiplier = 0;
  std::array<float, 122> cum_value{};
  std::array<float, 122> dlog{}, psdlog{}, cumlog{}, dbi{}, psdbi{}, cumbi{}, psd1{}, psd2{};
  std::array<float, 15> percentile{};
  float mean_log = 0, mean_bi = 0;
  float sound_speed_log = 0, sound_speed_bi = 0;
  float sspeed_measured_corrected = 0;

  // A record's analysis starts without the size results of the record before it.
  void clearSizeResults() {
    percentile.fill(0);
    mean_log = mean_bi = 0;
    sound_speed_log = sound_speed_bi = sspeed_measured_corrected = 0;
    for (auto* column : {&dlog, &psdlog, &cumlog, &dbi, &psdbi, &cumbi, &psd1, &psd2}) column->fill(0);
  }

  // The window's own.
  int16_t Mode1SizeFixed = 0;
  int16_t ProtocolFieldPresent = 0;
  QString CurrentAnalysisString;

  // The materials row read last (the window's Data2).
  std::optional<QSqlRecord> material_row;
  // The button of the fitted-property saves pressed last.
  int16_t save_kind = 0;
};

// One data set of a chart: its points' x positions and values.
struct ChartSet {
  std::vector<double> x, y;
  QString legend;  // empty: the chart's own
};

class AnalysisHost {
 public:
  virtual ~AnalysisHost() = default;

  virtual AnalysisState& state() = 0;
  virtual AnalysisPanel& panel() = 0;

  // The current record of the record navigator: a field by name without regard to case,
  // Null an invalid QVariant (distinct from 0). Raises 3021 without a current record and
  // 3265 for a field the records lack.
  virtual QVariant field(const QString& name) = 0;
  // Edit opens the current record for changing; Update stores the bound controls written
  // since the record moved.
  virtual void Edit() = 0;
  virtual void Update() = 0;
  // Writes a field that no control is bound to (the record's analysis protocol); it is
  // stored with the bound controls at the next Update or move.
  virtual void setField(const QString& name, const QString& text) = 0;
  // The batch moves; a move first stores the bound controls written, then refreshes them all
  // from the record moved to.
  virtual void MoveNext() = 0;
  virtual void MoveFirst() = 0;
  virtual bool AtEnd() = 0;

  // The first "Materials" row whose Name equals `name` (a bound parameter), or none.
  virtual std::optional<QSqlRecord> material(const QString& name) = 0;
  // Writes fields of that row, all of them or none.
  virtual void writeMaterial(const QString& name, const QVariantMap& fields) = 0;

  // One turn of the event loop: the window shows the panel as it stands and runs what is due.
  virtual void DoEvents() = 0;
  // Blocks the thread on the program clock (SleepMs), no events handled.
  virtual void SleepMs(qint64 programMs) = 0;
  virtual void setMousePointer(int pointer) = 0;  // 11 hourglass, 0 default
  virtual void setWindowNormal() = 0;

  virtual void setChartData(const QString& chart, const std::vector<ChartSet>& sets) = 0;
  // The title of the axis of the plotted quantity.
  virtual void setChartAxisTitle(const QString& chart, const QString& title) { (void)chart, (void)title; }
  virtual void PrintForm() = 0;

  // The window's procedures the engine calls.
  virtual void setup_form() = 0;
  virtual void setup_Report() = 0;
  virtual void draw_attenuation_graph() = 0;
  virtual void draw_psd_graph() = 0;
  virtual void read_point_flags() = 0;
  virtual void write_components_files() = 0;
  virtual void calculation_cumulatives() = 0;
  virtual void write_report() = 0;
  // The spreadsheet copy of the report; false when none was made.
  virtual bool WriteExcelFiles() = 0;
  virtual void AnalysisProtocolSave() = 0;
  // The data view's "Search" (its cmdGo_Click), when the data view is open.
  virtual void DataViewSearch() = 0;
};

}  // namespace analysis
