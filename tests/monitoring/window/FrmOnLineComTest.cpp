// The remote-control window over the main window, with the simulated process computer on
// the remote port: its controls and menus, its port set-up, the set-up it fetches and the
// payloads it refuses, and the Tools item that shows and hides it.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "monitoring/frmOnLineCom.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/SerialPort.h"
#include "records/ProcedureFiles.h"
#include "records/RecordsTestSupport.h"
#include "records/SetupFiles.h"
#include "state/run/ProtocolStrings.h"
#include "sim/SimProcessComputer.h"
#include "support/LayoutCheck.h"

namespace {

// Each test plays both ends of a serial line: exchange() sends a line from the simulated process
// computer, and the test then checks the replies, the main window's controls, Sample.txt and the
// operator's prompts. The sample's lines hold 7, 4 and 7 items, 18 in all. Messages number items
// through the whole set-up, so item 6 is the weight "12.5" and item 12 is the first on the third
// line, the attenuation box.
const QByteArray kLine1 = "\"water\",\"Solid\",\"silica\",\"Liquid\",\" none\",\"12.5\",\"0\"";
const QByteArray kLine2 = "\"0.3\",\"0\",\"0.25\",1";
const QByteArray kLine3 = "1,0,0,0,\"None\",0,0";
const QByteArray kSample = kLine1 + "\r\n" + kLine2 + "\r\n" + kLine3 + "\r\n";

// SetUp leaves a working port and a loaded sample but does not open the window. A test can
// therefore change the port mapping or the setting first, because opening the window already sets
// up the port.
class FrmOnLineComTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    addMaterial({"water", 0, 100});
    addMaterial({"silica", 1500, 2500});
    addMaterial({"oil", -20, 300});
    // The peer must be running before its slave path is mapped to port 1, and the mapping must be
    // in place before a test opens the window.
    ASSERT_TRUE(peer.start());
    serial::MapPort(1, peer.slavePath());
    gRS232ComPort = "1";
    gComponentStatus[size_t(ComponentIndex::RS232Comm)] = 0;
    ProtocolStrings(4) = "None";
    button("cmdRun")->setText("Run");
    button("cmdRun")->setEnabled(true);
    writeProgramFile("Sample.txt", kSample);
    records::LoadProtocol("Sample.txt");
    // Drops anything asked during the set-up, so that the counts of prompts in a test cover only
    // its own actions.
    op->clear();
  }
  void TearDown() override {
    // The window goes first, while its port is still mapped and the main window's fixture still
    // stands.
    ui::Forms::unload<frmOnLineCom>();
    serial::UnmapPort(1);
    RecordsTest::TearDown();
  }
  QPushButton* button(const char* name) { return w().ctl<QPushButton>(name); }
  bool box(const char* name) { return w().ctl<QCheckBox>(name)->isChecked(); }
  // Loads the window if need be but does not show it. The tests mostly work with it hidden.
  frmOnLineCom& open() { return ui::Forms::get<frmOnLineCom>(); }
  // The wait gives the window time to read the line and answer. Checks on replies or controls are
  // only meaningful after it.
  void exchange(const QString& line) {
    peer.send(line);
    clk::WaitMs(100);
  }
  QStringList boxes() const {
    QStringList out;
    for (const auto& p : op->asked()) out << p.text;
    return out;
  }
  sim::SimProcessComputer peer;
};

TEST_F(FrmOnLineComTest, LoadsWithItsChoicesAndMenusAndAnswersOverItsPort) {
  frmOnLineCom& f = open();
  EXPECT_EQ(f.caption(), "ZQ OnLine Communication");
  QStringList choices;
  for (int i = 0; i < f.cmbSendMsg()->count(); ++i) choices << f.cmbSendMsg()->itemText(i);
  EXPECT_EQ(choices, QStringList({"Command, Start", "Command, Stop", "Command, Pause", "Command, Resume",
                                  "Command, Query", "Command, SendExp"}));
  EXPECT_EQ(f.cmbSendMsg()->currentIndex(), 0);
  const std::pair<const char*, const char*> items[] = {
      {"mnuFSaveReceivedMsgs", "Save Received messages  in file RS232Rc.csv"},
      {"mnuFSaveSendMsgs", "Save Transmit messages in file RS232Tx.csv"},
      {"mnuVFile(1)", "Received message file"},
      {"mnuVFile(2)", "Transmitted message file"},
      {"mnuOComPort(1)", "Com 1"},
      {"mnuOComPort(2)", "Com 2"}};
  for (const auto& [name, caption] : items) {
    EXPECT_EQ(f.menu(name)->text(), caption);
    EXPECT_FALSE(f.menu(name)->isChecked()) << name;
  }
  EXPECT_TRUE(f.cmdSend()->isEnabled());
  EXPECT_TRUE(f.isHidden()) << "loaded, not shown";

  // Sent while the window is still hidden: loading alone is enough for it to answer.
  exchange("Query");
  EXPECT_EQ(peer.replyTexts(), QStringList{"Idle"});
  EXPECT_EQ(f.txtReceive()->toPlainText(), "Query");
  EXPECT_EQ(f.txtTransmit()->toPlainText(), peer.replies().back().text);
  // The operator's own text goes out framed as a reply.
  f.cmbSendMsg()->setCurrentIndex(4);
  // Index 4, counted from 0, is "Command, Query". It arrives at the peer as plain reply text and
  // is not carried out as a query on this side.
  ui::press(f.cmdSend());
  clk::WaitMs(20);
  EXPECT_EQ(peer.replyTexts().back(), "Command, Query");

  f.show();
  EXPECT_TRUE(layoutcheck::faults(f).isEmpty()) << layoutcheck::faults(f).join("\n").toStdString();
  layoutcheck::shoot(f, "frmOnLineCom");
  EXPECT_TRUE(reports().empty());
}

TEST_F(FrmOnLineComTest, AMissingDeviceIsToldAndALaterSetUpOnAMappedPortSucceeds) {
  // Replaces the fixture's mapping before the window opens, so the set-up made at load fails. The
  // window must stay loaded with Send disabled, ready for another try.
  serial::MapPort(1, "/nonexistent/tty");
  frmOnLineCom& f = open();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("8002  Invalid port number")) << op->asked()[0].text.toStdString();
  EXPECT_EQ(op->asked()[0].style, prompts::Critical);
  EXPECT_FALSE(f.cmdSend()->isEnabled());
  EXPECT_TRUE(f.isLoaded());
  // The mapping has to be good again before the menu click, since the click repeats the port
  // set-up.
  serial::MapPort(1, peer.slavePath());
  // "Com 2" is ticked; the port stays the setting's.
  f.menu("mnuOComPort(2)")->trigger();
  EXPECT_TRUE(f.menu("mnuOComPort(2)")->isChecked());
  EXPECT_FALSE(f.menu("mnuOComPort(1)")->isChecked());
  EXPECT_TRUE(f.cmdSend()->isEnabled());
  // gRS232ComPort is still "1", and the set-up takes the port from there, not from the ticked
  // item.
  EXPECT_EQ(f.MSComm1().port(), 1);
  exchange("Query");
  EXPECT_EQ(peer.replyTexts(), QStringList{"Idle"});
  // A setting that is no port number.
  op->clear();
  gRS232ComPort = "abc";
  f.SetupCommunication();
  EXPECT_EQ(boxes().size(), 1);
  EXPECT_FALSE(f.cmdSend()->isEnabled());
}

TEST_F(FrmOnLineComTest, AFetchedSetUpSentBackChangesNothingAndGetsNoReply) {
  open();
  button("cmdRun")->setEnabled(false);  // the enabled state is not asked
  exchange("SendExp");
  ASSERT_EQ(peer.replies().size(), 1u);
  // Read after the exchange, so the expected reply is built from the file as it now stands.
  const QByteArray saved = readProgramFile("Sample.txt");
  EXPECT_EQ(saved.count("\r\n"), 3);
  const QList<QByteArray> lines = saved.split('\n');
  // Splitting at the line feed leaves a carriage return on each line, which chopped(1) removes.
  // The reply joins the three lines with commas and ends with one more comma.
  EXPECT_EQ(peer.replyTexts()[0], "Setup, " + QString::fromLatin1(lines[0].chopped(1) + "," + lines[1].chopped(1) +
                                                                  "," + lines[2].chopped(1) + ","));
  const QStringList before = records::ReadItems(programFolder() + "Sample.txt", 50);

  peer.clear();
  // The set-up comes back behind a prefix of three comma-separated fields, which must not be
  // counted among its items.
  exchange(QString::fromLatin1("2,1,12/16/2026 4:30:01 PM,") + "Setup, " +
           QString::fromLatin1(lines[0].chopped(1) + "," + lines[1].chopped(1) + "," + lines[2].chopped(1) + ","));
  // Silence means acceptance: only a refused set-up is answered.
  EXPECT_TRUE(peer.replies().empty());
  QStringList after = records::ReadItems(programFolder() + "Sample.txt", 50);
  ASSERT_GE(after.size(), 18);
  // Only the 18 real items are compared, as the line sent back ends with a comma after the last
  // one.
  EXPECT_EQ(after.mid(0, 18), before.mid(0, 18));
  EXPECT_EQ(text("Medium"), "water");
  EXPECT_EQ(text("phase_2"), "silica");
  EXPECT_EQ(text("Weight_P_2"), "12.5");
  EXPECT_TRUE(box("ChkAttenuation"));
  EXPECT_TRUE(box("chkAprioriSize"));
  EXPECT_EQ(ProtocolStrings(4), "None");
  EXPECT_EQ(gSampleMode, 0);
  EXPECT_TRUE(reports().empty());
}

TEST_F(FrmOnLineComTest, ARefusedSetUpLeavesTheFileByteForByteAndSaysWhy) {
  open();
  const QString l1 = QString::fromLatin1(kLine1), l2 = QString::fromLatin1(kLine2);
  // The expected reason is a prefix, shared by the reply to the peer and the notice on the
  // instrument. The first case has 7 + 4 + 6 = 17 items. In the refused protocol the commas stand
  // inside quotes, so the count stays 18 and the protocol itself is what fails. The case during a
  // run sends 0 for item 12, where the sample has 1, so a wrongly loaded set-up would untick the
  // attenuation box.
  const struct Case {
    const char* what;
    QString line;
    const char* runCaption;
    QString reason;
  } cases[] = {
      {"17 items", "Setup, " + l1 + "," + l2 + ",1,0,0,0,\"None\",0", "Run", "it ends after item 17"},
      {"a box 7", "Setup, " + l1 + "," + l2 + ",7,0,0,0,\"None\",0,0", "Run", "item 12 (ChkAttenuation) is \"7\""},
      {"a protocol the reader refuses", "Setup, " + l1 + "," + l2 + ",1,0,0,0,\"None,x,\",0,0", "Run", "This titration protocol cannot be used"},
      {"during a run", "Setup, " + l1 + "," + l2 + ",0,0,0,0,\"None\",0,0", "Stop", "a run is in progress"},
      {"nothing after it", "Setup", "Run", "it holds no items"},
      {"a medium the database lacks",
       "Setup, \"mercury\",\"Solid\",\"silica\",\"Liquid\",\" none\",\"12.5\",\"0\"," + l2 + ",1,0,0,0,\"None\",0,0",
       "Run", "Unable to find media mercury"},
      {"a phase the database lacks",
       "Setup, \"water\",\"Solid\",\"gold\",\"Liquid\",\" none\",\"12.5\",\"0\"," + l2 + ",1,0,0,0,\"None\",0,0",
       "Run", "Unable to find disperse phase gold"},
      {"a weight that is not a number",
       "Setup, \"water\",\"Solid\",\"silica\",\"Liquid\",\" none\",\"abc\",\"0\"," + l2 + ",1,0,0,0,\"None\",0,0",
       "Run", "item 6"},
  };
  // The window stays open across the cases, while file, replies, prompts and button caption are
  // set afresh. The boxes and texts are not reloaded: they must still show what SetUp loaded, so a
  // case that changed them would also upset later ones.
  for (const Case& c : cases) {
    writeProgramFile("Sample.txt", kSample);
    peer.clear();
    op->clear();
    // The caption is what tells a run in progress: "Stop" makes the set-up refused.
    button("cmdRun")->setText(c.runCaption);
    exchange(c.line);
    EXPECT_EQ(readProgramFile("Sample.txt"), kSample) << c.what;
    ASSERT_EQ(peer.replies().size(), 1u) << c.what;
    EXPECT_TRUE(peer.replyTexts()[0].startsWith("Setup refused, " + c.reason)) << peer.replyTexts()[0].toStdString();
    EXPECT_TRUE(box("ChkAttenuation")) << c.what;
    EXPECT_EQ(text("Medium"), "water") << c.what;
    EXPECT_EQ(text("phase_2"), "silica") << c.what;
    // One notice on the instrument, which waits for nobody.
    ASSERT_EQ(op->asked().size(), 1u) << c.what << boxes().join("|").toStdString();
    EXPECT_EQ(op->asked()[0].kind, prompts::Prompt::Notice) << c.what;
    EXPECT_TRUE(op->asked()[0].text.startsWith("The set-up sent by the process computer was not loaded: " + c.reason))
        << op->asked()[0].text.toStdString();
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(FrmOnLineComTest, ASetUpFirstIsASetUpWhateverItsPayloadNames) {
  open();
  // The 18 items are followed by a nineteenth, "Stop", which must not act as a command. Against
  // the sample, item 12 goes from 1 to 0 and items 13 and 17 from 0 to 1, so the three boxes
  // checked below all have to change.
  exchange("Setup, \"oil\",\"Solid\",\"silica\",\"Liquid\",\" none\",\"20\",\"0\",\"0.5\",\"0\",\"0.25\",0,"
           "0,1,0,0,\"None\",1,0,\"Stop\"");
  EXPECT_TRUE(peer.replies().empty());
  EXPECT_EQ(text("Medium"), "oil");
  EXPECT_FALSE(box("ChkAttenuation"));
  EXPECT_TRUE(box("ChkConductivity"));
  EXPECT_TRUE(box("chkRunTA"));
  EXPECT_EQ(button("cmdRun")->text(), "Run");
  // The file holds the payload as its only line.
  EXPECT_EQ(readProgramFile("Sample.txt").count("\r\n"), 1);
}

TEST_F(FrmOnLineComTest, TheLogsOpenAfterTheQuestionAndAShellFailureIsTold) {
  frmOnLineCom& f = open();
  // The answer is queued before the click, because the question is asked while the click is being
  // handled.
  op->answer(prompts::No);
  f.menu("mnuVFile(1)")->trigger();
  EXPECT_TRUE(desktop->opened.isEmpty());
  EXPECT_EQ(boxes(), QStringList{"You should not open this file while measurements are in progress. Do you want to "
                                 "continue?"});
  op->clear();
  op->answer(prompts::Yes);
  f.menu("mnuVFile(2)")->trigger();
  EXPECT_EQ(desktop->opened, QStringList{dataFolder() + "RS232Tx.csv"});
  op->clear();
  // Makes the simulated desktop report a failure. The path is still recorded as opened, and a
  // second box follows the question.
  desktop->openResult = 31;
  op->answer(prompts::Yes);
  f.menu("mnuVFile(1)")->trigger();
  EXPECT_EQ(desktop->opened.back(), dataFolder() + "RS232Rc.csv");
  ASSERT_EQ(boxes().size(), 2);
  EXPECT_EQ(boxes()[1], "No association for file extension");
  // The two File items only tick.
  f.menu("mnuFSaveSendMsgs")->trigger();
  f.menu("mnuFSaveReceivedMsgs")->trigger();
  EXPECT_TRUE(f.menu("mnuFSaveSendMsgs")->isChecked());
  EXPECT_TRUE(f.menu("mnuFSaveReceivedMsgs")->isChecked());
  // Calling the handler directly turns the tick over, so the item ticked above is unticked again.
  f.mnuFSaveReceivedMsgs_Click();
  EXPECT_FALSE(f.menu("mnuFSaveReceivedMsgs")->isChecked());
}

TEST_F(FrmOnLineComTest, TheToolsItemShowsAndHidesAndAHiddenWindowKeepsAnswering) {
  w().menu("mnuTRS232")->setVisible(true);
  w().menu("mnuTRS232")->trigger();
  // Looks the window up without loading it, so a null result would show that the menu item had not
  // opened it.
  frmOnLineCom* f = ui::Forms::loaded<frmOnLineCom>();
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->isHidden());
  EXPECT_TRUE(w().menu("mnuTRS232")->isChecked());
  w().menu("mnuTRS232")->trigger();
  EXPECT_FALSE(w().menu("mnuTRS232")->isChecked());
  // The same object is still loaded: hiding keeps the window and its open port, which is why the
  // query below is answered.
  ASSERT_EQ(ui::Forms::loaded<frmOnLineCom>(), f);
  EXPECT_TRUE(f->isHidden());
  exchange("Query");
  EXPECT_EQ(peer.replyTexts(), QStringList{"Idle"});
  // Closing unloads it: the mark goes, and the port with it.
  w().menu("mnuTRS232")->trigger();
  EXPECT_TRUE(w().menu("mnuTRS232")->isChecked());
  ui::Forms::unload<frmOnLineCom>();
  EXPECT_FALSE(w().menu("mnuTRS232")->isChecked());
  // Clears the earlier "Idle", so an empty list proves that nobody answers once the window is
  // unloaded.
  peer.clear();
  exchange("Query");
  EXPECT_TRUE(peer.replies().empty());
}

}  // namespace
