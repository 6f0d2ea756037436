// The quality-control worksheet as the operator fills it, and its hand-shake with the
// experiment loop on the simulated instrument: the loop waits after each record for the
// report, Stop ends the wait, and the worksheet cannot be closed while the run waits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "core/CoreState.h"
#include "core/OptionBits.h"
#include "main/QcWorksheetWiring.h"
#include "monitoring/frmQuality.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "state/reduction/ReductionState.h"
#include "run/ExperimentLoop.h"
#include "run/QcHandShake.h"
#include "run/RunTestSupport.h"
#include "support/LayoutCheck.h"

namespace {

// A grid window whose Start only counts.
class CountingGrid : public ui::Form {
 public:
  // The loop is handed this form as its grid window, so the count tells how many repetitions were
  // started.
  CountingGrid() : Form("frmGrid") {
    build({{ui::Kind::CommandButton, "cmdStart", "Start", 0, 0, 855, 315}});
    ui::onClick(ctl<QPushButton>("cmdStart"), [this] { ++starts; });
  }
  int starts = 0;
};

// The main window as the worksheet reaches it: the test answers for the experiment design and
// keeps the names; the program's own Run button and run until a test scripts the run.
class ScriptedMain final : public QcWorksheetMain {
 public:
  struct Run {
    int presses = 0;
    bool inProgress = false;
  };
  void pressRun() override {
    if (run)
      ++run->presses;
    else
      QcWorksheetMain::pressRun();
  }
  // Pressing Run does not change inProgress. A test that leaves it false plays a run that
  // declined, and one that sets it beforehand plays a run that began.
  bool runInProgress() override { return run ? run->inProgress : QcWorksheetMain::runInProgress(); }
  bool measurementChosen() override { return chosen; }
  void nameSample(const QString& id) override { named << id; }

  std::optional<Run> run;
  bool chosen = true;
  QStringList named;  // the Sample IDs handed to the main window
};

bool Italic(QWidget* w) { return w->font().italic(); }
// Asking relative to the parent reads the widget's own flag, so a disabled ancestor does not
// distort the answer.
bool Enabled(QWidget* w) { return w->isEnabledTo(w->parentWidget()); }

// Joins the real worksheet to the real experiment loop, with a scripted main window and a timer as
// the operator. loop() blocks until the run ends, so whatever must happen during a wait goes into
// script beforehand and is carried out from the timer.
class QcWorksheetTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    WireQcWorksheet();
    frmQuality::InstallMainWindow(&worksheetMain);
    gOptionsStartup |= OptionBits::Startup::QualityControl;
    for (int i = 1; i <= 4; ++i) {
      GridDef(i) = SmallAttenuationGrid();
      GridDef(i).param = 1;
    }
    // Two repetitions write two records unless a test lowers RepeatCount.
    m.Snum = 1;
    m.RepeatCount = 2;
    set();
    // The operator, once a second of program time while the test's script has a step left.
    operatorWatch.setInterval(1000);
    QObject::connect(&operatorWatch, &clk::Timer::timeout, [this] {
      if (script.empty()) return;
      // The step is called through a copy and erased after it returns true. One that returns false
      // stays in front and is tried again at the next tick, and no tick runs more than one step.
      auto next = script.front();
      if (next()) script.erase(script.begin());
    });
    operatorWatch.setEnabled(true);
  }
  void TearDown() override {
    // The operator stops first, then the global pointers are cleared: worksheetMain dies with the
    // fixture and must not stay installed.
    operatorWatch.setEnabled(false);
    run::QcWorksheetFace() = nullptr;
    frmQuality::InstallMainWindow(nullptr);
    RunTest::TearDown();
  }
  static frmQuality& qc() { return ui::Forms::get<frmQuality>(); }
  // The state the quality-control start-up leaves.
  static frmQuality& started() {
    frmQuality& w = qc();
    w.show();
    // Tests may call started() again on a loaded worksheet, so both buttons are put back to
    // disabled and upright whatever the previous round left.
    for (QPushButton* b : {w.cmdRunMeasurement(), w.cmdRunCalculation()}) {
      b->setEnabled(false);
      QFont f = b->font();
      f.setItalic(false);
      b->setFont(f);
    }
    return w;
  }
  // setText emits textChanged but not editingFinished, so this reaches the rule that enables Make
  // Report without leaving a box.
  static void weigh(const char* volume, const char* solid) {
    qc().box("txtWeightVolume")->setText(volume);
    qc().box("txtWeightSolid")->setText(solid);
  }
  void loop() {
    // The explicit return type matters: without it the lambda would return the grid by value, and
    // a QWidget cannot be copied.
    run::ExperimentLoop([this]() -> ui::Form& { return grid; });
  }
  // A step of the operator: true when done, false to try again a second later.
  std::vector<std::function<bool()>> script;
  ScriptedMain worksheetMain;
  // Declared after script and therefore destroyed before it, so its handler cannot outlive the
  // steps it reads.
  clk::Timer operatorWatch;
  CountingGrid grid;
};

}  // namespace

TEST_F(QcWorksheetTest, TheWorkedExampleFillsTheRightHandColumn) {
  frmQuality& w = started();
  EXPECT_EQ(w.caption(), "QC Mode - Corvath Ostrel - ");
  const std::pair<const char*, const char*> defaults[] = {
      {"txtWeightInitialSlurry", "100"}, {"txtWeightDilute", "200"}, {"txtVolumeWeight", "50"},
      {"txtWeightWeight", "20"},         {"txtSize1Median", "0.3"},  {"txtSize2Median", "1"},
      {"txtStDev", "0.25"},              {"txtDensity1", "4.2"},     {"txtDensity2", "2.45"},
      {"txtDensityMedia", "0.99"},       {"txtTemperature", "25"},   {"txtSampleID", ""},
      {"txtWeightVolume", ""},           {"txtWeightSolid", ""},     {"txtWeightFraction", ""},
  };
  for (const auto& [name, text] : defaults) EXPECT_EQ(w.box(name)->text(), text) << name;
  EXPECT_FALSE(w.chkRunAnalysis()->isChecked());

  weigh("53.5", "2");
  EXPECT_TRUE(Enabled(w.cmdRunCalculation()));
  w.box("txtSampleID")->setText("Slurry lot 2026-12-16 / 0042");
  ui::press(w.cmdRunCalculation());
  // The figures can be followed by hand: 2 / 20 = 0.1 is the solid fraction, and 0.1 x (100 + 200)
  // / 100 = 0.3 undoes the dilution. The two parts 0.0519 and 0.0481 add up to 0.1, and 0.4807 is
  // the second one's share. The media density typed as 0.99 is replaced by the value for 25
  // degrees.
  const std::pair<const char*, const char*> results[] = {
      {"txtWeightFraction", "0.1000"}, {"txtWeightFractionInitial", "0.3000"}, {"txtDensityMedia", "0.9971"},
      {"txtWfr1", "0.0519"},           {"txtWfr2", "0.0481"},                  {"txtLargeToSmall", "0.4807"},
  };
  for (const auto& [name, text] : results) EXPECT_EQ(w.box(name)->text(), text) << name;
  EXPECT_TRUE(op->asked().empty());
  // Unticked "run Analysis": nothing released, Make Report stays.
  EXPECT_FALSE(Italic(w.cmdRunCalculation()));
  EXPECT_TRUE(Enabled(w.cmdRunCalculation()));
  EXPECT_TRUE(Enabled(w.box("txtWeightSolid")));

  layoutcheck::shoot(w, "frmQuality");
  const QStringList faults = layoutcheck::faults(w);
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

TEST_F(QcWorksheetTest, AStoppedReportChangesNoBoxAndNamesWhatIsMissing) {
  frmQuality& w = started();
  // 21 of dried solid from 20 of wet sample is a fraction of 1.05, which stops the report.
  weigh("53.5", "21");
  ui::press(w.cmdRunCalculation());
  // The solid weight is still 21, yet the message is about the wet sample: an unreadable number is
  // reported before the fraction is judged, and one press gives one message.
  w.box("txtWeightWeight")->setText("twenty");
  ui::press(w.cmdRunCalculation());
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("Weght fraction of solid must be less than 1"));
  EXPECT_EQ(op->asked()[1].text, "Enter the weight of the wet sample in step 5");
  EXPECT_EQ(op->asked()[1].style, prompts::OKOnly);
  for (const char* name : {"txtWeightFraction", "txtWeightFractionInitial", "txtWfr1", "txtLargeToSmall"})
    EXPECT_EQ(w.box(name)->text(), "") << name;
  // A finished report would have put 0.9971 here, so the old value shows that nothing was written
  // before the stop.
  EXPECT_EQ(w.box("txtDensityMedia")->text(), "0.99");
}

TEST_F(QcWorksheetTest, SampleIdClickAndTheWeightsOpenTheButtons) {
  frmQuality& w = started();
  EXPECT_FALSE(Enabled(w.cmdRunMeasurement()));
  // A real mouse click checks that the box is connected to its handler; other tests call
  // txtSampleID_Click directly.
  QTest::mouseClick(w.box("txtSampleID"), Qt::LeftButton);
  EXPECT_TRUE(Enabled(w.cmdRunMeasurement()));
  weigh("53.5", "");
  EXPECT_FALSE(Enabled(w.cmdRunCalculation()));
  weigh("53.5", "2");
  EXPECT_TRUE(Enabled(w.cmdRunCalculation()));
  weigh("", "");
  EXPECT_TRUE(Enabled(w.cmdRunCalculation()));  // the rule only enables
}

TEST_F(QcWorksheetTest, ARunThatDeclinesGivesRunMeasurementBack) {
  frmQuality& w = started();
  weigh("53.5", "2");
  // The press is counted but no run gets under way, so the worksheet has to hand its button and
  // Sample ID back.
  worksheetMain.run = ScriptedMain::Run{};
  w.txtSampleID_Click();
  w.box("txtSampleID")->setText("QC1");
  ui::press(w.cmdRunMeasurement());
  EXPECT_EQ(worksheetMain.run->presses, 1);
  EXPECT_TRUE(Enabled(w.cmdRunMeasurement()));
  EXPECT_FALSE(Italic(w.cmdRunMeasurement()));
  EXPECT_TRUE(Enabled(w.box("txtSampleID")));
  EXPECT_EQ(w.box("txtWeightVolume")->text(), "");  // emptied for the sample

  // The second press relies on the button being enabled again and on QC1 still being in its box.
  // This time the run begins: button and Sample ID lock, while the weights stay open for the
  // report.
  worksheetMain.run->inProgress = true;
  ui::press(w.cmdRunMeasurement());
  EXPECT_FALSE(Enabled(w.cmdRunMeasurement()));
  EXPECT_TRUE(Italic(w.cmdRunMeasurement()));
  EXPECT_FALSE(Enabled(w.box("txtSampleID")));
  EXPECT_TRUE(Enabled(w.box("txtWeightSolid")));
}

TEST_F(QcWorksheetTest, EachRecordWaitsForItsReport) {
  frmQuality& w = started();
  w.txtSampleID_Click();
  w.box("txtSampleID")->setText("QC1");
  // inProgress must be true before the press, because the worksheet locks itself according to what
  // it finds right after pressing Run.
  worksheetMain.run = ScriptedMain::Run{.inProgress = true};
  ui::press(w.cmdRunMeasurement());
  w.chkRunAnalysis()->setChecked(true);
  std::vector<int> writesAtRelease;
  // Until the loop has written a record and begun to wait, this returns false and is retried a
  // program second later. With run Analysis ticked, the report it presses lets the loop go on.
  const auto release = [&] {
    if (!w.runWaits()) return false;
    EXPECT_FALSE(Italic(w.cmdRunMeasurement()));
    writesAtRelease.push_back(main().writes);
    EXPECT_EQ(grid.starts, main().writes);  // no next repetition before the report
    weigh("53.5", "2");
    ui::press(w.cmdRunCalculation());
    return true;
  };
  // One release for each of the two repetitions; they see 1 and then 2 records written.
  script = {release, release};
  loop();
  EXPECT_EQ(writesAtRelease, (std::vector<int>{1, 2}));
  EXPECT_EQ(grid.starts, 2);
  EXPECT_EQ(main().writes, 2);
  EXPECT_FALSE(Italic(w.cmdRunCalculation()));
  EXPECT_TRUE(Enabled(w.box("txtSampleID")));
  EXPECT_FALSE(w.runWaits());
}

TEST_F(QcWorksheetTest, AReportWithoutRunAnalysisKeepsTheRunWaiting) {
  frmQuality& w = started();
  m.RepeatCount = 1;
  int reports = 0;
  // The first report is made with run Analysis unticked, which must not free the loop.
  script = {[&] {
              if (!w.runWaits()) return false;
              weigh("53.5", "2");
              ui::press(w.cmdRunCalculation());
              ++reports;
              return true;
            },
            [&] {
              // This step does not retry: a program second after the first report the run must
              // still be waiting on the same record. Ticking the box and reporting again ends the
              // wait.
              EXPECT_TRUE(w.runWaits());
              EXPECT_EQ(main().writes, 1);
              w.chkRunAnalysis()->setChecked(true);
              ui::press(w.cmdRunCalculation());
              ++reports;
              return true;
            }};
  loop();
  EXPECT_EQ(reports, 2);
  EXPECT_FALSE(w.runWaits());
}

TEST_F(QcWorksheetTest, StopEndsTheWaitAndTheCloseIsRefusedOnlyWhileItWaits) {
  frmQuality& w = started();
  script = {[&] {
              if (!w.runWaits()) return false;
              // The refused close leaves the window loaded and asks one message, the one checked
              // after the loop.
              EXPECT_FALSE(w.unload());
              EXPECT_TRUE(w.isLoaded());
              return true;
            },
            [&] {
              // Stopping ends the wait without a report. RepeatCount is 2, so the single start
              // counted below shows that the second repetition was dropped.
              run::SetPhase(run::RunPhase::Stopping);
              return true;
            }};
  loop();
  EXPECT_EQ(main().writes, 1);  // the record stays
  EXPECT_EQ(grid.starts, 1);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "The run waits for this report: press Make Report, or stop the run");
  EXPECT_FALSE(w.runWaits());
  EXPECT_TRUE(Enabled(w.box("txtSampleID")));
  EXPECT_TRUE(w.unload());
}

TEST_F(QcWorksheetTest, AClosedWorksheetComesBackForTheReport) {
  m.RepeatCount = 1;
  ASSERT_TRUE(started().unload());
  QCoreApplication::processEvents();
  script = {[&] {
    // loaded() returns null instead of creating the window, so the step proves that the loop
    // itself brought the worksheet back. Using qc() first would load it and hide a failure.
    frmQuality* w = ui::Forms::loaded<frmQuality>();
    if (!w || !w->runWaits()) return false;
    EXPECT_TRUE(w->isVisible());
    w->chkRunAnalysis()->setChecked(true);
    weigh("53.5", "2");
    ui::press(w->cmdRunCalculation());
    return true;
  }};
  loop();
  EXPECT_EQ(main().writes, 1);
  // An empty script shows that the step ran to its end; its expectations would otherwise go
  // unchecked.
  EXPECT_TRUE(script.empty());
}

TEST_F(QcWorksheetTest, OutsideQualityControlTheRunDoesNotWaitAndANeverLoadedWorksheetStaysSo) {
  gOptionsStartup &= ~OptionBits::Startup::QualityControl;
  // No script is set, so the loop has to finish both repetitions without any operator.
  loop();
  EXPECT_EQ(main().writes, 2);
  EXPECT_EQ(ui::Forms::loaded<frmQuality>(), nullptr);

  frmQuality& w = started();
  // The locked look of a run is set by hand here. The loop must undo it on a loaded worksheet even
  // outside quality control.
  w.box("txtSampleID")->setEnabled(false);
  QFont f = w.cmdRunCalculation()->font();
  f.setItalic(true);
  w.cmdRunCalculation()->setFont(f);
  loop();
  // writes counts across both loops, two records each.
  EXPECT_EQ(main().writes, 4);
  EXPECT_FALSE(Italic(w.cmdRunCalculation()));
  EXPECT_TRUE(Enabled(w.box("txtSampleID")));
}

namespace {

// Run Measurement starts only with what the worksheet needs, one message naming what is
// missing; the Sample ID typed becomes the sample's name.
TEST_F(QcWorksheetTest, RunMeasurementNeedsTheSampleIdAndAMeasurement) {
  // Blanks alone count as no Sample ID, and both missing items share one message. " QC1 " starts
  // the run and is handed on trimmed, as "QC1".
  const struct {
    const char* id;
    bool chosen;
    bool starts;
    std::vector<const char*> named;  // what the one message names
  } cases[] = {
      {"", true, false, {"Sample ID"}},
      {"  ", false, false, {"Sample ID", "a measurement"}},
      {"QC1", false, false, {"a measurement"}},
      {" QC1 ", true, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("id \"") + c.id + "\"" + (c.chosen ? ", measured" : ""));
    // All cases run in one fixture, so messages, names and the press count are cleared before
    // each; otherwise a case would see what the previous one left.
    op->clear();
    worksheetMain.named.clear();
    frmQuality& w = started();
    worksheetMain.run = ScriptedMain::Run{};
    worksheetMain.chosen = c.chosen;
    w.txtSampleID_Click();
    w.box("txtSampleID")->setText(c.id);
    ui::press(w.cmdRunMeasurement());
    EXPECT_EQ(worksheetMain.run->presses, c.starts ? 1 : 0);
    EXPECT_EQ(op->asked().size(), c.starts ? 0u : 1u);
    for (const char* item : c.named) EXPECT_TRUE(op->asked()[0].text.contains(item)) << item;
    EXPECT_EQ(worksheetMain.named, c.starts ? QStringList{"QC1"} : QStringList{});
    // This holds for the case that starts too, since the scripted run never reports itself in
    // progress.
    EXPECT_TRUE(Enabled(w.cmdRunMeasurement()));
    EXPECT_TRUE(Enabled(w.box("txtSampleID")));
  }
}

// A weight that is not a number is named when its box is left, and Make Report names it
// rather than reading it as 0.
TEST_F(QcWorksheetTest, AWeightThatIsNoNumberIsNamed) {
  frmQuality& w = started();
  // Qt delivers focus changes to the active window, so without activation leaving the box would
  // raise no message.
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.box("txtWeightVolume")->setFocus(Qt::TabFocusReason);
  w.box("txtWeightVolume")->setText("abc");
  // Moving the focus on is what leaves the volume box and triggers its check; setting the text
  // alone does not.
  w.box("txtWeightSolid")->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains("Step 4, weight of the diluted sample: \"abc\""))
      << op->asked()[0].text.toStdString();
  EXPECT_FALSE(Enabled(w.cmdRunCalculation()));

  op->clear();
  // "2 g" is enough to enable Make Report, as that rule does not judge the number. The press then
  // names the entry instead of taking it as 2 or 0, and the result box stays empty.
  weigh("53.5", "2 g");
  ASSERT_TRUE(Enabled(w.cmdRunCalculation()));
  ui::press(w.cmdRunCalculation());
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains("Step 5, weight of the dried sample: \"2 g\""));
  EXPECT_EQ(w.box("txtWeightFraction")->text(), "");
}

}  // namespace
