// The Run button's start checks with the operator, its states, and the run set-up.
#include <QComboBox>

#include "run/control/RunSteps.h"
#include "run/control/RunTestSupport.h"
#include "platform/NumberForms.h"
#include "support/FocusDriver.h"
#include "titration/protocol/TitrationProtocol.h"

namespace {

const char* kNonAqueous =
    " Non-Aqueous option is not installed. Hardware may be damaged by using some nonaqueous media";
const char* kNothingToMeasure = "Click Yes If you want to collect particle size";
const char* kIntrinsic =
    "You have not defined any disperse phase? Do you want to measure the Intrinsic attenuation of the media?";

TEST_F(RunControlTest, StartPathAsksAndRefusesAsTheChecklistSays) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::vector<int> answers;
    bool started;
    const char* askedStart;  // a prompt starting so was asked
    const char* notAsked;    // no prompt starting so was asked
  };
  const std::vector<Case> cases = {
      {"nonaqueous medium without the option",
       [this] {
         tick("ChkAttenuation");
         setCaption("lblDielectricC", "10");
         gComponentStatus[ComponentIndex::NonAqMedia] = 0;
       },
       {},
       false,
       kNonAqueous,
       nullptr},
      {"Yes to nothing to measure refuses", [] {}, {prompts::Yes}, false, kNothingToMeasure, nullptr},
      {"No to nothing to measure starts", [] {}, {prompts::No}, true, kNothingToMeasure, nullptr},
      {"model U0 asks no attenuation question",
       [this] {
         tick("ChkAttenuation");
         setPhase("");
         gModelCode = "U0";
       },
       {prompts::Yes, prompts::Yes, prompts::Yes, prompts::Yes},
       true,
       nullptr,
       kIntrinsic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    op->clear();
    clk::WaitMs(2000);  // each start records its own sample date
    run::SetRunButton(run::RunButtonState::Idle);
    c.prepare();
    for (int a : c.answers) op->answer(a);
    pressRun();
    if (c.started) {
      EXPECT_EQ(tag(), "Run");
      EXPECT_EQ(caption(), "Starting");
    } else {
      EXPECT_EQ(tag(), "Stopped");
      EXPECT_EQ(caption(), "Run");
      EXPECT_TRUE(button("cmdRun")->isEnabled());
    }
    const QStringList asked = askedTexts();
    if (c.askedStart) {
      ASSERT_FALSE(asked.isEmpty());
      EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [&](const QString& a) { return a.startsWith(c.askedStart); }))
          << asked.join("|").toStdString();
    }
    if (c.notAsked)
      EXPECT_FALSE(std::any_of(asked.begin(), asked.end(), [&](const QString& a) { return a.startsWith(c.notAsked); }));
    // Leave no run behind for the next case.
    if (run::Phase() == run::RunPhase::Certified) {
      runToEnd();
    }
    for (const char* b : {"ChkAttenuation", "ChkCVp", "ChkConductivity", "chkImpedance"}) tick(b, false);
    setCaption("lblDielectricC", "80");
    gModelCode.clear();
  }
}

TEST_F(RunControlTest, TheMediumNoneWithItsBlankBecomesWaterButNoneWithoutItStays) {
  addMaterial({"water"});
  for (const char* medium : {" none", "None"}) {
    {
      ui::InitGuard quiet(w());
      list("Medium")->setCurrentIndex(list("Medium")->findText(medium));
    }
    op->answer(prompts::No);  // nothing to measure: start anyway
    pressRun();
    EXPECT_EQ(text("Medium"), QString(medium) == "None" ? "None" : "water") << medium;
    ASSERT_EQ(tag(), "Run");
    runToEnd();
    clk::WaitMs(2000);
  }
}

TEST_F(RunControlTest, APressOnStartingIsRefusedAndChangesNothing) {
  run::SetRunButton(run::RunButtonState::Checking);
  button("cmdRun")->setEnabled(true);  // another window sets the button's value
  pressRun();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "Did not recognize caption in cmdRun command button");
  EXPECT_EQ(caption(), "Starting");
  EXPECT_EQ(tag(), "Stopped");
}

TEST_F(RunControlTest, HideMessagesStartsWithoutAQuestionWhatOtherwiseIsAsked) {
  quietStart();
  EXPECT_EQ(tag(), "Run");
  EXPECT_FALSE(askedTexts().join("|").contains(kNothingToMeasure));
  runToEnd();
  ASSERT_EQ(tag(), "Stopped");

  op->clear();
  clk::WaitMs(2000);
  op->answer(prompts::Yes);
  pressRun();
  EXPECT_TRUE(askedTexts().join("|").contains(kNothingToMeasure));
  EXPECT_EQ(tag(), "Stopped");
  EXPECT_EQ(caption(), "Run");
}

// "Hide messages" does not test the content calculation's outcome; without it the same
// sample is refused after the calculation's own message.
TEST_F(RunControlTest, AnUnderDefinedSampleStartsQuietlyButIsRefusedOtherwise) {
  addMaterial({"silica"});
  setPhase("silica");  // a dispersed phase without its weight or volume fractions
  quietStart();
  EXPECT_EQ(tag(), "Run");
  EXPECT_TRUE(askedTexts().join("|").contains("Your sample is under-defined"));
  runToEnd();
  ASSERT_EQ(tag(), "Stopped");

  op->clear();
  clk::WaitMs(2000);
  op->answer(prompts::No);  // nothing to measure: go on
  pressRun();
  EXPECT_TRUE(askedTexts().join("|").contains("Your sample is under-defined"));
  EXPECT_EQ(tag(), "Stopped");
  EXPECT_EQ(caption(), "Run");
  EXPECT_TRUE(button("cmdRun")->isEnabled());
}

// "meq" has no dose of its own, and a type outside the six names nothing to titrate.
TEST_F(RunControlTest, AMeqOrUnknownTitrationTypeIsRefusedWithAMessageNamingIt) {
  for (const char* type : {"meq", "pH Stats"}) {
    SCOPED_TRACE(type);
    op->clear();
    ProtocolStrings(4) = QString(type) + ",1,2,3";
    op->answer(prompts::No).answer(prompts::Yes);
    pressRun();
    EXPECT_EQ(tag(), "Stopped");
    EXPECT_EQ(caption(), "Run");
    EXPECT_TRUE(askedTexts().last().startsWith("This titration protocol cannot be used: field 1, the titration type"));
    EXPECT_TRUE(askedTexts().last().contains(QString("\"%1\"").arg(type)));
    EXPECT_EQ(count("Experiments"), 0);
  }
}

// A refused start leaves neither its checking text in the status bar nor a Pause to press.
TEST_F(RunControlTest, ARefusedStartClearsItsStatusTextAndLeavesPauseDisabled) {
  QStringList status;
  SetMainStatusObserver([&](const QString& t) { status << t; });
  ProtocolStrings(4) = "meq,1,2,3";
  op->answer(prompts::No).answer(prompts::Yes);
  pressRun();
  SetMainStatusObserver(nullptr);
  EXPECT_EQ(caption(), "Run");
  ASSERT_TRUE(status.contains(" Checking user information"));
  EXPECT_EQ(status.last(), "") << status.join("|").toStdString();
  EXPECT_FALSE(button("cmdPauseRestart")->isEnabled());
}

TEST_F(RunControlTest, TheProtocolsTypeDecidesNotANoneAnywhereInIt) {
  // Reagent types "None" do not make a titration none.
  ProtocolStrings(4) = "meq,7,7,1,1,Lin,Incr,1,1,0.1,0.002,None,None,";
  quietStart();
  EXPECT_EQ(tag(), "Stopped");
  EXPECT_TRUE(askedTexts().last().startsWith("This titration protocol cannot be used: field 1, the titration type"));
  EXPECT_EQ(count("Experiments"), 0);
  // The type "None" in any case and with blanks runs.
  ProtocolStrings(4) = " NONE ,,,1,";
  quietStart();
  EXPECT_EQ(tag(), "Run");
  EXPECT_EQ(run::TitrationController()->txtTitMode()->text(), " NONE ");
  EXPECT_TRUE(run::TitrationController()->ChkStatusSet()->isChecked());
  EXPECT_TRUE(run::TitrationController()->ChkStatusDone()->isChecked());
}

TEST_F(RunControlTest, TheButtonAfterEachTransition) {
  auto* b = button("cmdRun");
  struct Look {
    const char* caption;
    const char* tag;
    bool enabled;
    int height;
  };
  const auto expect = [&](const Look& l, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(b->text(), l.caption);
    EXPECT_EQ(tag(), l.tag);
    EXPECT_EQ(b->isEnabled(), l.enabled);
    EXPECT_EQ(ui::twipsGeometry(b).height(), ui::toTwips(ui::toPixels(l.height)));
  };
  run::SetRunButton(run::RunButtonState::Idle);
  expect({"Run", "Stopped", true, 620}, "idle");
  EXPECT_EQ(b->toolTip(), "Click Run to start measurement, click Stop to stop measuremet.");
  quietStart();
  expect({"Starting", "Run", false, 620}, "certified");
  tickHeartbeat();
  letLoopRun();
  expect({"Stop", "Running", true, 310}, "running");
  EXPECT_EQ(b->toolTip(),
            "Press Stop to abort experiment as quickly as possible. If measurement in progress, this data will be lost.");
  EXPECT_TRUE(button("cmdPauseRestart")->isEnabled());
  pressRun();
  expect({"Stopping", "Stop", false, 620}, "stopping");
  EXPECT_EQ(b->toolTip(), "Press Run to begin Experiment defined by Protocol.");
  EXPECT_FALSE(button("cmdPauseRestart")->isEnabled());
  tickHeartbeat();
  expect({"Run", "Stopped", true, 620}, "ended");
}

TEST_F(RunControlTest, SetUpWritesTheTitrationHeadsWithQuotesDoubledAndReplacesTheLastExperimentView) {
  // Reagent A's name comes from the protocol the controller loads.
  ProtocolStrings(4) = "None,,,1,,,,,,,, , ,,,,,,,,,,,, 0,5 \"M\" HCl,";
  quietStart();
  ASSERT_NE(run::TitrationController(), nullptr);
  EXPECT_EQ(run::TitrationController()->TxtReagentA()->text(), "5 \"M\" HCl");
  runToEnd();
  ASSERT_EQ(tag(), "Stopped");
  clk::WaitMs(2000);
  quietStart();  // the second run's heads carry the reagent name
  QFile data(dataFolder() + "TitData.csv");
  ASSERT_TRUE(data.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromLatin1(data.readAll()).split("\r\n");
  ASSERT_GE(lines.size(), 12);
  EXPECT_EQ(lines[0], "\"Title\",\"Corvath Experiment\"");
  EXPECT_EQ(lines[8], "\"Reagent A\",\"5 \"\"M\"\" HCl\"");
  EXPECT_EQ(lines[10], "");
  EXPECT_EQ(lines[11].split(',').size(), 33);
  QFile curve(dataFolder() + "TitCurve.csv");
  ASSERT_TRUE(curve.open(QIODevice::ReadOnly));
  const QStringList curveLines = QString::fromLatin1(curve.readAll()).split("\r\n");
  ASSERT_GE(curveLines.size(), 12);
  EXPECT_EQ(curveLines[11].split(',').size(), 11);
  EXPECT_EQ(count("Experiments"), 2);
  EXPECT_EQ(database()
                .scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'view' AND name = '~Last Experiment'")
                .toInt(),
            1);
}

// Only a file held elsewhere is worth asking the operator about: a missing folder is
// reported once for each head and the set-up goes on.
TEST_F(RunControlTest, TitrationHeadsInAMissingFolderAreReportedOnceAndTheRunStarts) {
  expectReports(2);
  const QString kept = gDataFolder;
  gDataFolder = dataFolder() + "gone/";
  quietStart();
  gDataFolder = kept;
  ASSERT_EQ(reports().size(), 2u);
  for (const auto& r : reports()) {
    EXPECT_EQ(r.errorNumber, 76);
    EXPECT_EQ(r.procedureText, ".cmdRun_click");
  }
  for (const QString& text : askedTexts()) EXPECT_FALSE(text.startsWith("Can not access file")) << text.toStdString();
  EXPECT_EQ(tag(), "Run");
}

TEST_F(RunControlTest, AContinuousTemperatureControllerStaysLoadedRunningAndIsComputedTwiceATick) {
  w().LastControllerSlot = 5;
  ProtocolStrings(5) = "Continuous,28,28,1,0,Lin,,1,,0.5,0.05,";
  temperature.setProperty("ProtocolType", "Continuous");
  temperature.load();
  TempControllerLoaded = -1;
  quietStart();
  EXPECT_TRUE(temperature.isLoaded());
  EXPECT_EQ(temperature.Tag(), "5");
  const int before = temperature.presses["CmdCompute"];
  tickHeartbeat();
  EXPECT_EQ(temperature.presses["CmdCompute"] - before, 2);
  const int resets = temperature.presses["CmdReset"];
  letLoopRun();
  pressRun();
  tickHeartbeat();
  ASSERT_EQ(tag(), "Stopped");
  EXPECT_EQ(temperature.presses["CmdReset"], resets);
  EXPECT_EQ(temperature.mode(), ControllerMode::Normal);
  // Outside a run it is still computed on every tick, once.
  const int ended = temperature.presses["CmdCompute"];
  tickHeartbeat();
  EXPECT_EQ(temperature.presses["CmdCompute"] - ended, 1);
}

}  // namespace

namespace {

// A time titration runs under the heartbeat: one point measured at once (the reset selects
// no time), then one at each later time, and the run ends itself at the last.
TEST_F(RunControlTest, ATimeTitrationRunsUnderTheHeartbeatToItsLastPoint) {
  titration::ProtocolFields f;
  const std::pair<int, const char*> set[] = {{1, "time"}, {2, "20"}, {3, "60"}, {4, "3"}, {5, "1"}, {6, "Lin"},
                                             {7, "Incr"}, {8, "1"}, {9, "3"}, {25, "0"}, {51, "3"}};
  for (const auto& [n, text] : set) f(n) = text;
  ProtocolStrings(4) = titration::ComposeProtocol(f);
  const qint64 startUs = clk::ElapsedUs();
  quietStart();
  ASSERT_EQ(tag(), "Run");
  int ticks = 0;
  for (; ticks < 200 && tag() != "Stopped"; ++ticks) {
    clk::WaitMs(2000);
    tickHeartbeat();
    letLoopRun();
  }
  EXPECT_EQ(tag(), "Stopped");
  EXPECT_EQ(caption(), "Run");
  EXPECT_EQ(count("Measurements"), 3);
  // The last time point is 60 s after the start.
  EXPECT_GT(clk::ElapsedUs() - startUs, 60'000'000);
  EXPECT_LT(clk::ElapsedUs() - startUs, 80'000'000);
}

}  // namespace

// Write db outside a run stores what the boxes hold: the titration fields from the window the
// last run left, whichever slot (if any) now holds it, and the measured properties.
TEST_F(RunControlTest, WriteDbOutsideARunTakesTheTitrationBoxesAndTheProperties) {
  db::InsertRow(database(), "Experiments", {"System ID", "Experiment Date"}, {1234, "2026-03-14 09:00:00"});
  setText("lblTimeExperimentStarted", "03/14/2026 9:00:10 AM");
  FrmTitContr& t = run::EnsureTitrationController();
  if (!t.isLoaded()) t.load();
  t.txtReagentVolume()->setText("1.25");
  t.TxtContrPar()->setText("0.5");
  t.txtTestSampleVolume()->setText("100.00");
  tick("ChkAttenuation");
  tick("ChkCVp");
  for (int temperatureSlot : {-1, 4}) {
    SCOPED_TRACE(temperatureSlot);
    run::gControl = {};
    run::gControl.temperatureSlot = temperatureSlot;
    clk::SetNow(clk::Now().addSecs(1));
    w().ctl<QPushButton>("cmdWritedb")->click();
    const QSqlRecord r = rows("Measurements").back();
    EXPECT_EQ(r.value("E17").toDouble(), 1.25);
    EXPECT_EQ(r.value("E18").toDouble(), 0.5);
    EXPECT_EQ(r.value("E19").toDouble(), 100);
    EXPECT_EQ(r.value("Rel").toString(), "005");
  }
  EXPECT_EQ(count("Measurements"), 2);
}

namespace {

// A dispersed weight percentage typed with a total volume derives the amounts through
// two-decimal boxes; the run takes what was typed into the sample record and its weight
// fraction (12.5 came back from the rounded medium as 87.51, so 0.1249).
class TypedWeightRunTest : public RunControlTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TypedWeightRunTest, TheTypedWeightPercentageIsTheRunsWeightFraction) {
  const double typed = QString(GetParam()).toDouble();
  twoPhase({.name = "water", .densityCo = 0.997}, {.name = "Silica", .freezing = 1500, .densityCo = 2.2});
  FocusDriver focus(w());
  setText("Total_Volume", "100");
  focus.fill("Weight_P_2", GetParam());
  quietStart();
  ASSERT_EQ(tag(), "Run");
  EXPECT_DOUBLE_EQ(rt::Val(text("Weight_P_2")), typed);
  EXPECT_NEAR(rt::Val(text("Weight_P_M")), 100 - typed, 1e-9);
  const auto samples = rows("Samples");
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_DOUBLE_EQ(samples[0].value("wtf").toDouble(), typed);
  EXPECT_FLOAT_EQ(gWeightFraction, float(typed / 100));
  EXPECT_TRUE(op->asked().empty());
  runToEnd();
}

INSTANTIATE_TEST_SUITE_P(Typed, TypedWeightRunTest, ::testing::Values("10", "12.5", "33.33"),
                         [](const auto& info) { return QString(info.param).replace('.', '_').toStdString(); });

}  // namespace

namespace {

// A record needs a name to be found again: Run refuses a blank one, whatever the options,
// and says which box to fill; the name typed is the record's.
TEST_F(RunControlTest, RunRefusesASampleWithoutAName) {
  for (const char* blank : {"", "   "}) {
    SCOPED_TRACE(std::string("name \"") + blank + "\"");
    op->clear();
    w().ctl<QComboBox>("Chemical_Name")->setCurrentText(blank);
    quietStart();
    EXPECT_EQ(caption(), "Run");
    ASSERT_EQ(op->asked().size(), 1u);
    EXPECT_TRUE(op->asked()[0].text.contains("\"Sample\" box")) << op->asked()[0].text.toStdString();
    EXPECT_TRUE(rows("Samples").empty());
  }
  op->clear();
  w().ctl<QComboBox>("Chemical_Name")->setCurrentText("Slurry 7");
  quietStart();
  ASSERT_EQ(tag(), "Run");
  const auto samples = rows("Samples");
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(samples[0].value("Chemical Name").toString(), "Slurry 7");
  runToEnd();
}

// On the way to Run the focus passes boxes the typed percentage derived (Tab goes through
// the %vl column the narrow frame does not show): they derive nothing again, so the record
// keeps what was typed.
TEST_P(TypedWeightRunTest, TheTypedWeightPercentageSurvivesTheBoxesPassedOnTheWayToRun) {
  const double typed = QString(GetParam()).toDouble();
  twoPhase({.name = "water", .densityCo = 0.997}, {.name = "Silica", .freezing = 1500, .densityCo = 2.2});
  FocusDriver focus(w());
  setText("Total_Volume", "100");
  focus.fill("Weight_P_2", GetParam());
  for (const char* box : {"Volume_P_2", "VOLUME_M_2", "WEIGHT_G_2"}) {
    focus.enter(box);
    focus.leave();
  }
  quietStart();
  ASSERT_EQ(tag(), "Run");
  EXPECT_DOUBLE_EQ(rt::Val(text("Weight_P_2")), typed);
  const auto samples = rows("Samples");
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_DOUBLE_EQ(samples[0].value("wtf").toDouble(), typed);
  EXPECT_FLOAT_EQ(gWeightFraction, float(typed / 100));
  runToEnd();
}

}  // namespace
