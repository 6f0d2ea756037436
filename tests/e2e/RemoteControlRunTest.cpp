// A process computer drives a run on the simulated instrument over the remote port: it sends
// Start, the run measures and analyses one repetition, the process computer gets the data
// line, and Query tells it the instrument is idle again. The system's number format uses a
// decimal comma meanwhile: the data line must not.
#include <QLocale>
#include <QRegularExpression>
#include <clocale>

#include "analysis/deconvolution.h"
#include "core/ComponentStatus.h"
#include "db/StandardDatabase.h"
#include "main/Wiring.h"
#include "monitoring/RemoteControlProtocol.h"
#include "monitoring/frmOnLineCom.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/SerialPort.h"
#include "state/protocol/MeasurementProtocol.h"
#include "run/TitrationResults.h"
#include "state/run/RunState.h"
#include "sim/SimProcessComputer.h"
#include "support/SimulatedRunTest.h"
#include "support/AfterMeasurementSlots.h"

namespace {

class RemoteControlRunTest : public SimulatedRunTest {
 protected:
  void SetUp() override {
    SimulatedRunTest::SetUp();
    ASSERT_TRUE(peer.start());
    serial::MapPort(1, peer.slavePath());
    gRS232ComPort = "1";
    gComponentStatus[size_t(ComponentIndex::RS232Comm)] = 0;
    afterMeasurement.remote = RemoteMessageSlot;
    afterMeasurement.install();
    InstallAnalysisWindow();
    dbseed::InsertStandardMaterials(database(), "Materials");
    tick("ChkAttenuation");
    tick("chkRunTA");
    m.Snum = 1;
    GridDef(1) = SmallAttenuationGrid();
    m.RepeatCount = 1;
    gOptionsUser |= OptionBits::User::HideMessages;
    // A system whose numbers and dates would put commas into the line.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8");
  }
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    gOptionsUser &= ~OptionBits::User::HideMessages;
    ui::Forms::unload<frmOnLineCom>();
    serial::UnmapPort(1);
    SimulatedRunTest::TearDown();
  }
  bool until(const std::function<bool()>& done, int seconds) {
    for (int k = 0; k < seconds * 10 && !done(); ++k) clk::WaitMs(100);
    return done();
  }
  sim::SimProcessComputer peer;
  TestAfterMeasurementWindows afterMeasurement;
};

TEST_F(RemoteControlRunTest, StartRunsOneAnalysedRepetitionAndItsDataLineComesBack) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  // Loaded as the data line loads it: hidden, the Tools item unmarked.
  frmOnLineCom& window = ui::Forms::get<frmOnLineCom>();
  ASSERT_TRUE(window.cmdSend()->isEnabled());
  peer.send("Start");
  ASSERT_TRUE(until([&] { return !peer.replies().empty(); }, 60));
  EXPECT_EQ(peer.replyTexts(), QStringList{"Starting"});
  ASSERT_TRUE(runUntilEnded(4000));
  ASSERT_TRUE(until([&] { return !peer.dataLines().empty(); }, 5));

  ASSERT_EQ(peer.dataLines().size(), 1u);
  const QStringList fields = peer.dataLines()[0].text.split(", ");
  ASSERT_EQ(fields.size(), run::kResultMessageFields) << peer.dataLines()[0].text.toStdString();
  EXPECT_EQ(fields[0], "1");
  EXPECT_EQ(fields[1], "2");
  EXPECT_FALSE(fields[2].contains(',')) << fields[2].toStdString();
  EXPECT_EQ(fields[3], "Data");
  // Attenuation was measured, the others not: fields 7 to 10 empty, 11 to 35 numbers.
  const QRegularExpression number("^-?[0-9]+(\\.[0-9]+)?$");
  for (int k : {5, 6}) EXPECT_TRUE(number.match(fields[k - 1]).hasMatch()) << k << " " << fields[k - 1].toStdString();
  for (int k = 7; k <= 10; ++k) EXPECT_EQ(fields[k - 1], "") << k;
  for (int k = 11; k <= 35; ++k)
    EXPECT_TRUE(number.match(fields[k - 1]).hasMatch()) << k << " " << fields[k - 1].toStdString();
  EXPECT_NE(fields[4], "0") << "the repetition's temperature";

  peer.send("Query");
  ASSERT_TRUE(until([&] { return peer.replies().size() == 2; }, 5));
  EXPECT_EQ(peer.replyTexts().back(), "Idle");
  EXPECT_TRUE(window.isHidden());
  EXPECT_FALSE(w().menu("mnuTRS232")->isChecked());
  EXPECT_EQ(ui::Forms::loaded<frmOnLineCom>(), &window);
}

// The first data line of a run that was started at the instrument loads the window hidden,
// which opens the port, and goes out.
TEST_F(RemoteControlRunTest, TheFirstDataLineLoadsTheWindowHiddenAndGoesOut) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  ASSERT_EQ(ui::Forms::loaded<frmOnLineCom>(), nullptr);
  quietStart();
  ASSERT_TRUE(runUntilEnded(4000));
  ASSERT_TRUE(until([&] { return !peer.dataLines().empty(); }, 5));
  EXPECT_EQ(peer.dataLines()[0].text.split(", ").size(), run::kResultMessageFields);
  frmOnLineCom* window = ui::Forms::loaded<frmOnLineCom>();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isHidden());
  EXPECT_FALSE(w().menu("mnuTRS232")->isChecked());
  EXPECT_TRUE(peer.replies().empty());
}

// The operator has not yet answered the checklist's question: while it stands, the process
// computer's lines are taken in and logged, a Query is answered "Busy", and the Start's own
// reply follows once the press returns.
TEST_F(RemoteControlRunTest, AQuestionStandingOnTheInstrumentNeverSilencesTheLink) {
  struct StandingQuestion : prompts::ScriptedOperator {
    std::function<void()> whileStanding;
    int messageBox(const prompts::Prompt& p) override {
      if (whileStanding && p.text.contains("not defined any disperse phase")) {
        auto standing = std::move(whileStanding);
        standing();
      }
      return ScriptedOperator::messageBox(p);
    }
  };
  auto standing = std::make_shared<StandingQuestion>();
  op = standing;
  prompts::Install(op);
  gOptionsUser &= ~OptionBits::User::HideMessages;
  ui::Forms::get<frmOnLineCom>();
  QStringList repliesWhileStanding;
  standing->whileStanding = [&] {
    peer.send("Query");
    peer.send("Pause");
    until([&] { return !peer.replies().empty(); }, 5);
    clk::WaitMs(200);
    repliesWhileStanding = peer.replyTexts();
  };
  // No: the medium's own attenuation is not wanted, so the run does not start.
  standing->answer(prompts::No);
  peer.send("Start");
  ASSERT_TRUE(until([&] { return peer.replies().size() >= 2; }, 10));
  EXPECT_EQ(repliesWhileStanding, QStringList{"Busy"});
  EXPECT_EQ(peer.replyTexts(), QStringList({"Busy", "Starting"}));
  EXPECT_EQ(run::Phase(), run::RunPhase::Idle);
  QFile received(remote::ReceivedLogPath());
  ASSERT_TRUE(received.open(QIODevice::ReadOnly));
  EXPECT_EQ(received.readAll(), "Start\r\nQuery\r\nPause\r\n");
}

}  // namespace
