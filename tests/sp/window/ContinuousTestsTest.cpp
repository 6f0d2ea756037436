// The continuous tests on the simulated instrument: their starts and stops, the passes'
// recording into the continuous-test window with its attenuator steps, and the window's
// record, pages and picture.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollBar>

#include "acquisition/PointMeasurementWindow.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "sp/BringUpTestSupport.h"
#include "sp/RefQuickCheck.h"
#include "sp/diagnostics/frmGraph.h"
#include "sp/frmSignalProcessor.h"
#include "support/LayoutCheck.h"
#include "support/SimulatedInstrument.h"

namespace {

class StandInMain : public bringup::StandInMain {
 public:
  StandInMain() {
    buildMenus({{"mnuCalibration", "&Calibration"}, {"mnuCAcousticAlign", "&Acoustic alignment", "mnuCalibration"}});
    menu("mnuCAcousticAlign")->setCheckable(true);
  }
};

const char* const kRef = "mnuTRefChanContinuous";
const char* const kSp = "mnuTSPContinuous";
const char* const kRepeat = "mnuTDRepeatCollectNoPulses";
const char* const kDemod = "mnuTDDisablePhaseDemod";

class ContinuousTestsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gUserPriviledges |= UserRight::Service;
    clk::SetNow(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 0)));
    ui::Forms::get<StandInMain>();
    instrument.install();
    VoltsPerCount = float(kPciVoltsPerCount);
    w().setPanelText(3, "13");
    w().setPanelText(4, "400");
    SetMainStatusObserver([this](const QString& text) { events << text; });
    hook = clk::AddPollHook([this] {
      if (onTurn) onTurn();
    });
  }
  void TearDown() override {
    clk::RemovePollHook(hook);
    SetMainStatusObserver(nullptr);
    ui::Forms::unloadAll();
    instrument.remove();
    AppTest::TearDown();
  }
  static frmSignalProcessor& w() { return ui::Forms::get<frmSignalProcessor>(); }
  static frmGraph& graph() { return ui::Forms::get<frmGraph>(); }
  static ui::Chart& record() { return *graph().graUtility(); }
  sim::SimSignalProcessor& board() { return *instrument.sp; }
  // Collections since the mark.
  int passes() const { return int(instrument.sp->averagesTaken().size()) - mark; }
  // Runs the test of `item` and clicks it again during the turn of pass n + 1, so that n
  // passes are whole (the pass in progress then writes and records nothing). `each` sees
  // every turn while the test runs, with the collections made so far.
  void runPasses(const char* item, int n, std::function<void(int pass)> each = nullptr) {
    mark = int(board().averagesTaken().size());
    onTurn = [this, item, n, each] {
      frmSignalProcessor* f = ui::Forms::loaded<frmSignalProcessor>();
      if (!f || !f->ticked(item)) return;
      if (each) each(passes());
      if (f->ticked(kRepeat) && passes() > n) f->menu(item)->trigger();
    };
    w().menu(item)->trigger();
    onTurn = nullptr;
  }
  QStringList fileLines() const {
    // The collections' lines name the file in lower case; nothing wrote the header's spelling.
    QString text = QString::fromLatin1(readProgramFile("sptest.csv"));
    if (text.endsWith("\r\n")) text.chop(2);
    return text.isEmpty() ? QStringList() : text.split("\r\n");
  }
  std::vector<QPointF> recorded() const {
    std::vector<QPointF> points;
    for (int i = 1; i < record().NumPoints(); ++i) points.emplace_back(record().pointX(1, i), record().pointValue(1, i));
    return points;
  }

  SimulatedInstrument instrument;
  QStringList events;
  std::function<void()> onTurn;
  int hook = -1;
  int mark = 0;
};

TEST_F(ContinuousTestsTest, SignalProcessorTestStartsAndStops) {
  struct Seen {
    bool frame2, repeat, demod, random, shown;
  };
  std::vector<Seen> during;
  runPasses(kSp, 3, [&](int) {
    during.push_back({w().ctl<QWidget>("Frame2")->isEnabled(), w().ticked(kRepeat), w().ticked(kDemod),
                      board().randomCoding(), graph().isVisible()});
  });
  ASSERT_FALSE(during.empty());
  for (const Seen& s : during) {
    EXPECT_FALSE(s.frame2);
    EXPECT_TRUE(s.repeat);
    EXPECT_TRUE(s.demod);
    EXPECT_FALSE(s.random) << "the board's Random bit cleared";
    EXPECT_TRUE(s.shown);
  }
  EXPECT_EQ(passes(), 4) << "the pass in progress finishes, then the loop ends";
  EXPECT_FALSE(w().ticked(kSp));
  EXPECT_FALSE(w().ticked(kRepeat));
  EXPECT_FALSE(w().ticked(kDemod));
  EXPECT_TRUE(w().ctl<QWidget>("Frame2")->isEnabled());
  EXPECT_TRUE(board().randomCoding());
  EXPECT_EQ(w().button("CmdCollectNoPulses")->text(), "Coll # pulses");
  // One test-log line a pass, no header block.
  const QStringList lines = fileLines();
  ASSERT_EQ(lines.size(), 3);
  for (const QString& line : lines) EXPECT_EQ(line.count(','), 14) << line.toStdString();
  EXPECT_TRUE(lines[0].startsWith("26-03-14,"));
  // The caption: started, then the time of the last point.
  static const QRegularExpression caption(QStringLiteral(
      R"(^Signal Proc Continuous Test - Started: 03/14/2026  9:\d\d:\d\d AM       Last Point: 03/14/2026  9:\d\d:\d\d AM$)"));
  EXPECT_TRUE(caption.match(graph().caption()).hasMatch()) << graph().caption().toStdString();
  EXPECT_EQ(graph().lbl(2)->text(), "1") << "equal levels record once";
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(ContinuousTestsTest, ReferenceTestRunsTheQuickTestFirst) {
  // The quick test's "Collect point" played by a stand-in showing a passing channel.
  QObject::disconnect(w().button("cmdCollectPoint"), &QAbstractButton::clicked, nullptr, nullptr);
  ui::onClick(w().button("cmdCollectPoint"), [this] {
    events << "point";
    w().lblOutputData(6)->setText("-10.000");
    w().lblOutputData(7)->setText("45.000");
  });
  w().setTicked(kDemod, true);
  int turnsBeforeRepeat = 0;
  runPasses(kRef, 2, [&](int) {
    if (w().ticked(kRepeat)) {
      if (events.isEmpty() || events.last() != "passes") events << "passes";
    } else {
      ++turnsBeforeRepeat;
    }
  });
  // The whole quick test, then the passes.
  EXPECT_EQ(events, QStringList({" Testing Reference Channel", "point", "point", "point",
                                 "Reference Channel test OK", "passes"}));
  EXPECT_GT(turnsBeforeRepeat, 0);
  EXPECT_FALSE(w().ticked(kDemod)) << "unticked at the start and at the stop";
  EXPECT_FALSE(w().ticked(kRef));
  EXPECT_FALSE(w().ticked(kRepeat));
  EXPECT_TRUE(w().ctl<QWidget>("Frame2")->isEnabled());
  EXPECT_TRUE(graph().caption().startsWith("Ref Channel Continuous Test - Started: "));
  EXPECT_EQ(fileLines().size(), 2);
  op->clear();
}

// Either continuous test, started and stopped, leaves the reference channel's quick check
// passing as it did before it.
TEST_F(ContinuousTestsTest, TheRefQuickCheckAfterEitherTestPassesAsBeforeIt) {
  refcheck::PointSetUp();
  const auto refFailures = [&] { return refcheck::Failures(w(), *op); };
  ASSERT_EQ(refFailures(), "") << "a fresh panel";
  for (const char* item : {kSp, kRef}) {
    SCOPED_TRACE(item);
    runPasses(item, 2);
    EXPECT_FALSE(w().ticked(item));
    EXPECT_EQ(refFailures(), "");
  }
  op->clear();
}

TEST_F(ContinuousTestsTest, OnlyALevelThatMovesMoreThanFiveThousandthsIsRecorded) {
  // The level each pass shows, as the output label gives it to the recording.
  const QStringList levels = {"-10.000", "-10.004", "-10.010", "-10.010", "-10.016", "-9.000"};
  runPasses(kSp, int(levels.size()), [&](int pass) {
    if (pass >= 1 && pass <= levels.size()) w().lblOutputData(6)->setText(levels[pass - 1]);
  });
  const std::vector<QPointF> points = recorded();
  ASSERT_EQ(points.size(), 4u);
  const double expected[] = {-10.0, -10.010, -10.016, -9.0};
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(points[i].x(), 13);
    EXPECT_NEAR(points[i].y(), expected[i], 1e-4) << i;
  }
  EXPECT_EQ(graph().lbl(2)->text(), "4");
  EXPECT_EQ(fileLines().size(), int(levels.size())) << "a line on every pass";
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(ContinuousTestsTest, TheAttenuatorStepsOnThe102ndPassAndTheCounterCarriesOver) {
  // 13 steps to 1 at the end of the 102nd pass.
  runPasses(kSp, 101);
  EXPECT_EQ(w().panelText(3), "13");
  EXPECT_EQ(WindowState(w()).PassCount, 101);
  runPasses(kSp, 1);
  EXPECT_EQ(w().panelText(3), "1");
  EXPECT_EQ(WindowState(w()).PassCount, 1);
  // A stop and a start keep the counter: the next step after 100 more passes.
  w().setPanelText(3, "5");
  runPasses(kSp, 100);
  EXPECT_EQ(w().panelText(3), "5");
  // The first pass at the new attenuator recorded; the others show the same level.
  EXPECT_EQ(record().NumPoints(), 2);
  EXPECT_EQ(record().pointX(1, 1), 5);
  runPasses(kSp, 1);
  EXPECT_EQ(w().panelText(3), " 6");
  EXPECT_EQ(WindowState(w()).LastPlottedLevel, 0.0f) << "the next level is recorded whatever it is";
  op->clear();
}

TEST_F(ContinuousTestsTest, AnEmptyOrLargeAttenuatorBoxStepsToOne) {
  CollectionWindowState& state = WindowState(w());
  struct Case {
    QString box;
    QString next;
  };
  for (const Case& c : {Case{"14", "1"}, Case{"", " 1"}, Case{"abc", " 1"}, Case{"12", " 13"}}) {
    state.PassCount = 101;
    w().setPanelText(3, c.box);
    // The pass after which the step comes.
    w().setTicked(kSp, true);
    w().CmdCollectNoPulses_Click();
    w().setTicked(kSp, false);
    EXPECT_EQ(w().panelText(3), c.next) << c.box.toStdString();
    EXPECT_EQ(state.PassCount, 1);
    EXPECT_EQ(state.LastPlottedLevel, 0.0f);
  }
  op->clear();
}

TEST_F(ContinuousTestsTest, TheRecordStopsGrowingAt4999) {
  CollectionWindowState state;
  graph().ResetRecord();
  EXPECT_EQ(record().NumPoints(), 1);
  EXPECT_EQ(record().pointFlag(1, 1), 1) << "the first point without a value";
  record().setNumPoints(4998);
  const QDateTime now = clk::Now();
  RecordContinuousPoint(7, -20, now, state);
  EXPECT_EQ(record().NumPoints(), 4999);
  EXPECT_EQ(graph().lbl(2)->text(), "4998");
  for (float level : {-21.f, -22.f}) {
    RecordContinuousPoint(8, level, now, state);
    EXPECT_EQ(record().NumPoints(), 4999);
    EXPECT_EQ(graph().lbl(2)->text(), "4999");
    EXPECT_EQ(record().pointValue(1, 4999), level);
    EXPECT_EQ(record().pointX(1, 4999), 8);
  }
  EXPECT_EQ(record().pointValue(1, 4998), -20);
}

TEST_F(ContinuousTestsTest, ThePictureIsWrittenAtTheFirstRecordingAndAfterTenMinuteBoundaries) {
  CollectionWindowState state;
  graph().ResetRecord();
  const QString picture = programFolder() + "c_test.png";
  const QDateTime start(QDate(2026, 3, 14), QTime(9, 26, 30));
  RecordContinuousPoint(1, -10, start, state);
  EXPECT_TRUE(QFile::exists(picture)) << "the first recording writes it";
  EXPECT_EQ(state.LastChartImageTime, start);
  struct Case {
    QTime at;
    bool written;
  };
  // 09:26:30 to 09:36:59 passes ten boundaries, 09:37:00 eleven.
  for (const Case& c : {Case{QTime(9, 36, 59), false}, Case{QTime(9, 37, 0), true}, Case{QTime(9, 47, 59), false},
                        Case{QTime(9, 48, 0), true}}) {
    QFile::remove(picture);
    RecordContinuousPoint(2, -11, QDateTime(start.date(), c.at), state);
    EXPECT_EQ(QFile::exists(picture), c.written) << c.at.toString().toStdString();
  }
  EXPECT_EQ(state.LastChartImageTime, QDateTime(start.date(), QTime(9, 48, 0)));
}

TEST_F(ContinuousTestsTest, PagesOfTheRecordVsTime) {
  CollectionWindowState state;
  graph().ResetRecord();
  graph().setCaption("Signal Proc Continuous Test - Started: 03/14/2026  9:26:00 AM");
  // Right after a start page 0 holds the single empty point, without a message.
  graph().optXaxis(1)->click();
  EXPECT_TRUE(graph().graTime()->isVisible() || !graph().isVisible());
  EXPECT_FALSE(graph().graTime()->isHidden());
  EXPECT_TRUE(graph().graUtility()->isHidden());
  EXPECT_FALSE(graph().HScroll1()->isHidden());
  EXPECT_EQ(graph().graTime()->NumPoints(), 1);
  EXPECT_EQ(graph().graTime()->NumSets(), 13);
  for (int k = 1; k <= 13; ++k) EXPECT_EQ(graph().graTime()->pointFlag(k, 1), 1) << k;
  EXPECT_EQ(graph().lbl(4)->text(), "");
  EXPECT_EQ(graph().graTime()->LegendText(13), "13");

  // A full record, then a recording while "vs Time" shows: it rebuilds the page.
  record().setNumPoints(4998);
  for (int i = 1; i < 4998; ++i) {
    record().setThisPoint(i);
    record().setXPosData(1 + (i - 1) % 13);
    record().setGraphData(-i % 50);
    record().setPointFlag(0);
  }
  RecordContinuousPoint(float(1 + (4998 - 1) % 13), float(-4998 % 50), clk::Now(), state);
  EXPECT_EQ(record().NumPoints(), 4999);
  EXPECT_EQ(graph().graTime()->NumPoints(), 400);
  EXPECT_EQ(graph().graTime()->pointX(1, 1), 1);
  EXPECT_EQ(graph().graTime()->pointFlag(1, 2), 1);
  EXPECT_EQ(graph().graTime()->pointX(2, 2), 2);

  struct Case {
    int page;
    int points;  // 0: "No more data!"
  };
  for (const Case& c : {Case{12, 199}, Case{13, 0}, Case{14, 0}, Case{1, 400}}) {
    SCOPED_TRACE(c.page);
    const int before = graph().graTime()->NumPoints();
    graph().HScroll1()->setValue(c.page);
    if (c.points == 0) {
      EXPECT_EQ(graph().lbl(4)->text(), "No more data!");
      EXPECT_EQ(graph().graTime()->NumPoints(), before) << "the page is neither filled nor redrawn";
      continue;
    }
    EXPECT_EQ(graph().lbl(4)->text(), "");
    EXPECT_EQ(graph().graTime()->NumPoints(), c.points);
    const int first = c.page * 400 + 1;
    EXPECT_EQ(graph().graTime()->xRange(), QPointF(first - 1, first + 399));
    const int k = 1 + (first - 1) % 13;
    EXPECT_EQ(graph().graTime()->pointX(k, 1), first);
    EXPECT_EQ(graph().graTime()->pointValue(k, 1), -first % 50);
  }
  // Back to "vs Atten#": the record shows, no page is built.
  graph().optXaxis(0)->click();
  EXPECT_FALSE(graph().graUtility()->isHidden());
  EXPECT_TRUE(graph().graTime()->isHidden());
  EXPECT_TRUE(graph().HScroll1()->isHidden());
  EXPECT_TRUE(graph().ctl<QLabel>("Label2")->isHidden());
}

// The window as the operator sees it after a continuous test, in both views.
TEST_F(ContinuousTestsTest, TheFilledWindowShowsEveryValueWhole) {
  runPasses(kSp, 2);
  CollectionWindowState state;
  state.LastChartImageTime = clk::Now();
  const QDateTime now = clk::Now();
  // A record over every attenuator number, as a long test leaves it.
  for (int i = 1; i <= 900; ++i) {
    const int att = 1 + (i / 70) % 13;
    RecordContinuousPoint(float(att), float(-8 * att + 0.2 * ((i * 37) % 11) - 5), now, state);
  }
  frmGraph& g = graph();
  g.show();
  EXPECT_EQ(layoutcheck::faults(g), QStringList());
  layoutcheck::shoot(g, "frmGraph_vsAtten");
  g.optXaxis(1)->click();
  g.HScroll1()->setValue(1);
  EXPECT_EQ(layoutcheck::faults(g), QStringList());
  layoutcheck::shoot(g, "frmGraph_vsTime");
  EXPECT_FALSE(g.windowFlags() & Qt::WindowCloseButtonHint);
  op->clear();
}

}  // namespace
