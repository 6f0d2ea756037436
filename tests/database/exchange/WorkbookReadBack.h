/*
 * Reads a workbook file back into plain maps and lists that a test can compare with what it wrote.
 * Read takes the zip's entries and goes through the shared strings, then the styles, then the
 * first sheet, in which cells point to strings and styles by index. A cell's style number is
 * therefore the index into both fills and numberFormats. Ref turns column and row numbers into the
 * "A1" form under which cells are kept.
 */
#pragma once
// A workbook read back: unzipped with zlib, its XML read with QXmlStreamReader.
#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <map>
#include <vector>

#include "database/exchange/Workbook.h"
#include "database/exchange/ZipEntries.h"

namespace workbooktest {

using exchange::kSheetColumns;

struct Cell {
  QString type;   // "s" shared string, "" number
  QString value;  // the number's text or the string itself
  int style = 0;
  bool formula = false;
};

struct ReadBack {
  std::map<QString, Cell> cells;  // "A1"
  std::map<int, std::pair<double, bool>> columns;  // column (1-based): width, hidden
  // Index 0 is unused, and -1 marks a column the sheet does not describe.
  std::vector<int> columnStyle;                    // style of column c
  QStringList fills;                               // fgColor rgb of each cellXfs entry's fill
  QStringList numberFormats;                       // format code of each cellXfs entry ("" built in)
};

inline ReadBack Read(const QString& path) {
  ReadBack r;
  const QMap<QString, QByteArray> zip = ziptest::Entries(path);
  QStringList shared;
  {
    QXmlStreamReader x(zip.value("xl/sharedStrings.xml"));
    QString current;
    while (!x.atEnd()) {
      x.readNext();
      if (x.isStartElement() && x.name() == u"si") current.clear();
      // Appended, because one shared string may be split into several runs, each with its own text
      // element.
      if (x.isStartElement() && x.name() == u"t") current += x.readElementText();
      if (x.isEndElement() && x.name() == u"si") shared << current;
    }
  }
  {
    QXmlStreamReader x(zip.value("xl/styles.xml"));
    QStringList fillColors;
    std::map<int, QString> codes;
    // Fill and xf elements also occur in other parts of a style sheet; counting those would shift
    // the indexes.
    bool inFills = false, inXfs = false;
    while (!x.atEnd()) {
      x.readNext();
      if (x.isStartElement()) {
        const auto n = x.name();
        if (n == u"fills") inFills = true;
        if (n == u"cellXfs") inXfs = true;
        if (n == u"numFmt") codes[x.attributes().value("numFmtId").toInt()] = x.attributes().value("formatCode").toString();
        // An empty entry is added first, so a fill without a foreground colour still keeps its
        // place.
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
      // One col element may cover a range of columns, which is spread out here.
      for (int c = a.value("min").toInt(); c <= a.value("max").toInt(); ++c) {
        r.columns[c] = {a.value("width").toDouble(), a.value("hidden").toInt() == 1};
        if (c <= kSheetColumns) r.columnStyle[size_t(c)] = a.value("style").toInt();
      }
    } else if (x.name() == u"c") {
      // Kept for the formula and value elements that follow inside the same cell.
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

inline QString Ref(int column, int row) {
  QString letters;
  // Letters run from 1 to 26 with no zero, hence the minus one: 130 gives Z, then 129 / 26 = 4
  // gives D, so "DZ".
  for (int c = column; c > 0; c = (c - 1) / 26) letters.prepend(QChar('A' + (c - 1) % 26));
  return letters + QString::number(row);
}

}  // namespace workbooktest
