// The run-plot window as an operator sees it over the records of a run on the simulated
// instrument: every value whole in its box, in each graph type and with the grid shown.
#include <QAction>
#include <QListWidget>

#include "platform/Clock.h"
#include "platform/Chart.h"
#include "plots/FrmPlotView.h"
#include "plots/FrmRunPlot.h"
#include "protocol/MeasurementProtocol.h"
#include "run/control/RunTestSupport.h"
#include "state/run/RunState.h"
#include "support/LayoutCheck.h"
#include "support/SimulatedRunTest.h"

namespace {

class RunPlotFilledWindowTest : public SimulatedRunTest {};

TEST_F(RunPlotFilledWindowTest, EveryValueStandsWholeOverTheRecordsOfARun) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  defineAluminaInWater();
  tick("ChkAttenuation");
  SetDefaultProtocol();
  m.CurrentGrid = 1;
  m.Snum = 1;
  m.RepeatCount = 2;
  quietStart();
  ASSERT_EQ(tag(), "Run");
  ASSERT_TRUE(runUntilEnded(8000));
  const int records = int(rows("Measurements").size());
  ASSERT_GE(records, 2);

  FrmRunPlot& w = ui::Forms::get<FrmRunPlot>();
  w.show();
  EXPECT_EQ(w.cmbQuery()->currentText(), "~Today");
  ASSERT_EQ(w.state().DataTitle.recordCount(), records);
  EXPECT_TRUE(layoutcheck::faults(w).isEmpty()) << layoutcheck::faults(w).join("\n").toStdString();
  layoutcheck::shoot(w, "FrmRunPlot-loaded");

  ASSERT_TRUE(w.selectEntry(FrmRunPlot::List::Field, 1));  // "Measurement Date"
  for (int i = 0; i < records; ++i) w.selectEntry(FrmRunPlot::List::Record, i);
  const struct {
    int graph;
    const char* shot;
  } types[] = {{1, "attenuation"}, {0, "psd"}, {2, "y-versus-x"}, {3, "line-graph"}};
  for (const auto& t : types) {
    w.selectEntry(FrmRunPlot::List::Graph, t.graph);
    w.selectEntry(FrmRunPlot::List::Legend, 2);
    const QStringList faults = layoutcheck::faults(w);
    EXPECT_TRUE(faults.isEmpty()) << t.shot << ":\n" << faults.join("\n").toStdString();
    layoutcheck::shoot(w, QString("FrmRunPlot-") + t.shot);
    // PLOT through the real writers: the program's own window, in front, named by the graph.
    w.pressPlot();
    ASSERT_TRUE(ui::Forms::isLoaded<FrmPlotView>()) << t.shot;
    FrmPlotView& view = ui::Forms::get<FrmPlotView>();
    EXPECT_TRUE(view.isVisible()) << t.shot;
    EXPECT_EQ(view.caption(), w.cmbGraph()->currentText()) << t.shot;
    const QStringList plotFaults = layoutcheck::faults(view);
    EXPECT_TRUE(plotFaults.isEmpty()) << t.shot << ":\n" << plotFaults.join("\n").toStdString();
    layoutcheck::shoot(view, QString("FrmPlotView-run-") + t.shot);
  }
  w.menu("mnuViewDatabase")->trigger();
  const QStringList faults = layoutcheck::faults(w);
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
  layoutcheck::shoot(w, "FrmRunPlot-database-view");
}

}  // namespace
