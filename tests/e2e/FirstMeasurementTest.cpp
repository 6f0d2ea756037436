// The README's first measurement, step by step through the windows, on the simulated boards:
// demo mode off in Options, the particles and their %wt, a sample name, Run, a stored record;
// then the same road on the cell's own sample with each set-up mode, analysed while it is
// collected, back to the sample the cell holds.
#include <QTabBar>

#include "analysis/deconvolution.h"
#include "core/MainFace.h"
#include "e2e/CellTheory.h"
#include "db/DatabaseTestSupport.h"
#include "db/StandardDatabase.h"
#include "main/DatabaseFiles.h"
#include "protocol/FrmMeasProt.h"
#include "protocol/MeasurementProtocol.h"
#include "protocol/SetupPresets.h"

#include "main/OptionMasks.h"
#include "main/frmOptions.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "state/protocol/MeasurementProtocol.h"
#include "run/control/RunTestSupport.h"
#include "state/run/RunState.h"
#include "support/FocusDriver.h"
#include "support/SimulatedInstrument.h"

namespace {

class FirstMeasurementTest : public RunControlTest {
 protected:
  void SetUp() override {
    RunControlTest::SetUp();
    instrument.install();
    // The shorter set-up the README points to: one small attenuation grid.
    m.Snum = 1;
    m.RepeatCount = 1;
    GridDef(1) = SmallAttenuationGrid();
  }
  void TearDown() override {
    RunControlTest::TearDown();
    instrument.remove();
  }
  SimulatedInstrument instrument;
};

TEST_F(FirstMeasurementTest, TheReadmeStepsEndInAStoredRecord) {
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  gOptionsUser |= OptionBits::User::SopMode;

  // Tools > Options opens on "Preferences": the procedure mode off there, demo mode off on "Startup".
  w().menu("mnuTOptions")->trigger();
  frmOptions& options = ui::Forms::get<frmOptions>();
  auto* tabs = options.ctl<QTabBar>("tbsOptions");
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Preferences");
  ASSERT_EQ(options.optionBox(TabUser, 11)->text(), "Use Standard Operating Procedure mode");
  options.optionBox(TabUser, 11)->click();
  tabs->setCurrentIndex(TabStartup);
  ASSERT_EQ(options.optionBox(TabStartup, 6)->text(), "Demo Mode");
  options.optionBox(TabStartup, 6)->click();
  ui::press(options.ctl<QPushButton>("cmdOK"));
  EXPECT_FALSE(gOptionsStartup & OptionBits::Startup::DemoMode);
  EXPECT_FALSE(gOptionsUser & OptionBits::User::SopMode);
  w().configureForm();

  // The sample: the particles chosen, their %wt typed, the measurements ticked, a name.
  MaterialRow silica{"silica", 1500, 2500};
  silica.densityCo = 2.2;
  twoPhase({"water", 0, 100}, silica);
  op->clear();
  FocusDriver focus(w(), "Manufacturer");
  focus.fill("Weight_P_2", "5");
  EXPECT_TRUE(op->asked().empty()) << "the first value typed asks nothing";
  EXPECT_EQ(sample::Number(MainCtl::Weight_P_2), 5);
  w().ctl<QCheckBox>("ChkAttenuation")->click();
  w().ctl<QCheckBox>("ChkConductivity")->click();
  focus.fill("Chemical_Name", "First silica");

  // Run, and No to the analysis while collecting.
  op->clear();
  op->answer(prompts::No);
  pressRun();
  for (const auto& p : op->asked())
    EXPECT_FALSE(p.text.contains("not defined any disperse phase")) << p.text.toStdString();
  for (int k = 0; k < 200 && run::Phase() != run::RunPhase::Idle; ++k) clk::WaitMs(2000);
  EXPECT_EQ(run::Phase(), run::RunPhase::Idle);
  ASSERT_EQ(count("Measurements"), 1);
  EXPECT_NEAR(rows("Measurements")[0].value("Weight_Fraction").toDouble(), 0.05, 1e-4);
  EXPECT_EQ(rows("Samples").back().value("Chemical Name").toString(), "First silica");
  EXPECT_FALSE(w().ctl<QPushButton>("cmdPauseRestart")->isEnabled()) << "nothing runs to pause";
}

// The simulator's default sample: silica in water, 10 %wt, median 0.3 micron, width 0.2.
struct ModeCase {
  const char* name;
  int mode;  // kDefaultGrid: the start-up protocol as it stands
};
constexpr int kDefaultGrid = -1;
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ReadmeSampleTest : public FirstMeasurementTest, public testing::WithParamInterface<ModeCase> {
 protected:
  void SetUp() override {
    FirstMeasurementTest::SetUp();
    // The components the installation's settings name, the main window arranged for them as
    // the start-up leaves it; the start-up's protocol, one repetition.
    for (int c : {ComponentIndex::SignalProcessor, ComponentIndex::DAQ, ComponentIndex::MotorControl,
                  ComponentIndex::AcousticSensor, ComponentIndex::CVISensor, ComponentIndex::AqConductivity,
                  ComponentIndex::TemperatureProbe, ComponentIndex::pHProbe})
      gComponentStatus[size_t(c)] = ComponentStatusCode::Functioning;
    w().configureForm();
    // The fixture's own start found no gap motor, which greyed the box.
    w().ctl<QWidget>("ChkAttenuation")->setEnabled(true);
    SetDefaultProtocol();
    m.RepeatCount = 1;
    InstallAnalysisWindow();
    dbseed::InsertStandardMaterials(database(), "Materials");
    ASSERT_TRUE(FillCellWithShippedSample(instrument.sp->cell(), dataFolder() + "shipped.mdb", "water", "Silica", 0.10,
                                          0.3, 0.2)
                    .theory);
  }
  void chooseMode(int mode) {
    if (mode == kDefaultGrid) return;
    CommitMeasurementSelection();
    FrmMeasProt& editor = ui::Forms::get<FrmMeasProt>();
    editor.OptSetupMode(mode)->setChecked(true);
    editor.OptSetupMode_DblClick(mode);
    ui::press(editor.ctl<QPushButton>("OK"));
    ASSERT_EQ(m.NomParamStatus, mode);
  }
  static double shown(const char* box) {
    deconvolution* d = ui::Forms::loaded<deconvolution>();
    return d ? rt::Val(d->ctl<QLineEdit>(box)->text()) : 0;
  }
};

TEST_P(ReadmeSampleTest, TheCellsSampleComesBackAnalysedAsItIsCollected) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  // Step 3: the particles chosen under "Solid particles", 10 typed in %wt and left.
  choose("Medium", "Liquid", "water");
  choose("phase_2", "Solid", "Silica");
  op->clear();
  FocusDriver focus(w(), "Manufacturer");
  focus.fill("Weight_P_2", "10");
  EXPECT_EQ(askedTexts(), QStringList{});
  // Step 4: attenuation and conductivity ticked, a name. The analysis box beside Run ("RTA")
  // stands ticked after the start-up, so Run asks nothing and each repetition is analysed.
  for (const char* box : {"ChkAttenuation", "ChkConductivity"})
    if (!w().ctl<QCheckBox>(box)->isChecked()) w().ctl<QCheckBox>(box)->click();
  focus.fill("Chemical_Name", "First silica");
  ASSERT_TRUE(w().ctl<QCheckBox>("chkRunTA")->isChecked());
  // The set-up mode, in "Setup Parameters".
  chooseMode(GetParam().mode);
  op->clear();
  QStringList statuses;
  SetMainStatusObserver([&](const QString& t) { statuses << t; });
  pressRun();
  EXPECT_EQ(askedTexts(), QStringList{});
  ASSERT_NE(run::Phase(), run::RunPhase::Idle);
  for (int k = 0; k < 2400 && run::Phase() != run::RunPhase::Idle; ++k) clk::WaitMs(2000);
  ASSERT_EQ(run::Phase(), run::RunPhase::Idle);
  SetMainStatusObserver({});
  ASSERT_FALSE(statuses.isEmpty());
  EXPECT_TRUE(statuses.back().startsWith(" Experiment ended at ")) << statuses.back().toStdString();
  EXPECT_EQ(op->unscripted(), 0) << askedTexts().join("\n").toStdString();
  ASSERT_EQ(count("Measurements"), 1);
  const QSqlRecord record = rows("Measurements")[0];
  EXPECT_NEAR(record.value("Weight_Fraction").toDouble(), 0.10, 1e-7) << "the %wt as typed";
  EXPECT_EQ(rows("Samples").back().value("Chemical Name").toString(), "First silica");
  // Step 5: the analysis window holds the cell's sample.
  EXPECT_NEAR(shown("txtLogSize"), 0.3, 0.003);
  EXPECT_NEAR(shown("txtLogDev"), 0.2, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReadmeSampleTest,
                         testing::Values(ModeCase{"DefaultGrid", kDefaultGrid}, ModeCase{"Normal", setupmode::Normal},
                                         ModeCase{"Fast", setupmode::Fast}, ModeCase{"Faster", setupmode::Faster},
                                         ModeCase{"Fastest", setupmode::Fastest}),
                         [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

}  // namespace
