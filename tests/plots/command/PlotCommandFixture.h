/*
 * Spells the expected plotter script as statement texts and sets up the input a real script is
 * written from. The scripttext functions return whole statements with their line ends, so a test
 * can join them in script order, from Header to End. PlotCommandTest holds the state, panel,
 * captions and variables that write_script_file takes. openRecords has to run before select and
 * legends, because it loads the table and sizes the flags they use. script() then runs the writer
 * and reads back the file named in v.script.
 */
#pragma once
// The run-plot window's records and the expected script texts, spelt line by line as the
// plotter's language has them, for the tests of the script, PLOT and the plot window.
#include <QFile>

#include "platform/Paths.h"
#include "plots/RunPlotFixture.h"
#include "plots/ScriptFile.h"

namespace scripttext {

// L and LF are not interchangeable: LF puts a bare line feed ahead of the CR LF, and the
// statements below mix the two, so a swap changes the text.
inline QString L(const QString& s) { return s + "\r\n"; }
inline QString LF(const QString& s) { return s + "\n\r\n"; }
inline const QString Q = QStringLiteral("\"");

inline QString Fonts() {
  return "    () () (F,\"Times New Roman\",#0,-19,#0,F,F,F) (F,\"Times New Roman\",#2,-21,#3,F,F,F)";
}

// xMin and xMax go in as given, so any leading blank must come with the argument. The y range is
// fixed at 0 to 10.
inline QString Header(const QString& xScale, const QString& xMin, const QString& xMax, const QString& xTitle,
                      const QString& yFlag, const QString& yTitle) {
  return L("New Graph") + L("Options Defaults (#7,#0,F,T,23,18.5,0.1,F,F,F,F,F)") + LF("Add Xaxis (F,F,\"\",1,1,0) \\") +
         LF("    (" + xScale + ",#0,3,3.08,12,0.7," + xMin + "," + xMax +
            ",T,T,T,T,F,F,0.3,1,10,#0,F,T,F,F,F,F,0.1,F,F,#3,#2, \\") +
         LF("     " + Q + xTitle + Q + ",F,#0,#1,#1,F,F,0,0,0,0.1,0.100000,F,1.12109,\"\",\"\",F,F) \\") + LF(Fonts()) +
         LF("Add Yaxis (F,F,\"\",1,1,0) \\") +
         LF("    (#0,#0,3,3.1,13,0.7,0,10,T,T,T,T,F," + yFlag + ",0.3,1,2,#0,F,T,T,F,F,F,0.1,F,F,#3,#2, \\") +
         LF("     " + Q + yTitle + Q + ",F,#0,#0,#0,T,F,0,0,-1,0.1,0.100000,F,0.713823,\"\",\"\",F,F) \\ ") + L(Fonts());
}

// Differs from Header's y axis in its axis number, 2 in place of 1, and in its fixed range of 0 to
// 1.
inline QString SecondAxis(const QString& y2Title) {
  return LF("Add Yaxis (F,F,\"\",1,2,0) \\") +
         LF("    (#0,#0,15,3.1,13,0.7,0,1,F,F,T,T,F,F,0.3,0.1,0.2,#0,F,T,T,F,F,F,0.1,F,F,#3,#2, \\") +
         LF("     " + Q + y2Title + Q + ",F,#0,#0,#0,T,F,0,0,1,0.1,0.100000,F,0.713823,\"\",\"\",F,F) \\ ") + L(Fonts());
}

// x and y are column numbers in the data file; columns 1 and 2 give a reference that ends in
// <1,2>.
inline QString Curve(const QString& axis, const QString& styleA, const QString& styleB, const QString& token,
                     const QString& legend, const QString& file, const QString& x, const QString& y,
                     const QString& slotToken) {
  return L("Add Curve (F,F,\"\",1," + axis + ",0) \\") +
         L("    (" + styleA + "," + styleB + "," + token + ",0.1," + Q + legend + Q + "," + Q + file + " <" + x + "," + y +
           ">" + Q + ", \\ ") +
         L("     #0,,,,,,,,,,F,F) \\") + L("    () (" + slotToken + ",0.2,1,#0,120,0.1)");
}

// Names a third column for the error, leaves the legend empty and ends its lines with LF where
// Curve uses L.
inline QString ErrorBar(const QString& axis, const QString& token, const QString& file, const QString& x,
                        const QString& y, const QString& e) {
  return LF("Add Curve (F,F,\"\",1," + axis + ",0) \\") +
         LF("    (#6,#0," + token + ",0.1,\"\"," + Q + file + " <" + x + "," + y + "," + e + ">" + Q + ", \\ ") +
         LF("     #0,,#2,,0.5,-3,,,,,F,F,F) \\") + LF("    () (#0,0.4,1,#0,120,0.1)");
}

inline QString Legend1() {
  return L("Add Legend (F,F,\"\",1,1,0) \\") + L("    (#5,15.5,18.5,#0,#7,#6,F,F,F,F,F,F) \\") +
         LF("    () (F,\"Times New Roman\",#2,-12,#0,F,F,F)");
}

inline QString Legend2() {
  return L("Add Legend (F,F,\"\",1,2,0) \\") + L("    (#5,15.5,9.55,#0,#7,#6,F,F,F,F,F,F) \\") +
         L("    () (F,\"Times New Roman\",#2,-16,#0,F,F,F)");
}

// axisEnd has to bring the rest of the opening group, closing bracket and continuation mark
// included.
inline QString Vector(const QString& axisEnd, const QString& table) {
  return LF("Add Vector (F,F,\"\"" + axisEnd) + LF("    (#11,0.1,#0,#0,,#1,,14,12,20,2,6,2," + Q + table + Q + ") \\") +
         LF("    () (F,\"Times New Roman\",#2,-19,#0,F,F,F)");
}

inline QString Comment(const QString& comment) {
  return L("Add Comment (F,F,\"\",1,1,0) \\") + L("    (6,15,0,#1," + Q + comment + Q + ",F,F,F,F,F,#0,#7,#1) \\") +
         L("    () (F,\"Times New Roman\",#2,-21,#0,F,F,F)");
}

inline QString End(const QString& script) { return L("Select Window" + Q + script + Q) + L("Window Hide") + L("//End of File"); }

}  // namespace scripttext

class PlotCommandTest : public RunPlotTest {
 public:
  // Five measurements in date order: Temp 25.5, 25.25, 0.1, Null, 24.75; "Sample id" Latex.
  static constexpr const char* kRecords =
      "SELECT \"Measurement Date\", \"Sample id\", \"Temp\", \"Rel\" FROM \"Data\" ORDER BY \"Measurement Date\"";
  void openRecords(const QString& sql = kRecords) {
    s.DataTitle.setQuery(sql);
    s.DataTitle.refresh(gDatabasePath);
    s.curve_table_size = 100;
    panel.recordSelected.assign(size_t(s.DataTitle.recordCount()), false);
  }
  // Entries count from 0. Flags already set stay set while the count takes this call's entries
  // alone, so start from cleared flags.
  void select(std::initializer_list<int> entries) {
    for (int e : entries) panel.recordSelected[size_t(e)] = true;
    s.selected_count = int16_t(entries.size());
  }
  // Fields count from 0 in the query, so 2 is "Temp" in kRecords; 0 or less means no legend.
  void legends(int legend, int legendExt) {
    panel.legend = legend;
    panel.legendExt = legendExt;
    panel.legendText = legend > 0 ? s.DataTitle.fieldName(legend) : "none";
    panel.legendExtText = legendExt > 0 ? s.DataTitle.fieldName(legendExt) : "none";
  }
  // Replaces the earlier ticks instead of adding to them.
  void tick(std::initializer_list<int> boxes) {
    panel.curveTicked = {};
    for (int k : boxes) panel.curveTicked[size_t(k)] = true;
  }
  // Writes the script as the data writer of `plotType` left it; returns its text.
  QString script(int16_t plotType, int16_t recordCount = -1) {
    // Without a recordCount the table's own count is used; 0 is passed on as 0.
    v.plot_type = plotType;
    v.record_count = recordCount >= 0 ? recordCount : int16_t(s.DataTitle.recordCount());
    plots::write_script_file(s, panel, captions, v);
    return read(v.script);
  }
  // A file that cannot be opened reads as an empty text, the same as an empty file. No text mode
  // is set, so the CR LF pairs stay as written.
  static QString read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll());
  }
  QString file(const QString& name) const { return paths::DataFolder() + name; }

  plots::RunPlotState s;
  plots::RunPlotPanel panel;
  plots::PlotVariables v;
  std::array<QString, plots::kCurveCount> captions{"Experiment", "monodisperse", "lognormal", "bimodal"};
};
