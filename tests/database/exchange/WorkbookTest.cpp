// The workbook read back: its cells, styles and columns.
#include <QDir>
#include <QFile>
#include <cmath>
#include <cstring>
#include <map>

#include "database/DataViewColumnTable.h"
#include "database/dataview/DataViewColumns.h"
#include "database/exchange/Workbook.h"
#include "database/exchange/WorkbookReadBack.h"
#include "platform/RuntimeError.h"
#include "support/Fixture.h"

namespace {

using namespace exchange;
using namespace workbooktest;

class WorkbookTest : public AppTest {
 protected:
  static Sheet TwoRows() {
    Sheet s;
    for (int c = 1; c <= kSheetColumns; ++c) {
      s.columns[size_t(c)].heading = QString("H%1").arg(c);
      s.columns[size_t(c)].number = c == 2 || c >= 15;
      if (s.columns[size_t(c)].number) s.columns[size_t(c)].numberFormat = c == 2 ? "#0.0" : "##0.000";
    }
    s.columns[1].date = true;
    s.columns[1].dateFormat = kSheetDateFormat;
    for (int r = 0; r < 2; ++r) {
      QStringList cells;
      for (int c = 0; c <= kSheetColumns; ++c) cells << (c == 0 ? QString() : QString("r%1c%2").arg(r).arg(c));
      cells[1] = "2012-08-01 14:30:05";
      cells[2] = r == 0 ? " 5.0" : "";
      cells[3] = "=1+1";
      cells[15] = "12.345";
      cells[16] = "-1.5E-03";
      s.rows.push_back(cells);
    }
    s.columnList = "000,001,002,";
    return s;
  }
};

TEST_F(WorkbookTest, ReadsBackHeadingsAnEmptyRowTwoAndTheRowsAsStringAndNumberCells) {
  const QString path = dataFolder() + "20120801_143105.xls";
  WriteWorkbook(path, TwoRows());
  EXPECT_FALSE(QFile::exists(path + ".writing"));
  const ReadBack r = Read(path);
  ASSERT_FALSE(r.cells.empty());
  for (int c = 1; c <= kSheetColumns; ++c) EXPECT_EQ(r.cells.at(Ref(c, 1)).value, QString("H%1").arg(c));
  for (int c = 1; c <= kSheetColumns; ++c) EXPECT_FALSE(r.cells.count(Ref(c, 2))) << c;  // row 2 stays empty
  const struct {
    const char* ref;
    const char* type;
    const char* value;
  } cases[] = {
      {"B3", "", "5"},                     // a number column's number
      {"C3", "s", "=1+1"},                 // stays text, never a formula
      {"O3", "", "12.345"},
      {"P3", "", "-0.0015"},
      {"Q4", "s", "r1c17"},                // a text in a number column stays text
      {"DZ4", "s", "r1c130"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ref);
    ASSERT_TRUE(r.cells.count(c.ref));
    const Cell& cell = r.cells.at(c.ref);
    EXPECT_EQ(cell.type, c.type);
    EXPECT_EQ(cell.value, c.value);
    EXPECT_FALSE(cell.formula);
  }
  EXPECT_EQ(r.cells.at("A3").type, "");  // a date column's date is a date cell
  EXPECT_FALSE(r.cells.count("B4"));  // an empty text writes no cell
  // Cells carry their column's format: its fill, and a number column's number format.
  EXPECT_EQ(r.numberFormats.value(r.cells.at("B3").style), "#0.0");
  EXPECT_EQ(r.numberFormats.value(r.cells.at("O3").style), "##0.000");
  EXPECT_EQ(r.fills.value(r.cells.at("C3").style), "FFFFFFCC");
}

// The stored values go in whole, the column's format only shows them; a date is a number of
// days in the column's date format, so that a spreadsheet sorts and reckons with it.
TEST_F(WorkbookTest, NumbersStayWholeAndDatesAreDateCellsInTheirColumnsFormats) {
  Sheet sheet = TwoRows();
  const struct {
    int column;
    const char* text;
    double value;  // NaN: a string cell
  } cases[] = {
      {2, "24.99", 24.99},          // shown "25.0"
      {15, "7", 7},
      {16, "0.1094", 0.1094},       // shown "0.109"
      {17, "1.2345678901234567", 1.2345678901234567},
      {18, "-1.5E-03", -0.0015},
      {1, "2012-08-01 14:30:05", 41122.0 + (14 * 3600 + 30 * 60 + 5) / 86400.0},
      {1, "1899-12-30 06:00:00", 0.25},
      {1, "08/01/2012", std::nan("")},  // not a stored date: stays the text
      {1, "2012-13-01 00:00:00", std::nan("")},
  };
  const QString path = dataFolder() + "whole.xls";
  for (size_t k = 0; k < std::size(cases); ++k) {
    QStringList cells(kSheetColumns + 1);
    cells[cases[k].column] = cases[k].text;
    sheet.rows.push_back(cells);
  }
  WriteWorkbook(path, sheet);
  const ReadBack r = Read(path);
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.text);
    const Cell& cell = r.cells.at(Ref(c.column, 5 + int(k)));
    const QString format = r.numberFormats.value(cell.style);
    EXPECT_EQ(format, c.column == 1 ? kSheetDateFormat : c.column == 2 ? "#0.0" : "##0.000");
    if (std::isnan(c.value)) {
      EXPECT_EQ(cell.type, "s");
      EXPECT_EQ(cell.value, c.text);
    } else {
      EXPECT_EQ(cell.type, "");
      EXPECT_DOUBLE_EQ(cell.value.toDouble(), c.value);
    }
  }
  EXPECT_DOUBLE_EQ(SheetDate(QDateTime(QDate(1900, 3, 1), QTime(0, 0))), 61.0);
}

// A note longer than a cell holds is cut to the cell, at a character, and marked; the rows cut
// are told. Texts at the limit stay whole.
TEST_F(WorkbookTest, ATextLongerThanACellHoldsIsCutMarkedAndTold) {
  Sheet sheet = TwoRows();
  const QString atLimit(32767, 'a');
  // Two-byte characters, so that the cut falls inside one unless it looks.
  const QString over = QString(20000, QChar(0x00E9));
  sheet.rows[0][3] = atLimit;
  sheet.rows[1][3] = over;
  sheet.rows[1][4] = over;
  const QString path = dataFolder() + "long.xls";
  EXPECT_EQ(WriteWorkbook(path, sheet), std::vector<int>{4});
  const ReadBack r = Read(path);
  EXPECT_EQ(r.cells.at("C3").value, atLimit);
  for (const char* ref : {"C4", "D4"}) {
    const QString cut = r.cells.at(ref).value;
    EXPECT_TRUE(cut.endsWith(kCutMark)) << ref;
    EXPECT_LE(cut.toUtf8().size(), 32767) << ref;
    EXPECT_GT(cut.toUtf8().size(), 32760) << ref;
    EXPECT_TRUE(over.startsWith(cut.chopped(int(strlen(kCutMark))))) << ref;
  }
  EXPECT_TRUE(WriteWorkbook(dataFolder() + "short.xls", TwoRows()).empty());
}

TEST_F(WorkbookTest, WidthsFillsAndHiddenColumnsFollowTheColumnsAndTheSet) {
  const QString path = dataFolder() + "w.xls";
  WriteWorkbook(path, TwoRows());
  const ReadBack r = Read(path);
  const std::map<int, double> widths = {{1, 15}, {2, 5}, {3, 15}, {4, 5}, {6, 15}, {10, 15}, {14, 20}};
  for (const auto& [c, w] : widths) EXPECT_NEAR(r.columns.at(c).first, w + 0.71, 0.01) << c;  // the file adds the padding
  EXPECT_FALSE(r.columns.at(16).second);   // Measurements 2 is in the set
  EXPECT_TRUE(r.columns.at(17).second);    // 3 is not
  EXPECT_TRUE(r.columns.at(130).second);
  EXPECT_FALSE(r.columns.at(13).second);   // the bands before the Measurements never hide
  const std::map<int, QString> fills = {{1, "FFFFFFCC"}, {9, "FFFFFFCC"},  {10, "FFCCFFCC"}, {13, "FFCCFFCC"},
                                        {14, "FFCCCCFF"}, {27, "FFCCCCFF"}, {28, "FFFFFFFF"}, {93, "FFFFFFFF"},
                                        {94, "FFFF8080"}, {114, "FFFF8080"}, {115, "FFFFFFCC"}, {119, "FFCCFFCC"},
                                        {125, "FFCCFFCC"}, {126, "FFEFEFEF"}, {130, "FFEFEFEF"}};
  for (const auto& [c, rgb] : fills) EXPECT_EQ(r.fills.value(r.columnStyle[size_t(c)]), rgb) << c;
}

// Every column of the Data View's table after its leading one reaches the sheet while "All
// fields" shows them: its heading, its cell of the marked row in its kind and format, its fill
// and its width; and the sheet holds no column the table does not.
TEST_F(WorkbookTest, EveryShownColumnOfTheDataViewTableReachesTheSheet) {
  using dataview::Kind;
  using dataview::kColumnTable;
  const int columns = int(std::size(kColumnTable));
  Sheet sheet = DataViewSheet();
  QStringList cells(columns);
  for (int c = 1; c < columns; ++c) {
    const Kind kind = kColumnTable[c].kind;
    cells[c] = kind == Kind::Date ? "2012-08-01 14:30:05" : kind == Kind::Number ? QString::number(c + 0.25) : QString("t%1").arg(c);
  }
  sheet.rows.push_back(cells);
  dataview::SetTicks all{};
  all[1] = true;
  sheet.columnList = dataview::BuiltInColumnList(all);
  const QString path = dataFolder() + "all.xls";
  WriteWorkbook(path, sheet);
  const ReadBack r = Read(path);

  for (int c = 1; c < columns; ++c) {
    const dataview::ColumnRow& row = kColumnTable[c];
    SCOPED_TRACE(::testing::Message() << "grid column " << c << " " << row.heading);
    ASSERT_TRUE(r.cells.count(Ref(c, 1)));
    EXPECT_EQ(r.cells.at(Ref(c, 1)).value, QString::fromLatin1(row.heading));
    ASSERT_TRUE(r.cells.count(Ref(c, 3)));
    const Cell& cell = r.cells.at(Ref(c, 3));
    const QString format = r.numberFormats.value(cell.style);
    switch (row.kind) {
      case Kind::Date:
        EXPECT_EQ(cell.type, "");
        EXPECT_DOUBLE_EQ(cell.value.toDouble(), SheetDate(QDateTime(QDate(2012, 8, 1), QTime(14, 30, 5))));
        EXPECT_EQ(format, kSheetDateFormat);
        break;
      case Kind::Number:
        EXPECT_EQ(cell.type, "");
        EXPECT_DOUBLE_EQ(cell.value.toDouble(), c + 0.25);
        EXPECT_EQ(format, QString::fromLatin1(row.format));
        break;
      case Kind::Text:
        EXPECT_EQ(cell.type, "s");
        EXPECT_EQ(cell.value, cells[c]);
        EXPECT_EQ(format, "");
        break;
    }
    ASSERT_TRUE(r.columns.count(c));
    EXPECT_FALSE(r.columns.at(c).second) << "hidden";
    if (row.sheetWidthChars > 0) EXPECT_NEAR(r.columns.at(c).first, row.sheetWidthChars + 0.71, 0.01);
    EXPECT_EQ(r.fills.value(r.columnStyle[size_t(c)]), QString("FF%1").arg(row.sheetFill, 6, 16, QChar('0')).toUpper());
  }
  EXPECT_FALSE(r.cells.count(Ref(columns, 1))) << "a heading past the table";
  EXPECT_EQ(r.columns.rbegin()->first, columns - 1);
}

TEST_F(WorkbookTest, NamesHeldTargetsAndAFailedSaveLeavesNoFile) {
  const QDateTime first(QDate(2012, 8, 1), QTime(14, 30, 5));
  EXPECT_EQ(StandardWorkbookName("/d/Excel", first), "/d/Excel/20120801_143005.xls");
  EXPECT_EQ(ProposedWorkbookName(first), "120801_1430.xls");

  const QString path = dataFolder() + "held.xls";
  EXPECT_FALSE(WorkbookHeld(path));
  QFile(dataFolder() + ".~lock.held.xls#").open(QIODevice::WriteOnly);
  EXPECT_TRUE(WorkbookHeld(path));

  const QString missing = dataFolder() + "no such folder/x.xls";
  EXPECT_THROW(WriteWorkbook(missing, TwoRows()), rt::RuntimeError);
  EXPECT_FALSE(QFile::exists(missing));
  EXPECT_FALSE(QFile::exists(missing + ".writing"));
  EXPECT_EQ(gSubtask, kStageSave);
}

}  // namespace
