/*
 * Tests the setup editor FrmMeasProt, from the ticked property boxes to the committed protocol m.
 * Loading the editor builds a working copy, mEdit, out of m and the presets; leaving a row stores
 * the row texts there; OK carries the copy to m, and Cancel drops it. CommitMeasurementSelection
 * loads and commits in one go without showing the editor. Status words combine a mode number in
 * the low bits with 0x20 for changed values and, for the whole protocol, 0x80 for a file
 * destination.
 */
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "protocol/ProtocolTestSupport.h"
#include "platform/Clock.h"
#include "protocol/SetupRows.h"
#include "state/reduction/ReductionParams.h"
#include "state/run/ProtocolStrings.h"

namespace {

using SetupEditorTest = ProtocolTest;

// The first commit after start-up: every ticked property gets a new grid, filled from the
// "Normal" preset, and the commit derives the rest.
TEST_F(SetupEditorTest, FirstCommitFillsTheChosenGridsFromTheNormalPreset) {
  tick({"ChkAttenuation", "ChkCVp"});
  repeat("2.5");
  // Leftovers of an earlier run are planted here so that their removal by the commit can be seen.
  ProtocolStrings(0) = "old";
  m.RawDataText = "left by a run";
  CommitMeasurementSelection();

  EXPECT_EQ(openEditor(), nullptr);  // committed and unloaded
  EXPECT_EQ(m.Snum, 2);
  EXPECT_EQ(m.NomParamStatus, 0x41);
  EXPECT_EQ(m.RepeatCount, 2);
  EXPECT_EQ(m.DataPlace, 1);
  EXPECT_EQ(m.CurrentGrid, 0);
  EXPECT_TRUE(m.RawDataText.isEmpty());
  const GridRecord& a = GridDef(1);
  EXPECT_EQ(a.param, 1);
  EXPECT_EQ(a.ParamStatus, 1);
  EXPECT_EQ(a.flo, 3.0f);
  EXPECT_EQ(a.SNMin, 35);
  EXPECT_NEAR(a.glo, 0.325, 1e-6);
  const GridRecord& c = GridDef(2);
  EXPECT_EQ(c.param, 3);
  EXPECT_EQ(c.fhi, 3.4f);
  EXPECT_EQ(c.gnum, 3);
  EXPECT_EQ(::Test, 33);
  EXPECT_EQ(ProtocolStrings(0), ",,,,,,");
  auto* names = main().ctl<QComboBox>("CmbProtoName", 0);
  ASSERT_EQ(names->count(), 1);
  EXPECT_EQ(names->currentText(), ",,,,,,");
  EXPECT_EQ(main().ctl<QGroupBox>("fraExperiment")->title(), "Experiment- Normal Mode");
  // Index 0 just pads the list, as the parameters are compared from 1 to 14; entry 13 repeats the
  // grid's CCMin, 0.9.
  const float expected[15] = {0, 3, 20, 1, 35, -120, 180, 60, 100, 1, 20, 3, 1, 0.9f, 3};
  for (int i = 1; i <= 14; ++i) EXPECT_EQ(DataReductionParams(i), expected[i]) << i;
  EXPECT_EQ(DataReductionParams(13), a.CCMin);
}

TEST_F(SetupEditorTest, NothingTickedLeavesNoGridAndModeNormal) {
  // Mode 3 with the changed mark 0x20; with no grid left, the status must fall back to plain mode
  // 1.
  m.NomParamStatus = 0x23;
  tick({});
  CommitMeasurementSelection();
  EXPECT_EQ(m.Snum, 0);
  EXPECT_EQ(m.NomParamStatus, 1);
  EXPECT_EQ(main().ctl<QGroupBox>("fraExperiment")->title(), "Experiment- Normal Mode");
}

TEST_F(SetupEditorTest, RepeatCountIsTheRoundedLeadingNumber) {
  tick({"ChkAttenuation"});
  // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Blanks inside the number
  // are skipped, making 10 of " 1 0", and text without a leading number counts as 0.
  for (auto [text, count] : {std::pair{"2.5", 2}, {"3.5", 4}, {"abc", 0}, {" 1 0", 10}}) {
    repeat(text);
    CommitMeasurementSelection();
    EXPECT_EQ(m.RepeatCount, count) << text;
  }
}

// Loading takes over the grid m has for each chosen property (the last of several) and
// marks the rest for the preset.
TEST_F(SetupEditorTest, LoadMatchesGridsByProperty) {
  m.Snum = 2;
  m.NomParamStatus = 3;
  m.GridDef(1) = GridRecord{};
  m.GridDef(1).param = 1;
  m.GridDef(1).fnum = 5;
  m.GridDef(2) = m.GridDef(1);
  m.GridDef(2).fnum = 7;
  m.GridDef(2).ParamStatus = 0x23;
  tick({"ChkAttenuation", "ChkConductivity"});
  FrmMeasProt& f = editor();
  const MeasurementProtocol& e = FrmMeasProt::mEdit;
  EXPECT_EQ(e.Snum, 2);
  EXPECT_EQ(e.GridDef(1).fnum, 7);            // the later attenuation row
  EXPECT_EQ(e.GridDef(1).ParamStatus, 0x23);  // defined: kept while loading
  EXPECT_EQ(e.GridDef(2).param, 2);
  EXPECT_EQ(e.GridDef(2).ParamStatus, 3);  // was NotDefined: filled by "Faster"
  // The changed mark of one grid passes up to the protocol: mode 3 plus 0x20.
  EXPECT_EQ(e.NomParamStatus, 0x23);
  EXPECT_TRUE(f.OptSetupMode(3)->isChecked());
  EXPECT_EQ(FrmMeasProt::backColor(f.OptSetupMode(3)), setupcolour::LightYellow);
  EXPECT_EQ(FrmMeasProt::backColor(f.FraSetup()), setupcolour::LightYellow);  // status 0x23 > 4
  EXPECT_EQ(f.cmbParam()->count(), 2);
  EXPECT_EQ(f.cmbParam()->currentText(), "Attenuation");
  EXPECT_FALSE(f.FraSetup()->isHidden());

  // Cancel leaves m as it was; reopening shows m's grids again.
  f.cmbValue(2)->setEditText("9");
  // This stores 9 in mEdit; the 7 in m must survive because Cancel does not copy the edit back.
  f.cmbValue_LostFocus(2);
  ui::press(f.ctl<QPushButton>("Cancel"));
  EXPECT_EQ(m.GridDef(2).fnum, 7);
  EXPECT_EQ(editor().cmbValue(2)->currentText(), " 7");
}

// Numbers taken from the grid are shown with a blank in place of a plus sign and no zero before
// the point, as in " .325", while the list entries keep their own form such as 0.300. Which rows
// are visible depends on the grid's property.
TEST_F(SetupEditorTest, RowsShowTheGridInTheBlankSignedForm) {
  tick({"ChkAttenuation", "ChkCVp"});
  FrmMeasProt& f = editor();
  const struct {
    int row;
    const char* text;
  } rows[] = {{0, " 3"}, {1, " 99.5"}, {5, " .325"}, {12, " .1"}, {24, "-120"}, {30, " .9"}};
  for (const auto& r : rows) EXPECT_EQ(f.cmbValue(r.row)->currentText(), r.text) << r.row;
  EXPECT_TRUE(f.cmbValue(18)->isHidden());
  EXPECT_FALSE(f.cmbValue(17)->isHidden());
  EXPECT_EQ(f.cmbValue(5)->itemText(0), "0.300");
  EXPECT_EQ(f.cmbValue(5)->itemText(20), "0.800");
  EXPECT_EQ(f.ctl<QLabel>("LblValue", 33)->text(), "Bimodal Threshold,");
  f.cmbParam()->setCurrentIndex(1);  // the CVI grid
  EXPECT_FALSE(f.cmbValue(13)->isHidden());
  EXPECT_TRUE(f.cmbValue(5)->isHidden());
  EXPECT_FALSE(f.ctl<QLabel>("LblValue", 21)->isHidden());
  EXPECT_TRUE(f.ctl<QLabel>("LblValue", 26)->isHidden());
}

struct EntryCase {
  int row;
  const char* typed;
  const char* shown;     // the row's text after leaving it
  const char* message;   // empty: no box
  // Compared exactly with the value in the record, so fractions are written as floats: 0.1f
  // widened to double is not the same number as 0.1.
  double stored;
};

// Leaving a row holds its entry to the row's limits, and any change marks the grid.
TEST_F(SetupEditorTest, LeavingARowChecksItsLimitsAndStoresIt) {
  // An entry beyond a limit is replaced by that limit: empty counts as 0 and becomes 1, and 25
  // becomes 20. Entries within the limits keep their text though just the number is stored, so
  // "12abc" gives 12 and "1 5" gives 15. The mask's lower limit of -1E-38 ends up as 0 in the
  // record.
  const EntryCase cases[] = {
      {0, "0", "1", "Lowest Frequency must be => than 1", 1},
      {0, "", "1", "Lowest Frequency must be => than 1", 1},
      {6, "25", "20", "Largest Gap, mm must be =< than 20", 20},
      {19, "-1", "-1E-38", "Gap mask must be => than -1E-38", 0},
      {19, "3E9", "2147483647", "Gap mask must be =< than 2147483647", 2147483647},
      {16, "2 - Fixed", "2 - Fixed", "", 2},
      {7, "12abc", "12abc", "", 12},
      {7, "1 5", "1 5", "", 15},
      {15, "0.1", "0.1", "", 0.1f},
      {27, "0.05", "0.05", "", 0.05f},
      {29, "0.1", "0.1", "", 0.1f},
      {15, "0", "0.1", "Max Integration Time, s must be => than 0.1", 0.1f},
  };
  tick({"ChkAttenuation"});
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " '" << c.typed << "'");
    // Cancel at the end of each pass discards the edit, so the next case starts again from m.
    FrmMeasProt& f = editor();
    op->clear();
    f.cmbValue(c.row)->setEditText(c.typed);
    f.cmbValue_LostFocus(c.row);
    EXPECT_EQ(f.cmbValue(c.row)->currentText(), c.shown);
    if (*c.message) {
      ASSERT_EQ(op->asked().size(), 1u);
      EXPECT_EQ(op->asked()[0].text, c.message);
      EXPECT_EQ(op->asked()[0].title, "Invalid Setup Parameter");
      EXPECT_EQ(op->asked()[0].style, prompts::OKOnly | prompts::Information);
    } else {
      EXPECT_TRUE(op->asked().empty());
    }
    const GridRecord& g = FrmMeasProt::mEdit.GridDef(1);
    EXPECT_EQ(RowValue(g, c.row), c.stored);
    EXPECT_EQ(g.ParamStatus, 1 | 0x20);
    // Row 10 displays the status word in decimal: 1 + 0x20 is 33.
    EXPECT_EQ(f.cmbValue(10)->currentText(), "33");
    EXPECT_TRUE(FrmMeasProt::mEdit.NomParamStatus & 0x20);
    EXPECT_EQ(FrmMeasProt::backColor(f.FraSetup()), setupcolour::LightYellow);
    ui::press(f.ctl<QPushButton>("Cancel"));
  }
}

TEST_F(SetupEditorTest, RetypingTheShownValueWithoutItsBlankIsAChange) {
  tick({"ChkAttenuation"});
  FrmMeasProt& f = editor();
  f.cmbValue_LostFocus(3);
  EXPECT_EQ(FrmMeasProt::mEdit.GridDef(1).ParamStatus, 1);  // nothing changed yet
  // Texts are compared, not numbers, so dropping the blank in front of 18 sets the changed mark
  // although the value is equal: 1 becomes 33.
  f.cmbValue(2)->setEditText("18");
  f.cmbValue_LostFocus(2);
  EXPECT_EQ(FrmMeasProt::mEdit.GridDef(1).ParamStatus, 33);
}

TEST_F(SetupEditorTest, ListChoicesAdjustTheirNeighbourRows) {
  tick({"ChkAttenuation"});
  FrmMeasProt& f = editor();
  // Choosing Fixed collapses the gap range to a single 5.000, so the count in row 7 drops to 1;
  // going back to Normal brings 0.325 and 18.
  f.cmbValue(16)->setCurrentIndex(2);  // "2 - Fixed"
  EXPECT_EQ(f.cmbValue(5)->currentText(), "5.000");
  EXPECT_EQ(f.cmbValue(6)->currentText(), "5.000");
  EXPECT_EQ(f.cmbValue(7)->currentText(), "1");
  EXPECT_EQ(f.cmbValue(31)->currentText(), "1");
  f.cmbValue(16)->setCurrentIndex(0);  // "0 - Normal"
  EXPECT_EQ(f.cmbValue(5)->currentText(), "0.325");
  EXPECT_EQ(f.cmbValue(7)->currentText(), "18");
  EXPECT_EQ(f.cmbValue(31)->currentText(), "3");
  f.cmbValue(21)->setCurrentIndex(0);  // "0 -No" still makes a single point
  for (int row : {0, 1, 5, 6}) EXPECT_EQ(f.cmbValue(row)->currentText(), "10") << row;
  for (int row : {2, 7, 31}) EXPECT_EQ(f.cmbValue(row)->currentText(), "1") << row;
  // Only the texts change until a row is left.
  EXPECT_EQ(FrmMeasProt::mEdit.GridDef(1).flo, 3.0f);
  // Leaving one row stores the texts of others too: row 21 is left, yet flo from row 0 and gnum
  // from row 7 are updated.
  f.cmbValue_LostFocus(21);
  EXPECT_EQ(FrmMeasProt::mEdit.GridDef(1).flo, 10.0f);
  EXPECT_EQ(FrmMeasProt::mEdit.GridDef(1).gnum, 1);
}

// The operator's own path: type into a row, click OK; the row is stored as it loses the
// focus and the commit takes it.
TEST_F(SetupEditorTest, OkByTheOperatorCommitsTheRowBeingEdited) {
  tick({"ChkAttenuation"});
  FrmMeasProt& f = editor();
  f.show();
  // The row is to be stored by a genuine focus change, which needs an active window, so the editor
  // is shown and activated before the click.
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.cmbValue(13)->setFocus(Qt::TabFocusReason);
  f.cmbValue(13)->setEditText("55");
  QTest::mouseClick(f.ctl<QPushButton>("OK"), Qt::LeftButton);
  EXPECT_EQ(m.GridDef(1).SNTarget, 55);
  EXPECT_EQ(m.NomParamStatus & 0x20, 0x20);
  EXPECT_EQ(main().ctl<QGroupBox>("fraExperiment")->title(), "Experiment- Normal Mode-Modified");
}

TEST_F(SetupEditorTest, ChoosingAModeAfterLoadingRefillsEveryGrid) {
  tick({"ChkAttenuation"});
  CommitMeasurementSelection();
  FrmMeasProt& f = editor();
  f.cmbDataPlace()->setCurrentIndex(2);
  f.cmbValue(13)->setEditText("55");
  f.cmbValue_LostFocus(13);
  f.OptSetupMode(4)->setChecked(true);  // "Fastest"
  const MeasurementProtocol& e = FrmMeasProt::mEdit;
  // A newly chosen mode discards the changed mark, the typed 55 and the file destination. The
  // grid's own status is 3 here while the protocol's is 4, so the two mode numbers may differ.
  EXPECT_EQ(e.NomParamStatus, 4);
  EXPECT_EQ(e.DataPlace, 1);
  EXPECT_EQ(e.GridDef(1).SNTarget, 40);
  EXPECT_EQ(e.GridDef(1).gnum, 3);
  EXPECT_EQ(e.GridDef(1).ParamStatus, 3);
  EXPECT_EQ(f.cmbValue(7)->currentText(), " 3");
  EXPECT_EQ(f.ctl<QGroupBox>("FraSetupMode")->property("Tag").toString(), " 4");
  EXPECT_EQ(FrmMeasProt::backColor(f.OptSetupMode(1)), setupcolour::WindowBackground());
  ui::press(f.ctl<QPushButton>("OK"));
  EXPECT_EQ(main().ctl<QGroupBox>("fraExperiment")->title(), "Experiment- Fastest Mode");
  // A double click applies the mode again.
  FrmMeasProt& g = editor();
  g.cmbValue(13)->setEditText("55");
  g.cmbValue_LostFocus(13);
  // The button is already checked, so checking it again would emit no toggle signal; the double
  // click reapplies the preset.
  g.OptSetupMode_DblClick(4);
  EXPECT_EQ(FrmMeasProt::mEdit.GridDef(1).SNTarget, 40);
}

TEST_F(SetupEditorTest, DestinationListMarksAndShowsTheFileFormat) {
  tick({"ChkAttenuation"});
  FrmMeasProt& f = editor();
  f.show();
  f.OptSetupMode(2)->setChecked(true);  // a mode chosen: the start-up's NotDefined mark goes
  EXPECT_TRUE(f.LstTxtFileFormat()->isHidden());
  // Selecting the file sets 0x80, shows the format list and turns the mode button yellow; going
  // back to entry 1 undoes all three.
  f.cmbDataPlace()->setCurrentIndex(2);  // "Excel File"
  EXPECT_EQ(FrmMeasProt::mEdit.DataPlace, 2);
  EXPECT_EQ(FrmMeasProt::mEdit.NomParamStatus & 0x80, 0x80);
  EXPECT_FALSE(f.LstTxtFileFormat()->isHidden());
  EXPECT_EQ(FrmMeasProt::backColor(f.OptSetupMode(2)), setupcolour::LightYellow);
  f.LstTxtFileFormat()->setCurrentRow(1);
  EXPECT_EQ(FrmMeasProt::mEdit.TxtFileFormat, 1);
  f.cmbDataPlace()->setCurrentIndex(1);
  EXPECT_EQ(FrmMeasProt::mEdit.NomParamStatus & 0x80, 0);
  EXPECT_TRUE(f.LstTxtFileFormat()->isHidden());
  EXPECT_EQ(FrmMeasProt::backColor(f.OptSetupMode(2)), setupcolour::MidGreen);
}

// Replacing the protocol under a running measurement would change the grids it steps through.
TEST_F(SetupEditorTest, ACommitDuringAMeasurementIsRefused) {
  tick({"ChkAttenuation"});
  RunMode = kRunModeExperimentLoop;
  CommitMeasurementSelection();
  EXPECT_EQ(m.Snum, 0);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].title, "Measurement Setup Parameters");
  EXPECT_EQ(openEditor(), nullptr);  // loaded unseen, so nothing stays open

  // Opened by the operator, the editor survives a refused OK, and the same window commits once
  // RunMode is back at 0.
  FrmMeasProt& f = editor();
  f.show();
  ui::press(f.ctl<QPushButton>("OK"));
  EXPECT_EQ(m.Snum, 0);
  EXPECT_EQ(openEditor(), &f);  // the operator can still cancel or wait for the run
  RunMode = 0;
  ui::press(f.ctl<QPushButton>("OK"));
  EXPECT_EQ(m.Snum, 1);
}

TEST_F(SetupEditorTest, TheMenuItemShowsTheEditorModally) {
  tick({"ChkAttenuation"});
  bool disabledWhileOpen = false;
  // The operator, looking at the screen now and then: OK once the editor is up.
  clk::Timer operatorLooks;
  operatorLooks.setInterval(100);
  // Runs while the modal editor holds up the emit below. The timer is stopped before OK is pressed
  // so that it cannot fire again, and the menu state is read first because the item is enabled
  // again once the editor closes.
  QObject::connect(&operatorLooks, &clk::Timer::timeout, [&] {
    FrmMeasProt* f = openEditor();
    if (!f || !f->isVisible() || !f->IgnoreSetup) return;
    operatorLooks.setEnabled(false);
    disabledWhileOpen = !main().menu("mnuSetupParameters")->isEnabled();
    ui::press(f->ctl<QPushButton>("OK"));
  });
  operatorLooks.setEnabled(true);
  // Returns after the editor has been closed, so the lambda's result is ready for the checks that
  // follow.
  emit main().menu("mnuSetupParameters")->menu()->aboutToShow();  // a click on the menu-bar entry
  EXPECT_TRUE(disabledWhileOpen);
  EXPECT_TRUE(main().menu("mnuSetupParameters")->isEnabled());
  EXPECT_EQ(m.Snum, 1);
}

TEST_F(SetupEditorTest, RightClickOnTheExpertFrameOpensTheFileMenu) {
  tick({"ChkAttenuation"});
  FrmMeasProt& f = editor();
  f.show();
  QMenu* file = f.menu("mnuFile")->menu();
  // The first argument is the mouse button: 1 leaves the menu closed, 2 opens it without waiting
  // for a choice.
  f.FraSetup_MouseUp(1, 0, 10, 10);
  EXPECT_FALSE(file->isVisible());
  f.FraSetup_MouseUp(2, 0, 10, 10);
  EXPECT_TRUE(file->isVisible());
  file->close();
}

}  // namespace
