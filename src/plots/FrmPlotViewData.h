#pragma once
// What the program's plot window draws, read from a plot script and the data files it
// names: the axes with their titles, scale and range, the curves with their axis, legend,
// points and error bars, the comment's two lines and the percentile table. Every file
// reference is checked against the file before anything is drawn.
#include <QPointF>
#include <QString>
#include <QStringList>
#include <climits>
#include <optional>
#include <vector>

namespace plots {

// A data file as the run plots write it: comma cells ("1.5,2,,") or print-zone items
// (" 1   2.5 "). A cell that is no number (empty, a missing marker) reads as none.
struct DataTable {
  int columns = 0;  // the most cells a line holds
  std::vector<std::vector<std::optional<double>>> rows;
  std::vector<QStringList> texts;  // every line's cells as written, when asked for
};
// Cells from column `usedColumns` + 1 on (without texts) are counted in `columns` but not
// read into the rows.
DataTable ParseDataTable(const QByteArray& text, bool withTexts = false, int usedColumns = INT_MAX);
// None when the file does not exist; a file in the data folder is found whatever its case.
std::optional<DataTable> ReadDataTable(const QString& path, bool withTexts = false, int usedColumns = INT_MAX);
QString ExistingFile(const QString& path);

struct PlotCurve {
  int axis = 1;
  QString legend;
  QString file;
  std::vector<int> columns;  // x, y and, for error bars, the error
  int line = 0;              // the script line of its reference
  int statement = 0;         // its place among the script's curve statements, from 0
  std::vector<QPointF> points;
  std::vector<double> errors;  // one a point when the curve has error bars
};

struct PlotDescription {
  QString name;  // the script's file name
  QString xTitle, yTitle, y2Title;
  bool logX = false;
  std::optional<double> xMin, xMax;
  bool secondAxis = false;
  std::vector<PlotCurve> curves;
  QString title, subtitle;
  QString tableFile;
  int tableLine = 0;
  std::vector<QStringList> table;  // the percentile table's lines
};

// A curve's legend in the program's window: what it draws, then the script's legend (the
// record); either alone when the other is empty or the script's already begins with it.
QString CurveLegend(const QString& kind, const QString& legend);

// Reads the script and its files. The message when a file is missing or a column lies
// beyond its file (or the script cannot be read); nothing of the plot is then kept.
std::optional<QString> ReadPlot(const QString& scriptPath, PlotDescription& out);

}  // namespace plots
