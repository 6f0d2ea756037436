/*
 * Holds one fixed set-up per graph type, with the list and title rules that go with them. The
 * window's graph handler fetches an entry through SetupOf and applies it to its controls; an empty
 * member leaves what an earlier choice set. The lists are then filled through LegendEntries and
 * AxisEntries, and a chosen axis entry gets its title from the last two functions.
 */
#include "plots/GraphTypes.h"

namespace plots {

// The title rules index this by GraphType, so its order must follow the enum. WriterOf compares
// the same spellings: a name changed only here would leave PLOT without a data writer.
const QStringList& GraphNames() {
  static const QStringList names = {"PSD", "Attenuation Spectra", "Y versus X", "Line Graph"};
  return names;
}

namespace {

CurveSetup Curve(std::optional<QString> caption, std::optional<bool> ticked, std::optional<bool> shown = {}) {
  return {std::move(caption), ticked, shown};
}

GraphSetup Psd() {
  GraphSetup s;
  const char* const captions[8] = {"Unimodal", "Unimodal cumulative", "Bimodal", "Bimodal cumulative",
                                   "Mode 1",   "Mode 1 cumulative",   "Mode 2",  "Mode 2 cumulative"};
  // Box 0 keeps its visibility, as no set-up here hides it; the attenuation type hides boxes 1 to
  // 3, so they must be shown again.
  for (int k = 0; k < 8; ++k) s.curve[size_t(k)] = Curve(captions[k], false, k == 0 ? std::nullopt : std::optional(true));
  s.curve[8] = Curve("PSD", true, true);
  s.curve[9] = Curve("Cumulative", false, true);
  s.curveFrameShown = true;
  s.curveFrameHeight = 2895;
  s.optionFrameShown = true;
  s.optionFrameCaption = "PSD Basis";
  s.optionFrameHeight = 1155;
  s.optionCaptions = std::array<QString, kOptionCount>{"weight", "number", "volume", "area"};
  s.legendShown = true;
  s.expertShown = true;
  s.title = "Ostrel, Particle Size Distribution";
  return s;
}

GraphSetup Attenuation() {
  GraphSetup s;
  s.curve[0] = Curve("Experiment", true, true);
  s.curve[1] = Curve("monodisperse", false, false);
  s.curve[2] = Curve("lognormal", false, false);
  s.curve[3] = Curve("bimodal", false, false);
  // 4 to 7 lie below the short frame's edge.
  for (int k = 4; k < 8; ++k) s.curve[size_t(k)] = Curve(std::nullopt, false);
  s.curve[8] = Curve("", false, false);
  s.curve[9] = Curve("", false, false);
  s.curveFrameShown = true;
  s.curveFrameHeight = 1695;
  s.optionFrameShown = true;
  s.optionFrameCaption = "Units";
  s.optionFrameHeight = 1155;
  s.optionCaptions =
      std::array<QString, kOptionCount>{"decibels/cm/MHz", "decibels/cm", "nepers/cm", "decibels/cm/MHz*Co/vfr"};
  s.legendShown = true;
  s.title = "Ostrel, Attenuation Spectra";
  return s;
}

GraphSetup Axes(bool withY) {
  GraphSetup s;
  for (int k = 0; k < 8; ++k) s.curve[size_t(k)] = Curve(std::nullopt, false);
  s.xAxisShown = true;
  s.xAxisCaption = withY ? "X axis" : "Plotted Parameter";
  s.yAxisShown = withY;
  s.rebuildXAxis = true;
  s.rebuildYAxis = withY;
  return s;
}

}  // namespace

// Built on the first call, in the enum's order. The type is an unchecked index, so a caller
// starting from a list position must test its range first.
const GraphSetup& SetupOf(GraphType type) {
  static const std::array<GraphSetup, kGraphTypeCount> setups = {Psd(), Attenuation(), Axes(true), Axes(false)};
  return setups[size_t(type)];
}

QStringList LegendEntries(const QStringList& fieldNames) { return QStringList{"none"} + AxisEntries(fieldNames); }

// With no dot, a leading dot or another table's name the column comes back whole, so a dot inside
// a plain field name survives.
QString ShownFieldName(const QString& column) {
  const qsizetype dot = column.indexOf(QLatin1Char('.'));
  if (dot <= 0) return column;
  const QString table = column.left(dot);
  for (const char* t : {"Measurements", "Experiments", "Samples"})
    if (table.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return column.mid(dot + 1);
  return column;
}

QStringList AxisEntries(const QStringList& fieldNames) { return fieldNames.mid(1); }

// Goes by position, not by name: row 5 of a list now 3 long gives -1, no selection.
int KeptPosition(int before, int count) { return before >= 0 && before < count ? before : -1; }

std::optional<QString> TitleOnXAxis(const QString& graphText, const QString& x, const QString& y) {
  if (graphText == GraphNames()[int(GraphType::YVersusX)]) return TitleOnYAxis(x, y);
  if (graphText == GraphNames()[int(GraphType::LineGraph)]) return "Ostrel," + x;
  return std::nullopt;
}

QString TitleOnYAxis(const QString& x, const QString& y) { return "Ostrel," + y + " versus " + x; }

}  // namespace plots
