/*
 * Checks the text form of a temperature protocol, the order in which its points are visited, and
 * the editor window that reads and writes that text. The first two tests call the free functions
 * directly. The editor tests put a text in ProtocolStrings(5), load the window afresh, work its
 * boxes, and then compare the slot, the graph values and the messages collected in op->asked().
 * That message list keeps growing within a test, so it is cleared before a step whose messages are
 * counted on their own.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/CoreState.h"
#include "core/OptionBits.h"
#include "devices/temperature/FrmTempProt.h"
#include "devices/temperature/TemperatureProtocol.h"
#include "protocol/ProtocolTestSupport.h"
#include "state/run/ProtocolStrings.h"

namespace {

TEST(TemperatureProtocolText, FieldsAreReadCharacterByCharacter) {
  QStringList f = TemperatureProtocolFields(kDefaultTemperatureProtocol);
  EXPECT_EQ(f[tempfield::Type], "None");
  EXPECT_EQ(f[tempfield::Points], "1");
  EXPECT_TRUE(f[tempfield::Tolerance].isEmpty());
  EXPECT_TRUE(f[tempfield::Drift].isEmpty());
  // Thirteen values go in and the join writes eleven, each followed by a comma, so "extra" and
  // "more" are dropped while the space before 28 survives.
  f = TemperatureProtocolFields("Ramp, 28,32,5,1,Lin,Incr,1,5,0.25,0.02,extra,more,");
  EXPECT_EQ(f[tempfield::Min], " 28");  // spaces belong to the field
  EXPECT_EQ(f[tempfield::Drift], "0.02");
  EXPECT_EQ(f.size(), kTemperatureProtocolFields + 1);
  EXPECT_EQ(JoinTemperatureProtocol(f), "Ramp, 28,32,5,1,Lin,Incr,1,5,0.25,0.02,");
}

struct ScheduleCase {
  const char* name;
  // The points initial and final count from 0 and direction is 1 or -1, so with n = 5 a final of 4
  // means entry 5.
  int n, initial, direction, sweeps, final;
  std::vector<int> visits;  // 1-based entries
};

TEST(TemperatureProtocolText, ScheduleWalk) {
  // A turning point is listed once, so two sweeps over 5 points give 5 + 4 = 9 visits and three
  // give 13. The final point counts only in the last sweep: starting at entry 3 with three sweeps,
  // the walk passes 3 on the way down and stops there on the way up again, instead of going on to
  // 5.
  const ScheduleCase cases[] = {
      {"one sweep up", 5, 0, 1, 1, 4, {1, 2, 3, 4, 5}},
      {"two sweeps", 5, 0, 1, 2, 0, {1, 2, 3, 4, 5, 4, 3, 2, 1}},
      {"one sweep down", 5, 4, -1, 1, 0, {5, 4, 3, 2, 1}},
      {"ends early at an inner final point", 5, 2, 1, 3, 2, {3, 4, 5, 4, 3, 2, 1, 2, 3}},
      {"a final point at the start end is not honoured", 5, 0, 1, 3, 0, {1, 2, 3, 4, 5, 4, 3, 2, 1, 2, 3, 4, 5}},
      {"inner start that is the final point", 5, 2, 1, 1, 2, {3}},
      {"no sweeps still visits once", 5, 1, 1, 0, 4, {2}},
  };
  for (const auto& c : cases) {
    std::vector<int> got;
    // The schedule yields indexes from 0; adding 1 makes them comparable with the entries in
    // visits.
    for (int d : TemperatureSchedule(c.n, c.initial, c.direction, c.sweeps, c.final)) got.push_back(d + 1);
    EXPECT_EQ(got, c.visits) << c.name;
  }
  // Without points there is nothing to visit, unlike zero sweeps, which still give one visit.
  EXPECT_TRUE(TemperatureSchedule(0, 0, 1, 1, 0).empty());
}

class TempProtEditorTest : public ProtocolTest {
 protected:
  // Unloading first makes the window start again from the slot instead of keeping the boxes of an
  // earlier opening. The slot has to be filled before the window is fetched and shown.
  FrmTempProt& open(const QString& text) {
    ui::Forms::unload<FrmTempProt>();
    ProtocolStrings(5) = text;
    FrmTempProt& f = ui::Forms::get<FrmTempProt>();
    f.show();
    return f;
  }
  // The entry must match an item exactly, including case: findText gives -1 otherwise, and that
  // index clears the selection.
  static void choose(FrmTempProt& f, const char* box, const QString& entry) {
    f.box(box)->setCurrentIndex(f.box(box)->findText(entry));
  }
  static QStringList entries(QComboBox* b) {
    QStringList out;
    for (int i = 0; i < b->count(); ++i) out << b->itemText(i);
    return out;
  }
  // Types a text into a box and leaves it, as the operator does.
  void typeAndLeave(FrmTempProt& f, const char* box, const QString& text) {
    // Setting the text moves no focus, so the check that belongs to leaving the box is called by
    // hand.
    f.box(box)->setEditText(text);
    f.LostFocusCheck(box);
  }
};

TEST_F(TempProtEditorTest, TheDefaultShowsOnlyTheTypeAndWritesElevenFields) {
  FrmTempProt& f = open(kDefaultTemperatureProtocol);
  EXPECT_EQ(f.box("cmbType")->currentText(), "None");
  for (const char* b : {"cmbMin", "CmbMax", "CmbPoints", "CmbSweeps", "cmbIniPoint", "cmbTolerance"})
    EXPECT_TRUE(f.box(b)->isHidden()) << b;
  ui::press(f.ctl<QPushButton>("CmdOK"));
  EXPECT_EQ(ProtocolStrings(5), "None,,,1,,Lin,Incr,,,,,");
  EXPECT_TRUE(op->asked().empty());
  // A detour through Fixed and back to None does not restore the default text: only the type and
  // the single point remain, and "Lin" and "Incr" are gone.
  auto& g = open(ProtocolStrings(5));
  choose(g, "cmbType", "Fixed");
  choose(g, "cmbType", "None");
  ui::press(g.ctl<QPushButton>("CmdOK"));
  EXPECT_EQ(ProtocolStrings(5), "None,,,1,,,,,,,,");
}

TEST_F(TempProtEditorTest, EachTypesDefaultText) {
  FrmTempProt& f = open(kDefaultTemperatureProtocol);
  choose(f, "cmbType", "Ramp");
  // Five points from 28 to 32 are (32 - 28) / 4 = 1 degree apart. The first entry repeats the
  // minimum as it stands in its box, the others carry three decimals.
  EXPECT_EQ(entries(f.box("cmbIniPoint")), QStringList({"28", "29.000", "30.000", "31.000", "32.000"}));
  EXPECT_EQ(f.graphValues(), QList<double>({28, 29, 30, 31, 32}));
  ui::press(f.ctl<QPushButton>("CmdOK"));
  EXPECT_EQ(ProtocolStrings(5), "Ramp,28,32,5,1,Lin,Incr,1,5,0.25,0.02,");
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.startsWith(" Make sure to install immersion heating element"));
  EXPECT_EQ(op->asked()[0].style, prompts::OKOnly | prompts::Exclamation);

  FrmTempProt& g = open(kDefaultTemperatureProtocol);
  choose(g, "cmbType", "Fixed");
  EXPECT_EQ(g.ctl<QLabel>("lblMin")->text(), "Temp, C");
  EXPECT_EQ(entries(g.box("cmbIniPoint")), QStringList({"28.0"}));
  ui::press(g.ctl<QPushButton>("CmdOK"));
  // With a single temperature, minimum and maximum are both 28, and the direction and final point
  // stay empty.
  EXPECT_EQ(ProtocolStrings(5), "Fixed,28,28,1,0,Lin,,1,,0.5,0.05,");
  // Reloading selects "Incr" in the hidden direction box.
  ui::press(open(ProtocolStrings(5)).ctl<QPushButton>("CmdOK"));
  EXPECT_EQ(ProtocolStrings(5), "Fixed,28,28,1,0,Lin,Incr,1,,0.5,0.05,");

  // Drops the messages of the Ramp and Fixed parts, so that the count below covers Continuous
  // alone.
  op->clear();
  FrmTempProt& h = open(kDefaultTemperatureProtocol);
  choose(h, "cmbType", "Continuous");
  ui::press(h.ctl<QPushButton>("CmdOK"));
  EXPECT_EQ(ProtocolStrings(5), "Continuous,28,28,1,0,Lin,,1,,0.5,0.05,");
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "Continuous control required, starting temp control");
}

TEST_F(TempProtEditorTest, PointListsFollowTheSweepsAndDirection) {
  // Two sweeps end where they began, so the final point is 1 and its box is hidden. The graph
  // holds 5 + 4 = 9 values.
  FrmTempProt& f = open("Ramp,28,32,5,2,Lin,Incr,1,1,0.25,0.02,");
  EXPECT_EQ(f.box("cmbFinPoint")->currentIndex(), 0);
  EXPECT_FALSE(f.box("cmbIniPoint")->isHidden());
  EXPECT_TRUE(f.box("cmbFinPoint")->isHidden());
  EXPECT_EQ(f.graphValues().size(), 9);

  // A falling sweep starts at entry 5, which is index 4 in the box, and ends at entry 1.
  FrmTempProt& g = open("Ramp,28,32,5,1,Lin,Decr,5,1,0.25,0.02,");
  EXPECT_EQ(g.box("cmbIniPoint")->currentIndex(), 4);
  EXPECT_EQ(g.box("cmbFinPoint")->currentIndex(), 0);
  EXPECT_EQ(g.graphValues(), QList<double>({32, 31, 30, 29, 28}));

  // With three sweeps from an inner point the final point can be chosen, so its box shows. The
  // graph follows the same walk as the schedule: 3 up to 5, down to 1 and up to 3.
  FrmTempProt& h = open("Ramp,28,32,5,3,Lin,Incr,3,3,0.25,0.02,");
  EXPECT_FALSE(h.box("cmbFinPoint")->isHidden());
  EXPECT_EQ(h.graphValues(), QList<double>({30, 31, 32, 31, 30, 29, 28, 29, 30}));
  EXPECT_EQ(h.graphLabelInterval(), 1);

  op->clear();
  // The maximum of 28 lies below the minimum of 30 and is raised to it on loading. The step
  // becomes 0, which makes all five entries 30.
  FrmTempProt& k = open("Ramp,30,28,5,1,Lin,Incr,1,5,0.25,0.02,");
  EXPECT_EQ(k.box("CmbMax")->currentText(), "30");
  EXPECT_EQ(entries(k.box("cmbIniPoint")), QStringList({"30", "30.000", "30.000", "30.000", "30.000"}));
  ASSERT_GE(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "Max value must be > min value!");

  // A fixed temperature of 0 gives an empty point list, while 5 is listed with two digits before
  // the decimal point.
  FrmTempProt& z = open("Fixed,0,0,1,0,Lin,,1,,0.5,0.05,");
  EXPECT_EQ(z.box("cmbIniPoint")->count(), 0);
  FrmTempProt& five = open("Fixed,5,5,1,0,Lin,,1,,0.5,0.05,");
  EXPECT_EQ(entries(five.box("cmbIniPoint")), QStringList({"05.0"}));
}

TEST_F(TempProtEditorTest, LeavingABoxHoldsItsValueToTheLimits) {
  const struct {
    const char* box;
    const char* typed;
    const char* after;
    const char* messageStart;  // empty: no message; "note": the heating note alone
  } cases[] = {
      {"CmbMax", "70", "65", "Maximum temperature has been set to 65 deg C. Higher temperature may damage"},
      {"CmbMax", "27", "27", ""},
      {"CmbMax", "20", "20", "note"},
      {"cmbMin", "", "5", "Minimum temperature has been set to 5 deg C. Lower temperatures may damage"},
      {"CmbPoints", "150", "100", "Sorry, I can not accept more than 100 points!"},
      {"CmbPoints", "80", "80", ""},
      {"CmbPoints", "0.5", "1", "Sorry, I can't accept less than one point"},
      {"CmbSweeps", "20", "15", "Sorry, I can not acccept more than 15 sweeps!"},
      {"CmbSweeps", "0", "1", "Sorry, I can not accept less than 1 sweep!"},
      {"CmbSweeps", "2.5", "2.5", ""},
  };
  // The minimum of 5 keeps the maxima of 20 and 27 above it, so those cases meet only the check
  // they are meant for.
  FrmTempProt& f = open("Ramp,5,32,5,1,Lin,Incr,1,5,0.25,0.02,");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.box << " '" << c.typed << "'");
    // Resetting the boxes at the end of the previous round can ask something too; those messages
    // must not count here.
    op->clear();
    typeAndLeave(f, c.box, c.typed);
    EXPECT_EQ(f.box(c.box)->currentText(), c.after);
    const QString start = c.messageStart;
    // The message about the order of maximum and minimum is left out, because each case counts
    // only what the limits of its own box bring up.
    std::vector<prompts::Prompt> asked;
    for (const auto& p : op->asked())
      if (p.text != "Max value must be > min value!") asked.push_back(p);
    if (start.isEmpty()) {
      EXPECT_TRUE(asked.empty());
    } else {
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].style, prompts::OKOnly | prompts::Information);
      if (start == "note") EXPECT_TRUE(asked[0].text.startsWith("Note that the sample temperature"));
      else EXPECT_TRUE(asked[0].text.startsWith(start)) << asked[0].text.toStdString();
    }
    // Puts working values back, so that a case does not depend on what the one before it left in
    // the boxes.
    typeAndLeave(f, "cmbMin", "5");  // below every maximum tried
    typeAndLeave(f, "CmbMax", "30");
    typeAndLeave(f, "CmbPoints", "5");
    typeAndLeave(f, "CmbSweeps", "1");
  }
}

// A stored text the boxes show unchecked (the checks run when a box is left) is checked
// whole on OK: one beyond the limits is refused with its message and the editor stays open
// on it; once the box is left, the corrected protocol is stored.
TEST_F(TempProtEditorTest, OkRefusesAProtocolBeyondTheLimitsAndStaysOpen) {
  const QString stored = "Ramp,28,150,5,1,Lin,Incr,1,5,0.25,0.02,";
  FrmTempProt& f = open(stored);
  EXPECT_EQ(f.box("CmbMax")->currentText(), "150");
  // Only the messages that OK itself raises are to be counted, not those from opening.
  op->clear();
  ui::press(f.ctl<QPushButton>("CmdOK"));
  EXPECT_EQ(ProtocolStrings(5), stored);
  EXPECT_TRUE(ui::Forms::isLoaded<FrmTempProt>());
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("This temperature protocol cannot be used: field 3, \"Max\", reads "
                                             "\"150\"; it takes a temperature from 5 to 65 deg C."))
      << op->asked()[0].text.toStdString();
  // The same 150 is entered again just to run the check on leaving the box, which lowers it to 65;
  // OK then accepts the protocol and unloads the window.
  typeAndLeave(f, "CmbMax", "150");
  EXPECT_EQ(f.box("CmbMax")->currentText(), "65");
  ui::press(f.ctl<QPushButton>("CmdOK"));
  EXPECT_EQ(ProtocolStrings(5), "Ramp,28,65,5,1,Lin,Incr,1,5,0.25,0.02,");
  EXPECT_FALSE(ui::Forms::isLoaded<FrmTempProt>());
}

TEST_F(TempProtEditorTest, ClosingGivesBackTheExperimentDesignAndKeepsTheSlot) {
  // Both controls start disabled, so finding them enabled later proves that closing the editor did
  // it.
  main().ctl<QWidget>("fraExperiment")->setEnabled(false);
  main().ctl<QWidget>("cmdRun")->setEnabled(false);
  gOptionsStartup &= ~OptionBits::Startup::DemoMode;
  FrmTempProt& f = open("Ramp,28,32,5,1,Lin,Incr,1,5,0.25,0.02,");
  // This change is never confirmed with OK, so the slot must still hold the Ramp text after
  // closing.
  choose(f, "cmbType", "Fixed");
  f.close();
  EXPECT_EQ(ProtocolStrings(5), "Ramp,28,32,5,1,Lin,Incr,1,5,0.25,0.02,");
  EXPECT_TRUE(main().ctl<QWidget>("fraExperiment")->isEnabled());
  EXPECT_TRUE(main().ctl<QWidget>("cmdRun")->isEnabled());

  main().ctl<QWidget>("cmdRun")->setEnabled(false);
  // In demo mode closing leaves Run disabled, which is why it is disabled again just before.
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  open(kDefaultTemperatureProtocol).close();
  EXPECT_FALSE(main().ctl<QWidget>("cmdRun")->isEnabled());
}

}  // namespace
