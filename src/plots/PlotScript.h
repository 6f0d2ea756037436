#pragma once
// The script language of the outside plotting program, as the program writes and reads it.
// A script is lines of text, each ended by CR LF, some with one more LF before it; a
// statement goes on over further lines while its line ends in a backslash (" \" or " \ ").
// Statements are head words followed by argument groups "( ... )", arguments separated by
// commas: flags T and F, tokens "#n", numbers, and texts in double quotes. The builders
// below give the statements of the run plots line by line; the reader gives them back to
// the program's own plot window.
#include <QString>
#include <QStringList>
#include <vector>

namespace plots {

inline constexpr QChar kQ = QLatin1Char('"');

// One line of a script and whether it carries the extra LF before its CR LF.
struct ScriptLine {
  QString text;
  bool extraLf = false;
  bool operator==(const ScriptLine&) const = default;
};

class PlotScript {
 public:
  void add(const QString& text, bool extraLf = false) { lines_.push_back({text, extraLf}); }
  void add(const std::vector<ScriptLine>& lines) { lines_.insert(lines_.end(), lines.begin(), lines.end()); }
  const std::vector<ScriptLine>& lines() const { return lines_; }
  // The file's text: every line, its extra LF, CR LF.
  QString text() const;

 private:
  std::vector<ScriptLine> lines_;
};

QString Text(const std::vector<ScriptLine>& lines);

// A computed number in blank-signed form: a blank before a value that is not negative,
// "." as the point, a zero before it ("0.0001"); 15 digits for a double, 7 for a single.
QString BlankSigned(double value);
QString BlankSignedSng(float value);
// A text between double quotes. The quotes of the language have no escape: a quote, CR or
// LF of the text would end the text or the line, so they are taken out first.
QString Quoted(const QString& text);
QString SafeText(const QString& text);

// ---- The statements of the run plots ----

struct AxisPieces {
  QString xScale;  // "#1" log, "#0" linear
  QString xMin, xMax;  // blank-signed
  QString xTitle;
  QString yFlag;  // "T" or "F"
  QString yTitle;
};
// Lines 1 to 10: the graph, its options, the X axis and the first Y axis.
std::vector<ScriptLine> HeaderLines(const AxisPieces& a);
// Lines 11 to 14: the second Y axis.
std::vector<ScriptLine> SecondAxisLines(const QString& y2Title);

struct CurvePieces {
  int axis = 1;
  QString styleA, styleB;
  QString token;  // the record's token, "#0"..; empty beyond the 30th record
  QString legend;
  QString dataFile;
  int xCol = 1, yCol = 2;
  QString slotToken;
};
std::vector<ScriptLine> CurveLines(const CurvePieces& c);
// The error bars of a record's measured curve: columns x, y and the error.
std::vector<ScriptLine> ErrorBarLines(int axis, const QString& token, const QString& dataFile, int xCol, int yCol, int eCol);
std::vector<ScriptLine> FirstLegendLines();
std::vector<ScriptLine> SecondLegendLines();
// The percentile table of a file, bound to axis 1 or 2.
std::vector<ScriptLine> VectorLines(int axis, const QString& tableFile);
// The title comment: the text as it goes between the quotes ("\n" parts its two lines).
std::vector<ScriptLine> CommentLines(const QString& comment);
std::vector<ScriptLine> EndLines(const QString& scriptName);

// ---- Reading ----

// One statement: its head words, its argument groups in order (each argument as written,
// texts with their quotes), and the script lines it spans (from 1).
struct ScriptStatement {
  QString head;
  std::vector<QStringList> groups;
  int firstLine = 0;
  // The line each group begins on.
  std::vector<int> groupLines;
};

std::vector<ScriptStatement> ReadScript(const QString& text);
// An argument's text without its quotes; empty for an argument that is no text.
QString Unquoted(const QString& argument);
bool IsText(const QString& argument);

// A data-file reference "path <x,y[,e]>": its path and columns; false when it has no
// column list.
struct DataReference {
  QString path;
  std::vector<int> columns;
};
bool ParseReference(const QString& text, DataReference& out);

}  // namespace plots
