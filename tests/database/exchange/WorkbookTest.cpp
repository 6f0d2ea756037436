// The workbook read back: unzipped with zlib, its XML read with QXmlStreamReader.
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <cstring>
#include <map>

#include "database/exchange/Workbook.h"
#include "database/exchange/ZipEntries.h"
#include "platform/RuntimeError.h"
#include "support/Fixture.h"

namespace {

using namespace exchange;

struct Cell {
  QString type;   // "s" shared string, "" number
  QString value;  // the number's text or the string itself
  int style = 0;
  bool formula = false;
};

struct ReadBack {
  std::map<QString, Cell> cells;  // "A1"
  std::map<int, std::pair<double, bool>> columns;  // column (1-based): width, hidden
  std::vector<int> columnStyle;                    // style of column c
  QStringList fills;                               // fgColor rgb of each cellXfs entry's fill
  QStringList numberFormats;                       // format code of each cellXfs entry ("" built in)
};

ReadBack Read(const QString& path) {
  ReadBack r;
  const QMap<QString, QByteArray> zip = ziptest::Entries(path);
  QStringList shared;
  {
    QXmlStreamReader x(zip.value("xl/sharedStrings.xml"));
    QString current;
    while (!x.atEnd()) {
      x.readNext();
      if (x.isStartElement() && x.name() == u"si") current.clear();
      if (x.isStartElement() && x.name() == u"t") current += x.readElementText();
      if (x.isEndElement() && x.name() == u"si") shared << current;
    }
  }
  {
    QXmlStreamReader x(zip.value("xl/styles.xml"));
    QStringList fillColors;
    std::map<int, QString> codes;
    bool inFills = false, inXfs = false;
    while (!x.atEnd()) {
      x.readNext();
      if (x.isStartElement()) {
        const auto n = x.name();
        if (n == u"fills") inFills = true;
        if (n == u"cellXfs") inXfs = true;
        if (n == u"numFmt") codes[x.attributes().value("numFmtId").toInt()] = x.attributes().value("formatCode").toString();
        if (inFills && n == u"fill") fillColors << QString();
        if (inFills && n == u"fgColor") fillColors.back() = x.attributes().value("rgb").toString();
        if (inXfs && n == u"xf") {
          r.fills << fillColors.value(x.attributes().value("fillId").toInt());
          r.numberFormats << codes[x.attributes().value("numFmtId").toInt()];
        }
      }
      if (x.isEndElement() && x.name() == u"fills") inFills = false;
      if (x.isEndElement() && x.name() == u"cellXfs") inXfs = false;
    }
  }
  QXmlStreamReader x(zip.value("xl/worksheets/sheet1.xml"));
  QString ref;
  r.columnStyle.assign(kSheetColumns + 1, -1);
  while (!x.atEnd()) {
    x.readNext();
    if (!x.isStartElement()) continue;
    const auto a = x.attributes();
    if (x.name() == u"col") {
      for (int c = a.value("min").toInt(); c <= a.value("max").toInt(); ++c) {
        r.columns[c] = {a.value("width").toDouble(), a.value("hidden").toInt() == 1};
        if (c <= kSheetColumns) r.columnStyle[size_t(c)] = a.value("style").toInt();
      }
    } else if (x.name() == u"c") {
      ref = a.value("r").toString();
      r.cells[ref] = {a.value("t").toString(), QString(), a.value("s").toInt(), false};
    } else if (x.name() == u"f") {
      r.cells[ref].formula = true;
    } else if (x.name() == u"v") {
      Cell& c = r.cells[ref];
      c.value = x.readElementText();
      if (c.type == "s") c.value = shared.value(c.value.toInt());
    }
  }
  return r;
}

QString Ref(int column, int row) {
  QString letters;
  for (int c = column; c > 0; c = (c - 1) / 26) letters.prepend(QChar('A' + (c - 1) % 26));
  return letters + QString::number(row);
}

class WorkbookTest : public AppTest {
 protected:
  static Sheet TwoRows() {
    Sheet s;
    for (int c = 1; c <= kSheetColumns; ++c) {
      s.columns[size_t(c)].heading = QString("H%1").arg(c);
      s.columns[size_t(c)].number = c == 2 || c >= 15;
      if (s.columns[size_t(c)].number) s.columns[size_t(c)].numberFormat = c == 2 ? "#0.0" : "##0.000";
    }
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
      {"A3", "s", "2012-08-01 14:30:05"},  // a date column keeps its text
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
  EXPECT_FALSE(r.cells.count("B4"));  // an empty text writes no cell
  // Cells carry their column's format: its fill, and a number column's number format.
  EXPECT_EQ(r.numberFormats.value(r.cells.at("B3").style), "#0.0");
  EXPECT_EQ(r.numberFormats.value(r.cells.at("O3").style), "##0.000");
  EXPECT_EQ(r.fills.value(r.cells.at("C3").style), "FFFFFFCC");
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
