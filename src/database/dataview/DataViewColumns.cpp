/*
 * Derives the grid's column descriptions, formats and widths from the fixed column table, and
 * decides which Measurements columns show. A menu click goes through ClickSet to new ticks,
 * BuiltInColumnList and ActiveColumnList turn ticks into one list, and MeasurementWidths turns
 * that list into widths, 0 for a hidden column. ReadCustomSets supplies the custom lists from the
 * file's lines. They all depend on the same list form, three digits and a comma per column.
 */
#include "database/dataview/DataViewColumns.h"

#include <QRegularExpression>

#include "platform/NumberForms.h"

namespace dataview {

const std::vector<Column>& Columns() {
  // Built on the first call and shared afterwards, so callers may keep the reference.
  static const std::vector<Column> columns = [] {
    std::vector<Column> all;
    all.reserve(size_t(kColumns));
    for (int c = 0; c < kColumns; ++c) {
      const ColumnRow& row = kColumnTable[c];
      all.push_back({c, row.band, c - FirstColumnOf(row.band), QString::fromLatin1(row.heading),
                     QString::fromLatin1(row.field), row.kind == Kind::Number});
    }
    return all;
  }();
  return columns;
}

const QStringList& SamplesHeaderTexts() {
  static const QStringList texts = [] {
    QStringList out;
    for (int c = 0; c < kFirstExperimentColumn; ++c) out << QString::fromLatin1(kColumnTable[c].header);
    return out;
  }();
  return texts;
}

int GroupColor(int c) { return c >= 0 && c < kColumns ? kColumnTable[c].color : -1; }

// The first column with this heading decides, even when it has no format; a later column of the
// same heading is not tried. ColumnFormat goes by grid position and so does not depend on headings
// being unique.
std::optional<QString> HeadingFormat(const QString& heading) {
  for (const ColumnRow& row : kColumnTable)
    if (heading.compare(QLatin1String(row.heading), Qt::CaseInsensitive) == 0)
      return row.format ? std::optional<QString>(QString::fromLatin1(row.format)) : std::nullopt;
  return std::nullopt;
}

std::optional<QString> ColumnFormat(const Column& column) {
  if (column.grid < 0 || column.grid >= kColumns || !kColumnTable[column.grid].format) return std::nullopt;
  return QString::fromLatin1(kColumnTable[column.grid].format);
}

QString FormatCell(const QString& text, const QString& format) {
  if (text.isEmpty()) return text;
  return rt::Format(rt::ValStopAtBlank(text), format);
}

int FixedWidth(int c, bool wtfExtraIsUsed) {
  const ColumnRow& row = kColumnTable[c];
  // The extra-phase columns get width 0 unless the samples found make use of them. The column must
  // lie in 0 to kColumns - 1.
  return row.extraPhase && !wtfExtraIsUsed ? 0 : row.widthTwips;
}

int MeasurementWidth(int n) { return kColumnTable[MeasurementGridColumn(n)].widthTwips; }

const std::array<QString, 9>& BuiltInSetCaptions() {
  static const std::array<QString, 9> captions = {QString(),
                                                  "All fields",
                                                  "      Basic measurements",
                                                  "      Particle Size Details",
                                                  "      Acoustic Attenuation",
                                                  "      ElectroAcoustic Details",
                                                  "      Sample modfications",
                                                  "      Analysis parameters",
                                                  "      Rheology"};
  return captions;
}

namespace {

// Item 1, "All fields", holds every Measurements column; items 2 to 8 their own.
bool InBuiltInSet(int n, int item) {
  // The set number in the table is compared directly with the menu item, so the two numberings
  // must stay in step.
  return item == 1 || int(kColumnTable[MeasurementGridColumn(n)].set) == item;
}

}  // namespace

ColumnRange BuiltInSetRange(int item) {
  // Last below first means no columns, so a loop from first to last does nothing for a bad item or
  // an empty set.
  ColumnRange r{0, -1};
  if (item < 1 || item > 8) return r;
  bool found = false;
  for (int n = 0; n < kMeasurementColumns; ++n)
    if (InBuiltInSet(n, item)) {
      if (!found) r.first = n;
      r.last = n;
      found = true;
    }
  return r;
}

// Items 2 to 8 combine with each other; item 1 and each custom set stand alone. With 2 ticked,
// clicking 3 leaves both, clicking 9 then leaves only 9, and clicking 4 after that leaves only 4.
SetTicks ClickSet(SetTicks ticks, int item) {
  if (item < 1 || item > kSetItems) return ticks;
  ticks[size_t(item)] = !ticks[size_t(item)];
  if (ticks[size_t(item)]) {
    const bool alone = item == 1 || item >= kFirstCustomItem;
    for (int k = 1; k <= kSetItems; ++k)
      if (k != item && (alone || k == 1 || k >= kFirstCustomItem)) ticks[size_t(k)] = false;
  } else {
    // Some set must stay ticked, so taking any tick away turns on item 2. Unticking 2 itself
    // therefore changes nothing.
    ticks[2] = true;
  }
  return ticks;
}

// A column is listed once as long as item 1 is not ticked together with others, which ClickSet
// sees to.
QString BuiltInColumnList(const SetTicks& ticks) {
  QString list;
  for (int item = 1; item <= 8; ++item) {
    if (!ticks[size_t(item)]) continue;
    for (int n = 0; n < kMeasurementColumns; ++n)
      if (InBuiltInSet(n, item)) list += QStringLiteral("%1,").arg(n, 3, 10, QChar('0'));
  }
  return list;
}

// The fixed width makes a plain text search enough: "012," can match only a whole entry. An empty
// list or a lone comma holds no column.
bool ListHas(const QString& list, int n) { return list.contains(QStringLiteral("%1,").arg(n, 3, 10, QChar('0'))); }

QString ActiveColumnList(const SetTicks& ticks, const QString& builtIn, const std::array<QString, kCustomSets + 1>& custom) {
  // Custom set k is menu item 8 + k, so set 1 is item 9. A ticked set with an empty list still
  // wins over the built-in list and shows no columns.
  for (int k = 1; k <= kCustomSets; ++k)
    if (ticks[size_t(8 + k)]) return custom[size_t(k)];
  return builtIn;
}

std::vector<int> MeasurementWidths(const QString& list) {
  std::vector<int> widths(kMeasurementColumns);
  for (int n = 0; n < kMeasurementColumns; ++n) widths[size_t(n)] = ListHas(list, n) ? MeasurementWidth(n) : 0;
  return widths;
}

// A comma would end the name early when the line is read back, and a line break would split the
// line. Blanks around a name are kept; they are trimmed only for the test.
bool CustomSetNameFits(const QString& name) {
  if (name.trimmed().isEmpty()) return false;
  for (const QChar c : name)
    if (c == u',' || c.category() == QChar::Other_Control || c.category() == QChar::Other_NotAssigned) return false;
  return true;
}

CustomSets ReadCustomSets(const QStringList& lines) {
  // Column numbers, each of three digits and a comma; an empty set is stored as a lone comma.
  static const QRegularExpression columns("^(,|(\\d{3},)*)$");
  CustomSets sets;
  // "Size,000,012," gives the caption "Size" and the list "000,012,". Captions and lists grow
  // together, so one index serves both.
  for (const QString& line : lines) {
    if (line.size() <= 5) continue;  // too short to be a set: the next line takes its slot
    if (sets.counted == kCustomSets) break;
    // A line without its name's comma is no set; nothing after it is read.
    const qsizetype comma = line.indexOf(',');
    if (comma < 0) break;
    // A name and its column numbers, or it is passed over: no menu item of stray bytes.
    const QString name = line.left(comma), list = line.mid(comma + 1);
    if (!CustomSetNameFits(name) || !columns.match(list).hasMatch()) {
      // A line passed over takes no slot, so the next good one moves up.
      ++sets.skipped;
      continue;
    }
    sets.captions << name;
    sets.lists << list;
    ++sets.counted;
  }
  return sets;
}

}  // namespace dataview
