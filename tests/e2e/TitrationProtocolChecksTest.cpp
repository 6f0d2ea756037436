// Damaged and unusual titration protocols on the simulated instrument, by every road a
// protocol takes (the editor's OK, a procedure file, the data view's hand-over, the Run
// button): each is refused with one message before anything moves, or runs; no burette
// command follows a refusal or an abort; the ramp's raised start point is measured; a pH
// that does not settle is told once per point.
#include <QGroupBox>

#include "run/control/RunTestSupport.h"

#include "state/calibration/InstrumentConstants.h"
#include "core/MainFace.h"
#include "platform/Clock.h"
#include "state/protocol/MeasurementProtocol.h"
#include "records/ProcedureFiles.h"
#include "run/control/RunControl.h"
#include "state/run/RunState.h"
#include "support/RampProtocol.h"
#include "support/SimulatedRunTest.h"
#include "titration/controller/FrmTitContr.h"
#include "titration/protocol/FrmTitProt.h"
#include "titration/protocol/TitrationProtocol.h"

namespace {

using Fields = std::vector<std::pair<int, QString>>;

// The ramp with its sweep count and volume written out, and fields changed.
QString Ramp(const Fields& changes = {}) {
  Fields all{{25, " 3"}, {52, "100"}};
  all.insert(all.end(), changes.begin(), changes.end());
  return RampProtocol(all);
}

const QString kRefused = QStringLiteral("This titration protocol cannot be used: ");

class TitrationProtocolChecksTest : public SimulatedRunTest {
 protected:
  void SetUp() override {
    SimulatedRunTest::SetUp();
    instrument.installTitration();
    tick("ChkAttenuation");
    m.Snum = 1;
    GridDef(1) = SmallAttenuationGrid();
    instrument.burettes->clearTranscript();
  }
  void TearDown() override {
    if (run::Phase() != run::RunPhase::Idle) stop();
    SimulatedRunTest::TearDown();
  }
  // The frames the program sent since the transcript was cleared, queries included.
  QStringList frames() const {
    QStringList out;
    for (const QString& f : instrument.burettes->frames())
      if (!f.isEmpty()) out << f;
    return out;
  }
  bool told(const QString& part) { return askedTexts().join("|").contains(part); }
  void stop() {
    if (caption() == "Stop") pressRun();
    for (int k = 0; k < 200 && run::Phase() != run::RunPhase::Idle; ++k) clk::WaitMs(2000);
  }
  int records() { return count("Measurements"); }
};

enum class Road { Editor, ProcedureFile, HandOver, Run };
const char* Name(Road r) {
  switch (r) {
    case Road::Editor: return "editor";
    case Road::ProcedureFile: return "procedure file";
    case Road::HandOver: return "hand-over";
    case Road::Run: return "Run";
  }
  return "";
}

}  // namespace

// Every road refuses what the check refuses, with the check's message naming the field, and
// puts nothing into the slot or the burettes; a road that takes a protocol holds one the run
// accepts. The editor shows a stored text in its boxes and composes its own from them, so it
// may mend what it cannot show (a 53rd field, a reagent the burettes do not hold): what it
// stores is still checked.
TEST_F(TitrationProtocolChecksTest, EachRoadRefusesADamagedProtocolBeforeAnythingMoves) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  const QString good = Ramp();
  struct Case {
    const char* name;
    QString text;
    int field;  // the field the refusal names; 0: runs; -1: too many fields
  };
  const Case cases[] = {
      {"cut after field 3", good.section(',', 0, 2) + ",", 4},
      {"initial point past the end", Ramp({{8, "5"}}), 8},
      {"0 points", Ramp({{4, "0"}}), 4},
      {"abc in a number", Ramp({{10, "abc"}}), 10},
      {"53 fields", good + "0,", -1},
      {"100000 points", Ramp({{4, "100000"}}), 4},
      {"unknown reagent", Ramp({{27, "2.0 N NaOH"}}), 27},
      {"valid", good, 0},
  };
  const QString file = records::ProcedureFolder() + "protocol.SOP";
  addMaterial({"water", 0, 100});  // a procedure file naming a medium the database lacks is refused
  for (const Case& c : cases) {
    for (Road road : {Road::Editor, Road::ProcedureFile, Road::HandOver, Road::Run}) {
      SCOPED_TRACE(std::string(c.name) + " by the " + Name(road));
      const QString before = "None,,,1,,,,,,,, , ,,,,,,,,,";
      ProtocolStrings(4) = before;
      op->clear();
      instrument.burettes->clearTranscript();
      bool taken = false;
      const size_t reportsBefore = reports().size();
      switch (road) {
        case Road::Editor: {
          ProtocolStrings(4) = c.text;
          TitProtEditor editor;
          editor.setTag("4");  // loads the window, which shows the slot's text
          ProtocolStrings(4) = before;
          editor.pressOK();
          taken = ProtocolStrings(4) != before;
          // Not taken: refused by the check, or by the editor's own reagent check, which marks
          // its reagent frame and stays open.
          if (taken) EXPECT_FALSE(InstalledProtocolProblem(ProtocolStrings(4))) << ProtocolStrings(4).toStdString();
          else if (!told(kRefused))
            EXPECT_TRUE(QStringList({"Specified Reagents not suited to protocol", "Specified Reagent(s) not available",
                                     "No acid or base specified"})
                            .contains(editor.window().findChild<QGroupBox*>("FraReagent")->title()));
          if (c.field == 0) EXPECT_TRUE(taken);
          if (c.field == 10) EXPECT_FALSE(taken) << "the box shows the word";
          if (!taken) editor.window().unload();
          break;
        }
        case Road::ProcedureFile:
          ProtocolStrings(4) = c.text;
          op->answerText(file);
          records::SaveSOP();
          ProtocolStrings(4) = before;
          op->clear();
          records::LoadSOP(file);
          taken = ProtocolStrings(4) == c.text;
          EXPECT_EQ(taken, !told(kRefused));
          if (!taken) {
            EXPECT_EQ(ProtocolStrings(4), before) << "nothing of the file was loaded";
            EXPECT_TRUE(told("The procedure file protocol.SOP cannot be loaded"));
          }
          break;
        case Road::HandOver:
          taken = HandOverTitrationProtocol(c.text);
          EXPECT_EQ(ProtocolStrings(4), taken ? c.text : before);
          EXPECT_EQ(taken, !told(kRefused));
          break;
        case Road::Run:
          ProtocolStrings(4) = c.text;
          quietStart();
          taken = tag() == "Run";
          if (taken) {
            clk::WaitMs(4000);
            stop();
          } else {
            EXPECT_EQ(caption(), "Run");
            // The heartbeat goes on beating; nothing comes of it.
            clk::WaitMs(20000);
            EXPECT_EQ(run::Phase(), run::RunPhase::Idle);
          }
          break;
      }
      // Only the editor's own reading of what it cannot show reports (each character
      // past the 52nd field); no other road reports anything.
      for (size_t k = reportsBefore; k < reports().size(); ++k) {
        EXPECT_EQ(road, Road::Editor) << reports()[k].description.toStdString();
        EXPECT_EQ(reports()[k].objectName, "FrmTitProt");
      }
      if (road != Road::Editor) EXPECT_EQ(taken, c.field == 0);
      if (!taken) EXPECT_TRUE(frames().isEmpty()) << frames().join(" ").toStdString();
      if (!taken && (road != Road::Editor || told(kRefused))) {
        const QString message = askedTexts().filter(kRefused).value(0);
        if (c.field > 0) EXPECT_TRUE(message.contains(QString("field %1,").arg(c.field))) << message.toStdString();
        if (c.field < 0) EXPECT_TRUE(message.contains("52nd field")) << message.toStdString();
        EXPECT_EQ(askedTexts().filter(kRefused).size(), 1) << "one message";
      }
    }
  }
  expectReports(int(reports().size()));
}

// A pH ramp upwards whose protocol names no base: the first dose it needs has no burette, so
// the controller aborts, the run stops as Stop stops it, and no burette is moved.
TEST_F(TitrationProtocolChecksTest, AnAbortStopsTheRunWithoutADose) {
  ProtocolStrings(4) = Ramp({{2, "9"}, {3, "11"}, {7, "Incr"}, {8, "1"}, {9, "3"}, {13, "Acid"}});
  quietStart();
  ASSERT_EQ(tag(), "Run");
  for (int k = 0; k < 300 && run::Phase() != run::RunPhase::Idle; ++k) clk::WaitMs(2000);
  EXPECT_EQ(run::Phase(), run::RunPhase::Idle);
  EXPECT_TRUE(told("There is no buret with required reagent")) << askedTexts().join("|").toStdString();
  for (const QString& f : frames()) EXPECT_FALSE(f.contains('D')) << f.toStdString();
  EXPECT_EQ(instrument.chemistry->addedMl(), 0);
  FrmTitContr* t = run::TitrationController();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->DoseNum, 0);
  EXPECT_EQ(tag(), "Stopped");
}

// The default ramp from pH 4 to 10 on a sample above 4.25: the step raises its start point
// and measures there, and the run records it.
TEST_F(TitrationProtocolChecksTest, TheRaisedRampStartIsMeasuredAndRecorded) {
  ProtocolStrings(4) = Ramp({{2, "4"}, {3, "10"}, {4, "5"}, {7, "Incr"}, {8, "1"}, {9, "5"}, {10, "0.25"},
                             {23, "300"}, {51, "5"}});
  quietStart();
  ASSERT_EQ(tag(), "Run");
  for (int k = 0; k < 900 && records() == 0 && run::Phase() != run::RunPhase::Idle; ++k) clk::WaitMs(2000);
  ASSERT_GE(records(), 1) << "no record in 1800 s";
  FrmTitContr* t = run::TitrationController();
  ASSERT_NE(t, nullptr);
  EXPECT_GT(rt::Val(t->TxtThisPoint()->text()), 1) << "the start point was raised";
  EXPECT_GT(rt::Val(t->CmbSetPoint()->currentText()), 4.25);
  stop();
}

// A pH that never meets the drift limit: each set point is measured after Max Eq, and the
// operator is told once at each point, without a box that holds the run up.
TEST_F(TitrationProtocolChecksTest, APhThatDoesNotSettleIsToldOncePerPoint) {
  ProtocolStrings(4) = Ramp({{11, "0"}, {23, "20"}});
  QStringList status;
  quietStart();
  ASSERT_EQ(tag(), "Run");
  for (int k = 0; k < 2000 && run::Phase() != run::RunPhase::Idle; ++k) clk::WaitMs(2000);
  EXPECT_EQ(run::Phase(), run::RunPhase::Idle);
  EXPECT_EQ(records(), 3);
  int notices = 0;
  for (const auto& p : op->asked())
    if (p.text.contains("did not reach equilibrium within Max Eq")) {
      ++notices;
      EXPECT_EQ(p.kind, prompts::Prompt::Notice);
    }
  EXPECT_EQ(notices, 3);
}
