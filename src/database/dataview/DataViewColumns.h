#pragma once
// The Data View grid as data: its flat columns over three bands (Samples, Experiments,
// Measurements) read from the column table, their number formats and widths, the View menu's
// column sets and the custom sets' file.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "database/DataViewColumnTable.h"

namespace dataview {

struct Column {
  int grid = 0;             // flat grid column, 0 to kColumns - 1
  Band band = Band::Samples;
  int index = 0;            // index in its band
  QString heading;          // the band's heading: formats and the spreadsheet go by it
  QString field;            // table field; empty for the leading column
  bool right = false;       // right-aligned (a number column)
};

// Every grid column in flat order.
const std::vector<Column>& Columns();
// The grid column of Measurements column n.
inline int MeasurementGridColumn(int n) { return kFirstMeasurementColumn + n; }

// The header texts the heading pass sets over the Samples band, blanks and all; the columns
// after it show their headings.
const QStringList& SamplesHeaderTexts();

// Background colour of a data cell by its grid column (R + 256*G + 65536*B); -1 for column 0
// and any column the grid does not have.
int GroupColor(int gridColumn);

// The number format of the column a heading names (case ignored), or none.
std::optional<QString> HeadingFormat(const QString& heading);
// The format a column's cells take, or none.
std::optional<QString> ColumnFormat(const Column& column);
// A stored text shown in a format: the number it starts with (leading-number rule) formatted;
// an empty text stays empty.
QString FormatCell(const QString& text, const QString& format);

// Fixed widths in twips of the Samples and Experiments columns after a search.
int FixedWidth(int gridColumn, bool wtfExtraIsUsed);
// Width in twips of Measurements column n when its set shows it.
int MeasurementWidth(int n);

// The View menu's column sets: items 1 to 8 built in, 9 to 14 custom.
inline constexpr int kSetItems = 14;
inline constexpr int kFirstCustomItem = 9;
inline constexpr int kCustomSets = 6;
// Captions of items 1 to 8 (index 0 unused).
const std::array<QString, 9>& BuiltInSetCaptions();
// The Measurements columns of built-in item 1 to 8: first and last.
struct ColumnRange {
  int first = 0;
  int last = 0;
};
ColumnRange BuiltInSetRange(int item);

// Ticks of items 1 to 14 (index 0 unused).
using SetTicks = std::array<bool, kSetItems + 1>;
// One click on item `item`: its tick toggles, then the rules of which sets combine.
SetTicks ClickSet(SetTicks ticks, int item);

// Column lists: "000,001,002,": three digits and a comma per column, ascending.
QString BuiltInColumnList(const SetTicks& ticks);
bool ListHas(const QString& list, int n);
// The list in force: the first ticked custom set's, else the built-in sets'.
QString ActiveColumnList(const SetTicks& ticks, const QString& builtIn, const std::array<QString, kCustomSets + 1>& custom);
// Measurements widths in twips, column 0 to kMeasurementColumns - 1, for a list.
std::vector<int> MeasurementWidths(const QString& list);

// The custom sets' file as read: its sets' captions and column lists, at most six.
struct CustomSets {
  int counted = 0;          // lines counted, at most six
  QStringList captions;     // one a set, in file order
  QStringList lists;
  int skipped = 0;          // lines that are no name and column numbers, passed over
};
// A set's name as the file can hold it: no comma, no control character, not empty.
bool CustomSetNameFits(const QString& name);
CustomSets ReadCustomSets(const QStringList& lines);
inline constexpr const char* kCustomSetsFile = "DataViewFormat.txt";

}  // namespace dataview
