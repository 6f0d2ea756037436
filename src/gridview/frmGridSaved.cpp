// The grid window's saved images: "All Graphs" writes them into the program folder and
// shows them in the test-data window; the report gathers them into one document.
#include <QApplication>
#include <QBuffer>
#include <QPushButton>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextDocumentWriter>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "gridview/GridReport.h"
#include "records/RecordsState.h"
#include "state/gridview/GridViewState.h"
#include "gridview/frmGrid.h"
#include "gridview/frmTstData.h"
#include "platform/Chart.h"
#include "platform/NumberForms.h"
#include "platform/Hourglass.h"
#include "platform/Paths.h"
#include "platform/Picture.h"

namespace {

// The file's existing spelling when there is one, so each name stays one file.
QString ProgramFileBase(const QString& base, const QString& ext) {
  const QString path = paths::ProgramFile(base + ext);
  return path.left(path.size() - ext.size());
}

}  // namespace

void frmGrid::mnuVAllGraphs_Click() {
  const QString procedure = QStringLiteral("mnuVAllGraphs_Click");
  paths::EnsureFolder(paths::ProgramFolder());
  for (const gridreport::ImageName& n : gridreport::ChartImages())
    Step(objectName(), procedure, [&] {
      ui::Chart* c = chart(QString::fromLatin1(n.view));
      if (!c) rt::Raise(rt::ErrObjectVariable);
      c->setDrawMode(2);
      c->setImageFile(ProgramFileBase(QString::fromLatin1(n.file), QStringLiteral(".png")));
      c->setDrawMode(6);
    });
  for (const gridreport::ImageName& n : gridreport::MapImages())
    Step(objectName(), procedure, [&] {
      ui::Picture* p = picture(QString::fromLatin1(n.view));
      if (!p) rt::Raise(rt::ErrObjectVariable);
      if (!p->SaveBmp(paths::ProgramFile(QString::fromLatin1(n.file))))
        rt::Raise(rt::ErrPathFileAccess, QStringLiteral("Path/File access error"));
    });
  if (auto* shown = ui::Forms::loaded<frmTstData>()) shown->ctl<QPushButton>("cmdClose")->click();
  ui::Forms::get<frmTstData>().show();
}

void frmGrid::SaveAllGraphsToWord() {
  const QString procedure = QStringLiteral("ExportToExcel");
  ui::Hourglass pointer;
  gSubtask = QStringLiteral("SaveAllGraphsToWord routine");
  gSubtask = QStringLiteral("Assign references");
  gridreport::ReportBuild built =
      gridreport::BuildReport(paths::ProgramFolder(), gridreport::CaptionLine(SampleTitle, QStringLiteral("Version 4.4.333 ")));
  // A missing image ends the report: nothing is saved.
  if (!built.document) return;
  if (!built.unreadable.isEmpty())
    ReportError(objectName(), procedure, rt::ErrPathFileAccess,
                QStringLiteral("These images could not be read and were left out: ") +
                    built.unreadable.join(QStringLiteral(", ")),
                gSubtask);
  gSubtask = QStringLiteral("Creating filename for data");
  gSubtask = QStringLiteral("Saving worksheet");
  Step(objectName(), procedure, [&] {
    // Written aside and put in place whole, so a failed save leaves the earlier report.
    // The writer closes its device, so it writes to memory first.
    QBuffer odt;
    QTextDocumentWriter writer(&odt, "odf");
    QSaveFile file(paths::DataFile(QStringLiteral("AllGraphs.odt")));
    if (!writer.write(built.document.get()) || !file.open(QIODevice::WriteOnly) ||
        file.write(odt.data()) != odt.data().size() || !file.commit())
      rt::Raise(rt::ErrPathFileAccess, QStringLiteral("Path/File access error: AllGraphs.odt could not be written"));
  });
}
