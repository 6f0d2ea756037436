/*
 * Builds plot scripts as lines of text and parses such text back into statements. The builders
 * return blocks of ScriptLine that a PlotScript collects in the order they are added, and Text
 * joins them with their line ends. A line ending in a backslash needs its successor directly after
 * it, so a block must be added whole; the last line of each block has no backslash and closes the
 * statement. ReadScript undoes this by joining continued lines and cutting them into a head and
 * argument groups, and ParseReference then splits the unquoted data argument of a curve.
 */
#include "plots/PlotScript.h"

#include <QRegularExpression>

#include "platform/NumberForms.h"

namespace plots {

namespace {

const QString kQQ = QStringLiteral("\"\"");
const QString kFont = QStringLiteral("\"Times New Roman\"");

QString FontLine() {
  return "    () () (F," + kFont + ",#0,-19,#0,F,F,F) (F," + kFont + ",#2,-21,#3,F,F,F)";
}

// The result ends in a backslash, so another line of the same statement has to follow it.
QString Head(const QString& words, int axis) { return words + " (F,F," + kQQ + ",1," + QString::number(axis) + ",0) \\"; }

}  // namespace

QString Text(const std::vector<ScriptLine>& lines) {
  QString out;
  for (const ScriptLine& l : lines) {
    out += l.text;
    // The extra LF goes before the CR LF, so a line "a" comes out as a, LF, CR, LF; ReadScript
    // relies on that order when it strips the LF.
    if (l.extraLf) out += QLatin1Char('\n');
    out += QStringLiteral("\r\n");
  }
  return out;
}

QString PlotScript::text() const { return Text(lines_); }

// Zero and above get a blank where the minus sign would stand: 2 gives " 2" and -3 gives "-3".
// Column numbers passed as int are widened to double and take the same form.
QString BlankSigned(double value) { return value < 0 ? rt::CStr(value) : " " + rt::CStr(value); }
QString BlankSignedSng(float value) { return value < 0 ? rt::CStrSng(value) : " " + rt::CStrSng(value); }

QString SafeText(const QString& text) {
  QString out = text;
  out.remove(kQ).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
  return out;
}

QString Quoted(const QString& text) { return kQ + SafeText(text) + kQ; }

std::vector<ScriptLine> HeaderLines(const AxisPieces& a) {
  return {
      {"New Graph", false},
      {"Options Defaults (#7,#0,F,T,23,18.5,0.1,F,F,F,F,F)", false},
      {Head("Add Xaxis", 1), true},
      {"    (" + a.xScale + ",#0,3,3.08,12,0.7," + a.xMin + "," + a.xMax +
           ",T,T,T,T,F,F,0.3,1,10,#0,F,T,F,F,F,F,0.1,F,F,#3,#2, \\",
       true},
      {"     " + Quoted(a.xTitle) + ",F,#0,#1,#1,F,F,0,0,0,0.1,0.100000,F,1.12109," + kQQ + "," + kQQ + ",F,F) \\", true},
      {FontLine(), true},
      {Head("Add Yaxis", 1), true},
      {"    (#0,#0,3,3.1,13,0.7,0,10,T,T,T,T,F," + a.yFlag + ",0.3,1,2,#0,F,T,T,F,F,F,0.1,F,F,#3,#2, \\", true},
      {"     " + Quoted(a.yTitle) + ",F,#0,#0,#0,T,F,0,0,-1,0.1,0.100000,F,0.713823," + kQQ + "," + kQQ + ",F,F) \\ ",
       true},
      {FontLine(), false},
  };
}

std::vector<ScriptLine> SecondAxisLines(const QString& y2Title) {
  return {
      {Head("Add Yaxis", 2), true},
      {"    (#0,#0,15,3.1,13,0.7,0,1,F,F,T,T,F,F,0.3,0.1,0.2,#0,F,T,T,F,F,F,0.1,F,F,#3,#2, \\", true},
      {"     " + Quoted(y2Title) + ",F,#0,#0,#0,T,F,0,0,1,0.1,0.100000,F,0.713823," + kQQ + "," + kQQ + ",F,F) \\ ", true},
      {FontLine(), false},
  };
}

// With columns 1 and 2 the data argument reads "file < 1, 2>"; ParseReference trims the blanks
// again. The legend is filtered by Quoted, but dataFile goes in as given and must hold no quote.
// An empty token leaves its argument empty between two commas, so the later arguments keep their
// positions.
std::vector<ScriptLine> CurveLines(const CurvePieces& c) {
  return {
      {"Add Curve (F,F," + kQQ + ",1," + BlankSigned(c.axis) + ",0) \\", false},
      {"    (" + c.styleA + "," + c.styleB + "," + c.token + ",0.1," + Quoted(c.legend) + "," + kQ + c.dataFile + " <" +
           BlankSigned(c.xCol) + "," + BlankSigned(c.yCol) + ">" + kQ + ", \\ ",
       false},
      {"     #0,,,,,,,,,,F,F) \\", false},
      {"    () (" + c.slotToken + ",0.2,1,#0,120,0.1)", false},
  };
}

// The reference carries a third column for the error, as in "file < 1, 2, 3>", and the legend is
// left as an empty text.
std::vector<ScriptLine> ErrorBarLines(int axis, const QString& token, const QString& dataFile, int xCol, int yCol, int eCol) {
  return {
      {"Add Curve (F,F," + kQQ + ",1," + BlankSigned(axis) + ",0) \\", true},
      {"    (#6,#0," + token + ",0.1," + kQQ + "," + kQ + dataFile + " <" + BlankSigned(xCol) + "," + BlankSigned(yCol) +
           "," + BlankSigned(eCol) + ">" + kQ + ", \\ ",
       true},
      {"     #0,,#2,,0.5,-3,,,,,F,F,F) \\", true},
      {"    () (#0,0.4,1,#0,120,0.1)", true},
  };
}

std::vector<ScriptLine> FirstLegendLines() {
  return {
      {Head("Add Legend", 1), false},
      {"    (#5,15.5,18.5,#0,#7,#6,F,F,F,F,F,F) \\", false},
      {"    () (F," + kFont + ",#2,-12,#0,F,F,F)", true},
  };
}

std::vector<ScriptLine> SecondLegendLines() {
  return {
      {Head("Add Legend", 2), false},
      {"    (#5,15.5,9.55,#0,#7,#6,F,F,F,F,F,F) \\", false},
      {"    () (F," + kFont + ",#2,-16,#0,F,F,F)", false},
  };
}

std::vector<ScriptLine> VectorLines(int axis, const QString& tableFile) {
  return {
      {Head("Add Vector", axis), true},
      {QStringLiteral("    (#11,0.1,#0,#0,,#1,,14,12,20,2,6,2,") + kQ + tableFile + kQ + ") \\", true},
      {"    () (F," + kFont + ",#2,-19,#0,F,F,F)", true},
  };
}

// The comment is placed between the quotes unfiltered, so a quote, CR or LF must already be out of
// it; SafeText does that.
std::vector<ScriptLine> CommentLines(const QString& comment) {
  return {
      {Head("Add Comment", 1), false},
      {QStringLiteral("    (6,15,0,#1,") + kQ + comment + kQ + ",F,F,F,F,F,#0,#7,#1) \\", false},
      {"    () (F," + kFont + ",#2,-21,#0,F,F,F)", false},
  };
}

std::vector<ScriptLine> EndLines(const QString& scriptName) {
  return {{QStringLiteral("Select Window") + kQ + scriptName + kQ, false}, {"Window Hide", false}, {"//End of File", false}};
}

// ---- Reading ----

std::vector<ScriptStatement> ReadScript(const QString& text) {
  // Splitting on the CR LF pair alone keeps an extra LF at the end of its own line, where the loop
  // below chops it. A split on LF would turn it into additional lines and shift the line numbers.
  QStringList lines = text.split(QStringLiteral("\r\n"));
  // The CR LF after the last line leaves one empty piece that is no line of the script.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  std::vector<ScriptStatement> out;
  QString joined;
  std::vector<int> lineOf;  // the script line of every character of `joined`
  int first = 0;
  // Cuts the joined text into one statement in a single pass, then empties the buffers for the
  // next. depth is 0 outside a group and 1 inside; groups do not nest, so a "(" inside a group is
  // an ordinary character and the first unquoted ")" closes it.
  const auto finish = [&] {
    ScriptStatement s;
    s.firstLine = first;
    int depth = 0;
    bool quoted = false;
    QString arg;
    qsizetype headEnd = -1;
    for (qsizetype i = 0; i < joined.size(); ++i) {
      const QChar c = joined[i];
      // Between quotes, commas and parentheses are plain text; only the next quote ends this
      // state, as the language has no escape for it.
      if (quoted) {
        arg += c;
        if (c == kQ) quoted = false;
        continue;
      }
      if (depth == 0) {
        if (c == QLatin1Char('(')) {
          // Only the first group ends the head. Text between later groups is passed over and kept
          // nowhere.
          if (headEnd < 0) headEnd = i;
          depth = 1;
          s.groups.emplace_back();
          s.groupLines.push_back(lineOf[size_t(i)]);
          arg.clear();
        }
        continue;
      }
      if (c == kQ) {
        quoted = true;
        arg += c;
      } else if (c == QLatin1Char(',')) {
        s.groups.back() << arg.trimmed();
        arg.clear();
      } else if (c == QLatin1Char(')')) {
        // The last argument has no comma after it and is stored here. A group that never closes
        // therefore keeps only the arguments a comma had already ended.
        s.groups.back() << arg.trimmed();
        arg.clear();
        depth = 0;
      } else {
        arg += c;
      }
    }
    // An empty group "()" holds no argument.
    for (QStringList& g : s.groups)
      if (g.size() == 1 && g.front().isEmpty()) g.clear();
    s.head = (headEnd < 0 ? joined : joined.left(headEnd)).trimmed();
    // A blank line has neither head nor groups and yields no statement.
    if (!s.head.isEmpty() || !s.groups.empty()) out.push_back(std::move(s));
    joined.clear();
    lineOf.clear();
  };
  for (int n = 0; n < lines.size(); ++n) {
    QString line = lines[n];
    if (line.endsWith(QLatin1Char('\n'))) line.chop(1);
    // The number is taken only while nothing is joined yet, so a continued statement keeps the
    // line it began on.
    if (joined.isEmpty()) first = n + 1;
    bool goesOn = false;
    QString body = line;
    if (body.endsWith(QStringLiteral("\\ "))) body.chop(2), goesOn = true;
    else if (body.endsWith(QLatin1Char('\\'))) body.chop(1), goesOn = true;
    joined += body;
    // One entry is added for each character of body, which keeps lineOf as long as joined; finish
    // indexes it with positions in joined to find the line of a group.
    lineOf.insert(lineOf.end(), size_t(body.size()), n + 1);
    if (!goesOn) finish();
  }
  // A script that stops on a continued line still gives its last statement.
  if (!joined.isEmpty()) finish();
  return out;
}

// The length test keeps a lone quote, which both starts and ends with one, from counting as a
// text.
bool IsText(const QString& a) { return a.size() >= 2 && a.startsWith(kQ) && a.endsWith(kQ); }

QString Unquoted(const QString& a) { return IsText(a) ? a.mid(1, a.size() - 2) : QString(); }

bool ParseReference(const QString& text, DataReference& out) {
  // The greedy first part makes the last " <...>" the column list: "a <b> < 1, 2>" gives the path
  // "a <b>" and columns 1 and 2.
  static const QRegularExpression re(QStringLiteral("^(.*) <([^<>]*)>\\s*$"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return false;
  out.path = m.captured(1);
  out.columns.clear();
  for (const QString& part : m.captured(2).split(QLatin1Char(','))) {
    bool ok = false;
    const int c = part.trimmed().toInt(&ok);
    // One part that is no whole number rejects the reference, and so does an empty list. By then
    // out already holds the path and the columns read so far, so it is usable only after true.
    if (!ok) return false;
    out.columns.push_back(c);
  }
  return !out.columns.empty();
}

}  // namespace plots
