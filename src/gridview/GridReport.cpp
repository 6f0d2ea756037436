/*
 * Builds one rich-text document from a folder of saved grid images and holds the name tables that
 * go with it. ReportFiles fixes both which images the report needs and their order. BuildReport
 * walks that list, looks each name up in the folder and inserts what it finds after the caption.
 * ImagesOf reads the image names back out of a finished document.
 */
#include "gridview/GridReport.h"

#include <QFileInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"

namespace gridreport {

const std::vector<ImageName>& ChartImages() {
  static const std::vector<ImageName> names = {
      {"graSensorLevel", "SenLevel"},    {"graSensorLevelPhase", "SenLPhase"}, {"graSensorLoss", "SenLoss"},
      {"graColloidLoss", "ColLoss"},     {"graLossResidual", "LosResid"},      {"GraTransducerLoss", "TranLoss"},
      {"graColloidAttenuation", "ColAtten"}, {"graTimeofFlight", "TimeFlit"}};
  return names;
}

const std::vector<ImageName>& MapImages() {
  static const std::vector<ImageName> names = {
      {"picAttNo", "AttNo.bmp"}, {"picNextMask", "NextMask.bmp"}, {"picNoPulses", "NoPulses.bmp"},
      {"picSN", "SN.bmp"},       {"PicStatus", "Status.bmp"},     {"picStatusVelocity", "StatusVelocity.bmp"},
      {"picThisMask", "ThisMask.bmp"}, {"picResidual", "Residual.bmp"}};
  return names;
}

const QStringList& TestDataChartFiles() {
  static const QStringList names = {"SenLevel.png", "SenLoss.png",  "Colloss.png",  "Losresid.png",
                                    "Timeflit.png", "TranLoss.png", "ColAtten.png", "SenLPhase.png"};
  return names;
}

const QStringList& ReportFiles() {
  static const QStringList names = {"nextMask.bmp", "NoPulses.bmp", "AttNo.bmp",    "status.bmp",  "sn.bmp",
                                    "residual.bmp", "colAtten.png", "Tranloss.png", "TimeFlit.png",
                                    "LosResid.png", "colLoss.png",  "senloss.png",  "senlevel.png"};
  return names;
}

QString CaptionLine(const QString& sampleTitle, const QString& versionText) {
  // The clock is read once, so the date and the time in the line belong to the same moment.
  const QDateTime now = clk::Now();
  return QStringLiteral("Test data - ") + rt::FormatDate(now, QStringLiteral("Short Date")) + QStringLiteral("  ") +
         rt::FormatDate(now, QStringLiteral("Long Time")) + QStringLiteral(" - ") + sampleTitle +
         QStringLiteral(" - ") + versionText;
}

ReportBuild BuildReport(const QString& folder, const QString& caption) {
  ReportBuild out;
  auto doc = std::make_unique<QTextDocument>();
  QTextCursor cursor(doc.get());
  cursor.insertText(caption);
  for (const QString& name : ReportFiles()) {
    // The spelling in the list can differ in case from the name an image is saved under, "sn.bmp"
    // here against "SN.bmp" in MapImages, so the path comes from FindFile and not from joining the
    // two strings.
    const QString path = paths::FindFile(folder, name);
    // One missing image ends the build with a null document, because the document moves into the
    // result only after the loop. Names already added to unreadable stay there.
    if (!QFileInfo(path).isFile()) {
      out.missing = name;
      return out;
    }
    QImage image;
    if (!image.load(path)) {
      out.unreadable << name;
      continue;
    }
    // The resource is registered under the same name the format carries, which is how the document
    // finds the picture to draw.
    doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(image.width());
    format.setHeight(image.height());
    cursor.insertImage(format);
  }
  out.document = std::move(doc);
  return out;
}

QStringList ImagesOf(const QTextDocument& document) {
  QStringList out;
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      // An inserted image is a character with an image format. Characters share a fragment only
      // when their formats are equal, so images with different names give one entry each.
      const QTextCharFormat f = it.fragment().charFormat();
      if (f.isImageFormat()) out << f.toImageFormat().name();
    }
  return out;
}

}  // namespace gridreport
