// The Data View's "Graph": the marked experiment's measurements go to the run-plot window,
// all selected, and the first record's kind chooses the graph PLOT draws before the click
// returns; here the PSD writer is a stand-in that writes a small size file.
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QToolBar>
#include <gtest/gtest.h>

#include "core/ErrorReport.h"
#include "db/StandardDatabase.h"
#include "database/exchange/Workbook.h"
#include "database/window/DataViewWindowFixture.h"
#include "platform/Chart.h"
#include "plots/FrmPlotView.h"
#include "plots/FrmRunPlot.h"
#include "plots/PlotCommand.h"

namespace {

class DataViewGraphTest : public DataViewWindowFixture {
 protected:
  void SetUp() override {
    DataViewWindowFixture::SetUp();
    // SetDataWriter hands back the writer it replaces. That one is kept for TearDown, because the
    // registration outlives the single test.
    kept_ = plots::SetDataWriter(plots::DataWriterKind::Psd, [this](plots::RunPlotState& s, const plots::RunPlotPanel& p,
                                                                     plots::PlotVariables& v) {
      ++runs;
      selected = p.recordSelected;
      v.plot_type = 3;
      v.record_count = int16_t(s.DataTitle.recordCount());
      // The range matches the first and last sizes written to the file below, 0.1 and 1.0.
      v.psdSizes = {{0.1f, 1.0f}};
      QFile f(paths::DataFile("qpsd.dat"));
      if (f.open(QIODevice::WriteOnly))
        for (double d : {0.1, 0.5, 1.0}) {
          // Each line carries one block for each of two records, and the value is the size times
          // the block's number. At size 1.0 the second block therefore holds 2.0, which lets a
          // test tell the second curve from the first.
          QByteArray line;
          for (int block = 0; block < 2; ++block)
            line += QByteArray::number(d, 'f', 11) + "," + QByteArray::number(d * (block + 1), 'f', 11) + ",1,0,0,0,0,0,0,0,0,0,";
          f.write(line + "\r\n");
        }
    });
  }
  void TearDown() override {
    // The installed lambda captures this fixture, so the former writer must be back before the
    // fixture is destroyed; a later plot would otherwise call into a dead object.
    plots::SetDataWriter(plots::DataWriterKind::Psd, std::move(kept_));
    DataViewWindowFixture::TearDown();
  }
  // Stands for a mouse click on column 10, the column whose text is the same for rows of one
  // experiment. The current cell is set by hand because the emitted signal bypasses the grid's own
  // mouse handling. Marking is a toggle: a second call on a marked experiment takes the mark off
  // again.
  static void mark(frmHFlexgrid& w, int row) {
    w.grid()->setRow(row);
    w.grid()->setCol(10);
    emit w.grid()->cellPressed(row, 10, 1);
  }
  int runs = 0;
  // One flag for each record of the run-plot window, as it stood at the writer's latest call.
  std::vector<bool> selected;

 private:
  plots::DataWriter kept_;
};

TEST_F(DataViewGraphTest, GraphPlotsTheMarkedMeasurementsByTheFirstRecordsKind) {
  frmHFlexgrid& w = open();
  QAction* graph = w.toolbar()->findChild<QAction*>("Toolbar1.Graph");
  ASSERT_TRUE(graph->isEnabled());
  // Row 2 is only one of the experiment's two measurements, yet both must arrive in the record
  // list below.
  mark(w, 2);
  graph->trigger();
  EXPECT_EQ(gSubtask, "Starting zq_graph.exe");
  ASSERT_TRUE(ui::Forms::isLoaded<FrmRunPlot>());
  FrmRunPlot& p = ui::Forms::get<FrmRunPlot>();
  EXPECT_NEAR(ui::twipsGeometry(&p).left(), 500, 15);
  EXPECT_NEAR(ui::twipsGeometry(&p).top(), 500, 15);
  EXPECT_EQ(p.cmbQuery()->currentText(), "DataView Selection");
  EXPECT_EQ(p.lblTitle1()->text(), "DataView Selection");
  ASSERT_EQ(p.lstRecordSelect()->count(), 2) << "the experiment's two measurements";
  EXPECT_EQ(p.lstRecordSelect()->selectedItems().size(), 2);
  // Rel 1 with a dispersed phase: the PSD, its box 8 ticked, the legend lists chosen.
  EXPECT_EQ(p.cmbGraph()->currentText(), "PSD");
  EXPECT_TRUE(p.chkCurve(8)->isChecked());
  EXPECT_EQ(p.lstLegend()->currentRow(), 10);
  EXPECT_EQ(p.lstLegendExt()->currentRow(), 1);
  // No events are processed between the trigger and this check, so a plot put off to the event
  // loop would still count 0 here.
  EXPECT_EQ(runs, 1) << "PLOT ran inside the click";
  EXPECT_EQ(selected, (std::vector<bool>{true, true}));
  EXPECT_EQ(p.state().curve_table_size, 100);
  QFile script(paths::DataFile("QPSD.SSF"));
  ASSERT_TRUE(script.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromLatin1(script.readAll()).count("Add Curve"), 2) << "slot 1 of each record";
  ASSERT_TRUE(ui::Forms::isLoaded<FrmPlotView>());
  ui::Chart* c = ui::Forms::get<FrmPlotView>().chtPlot();
  ASSERT_EQ(c->NumSets(), 2);
  // Sets are numbered from 1. The last point of set 2 comes from the writer's line for size 1.0:
  // 1.0 across and 1.0 * 2 up.
  EXPECT_EQ(c->drawnPieces(2).front().back(), QPointF(1.0, 2.0)) << "the second record's block";
  EXPECT_TRUE(op->asked().empty());
}

// One click marks every row of the experiment, so the workbook, the export, the analysis
// and the graph take the same measurements; the analysis's refresh keeps the mark on the
// rows still there, a record added since among them.
TEST_F(DataViewGraphTest, EveryHandOverTakesTheWholeMarkedExperimentAndTheRefreshKeepsIt) {
  gUserPriviledges = UserRight::User;
  gStdDatabasePath = dataFolder() + "ZQ_Std.mdb";
  dbseed::CreateStandardDatabase(gStdDatabasePath);
  // Exports land in the folder that handedOver empties and lists.
  gExportPrefix = dataFolder() + "export/ZQ_";
  frmHFlexgrid& w = open();
  mark(w, 1);
  EXPECT_EQ(w.grid()->CellBackColor(2, 10), dataview::kSelected) << "the experiment's other row";
  EXPECT_NE(w.grid()->CellBackColor(3, 10), dataview::kSelected) << "the sample's other experiment";
  // Runs the four hand-overs on the present mark and expects the same number of measurements from
  // each. It can be called again after the data has changed, as it relies on nothing left by an
  // earlier call.
  const auto handedOver = [&](int measurements) {
    SCOPED_TRACE(measurements);
    EXPECT_EQ(w.markedSheet().rows.size(), size_t(measurements)) << "the workbook";
    // Old exports go first, so the single file found after Save is the one this call wrote.
    for (const QString& f : QDir(dataFolder() + "export").entryList(QDir::Files)) QFile::remove(dataFolder() + "export/" + f);
    w.Toolbar1_ButtonClick("Save");
    const QStringList exported = QDir(dataFolder() + "export").entryList(QDir::Files);
    ASSERT_EQ(exported.size(), 1);
    {
      // The inner block closes the connection before a later call deletes the file.
      db::Connection c(dataFolder() + "export/" + exported[0], db::Connection::ReadOnly);
      EXPECT_EQ(c.scalar("SELECT count(*) FROM \"Measurements\"").toInt(), measurements) << "the export";
    }
    w.toolbar()->findChild<QAction*>("Toolbar1.Graph")->trigger();
    EXPECT_EQ(ui::Forms::get<FrmRunPlot>().lstRecordSelect()->count(), measurements) << "the graph";
    w.Toolbar1_ButtonClick("Analysis");
    EXPECT_EQ(ui::Forms::get<deconvolution>().Data1.recordCount(), measurements) << "the analysis";
  };
  handedOver(2);

  // The experiment's other measurements lie 60 and 120 seconds after its start. At 180 seconds the
  // new one becomes row 3 and pushes the other experiment down to row 4. The temporary connection
  // closes with the statement, before the refresh reads the table.
  db::Connection(gDatabasePath).exec(
      R"(INSERT INTO "Measurements" ("System ID", "Experiment Date", "Measurement Date", "Rel") VALUES (1, ?, ?, '001'))",
      {db::DateText(dvfixture::TodayExperiment1()), db::DateText(dvfixture::TodayExperiment1().addSecs(180))});
  ui::Forms::get<deconvolution>().DataViewSearch();
  ASSERT_EQ(w.grid()->TextMatrix(3, 10), w.grid()->TextMatrix(1, 10)) << "the new record's row";
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(w.grid()->CellBackColor(row, 10), dataview::kSelected) << row;
  EXPECT_NE(w.grid()->CellBackColor(4, 10), dataview::kSelected);
  handedOver(3);
  for (const prompts::Prompt& p : op->asked()) EXPECT_NE(p.text, dataview::kNothingSelected);

  // Pressing a row that is already marked clears the whole experiment, including the row that got
  // its mark from the refresh and not from a click.
  mark(w, 2);
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(w.grid()->CellBackColor(row, 10), dataview::kUnselected) << row;
}

TEST_F(DataViewGraphTest, NothingMarkedShowsTheMessageAndOpensNothing) {
  frmHFlexgrid& w = open();
  w.Toolbar1_ButtonClick("Graph");
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, dataview::kNothingSelected);
  // The subtask is named before the mark is looked at, so it is set even though nothing opens.
  EXPECT_EQ(gSubtask, "Starting zq_graph.exe");
  EXPECT_FALSE(ui::Forms::isLoaded<FrmRunPlot>());
  EXPECT_EQ(runs, 0);
}

}  // namespace
