/*
 * Drives run::AfterMeasurement, the step that follows a measurement, with fake analysis, titration
 * and data view windows. With the analysis ticked, a new record and an analysis window present,
 * start values go from the main window to the analysis, and its results go on to the titration
 * point, a row of TitData.csv and a remote message. With it unticked, the step runs the porous
 * evaluation or pauses and refreshes the data view instead. The fakes log their calls as text, so
 * the tests can compare order as well as content. Windows and sources have to be installed before
 * the step is called.
 */
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>

#include "analysis/AnalysisWindow.h"
#include "core/ComponentStatus.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "db/Schema.h"
#include "state/protocol/MeasurementProtocol.h"
#include "records/RecordsTestSupport.h"
#include "run/frmSetAfterMeasurement.h"
#include "support/AfterMeasurementSlots.h"
#include "state/run/TitDataRow.h"
#include "core/ExperimentController.h"
#include "platform/NumberForms.h"
#include "titration/controller/AnalysedPointWindow.h"

namespace {

using ui::Kind;

// The analysis window as far as the branch drives it: its press of CommandPSD keeps the
// start values it was given and leaves fixed results.
class FakeAnalysis : public ui::Form, public AnalysisWindow {
 public:
  // The control names are the contract here: the click handler and ShownResults find boxes and
  // labels by these strings. Text boxes and labels are mixed, so readers of a value must cope with
  // both.
  FakeAnalysis() : Form("deconvolution") {
    std::vector<ui::ControlSpec> c;
    for (const char* box : {"txtLogSize", "txtLogDev", "txtSizeZeta", "txtStDevZeta", "txtDmin", "txtDmax",
                            "txtConductivity"})
      c.push_back({Kind::TextBox, box, "", 0, 0, 600, 300});
    for (const char* label : {"lblCVI", "lblPhaseCorr", "lblZeta", "lblPH", "lblSSpeedExp", "lblWeightFraction",
                              "lblMean"})
      c.push_back({Kind::Label, label, "", 0, 0, 600, 300});
    // These two groups share one name per group and are told apart by index, 0 to 4 and 0 to 17,
    // as ShownResults reads them.
    for (int i = 0; i < 5; ++i) c.push_back({Kind::TextBox, "txtCumDecades", "", 0, 0, 600, 300, i});
    for (int i = 0; i < 18; ++i) c.push_back({Kind::Label, "attenuation", "", 0, 0, 600, 300, i});
    c.push_back({Kind::CommandButton, "CommandPSD", "Re-calculate", 0, 0, 600, 300});
    build(c);
    ui::onClick(ctl<QPushButton>("CommandPSD"), [this] {
      calls << "CommandPSD";
      // The start values have to be copied before the results are set, because txtLogSize and
      // txtLogDev hold both: 0.5 goes in as the start size and 0.345 replaces it.
      startSize = ctl<QLineEdit>("txtLogSize")->text() + "/" + ctl<QLineEdit>("txtLogDev")->text() + "/" +
                  ctl<QLineEdit>("txtSizeZeta")->text() + "/" + ctl<QLineEdit>("txtStDevZeta")->text() + "/" +
                  ctl<QLineEdit>("txtDmin")->text() + "/" + ctl<QLineEdit>("txtDmax")->text();
      const std::pair<const char*, const char*> results[] = {
          {"lblCVI", "2480"},   {"txtLogSize", "0.345"}, {"txtLogDev", "0.25"},        {"lblPhaseCorr", "12.34"},
          {"lblZeta", "-35.26"}, {"txtConductivity", "0.123456"}, {"lblPH", "7.125"}, {"lblSSpeedExp", "1497.31"},
          {"lblWeightFraction", "1.5"}, {"lblMean", "0.25"}};
      // A name matches either a line edit or a label; the search for the other type gives null and
      // is skipped, so one table serves both kinds.
      for (const auto& [name, text] : results) {
        if (auto* box = findChild<QLineEdit*>(name)) box->setText(text);
        if (auto* label = findChild<QLabel*>(name)) label->setText(text);
      }
    });
  }
  void PlaceForRun(bool) override {}
  void setRecordSource(const QString& source) override { calls << "RecordSource " + source; }
  // One mean size and one deviation each fill two boxes, which is why 0.5 and 0.3 both appear
  // twice in startSize.
  void SetStartSizes(const QString& meanSize, const QString& stDev) override {
    for (const char* box : {"txtLogSize", "txtSizeZeta"}) ctl<QLineEdit>(box)->setText(meanSize);
    for (const char* box : {"txtLogDev", "txtStDevZeta"}) ctl<QLineEdit>(box)->setText(stDev);
  }
  void SetSizeBounds(const QString& dmin, const QString& dmax) override {
    ctl<QLineEdit>("txtDmin")->setText(dmin);
    ctl<QLineEdit>("txtDmax")->setText(dmax);
  }
  void select_record_list_boxes() override { calls << "select_record_list_boxes"; }
  void AnalysisProtocolLoad() override { calls << "AnalysisProtocolLoad"; }
  // The click runs the handler above before it returns, so the results can be read straight
  // afterwards and "CommandPSD" is logged at its true place in the order.
  void Recalculate() override { ctl<QPushButton>("CommandPSD")->click(); }
  AnalysisResults ShownResults() override {
    // Reads a line edit if the control is one and otherwise takes it for a label. The default
    // index of -1 is for controls outside an indexed group.
    const auto value = [this](const char* name, int index = -1) {
      QWidget* w = ctl<QWidget>(name, index);
      auto* box = qobject_cast<QLineEdit*>(w);
      return float(rt::Val(box ? box->text() : qobject_cast<QLabel*>(w)->text()));
    };
    AnalysisResults r;
    r.CVI = value("lblCVI");
    r.median = value("txtLogSize");
    r.stdev = value("txtLogDev");
    r.phase = value("lblPhaseCorr");
    r.zeta = value("lblZeta");
    r.cond = value("txtConductivity");
    r.pH = value("lblPH");
    r.speed = value("lblSSpeedExp");
    r.weightFraction = value("lblWeightFraction");
    r.mean = value("lblMean");
    for (int i = 0; i < 5; ++i) r.cumDecades[size_t(i)] = value("txtCumDecades", i);
    for (int i = 0; i < 18; ++i) r.attenuation[size_t(i)] = value("attenuation", i);
    return r;
  }
  void TakeFocus() override {}
  QStringList calls;
  QString startSize;
};

// The titration window as the branch writes its point: what it was given, in order.
class FakeTitration : public ui::Form, public ExperimentController, public AnalysedPointWindow {
 public:
  FakeTitration() : Form("FrmTitContr") {}
  ui::Form& controllerWindow() override { return *this; }
  void StartAnalysedPoint() override { calls << "start"; }
  // The "pH ramp" mode makes the caller place the point at the pH, 7.125 in these tests.
  PointBoxes AnalysedPointBoxes() override { return {"pH ramp", "1.5", "3"}; }
  void SetAnalysedPointPosition(double x) override { calls << QString("position %1").arg(x); }
  // Numbers are written with six significant digits, so the float -35.26 reads back as -35.26
  // without its binary rounding error.
  void DrawAnalysedPoint(const AnalysisResults& r) override {
    calls << QString("draw %1 %2 %3 %4").arg(r.zeta).arg(r.cond).arg(r.median).arg(r.stdev);
  }
  void AddAnalysedLine(const QString& line) override { calls << "line " + line; }
  QString TestSampleVolumeText() override { return "100"; }
  QStringList calls;
};

// The run's own set, with the porous evaluation and the titration window a test gives (the
// window as the test holds it when asked, gone once the test drops it).
class Windows : public TestAfterMeasurementWindows {
 public:
  // With a list given, only the flag is noted and the evaluation itself does not run; without one
  // the call goes on to the run's own version.
  void porousEvaluation(bool recordWritten) override {
    if (evaluated)
      evaluated->push_back(recordWritten);
    else
      RunAfterMeasurementWindows::porousEvaluation(recordWritten);
  }
  AnalysedPointWindow* titration() override {
    return slot4 ? slot4->get() : RunAfterMeasurementWindows::titration();
  }
  std::vector<bool>* evaluated = nullptr;
  // Points to the test's owning pointer, not to the window, and is read at each call. Null means
  // the run's own look-up, an empty owner means a missing controller, and a filled one gives the
  // fake.
  const std::unique_ptr<FakeTitration>* slot4 = nullptr;
};

// Base fixture for the tests below: a stored experiment, start values in the main window, and
// remote messages and status texts caught in lists.
class AfterMeasurementTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    db::InsertRow(database(), "Experiments", {"System ID", "Experiment Date"}, {1234, "2026-03-14 09:00:00"});
    setText("lblTimeExperimentStarted", "03/14/2026 9:00:10 AM");
    setText("txtAprioriMeanSize", "0.5");
    // The blank and the stray letter are deliberate: the analysis must receive 0.3, the number
    // read from the text, not the text itself.
    setText("txtAprioriStDev", " 0.3x");
    setText("txtDmin", "0.01");
    setText("txtDmax", "100");
    for (const char* box : {"ChkAttenuation", "ChkConductivity", "ChkCVp", "chkImpedance"}) tick(box, false);
    // With only this box ticked after the loop cleared all four, the message carries zeta and
    // phase but no attenuation.
    tick("ChkCVp");
    // With 0 here the message is sent; the test without the link sets -1 and expects none.
    gComponentStatus[size_t(ComponentIndex::RS232Comm)] = 0;
    m.MeasConditions.Temp = 25.5;
    m.MeasConditions.pH = 7.125;
    // Remote messages end up in this list, where the tests count and split them.
    windows.remote = [this](QString& message) { sent << message; };
    windows.install();
    SetMainStatusObserver([this](const QString& text) { status << text; });
  }
  void TearDown() override {
    // The observer captures this fixture, so it has to be taken away before the fixture is
    // destroyed.
    SetMainStatusObserver(nullptr);
    RecordsTest::TearDown();
  }
  void writeRecord() { w().ctl<QPushButton>("cmdWritedb")->click(); }
  // A file that cannot be opened gives empty text, so "no row written" holds whether the file is
  // absent or empty.
  QString titData() const {
    QFile f(QDir(dataFolder()).filePath("TitData.csv"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // Makes a new fake each time, so its call list starts empty. The source looks up the member when
  // asked and therefore follows a later replacement.
  void withAnalysis() {
    analysis = std::make_unique<FakeAnalysis>();
    windows.slot4 = &titration;
    SetAnalysisWindowSource([this] { return analysis.get(); });
  }

  std::unique_ptr<FakeAnalysis> analysis;
  std::unique_ptr<FakeTitration> titration = std::make_unique<FakeTitration>();
  Windows windows;
  QStringList sent, status;
};

TEST_F(AfterMeasurementTest, AnalysisOfTheNewRecordGoesToTheTitrationWindowTheFileAndTheLink) {
  withAnalysis();
  // The record is written first because the analysis is then pointed at today's records and the
  // step is told that a new one exists.
  writeRecord();
  run::AfterMeasurement(true);

  EXPECT_EQ(analysis->calls, QStringList({"RecordSource ~Today", "select_record_list_boxes", "AnalysisProtocolLoad",
                                          "CommandPSD"}));
  // The fake notes these on the press, so the check also proves that they were set before the
  // calculation ran.
  EXPECT_EQ(analysis->startSize, "0.5/0.3/0.5/0.3/0.01/100") << "the start values come from the main window";
  EXPECT_TRUE(status.contains(" Doing Analysis of measured raw data"));

  // The logged line has fields 7, 7, 9 and 7 wide, which explains its uneven blanks; zeta keeps
  // two decimals here but one in the file and the message.
  EXPECT_EQ(titration->calls, QStringList({"start", "position 7.125", "draw -35.26 0.123456 0.345 0.25",
                                           "line   7.125 -35.26  0.12346    1.5"}))
      << "a pH ramp plots against pH";

  const QStringList lines = titData().split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].startsWith("\"" + TitDataRow(1) + "\",")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains(",\"-35.3\",\"0.12346\",\"\",")) << "zeta, cond and the empty mean size";
  // Each item ends in a quote and a comma, the empty one included, so this count equals the number
  // of columns.
  EXPECT_EQ(lines[0].count("\","), 33);

  ASSERT_EQ(sent.size(), 1);
  const QStringList fields = sent[0].split(", ");
  ASSERT_EQ(fields.size(), 35);
  EXPECT_EQ(fields[3], "Data");
  EXPECT_EQ(fields[4], "25.5");
  EXPECT_EQ(fields[6], "-35.3");
  EXPECT_EQ(fields[7], "12.3");
}

TEST_F(AfterMeasurementTest, WithoutTheLinkOrTheControllerTheRowIsStillWritten) {
  withAnalysis();
  gComponentStatus[size_t(ComponentIndex::RS232Comm)] = -1;
  // The slot still points to the emptied owner, so the look-up answers null and does not fall back
  // to the run's own window.
  titration.reset();
  expectReports(4);  // each access to the missing controller
  writeRecord();
  run::AfterMeasurement(true);
  EXPECT_TRUE(sent.isEmpty());
  EXPECT_EQ(titData().count("\r\n"), 1);
}

// Three conditions must hold together for a row and a message: the box ticked, an analysis window
// and a written record. Each case removes just one of them.
TEST_F(AfterMeasurementTest, NoRowNoMessageWithoutAnalysisOrWithoutTheNewRecord) {
  struct Case {
    const char* what;
    bool runTA, window, written;
    QString panel;
  };
  for (const Case& c : {Case{"analysis box unticked", false, true, true, QString()},
                        Case{"no analysis window", true, false, true, run::kNoAnalysisWindow},
                        Case{"record not written", true, true, false, run::kNoNewRecord}}) {
    SCOPED_TRACE(c.what);
    // Clears what an earlier case installed; otherwise the case without a window would still find
    // the previous fake.
    SetAnalysisWindowSource(nullptr);
    if (c.window) withAnalysis();
    w().ctl<QCheckBox>("chkRunTA")->setChecked(c.runTA);
    status.clear();
    const QDateTime before = clk::Now();
    run::AfterMeasurement(c.written);
    // The cases share one data folder, so a row written by an earlier case would also show up
    // here.
    EXPECT_TRUE(titData().isEmpty());
    EXPECT_TRUE(sent.isEmpty());
    if (!c.panel.isEmpty()) EXPECT_EQ(status, QStringList{c.panel});
    if (c.window) EXPECT_FALSE(analysis->calls.contains("CommandPSD"));
    // An exact 3000 needs the pause to be the only thing that moves the clock between the two
    // readings.
    if (!c.runTA) EXPECT_EQ(before.msecsTo(clk::Now()), 3000) << "the data view's pause, on the program clock";
    if (!c.runTA) EXPECT_EQ(gSubtask, "Refreshing DataView");
  }
}

// The evaluation runs with or without a new record and is handed that flag unchanged, hence true
// and then false in the list.
TEST_F(AfterMeasurementTest, PorousBodyModeRunsTheEvaluationUnlessZetaIsChosen) {
  std::vector<bool> evaluated;
  windows.evaluated = &evaluated;
  gSampleMode = 3;
  w().ctl<QCheckBox>("chkRunTA")->setChecked(false);
  run::AfterMeasurement(true);
  run::AfterMeasurement(false);
  EXPECT_EQ(evaluated, std::vector<bool>({true, false}));
  {
    auto* zeta = w().ctl<QRadioButton>("optPorosityZetaSize", 2);
    // Signals are blocked so that choosing the option changes only its state and does not set off
    // the window's own handlers.
    const QSignalBlocker quiet(zeta);
    zeta->setChecked(true);
  }
  const QDateTime before = clk::Now();
  run::AfterMeasurement(true);
  // Still the two entries from before: the third call did not reach the evaluation.
  EXPECT_EQ(evaluated.size(), 2u);
  EXPECT_EQ(before.msecsTo(clk::Now()), 3000) << "zeta potential: the data-view branch";
}

}  // namespace

namespace {

// The data view as far as the refresh drives it.
class FakeDataView : public ui::Form, public run::DataView {
 public:
  // Starts with the query frame hidden and the grid at 840 twips, the state the refresh has to
  // restore.
  FakeDataView() : Form("frmHFlexgrid") {
    build({{Kind::Frame, "fraQuery", "", 0, 0, 3000, 900},
           {Kind::ComboBox, "cmbQuery", "", 0, 0, 1500, 315, 1},
           {Kind::ListBox, "MSHFlexGrid2", "", 0, 840, 6000, 3000}});
    buildMenus({{"mnuView", "&View"}, {"mnuVQueryDef", "Query definition", "mnuView"}});
    menu("mnuVQueryDef")->setCheckable(true);
    ctl<QComboBox>("cmbQuery", 1)->addItems({"  any", "today", "this week"});
    ctl<QWidget>("fraQuery")->hide();
    setTwipsGeometry(0, 0, 9000, 6000);
  }
  void ShowRestored() override {
    show();
    // Clears only the minimized and maximized bits and leaves other window states, such as active,
    // as they were.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  }
  // isHidden tells whether the frame itself was hidden, so the answer also holds while the window
  // around it is not on screen.
  bool QueryHidden() override { return ctl<QWidget>("fraQuery")->isHidden(); }
  // Frame, grid position and menu tick change together, so the menu cannot disagree with what is
  // shown.
  void ShowQuery(bool shown, int gridTop) override {
    ctl<QWidget>("fraQuery")->setVisible(shown);
    ui::setTwipsTop(ctl<QWidget>("MSHFlexGrid2"), gridTop);
    menu("mnuVQueryDef")->setChecked(shown);
  }
  void ChoosePeriod(int index) override { ctl<QComboBox>("cmbQuery", 1)->setCurrentIndex(index); }
  bool Minimized() override { return windowState() & Qt::WindowMinimized; }
  int WindowHeight() override { return ui::twipsGeometry(this).height(); }
  int GridTop() override { return ui::twipsGeometry(ctl<QWidget>("MSHFlexGrid2")).top(); }
  void SetGridHeight(int twips) override { ui::setTwipsHeight(ctl<QWidget>("MSHFlexGrid2"), twips); }
  void FillQueryBoxes() override { calls << "FillQueryBoxes"; }
  void cmdClear_Click() override { calls << "cmdClear_Click"; }
  void cmdGo_Click() override {
    // Logs the state at the moment of the query. The division rounds down to a multiple of 60
    // twips, 1815 giving 1800, so a small upward pixel rounding does not change the text.
    calls << "cmdGo_Click period " + ctl<QComboBox>("cmbQuery", 1)->currentText() + " grid top " +
                 QString::number(ui::twipsGeometry(ctl<QWidget>("MSHFlexGrid2")).top() / 60 * 60);
  }
  QStringList calls;
};

// The query runs while its frame is open and the grid stands at 1800; afterwards the frame is
// hidden and the grid is back at 840.
TEST_F(AfterMeasurementTest, TheDataViewShowsTodaysRecordsWithItsQueryHiddenAgain) {
  FakeDataView view;
  windows.view = &view;
  w().ctl<QCheckBox>("chkRunTA")->setChecked(false);
  gDataViewOpen = false;
  run::AfterMeasurement(true);
  EXPECT_TRUE(view.calls.isEmpty()) << "a data view that is not open is left alone";

  gDataViewOpen = true;
  run::AfterMeasurement(true);
  EXPECT_EQ(view.calls, QStringList({"FillQueryBoxes", "cmdClear_Click", "cmdGo_Click period today grid top 1800"}));
  EXPECT_TRUE(view.ctl<QWidget>("fraQuery")->isHidden());
  EXPECT_FALSE(view.menu("mnuVQueryDef")->isChecked());
  const QRect grid = ui::twipsGeometry(view.ctl<QWidget>("MSHFlexGrid2"));
  // Positions pass through whole pixels, so 15 twips, one pixel at 96 dots per inch, are allowed
  // either way.
  EXPECT_NEAR(grid.top(), 840, 15);
  // The grid fills the window down to 1200 twips from its lower edge: a height of 6000 and a top
  // of 840 give 3960.
  EXPECT_NEAR(grid.height(), ui::twipsGeometry(&view).height() - grid.top() - 1200, 15);
}

}  // namespace
