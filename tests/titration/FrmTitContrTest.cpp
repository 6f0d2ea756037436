// The titration controller's window: loading a protocol by type, its reagents and
// concentrations, reset, the modes, the set-point walk, the graphs and the menus. Each test
// starts from a new controller object, loaded as a run loads it.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <ostream>
#include <memory>

#include "state/calibration/InstrumentConstants.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "devices/motion/frmMotor.h"
#include "platform/Chart.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "state/protocol/MeasurementProtocol.h"
#include "state/run/ProtocolStrings.h"
#include "support/Fixture.h"
#include "support/LayoutCheck.h"
#include "titration/burettes/FrmBurettes.h"
#include "titration/controller/FrmTitContr.h"

// GoogleTest finds PrintTo through the argument's namespace, so this overload must sit in
// QString's own; the macros open it when Qt is built with a namespace and are empty otherwise.
// Failed comparisons then show readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// A protocol from its non-empty fields.
QString Protocol(std::initializer_list<std::pair<int, QString>> set) {
  titration::ProtocolFields f;
  for (const auto& [n, text] : set) f(n) = text;
  return titration::ComposeProtocol(f);
}

// A protocol of type `type` with `points` set points from 4 to 8, two sweeps, from point 1 up.
QString Walkable(const QString& type, int points, const QString& reagents = " 0") {
  // Field 25 says which reagents are used: 0 none, 1 A, 2 B, 3 both. The point count goes into
  // fields 4 and 51 alike. The set points are evenly spaced, so 3 points give 4, 6 and 8.
  return Protocol({{1, type}, {2, "4"}, {3, "8"}, {4, QString::number(points)}, {5, "2"}, {6, "Lin"}, {7, "Incr"},
                   {8, "1"}, {25, reagents}, {26, "1.0 N HCl"}, {27, "1.0 N KOH"}, {51, QString::number(points)}});
}

class FrmTitContrTest : public AppTest {
 protected:
  // The controller is the test's own object, not the one ui::Forms would hand out. Its Tag "4"
  // must match the slot that load() writes, since the protocol is read from there. IC(9) is the
  // number of points after which the gap is forgotten; 1000 keeps that out of the short walks.
  void SetUp() override {
    AppTest::SetUp();
    BuretteComPort = "0";
    IC(8) = 100;
    IC(9) = 1000;
    SetMainStatusObserver([this](const QString& text) { statusTexts << text; });
    t = std::make_unique<FrmTitContr>();
    t->load();
    t->setTag("4");
  }
  void TearDown() override {
    // The observer's lambda holds this fixture, so it is removed before the windows close and the
    // fixture goes.
    SetMainStatusObserver(nullptr);
    t.reset();
    ui::Forms::unloadAll();
    AppTest::TearDown();
  }
  // The burettes' reagent boxes as the operator left them.
  void burettes(const QString& one, const QString& two) {
    FrmBurettes& b = ui::Forms::get<FrmBurettes>();
    ui::InitGuard quiet(b);
    b.CmbReagent(0)->setEditText(one);
    b.CmbReagent(1)->setEditText(two);
  }
  void load(const QString& protocol) {
    ProtocolStrings(4) = protocol;
    ui::press(t->CmdLoadProtocol());
  }
  void loadAndReset(const QString& protocol) {
    load(protocol);
    ui::press(t->CmdReset());
  }
  // Reads the widget's own hidden flag; isVisible would be false for everything in a window that
  // has not been shown.
  bool shown(const char* name) { return !t->ctl<QWidget>(name)->isHidden(); }
  QString text(const char* box) { return t->box(box)->text(); }
  bool ticked(const char* box) { return t->check(box)->isChecked(); }
  QStringList list() {
    QStringList out;
    for (int i = 0; i < t->CmbSetPoint()->count(); ++i) out << t->CmbSetPoint()->itemText(i);
    return out;
  }
  // The point counts from 1 and the combo index from 0, so "2 1 Incr sel1" is the second point of
  // the first sweep, going up.
  QString where() {
    return QString("%1 %2 %3 sel%4")
        .arg(text("TxtThisPoint"), text("TxtThisSweep"), text("TxtDirection"))
        .arg(t->CmbSetPoint()->currentIndex());
  }

  std::unique_ptr<FrmTitContr> t;
  QStringList statusTexts;
};

}  // namespace

TEST_F(FrmTitContrTest, LoadingSetsTheWindowUpAsDesigned) {
  EXPECT_EQ(t->caption(), "Titration Control");
  EXPECT_EQ(TitControllerLoaded, -1);
  EXPECT_EQ(t->mode(), ControllerMode::Stop);
  EXPECT_EQ(text("TxtContrPar"), "0");
  EXPECT_EQ(text("txtTestSampleVolume"), "100.0");
  EXPECT_EQ(text("TxtHiLimit"), "1");
  EXPECT_EQ(text("TxtLoLimit"), "-1");
  EXPECT_EQ(text("TxtDirection"), "1");
  EXPECT_EQ(list(), QStringList{"0"});
  EXPECT_EQ(t->CmbSetPoint()->currentText(), "0");
  EXPECT_EQ(ui::twipsGeometry(t->ctl<QWidget>("FraState")).width(), 2415);
  EXPECT_TRUE(t->menu("mnuOTestDetails")->isChecked());
  EXPECT_TRUE(t->menu("mnuVDynamicResponse")->isChecked());
  EXPECT_TRUE(shown("FraState"));
  EXPECT_FALSE(shown("lstData"));
  EXPECT_FALSE(shown("lstTitration"));
  for (const char* item : {"mnuFSaveTitration", "mnuFSaveAs", "mnuFOpenLastExperiment"})
    EXPECT_FALSE(t->menu(item)->isEnabled()) << item;
  EXPECT_FALSE(t->menu("mnuFSaveTitrationDetails")->isVisible());
  EXPECT_FALSE(t->menu("mnuOStopOnErrors")->isVisible());
  EXPECT_FALSE(shown("CmdNextPt"));
  EXPECT_EQ(t->CmdNextPt()->text(), "Next ");
  // No close box: only the program closes it.
  EXPECT_FALSE(t->windowFlags() & Qt::WindowCloseButtonHint);

  // A run's reload brings the design values back and keeps what the object holds.
  t->TxtContrPar()->setText("5");
  t->ChkAbort()->setChecked(true);
  t->PointsSinceGapReset = 7;
  t->ReagentBurette = {1, 0, 0};
  ASSERT_TRUE(t->unload());
  EXPECT_EQ(TitControllerLoaded, 0);
  t->load();
  EXPECT_EQ(text("TxtContrPar"), "0");
  EXPECT_FALSE(ticked("ChkAbort"));
  EXPECT_EQ(t->PointsSinceGapReset, 7);
  EXPECT_EQ(t->ReagentBurette[0], 1);
}

TEST_F(FrmTitContrTest, LoadingArrangesTheWindowByType) {
  struct Case {
    QString protocol;
    const char* mode;
    QStringList list;
    QStringList shownPairs;
    const char* zetaX;
    const char* graph1Y;
  };
  const QStringList all = {"CmbSetPoint", "TxtDirection", "TxtThisSweep", "TxtContrPar", "TxtMeasVar",
                           "txtError",    "txtSlope",     "TxtReagentA",  "txtReagentB"};
  // Both reagents are installed first, so that no row of the table ends in a missing-reagent
  // message or a ticked ChkAbort.
  burettes("1.0 N HCl", "1.0 N KOH");
  // Each row is loaded over the one before, so it also proves that boxes shown by the last type
  // are hidden again. The list has four decimals for "pH Stat" and "ml" and three for the others.
  // The "Time " row steps by 60 / (3 - 1) = 30.
  const Case cases[] = {
      {"None,,,1,,,,,,,, , ,,,,,,,,,", "None", {"0.000"}, {"TxtMeasVar"}, "ml", "pH Value"},
      {Walkable("pH Stat", 3, " 3"),
       "pH Stat",
       {"4.0000", "6.0000", "8.0000"},
       {"CmbSetPoint", "TxtContrPar", "TxtMeasVar", "txtError", "txtSlope", "TxtReagentA", "txtReagentB"},
       "Elapsed time, min",
       "pH Error"},
      {Walkable("pH ramp", 3, " 3"), "pH ramp", {"4.000", "6.000", "8.000"}, all, "pH", "pH Error"},
      {Walkable("ml", 2, " 2"), "ml", {"4.0000", "8.0000"}, {"CmbSetPoint", "TxtMeasVar", "txtReagentB"}, "ml",
       "pH Value"},
      {Walkable("meq", 2, " 1"), "meq", {"4.000", "8.000"}, {"CmbSetPoint", "TxtMeasVar", "TxtReagentA"}, "meq",
       "pH Value"},
      {Walkable("time", 3), "time", {"4.000", "6.000", "8.000"}, {"CmbSetPoint", "TxtMeasVar"}, "Measurement #",
       "pH Value"},
      // The automatic start's type, blank and capital, is the "time" type; its text stays.
      {"Time , 0, 60, 3, 1, Lin, Incr, , , 0.25, 0.002, Reagent, Reagent, -300, 300, , , , , , 0.002, 0, 60, 5, 1",
       "Time ",
       {"0.000", "30.000", "60.000"},
       {"CmbSetPoint", "TxtMeasVar"},
       "Measurement #",
       "pH Value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    load(c.protocol);
    EXPECT_EQ(text("txtTitMode"), c.mode);
    EXPECT_EQ(list(), c.list);
    // Loading fills the list but selects nothing; the selection is made by CmdReset.
    EXPECT_EQ(t->CmbSetPoint()->currentIndex(), -1);
    QStringList pairs;
    for (const QString& name : all)
      if (!t->ctl<QWidget>(name)->isHidden()) pairs << name;
    EXPECT_EQ(pairs, c.shownPairs);
    EXPECT_EQ(t->chart("grpZetaPH")->BottomTitle(), c.zetaX);
    EXPECT_EQ(t->chart("Graph1")->LeftTitle(), c.graph1Y);
    EXPECT_FALSE(ticked("ChkAbort"));
  }
  EXPECT_EQ(t->ctl<QLabel>("lblSetpoint")->text(), "Setpoint, ml");
  EXPECT_EQ(t->chart("Graph2")->RightTitle(), "");
  EXPECT_TRUE(op->asked().empty());

  // A type outside the six leaves the window as it was.
  load(Walkable("Stat", 2));
  EXPECT_EQ(text("txtTitMode"), "Stat");
  // This title is left from the "Time " row, the last one loaded; the mode text alone followed the
  // unknown type.
  EXPECT_EQ(t->chart("grpZetaPH")->BottomTitle(), "Measurement #");
}

// ReagentBurette holds, for A and then B, the index of the burette with that reagent, -1 if it is
// wanted but in neither, or -2 if the protocol does not use it. With the same name in both
// burettes the second wins, so A gets 1.
TEST_F(FrmTitContrTest, ReagentsAreLookedUpInTheBurettes) {
  struct Case {
    const char* name;
    const char* type;
    const char* used;
    QString one, two;
    int16_t a, b;
    QStringList missing;
  };
  const Case cases[] = {
      {"both found", "pH ramp", " 3", "1.0 N HCl", "1.0 N KOH", 0, 1, {}},
      {"in both burettes: burette 2", "pH Stat", " 1", "1.0 N HCl", "1.0 N HCl", 1, -2, {}},
      {"B missing", "ml", " 3", "1.0 N HCl", "water", 0, -1, {"1.0 N KOH"}},
      {"both missing", "pH Stat", " 3", "", "", -1, -1, {"1.0 N HCl", "1.0 N KOH"}},
      {"none used", "pH ramp", " 0", "", "", -2, -2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reload unticks ChkAbort, and messages are counted from just before the protocol is
    // loaded, so a row cannot inherit either from the one before.
    t->unload();
    t->load();
    burettes(c.one, c.two);
    const int asked = int(op->asked().size());
    load(Walkable(c.type, 3, c.used));
    EXPECT_EQ(t->ReagentBurette[0], c.a);
    EXPECT_EQ(t->ReagentBurette[1], c.b);
    EXPECT_EQ(ticked("ChkAbort"), !c.missing.isEmpty());
    if (c.missing.isEmpty()) {
      EXPECT_EQ(int(op->asked().size()), asked);
    } else {
      ASSERT_EQ(int(op->asked().size()), asked + 1);
      // One message lists all the missing names, even when both are absent.
      EXPECT_EQ(op->asked().back().text, titration::MissingReagentsMessage(c.missing));
      EXPECT_EQ(op->asked().back().style, prompts::OKOnly | prompts::Exclamation);
    }
  }
  // Single reagent: no overshoot correction.
  t->menu("mnuOCorrectOvershoots")->setChecked(true);
  burettes("1.0 N HCl", "");
  load(Walkable("pH Stat", 3, " 1"));
  EXPECT_FALSE(t->menu("mnuOCorrectOvershoots")->isChecked());
  // "meq", "time" and "None" leave the burettes of the last protocol alone.
  load(Walkable("meq", 3, " 3"));
  EXPECT_EQ(t->ReagentBurette[0], 0);
  // A new lookup would give -1 here, because burette 2 is empty and field 25 asks for both; the
  // kept -2 shows that none was made.
  EXPECT_EQ(t->ReagentBurette[1], -2);
}

TEST_F(FrmTitContrTest, ConcentrationsComeFromEachLoadAlone) {
  const auto withReagents = [](const QString& a, const QString& b) {
    // Type "meq" looks nothing up in the burettes, so these names need not be installed and no
    // message gets in the way.
    return Protocol({{1, "meq"}, {4, "2"}, {25, " 3"}, {26, a}, {27, b}});
  };
  load(withReagents("0.1 N NaOH", "1 n hcl"));
  EXPECT_FLOAT_EQ(t->ReagentConc[0], 0.1f);
  EXPECT_FLOAT_EQ(t->ReagentConc[1], 1.0f);
  EXPECT_EQ(text("TxtReagentA"), "0.1 N NaOH");
  EXPECT_EQ(text("txtReagentB"), "1 n hcl");
  // A name without a unit has no concentration, not the last protocol's.
  load(withReagents("NaOH", "50 ppm Ca"));
  EXPECT_FLOAT_EQ(t->ReagentConc[0], 0);
  EXPECT_FLOAT_EQ(t->ReagentConc[1], 50);
}

TEST_F(FrmTitContrTest, AutoSaveFollowsTheDataDestination) {
  // Destinations 2 and 3 tick the item; 0 and 1 leave it clear.
  for (int place : {0, 1, 2, 3}) {
    m.DataPlace = place;
    load(Walkable("time", 2));
    EXPECT_EQ(t->menu("mnuFSaveTitrationDetails")->isChecked(), place >= 2) << place;
  }
}

TEST_F(FrmTitContrTest, AProtocolThatCannotBeReadStopsWhereItFails) {
  load(Walkable("pH ramp", 3));
  // Text past the 52nd field: nothing is stored.
  ProtocolStrings(4) = QString(52, ',') + "x";
  // 52 commas put the x into field 53. The handler is called directly, here and below, so that its
  // exception reaches EXPECT_THROW without passing through a button's signal, which Qt does not
  // support.
  EXPECT_THROW(t->CmdLoadProtocol_Click(), rt::RuntimeError);
  EXPECT_EQ(t->protocol.ProtocolType, "pH ramp");
  // A non-number in a Single field: the fields before it are stored.
  ProtocolStrings(4) = Protocol({{1, "ml"}, {4, "9"}, {10, "tight"}, {26, "new"}});
  EXPECT_THROW(t->CmdLoadProtocol_Click(), rt::RuntimeError);
  // Storing goes field by field and is not undone: 1 and 4 are already in when the "tight" of
  // field 10 fails, and field 26 is never reached. The old type is therefore gone while the old
  // reagent name stays.
  EXPECT_EQ(t->protocol.ProtocolType, "ml");
  EXPECT_EQ(t->protocol.NumSetPoints, 9);
  EXPECT_EQ(text("TxtReagentA"), "1.0 N HCl");
  // A slot that is none.
  t->setTag("7");
  EXPECT_THROW(t->CmdLoadProtocol_Click(), rt::RuntimeError);
}

TEST_F(FrmTitContrTest, APointCountOutsideTheListIsRefusedWithAMessage) {
  for (const char* count : {"0", "501", ""}) {
    SCOPED_TRACE(count);
    t->unload();
    t->load();
    // Field 25 is 0, so the ticked ChkAbort cannot come from a missing reagent; the message must
    // name field 4 as the cause.
    load(Protocol({{1, "pH Stat"}, {2, "4"}, {3, "8"}, {4, count}, {25, " 0"}}));
    EXPECT_TRUE(ticked("ChkAbort"));
    EXPECT_TRUE(list().isEmpty());
    ASSERT_FALSE(op->asked().empty());
    EXPECT_TRUE(op->asked().back().text.contains("field 4"));
  }
  // A user schedule longer than its fields.
  t->unload();
  t->load();
  // The list itself can take 22 points, as a ramp of 50 loads in another test. Here the schedule's
  // own fields are the limit, and the message names field 29 instead of field 4.
  load(Protocol({{1, "pH ramp"}, {4, "22"}, {25, " 0"}, {29, "1"}, {51, "22"}, {52, "100"}}));
  EXPECT_TRUE(ticked("ChkAbort"));
  EXPECT_TRUE(list().isEmpty());
  EXPECT_TRUE(op->asked().back().text.contains("field 29"));
}

TEST_F(FrmTitContrTest, ResetGoesBackToTheFirstSetPoint) {
  // One point: the last from the start.
  loadAndReset(Walkable("pH Stat", 1));
  // With a single point there is no next one to wait for, so the reset itself ticks Done, but not
  // Set.
  EXPECT_TRUE(ticked("ChkStatusDone"));
  EXPECT_FALSE(ticked("ChkStatusSet"));
  EXPECT_EQ(where(), "1 1 Incr sel0");

  loadAndReset(Walkable("pH ramp", 3));
  EXPECT_EQ(where(), "1 1 Incr sel0");
  EXPECT_EQ(text("TxtHiLimit"), "8.000");
  // Tag keeps the list index of the end's set point beside its text: 8.000 is entry 2 and 4.000 is
  // entry 0.
  EXPECT_EQ(t->box("TxtHiLimit")->property("Tag").toString(), "2");
  EXPECT_EQ(text("TxtLoLimit"), "4.000");
  EXPECT_EQ(t->box("TxtLoLimit")->property("Tag").toString(), "0");
  EXPECT_EQ(text("txtPointNum"), "1");
  EXPECT_EQ(text("txtDoseNum"), "0");
  EXPECT_FALSE(ticked("ChkStatusDone"));

  // Field 8 empty: no entry selected.
  loadAndReset(Protocol({{1, "ml"}, {2, "1"}, {3, "2"}, {4, "2"}, {7, "Decr"}, {25, " 0"}}));
  // The empty field reads as point 0, and the selection is the point less one, here -1.
  EXPECT_EQ(where(), "0 1 Decr sel-1");

  // "None": both boxes ticked, nothing else.
  t->unload();
  t->load();
  t->TxtThisSweep()->setText("5");
  loadAndReset("None,,,1,,,,,,,, , ,,,,,,,,,");
  EXPECT_TRUE(ticked("ChkStatusSet"));
  EXPECT_TRUE(ticked("ChkStatusDone"));
  EXPECT_EQ(text("TxtThisSweep"), "5");
  EXPECT_EQ(text("txtPointNum"), "0");

  // "time": no entry selected; the ends and the direction stay as loading set them.
  t->unload();
  t->load();
  loadAndReset(Walkable("time", 3));
  // The 1 before sel is the direction's design text: a time protocol does not write Incr there,
  // although field 7 holds it.
  EXPECT_EQ(where(), "1 1 1 sel-1");
  EXPECT_EQ(text("TxtHiLimit"), "1");
  EXPECT_EQ(text("TxtLoLimit"), "-1");

  // An initial point beyond the list fails at the selection.
  load(Protocol({{1, "pH ramp"}, {4, "2"}, {8, "3"}, {25, " 0"}}));
  // Loading accepts the 3; the failure comes when the reset selects entry 2 in a list whose last
  // index is 1.
  EXPECT_THROW(t->CmdReset_Click(), rt::RuntimeError);
}

// Stop is the one mode that zeroes the control parameter, and Manual the one that enables the
// state frame. Manual comes last in the loop, so the checks after it also show Stop turning the
// frame off again.
TEST_F(FrmTitContrTest, ModesActOnlyThroughTheirOptions) {
  for (ControllerMode mode :
       {ControllerMode::Normal, ControllerMode::Hold, ControllerMode::Predict, ControllerMode::Manual}) {
    t->TxtContrPar()->setText("2.5");
    t->selectMode(mode);
    EXPECT_EQ(text("TxtContrPar"), "2.5");
    EXPECT_EQ(t->ctl<QWidget>("FraState")->isEnabled(), mode == ControllerMode::Manual);
  }
  t->selectMode(ControllerMode::Stop);
  EXPECT_EQ(text("TxtContrPar"), "0");
  EXPECT_FALSE(t->ctl<QWidget>("FraState")->isEnabled());
}

TEST_F(FrmTitContrTest, NextPointWalksTheListAndRestartsOnTheLast) {
  loadAndReset(Walkable("pH ramp", 5));
  // Both boxes are ticked beforehand so that the walk can be seen to clear them.
  t->ChkStatusSet()->setChecked(true);
  t->check("ChkStatusStable")->setChecked(true);
  QStringList seen;
  for (int press = 0; press < 9; ++press) {
    ui::press(t->CmdNextPt());
    seen << where();
  }
  // The walk turns at the ends without repeating them: point 5 is followed by 4 on sweep 2, and
  // point 1 by 2 on sweep 3.
  EXPECT_EQ(seen.join(", "),
            "2 1 Incr sel1, 3 1 Incr sel2, 4 1 Incr sel3, 5 1 Incr sel4, 4 2 Decr sel3, 3 2 Decr sel2, "
            "2 2 Decr sel1, 1 2 Decr sel0, 2 3 Incr sel1");
  EXPECT_FALSE(ticked("ChkStatusSet"));
  EXPECT_FALSE(ticked("ChkStatusStable"));
  EXPECT_EQ(text("txtPointNum"), "10");
  // The points left start at 5 and lose one with each press, without stopping at 0: 5 - 9 = -4.
  EXPECT_EQ(text("txtPtsLeft"), "-4");
  EXPECT_EQ(statusTexts.last(), " Titrating to next pH");
  EXPECT_EQ(t->PointsSinceGapReset, 9);

  // On the last point: the protocol starts again.
  t->ChkStatusDone()->setChecked(true);
  t->ChkStatusSet()->setChecked(true);
  // With Done ticked, a press reports "Reset protocol" and goes to the first point instead of the
  // next. It still takes one from the points left, -4 to -5, but does not count towards the gap,
  // which stays at 9.
  ui::press(t->CmdNextPt());
  EXPECT_EQ(op->asked().back().text, "Reset protocol");
  EXPECT_EQ(where(), "1 1 Incr sel0");
  EXPECT_FALSE(ticked("ChkStatusDone"));
  EXPECT_FALSE(ticked("ChkStatusSet"));
  EXPECT_EQ(text("txtPtsLeft"), "-5");
  EXPECT_EQ(t->PointsSinceGapReset, 9);
}

TEST_F(FrmTitContrTest, NextPointPastTheEndsOnceTheSweepsAreUsedUp) {
  // With field 5 at 0 there is no sweep to turn into, so the point runs off the list: from 2 to 1
  // and then to 0, where nothing is selected. The second protocol does the same upwards, from 3 to
  // 4.
  loadAndReset(Protocol({{1, "pH Stat"}, {2, "4"}, {3, "8"}, {4, "3"}, {5, "0"}, {7, "Decr"}, {8, "2"}, {25, " 0"}}));
  ui::press(t->CmdNextPt());
  EXPECT_EQ(where(), "1 1 Decr sel0");
  ui::press(t->CmdNextPt());
  EXPECT_EQ(where(), "0 1 Decr sel-1");
  EXPECT_EQ(statusTexts.last(), " Maintaining pH stat");

  loadAndReset(Protocol({{1, "pH Stat"}, {2, "4"}, {3, "8"}, {4, "3"}, {5, "0"}, {7, "Incr"}, {8, "3"}, {25, " 0"}}));
  ui::press(t->CmdNextPt());
  EXPECT_EQ(where(), "4 1 Incr sel2");  // beyond the last entry the selection stays on it
}

TEST_F(FrmTitContrTest, OnePointProtocolsOnlyCountDown) {
  loadAndReset(Walkable("pH Stat", 1));
  // Set and Done are now both ticked, which on a longer protocol would restart it with a message.
  // With one point a press only lowers the count, 9 to 7 in two, and the set point stays in force.
  t->ChkStatusSet()->setChecked(true);
  t->txtPtsLeft()->setText("9");
  ui::press(t->CmdNextPt());
  ui::press(t->CmdNextPt());
  EXPECT_EQ(text("txtPtsLeft"), "7");
  EXPECT_EQ(where(), "1 1 Incr sel0");
  EXPECT_TRUE(ticked("ChkStatusSet"));
  EXPECT_TRUE(ticked("ChkStatusDone"));
  EXPECT_EQ(text("txtPointNum"), "1");
  EXPECT_EQ(t->PointsSinceGapReset, 0);
  EXPECT_TRUE(op->asked().empty());

  loadAndReset("None,,,1,,,,,,,, , ,,,,,,,,,");
  ui::press(t->CmdNextPt());
  EXPECT_EQ(statusTexts.last(), "none");
}

TEST_F(FrmTitContrTest, TheGapIsForgottenAtTheConstantsInterval) {
  IC(9) = 3;
  frmMotor& motor = ui::Forms::get<frmMotor>();
  loadAndReset(Walkable("pH ramp", 50));
  QString forgotten;
  for (int press = 1; press <= 7; ++press) {
    // Set again before each press, so that a 0 afterwards is the work of that press. The counter
    // goes 1, 2, 3, then forgets the gap and starts from 0, which gives F at presses 3 and 6 and a
    // count of 1 after the seventh. With 50 points the walk never reaches an end.
    motor.GapHomeState = 1;
    ui::press(t->CmdNextPt());
    forgotten += motor.GapHomeState == 0 ? "F" : ".";
  }
  EXPECT_EQ(forgotten, "..F..F.");
  EXPECT_EQ(t->PointsSinceGapReset, 1);
}

TEST_F(FrmTitContrTest, TimeProtocolsSayHowLongTheyWait) {
  loadAndReset(Protocol({{1, "time"}, {2, "0"}, {3, "100"}, {4, "2"}, {8, "1"}, {25, " 0"}}));
  ui::press(t->CmdNextPt());
  EXPECT_EQ(where(), "2 1 1 sel1");
  // The wait is the set point less the elapsed time: 100 - 90 = 10 s is announced, while 100 - 97
  // = 3 s passes without a text.
  t->ElapsedSeconds = 90;
  statusTexts.clear();
  ui::press(t->CmdNextPt());  // past the list: the selection stays
  EXPECT_EQ(statusTexts, QStringList{" Waiting 10 sec before doing next measurement?"});
  t->ElapsedSeconds = 97;
  statusTexts.clear();
  ui::press(t->CmdNextPt());
  EXPECT_TRUE(statusTexts.isEmpty());
}

TEST_F(FrmTitContrTest, GraphsDrawTheErrorHistoryAndTheTitrationCurve) {
  loadAndReset(Walkable("pH ramp", 3));
  // 51 errors are stored and 50 drawn, in reverse: point p shows PhError[50 - p], so point 1 is
  // 0.49 and point 50 is entry 0. Entry 50 is left out.
  for (int k = 0; k <= 50; ++k) t->PhError[size_t(k)] = float(k) / 100;
  t->ChkStatusSet()->setChecked(true);
  t->MakeGraph();
  ui::Chart* g1 = t->chart("Graph1");
  EXPECT_EQ(g1->NumPoints(), 50);
  EXPECT_FLOAT_EQ(float(g1->pointValue(1, 1)), 0.49f);
  EXPECT_FLOAT_EQ(float(g1->pointValue(1, 50)), 0.0f);
  EXPECT_EQ(g1->yRange(), QPointF(-2, 2));

  // Each record is pH, meq and time. DoseNum is the last index drawn, so 2 gives three points and
  // leaves the fourth record alone. The slope is the change in meq over the change in pH, for the
  // last pair (1.5 - 0.5) / (10 - 8) = 0.5.
  t->DoseNum = 2;
  t->DoseHistory = {{7, 0, 0}, {8, 0.5f, 10}, {10, 1.5f, 20}, {10, 2, 30}};
  t->MakeTitrationGraph();
  ui::Chart* g2 = t->chart("Graph2");
  EXPECT_EQ(g2->NumPoints(), 3);
  EXPECT_EQ(g2->BottomTitle(), "meq");
  EXPECT_EQ(g2->LeftTitle(), "pH");
  EXPECT_EQ(g2->OverlayType(), 0);
  EXPECT_DOUBLE_EQ(g2->pointValue(1, 2), 8);
  EXPECT_DOUBLE_EQ(g2->pointX(1, 2), 0.5);
  QStringList lines;
  for (int i = 0; i < t->lstTitration()->count(); ++i) lines << t->lstTitration()->item(i)->text();
  EXPECT_EQ(lines, (QStringList{"  pt#     pH      Meq   Slope Time", "  001   7.00  0.000     0.50    0",
                                "  002   8.00  0.500     0.50   10", "  003  10.00  1.500     0.50   20"}));

  // "Plot ml or Meq vs pH ": the axes swap and the slope overlay shows.
  t->menu("mnuOPlotvsPh")->trigger();
  EXPECT_TRUE(t->menu("mnuOPlotvsPh")->isChecked());
  EXPECT_TRUE(t->menu("mnuOverlay")->isChecked());
  EXPECT_EQ(g2->BottomTitle(), "pH");
  EXPECT_EQ(g2->LeftTitle(), "meq");
  EXPECT_EQ(g2->RightTitle(), "Slope, Meq/pH");
  EXPECT_EQ(g2->OverlayType(), 2);
  EXPECT_DOUBLE_EQ(g2->pointValue(1, 2), 0.5);
  EXPECT_DOUBLE_EQ(g2->pointX(1, 2), 8);
  t->menu("mnuOPlotvsPh")->trigger();
  // Switching the axes back takes the overlay with it: its item is unticked and also disabled.
  EXPECT_FALSE(t->menu("mnuOverlay")->isChecked());
  EXPECT_FALSE(t->menu("mnuOverlay")->isEnabled());
  EXPECT_EQ(g2->OverlayType(), 0);

  // A record the history does not hold is reported, and the drawing goes on.
  expectReports(2);
  // DoseNum 4 asks for index 4, one past the four records held.
  t->DoseNum = 4;
  t->MakeTitrationGraph();
  EXPECT_EQ(t->lstTitration()->count(), 4);
}

TEST_F(FrmTitContrTest, TheRunsWritesReachTheZetaGraph) {
  QWidget* graph = t->ctl<QWidget>("grpZetaPH");
  ui::Chart* chart = t->chart("grpZetaPH");
  for (const auto& [name, value] :
       {std::pair{"DataReset", 9}, {"NumSets", 1}, {"NumPoints", 1}, {"Tag", 1}, {"DrawMode", 3}})
    graph->setProperty(name, value);
  // Taken after the setup, so that whatever the setup draws is not counted.
  const int draws = chart->draws();
  // NumPoints grows before ThisPoint names the new point, the values follow, and DrawMode comes
  // after them so that the draw shows them: one draw for each point. Tag goes from 1 to 3, one
  // ahead of the points drawn.
  for (int point = 1; point <= 2; ++point) {
    graph->setProperty("ThisSet", 1);
    graph->setProperty("NumPoints", point);
    graph->setProperty("ThisPoint", point);
    graph->setProperty("XPosData", 7.0 + point);
    graph->setProperty("GraphData", -20.0);
    graph->setProperty("OverlayGraphData", 0.5);
    graph->setProperty("DrawMode", 3);
    graph->setProperty("Tag", graph->property("Tag").toInt() + 1);
  }
  EXPECT_EQ(chart->NumPoints(), 2);
  EXPECT_DOUBLE_EQ(chart->pointValue(1, 2), -20);
  EXPECT_DOUBLE_EQ(chart->pointX(1, 2), 9);
  EXPECT_EQ(chart->draws(), draws + 2);
  EXPECT_EQ(graph->property("Tag").toInt(), 3);
}

TEST_F(FrmTitContrTest, AnAnalysedRepetitionDrawsItsPointItsLabelsAndItsLine) {
  QWidget* graph = t->ctl<QWidget>("grpZetaPH");
  ui::Chart* chart = t->chart("grpZetaPH");
  for (const auto& [name, value] :
       {std::pair{"DataReset", 9}, {"NumSets", 1}, {"NumPoints", 1}, {"Tag", 1}, {"DrawMode", 3}})
    graph->setProperty(name, value);
  const int draws = chart->draws();
  AnalysedPointWindow& w = *t;
  AnalysisResults r;
  r.zeta = -20.5f;
  r.cond = 0.25f;
  r.median = 0.345f;
  r.stdev = 0.125f;
  for (int point = 1; point <= 2; ++point) {
    // The three calls must keep this order: the start picks the point number, 1 and then 2, the
    // position and the results belong to that point, and the draw moves Tag on, from which the
    // next start takes its number.
    w.StartAnalysedPoint();
    EXPECT_EQ(chart->NumPoints(), point) << "as many points as the graph has drawn";
    EXPECT_EQ(chart->ThisPoint(), point);
    w.SetAnalysedPointPosition(7.0 + point);
    w.DrawAnalysedPoint(r);
  }
  EXPECT_DOUBLE_EQ(chart->pointValue(1, 2), -20.5);
  EXPECT_DOUBLE_EQ(chart->pointX(1, 2), 9);
  EXPECT_EQ(chart->draws(), draws + 2);
  EXPECT_EQ(graph->property("Tag").toInt(), 3) << "the graph counts the points drawn";
  QStringList labels;
  for (int k = 0; k < 4; ++k) labels << t->ctl<QLabel>("lblData", k)->text();
  EXPECT_EQ(labels, QStringList({"-20.5", "0.25", "0.345", "0.125"})) << "zeta, conductivity, median, deviation";

  t->txtTitMode()->setText("pH ramp");
  t->txtReagentVolume()->setText("1.5");
  t->txtPointNum()->setText("3");
  t->txtTestSampleVolume()->setText("80");
  const AnalysedPointWindow::PointBoxes boxes = w.AnalysedPointBoxes();
  EXPECT_EQ(QStringList({boxes.mode, boxes.reagentVolume, boxes.pointNumber}), QStringList({"pH ramp", "1.5", "3"}));
  EXPECT_EQ(w.TestSampleVolumeText(), "80");
  const int lines = t->lstData()->count();
  w.AddAnalysedLine("  7.125 -20.5  0.25    1.5");
  ASSERT_EQ(t->lstData()->count(), lines + 1);
  EXPECT_EQ(t->lstData()->item(lines)->text(), "  7.125 -20.5  0.25    1.5");
}

TEST_F(FrmTitContrTest, ViewsOptionsAndEnlargedGraphs) {
  t->menu("mnuVData")->trigger();
  EXPECT_TRUE(shown("lstData"));
  EXPECT_FALSE(shown("FraState"));
  EXPECT_TRUE(t->menu("mnuVData")->isChecked());
  EXPECT_FALSE(t->menu("mnuVData")->isEnabled());
  EXPECT_FALSE(t->menu("mnuVDynamicResponse")->isChecked());
  EXPECT_TRUE(t->menu("mnuVDynamicResponse")->isEnabled());
  // Called directly, because triggering the disabled item would do nothing and so prove nothing
  // about the handler.
  t->mnuVData_Click();  // the ticked item again changes nothing
  EXPECT_TRUE(t->menu("mnuVData")->isChecked());
  t->menu("mnuVSurfaceTitration")->trigger();
  EXPECT_TRUE(shown("lstTitration"));
  EXPECT_FALSE(shown("lstData"));

  QWidget* details = t->ctl<QWidget>("FraState");
  t->menu("mnuOTestDetails")->trigger();
  // At 15 twips to the pixel 4015 is no whole number of pixels, hence the tolerance; 2415 and 4095
  // are 161 and 273 pixels and compare exactly.
  EXPECT_NEAR(ui::twipsGeometry(details).width(), 4015, 15);  // whole pixels
  t->menu("mnuOTestDetails")->trigger();
  EXPECT_EQ(ui::twipsGeometry(details).width(), 2415);
  t->Form_DblClick();
  EXPECT_EQ(ui::twipsGeometry(details).width(), 4095);
  t->Form_DblClick();
  EXPECT_EQ(ui::twipsGeometry(details).width(), 2415);
  EXPECT_FALSE(details->isEnabled());

  for (const char* item : {"mnuOCorrectOvershoots", "mnuOUsePolynomialPrediction", "mnuTShowMessageBoxes"}) {
    t->menu(item)->trigger();
    EXPECT_TRUE(t->menu(item)->isChecked()) << item;
    t->menu(item)->trigger();
    EXPECT_FALSE(t->menu(item)->isChecked()) << item;
  }
  t->menu("mnuOverlay")->trigger();
  EXPECT_EQ(t->chart("Graph2")->RightTitle(), "Slope, Meq/pH");
  EXPECT_EQ(t->chart("Graph2")->OverlayType(), 2);

  // The first activation enlarges the graph and hides the zeta graph, the second puts both back.
  // The zeta graph is then enlarged from the normal layout.
  t->Graph2_Activate();
  EXPECT_EQ(ui::twipsGeometry(t->chart("Graph2")).height(), 7230);
  EXPECT_TRUE(t->chart("grpZetaPH")->isHidden());
  t->Graph2_Activate();
  EXPECT_EQ(ui::twipsGeometry(t->chart("Graph2")).top(), 3960);
  EXPECT_FALSE(t->chart("grpZetaPH")->isHidden());
  t->grpZetaPH_Activate();
  EXPECT_EQ(ui::twipsGeometry(t->chart("grpZetaPH")).height(), 7230);
  EXPECT_TRUE(t->chart("Graph2")->isHidden());
}

TEST_F(FrmTitContrTest, PrintWritesTheWindowAsAPdfInPrints) {
  t->show();
  const QString path = t->frmPrintForm_Click();
  // The handler returns the path it wrote; with an empty one the checks below would mean nothing,
  // so the test stops here.
  ASSERT_FALSE(path.isEmpty());
  EXPECT_TRUE(path.startsWith(QDir(gDataFolder).filePath("Prints")));
  QFile pdf(path);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

TEST_F(FrmTitContrTest, TheWideDetailsLieClean) {
  t->show();
  // The double click gives the frame its widest state, 4095, which the other tests do not check
  // for layout. The picture is taken before the faults are looked for, so a failure does not
  // prevent it.
  t->Form_DblClick();
  layoutcheck::shoot(*t, "FrmTitContr-wide");
  const QStringList faults = layoutcheck::faults(*t);
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}
