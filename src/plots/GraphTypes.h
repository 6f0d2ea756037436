#pragma once
// The four graph types and what choosing one sets up, as data: the curve boxes, the option
// group, the frames, the axis lists and the title. The window applies a set-up; the later
// writers read the controls it leaves.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace plots {

enum class GraphType { Psd = 0, Attenuation = 1, YVersusX = 2, LineGraph = 3 };
inline constexpr int kGraphTypeCount = 4;
// "PSD", "Attenuation Spectra", "Y versus X", "Line Graph", in the list's order.
const QStringList& GraphNames();

inline constexpr int kCurveCount = 10;
inline constexpr int kOptionCount = 4;

// What the set-up does to one curve box; an empty member leaves that property as it was.
struct CurveSetup {
  std::optional<QString> caption;
  std::optional<bool> ticked;
  std::optional<bool> shown;
};

struct GraphSetup {
  std::array<CurveSetup, kCurveCount> curve;
  bool curveFrameShown = false;
  int curveFrameHeight = 0;  // twips; 0 leaves it
  bool optionFrameShown = false;
  QString optionFrameCaption;  // with the frame shown
  int optionFrameHeight = 0;
  std::optional<std::array<QString, kOptionCount>> optionCaptions;
  bool legendShown = false;
  bool expertShown = false;
  bool xAxisShown = false;
  QString xAxisCaption;  // with the list shown
  bool yAxisShown = false;
  bool rebuildXAxis = false;
  bool rebuildYAxis = false;
  // The title the type sets outright; none: emptied, then the axis choice sets it.
  std::optional<QString> title;
};

const GraphSetup& SetupOf(GraphType type);

// The legend lists: "none", then the fields from index 1 on, so that position k names field k.
QStringList LegendEntries(const QStringList& fieldNames);
// A field's name as the legend lists show it: without the table a joined column is
// qualified by ("measurements.Experiment Date" shows "Experiment Date").
QString ShownFieldName(const QString& column);
// The axis lists: the fields from index 1 on.
QStringList AxisEntries(const QStringList& fieldNames);
// The position a rebuilt list keeps selected: the one before, when the list still has it.
int KeptPosition(int before, int count);

// The title on choosing an X entry: by the graph list's text, or none to leave it.
std::optional<QString> TitleOnXAxis(const QString& graphText, const QString& x, const QString& y);
// The title on choosing a Y entry, whatever the graph type.
QString TitleOnYAxis(const QString& x, const QString& y);

}  // namespace plots
