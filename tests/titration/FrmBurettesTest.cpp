// The burette window: its load, the reagent and dose checks, the Test menu by the user's
// rights, and its test queries over the simulated burettes.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "platform/NumberForms.h"
#include "platform/SerialPort.h"
#include "sim/SimBurettes.h"
#include "support/Fixture.h"
#include "titration/burettes/FrmBurettes.h"

namespace {

class FrmBurettesTest : public AppTest {
 protected:
  // The windows go first, while the port mapping and the fixture's state they were loaded with
  // still exist.
  void TearDown() override {
    ui::Forms::unloadAll();
    serial::UnmapPort(2);
    AppTest::TearDown();
  }
  FrmBurettes& window() { return ui::Forms::get<FrmBurettes>(); }
  // Asks for the control's own enabled flag: isEnabledTo the parent ignores a disabled frame or
  // window above it, which isEnabled would count in.
  bool enabled(FrmBurettes& w, const char* name, int i) {
    QWidget* c = w.ctl<QWidget>(name, i);
    return c->isEnabledTo(c->parentWidget());
  }
};

TEST_F(FrmBurettesTest, LoadSetsTypesDosesAndButtons) {
  // The statuses must stand before window() loads the form, since loading turns them into types:
  // -2 gives "None" with a hidden reagent box, and 1 gives "Base" with a reagent already chosen.
  gComponentStatus[ComponentIndex::Burette1] = -2;
  gComponentStatus[ComponentIndex::Burette2] = 1;
  FrmBurettes& w = window();
  EXPECT_FALSE(w.Loading);
  EXPECT_EQ(w.caption(), "Burette Control");
  EXPECT_EQ(w.CmbType(0)->currentText(), "None");
  EXPECT_TRUE(w.CmbReagent(0)->isHidden());
  EXPECT_EQ(w.ctl<QProgressBar>("Gauge", 0)->property("Value1Colour").toInt(), 15);
  EXPECT_EQ(w.CmbType(1)->currentText(), "Base");
  EXPECT_EQ(w.CmbReagent(1)->currentText(), "1.0 N KOH");
  EXPECT_EQ(w.ctl<QProgressBar>("Gauge", 1)->property("Value1Colour").toInt(), 11);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(w.CmbDispenseVolume(i)->currentText(), "100");
    EXPECT_EQ(w.CmbDispenseVolume(i)->count(), 14);
    EXPECT_TRUE(enabled(w, "cmdTerminate", i));
    for (const char* b : {"CmdFlush", "cmdFill", "cmdEmpty", "cmdDispense"}) EXPECT_FALSE(enabled(w, b, i)) << b;
  }
  // Loading asks nothing: the reagent dialogue waits for the operator.
  EXPECT_TRUE(op->asked().empty());
}

// The path cannot be opened, so the load reports the port and sets BuretteComPort to "-1", but
// still goes on to fill in the types and doses. Terminate, which the test above finds enabled, is
// off here.
TEST_F(FrmBurettesTest, PortFailureAtLoadStillFinishesTheLoad) {
  BuretteComPort = "2";
  serial::MapPort(2, "/nonexistent/tty");
  FrmBurettes& w = window();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "Burette Com port 2  is not available. Enter a valid port on Instrument Status form.");
  EXPECT_EQ(op->asked()[0].style, prompts::OKOnly);
  EXPECT_EQ(BuretteComPort, "-1");
  EXPECT_FALSE(w.Loading);
  EXPECT_EQ(w.CmbType(0)->currentText(), "Acid");
  EXPECT_EQ(w.CmbDispenseVolume(1)->currentText(), "100");
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(enabled(w, "cmdTerminate", i));
}

// A name needs a number, a space and the unit of its type: N for acids and bases, M for salts, %
// for polymers, PPM for surfactants. So "2 N HCl" passes and "2N HCl" does not; N and M may be
// small letters. An empty name is no error and asks nothing.
TEST_F(FrmBurettesTest, ReagentNamesAreCheckedByType) {
  FrmBurettes& w = window();
  struct Case {
    const char* type;
    const char* name;
    bool accepted;
  } cases[] = {
      {"Acid", "2 N HCl", true},        {"Acid", "2N HCl", false},           {"Base", "0.5 n NaOH", true},
      {"Salt", "1 m KCl", true},        {"Salt", "1 N KCl", false},          {"Polymer", "5 % Y", true},
      {"Surfactant", "133 PPM AOT", true}, {"Surfactant", "133ppm AOT", false}, {"Acid", "1 N HCl, fresh", false},
      {"Acid", "1 N \"HCl\"", false},   {"Acid", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " / " + c.name);
    op->clear();
    w.CmbType(1)->setCurrentText(c.type);
    w.CmbReagent(1)->setCurrentText(c.name);
    // An accepted name opens the viscosity input. The empty answer ends it there, without the
    // flush message, so accepted and refused names both leave exactly one prompt.
    op->answerText("");
    w.CmbReagent_LostFocus(1);
    if (!*c.name) {
      EXPECT_TRUE(op->asked().empty());
      continue;
    }
    ASSERT_EQ(op->asked().size(), 1u);
    const prompts::Prompt& p = op->asked()[0];
    EXPECT_EQ(p.kind == prompts::Prompt::Input, c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(p.title, "Reagent not correctly defined");
      EXPECT_EQ(p.style, prompts::Critical);
    } else {
      EXPECT_EQ(p.title, QString("Install new reagent:  ") + c.name);
      EXPECT_EQ(w.CmbReagent(1)->property("ForeColor").toInt(), 12);
    }
    EXPECT_EQ(w.CmbReagent(1)->currentText(), c.name);  // a refused name stays for correcting
  }
}

// A name that passes its type's check but holds a comma or a double quote is refused with a
// message that names what was typed, not with the format help it already follows.
TEST_F(FrmBurettesTest, RefusalNamesTheTypedCommaOrQuote) {
  FrmBurettes& w = window();
  struct Case {
    const char* name;
    const char* named;
    const char* notNamed;
  } cases[] = {
      {"1 N HCl, fresh", "a comma (,)", "double quote"},
      {"1 N \"HCl\"", "a double quote (\")", "comma"},
      {"1 N \"HCl\", fresh", "a comma (,) and a double quote (\")", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    op->clear();
    w.CmbType(1)->setCurrentText("Acid");
    w.CmbReagent(1)->setCurrentText(c.name);
    w.CmbReagent_LostFocus(1);
    ASSERT_EQ(op->asked().size(), 1u);
    const QString text = op->asked()[0].text;
    EXPECT_TRUE(text.contains(QString("\"%1\"").arg(c.name))) << text.toStdString();
    EXPECT_TRUE(text.contains(c.named)) << text.toStdString();
    // Looks for the phrase "a comma" or "a double quote" and not the bare word, because that
    // phrase is how the message names a character it found.
    if (c.notNamed) EXPECT_FALSE(text.contains(QString("a ") + c.notNamed)) << text.toStdString();
    EXPECT_FALSE(text.contains("Normality")) << "the name has its N: the format help is not the fault";
    EXPECT_NE(w.CmbReagent(1)->property("ForeColor").toInt(), 12) << "a refused name is not taken as new";
  }
}

// The same name is entered three times and asks for its viscosity each time. A number is stored
// and followed by the flush message; the empty answer leaves 3 and stops after one prompt. 300
// shows the label, 3 hides it.
TEST_F(FrmBurettesTest, ViscosityAnswers) {
  FrmBurettes& w = window();
  w.CmbType(0)->setCurrentText("Salt");
  EXPECT_EQ(w.CmbReagent(0)->count(), 3);
  struct Case {
    const char* answer;
    float viscosity;
    bool labelShown;
    size_t prompts;
  } cases[] = {{"300", 300, true, 2}, {"3", 3, false, 2}, {"", 3, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    op->clear();
    op->answerText(c.answer);
    w.CmbReagent(0)->setCurrentText("1 M KCl");
    w.CmbReagent_LostFocus(0);
    EXPECT_EQ(w.ReagentViscosity[0], c.viscosity);
    EXPECT_EQ(!w.lblViscosity(0)->isHidden(), c.labelShown);
    ASSERT_EQ(op->asked().size(), c.prompts);
    if (c.prompts == 2) {
      EXPECT_EQ(op->asked()[1].text, "Click OK, then click on 'Flush' command for Burette  1");
      EXPECT_EQ(op->asked()[1].title, "Flush new reagent");
    }
  }
  // The text is still that of the first row: at 3 cP the label is hidden but not rewritten.
  EXPECT_EQ(w.lblViscosity(0)->text(), "300 cP");
  // Another type resets the viscosity and hides its label.
  w.CmbType(0)->setCurrentText("Acid");
  EXPECT_EQ(w.ReagentViscosity[0], 3);
}

// Leaving the box rewrites its text: a negative dose becomes 0.2, too large a dose 1000, text that
// is no number 0, and a leading blank is dropped. 5001 passes without a message and 5001.5 does
// not.
TEST_F(FrmBurettesTest, DoseBoxCorrections) {
  FrmBurettes& w = window();
  struct Case {
    const char* typed;
    const char* after;
    const char* message;
  } cases[] = {{"-5", "0.2", "Sorry, I can not dispense a negative quantity of reagent!"},
               {"5001", "5001", nullptr},
               {"5001.5", "1000", "Sorry I can not dispense more than 5000 uL at one time"},
               {"abc", "0", nullptr},
               {" 20", "20", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    op->clear();
    w.CmbDispenseVolume(1)->setCurrentText(c.typed);
    w.CmbDispenseVolume_LostFocus(1);
    EXPECT_EQ(w.CmbDispenseVolume(1)->currentText(), c.after);
    ASSERT_EQ(op->asked().size(), c.message ? 1u : 0u);
    if (c.message) EXPECT_EQ(op->asked()[0].text, c.message);
  }
}

TEST_F(FrmBurettesTest, TestMenuFollowsTheServiceRightAtEveryConfigure) {
  // The simulated burettes must be running and mapped before window() loads the form, because
  // loading opens the port.
  sim::SimBurettes peer;
  ASSERT_TRUE(peer.start());
  serial::MapPort(2, peer.slavePath());
  BuretteComPort = "2";
  gUserPriviledges = 16;
  FrmBurettes& w = window();
  EXPECT_FALSE(w.menu("mnuTest")->isVisible() == false);
  // The window's height is kept in whole pixels, so the design value takes the same round trip;
  // 4325 twips compared directly could miss by the rounding.
  EXPECT_EQ(ui::twipsGeometry(&w).height(), ui::toTwips(ui::toPixels(4325)));
  // A query echoes its label and reply in the burette's pane.
  w.menu("mnuTShowBuretResponse")->trigger();
  EXPECT_TRUE(w.menu("mnuTShowBuretResponse")->isChecked());
  EXPECT_EQ(ui::twipsGeometry(&w).height(), ui::toTwips(ui::toPixels(10140)));
  // Burette 1 is the starting choice, so the command goes out as "/1*" and the reply lands in pane
  // 0.
  w.menu("mnuTQuerySupplyVoltage")->trigger();
  EXPECT_EQ(w.ctl<QPlainTextEdit>("txtResponse", 0)->toPlainText(), "\nVoltage        24.00 Volts");
  EXPECT_EQ(w.ctl<QPlainTextEdit>("txtBuretCommand")->toPlainText(), "/1*\n\n");
  w.menu("mnuTBuret2")->trigger();
  EXPECT_TRUE(w.menu("mnuTBuret2")->isChecked());
  EXPECT_FALSE(w.menu("mnuTBuret1")->isChecked());
  // The valve is set in the simulator itself, so the text "Reagent" has to come from a query that
  // reached burette 2.
  peer.burette(2).valve = 2;
  w.menu("mnuTQueryValvePosition")->trigger();
  EXPECT_EQ(w.ctl<QPlainTextEdit>("txtResponse", 1)->toPlainText(), "\nValvePos     Reagent");
  // Without the right (the next log-in) the items are hidden and their shortcuts dead.
  gUserPriviledges = 4;
  // Reads the rights again without reloading the form. It also folds the response pane away, as
  // the height at the end shows.
  w.configureForm();
  EXPECT_FALSE(w.menu("mnuTest")->isVisible());
  for (const char* item : {"mnuTQueryStatus", "mnuTQuerySupplyVoltage", "mnuTShowBuretResponse"})
    EXPECT_FALSE(w.menu(item)->isEnabled()) << item;
  // The handler is called past the disabled menu. The transcript is emptied first, so finding no
  // frames proves that the handler checks the right itself before it sends.
  peer.clearTranscript();
  w.mnuTQueryStatus_Click();
  EXPECT_TRUE(peer.frames().isEmpty());
  EXPECT_EQ(ui::twipsGeometry(&w).height(), ui::toTwips(ui::toPixels(4005)));
}

}  // namespace
