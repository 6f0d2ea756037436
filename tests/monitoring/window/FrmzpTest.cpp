// The monitoring window offscreen: its load (the selection, the View menu by model, the
// database format), the choice of a saved query, the stacked layout and the bound charts,
// Close and the title bar, View > "On-line/Continuous data", the File items, the size chart's
// click and the run's roll-over of the attenuation chart.
#include <QChart>
#include <QDir>
#include <QMenu>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>

#include "FrmzpFixture.h"
#include "monitoring/MonitoringLayout.h"
#include "monitoring/MonitoringReport.h"
#include "platform/Shell.h"

namespace {

using namespace monitoring;

TEST_F(FrmzpTest, LoadsTodaysRecordsOldestFirstWithTheirStatistics) {
  frmzp& w = open();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.caption(), "Continuous Monitoring");
  QStringList listed;
  for (int i = 0; i < w.cmbQueryName()->count(); ++i) listed << w.cmbQueryName()->itemText(i);
  EXPECT_EQ(listed.join('|').toStdString(), "Data|~DemoQuery|~Last Experiment|~Today");
  EXPECT_EQ(w.cmbQueryName()->currentText(), "~Today");
  ASSERT_EQ(w.Data1.recordCount(), 5);
  EXPECT_EQ(w.Data1.rowAt(0).value("Measurement Date").toString(), "2026-03-14 10:00:00");
  EXPECT_EQ(text(w, "txtNumberMeasurements"), " 5");
  EXPECT_EQ(text(w, "txtZetaAve"), "-0.5");  // (10 + 30 - 20 - 22) / 4: the record without a zeta left out
  EXPECT_EQ(text(w, "txtZetaStDev"), "20.50");
  EXPECT_EQ(text(w, "txtpHAve"), "7.6");
  EXPECT_EQ(w.ctl<QLabel>("lblTimeMonitoringStart")->text(), "03/14/2026 10:00:00 AM");
  EXPECT_EQ(w.chart(kZeta)->DisplayCode(1), 1);
  // The design's charts lie at 100 twips, but for the porosity and pore-size charts.
  EXPECT_NEAR(ui::twipsGeometry(w.chart(kPsd)).left(), 100, 15);
  EXPECT_EQ(ui::twipsGeometry(w.chart(kPorosity)).left(), 0);
  // The data strip at the window's foot, below the charts rather than over the last one.
  const QRect strip = w.ctl<QWidget>("Data1")->geometry();
  EXPECT_EQ(ui::twipsGeometry(w.ctl<QWidget>("Data1")).size(), QSize(2400, 345));
  EXPECT_LE(strip.bottom(), w.client()->height());
  EXPECT_GE(strip.top(), w.findChild<QWidget*>("scrCharts")->geometry().bottom());
  // configureForm: the lower half of the 1024 x 768 screen, 440 twips up.
  const QRect g = ui::twipsGeometry(&w);
  EXPECT_EQ(g.left(), 0);
  EXPECT_NEAR(g.top(), 5760 - 440, 15);
  // As wide as the screen, frame and all, so the client needs no bar to scroll it sideways.
  EXPECT_EQ(ui::frameGeometryOf(&w).width(), 1024);
  EXPECT_FALSE(w.findChild<QScrollArea*>("qt_client_scroller"));
  EXPECT_NEAR(g.height(), 5760, 15);
}

TEST_F(FrmzpTest, TodayWithoutRecordsShowsTheDemoQuery) {
  clk::SetNow(monfixture::Morning().addDays(1));
  frmzp& w = open();
  EXPECT_EQ(w.cmbQueryName()->currentText(), "~DemoQuery");
  EXPECT_EQ(w.recordSource().sql, "~DemoQuery");
  EXPECT_EQ(w.Data1.recordCount(), 5);
}

TEST_F(FrmzpTest, TheViewItemsAtLoadFollowTheModelAndTheDesignBoxes) {
  tickMain(MainCtl::ChkCVp, true);
  tickMain(MainCtl::ChkConductivity, true);
  {
    frmzp& w = open();
    EXPECT_EQ(tickedCharts(w), (std::vector<int>{kZeta, kConductivity}));
    for (int c = 0; c < kCharts; ++c) EXPECT_TRUE(w.menu(Charts()[size_t(c)].item)->isVisible());
  }
  ui::Forms::unload<frmzp>();
  clk::DoEvents();
  gModelCode = "W0";
  frmzp& w = open();
  EXPECT_EQ(tickedCharts(w), (std::vector<int>{kZeta, kPorosity, kPoreSize}));
  QStringList visible;
  for (QAction* a : w.menu("mnuView")->menu()->actions())
    if (a->isVisible()) visible << (a->isSeparator() ? QString("-") : a->text());
  EXPECT_EQ(visible.join('|').toStdString(), "Zeta Potential|Porosity%|Pore Size|-|Minimize form");
}

// With none of the main window's boxes ticked the window still opens on charts: those of
// what its records hold ("Rel" 1 with a dispersed phase, 2 and 4), and once the operator
// has chosen in the View menu, that choice.
TEST_F(FrmzpTest, WithoutTheDesignBoxesItOpensOnTheChartsOfItsRecordsOrTheLastChoice) {
  {
    frmzp& w = open();
    EXPECT_EQ(tickedCharts(w), (std::vector<int>{kPsd, kAtten, kZeta, kConductivity}));
    for (int c : tickedCharts(w)) EXPECT_FALSE(w.chart(c)->isHidden());
    for (int c : {kPsd, kAtten, kConductivity}) w.menu(Charts()[size_t(c)].item)->trigger();
    w.menu("mnuVVelocity")->trigger();
    EXPECT_EQ(tickedCharts(w), (std::vector<int>{kZeta, kVelocity}));
  }
  ui::Forms::unload<frmzp>();
  clk::DoEvents();
  frmzp& w = open();
  EXPECT_EQ(tickedCharts(w), (std::vector<int>{kZeta, kVelocity}));
  // Unticked to the last one by the operator, the window stays as asked.
  for (int c : {kZeta, kVelocity}) w.menu(Charts()[size_t(c)].item)->trigger();
  EXPECT_TRUE(tickedCharts(w).empty());
  for (int c = 0; c < kCharts; ++c) EXPECT_TRUE(w.chart(c)->isHidden());
}

TEST_F(FrmzpTest, ADatabaseItCannotReadIsReportedAndTheWindowOpensEmpty) {
  const struct {
    const char* format;
    bool dbFile;  // data_sys.mdb present
    int records;
  } cases[] = {{"Access 4.3", false, 5}, {"Access", false, 0}, {"Access", true, 0}, {"access", false, 0},
               {"Access 97", false, 0}};
  int expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    gAccessFormat = c.format;
    const QString sys = dataFolder() + "data_sys.mdb";
    QFile::remove(sys);
    if (c.dbFile) {
      db::Connection created(sys, db::Connection::CreateNew);
      dbschema::CreateSchema(created, false);
    }
    const bool reported = QLatin1String(c.format) != QLatin1String("Access 4.3") && !c.dbFile;
    if (reported) ++expected;
    expectReports(expected);
    frmzp& w = open();
    EXPECT_EQ(w.Data1.recordCount(), c.records);
    EXPECT_EQ(text(w, "txtNumberMeasurements"), QString(" %1").arg(c.records));
    EXPECT_EQ(int(reports().size()), expected);
    if (reported) {
      EXPECT_EQ(reports().back().objectName, "frmzp");
      EXPECT_EQ(reports().back().procedureText, "frmzp.Form_Load");
    }
    ui::Forms::unload<frmzp>();
    clk::DoEvents();
  }
}

TEST_F(FrmzpTest, ChoosingTheLastExperimentShowsItsRecordsAndCaption) {
  frmzp& w = open();
  w.cmbQueryName()->setCurrentIndex(w.cmbQueryName()->findText("~Last Experiment"));
  EXPECT_EQ(w.caption(), "On-Line Monitoring  - ~Last Experiment");
  EXPECT_EQ(w.Data1.recordCount(), 2);
  EXPECT_EQ(text(w, "txtNumberMeasurements"), " 2");
  EXPECT_EQ(text(w, "txtZetaAve"), "-21.0");
  EXPECT_EQ(text(w, "txtpHAve"), "8.0");  // the record without a pH left out
  EXPECT_EQ(w.ctl<QLabel>("lblTimeMonitoringStart")->text(), "last expoeriment");
}

TEST_F(FrmzpTest, TheTickedChartsStackWithTheirBoxesAndShowEveryRecord) {
  frmzp& w = open();
  w.show();
  for (int c = 0; c < kCharts; ++c) w.setViewTicked(c, false);
  for (int c : {kZeta, kAtten, kPoreSize}) w.setViewTicked(c, true);
  w.ReformatGraphs();
  std::array<bool, kCharts> ticked{};
  for (int c : {kZeta, kAtten, kPoreSize}) ticked[size_t(c)] = true;
  int below = 0;  // the foot of the chart above
  for (int c = 0; c < kCharts; ++c) {
    SCOPED_TRACE(Charts()[size_t(c)].chart);
    ui::Chart* g = w.chart(c);
    EXPECT_EQ(!g->isHidden(), ticked[size_t(c)]);
    for (const StatisticBoxes& row : Charts()[size_t(c)].rows)
      EXPECT_EQ(!w.box(row.average)->isHidden(), ticked[size_t(c)]);
    if (!ticked[size_t(c)]) continue;
    // In stacking order, each as high as its axes need, its boxes beside it in its rows.
    const QRect r = g->geometry();
    EXPECT_EQ(r.top(), below);
    EXPECT_GE(r.height(), g->readableHeight());
    below = r.bottom() + 1;
    const auto& rows = Charts()[size_t(c)].rows;
    for (size_t k = 0; k < rows.size(); ++k) {
      const QRect average = w.box(rows[k].average)->geometry(), deviation = w.box(rows[k].deviation)->geometry();
      EXPECT_GT(average.left(), r.right());
      EXPECT_GT(deviation.left(), average.right());
      EXPECT_NEAR(ui::twipsGeometry(w.box(rows[k].average)).top() - ui::twipsGeometry(g).top(), 400 * int(k) + 100, 15);
    }
  }
  EXPECT_EQ(w.ctl<QWidget>("txtAverage")->x(), w.box("txtZetaAve")->x());
  EXPECT_EQ(w.ctl<QWidget>("txtAbsAverDev")->x(), w.box("txtZetaStDev")->x());
  // Bound: one point a record, a missing value flagged, the points named by their dates.
  ui::Chart* atten = w.chart(kAtten);
  EXPECT_EQ(atten->NumSets(), 3);
  EXPECT_EQ(atten->NumPoints(), 5);
  EXPECT_EQ(atten->LegendText(2), "A10");
  EXPECT_EQ(atten->BottomTitle(), "Measurement Date");
  EXPECT_EQ(atten->PointLabel(5), "2026-03-14 10:06:00");
  ui::Chart* zeta = w.chart(kZeta);
  ASSERT_EQ(zeta->NumSets(), 1);
  EXPECT_EQ(zeta->pointFlag(1, 3), 1);
  EXPECT_EQ(zeta->pointValue(1, 4), -20);
  EXPECT_EQ(zeta->pointX(1, 4), 4);
  // The pore-size chart binds its field once shown; the porosity chart, never shown, has none.
  EXPECT_EQ(w.chart(kPoreSize)->NumSets(), 1);
  EXPECT_EQ(w.chart(kPorosity)->NumSets(), 0);
  // A View click turns its tick over and lays the window out again.
  w.menu("mnuVPorosity")->trigger();
  EXPECT_TRUE(w.viewTicked(kPorosity));
  EXPECT_FALSE(w.chart(kPorosity)->isHidden());
  EXPECT_EQ(w.chart(kPorosity)->NumSets(), 1);
  EXPECT_EQ(w.chart(kPorosity)->NumPoints(), 5);
  w.menu("mnuVAtten")->trigger();
  EXPECT_FALSE(w.viewTicked(kAtten));
  EXPECT_TRUE(w.chart(kAtten)->isHidden());
}

TEST_F(FrmzpTest, ARequeryFillsTheShownChartsAndLeavesTheStatistics) {
  frmzp& w = open();
  w.show();
  w.setViewTicked(kZeta, true);
  w.ReformatGraphs();
  {
    db::Connection c(gDatabasePath);
    monfixture::AddMeasurement(c, monfixture::Experiment2(), 420, "004", 50.0, 8.5, 0.75, 24.0);
  }
  w.Requery();
  EXPECT_EQ(w.Data1.recordCount(), 6);
  EXPECT_EQ(w.chart(kZeta)->NumPoints(), 6);
  EXPECT_EQ(text(w, "txtNumberMeasurements"), " 5");
  w.ctl<QPushButton>("cmdStatistics")->click();
  EXPECT_EQ(text(w, "txtNumberMeasurements"), " 6");
}

TEST_F(FrmzpTest, TheReportsReadRefillsTheChartsThatNoLongerShowTheRecords) {
  frmzp& w = open();
  w.show();
  w.setViewTicked(kZeta, true);
  w.setViewTicked(kAtten, true);
  w.ReformatGraphs();
  ASSERT_EQ(w.chart(kAtten)->NumPoints(), 5);
  const double first = w.chart(kZeta)->pointValue(1, 1);
  // The run's roll-over leaves the attenuation chart with points of its own.
  ui::Chart* g = w.chart(kAtten);
  g->setNumPoints(300);
  w.RollOverAttenuation();
  w.WriteExcelFiles();
  EXPECT_EQ(g->NumPoints(), 5) << "the same records, and the rolled-over chart shows them again";
  EXPECT_EQ(w.chart(kZeta)->pointValue(1, 1), first);
  {
    db::Connection c(gDatabasePath);
    monfixture::AddMeasurement(c, monfixture::Experiment2(), 420, "004", 50.0, 8.5, 0.75, 24.0);
  }
  w.WriteExcelFiles();
  EXPECT_EQ(w.Data1.recordCount(), 6);
  for (int c : {kZeta, kAtten}) EXPECT_EQ(w.chart(c)->NumPoints(), 6) << c;
  EXPECT_EQ(w.chart(kZeta)->pointValue(1, 6), 50.0);
  w.ctl<QPushButton>("cmdStatistics")->click();
  EXPECT_EQ(text(w, "txtNumberMeasurements"), " 6");
}

TEST_F(FrmzpTest, CloseHidesAndTheTitleBarUnloadsWithTheItemKeepingItsTick) {
  main().menu("mnuVOnline")->trigger();
  ASSERT_TRUE(ui::Forms::isLoaded<frmzp>());
  frmzp& w = open();
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(main().menu("mnuVOnline")->isChecked());
  w.ctl<QPushButton>("cmdClose")->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(ui::Forms::isLoaded<frmzp>());
  EXPECT_FALSE(main().menu("mnuVOnline")->isChecked());

  main().menu("mnuVOnline")->trigger();
  ASSERT_TRUE(open().isVisible());
  open().close();
  clk::DoEvents();
  EXPECT_FALSE(ui::Forms::isLoaded<frmzp>());
  EXPECT_TRUE(main().menu("mnuVOnline")->isChecked());
  // The next click hides the window, loading it anew; the one after shows it.
  main().menu("mnuVOnline")->trigger();
  EXPECT_TRUE(ui::Forms::isLoaded<frmzp>());
  EXPECT_FALSE(open().isVisible());
  EXPECT_FALSE(main().menu("mnuVOnline")->isChecked());
  main().menu("mnuVOnline")->trigger();
  EXPECT_TRUE(open().isVisible());
  EXPECT_TRUE(main().menu("mnuVOnline")->isChecked());
}

TEST_F(FrmzpTest, TheMainItemTicksTheChartsFromTheDesignBoxesAndKeepsTheSelection) {
  tickMain(MainCtl::ChkAttenuation, true);
  frmzp& w = open();
  for (int c : {kPsd, kSoundSpeed, kVelocity, kFitError, kPorosity}) w.setViewTicked(c, true);
  const dbaccess::RecordSource handed{"SELECT * FROM \"Data\" WHERE \"Rel\" = ? ORDER BY \"Measurement Date\"", {"004"}};
  w.setRecordSource(handed);
  w.setQueryText("My data selection");
  tickMain(MainCtl::ChkCVp, true);
  main().menu("mnuVOnline")->trigger();
  EXPECT_TRUE(w.isVisible());
  // Zeta and attenuation from the boxes; porosity and pore size as they were.
  EXPECT_EQ(tickedCharts(w), (std::vector<int>{kAtten, kZeta, kPorosity}));
  EXPECT_EQ(w.cmbQueryName()->currentText(), "My data selection");
  EXPECT_EQ(w.recordSource().sql, handed.sql);
  EXPECT_EQ(w.Data1.recordCount(), 2);
  EXPECT_FALSE(w.chart(kAtten)->isHidden());
  main().menu("mnuVOnline")->trigger();
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(main().menu("mnuVOnline")->isChecked());
}

TEST_F(FrmzpTest, SaveAsCopiesOnlyUnderAPlainName) {
  const struct {
    const char* name;
    bool copied;
    const char* message;  // the last box's text starts so; "" for none
  } cases[] = {
      {"trend1", true, "Your report has been successfully saved as Excel file "},
      {"..", false, "\"..\" is not a plain file name."},
      {"a/b", false, "\"a/b\" is not a plain file name."},
      {"a\x01" "b", false, "\"a\x01" "b\" is not a plain file name."},
      {"", false, ""},
  };
  frmzp& w = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    op->clear();
    op->answerText(c.name);
    w.mnuSaveAsExcel_Click();
    const QString target = QDir(frmzp::ExcelFolder()).filePath(QString(c.name) + ".csv");
    EXPECT_EQ(QFile::exists(target), c.copied);
    ASSERT_FALSE(op->asked().empty());
    EXPECT_EQ(op->asked().front().text, "Enter file name (without extension) for saving data to excel files");
    EXPECT_EQ(op->asked().front().title, "Data file name");
    if (*c.message) {
      ASSERT_EQ(op->asked().size(), 2u);
      EXPECT_TRUE(op->asked().back().text.startsWith(c.message)) << op->asked().back().text.toStdString();
    } else {
      EXPECT_EQ(op->asked().size(), 1u);
    }
  }
  QFile copy(QDir(frmzp::ExcelFolder()).filePath("trend1.csv")), report(frmzp::ReportPath());
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && report.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), report.readAll());
  EXPECT_EQ(QDir(frmzp::ExcelFolder()).entryList(QDir::Files), QStringList{"trend1.csv"});
}

// Nothing can be written beside the report (a folder in the new file's place; the tests run
// with rights a read-only folder would not stop).
TEST_F(FrmzpTest, AReportThatCannotBeWrittenKeepsTheEarlierOneAndCopiesNothing) {
  frmzp& w = open();
  {
    QFile earlier(frmzp::ReportPath());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("\"earlier\"\r\n");
  }
  ASSERT_TRUE(QDir().mkpath(frmzp::ReportPath() + ".new"));
  op->answerText("trend1");
  w.mnuSaveAsExcel_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("Your report could not be written: " + frmzp::ReportPath() + ": "))
      << op->asked()[0].text.toStdString();
  EXPECT_EQ(op->pending(), 1);  // no name was asked for
  op->clear();
  w.mnuSaveExcelFile_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("Your report could not be written: "));
  QFile report(frmzp::ReportPath());
  ASSERT_TRUE(report.open(QIODevice::ReadOnly));
  EXPECT_EQ(report.readAll(), "\"earlier\"\r\n");
  EXPECT_FALSE(QDir(frmzp::ExcelFolder()).exists("trend1.csv"));
}

TEST_F(FrmzpTest, SaveWritesTheReportAndSaysWhere) {
  frmzp& w = open();
  w.menu("mnuSaveExcelFile")->trigger();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "Your report has been successfully saved as Excel file " + frmzp::ReportPath());
  QFile report(frmzp::ReportPath());
  ASSERT_TRUE(report.open(QIODevice::ReadOnly));
  EXPECT_EQ(report.readAll().count("\r\n"), 6);
}

TEST_F(FrmzpTest, TheReportOpensInTheSpreadsheetProgramOrTheDesktopsAndTheFolderInItsFileManager) {
  frmzp& w = open();
  w.mnuOpenLastSelection_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text,
            "There is no report to open yet: " + frmzp::ReportPath() + " has not been written.");
  EXPECT_TRUE(desktop->opened.isEmpty());
  EXPECT_TRUE(desktop->started.isEmpty());
  op->clear();
  w.mnuSaveExcelFile_Click();
  w.mnuOpenLastSelection_Click();
  EXPECT_EQ(desktop->opened, QStringList{frmzp::ReportPath()});
  gExcelPath = QStringLiteral("/opt/sheets/bin/sheets");
  w.mnuOpenLastSelection_Click();
  ASSERT_EQ(desktop->started.size(), 1);
  EXPECT_EQ(desktop->started[0], (QStringList{"/opt/sheets/bin/sheets", frmzp::ReportPath()}));
  w.mnuExploreExcelFiles_Click();
  EXPECT_EQ(desktop->opened.last(), frmzp::ExcelFolder());
  EXPECT_TRUE(QFileInfo(frmzp::ExcelFolder()).isDir());
  EXPECT_EQ(op->asked().size(), 1u);  // only the success box of the save
}

TEST_F(FrmzpTest, AClickOnASizePointShowsItsSetAndPoint) {
  frmzp& w = open();
  w.show();
  w.setViewTicked(kPsd, true);
  w.ReformatGraphs();
  ui::Chart* g = w.chart(kPsd);
  ASSERT_EQ(g->NumSets(), 2);
  const QPointF at = g->chart()->mapToPosition(QPointF(2, g->pointValue(2, 2)), g->chart()->series().first());
  // The scene lies one frame's pixel inside the chart.
  const auto hit = g->pointAt(at.toPoint() + QPoint(1, 1));
  ASSERT_TRUE(hit.has_value());
  emit g->pointClicked(hit->first, hit->second);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text.toStdString(), QString(" %1\t %2").arg(hit->first).arg(hit->second).toStdString());
  EXPECT_EQ(hit->second, 2);
}

TEST_F(FrmzpTest, TheRollOverMovesTheAttenuationPointsOnePlaceOnceThereAreThreeHundred) {
  frmzp& w = open();
  ui::Chart* g = w.chart(kAtten);
  for (int points : {299, 300}) {
    SCOPED_TRACE(points);
    g->setNumSets(2);
    g->setNumPoints(points);
    for (int s = 1; s <= 2; ++s)
      for (int p = 1; p <= points; ++p) {
        g->setThisSet(s);
        g->setThisPoint(p);
        g->setXPosData(p);
        g->setPointFlag(p == 3 ? 1 : 0);
        g->setGraphData(100 * s + p);
      }
    w.RollOverAttenuation();
    const int shift = points >= 300 ? 1 : 0;
    EXPECT_EQ(g->pointValue(2, 1), 201 + shift);
    EXPECT_EQ(g->pointX(1, 1), 1 + shift);
    EXPECT_EQ(g->pointFlag(1, 2), shift);
    EXPECT_EQ(g->pointValue(1, points), 100 + points);
  }
}

}  // namespace
