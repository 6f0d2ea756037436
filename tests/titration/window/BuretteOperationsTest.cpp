// The five burette operations of the burette window against the simulated burettes: the
// frame each sends, the position it books against the peer's plunger, the colours, the
// status Initialize gives, and what an error reply or a lost exchange leaves.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include "state/calibration/InstrumentConstants.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "core/SettingsKeys.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/SerialPort.h"
#include "sim/SimBurettes.h"
#include "sim/SimChemistry.h"
#include "support/Fixture.h"
#include "titration/burettes/FrmBurettes.h"

namespace {

class BuretteOperationsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(peer.start());
    serial::MapPort(2, peer.slavePath());
    BuretteComPort = "2";
    IC(166) = 24000;
    peer.stroke = [] { return IC(166) == 24000.0f ? 24000 : 48000; };
    // Only the burettes: the status window that Initialize refreshes has nothing to say
    // about the other components.
    gComponentStatus.fill(ComponentStatusCode::NotInstalled);
    gComponentStatus[ComponentIndex::Burette1] = ComponentStatusCode::Installed;
    gComponentStatus[ComponentIndex::Burette2] = ComponentStatusCode::Installed;
  }
  void TearDown() override {
    SetMainStatusObserver(nullptr);
    ui::Forms::unloadAll();
    serial::UnmapPort(2);
    AppTest::TearDown();
  }
  FrmBurettes& w() { return ui::Forms::get<FrmBurettes>(); }
  void press(const char* button, int i) { ui::press(w().ctl<QPushButton>(button, i)); }
  QString position(int i) { return w().ctl<QLabel>("lblSyringePosition", i)->text(); }
  int colour(const char* label, int i) { return w().ctl<QWidget>(label, i)->property("ForeColor").toInt(); }
  bool enabled(const char* name, int i) {
    QWidget* c = w().ctl<QWidget>(name, i);
    return c->isEnabledTo(c->parentWidget());
  }
  // The last frame the program sent to a burette (status polls left out).
  QString lastCommand() {
    const QStringList f = peer.frames();
    for (qsizetype k = f.size() - 1; k >= 0; --k)
      if (f[k].endsWith('R')) return f[k];
    return {};
  }
  sim::SimBurettes peer;
};

TEST_F(BuretteOperationsTest, InitializeBooksThePlungerAndCalibratesTheBurette) {
  const qint64 before = clk::ElapsedMs();
  press("cmdTerminate", 1);
  EXPECT_EQ(lastCommand(), "/2m1m3o-1v300V1000W4A1000m0m2R");
  EXPECT_EQ(position(1), "1000");
  clk::WaitMs(5000);
  EXPECT_EQ(peer.burette(2).position, 1000);
  EXPECT_EQ(colour("lblTerminate", 1), 2);
  for (const char* b : {"CmdFlush", "cmdFill", "cmdEmpty", "cmdDispense"}) EXPECT_TRUE(enabled(b, 1)) << b;
  EXPECT_FALSE(enabled("CmdFlush", 0));
  EXPECT_EQ(gComponentStatus[ComponentIndex::Burette2], ComponentStatusCode::Calibrated);
  // The status window stored the new status.
  EXPECT_EQ(GetConfig("Burette 2", ""), " 3");
  EXPECT_GE(clk::ElapsedMs() - before, 2000);
  EXPECT_EQ(w().ctl<QLabel>("lblSyringeVol", 1)->text(), "208.3");
  // The coloured part is the reagent in the syringe: 1000 of 24000 steps.
  EXPECT_EQ(w().ctl<QProgressBar>("Gauge", 1)->property("Value1").toDouble(), 1000);
  EXPECT_EQ(w().ctl<QProgressBar>("Gauge", 1)->property("Value2").toDouble(), 23000);
  EXPECT_EQ(w().ctl<QProgressBar>("Gauge", 1)->value(), 1000);
}

TEST_F(BuretteOperationsTest, EachOperationsFrameAndBooking) {
  press("cmdTerminate", 0);
  struct Case {
    const char* button;
    const char* label;
    const char* frame;
    const char* booked;
    int plunger;
  } cases[] = {
      {"cmdFill", "lblFill", "/1m1m3o2v300V2000A24000M1000m0m2R", " 24000", 24000},
      {"cmdDispense", "lblDispense", "/1m1m3o-1v650V650D24M463gD24M463G19m0m2R", "23520", 23520},
      {"cmdEmpty", "lblEmpty", "/1m1m3o-1v300V1000A0m0m2R", "0", 0},
      // The flush books the air it drew first as if it were still in the syringe.
      {"CmdFlush", "lblFlush",
       "/1m1m3o-1v300V1000A0o4V2000A1000o-2A5000M1000o-1V1000A0go2V2000A5000M1000o-1V1000A0G3o2V2000A5000m0m2R", "4000",
       5000},
      // From there booking and plunger stay that far apart.
      {"cmdDispense", "lblDispense", "/1m1m3o-1v650V650D24M463gD24M463G19m0m2R", "3520", 4520},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    press(c.button, 0);
    EXPECT_EQ(lastCommand(), c.frame);
    EXPECT_EQ(position(0), c.booked);
    // The gauge's coloured part is the booked reagent: full after Fill, none after Empty.
    EXPECT_EQ(w().ctl<QProgressBar>("Gauge", 0)->value(), QString(c.booked).trimmed().toInt());
    clk::WaitMs(120000);
    EXPECT_EQ(peer.burette(1).position, c.plunger);
    for (const char* l : {"lblFlush", "lblFill", "lblEmpty", "lblDispense"})
      EXPECT_EQ(colour(l, 0), l == std::string(c.label) ? 12 : 0) << l;
    EXPECT_EQ(colour("lblTerminate", 0), 2);
  }
  EXPECT_TRUE(w().lastDispenseOk(0));
  EXPECT_TRUE(LastBuretteDispenseOk(0));
  EXPECT_FALSE(LastBuretteDispenseOk(1));
  EXPECT_TRUE(enabled("Frame", 0));
}

TEST_F(BuretteOperationsTest, FlushEndsTheNewReagentMarkWhateverTheAnswer) {
  press("cmdTerminate", 0);
  w().CmbReagent(0)->setProperty("ForeColor", 12);
  peer.burette(1).faults.status = 'c';
  w().mnuTShowBuretResponse_Click();
  PressBuretteFlush(0);
  EXPECT_EQ(w().CmbReagent(0)->property("ForeColor").toInt(), 0);
  EXPECT_EQ(colour("lblFlush", 0), 12);
  EXPECT_EQ(position(0), "1000");
  EXPECT_EQ(w().ctl<QPlainTextEdit>("txtResponse", 0)->toPlainText(), "\nFlush   \n     Invalid argument");
}

TEST_F(BuretteOperationsTest, AnErrorOrAnEmptySyringeKeepsThePositionAndFailsTheDose) {
  press("cmdTerminate", 0);
  press("cmdFill", 0);
  clk::WaitMs(20000);
  struct Case {
    const char* name;
    sim::SimBurettes::Faults faults;
    const char* echoed;
  } cases[] = {
      {"empty syringe", {.emptySyringe = true}, "\nDispense   \n     Invalid argument\n     c"},
      {"error reply", {.status = 'c'}, "\nDispense   \n     Invalid argument\n     c"},
  };
  w().mnuTShowBuretResponse_Click();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w().mnuTClearBuretResponse_Click();
    peer.burette(1).faults = c.faults;
    press("cmdDispense", 0);
    EXPECT_FALSE(w().lastDispenseOk(0));
    EXPECT_EQ(position(0), " 24000");
    EXPECT_EQ(colour("lblDispense", 0), 12);
    EXPECT_TRUE(enabled("Frame", 0));
    EXPECT_EQ(w().ctl<QPlainTextEdit>("txtResponse", 0)->toPlainText(), c.echoed);
    // The empty syringe did not move.
    if (c.faults.emptySyringe) EXPECT_EQ(peer.burette(1).position, 24000);
  }
  peer.burette(1).faults = {};
  press("cmdDispense", 0);
  EXPECT_TRUE(w().lastDispenseOk(0));
  EXPECT_EQ(position(0), "23520");
}

TEST_F(BuretteOperationsTest, InitializeThatFailsMarksTheBuretteNotFunctioning) {
  struct Case {
    const char* name;
    sim::SimBurettes::Faults faults;
    int answers;  // Ignore or Abort to the link's "not responding" boxes
    int answer;
    const char* echoed;
  } cases[] = {
      {"error reply", {.status = 'a'}, 0, 0, "\n     Syringe failed to initialize"},
      {"no answer, Abort", {.silent = true}, 1, prompts::Abort, "\n     Unknown Error: -31"},
      // Ignored at the status poll and again at the command.
      {"no answer, Ignore", {.silent = true}, 2, prompts::Ignore, "\n     Unknown Error: -25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    op->clear();
    if (w().menu("mnuTShowBuretResponse")->isChecked()) w().mnuTShowBuretResponse_Click();
    peer.burette(1).faults = c.faults;
    for (int k = 0; k < c.answers; ++k) op->answer(c.answer);
    press("cmdTerminate", 0);
    EXPECT_EQ(gComponentStatus[ComponentIndex::Burette1], ComponentStatusCode::NotFunctioning);
    EXPECT_EQ(GetConfig("Burette 1", ""), "-1");
    EXPECT_NE(colour("lblTerminate", 0), 2);
    for (const char* b : {"CmdFlush", "cmdFill", "cmdEmpty", "cmdDispense"}) EXPECT_FALSE(enabled(b, 0)) << b;
    EXPECT_EQ(position(0), "24000");
    EXPECT_EQ(w().ctl<QPlainTextEdit>("txtResponse", 0)->toPlainText(), c.echoed);
    EXPECT_EQ(op->unscripted(), 0);
  }
  // A good answer later calibrates it.
  peer.burette(1).faults = {};
  press("cmdTerminate", 0);
  EXPECT_EQ(gComponentStatus[ComponentIndex::Burette1], ComponentStatusCode::Calibrated);
  EXPECT_EQ(colour("lblTerminate", 0), 2);
}

TEST_F(BuretteOperationsTest, ASlowDoseTellsTheOperatorAndWaits) {
  QStringList texts;
  SetMainStatusObserver([&](const QString& t) { texts << t; });
  press("cmdTerminate", 0);
  press("cmdFill", 0);
  w().CmbDispenseVolume(0)->setCurrentText("2000");
  const qint64 before = clk::ElapsedMs();
  press("cmdDispense", 0);
  EXPECT_TRUE(w().lastDispenseOk(0));
  EXPECT_EQ(texts, QStringList({"Dispensing reagent very slowly, per your request", ""}));
  // 380 ticks of the slow dose.
  EXPECT_GE(clk::ElapsedMs() - before, 380 * 1000 / 18);
  EXPECT_EQ(lastCommand(), "/1m1m3o-1v650V650D240M130gD240M130G39o2v300V2000A24000M1000m0m2R");
}

TEST_F(BuretteOperationsTest, TheDiagnosticBoxAndRefusedDoses) {
  press("cmdTerminate", 0);
  gUserPriviledges = 16;
  w().configureForm();
  w().menu("mnuTShowMessageBoxes")->trigger();
  op->clear();
  press("cmdDispense", 0);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].title, "Calculation of dispense string");
  EXPECT_TRUE(op->asked()[0].text.endsWith("\n\no-1v650V650D24M463gD24M463G19"));
  w().menu("mnuTShowMessageBoxes")->trigger();
  // A negative rate or dose is refused before anything is sent.
  struct Case {
    const char *rate, *dose;
  } cases[] = {{"-5", "100"}, {"100", "-5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate + std::string(" / ") + c.dose);
    op->clear();
    peer.clearTranscript();
    w().ctl<QLineEdit>("txtMaxAddRate")->setText(c.rate);
    w().CmbDispenseVolume(0)->setCurrentText(c.dose);
    press("cmdDispense", 0);
    EXPECT_TRUE(peer.frames().isEmpty());
    EXPECT_FALSE(w().lastDispenseOk(0));
    ASSERT_EQ(op->asked().size(), 1u);
    EXPECT_TRUE(op->asked()[0].text.startsWith("Sorry, I can not dispense"));
    EXPECT_TRUE(enabled("Frame", 0));
  }
}

TEST_F(BuretteOperationsTest, AnOperationInsideAnothersWaitIsRefusedByTheLink) {
  press("cmdTerminate", 0);
  press("cmdTerminate", 1);
  clk::WaitMs(5000);
  // Burette 2's Fill pressed from a timer while burette 1's dose is on the line.
  clk::Timer nested;
  nested.setInterval(1);
  QObject::connect(&nested, &clk::Timer::timeout, [&] {
    nested.setEnabled(false);
    w().ReagentViscosity[1] = 500;
    press("cmdFill", 1);
  });
  nested.setEnabled(true);
  peer.clearTranscript();
  press("cmdDispense", 0);
  EXPECT_TRUE(w().lastDispenseOk(0));
  EXPECT_EQ(lastCommand(), "/1m1m3o-1v650V650D24M463gD24M463G19o2v300V2000A24000M1000m0m2R");
  for (const QString& f : peer.frames()) EXPECT_FALSE(f.startsWith("/2")) << f.toStdString();
  EXPECT_EQ(position(1), "1000");
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text,
            "The burettes are answering another command. Try again when it has finished.");
  // The members are those of the nested burette; the dose went with its own.
  EXPECT_EQ(w().FillBody, "o2v300V250A24000M10000");
}

// A dose of acid from burette 1 reaches the cell; from an empty bottle the plunger moves
// and the pH does not.
TEST_F(BuretteOperationsTest, TheSimulatedCellAnswersTheDose) {
  auto cell = std::make_shared<sim::SimCell>();
  auto chemistry = std::make_shared<sim::SimChemistry>(cell);
  peer.chemistry = chemistry;
  press("cmdTerminate", 0);
  press("cmdFill", 0);
  clk::WaitMs(30000);
  chemistry->advance(clk::ElapsedUs());
  const double start = chemistry->probePh();
  EXPECT_NEAR(start, 7, 1e-6);
  w().CmbDispenseVolume(0)->setCurrentText("200");
  press("cmdDispense", 0);
  clk::WaitMs(60000);
  chemistry->advance(clk::ElapsedUs());
  // 0.2 mmol of acid against 0.1 mmol of buffer and the starting base: well below the pKa.
  EXPECT_LT(chemistry->probePh(), 4);
  EXPECT_NEAR(chemistry->addedMl(), 0.2, 0.002);
  EXPECT_NEAR(cell->pH, chemistry->probePh(), 1e-9);

  // An empty bottle: the refill draws air, and a dose moves the plunger and not the pH.
  // (Empty sends what the syringe holds to the sample port: the cell starts again after it.)
  press("cmdEmpty", 0);
  clk::WaitMs(30000);
  chemistry->reset();
  peer.burette(1).faults.emptyBottle = true;
  press("cmdFill", 0);
  clk::WaitMs(30000);
  press("cmdDispense", 0);
  clk::WaitMs(60000);
  chemistry->advance(clk::ElapsedUs());
  EXPECT_TRUE(w().lastDispenseOk(0));
  EXPECT_EQ(peer.burette(1).position, 24000 - 960);
  EXPECT_NEAR(chemistry->probePh(), 7, 1e-6);
  EXPECT_NEAR(chemistry->addedMl(), 0, 1e-9);
}

}  // namespace
