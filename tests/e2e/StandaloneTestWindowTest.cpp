// Test > "Signal Processor Standalone Test" over the real signal-processor and grid windows
// and a stand-in main window: the set-up in order, the run started, the second click only
// taking the tick off, and a set-up step that fails leaving no run.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "gridview/frmGrid.h"
#include "main/StandaloneTestWiring.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"
#include "sp/diagnostics/StandaloneTest.h"
#include "sp/frmSignalProcessor.h"
#include "support/Fixture.h"
#include "support/MainStandIn.h"
#include "support/SimulatedInstrument.h"

namespace {

// The main window's part: Run (a press notes what the design held), RTA, the CVI box whose
// click notes a rebuild of the grid table, and the View menu's "&Analysis".
class StandaloneMain : public MainStandIn {
 public:
  StandaloneMain() {
    build({{ui::Kind::CommandButton, "cmdRun", "Run", 0, 0, 1215, 620},
           {ui::Kind::CheckBox, "chkRunTA", "RTA", 0, 700, 1215, 255},
           {ui::Kind::CheckBox, "ChkCVp", "CVI - for zeta potential", 0, 1000, 1215, 255}});
    buildMenus({{"mnuView", "&View"}, {"mnuVAnalysis", "&Analysis", "mnuView"}});
    Form::menu("mnuVAnalysis")->setEnabled(false);
    ctl<QCheckBox>("chkRunTA")->setChecked(true);
    ui::onClick(ctl<QCheckBox>("ChkCVp"), [this] { steps << "ChkCVp_Click"; });
    ui::onClick(ctl<QPushButton>("cmdRun"), [this] {
      const frmGrid* grid = ui::Forms::loaded<frmGrid>();
      const frmSignalProcessor* sp = ui::Forms::loaded<frmSignalProcessor>();
      steps << QStringLiteral("Run: sound speed %1, grid %2, CVI file %3, analysis %4, RTA %5, CVI %6")
                   .arg(sp ? sp->ctl<QComboBox>("cmbSoundSpeed")->currentText() : "-")
                   .arg(grid && grid->isVisible() ? "shown" : "-")
                   .arg(grid && grid->menu("mnuTWriteCviFile")->isChecked() ? "ticked" : "-")
                   .arg(Form::menu("mnuVAnalysis")->isEnabled() ? "enabled" : "-")
                   .arg(ctl<QCheckBox>("chkRunTA")->isChecked() ? "ticked" : "-")
                   .arg(ctl<QCheckBox>("ChkCVp")->isChecked() ? "ticked" : "-");
      // The run is under way: the button offers Stop, which the test must not see pressed.
      ctl<QPushButton>("cmdRun")->setText("Stop");
    });
    setTwipsGeometry(0, 0, 6000, 4800);
  }
  QStringList steps;
};

// A grid window that cannot come up.
class BrokenGrid : public sp::StandaloneGrid {
 public:
  void showSensorLevel() override { rt::Raise(rt::ErrOutOfMemory, "Out of memory"); }
  void tickCviFile() override { ADD_FAILURE() << "ticked after a failed show"; }
};

class StandaloneTestTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    instrument.install();
    gComponentStatus[size_t(ComponentIndex::SignalProcessor)] = ComponentStatusCode::Installed;
    main();
    WireStandaloneTest();
    gUserPriviledges |= UserRight::Service;  // the Test menu's commands need it
  }
  void TearDown() override {
    sp::SetStandaloneGrid(nullptr);
    sp::SetStandaloneMain(nullptr);
    ui::Forms::unloadAll();
    instrument.remove();
    AppTest::TearDown();
  }
  static StandaloneMain& main() { return ui::Forms::get<StandaloneMain>(); }
  static frmSignalProcessor& sp() { return ui::Forms::get<frmSignalProcessor>(); }
  static QAction* item() { return sp().menu("mnuTSignalProcessorStandaloneTest"); }
  bool cviFileWritten() const {
    return QFileInfo::exists(programFolder() + "/cviTest.csv") || QFileInfo::exists(programFolder() + "/CviTest.csv");
  }
  SimulatedInstrument instrument;
};

}  // namespace

TEST_F(StandaloneTestTest, TheSetUpComesBeforeTheRunAndTheSecondClickOnlyUnticks) {
  ASSERT_TRUE(item()->isEnabled());
  ui::Forms::get<frmGrid>().mnuVAttenuation_Click();
  ui::Forms::get<frmGrid>().hide();
  item()->trigger();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "Remove Connector cable and plug in test connector on top of Signal Processor card");
  EXPECT_EQ(op->asked()[0].style, prompts::OKOnly);
  EXPECT_EQ(main().steps, QStringList({"ChkCVp_Click",
                                       "Run: sound speed Off, grid shown, CVI file ticked, analysis enabled, RTA -, "
                                       "CVI ticked"}));
  EXPECT_TRUE(item()->isChecked());
  EXPECT_FALSE(ui::Forms::get<frmGrid>().view("graSensorLevel")->isHidden());
  EXPECT_TRUE(ui::Forms::get<frmGrid>().view("graColloidAttenuation")->isHidden());
  EXPECT_FALSE(cviFileWritten());  // no header lines from the test

  // During the run: the tick comes off, nothing else happens.
  item()->trigger();
  EXPECT_FALSE(item()->isChecked());
  EXPECT_EQ(main().steps.size(), 2);
  EXPECT_EQ(main().ctl<QPushButton>("cmdRun")->text(), "Stop");
  EXPECT_EQ(op->asked().size(), 1u);
}

TEST_F(StandaloneTestTest, ACviBoxTickedBeforeRebuildsNoGridTable) {
  {
    ui::InitGuard quiet(main());
    main().ctl<QCheckBox>("ChkCVp")->setChecked(true);
  }
  item()->trigger();
  ASSERT_EQ(main().steps.size(), 1);
  EXPECT_TRUE(main().steps[0].startsWith("Run: "));
}

TEST_F(StandaloneTestTest, AGridWindowThatCannotBeShownLeavesNoRunAndNoTick) {
  BrokenGrid broken;
  sp::SetStandaloneGrid(&broken);
  expectReports(1);
  item()->trigger();
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedureText, ".mnuTSignalProcessorStandaloneTest_Click");
  EXPECT_FALSE(item()->isChecked());
  EXPECT_TRUE(main().steps.isEmpty());
  EXPECT_TRUE(main().ctl<QCheckBox>("chkRunTA")->isChecked());
  EXPECT_FALSE(main().Form::menu("mnuVAnalysis")->isEnabled());
}
