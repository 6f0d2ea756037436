/*
 * Turns a plot script and the data files it names into one PlotDescription for the window to draw.
 * ReadPlot first walks the statements, collecting axes, titles, curves and the table's file name,
 * and opens no data file until that walk is done, because the columns the curves use decide how
 * far each file is read. ReadDataTable then finds and parses the files, each curve's columns are
 * checked and its points copied, and error-bar curves are folded into the curve they belong to. A
 * returned message means failure; an empty result means the description is complete.
 */
#include "plots/FrmPlotViewData.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <charconv>
#include <climits>
#include <cmath>
#include <map>

#include "platform/Paths.h"
#include "plots/PlotScript.h"

namespace plots {

namespace {

// A cell's number when the whole cell (blanks aside) is one.
std::optional<double> Cell(QByteArrayView text) {
  text = text.trimmed();
  if (text.isEmpty()) return std::nullopt;
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars takes a minus sign but no plus, so a plus is stepped over. A lone "+" leaves
  // nothing to parse and reads as none.
  if (*first == '+') ++first;
  double v = 0;
  const auto [end, error] = std::from_chars(first, last, v);
  // The number must reach the end of the cell: "2.5" is read, "2.5x" is none. from_chars also
  // accepts "inf" and "nan", which the finite test turns into none, so no such value reaches a
  // point.
  if (error != std::errc() || end != last || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<double> Cell(const QString& text) { return Cell(QByteArrayView(text.toLatin1())); }

// The head group's axis number, 1 when it has none.
int AxisOf(const ScriptStatement& s) {
  // The axis number is the fifth argument of the first group. Anything but 2, unreadable text
  // included, counts as axis 1.
  if (s.groups.empty() || s.groups[0].size() < 5) return 1;
  return s.groups[0][4].trimmed().toInt() == 2 ? 2 : 1;
}

// The n-th text argument of a statement's second group.
QString TextArgument(const ScriptStatement& s, int n, bool* found = nullptr) {
  if (found) *found = false;
  if (s.groups.size() < 2) return {};
  // The count goes down only at text arguments, since IsText is tested first: of "a", 3, "b", n =
  // 1 gives b. `found` lets a caller tell an empty text from a missing one.
  for (const QString& a : s.groups[1])
    if (IsText(a) && n-- == 0) {
      if (found) *found = true;
      return Unquoted(a);
    }
  return {};
}

QString Columns(const std::vector<int>& columns) {
  QStringList parts;
  for (int c : columns) parts << QString::number(c);
  return parts.join(QLatin1Char(','));
}

}  // namespace

// Lines are cut one by one, and each picks its own separator: commas if it holds one, otherwise
// blanks and tabs. An empty line still adds an empty row.
DataTable ParseDataTable(const QByteArray& text, bool withTexts, int usedColumns) {
  DataTable t;
  qsizetype at = 0;
  while (at < text.size()) {
    qsizetype end = text.indexOf('\n', at);
    if (end < 0) end = text.size();
    QByteArrayView line(text.constData() + at, end - at);
    at = end + 1;
    while (!line.isEmpty() && (line.back() == '\r' || line.back() == '\n')) line.chop(1);
    std::vector<QByteArrayView> cells;
    // Cells beyond the used columns are counted, not read.
    int beyond = 0;
    if (line.contains(',')) {
      qsizetype from = 0;
      for (;;) {
        // With the used columns read, the rest is only counted, by the same rule as a full read.
        // For "1,2,3,4," and two used columns the rest is "3,4,": two commas and a blank tail give
        // 2 beyond, so 4 columns. Without a comma in the rest, `last` is -1 and the whole rest is
        // the tail.
        if (int(cells.size()) >= usedColumns && !withTexts) {
          const QByteArrayView rest = line.sliced(from);
          beyond = int(rest.count(','));
          const qsizetype last = rest.lastIndexOf(',');
          if (!rest.sliced(last + 1).trimmed().isEmpty()) ++beyond;
          break;
        }
        const qsizetype comma = line.indexOf(',', from);
        if (comma < 0) {
          // Every cell is followed by its comma.
          if (!line.sliced(from).trimmed().isEmpty()) cells.push_back(line.sliced(from));
          break;
        }
        // An empty cell between commas is kept, so later cells hold their column numbers:
        // "1.5,2,," gives three cells, the third empty.
        cells.push_back(line.sliced(from, comma - from));
        from = comma + 1;
      }
    } else {
      qsizetype i = 0;
      while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const qsizetype from = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > from) cells.push_back(line.sliced(from, i - from));
      }
    }
    std::vector<std::optional<double>> row;
    row.reserve(cells.size());
    for (QByteArrayView c : cells) row.push_back(Cell(c));
    // The widest line sets the count, so a row can be shorter than `columns`; readers must check
    // the row's own size before indexing.
    t.columns = std::max(t.columns, int(cells.size()) + beyond);
    t.rows.push_back(std::move(row));
    if (withTexts) {
      QStringList texts;
      for (QByteArrayView c : cells) texts << QString::fromLatin1(c.data(), c.size());
      t.texts.push_back(texts);
    }
  }
  return t;
}

// The path as given wins; only then is the folder searched for the name. The result is a null
// string when neither leads to a regular file.
QString ExistingFile(const QString& path) {
  if (QFileInfo(path).isFile()) return path;
  const QFileInfo info(path);
  const QString found = paths::FindFile(info.absolutePath() + QLatin1Char('/'), info.fileName());
  return QFileInfo(found).isFile() ? found : QString();
}

std::optional<DataTable> ReadDataTable(const QString& path, bool withTexts, int usedColumns) {
  const QString found = ExistingFile(path);
  if (found.isEmpty()) return std::nullopt;
  QFile f(found);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return ParseDataTable(f.readAll(), withTexts, usedColumns);
}

QString CurveLegend(const QString& kind, const QString& legend) {
  if (kind.isEmpty()) return legend;
  if (legend.isEmpty()) return kind;
  // The comma is part of the test, so only a whole leading kind counts: with kind "PSD", "PSD, 12"
  // stays as it is, while "PSD2" becomes "PSD, PSD2".
  if (legend == kind || legend.startsWith(kind + QLatin1Char(','))) return legend;
  return kind + QStringLiteral(", ") + legend;
}

std::optional<QString> ReadPlot(const QString& scriptPath, PlotDescription& out) {
  out = PlotDescription();
  const QFileInfo info(scriptPath);
  out.name = info.fileName();
  QFile f(scriptPath);
  if (!f.open(QIODevice::ReadOnly)) return "The plot script \"" + scriptPath + "\" cannot be read. Nothing is drawn.";
  const std::vector<ScriptStatement> statements = ReadScript(QString::fromLatin1(f.readAll()));
  // The plot is built in `d` and moved to `out` only at the very end, so a return with a message
  // leaves `out` with nothing but the script's name.
  PlotDescription d;
  d.name = out.name;
  for (const ScriptStatement& s : statements) {
    if (s.head == QLatin1String("Add Xaxis") && s.groups.size() >= 2) {
      const QStringList& g = s.groups[1];
      d.logX = !g.isEmpty() && g[0].trimmed() == QLatin1String("#1");
      // The range stands in the seventh and eighth arguments. An end that is no number stays
      // unset, independently of the other.
      if (g.size() > 7) {
        d.xMin = Cell(g[6]);
        d.xMax = Cell(g[7]);
      }
      d.xTitle = TextArgument(s, 0);
    } else if (s.head == QLatin1String("Add Yaxis")) {
      if (AxisOf(s) == 2) {
        d.secondAxis = true;
        d.y2Title = TextArgument(s, 0);
      } else {
        d.yTitle = TextArgument(s, 0);
      }
    } else if (s.head == QLatin1String("Add Curve")) {
      PlotCurve c;
      // Numbered before the merge below, so the number still fits the script when a later curve
      // moves up in the list.
      c.statement = int(d.curves.size());
      c.axis = AxisOf(s);
      c.legend = TextArgument(s, 0);
      bool found = false;
      const QString reference = TextArgument(s, 1, &found);
      c.line = s.groupLines.size() > 1 ? s.groupLines[1] : s.firstLine;
      DataReference r;
      // Two columns at least are required here, which is what lets the code below take columns[0]
      // and columns[1] unchecked.
      if (!found || !ParseReference(reference, r) || r.columns.size() < 2)
        return out.name + ", line " + QString::number(c.line) + ": the curve names no data file with its columns. Nothing is drawn.";
      c.file = r.path;
      c.columns = r.columns;
      d.curves.push_back(std::move(c));
    } else if (s.head == QLatin1String("Add Comment")) {
      const QString comment = TextArgument(s, 0);
      // This looks for the two characters backslash and n as written in the script, not for a line
      // break, hence the cut + 2 for the second line.
      const qsizetype cut = comment.indexOf(QStringLiteral("\\n"));
      d.title = cut < 0 ? comment : comment.left(cut);
      d.subtitle = cut < 0 ? QString() : comment.mid(cut + 2);
    } else if (s.head == QLatin1String("Add Vector")) {
      d.tableFile = TextArgument(s, 0);
      d.tableLine = s.groupLines.size() > 1 ? s.groupLines[1] : s.firstLine;
    }
  }
  // The files, each read once, and every reference checked before anything is kept.
  // A file of many records' blocks is read only as far as its curves reach.
  std::map<QString, int> used;
  // The furthest column over all curves of a file: curves on columns 1,2 and 1,5 of one file give
  // 5.
  for (const PlotCurve& c : d.curves)
    for (int col : c.columns) used[c.file] = std::max(used[c.file], col);
  std::map<QString, std::optional<DataTable>> files;
  // Keeps every result, a missing file's too. A file first read for curves has no texts, so it is
  // read again in full when it also serves as the table. The returned reference points into the
  // map, whose entries stay in place as others are added.
  const auto table = [&](const QString& path, bool withTexts = false) -> const std::optional<DataTable>& {
    auto it = files.find(path);
    if (it == files.end() || (withTexts && it->second && it->second->texts.empty()))
      it = files.insert_or_assign(path, ReadDataTable(path, withTexts, withTexts ? INT_MAX : used[path])).first;
    return it->second;
  };
  for (PlotCurve& c : d.curves) {
    const std::optional<DataTable>& t = table(c.file);
    const QString where = out.name + ", line " + QString::number(c.line) + ": ";
    if (!t)
      return where + "the data file \"" + c.file + "\" of the columns <" + Columns(c.columns) +
             "> does not exist. Nothing is drawn.";
    for (int col : c.columns)
      if (col < 1 || col > t->columns)
        return where + "column " + QString::number(col) + " is not among the " + QString::number(t->columns) +
               " columns of the data file \"" + c.file + "\". Nothing is drawn.";
    const bool bars = c.columns.size() >= 3;
    for (const auto& row : t->rows) {
      // Columns count from 1. A row too short for the column gives none, like a cell that is no
      // number.
      const auto at = [&](int col) { return size_t(col - 1) < row.size() ? row[size_t(col - 1)] : std::nullopt; };
      const auto x = at(c.columns[0]), y = at(c.columns[1]);
      // A row lacking x or y is dropped whole, before its error is looked at, so points and errors
      // keep the same index. A missing error becomes NaN instead for that reason.
      if (!x || !y) continue;
      c.points.emplace_back(*x, *y);
      if (bars) c.errors.push_back(at(c.columns[2]).value_or(std::nan("")));
    }
  }
  if (!d.tableFile.isEmpty()) {
    const std::optional<DataTable>& t = table(d.tableFile, true);
    if (!t)
      return out.name + ", line " + QString::number(d.tableLine) + ": the percentile table \"" + d.tableFile +
             "\" does not exist. Nothing is drawn.";
    d.table = t->texts;
  }
  // An error-bar curve over the curve before it draws its bars on that curve.
  std::vector<PlotCurve> merged;
  for (PlotCurve& c : d.curves) {
    if (c.columns.size() >= 3 && !merged.empty()) {
      PlotCurve& before = merged.back();
      // Same file, same x and y columns and same axis mean the same points, so the errors fit by
      // index. Curves on columns 1,2 and then 1,2,3 become one with columns 1,2,3, keeping the
      // first one's legend and statement number. A curve that already has errors takes no second
      // set.
      if (before.errors.empty() && before.file == c.file && before.columns[0] == c.columns[0] &&
          before.columns[1] == c.columns[1] && before.axis == c.axis) {
        before.errors = c.errors;
        before.columns = c.columns;
        continue;
      }
    }
    merged.push_back(std::move(c));
  }
  d.curves = std::move(merged);
  out = std::move(d);
  return std::nullopt;
}

}  // namespace plots
