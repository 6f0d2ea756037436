#pragma once
// The Data View's marked rows as a spreadsheet workbook (Office Open XML, under the ".xls"
// name the operator knows): row 1 the band headings, row 2 empty, the rows from row 3, a fill
// for each group of columns, fixed widths for the leading columns and the Measurements
// columns outside the current set hidden. A number column's numbers are number cells holding
// the stored value whole, shown in the column's number format; a date column's dates are date
// cells in its date format; every other cell is a string cell, so no text ever becomes a formula.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "database/DataViewColumnTable.h"

namespace exchange {

// Sheet column c (A = 1) is grid column c: every column of the grid but its leading one.
inline constexpr int kSheetColumns = dataview::kColumns - 1;
static_assert(*dataview::kColumnTable[0].field == '\0', "the grid's leading column holds no data to leave out");

struct SheetColumn {
  QString heading;
  bool number = false;   // holds numbers: its numbers become number cells
  QString numberFormat;  // the column's number format; empty: general
  bool date = false;     // holds dates ("yyyy-MM-dd hh:mm:ss"): they become date cells
  QString dateFormat;    // the column's date format
};

// The spreadsheet's form of the grid's dates (month, day, year, the time on the 12-hour clock).
inline constexpr const char* kSheetDateFormat = "mm/dd/yyyy h:mm:ss AM/PM";
// A date as the spreadsheet counts it: days since 1899-12-30, the time as the fraction.
double SheetDate(const QDateTime& when);

struct Sheet {
  std::array<SheetColumn, dataview::kColumns> columns;  // sheet column c (A = 1) is grid column c; 0 unused
  std::vector<QStringList> rows;                       // every grid column of each marked row
  QString columnList;                                  // the current column set ("000,001,")
};

// The Data View's columns as the sheet's: their headings, the number columns with their
// number formats and the date columns in the sheet's date format; no rows yet.
Sheet DataViewSheet();

// Width in character units of sheet column c when its column fixes one, else none (-1).
double SheetColumnWidth(int c);
// Background of sheet column c as 0xRRGGBB.
int SheetColumnFill(int c);
// The Measurements columns that are not in the set are hidden.
bool SheetColumnHidden(int c, const QString& columnList);

// The "Excel" folder's file: "yyyyMMdd_HHmmss.xls".
QString StandardWorkbookName(const QString& excelFolder, const QDateTime& firstExperiment);
// The save dialog's proposal: "yyMMdd_HHmm.xls".
QString ProposedWorkbookName(const QDateTime& firstExperiment);

// A target a spreadsheet program holds open (its ".~lock.<name>#" beside it).
bool WorkbookHeld(const QString& path);

// Why no workbook can be written at `path`, in the operator's words ("the disk is full");
// empty when nothing is seen to stand in the way.
QString WorkbookTargetProblem(const QString& path);
// A failed write's cause from the system's error number, in the operator's words.
QString WriteFailureReason(int systemError);
// The one box for a workbook not written: the path, the reason, what the program did instead
// and what the operator may do.
QString WorkbookNotWrittenText(const QString& path, const QString& reason);

// A text that is wholly a number (blanks around it allowed, the point its decimal sign).
bool WholeNumberText(const QString& text, double* value = nullptr);

// Writes the workbook at a temporary name beside `path` and renames it into place when
// whole. Sets gSubtask to each stage; raises rt::RuntimeError on failure, its description the
// reason in the operator's words, leaving no file behind (an existing file at `path` stays as
// it was).
// A text longer than a cell holds (32,767 bytes) is cut to it, ending in kCutMark; the sheet
// rows (1 the headings) of the cells cut are returned, in order.
inline constexpr const char* kCutMark = " [cut]";
std::vector<int> WriteWorkbook(const QString& path, const Sheet& sheet);

// Stage texts.
inline constexpr const char* kStageHeadings = "Writing headings to Excel file";
inline constexpr const char* kStageData = "Writing data to Excel file";
inline constexpr const char* kStageFormat = "Formatting worksheet";
inline constexpr const char* kStageSave = "Saving worksheet";

}  // namespace exchange
