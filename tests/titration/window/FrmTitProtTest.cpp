// The titration protocol editor as a window: opening on slot 4's protocol, the path boxes'
// handlers and limits as the focus moves, the user schedule in the chart's data editor, the
// reagent check on the window, and OK storing the protocol.
#include <QAction>
#include <array>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "state/calibration/InstrumentConstants.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/SerialPort.h"
#include "state/run/ProtocolStrings.h"
#include "state/run/RunState.h"
#include "sim/SimBurettes.h"
#include "core/OptionBits.h"
#include "support/FocusDriver.h"
#include "support/MainWindowFixture.h"
#include "support/Fixture.h"
#include "titration/burettes/FrmBurettes.h"
#include "titration/protocol/FrmTitProt.h"
#include "titration/protocol/TitrationProtocol.h"

namespace {

// The built-in "time" protocol, with its maximum in place.
QString TimeProtocol(const QString& max = "16") {
  // The 21 commas pass over the empty schedule fields 30 to 50, so that 3 lands in field 51, the
  // point count, and 100 in field 52, the add rate. The comma at the end closes field 52 and makes
  // 52 commas in all, the same form in which OK stores a protocol.
  return "time,1," + max + ",3,1,Lin,Incr,1,3,0.25,0.002,None,None,-300,300,,,,,,0.002,0,60,5,0,,,,0," +
         QString(21, ',') + "3,100,";
}

// A protocol from its fields (1-based; the rest empty).
QString Protocol(std::initializer_list<std::pair<int, QString>> fields) {
  // Composing through ProtocolFields keeps each text at its field number, so a test can name the
  // few fields it needs without counting commas.
  titration::ProtocolFields f;
  for (auto& [n, text] : fields) f(n) = text;
  return titration::ComposeProtocol(f);
}

// Opens the editor on a protocol placed in slot 4 and reads back its boxes, its chart and the
// stored fields. The tests work through open(), which must put the protocol in the slot before the
// window loads, because loading is what reads it.
class FrmTitProtTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // With both burettes calibrated, OK does not stop to ask whether they should be initialised;
    // the burette fixture further down takes this away again.
    gComponentStatus[ComponentIndex::Burette1] = ComponentStatusCode::Calibrated;
    gComponentStatus[ComponentIndex::Burette2] = ComponentStatusCode::Calibrated;
  }
  void TearDown() override {
    // The editor goes before the other windows are unloaded, and the base class is torn down last,
    // in the reverse of the set-up.
    editor.reset();
    ui::Forms::unloadAll();
    AppTest::TearDown();
  }
  // The protocol is read from slot 4 whatever the tag says; the tag names the slot OK stores into,
  // and an empty one stores nowhere. A further call replaces the editor, so a test that opens
  // twice goes on with the newest window.
  FrmTitProt& open(const QString& slot4, const QString& tag = "4") {
    ProtocolStrings(4) = slot4;
    editor = std::make_unique<TitProtEditor>();
    FrmTitProt& w = editor->window();
    w.Tag = tag;
    return w;
  }
  static QString text(FrmTitProt& w, const char* box) { return w.box(box)->currentText(); }
  // Splits the slot anew at each call, so it shows what is stored at that moment and not what the
  // boxes hold.
  static QString field(int slot, int n) { return titration::SplitProtocol(ProtocolStrings(slot))(n); }
  static std::vector<double> chartValues(FrmTitProt& w) {
    std::vector<double> v;
    // The chart counts sets and points from 1; the values are those of the first set.
    for (int i = 1; i <= w.Graph1()->NumPoints(); ++i) v.push_back(w.Graph1()->pointValue(1, i));
    return v;
  }
  std::unique_ptr<TitProtEditor> editor;
};

TEST_F(FrmTitProtTest, AnEmptySlotOpensWithNothingChosen) {
  FrmTitProt& w = open("");
  EXPECT_EQ(w.box("cmbType")->currentIndex(), -1);
  for (const char* b : {"cmbMin", "CmbMax", "CmbPoints", "CmbSweeps", "cmbTolerance", "cmbMaxAddRate"})
    EXPECT_EQ(text(w, b), "") << b;
  // Scale and direction have a value even without a protocol, unlike the boxes above.
  EXPECT_EQ(text(w, "cmbScale"), "Log");
  EXPECT_EQ(text(w, "cmbIniDir"), "Decr");
  EXPECT_EQ(w.box("cmbIniPoint")->currentIndex(), -1);
  EXPECT_EQ(w.box("cmbFinPoint")->currentIndex(), -1);
  EXPECT_FALSE(w.chkReagent(0)->isChecked());
  EXPECT_FALSE(w.chkReagent(1)->isChecked());
  EXPECT_FALSE(w.ctl<QCheckBox>("chkUserDefinedSched")->isChecked());
  EXPECT_EQ(w.box("CmbPoints")->count(), 11);
  EXPECT_EQ(w.box("cmbMaxAddRate")->count(), 10);
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(FrmTitProtTest, OpeningAStoredProtocolFillsTheBoxes) {
  FrmTitProt& w = open(TimeProtocol());
  EXPECT_EQ(text(w, "cmbType"), "time");
  EXPECT_FALSE(w.menu("mnuVDetails")->isChecked());
  EXPECT_EQ(text(w, "cmbMin"), "1");
  EXPECT_EQ(text(w, "CmbMax"), "16");
  EXPECT_EQ(text(w, "CmbPoints"), "3");
  EXPECT_EQ(w.box("cmbIniPoint")->count(), 3);
  // The middle of three linear points from 1 to 16: 1 + 15 / 2 = 8.5, with the three decimals of
  // the time type.
  EXPECT_EQ(w.box("cmbIniPoint")->itemText(1), "8.500");
  EXPECT_EQ(w.box("cmbIniPoint")->currentIndex(), 0);
  // Field 9 holds 3 and counts points from 1, while the box counts its entries from 0.
  EXPECT_EQ(w.box("cmbFinPoint")->currentIndex(), 2);
  EXPECT_EQ(text(w, "cmbScale"), "Lin");
  EXPECT_EQ(text(w, "cmbIniDir"), "Incr");
  EXPECT_EQ(text(w, "cmbDrift"), "0.002");
  EXPECT_EQ(text(w, "cmbMaxEqTime"), "60");
  EXPECT_EQ(text(w, "cmbMaxAddRate"), "100");
  EXPECT_EQ(w.label("lblReagentType", 0)->text(), "None");
  EXPECT_FALSE(w.Graph1()->isHidden());
  EXPECT_EQ(chartValues(w), (std::vector<double>{1, 8.5, 16}));
}

TEST_F(FrmTitProtTest, DetailsFollowATimeMaximumEitherSideOfTwenty) {
  struct Case {
    const char* max;
    bool details;
  } cases[] = {{"30", true}, {"20", false}, {"21", true}};
  // The details open for a maximum above 20: 20 itself leaves them closed and 21 opens them.
  for (const Case& c : cases) {
    FrmTitProt& w = open(TimeProtocol(c.max));
    EXPECT_EQ(w.menu("mnuVDetails")->isChecked(), c.details) << c.max;
  }
}

TEST_F(FrmTitProtTest, ReagentCountsTickTheReagents) {
  struct Case {
    const char* count;
    bool a, b;
  } cases[] = {{" 0", false, false}, {" 1", true, false}, {" 2", false, true}, {" 3", true, true}, {"", false, false}};
  for (const Case& c : cases) {
    // "meq" checks no burettes, so the ticks stay as stored.
    FrmTitProt& w = open(Protocol({{1, "meq"}, {25, c.count}}));
    EXPECT_EQ(w.chkReagent(0)->isChecked(), c.a) << c.count;
    EXPECT_EQ(w.chkReagent(1)->isChecked(), c.b) << c.count;
  }
}

TEST_F(FrmTitProtTest, TheShortFormsReadWithTheMissingFieldsEmpty) {
  FrmTitProt& w = open("pH Stat,");
  EXPECT_EQ(text(w, "cmbType"), "pH Stat");
  EXPECT_EQ(text(w, "cmbMin"), "");
  EXPECT_EQ(w.box("cmbIniPoint")->count(), 0);
  // Characters past the 52nd field are each reported; the opening goes on.
  expectReports(3);
  // The base string already ends with the comma after field 52, so x, y and z are three surplus
  // characters and give the three reports expected above.
  FrmTitProt& w2 = open(TimeProtocol() + "xyz");
  EXPECT_EQ(text(w2, "cmbMaxAddRate"), "100");
  EXPECT_EQ(reports().back().procedureText, "Form_Load");
}

TEST_F(FrmTitProtTest, AUserScheduleOpensInTheChart) {
  op->answerChart({1, 5, {{0, 0, 0, 0, 0}}});  // the tick's editor, closed unchanged
  // Loading field 29 ticks the box, and the tick itself asks for chart data. The scripted answer
  // of zeros stands in for an operator who changes nothing; the stored points are put in the chart
  // afterwards, which is why 0.5 to 5 is found there and not zeros.
  FrmTitProt& w = open(Protocol({{1, "meq"}, {2, "0"}, {3, "5"}, {4, "5"}, {5, "1"}, {29, "1"}, {30, "0.5"},
                                 {31, "1"}, {32, "2"}, {33, "3.5"}, {34, "5"}}));
  EXPECT_TRUE(w.ctl<QCheckBox>("chkUserDefinedSched")->isChecked());
  EXPECT_FALSE(w.box("CmbPoints")->isEnabledTo(w.box("CmbPoints")->parentWidget()));
  EXPECT_EQ(chartValues(w), (std::vector<double>{0.5, 1, 2, 3.5, 5}));
  // The explanation comes first and the data editor second.
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[0].title, "User Defined Schedule");
  EXPECT_EQ(op->asked()[1].kind, prompts::Prompt::ChartData);
  EXPECT_EQ(op->asked()[1].title, "User Defined Schedule");
}

TEST_F(FrmTitProtTest, TheDataEditorInsistsOnTheBoxsPointsAndOneSet) {
  FrmTitProt& w = open(Protocol({{1, "meq"}, {2, "0"}, {3, "5"}, {4, "5"}, {5, "1"}}));
  // The first answer has the right 5 points but two sets, so it is refused and the editor opens
  // again; the second, with one set, is taken.
  op->answerChart({2, 5, {{1, 2, 3, 4, 5}, {0, 0, 0, 0, 0}}}).answerChart({1, 5, {{1, 2, 3, 4, 6}}});
  w.ctl<QCheckBox>("chkUserDefinedSched")->setChecked(true);
  // Explanation, data editor, refusal, data editor again.
  ASSERT_EQ(op->asked().size(), 4u);
  EXPECT_EQ(op->asked()[2].title, "Incorrect Data Entry");
  EXPECT_EQ(op->asked()[2].text.left(68), "Number of Points must be same as Points you defined earlier in Path.");
  EXPECT_EQ(chartValues(w), (std::vector<double>{1, 2, 3, 4, 6}));
  // A double click on the chart opens the editor again.
  op->answerChart({1, 5, {{1, 2, 3, 4, 7}}});
  // The answer must be queued before the double click, because the editor is asked for and
  // answered inside the click.
  QTest::mouseDClick(w.Graph1(), Qt::LeftButton);
  EXPECT_EQ(chartValues(w), (std::vector<double>{1, 2, 3, 4, 7}));
  // Stored as fields 30 on.
  ui::press(w.ctl<QPushButton>("cmdOK"));
  EXPECT_EQ(field(4, 29), "1");
  EXPECT_EQ(field(4, 30), "1");
  // Five points fill fields 30 to 34, the next one stays empty, and field 51 takes the count.
  EXPECT_EQ(field(4, 34), "7");
  EXPECT_EQ(field(4, 35), "");
  EXPECT_EQ(field(4, 51), "5");
}

TEST_F(FrmTitProtTest, TheFocusRunsTheLimitsOfThePathBoxes) {
  FrmTitProt& w = open(Protocol({{1, "pH ramp"}, {2, "4.0"}, {3, "6.0"}, {4, "5"}, {5, "1"}, {7, "Incr"},
                                 {12, "Acid"}, {13, "Base"}, {25, " 0"}}));
  op->clear();
  // The limits are applied when a box loses the focus, so setting the text alone would not run
  // them; the driver types and then moves on.
  FocusDriver focus(w, "cmdOK");
  struct Case {
    const char* box;
    const char* typed;
    const char* kept;
    const char* message;
  } cases[] = {
      {"cmbMin", "0.2", "1.0", "Sorry, I can not set pH below 0.5"},
      {"CmbPoints", "40", "25", "Sorry! It seems unreasonable to accept more than 25 points for ramp"},
      {"CmbSweeps", "0", "1", "Sorry! It seems unreasonable to accept less than one sweep for ramp."},
      {"CmbSweeps", "3.0", "3", ""},
  };
  for (const Case& c : cases) {
    op->clear();
    focus.fill(c.box, c.typed);
    EXPECT_EQ(text(w, c.box), c.kept) << c.box;
    // One box can raise more than one message on the way out; the first is the one compared.
    const QString said = op->asked().empty() ? QString() : op->asked()[0].text;
    EXPECT_EQ(said, c.message) << c.box;
  }
  // Leaving the maximum checks the minimum again with the limit 1.
  focus.fill("cmbMin", "0.7");
  op->clear();
  focus.fill("CmbMax", "8");
  EXPECT_EQ(text(w, "cmbMin"), "1.");
  ASSERT_FALSE(op->asked().empty());
  EXPECT_EQ(op->asked()[0].text, "Sorry, I can not set pH below 1");
  // The rebuilt list follows the limited boxes: 25 points from 1 to 8.
  EXPECT_EQ(w.box("cmbIniPoint")->count(), 25);
}

TEST_F(FrmTitProtTest, AnMlMaximumAboveThirtyAsksYesOrNo) {
  FrmTitProt& w = open(Protocol({{1, "ml"}, {2, "0"}, {3, "1"}, {4, "5"}, {5, "1"}, {6, "Lin"}, {7, "Incr"}}));
  FocusDriver focus(w, "cmdOK");
  op->clear();
  // The answer is scripted ahead of the fill, since the question comes up while the focus is
  // leaving the box.
  op->answer(prompts::No);
  focus.fill("CmbMax", "45");
  // No puts the maximum back to the limit of 30; Yes, below, keeps the 45 that was typed.
  EXPECT_EQ(text(w, "CmbMax"), "30.0");
  EXPECT_EQ(op->asked().back().text,
            " If you dispense more than 30 ml the sample container may overflow. Do you want to continue?");
  EXPECT_EQ(op->asked().back().style, prompts::YesNo);
  op->answer(prompts::Yes);
  focus.fill("CmbMax", "45");
  EXPECT_EQ(text(w, "CmbMax"), "45.000");
  // The permitted reagent follows the accepted maximum, so that the titration can reach its last
  // point.
  EXPECT_EQ(text(w, "cmbMaxReagent"), "45.000");
}

TEST_F(FrmTitProtTest, OKStoresEveryFieldAndUnloads) {
  FrmTitProt& w = open(TimeProtocol());
  ui::press(w.ctl<QPushButton>("cmdOK"));
  EXPECT_TRUE(w.isUnloaded());
  const titration::ProtocolFields stored = titration::SplitProtocol(ProtocolStrings(4));
  const titration::ProtocolFields given = titration::SplitProtocol(TimeProtocol());
  for (int n = 1; n <= 52; ++n) {
    // Field 25 is written from the two ticks in a number form with a leading blank, so the given
    // "0" returns as " 0"; it is checked on its own below.
    if (n == 25) continue;
    EXPECT_EQ(stored(n), given(n)) << "field " << n;
  }
  EXPECT_EQ(stored(25), " 0");
  EXPECT_EQ(ProtocolStrings(4).count(','), 52);
  // OK also hands field 52 to the burette window, which takes its add rate from there.
  EXPECT_EQ(ui::Forms::get<FrmBurettes>().ctl<QLineEdit>("txtMaxAddRate")->text(), "100");
  // 12 s a point with no measurement ticked, 3 points; the time maximum 16 is below it.
  EXPECT_EQ(SecondsLeft, 36);
  // The next use loads the window again and reads slot 4 anew.
  ProtocolStrings(4) = TimeProtocol("30");
  EXPECT_EQ(text(editor->window(), "CmbMax"), "30");
  EXPECT_FALSE(editor->window().isUnloaded());
}

TEST_F(FrmTitProtTest, TheTimeMaximumLengthensTheEstimate) {
  FrmTitProt& w = open(TimeProtocol("3600"));
  ui::press(w.ctl<QPushButton>("cmdOK"));
  // Three points of 12 s would make 36; the last measurement is due at 3600 s, and the longer of
  // the two is the estimate.
  EXPECT_EQ(SecondsLeft, 3600);
}

TEST_F(FrmTitProtTest, TheDataViewsEditorStoresIntoNoSlot) {
  // Slot 0 is where an empty tag taken as a number would lead, and slot 3 is one that OK can store
  // into; both carry a text that must survive.
  ProtocolStrings(0) = "measurement";
  ProtocolStrings(3) = "three";
  FrmTitProt& w = open(TimeProtocol(), QString());
  ui::press(w.ctl<QPushButton>("cmdOK"));
  EXPECT_TRUE(w.isUnloaded());
  EXPECT_EQ(ProtocolStrings(0), "measurement");
  EXPECT_EQ(ProtocolStrings(3), "three");
  EXPECT_EQ(ProtocolStrings(4), TimeProtocol());
}

TEST_F(FrmTitProtTest, OKRefusesACommaAndALongUserSchedule) {
  // With the tag "3" the window still reads slot 4, but OK writes slot 3, so that slot is the one
  // watched here.
  FrmTitProt& w = open(TimeProtocol(), "3");
  ProtocolStrings(3) = "before";
  // The comma separates the fields of a stored protocol, so one inside a box would move each later
  // field by one place. OK refuses and names the box.
  w.box("cmbTolerance")->setEditText("0,25");
  ui::press(w.ctl<QPushButton>("cmdOK"));
  EXPECT_FALSE(w.isUnloaded());
  EXPECT_EQ(ProtocolStrings(3), "before");
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains("\"Tolerance\"")) << op->asked()[0].text.toStdString();

  w.box("cmbTolerance")->setEditText("0.25");
  op->answerChart({1, 3, {{1, 2, 3}}});
  w.ctl<QCheckBox>("chkUserDefinedSched")->setChecked(true);
  // Thirty is more than the 21 points a schedule can hold in fields 30 to 50, so OK refuses with
  // that number in its message and the slot stays as it was.
  w.box("CmbPoints")->setEditText("30");
  op->clear();
  ui::press(w.ctl<QPushButton>("cmdOK"));
  EXPECT_EQ(ProtocolStrings(3), "before");
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains("21")) << op->asked()[0].text.toStdString();
  w.box("CmbPoints")->setEditText("3");
  ui::press(w.ctl<QPushButton>("cmdOK"));
  // Field 32 is the third point of the schedule 1, 2, 3.
  EXPECT_EQ(titration::SplitProtocol(ProtocolStrings(3))(32), "3");
}

TEST_F(FrmTitProtTest, ReagentResultsGiveTheCaptionAndStop) {
  FrmBurettes& b = ui::Forms::get<FrmBurettes>();
  // The names are taken from the burette window as it stands, so the reagents in the protocol are
  // sure to be found and just their type and the direction decide the result.
  const QString acid = b.CmbReagent(0)->currentText(), base = b.CmbReagent(1)->currentText();
  struct Case {
    QString type12, type13;
    QString used;
    QString dir;
    const char* caption;
    bool stored;
  } cases[] = {
      {"Acid", "Base", " 1", "Decr", "Specified Reagents available", true},
      {"Acid", "Base", " 1", "Incr", "Specified Reagents not suited to protocol", false},
      {"Salt", "Salt", " 3", "Incr", "No acid or base specified", false},
  };
  for (const Case& c : cases) {
    ProtocolStrings(4) = "before";
    FrmTitProt& w = open(Protocol({{1, "pH ramp"}, {2, "4.0"}, {3, "6.0"}, {4, "5"}, {5, "1"}, {6, "Lin"},
                                   {7, c.dir}, {8, "1"}, {9, "5"}, {12, c.type12}, {13, c.type13}, {18, "30"},
                                   {25, c.used}, {26, acid}, {27, base}}));
    // Opening has just put the protocol in slot 4, so the marker is written again; otherwise an OK
    // that stored nothing would look like one that did.
    ProtocolStrings(4) = "before";
    op->clear();
    ui::press(w.ctl<QPushButton>("cmdOK"));
    EXPECT_EQ(w.ctl<QGroupBox>("FraReagent")->title(), c.caption) << c.dir.toStdString();
    EXPECT_EQ(ProtocolStrings(4) != "before", c.stored) << c.caption;
    EXPECT_EQ(w.isUnloaded(), c.stored) << c.caption;
  }
  // A reagent in no burette: unticked, "not found", and not stored.
  ProtocolStrings(4) = Protocol({{1, "ml"}, {12, "Acid"}, {25, " 1"}, {26, "9 N XYZ"}});
  FrmTitProt& w = open(ProtocolStrings(4));
  // Field 25 asked for the first reagent, but the tick is taken back because no burette holds it.
  EXPECT_FALSE(w.chkReagent(0)->isChecked());
  EXPECT_EQ(w.label("lblBuretWith", 0)->text(), "not found");
  EXPECT_EQ(b.ctl<QWidget>("Frame", 0)->property("Tag").toString(), "0");
}

TEST_F(FrmTitProtTest, TheMlTickKeepsOneReagent) {
  FrmTitProt& w = open(Protocol({{1, "ml"}}));
  w.chkReagent(0)->setChecked(true);
  w.chkReagent(1)->setChecked(true);
  // For ml the second tick removes the first: one reagent at a time. For meq, below, both stay.
  EXPECT_FALSE(w.chkReagent(0)->isChecked());
  FrmTitProt& m = open(Protocol({{1, "meq"}}));
  m.chkReagent(0)->setChecked(true);
  m.chkReagent(1)->setChecked(true);
  EXPECT_TRUE(m.chkReagent(0)->isChecked());
}

// OK on a protocol that needs a burette not yet initialised.
class FrmTitProtBuretteTest : public FrmTitProtTest {
 protected:
  void SetUp() override {
    FrmTitProtTest::SetUp();
    // A fatal failure here keeps the test body from running without a peer on the line.
    ASSERT_TRUE(peer.start());
    serial::MapPort(2, peer.slavePath());
    BuretteComPort = "2";
    // The program's constant for the full stroke and the stroke of the simulated syringe must
    // agree, or the positions they count would drift apart.
    IC(166) = 24000;
    peer.stroke = [] { return 24000; };
    // Overrides the calibrated state from the base fixture. Installed but not calibrated is what
    // makes OK ask about initialising.
    gComponentStatus.fill(ComponentStatusCode::NotInstalled);
    gComponentStatus[ComponentIndex::Burette1] = ComponentStatusCode::Installed;
    gComponentStatus[ComponentIndex::Burette2] = ComponentStatusCode::Installed;
  }
  void TearDown() override {
    // The base tear-down unloads the burette window first; the port mapping it uses is dropped
    // after that.
    FrmTitProtTest::TearDown();
    serial::UnmapPort(2);
  }
  FrmTitProt& mlProtocol() {
    const QString acid = ui::Forms::get<FrmBurettes>().CmbReagent(0)->currentText();
    ProtocolStrings(4) = "before";
    FrmTitProt& w = open(Protocol({{1, "ml"}, {2, "0"}, {3, "1"}, {4, "5"}, {5, "1"}, {6, "Lin"}, {7, "Incr"},
                                   {8, "1"}, {12, "Acid"}, {18, "1"}, {25, " 1"}, {26, acid}}));
    // Written after open() for the same reason as in the reagent test: opening fills slot 4
    // itself.
    ProtocolStrings(4) = "before";
    op->clear();
    return w;
  }
  sim::SimBurettes peer;
};

TEST_F(FrmTitProtBuretteTest, CancelGoesToNoneAndStoresNothing) {
  FrmTitProt& w = mlProtocol();
  op->answer(prompts::Cancel);
  ui::press(w.ctl<QPushButton>("cmdOK"));
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].title, "Burette not initialized");
  EXPECT_EQ(op->asked()[0].style, prompts::OKCancel | prompts::Critical);
  EXPECT_TRUE(op->asked()[0].text.endsWith(
      "fill sensor with water, initialize burette, and then redefine your titration protocol."));
  // Cancel falls back to the type None on the window but leaves it loaded and the slot untouched,
  // so the operator can go on editing.
  EXPECT_EQ(text(w, "cmbType"), "None");
  EXPECT_EQ(ProtocolStrings(4), "before");
  EXPECT_FALSE(w.isUnloaded());
}

TEST_F(FrmTitProtBuretteTest, OKInitialisesEveryPresentBuretteAndStores) {
  FrmTitProt& w = mlProtocol();
  op->answer(prompts::OK);
  ui::press(w.ctl<QPushButton>("cmdOK"));
  EXPECT_EQ(gComponentStatus[ComponentIndex::Burette1], ComponentStatusCode::Calibrated);
  // Burette 2 is not needed, and is initialised all the same.
  EXPECT_EQ(gComponentStatus[ComponentIndex::Burette2], ComponentStatusCode::Calibrated);
  EXPECT_EQ(field(4, 1), "ml");
  EXPECT_EQ(field(4, 25), " 1");
  EXPECT_TRUE(w.isUnloaded());
}

TEST_F(FrmTitProtTest, EachTypeLaysOutItsDefaults) {
  struct Case {
    int type;
    const char *min, *max, *points, *sweeps, *tolerance, *drift, *maxEq, *maxReagent, *speed, *rate;
    bool reagentA, reagentB, graph, frame;
  } cases[] = {
      {0, "", "", "1", "1", "", "", "", "", "", "100", false, false, false, false},
      {1, "7.", "7.", "100", "1", "0.05", "0.002", "600", "30", "5", "100", true, true, false, true},
      {2, "4.", "10.", "5", "1", "0.25", "0.001", "300", "30", "5", "100", true, true, true, true},
      {3, "0.0", "0.8", "5", "1", "0.25", "0.002", "300", "5", "5", "100", true, false, true, true},
      {5, "0", "16", "2", "1", "0.25", "0.002", "60", "", "5", "100", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Each case starts from meq so that choosing the type is a real change and its handler runs.
    // The Lin scale keeps the minimum from being raised, which the last part of the test shows
    // separately.
    FrmTitProt& w = open(Protocol({{1, "meq"}, {6, "Lin"}}));
    w.box("cmbType")->setCurrentIndex(c.type);
    EXPECT_EQ(text(w, "cmbMin"), c.min);
    EXPECT_EQ(text(w, "CmbMax"), c.max);
    EXPECT_EQ(text(w, "CmbPoints"), c.points);
    EXPECT_EQ(text(w, "CmbSweeps"), c.sweeps);
    EXPECT_EQ(text(w, "cmbTolerance"), c.tolerance);
    EXPECT_EQ(text(w, "cmbDrift"), c.drift);
    EXPECT_EQ(text(w, "cmbMaxEqTime"), c.maxEq);
    EXPECT_EQ(text(w, "cmbMaxReagent"), c.maxReagent);
    EXPECT_EQ(text(w, "cmbSpeedFactor"), c.speed);
    EXPECT_EQ(text(w, "cmbMaxAddRate"), c.rate);
    if (c.type != 0) {
      EXPECT_EQ(w.chkReagent(0)->isChecked(), c.reagentA);
      EXPECT_EQ(w.chkReagent(1)->isChecked(), c.reagentB);
    }
    EXPECT_EQ(!w.Graph1()->isHidden(), c.graph);
    EXPECT_EQ(!w.ctl<QWidget>("FraReagent")->isHidden(), c.frame);
  }
  // A "Log" scale left by the protocol before raises the minimum, and it stays raised.
  FrmTitProt& w = open(Protocol({{1, "meq"}, {6, "Log"}}));
  w.box("cmbType")->setCurrentIndex(3);
  // With Lin the ml minimum was 0.0 in the table above. A logarithmic list can not start at zero,
  // so Log lifts it to 0.001 before the layout turns the scale to Lin.
  EXPECT_EQ(text(w, "cmbMin"), "0.001");
  EXPECT_EQ(text(w, "cmbScale"), "Lin");
}

TEST_F(FrmTitProtTest, TheListsOfTheMinimumAndMaximum) {
  FrmTitProt& w = open(Protocol({{1, "meq"}}));
  w.box("cmbType")->setCurrentIndex(1);
  // From 1 to 13 in steps of 0.5: 12 / 0.5 + 1 = 25 entries.
  ASSERT_EQ(w.box("cmbMin")->count(), 25);
  EXPECT_EQ(w.box("cmbMin")->itemText(0), "1.");
  EXPECT_EQ(w.box("cmbMin")->itemText(1), "1.5");
  EXPECT_EQ(w.box("cmbMin")->itemText(24), "13.");
  // "pH Stat": the one hidden initial point is the minimum.
  EXPECT_EQ(w.box("cmbIniPoint")->count(), 1);
  EXPECT_EQ(w.box("cmbIniPoint")->currentText(), "7.");
  w.box("cmbType")->setCurrentIndex(3);
  EXPECT_EQ(w.box("CmbMax")->count(), 12);
  EXPECT_EQ(w.box("CmbMax")->itemText(11), "102.4");
  w.box("cmbType")->setCurrentIndex(5);
  EXPECT_EQ(w.box("cmbMin")->count(), 20);
  EXPECT_EQ(w.box("CmbMax")->count(), 19);
  // 262144 is 2 to the 18th, found at index 18.
  EXPECT_EQ(w.box("CmbMax")->itemText(18), "262144");
  EXPECT_TRUE(w.box("cmbMin")->isHidden());
  // "None" keeps the lists of the type before.
  w.box("cmbType")->setCurrentIndex(0);
  EXPECT_EQ(w.box("CmbMax")->count(), 19);
}

TEST_F(FrmTitProtTest, TheStartUpsTimeProtocolAsOtherWindowsDriveIt) {
  open(Protocol({{1, "meq"}, {6, "Lin"}}));
  // Type and points are chosen by list index, not by value: type 5 is time, and point entry 9 is
  // 200.
  editor->chooseType(5);
  editor->choosePoints(9);
  editor->pressOK();
  // Other windows drive the editor with no operator at hand, so no box may come up on the way.
  EXPECT_TRUE(op->asked().empty());
  const titration::ProtocolFields f = titration::SplitProtocol(ProtocolStrings(4));
  const std::pair<int, const char*> expected[] = {{1, "time"}, {2, "0"},     {3, "16"},    {4, "200"},  {5, "1"},
                                                  {6, "Lin"},  {7, "Incr"},  {10, "0.25"}, {11, "0.002"},
                                                  {21, "0.002"}, {22, "0"},  {23, "60"},   {24, "5"},   {25, " 0"},
                                                  {29, "0"},   {51, "200"}, {52, "100"}};
  for (auto [n, t] : expected) EXPECT_EQ(f(n), t) << "field " << n;
  // The wizard's "None".
  open(ProtocolStrings(4));
  editor->chooseType(0);
  editor->pressOK();
  EXPECT_EQ(field(4, 1), "None");
  // None leaves a single point, and field 51 repeats it.
  EXPECT_EQ(field(4, 51), "1");
}

// OK and closing as the main window sees them.
class FrmTitProtDesignTest : public FrmTitProtTest {
 protected:
  void SetUp() override {
    FrmTitProtTest::SetUp();
    main = &ui::Forms::get<BareMainWindow>();
    ui::InitGuard quiet(*main);
    main->ctl<QCheckBox>("ChkAttenuation")->setChecked(true);
    main->ctl<QCheckBox>("ChkCVp")->setChecked(true);
    for (const char* c : {"ChkConductivity", "chkImpedance", "chkRunTA"}) main->ctl<QCheckBox>(c)->setChecked(false);
    // As the Edit button leaves them.
    main->ctl<QWidget>("fraExperiment")->setEnabled(false);
    main->ctl<QWidget>("cmdRun")->setEnabled(false);
  }
  // Asks for the widget's own state up to its parent. isEnabled() would also answer false when a
  // container further up is disabled.
  bool enabled(const char* name) { return main->ctl<QWidget>(name)->isEnabledTo(main->ctl<QWidget>(name)->parentWidget()); }
  BareMainWindow* main = nullptr;
};

TEST_F(FrmTitProtDesignTest, OKEstimatesTheRunAndGivesTheDesignBack) {
  FrmTitProt& w = open(Protocol({{1, "meq"}, {4, "11"}, {22, "30"}, {52, "20"}}));
  ui::press(w.ctl<QPushButton>("cmdOK"));
  EXPECT_EQ(SecondsLeft, 2772);
  // 2772 s is 46 * 60 + 12.
  EXPECT_EQ(main->findChild<QLabel*>("StatusBar.Panel2")->text(), "Finish in 46 min, 12 sec");
  QComboBox* names = main->ctl<QComboBox>("CmbProtoName", 4);
  ASSERT_EQ(names->count(), 1);
  EXPECT_EQ(names->currentText(), ProtocolStrings(4));
  // The given protocol left field 51 empty; OK fills it from the 11 points of field 4.
  EXPECT_EQ(field(4, 51), "11");
  EXPECT_TRUE(enabled("fraExperiment"));
  EXPECT_TRUE(enabled("cmdRun"));
}

TEST_F(FrmTitProtDesignTest, DemoModeLeavesTheRunButtonAlone) {
  // Has to be set before OK is pressed, as that is when the run button would be released. The
  // experiment frame is given back in demo mode too.
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  FrmTitProt& w = open(TimeProtocol());
  ui::press(w.ctl<QPushButton>("cmdOK"));
  EXPECT_TRUE(enabled("fraExperiment"));
  EXPECT_FALSE(enabled("cmdRun"));
}

TEST_F(FrmTitProtDesignTest, ClosingOtherThanByOKStoresNothingAndGivesTheDesignBack) {
  FrmTitProt& w = open(TimeProtocol());
  // Replaces the protocol after it was read, so a store on closing would overwrite the marker and
  // show up.
  ProtocolStrings(4) = "before";
  w.close();
  EXPECT_TRUE(w.isUnloaded());
  EXPECT_EQ(ProtocolStrings(4), "before");
  EXPECT_TRUE(enabled("fraExperiment"));
  EXPECT_TRUE(enabled("cmdRun"));
}

}  // namespace

// Per type, what each box and label is after the layout: 'o' shown and enabled, '-' hidden and
// disabled, 'h' hidden but enabled; labels '1' shown, '0' hidden. Types None, pH Stat, pH ramp,
// ml, time (Details off).
TEST_F(FrmTitProtTest, EachTypeShowsAndEnablesItsBoxes) {
  // The position in each string is the position in the types array further down, so the fifth
  // character belongs to type index 5. There is no sign for a box that is shown but disabled; such
  // a box fails the enabled check.
  const std::pair<const char*, const char*> boxes[] = {
      {"cmbMin", "-oooh"},         {"CmbMax", "--ooh"},        {"CmbPoints", "-oooo"},
      {"CmbSweeps", "--o--"},      {"cmbScale", "---oh"},      {"cmbIniDir", "--o--"},
      {"cmbIniPoint", "-----"},    {"cmbFinPoint", "-----"},   {"cmbTolerance", "-oooh"},
      {"cmbDrift", "-oooh"},       {"cmbCurvature", "-oooh"},  {"cmbMinEqTime", "-oooo"},
      {"cmbMaxEqTime", "-oooh"},   {"cmbMinMeq", "-oo--"},     {"cmbMaxMeq", "-oo--"},
      {"cmbMaxReagentA", "-oo--"}, {"cmbMaxReagentB", "-oo--"}, {"cmbMaxReagent", "-ooo-"},
      {"cmbMaxAddRate", "-ooo-"},  {"cmbSpeedFactor", "-----"}, {"cmbMaxConductivity", "-----"},
      {"cmbMinZP", "-----"},       {"cmbMaxZP", "-----"},
  };
  const std::pair<const char*, const char*> labels[] = {
      {"lblMin", "01110"},   {"lblMax", "00110"},   {"lblPoints", "01111"}, {"lblSweeps", "00100"},
      {"lblScale", "00010"}, {"lblIniDir", "00100"}, {"chkUserDefinedSched", "00010"},
  };
  // Texts the first table of defaults leaves out.
  const std::pair<const char*, std::array<const char*, 5>> texts[] = {
      {"cmbScale", {"", "", "Lin", "Lin", "Lin"}},     {"cmbIniDir", {"", "Incr", "Incr", "Incr", "Incr"}},
      {"cmbCurvature", {"", "0.002", "0.002", "0.002", "0.002"}},
      {"cmbMinEqTime", {"", "30", "30", "30", "0"}},   {"cmbMinMeq", {"", "-300", "-300", "-300", "-300"}},
      {"cmbMaxMeq", {"", "300", "300", "300", "300"}}, {"cmbFinPoint", {"", "", nullptr, nullptr, nullptr}},
  };
  const int types[] = {0, 1, 2, 3, 5};
  const char* captions[] = {nullptr, "pH val", "Min, pH", "Min, ml", "Min, sec"};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(types[k]);
    FrmTitProt& w = open(Protocol({{1, "meq"}, {6, "Lin"}}));
    // Opening may leave the details on or off, and they change what time shows, so they are turned
    // off before the type is chosen.
    w.menu("mnuVDetails")->setChecked(false);
    w.box("cmbType")->setCurrentIndex(types[k]);
    for (auto [name, states] : boxes) {
      const QComboBox* b = w.box(name);
      // isHidden() tells what the layout set on the box itself; isVisible() would also depend on
      // whether the window is on the screen.
      EXPECT_EQ(b->isHidden(), states[k] != 'o') << name;
      EXPECT_EQ(b->isEnabled(), states[k] != '-') << name;
    }
    for (auto [name, states] : labels) EXPECT_EQ(!w.ctl<QWidget>(name)->isHidden(), states[k] == '1') << name;
    for (int i = 6; i <= 9; ++i) EXPECT_EQ(!w.label("lblDetail", i)->isHidden(), k != 0) << i;
    for (auto& [name, values] : texts)
      if (values[k]) EXPECT_EQ(text(w, name), values[k]) << name;
    if (captions[k]) EXPECT_EQ(w.label("lblMin")->text(), captions[k]);
  }
}

TEST_F(FrmTitProtTest, TheCascadesOfTheLayout) {
  // A "Log" scale left from before raises the "time" minimum to "1"; the scale becomes "Lin" after.
  FrmTitProt& w = open(Protocol({{1, "meq"}, {6, "Log"}}));
  w.box("cmbType")->setCurrentIndex(5);
  EXPECT_EQ(text(w, "cmbMin"), "1");
  EXPECT_EQ(text(w, "cmbScale"), "Lin");
  // Switching away and back brings the defaults back over the operator's entries.
  w.box("cmbType")->setCurrentIndex(2);
  // These three entries differ from the defaults of the ramp, so the checks after the round trip
  // through ml can tell a reset from values that were merely left alone.
  w.box("cmbMin")->setCurrentIndex(2);
  w.box("CmbPoints")->setCurrentIndex(5);
  w.box("cmbDrift")->setCurrentIndex(2);
  w.box("cmbType")->setCurrentIndex(3);
  w.box("cmbType")->setCurrentIndex(2);
  EXPECT_EQ(text(w, "cmbMin"), "4.");
  EXPECT_EQ(text(w, "CmbMax"), "10.");
  EXPECT_EQ(text(w, "CmbPoints"), "5");
  EXPECT_EQ(text(w, "cmbDrift"), "0.001");
  // "time" in the Details view shows its range and scale; the criteria stay hidden.
  w.menu("mnuVDetails")->setChecked(true);
  w.box("cmbType")->setCurrentIndex(5);
  for (const char* name : {"lblMin", "cmbMin", "lblMax", "CmbMax", "lblScale", "cmbScale"})
    EXPECT_FALSE(w.ctl<QWidget>(name)->isHidden()) << name;
  EXPECT_TRUE(w.box("cmbTolerance")->isHidden());
  EXPECT_EQ(text(w, "CmbMax"), "16");
  // "pH Stat": the hidden maximum and the one initial point are the minimum.
  w.box("cmbType")->setCurrentIndex(1);
  EXPECT_TRUE(w.box("CmbMax")->isHidden());
  // The maximum follows the minimum even while hidden, so a stored pH Stat has both ends of its
  // range at 7.
  EXPECT_EQ(text(w, "CmbMax"), "7.");
  ASSERT_EQ(w.box("cmbIniPoint")->count(), 1);
  EXPECT_EQ(text(w, "cmbIniPoint"), "7.");
  EXPECT_EQ(text(w, "cmbFinPoint"), "");
}

// What OK stores after a type and a point count are chosen and nothing else: the type's
// defaults, fields 2 to 25 and the add rate (field 52); no box on the way.
TEST_F(FrmTitProtTest, EachTypeStoresItsDefaults) {
  // Each text is fields 1 to 25 in order. Field 4 is 5 in each row because point entry 3 is chosen
  // after the type, over defaults such as the 100 of pH Stat. Field 9, the final point, follows
  // that count and is empty for pH Stat. Field 25 is the sum of the ticks: both reagents for the
  // pH types, the first for ml, none for time.
  const std::pair<int, const char*> cases[] = {
      {0, "None,,,5,1,,,,,,,Acid,Base,,,,,,,,,,,, 0"},
      {1, "pH Stat,7.,7.,5,1,,Incr,1,,0.05,0.002,Acid,Base,-300,300,,,30,,,0.002,30,600,5, 3"},
      {2, "pH ramp,4.,10.,5,1,Lin,Incr,1,5,0.25,0.001,Acid,Base,-300,300,,,30,,,0.002,30,300,5, 3"},
      {3, "ml,0.0,0.8,5,1,Lin,Incr,1,5,0.25,0.002,Acid,Base,-300,300,,,5,,,0.002,30,300,5, 1"},
      {5, "time,0,16,5,1,Lin,Incr,1,5,0.25,0.002,Acid,Base,-300,300,,,,,,0.002,0,60,5, 0"},
  };
  for (auto [type, expected] : cases) {
    SCOPED_TRACE(type);
    open(Protocol({{1, "meq"}, {6, "Lin"}}));
    // Clears the protocol used for opening out of the slot, so the comparison can not succeed on
    // anything but what OK stored.
    ProtocolStrings(4) = "before";
    op->clear();
    editor->chooseType(type);
    editor->choosePoints(3);
    editor->pressOK();
    EXPECT_TRUE(op->asked().empty());
    const titration::ProtocolFields f = titration::SplitProtocol(ProtocolStrings(4));
    const QStringList want = QString(expected).split(',');
    // The split list counts from 0 and the fields from 1.
    for (int n = 1; n <= 25; ++n) EXPECT_EQ(f(n), want[n - 1]) << "field " << n;
    EXPECT_EQ(f(52), "100");
  }
}
