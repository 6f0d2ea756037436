/*
 * Prepares several records for display side by side: it matches kept frequencies to their
 * attenuation values, turns the records into table lines, and gives the window layout that goes
 * with the graphs. PairKeptPoints has to fill a record before its attenuation lines are built.
 */
#include "analysis/results/Overlay.h"

#include <algorithm>

#include "platform/SeqFile.h"

namespace analysis {

void PairKeptPoints(OverlayRecord& record, const std::vector<float>& frequency, const std::vector<bool>& kept,
                    const std::vector<double>& values) {
  record.frequency.clear();
  record.attenuation.clear();
  size_t next = 0;
  // Ends with the shortest input. For frequencies 3 and 10, kept flags yes, no, yes and values 1,
  // 2, 3 the pairs are (3, 1) and (10, 3).
  for (size_t label = 0; label < kept.size() && label < values.size() && next < frequency.size(); ++label) {
    if (!kept[label]) continue;
    // `next` moves on only for a kept label, and both lists grow together, so they stay equal in
    // length.
    record.frequency.push_back(frequency[next++]);
    record.attenuation.push_back(values[label]);
  }
}

namespace {

// One line: per record two cells, each followed by a comma; a cell past a record's end is empty.
template <typename X, typename Y>
QStringList Lines(const std::vector<OverlayRecord>& records, size_t rows, std::vector<X> OverlayRecord::*xs,
                  std::vector<Y> OverlayRecord::*ys) {
  QStringList out;
  for (size_t row = 0; row < rows; ++row) {
    rt::PrintLine line;
    for (const OverlayRecord& r : records) {
      const auto& x = r.*xs;
      const auto& y = r.*ys;
      // An empty item still gets its comma, which keeps the columns of the records after it in
      // place.
      line.item(row < x.size() ? rt::Item(x[row]) : rt::Item()).item(",");
      line.item(row < y.size() ? rt::Item(y[row]) : rt::Item()).item(",");
    }
    out << line.text();
  }
  return out;
}

}  // namespace

QStringList OverlayAttenuationLines(const std::vector<OverlayRecord>& records) {
  size_t rows = 0;
  // Both lists count towards the length, so no value is cut off if they differ.
  for (const OverlayRecord& r : records) rows = std::max({rows, r.frequency.size(), r.attenuation.size()});
  return Lines(records, rows, &OverlayRecord::frequency, &OverlayRecord::attenuation);
}

QStringList OverlayDistributionLines(const std::vector<OverlayRecord>& records) {
  // The row count is fixed, so even an empty list of records gives 21 lines, each without cells.
  return Lines(records, size_t(kOverlayClasses), &OverlayRecord::size, &OverlayRecord::distribution);
}

FormLayout OverlayLayout() {
  FormLayout out;
  out.steps.push_back({.name = "grpAttenuation", .visible = true, .left = 5926, .top = 750, .width = 4890, .height = 9420});
  // Sets only the top and height, so that both graphs share the same vertical extent; no left or
  // width is given here.
  out.steps.push_back({.name = "grpPSD", .visible = true, .top = 750, .height = 9420});
  for (const char* frame : {"frmCVIexperiment", "frmElectric", "frmConductivity", "frmAdvancedCVI", "frmNonAqueous",
                            "frmlognormal", "frmbimodal", "frmUserDefinedOutput", "frmRheology", "Frame5"})
    out.steps.push_back({.name = frame, .visible = false});
  return out;
}

}  // namespace analysis
