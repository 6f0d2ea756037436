#pragma once
// The saved grid images: which graph and map goes to which file, the caption line, and the
// report document built from the files "All Graphs" wrote.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QTextDocument;

namespace gridreport {

struct ImageName {
  const char* view;  // the chart or map of the grid window
  const char* file;  // without extension for a chart (the chart adds .png and .svg)
};
// "All Graphs", in its order: eight charts, then eight maps.
const std::vector<ImageName>& ChartImages();
const std::vector<ImageName>& MapImages();
// The test-data window's eight chart images, Image1(0) to Image1(7), as it spells them.
const QStringList& TestDataChartFiles();
// The thirteen images of the report, in the report's order, as it spells them.
const QStringList& ReportFiles();

// "Test data - <date>  <time> - <sample> - <version text>".
QString CaptionLine(const QString& sampleTitle, const QString& versionText);

struct ReportBuild {
  std::unique_ptr<QTextDocument> document;  // null when an image is missing
  QString missing;                          // the first image not found
  QStringList unreadable;                   // images found but not readable, left out
};
// The caption line, then each image of `folder` (names folded) as an inline picture.
ReportBuild BuildReport(const QString& folder, const QString& caption);
// The images of the document in order: their resource names.
QStringList ImagesOf(const QTextDocument& document);

}  // namespace gridreport
