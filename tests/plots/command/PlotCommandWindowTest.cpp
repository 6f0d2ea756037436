// PLOT in the run-plot window: the writer by the graph list's text, the script always, the
// plotter's link, the plotter the settings name, and the program's own window.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "core/SettingsKeys.h"
#include "platform/Chart.h"
#include "platform/PlotterLink.h"
#include "plots/FrmPlotView.h"
#include "plots/PlotCommand.h"
#include "plots/PlotErrors.h"
#include "plots/command/PlotCommandFixture.h"

namespace {

using plots::DataWriterKind;

// Runs PLOT with a recording link and four counting writers in place of the real ones, so the
// tests see which writer ran and what was handed to the plotter without starting one.
class PlotCommandWindowTest : public PlotCommandTest {
 protected:
  void SetUp() override {
    PlotCommandTest::SetUp();
    link = std::make_shared<plotter::RecordingLink>();
    plotter::Install(link);
    // Stand-ins for the data writers: each counts its runs and leaves its plot type.
    const std::pair<DataWriterKind, int16_t> kinds[] = {
        {DataWriterKind::Psd, 3}, {DataWriterKind::Attenuation, 1}, {DataWriterKind::YVersusX, 4}, {DataWriterKind::LineGraph, 5}};
    // kind and type are captured by value because the loop's names are gone when the writer runs.
    for (const auto& [kind, type] : kinds)
      install(kind, [this, kind, type](plots::RunPlotState& st, const plots::RunPlotPanel&, plots::PlotVariables& pv) {
        // The kind's value is the index here, and the writer column of the table in the first test
        // relies on the same order: PSD 0, attenuation 1, Y versus X 2, line graph 3.
        ++runs[size_t(kind)];
        pv.plot_type = type;
        // Types 4 and 5 report a single record whatever the table holds; types 1 and 3 report the
        // table's count.
        pv.record_count = type >= 4 ? 1 : int16_t(st.DataTitle.recordCount());
        // Only Y versus X leaves a data file, with the points (3, 7.5) and (4, 8) that later
        // checks look for in the chart.
        if (type == 4) {
          QFile f(paths::DataFile("qxy.dat"));
          if (f.open(QIODevice::WriteOnly)) f.write(" 3             7.5 \r\n 4             8 \r\n");
        }
      });
  }
  void TearDown() override {
    // Last replaced first, so that a writer installed twice gets the real one back.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) plots::SetDataWriter(it->first, std::move(it->second));
    plotter::Install(nullptr);
    PlotCommandTest::TearDown();
  }
  // SetDataWriter returns the writer it replaces, and kept stores it. After a second install for Y
  // versus X, kept holds the real writer first and the counting one later, which is why TearDown
  // goes backwards.
  void install(DataWriterKind kind, plots::DataWriter w) { kept.emplace_back(kind, plots::SetDataWriter(kind, std::move(w))); }
  // Sets the text and not the list index, so a text that is not in the list can be tried too.
  static void type(FrmRunPlot& w, const QString& text) { w.cmbGraph()->lineEdit()->setText(text); }
  // isLoaded comes first so that get is not called for a window that is not loaded.
  static bool viewShown() { return ui::Forms::isLoaded<FrmPlotView>() && ui::Forms::get<FrmPlotView>().isVisible(); }

  std::shared_ptr<plotter::RecordingLink> link;
  std::array<int, 4> runs{};
  std::vector<std::pair<DataWriterKind, plots::DataWriter>> kept;
};

TEST_F(PlotCommandWindowTest, TheGraphTextChoosesTheWriterAndTheScriptAlwaysFollows) {
  FrmRunPlot& w = readyToPlot(2);
  // Starts at 0 so that the 100 checked after the first press must come from the press itself.
  w.state().curve_table_size = 0;
  const struct {
    const char* text;
    int writer;  // -1: none
    const char* script;
    const char* caption;  // the graph's name; a text that names none, the script's
  } cases[] = {{"On-line Option", 2, "QXY.SSF", "On-line Option"},
               {"Y versus X", 2, "QXY.SSF", "Y versus X"},
               {"Line Graph", 3, "QLINE.SSF", "Line Graph"},
               {"PSD", 0, "QPSD.SSF", "PSD"},
               {"Attenuation Spectra", 1, "QATT.SSF", "Attenuation Spectra"},
               {"Something typed", -1, "QATT.SSF", "QATT.SSF"}};
  // The order of the cases matters. "Something typed" runs no writer, so the plot type stays at
  // the 1 left by "Attenuation Spectra" and QATT.SSF is written again.
  for (const auto& c : cases) {
    const std::array<int, 4> before = runs;
    // QXY.SSF and QATT.SSF serve two cases each; without the removal the second case would find
    // the first one's file.
    QFile::remove(file(c.script));
    type(w, c.text);
    w.pressPlot();
    // The counts add up over the cases, so each is compared with its value before this press.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(runs[size_t(k)], before[size_t(k)] + (k == c.writer ? 1 : 0)) << c.text << " " << k;
    EXPECT_TRUE(QFile::exists(file(c.script))) << c.text << ": the script of the type last written";
    EXPECT_EQ(w.state().curve_table_size, 100);
    ASSERT_TRUE(viewShown()) << c.text;
    EXPECT_EQ(ui::Forms::get<FrmPlotView>().caption(), c.caption);
  }
  EXPECT_EQ(link->calls.count("openLink(ZudeDUV|Graph1)"), 6) << "the link is tried once a plot, and nothing else";
  EXPECT_EQ(link->calls.size(), 6);
  EXPECT_TRUE(desktop->started.isEmpty());
}

// The operator goes back to "ZQ Graphics", or minimises the plot: the next PLOT brings the
// plot window up in front again, restored and active.
TEST_F(PlotCommandWindowTest, EveryPlotBringsThePlotWindowToTheFront) {
  FrmRunPlot& w = readyToPlot(2);
  w.show();
  type(w, "Y versus X");
  w.pressPlot();
  // The reference is kept over the later presses, so the test also relies on PLOT using the same
  // window object again.
  FrmPlotView& view = ui::Forms::get<FrmPlotView>();
  // Activation arrives through the event loop, so the active window is only asked for after the
  // pending events have run.
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &view);
  const struct {
    const char* what;
    std::function<void()> meanwhile;
  } cases[] = {
      {"after a click back in ZQ Graphics", [&] { w.raise(), w.activateWindow(); }},
      {"while minimised", [&] { view.showMinimized(), w.activateWindow(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.meanwhile();
    QCoreApplication::processEvents();
    // Makes sure the plot window has really lost the focus; otherwise the checks after the press
    // would hold without PLOT doing anything.
    ASSERT_NE(QApplication::activeWindow(), &view);
    w.pressPlot();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.isVisible());
    EXPECT_FALSE(view.isMinimized());
    EXPECT_EQ(QApplication::activeWindow(), &view);
  }
}

// The script keeps its fixed X range for the outside plotter; the program's own window fits
// the axis to the points written (x 3 and 4 here).
TEST_F(PlotCommandWindowTest, YVersusXFitsItsXAxisToTheData) {
  FrmRunPlot& w = readyToPlot(2);
  type(w, "Y versus X");
  w.pressPlot();
  ui::Chart* chart = ui::Forms::get<FrmPlotView>().chtPlot();
  ASSERT_GT(chart->NumPoints(), 0);
  const QPointF x = chart->xRange();
  // The points lie at 3 and 4, so the bounds leave one unit on either side. The script's own
  // range, which reaches 100, would break the upper one.
  EXPECT_GE(x.x(), 2.0);
  EXPECT_LE(x.y(), 5.0);
}

// No writer has run yet, so there is no last plot type to write a script for. The same sort of
// text after a plot does write one, as the first test shows.
TEST_F(PlotCommandWindowTest, BeforeAnyPlotATypedTextWritesAndHandsOverNothing) {
  FrmRunPlot& w = readyToPlot(2);
  type(w, "Overlay");
  w.pressPlot();
  EXPECT_EQ(runs, (std::array<int, 4>{}));
  for (const char* name : {"QXY.SSF", "QPSD.SSF", "QATT.SSF", "QLINE.SSF"}) EXPECT_FALSE(QFile::exists(file(name)));
  EXPECT_TRUE(link->calls.isEmpty());
  EXPECT_FALSE(ui::Forms::isLoaded<FrmPlotView>());
}

TEST_F(PlotCommandWindowTest, AWritersIgnoreStillWritesTheScriptAndAnAbortEndsThePlot) {
  // The plot type is set in the step ahead of the failing one, so after Ignore the script writer
  // still finds type 4 and writes QXY.SSF.
  install(DataWriterKind::YVersusX, [](plots::RunPlotState& st, const plots::RunPlotPanel&, plots::PlotVariables& pv) {
    plots::PlotProcedure p(st.abort, "write_xy_graph", "Graph Error");
    p.step([&] { pv.plot_type = 4; });
    p.step([] { rt::Raise(rt::ErrTypeMismatch); });
    p.step([&] { pv.record_count = 1; });
  });
  FrmRunPlot& w = readyToPlot(2);
  // The answer has to be queued before the press, because the message is asked while pressPlot
  // runs. No text is typed, since entry 2 of the graph list is already Y versus X.
  op->answer(prompts::Ignore);
  w.pressPlot();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "ERROR 13 occurred.Sub write_xy_graph");
  EXPECT_TRUE(read(file("QXY.SSF")).endsWith("//End of File\r\n"));
  EXPECT_TRUE(viewShown());
  EXPECT_EQ(link->calls, QStringList{"openLink(ZudeDUV|Graph1)"});

  op->answer(prompts::Abort);
  // The first press left this file behind; it has to go, or its presence would say nothing about
  // the aborted plot.
  QFile::remove(file("QXY.SSF"));
  w.pressPlot();
  EXPECT_FALSE(QFile::exists(file("QXY.SSF"))) << "no procedure runs after an Abort";
  EXPECT_EQ(link->calls.size(), 1) << "nothing handed over";
}

TEST_F(PlotCommandWindowTest, ARunningPlotterTakesTheFiveCallsAndAnAbsentOneIsStartedOnceByTheSetting) {
  FrmRunPlot& w = readyToPlot(2);
  const QString script = file("QXY.SSF");
  link->plotter = plotter::RecordingLink::Plotter::Running;
  w.pressPlot();
  // The lists are compared whole, so the order of the calls counts as well as their text.
  EXPECT_EQ(link->calls, (QStringList{"openLink(ZudeDUV|Graph1)", "activate(PlotIT 3.1)", "sendKeys(%{ }x)",
                                      "execute(File Open (\"" + script + "\"))", "sendKeys(%SE)"}));
  EXPECT_TRUE(desktop->started.isEmpty());
  EXPECT_FALSE(ui::Forms::isLoaded<FrmPlotView>());

  link->plotter = plotter::RecordingLink::Plotter::Absent;
  // Cleared so that the lists and counts below start with the second press.
  link->calls.clear();
  // The blanks at both ends are dropped, while the one inside the path stays and does not split it
  // into two arguments.
  SaveConfig(plots::kPlotterProgramKey, " /opt/plot it/zudeduv ");
  w.pressPlot();
  EXPECT_EQ(link->calls, (QStringList{"openLink(ZudeDUV|Graph1)", "start(/opt/plot it/zudeduv -Quiet " + script + ")"}));
  ASSERT_EQ(desktop->started.size(), 1);
  EXPECT_EQ(desktop->started[0], (QStringList{"/opt/plot it/zudeduv", "-Quiet", script})) << "by path and arguments";
  EXPECT_FALSE(ui::Forms::isLoaded<FrmPlotView>());
  EXPECT_EQ(w.plotVariables().shell_command, "C:\\ZUDEDUV\\ZUDEDUV.EXE -Quiet " + script) << "the command keeps its text";

  // A plotter that cannot start: the message, the program's window, and the run-plot window stays.
  desktop->startResult = false;
  w.pressPlot();
  // One start from the press before and one from this press; a start that fails is recorded as
  // well.
  EXPECT_EQ(desktop->started.size(), 2) << "one start a plot";
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, plots::PlotterNotStarted("/opt/plot it/zudeduv"));
  EXPECT_TRUE(op->asked()[0].text.contains("/opt/plot it/zudeduv"));
  EXPECT_TRUE(viewShown());
  EXPECT_TRUE(ui::Forms::isLoaded<FrmRunPlot>());
  // One try from each of the two presses since the calls were cleared, so the failed start did not
  // lead to another.
  EXPECT_EQ(link->calls.count("openLink(ZudeDUV|Graph1)"), 2) << "the link is not tried again";

  // No plotter named: the program's window alone.
  SaveConfig(plots::kPlotterProgramKey, "");
  // The failed start left the plot window loaded. Unloading it makes the viewShown check below
  // depend on the next press alone.
  ui::Forms::unloadAll();
  FrmRunPlot& again = readyToPlot(2);
  again.pressPlot();
  // Still the two starts from before, so an empty setting starts nothing.
  EXPECT_EQ(desktop->started.size(), 2);
  EXPECT_TRUE(viewShown());
  EXPECT_EQ(ui::Forms::get<FrmPlotView>().chtPlot()->drawnPieces(1).front(), (QList<QPointF>{{3, 7.5}, {4, 8}}));
}

// A writer that keeps its variables in the window's state hands them over as they stand.
TEST_F(PlotCommandWindowTest, AWriterOfTheStateHandsItsVariablesOver) {
  // The struct is local and has no name, so TakeWrittenVariables has to be a template that goes by
  // the member names. Any state with these members will do.
  struct {
    int16_t plot_type = 3, record_count = 7;
    struct {
      std::optional<float> smallest_diameter = 0.05f, largest_diameter = 12.5f;
    } psd_files;
  } state;
  plots::PlotVariables pv;
  plots::TakeWrittenVariables(state, pv);
  EXPECT_EQ(pv.plot_type, 3);
  EXPECT_EQ(pv.record_count, 7);
  ASSERT_TRUE(pv.psdSizes);
  EXPECT_EQ(*pv.psdSizes, std::pair(0.05f, 12.5f));
  // One missing size is enough to drop the pair, and the pair left in pv by the first call must
  // not survive.
  state.psd_files.largest_diameter.reset();
  plots::TakeWrittenVariables(state, pv);
  EXPECT_FALSE(pv.psdSizes) << "none written: the plot spans the whole range";
}

TEST_F(PlotCommandWindowTest, ThePsdSizesOfAFileSpanEveryDiameterAboveZero) {
  QFile f(file("qpsd.dat"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Record 1 without a bimodal fit (zeros), record 2 with only its mode 2 from 0.02.
  f.write("0.5,1,2,0,0,0,0,0,0,0,0,0,,,,,,,,,,0.02,1,1,\r\n5,1,2,0,0,0,0,0,0,0,0,0,,,,,,,,,,40,1,1,\r\n,,,,,,,,,,,,,,,,,,,,,,,,\r\n");
  // Closed first so that the buffered text is in the file before PsdSizesOfFile reads it.
  f.close();
  const auto sizes = plots::PsdSizesOfFile(file("qpsd.dat"));
  ASSERT_TRUE(sizes);
  // The diameters above zero are 0.5 and 5 from record 1 and 0.02 and 40 from record 2. The zeros
  // of record 1 and the empty cells must not pull the lower end down to 0.
  EXPECT_FLOAT_EQ(sizes->first, 0.02f);
  EXPECT_FLOAT_EQ(sizes->second, 40.0f);
  EXPECT_FALSE(plots::PsdSizesOfFile(file("none.dat")));
}

TEST_F(PlotCommandWindowTest, TheCurveBoxesTheScriptClearsAreClearedInTheWindow) {
  FrmRunPlot& w = readyToPlot(0);  // "PSD" ticks box 8
  ASSERT_TRUE(w.chkCurve(8)->isChecked());
  // Ticked by hand before a PSD plot, whose script clears it. The box in the window has to follow
  // the panel the script writer changed.
  w.chkCurve(0)->setChecked(true);
  w.pressPlot();
  EXPECT_FALSE(w.chkCurve(0)->isChecked());
  EXPECT_TRUE(w.chkCurve(8)->isChecked());
  EXPECT_TRUE(read(file("QPSD.SSF")).contains("Add Curve"));
}

}  // namespace
