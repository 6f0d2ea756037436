// The start-up options at the end of the load: exit for tests, the on-line set-up with its
// temperature controller, the automatic start, the quality-control worksheet and the log-in.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "devices/temperature/FrmTempContr.h"
#include "main/frmExpProtStartupModes.h"
#include "main/frmLogin.h"
#include "monitoring/frmQuality.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Settings.h"
#include "protocol/FrmMeasProt.h"
#include "protocol/TitrationEditor.h"
#include "titration/protocol/FrmTitProt.h"
#include "state/run/ProtocolStrings.h"
#include "sample/SampleState.h"
#include "main/SharedState.h"
#include "support/MainWindowFixture.h"

namespace {

namespace S = OptionBits::Startup;

// The slot-4 editor as the design drives it: every call written down.
class RecordingEditor : public TitrationEditorWindow {
 public:
  // The list is shared with the fixture, so the recorded calls stay readable after the editor
  // itself is destroyed, and several editors made in one start append to the same record.
  explicit RecordingEditor(std::shared_ptr<QStringList> calls) : calls_(std::move(calls)) {}
  void setTag(const QString& slot) override { *calls_ << "tag " + slot; }
  // Captions are dropped on purpose of the record: a test that compares the list sees the slot,
  // the showing, the choices and OK, but no caption text.
  void setCaption(const QString&) override {}
  void show() override { *calls_ << "show"; }
  void chooseType(int index) override { *calls_ << QString("type %1").arg(index); }
  void choosePoints(int index) override { *calls_ << QString("points %1").arg(index); }
  void pressOK() override { *calls_ << "OK"; }

 private:
  std::shared_ptr<QStringList> calls_;
};

}  // namespace

// Each test stores its option bits first, then calls startMain, which runs the whole load before
// it returns; what the load did is read afterwards from the counters, the recorded lists, the
// loaded forms and the shared state.
class StartupModesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // A request to end the program only raises this counter, so the test goes on and can check how
    // often the end was asked for.
    SetEndProgramHook([this] { ++ended; });
    SetTitrationEditorMaker([this] { return std::make_unique<RecordingEditor>(editorCalls); });
    SetMainStatusObserver([this](const QString& text) { statusTexts << text; });
  }
  void TearDown() override {
    // The observer and the maker both capture this fixture, so they are taken out before the base
    // class tears down the rest.
    SetMainStatusObserver(nullptr);
    SetTitrationEditorMaker(nullptr);
    MainWindowTest::TearDown();
  }
  // The value is stored as decimal text, and it must be stored before startMain for that start to
  // see it.
  static void setOption(const QString& key, int32_t value) {
    settings::SaveSetting("Ostrel_meas", "Configuration", key, QString::number(value));
  }
  // Titles are matched exactly, including a leading space such as the one in " Exit Ostrel
  // Measurement".
  int asked(const QString& title) const {
    int n = 0;
    for (const auto& p : op->asked()) n += p.title == title;
    return n;
  }
  // The operator closes the modal set-up editor with OK as soon as it is up.
  void closeSetupEditorWhenShown() {
    // A modal editor holds up the start that opened it, so the press has to come from a timer. Arm
    // it before startMain; afterwards would be too late.
    operatorLooks = std::make_unique<clk::Timer>();
    operatorLooks->setInterval(100);
    QObject::connect(operatorLooks.get(), &clk::Timer::timeout, [this] {
      FrmMeasProt* f = ui::Forms::loaded<FrmMeasProt>();
      // Not loaded, still hidden or not yet modal: leave the timer running and look again at the
      // next tick.
      if (!f || !f->isVisible() || !f->isModal()) return;
      // Stopped before the press, so that a tick arriving while OK is being handled cannot press a
      // second time.
      operatorLooks->setEnabled(false);
      ui::press(f->ctl<QPushButton>("OK"));
    });
    operatorLooks->setEnabled(true);
  }

  int ended = 0;
  std::shared_ptr<QStringList> editorCalls = std::make_shared<QStringList>();
  QStringList statusTexts;
  // Held by the fixture because the timer must outlive the helper that arms it.
  std::unique_ptr<clk::Timer> operatorLooks;
};

TEST_F(StartupModesTest, OptionBitsChooseTheStagesThatRun) {
  // The order matters: the type is chosen, then the number of points, and OK comes last.
  const QStringList onlineEdits = {"type 5", "points 9", "OK"};
  const struct {
    const char* name;
    int32_t test, startup;
    bool exited, edited, temperatureController, autoStarted, worksheet, autoLogIn;
  } cases[] = {
      {"exit with every other bit", OptionBits::Test::ExitOnStartup,
       S::DemoMode | S::OnlineMeasurements | S::ContinuousTemperatureControl | S::AutoStart | S::QualityControl |
           S::LogInAutomatically,
       true, false, false, false, false, false},
      {"continuous temperature without on-line", 0, S::DemoMode | S::ContinuousTemperatureControl | S::LogInAutomatically,
       false, false, false, false, false, true},
      {"on-line alone", 0, S::DemoMode | S::OnlineMeasurements | S::LogInAutomatically, false, true, false, false, false,
       true},
      {"on-line with the temperature controller", 0,
       S::DemoMode | S::OnlineMeasurements | S::ContinuousTemperatureControl | S::LogInAutomatically, false, true, true,
       false, false, true},
      {"the log-in window", 0, S::DemoMode, false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row is a fresh start inside one process, so the forms, the instance lock and the
    // shared state of the previous row must go first.
    ui::Forms::unloadAll();
    ReleaseInstanceLock();
    ResetSharedState();
    ended = 0;
    editorCalls->clear();
    statusTexts.clear();
    setOption("Options Test", c.test);
    setOption("Options Startup", c.startup);
    startMain();
    EXPECT_EQ(ended, c.exited ? 1 : 0);
    // Only the last three calls are compared, so earlier ones such as the tag do not matter. With
    // five calls the slice starts at index 2; with fewer than three it starts at 0 and cannot
    // match.
    const QStringList edits = editorCalls->mid(std::max<qsizetype>(0, editorCalls->size() - 3));
    EXPECT_EQ(edits == onlineEdits, c.edited) << editorCalls->join(", ").toStdString();
    EXPECT_EQ(ui::Forms::loaded<FrmTempContr>() != nullptr, c.temperatureController);
    EXPECT_EQ(statusTexts.contains("Begin AutoStart program"), c.autoStarted);
    EXPECT_EQ(ui::Forms::loaded<frmQuality>() != nullptr, c.worksheet);
    EXPECT_EQ(gUserPriviledges == 7 && gUserInitials == "usr", c.autoLogIn);
    const frmLogin* login = ui::Forms::loaded<frmLogin>();
    // The log-in window must be up exactly when the start neither ended nor logged in by itself; a
    // window that was never loaded counts as not up.
    EXPECT_EQ(login && login->isVisible(), !c.exited && !c.autoLogIn);
    if (c.exited) {
      EXPECT_EQ(asked(" Exit Ostrel Measurement"), 0) << "Start Again mode asks nothing";
      EXPECT_EQ(asked("Shut-down procedures"), 0);
      EXPECT_EQ(ui::Forms::loaded<frmExpProt>(), nullptr);
    }
  }
}

// Ticked already or not, the attenuation handler runs once (here it asks about the medium).
TEST_F(StartupModesTest, OnlineSetUpRunsTheAttenuationHandlerOnce) {
  for (bool tickedBefore : {false, true}) {
    SCOPED_TRACE(tickedBefore);
    ui::Forms::unloadAll();
    ReleaseInstanceLock();
    ResetSharedState();
    op->clear();
    setOption("Options Startup", S::DemoMode | S::OnlineMeasurements | S::LogInAutomatically);
    // The "Ready for" text marks a point inside the load, which lets the test plant its conditions
    // after the state was reset and before the on-line set-up uses them.
    SetMainStatusObserver([tickedBefore](const QString& text) {
      if (!text.startsWith("Ready for")) return;
      MediumAttenuationUndefined = true;
      if (tickedBefore) {
        auto* box = MainWidget<QCheckBox>(MainCtl::ChkAttenuation);
        // The tick must go in without running the handler, or its question would be counted here
        // as well as in the set-up.
        ui::InitGuard quiet(box);
        box->setChecked(true);
      }
    });
    frmExpProt& w = startMain();
    SetMainStatusObserver(nullptr);
    // A count of 0 would mean that a box already ticked skipped the handler, and 2 that ticking
    // and an explicit call both ran it.
    EXPECT_EQ(asked("Intrinsic Attenuation and sound speed of medium not defined!"), 1);
    EXPECT_TRUE(w.ctl<QCheckBox>("ChkAttenuation")->isChecked());
  }
}

// With the program's own editor the on-line start stores a 200-point "time" protocol into
// slot 4 and asks nothing on the way.
TEST_F(StartupModesTest, OnlineSetUpStoresTheEditorsTimeProtocolWithNoBox) {
  // Replaces the recording editor from SetUp, which stores no protocol.
  SetTitrationEditorMaker(MakeTitProtEditor);
  setOption("Options Startup", S::DemoMode | S::OnlineMeasurements | S::LogInAutomatically);
  // A marker that is no valid protocol: if the start never wrote the slot, the check below would
  // still find it.
  ProtocolStrings(4) = "before";
  op->clear();
  startMain();
  // The slot held no scale, so the schedule raised the minimum to 1 before "Lin" was chosen.
  EXPECT_TRUE(ProtocolStrings(4).startsWith("time,1,16,200,1,Lin,Incr,")) << qPrintable(ProtocolStrings(4));
  // A box of whatever title fails the test, and its title and text are printed to show which one
  // came up.
  for (const auto& p : op->asked()) ADD_FAILURE() << qPrintable(p.title) << ": " << qPrintable(p.text);
}

// Run is pressed first; then the main window goes down and the worksheet comes up with both
// of its buttons disabled and upright.
TEST_F(StartupModesTest, AutomaticStartThenTheQualityControlWorksheet) {
  setOption("Options Startup", S::DemoMode | S::AutoStart | S::QualityControl | S::LogInAutomatically);
  // Must be armed before the start, which waits in the modal set-up editor until OK is pressed.
  closeSetupEditorWhenShown();
  int runPresses = 0;
  // Starts as true so that the later check passes only if the press really happened and found no
  // worksheet loaded.
  bool worksheetAtRun = true;
  // Demo mode holds Run disabled; the test lets the press through to see it.
  SetMainStatusObserver([&](const QString& text) {
    if (text != "Begin AutoStart program") return;
    auto* run = MainWidget<QPushButton>(MainCtl::cmdRun);
    run->setEnabled(true);
    QObject::connect(run, &QPushButton::clicked, [&] {
      ++runPresses;
      worksheetAtRun = ui::Forms::loaded<frmQuality>() != nullptr;
    });
  });
  frmExpProt& w = startMain();
  SetMainStatusObserver(nullptr);
  EXPECT_EQ(runPresses, 1);
  EXPECT_FALSE(worksheetAtRun);
  EXPECT_EQ(ProtocolStrings(4), kAutoStartTimeProtocol);
  // Empty fields count too, so 25 fields means 24 commas in the protocol text.
  EXPECT_EQ(QString(kAutoStartTimeProtocol).split(',').size(), 25);
  ASSERT_NE(ui::Forms::loaded<FrmMeasProt>(), nullptr);
  EXPECT_TRUE(ui::Forms::loaded<FrmMeasProt>()->OptSetupMode(6)->isChecked());
  EXPECT_TRUE(w.ctl<QCheckBox>("ChkAttenuation")->isChecked());
  EXPECT_TRUE(w.isMinimized());
  frmQuality* q = ui::Forms::loaded<frmQuality>();
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(q->isVisible());
  for (QPushButton* b : {q->cmdRunMeasurement(), q->cmdRunCalculation()}) {
    EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_FALSE(b->font().italic()) << b->text().toStdString();
  }
  EXPECT_EQ(q->cmdRunMeasurement()->text(), "Run Measurement");
  EXPECT_EQ(q->cmdRunCalculation()->text(), "Make Report");
}

// The porosity box leaves the load showing the constant, not its design text "40", in every
// start that reaches the last steps.
TEST_F(StartupModesTest, ThePorosityBoxShowsItsConstant) {
  // One start ends at the log-in window and the other logs in by itself, so both endings of the
  // load are covered.
  for (int32_t startup : {int32_t(S::DemoMode), int32_t(S::DemoMode | S::LogInAutomatically)}) {
    SCOPED_TRACE(startup);
    ui::Forms::unloadAll();
    ReleaseInstanceLock();
    ResetSharedState();
    setOption("Options Startup", startup);
    frmExpProt& w = startMain();
    // If the constant were 40 as well, a box that was never filled could pass unnoticed.
    ASSERT_NE(IC(icx::PorousVoidsInSediment), 40.0f) << "the constant must differ from the design text";
    // The text has one decimal, so a constant of 35 would have to appear as "35.0".
    EXPECT_EQ(w.ctl<QLineEdit>("txtVoid")->text(), rt::Format(double(IC(icx::PorousVoidsInSediment)), "0.0"));
  }
}
