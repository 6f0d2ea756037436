// The constants editor: its rows, marks and messages as plain functions, then the window's
// load check, edits in the toolkit's focus order, Default, Save, Cancel and Print.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTest>
#include <cmath>
#include <map>

#include "calibration/ConstantsEditor.h"
#include "state/calibration/InstrumentConstants.h"
#include "calibration/frmCalibration.h"
#include "core/MainFace.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "support/FocusDriver.h"
#include "support/MainWindowFixture.h"

namespace {

// Checks the row, limit and entry functions on plain values, then works a loaded editor through
// its own controls. The fixture fills the global IC with defaults before each test, so a test
// changes IC first and then loads the editor, which checks the constants as it loads. Edits land
// in working values, read back through workValue, and IC and the file take them on Save. Answers
// to message boxes are queued in op before the button is pressed, and op keeps the boxes shown for
// the checks that follow.
const QString TAB = QStringLiteral("\t");

// Both limits count as inside. The nextafter cases are the closest floats beyond them, so a check
// that allowed any tolerance, or refused the limit itself, would fail here.
TEST(ConstantRows, TextMarkAndIndexAtAndAroundTheLimits) {
  const float lo = 0.00015f, hi = 0.0008f;  // "Acoustic sensor  Gap Stop, m"
  const struct {
    float v;
    bool marked;
  } cases[] = {
      {lo, false},
      {hi, false},
      {std::nextafter(lo, 0.0f), true},
      {std::nextafter(hi, 1.0f), true},
      {0.0003f, false},
      {std::nanf(""), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    // The NaN case needs care: every ordered comparison with NaN is false, so a test of the form v
    // < lo or v > hi alone would pass it as inside.
    EXPECT_EQ(OutsideLimits(c.v, lo, hi), c.marked);
    const QString row = ConstantRowText(1, "Acoustic sensor  Gap Stop, m", c.v, lo, hi);
    EXPECT_EQ(row.section(TAB, 3, 3).endsWith("  #####"), c.marked) << row.toStdString();
    EXPECT_EQ(RowIndex(row), 1);
  }
  // A row is tab-separated: name, value, minimum, maximum followed by the mark or two blanks, an
  // empty field, and the index padded to at least two digits. RowIndex reads the "07" back as 7.
  EXPECT_EQ(ConstantRowText(7, "Acoustic sensor  Residual limit", 3, 0.05f, 100),
            "Acoustic sensor  Residual limit\t3.000E+00\t5.000E-02\t1.000E+02  \t\t07");
  // The open range of IC(28) holds anything the editor can hold.
  for (float v : {1E37f, -1E37f, 1E38f, -1E38f, 0.0f}) EXPECT_FALSE(OutsideLimits(v, kICOpenMinimum, kICOpenMaximum)) << v;
  // A three-digit index must survive whole; the two-digit padding is a minimum width, not a cut.
  EXPECT_EQ(RowIndex(ConstantRowText(178, "Porous material, Porosity of voids in sediment", 39, 25, 45)), 178);
  // Four fields leave no place for an index, and the answer is then "none" rather than 0, so a
  // foreign row cannot be taken for a constant.
  EXPECT_EQ(RowIndex("a\tb\tc\td"), std::nullopt);
}

TEST(ConstantRows, EntriesAndTheLimitsMessage) {
  const struct {
    const char* text;
    std::optional<float> v;
  } entries[] = {{"1.1", 1.1f}, {" 12abc", 12.0f}, {"abc", 0.0f}, {"", 0.0f}, {"-2.5E-3", -0.0025f},
                 {"1E39", std::nullopt}, {"-3.5E38", std::nullopt}, {"1E400", std::nullopt}};
  // An entry is read from its leading number: " 12abc" gives 12, and text without a number gives
  // 0. Only a number beyond the range of a float, about 3.4E38, has no value; 1E400 would not even
  // fit a double.
  for (const auto& e : entries) EXPECT_EQ(EntryValue(e.text), e.v) << e.text;
  EXPECT_EQ(LimitsMessage("Temperature probe Response", 0.7f, 1.3f),
            "Temperature probe Response\nmust be greater than or equal to 0.7 and less than or equal to1.3");
  // The edit box uses this short form, while the rows show the same constant in a fixed format
  // such as 2.200E-06.
  EXPECT_EQ(ConstantValueText(2.2E-6f), "2.2E-06");
  EXPECT_EQ(ConstantValueText(0.5f), "0.5");
}

class ConstantsEditorTest : public AppTest {
 protected:
  // IC is shared by all tests in the program, so without this reset a constant changed by one test
  // would reach the next one's load check.
  void SetUp() override {
    AppTest::SetUp();
    IC = DefaultConstants();
  }
  // The printer is set on the class and not on a window, so unloading the editor does not remove
  // it; a callback left behind would hold references to a finished test's locals.
  void TearDown() override {
    ui::Forms::unloadAll();
    frmCalibration::SetWindowPrinter(nullptr);
    AppTest::TearDown();
  }
  // Loads the editor on first use, which runs its load check, so IC must be prepared before the
  // first call. loaded() below only looks and gives null when no editor is open.
  static frmCalibration& editor() { return ui::Forms::get<frmCalibration>(); }
  static frmCalibration* loaded() { return ui::Forms::loaded<frmCalibration>(); }
  // Rows stand in name order, so a constant is found by the index in its row text. A constant that
  // is not listed gives -1, and rowText must not be asked for one, as the list has no item there.
  static int rowOf(int k) {
    QListWidget* list = editor().List1();
    for (int r = 0; r < list->count(); ++r)
      if (RowIndex(list->item(r)->text()) == k) return r;
    return -1;
  }
  static QString rowText(int k) { return editor().List1()->item(rowOf(k))->text(); }
  static std::vector<int> selectedIndices() {
    std::vector<int> out;
    QListWidget* list = editor().List1();
    for (int r = 0; r < list->count(); ++r)
      if (list->item(r)->isSelected()) out.push_back(*RowIndex(list->item(r)->text()));
    return out;
  }
  int checkBoxes() const {
    int n = 0;
    // The comparison counts as 0 or 1, so only the boxes with the title of the constants check add
    // up.
    for (const auto& p : op->asked()) n += p.title == kConstantsCheckTitle;
    return n;
  }
  void clickRow(int row) {
    QListWidget* list = editor().List1();
    // An item scrolled out of view has its rectangle outside the viewport, where a click would
    // miss it; hence the scroll before the position is read.
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    QCoreApplication::processEvents();
  }
};

TEST_F(ConstantsEditorTest, ALoadListsTheShownConstantsInNameOrderAndChecksThem) {
  IC(28) = 1E37f;   // the open range
  IC(32) = -1E30f;  // hidden: never listed, never checked
  frmCalibration& e = editor();
  EXPECT_TRUE(op->asked().empty());
  EXPECT_FALSE(e.chkICErrors()->isChecked());
  EXPECT_TRUE(e.isHidden()) << "a reference loads it hidden";
  EXPECT_FALSE(e.cmdSave()->isEnabled());
  EXPECT_TRUE(e.caption().startsWith("Calibration Constants - "));
  ASSERT_EQ(e.List2()->count(), 1);
  EXPECT_EQ(e.List2()->item(0)->text(), kConstantsHeader);
  int shown = 0;
  // The expected count comes from the constants table itself, so a constant that changes between
  // hidden and shown does not break this check.
  for (const ConstantDef& def : ConstantsTable()) shown += !def.hidden();
  ASSERT_EQ(e.List1()->count(), shown);
  for (int k : {0, 32, 33, 35, 36, 69, 155, 160, 167, 180}) EXPECT_EQ(rowOf(k), -1) << k;
  for (int r = 1; r < e.List1()->count(); ++r)
    EXPECT_LE(QString::compare(e.List1()->item(r - 1)->text(), e.List1()->item(r)->text(), Qt::CaseInsensitive), 0);
  EXPECT_FALSE(rowText(28).contains("#####"));
  EXPECT_EQ(e.List1()->currentRow(), 0);
  // The box's Tag holds the index of the constant being edited, so it must follow the selected
  // row; here that is the first row in name order, whatever its index.
  const int first = *RowIndex(e.List1()->item(0)->text());
  EXPECT_EQ(e.Text1()->text(), ConstantValueText(IC(first)));
  EXPECT_EQ(e.Text1()->property("Tag").toString(), QString::number(first));
}

TEST_F(ConstantsEditorTest, AConstantOutsideItsLimitsIsMarkedAndToldAtEveryLoad) {
  IC(41) = 5;  // "Temperature probe Response", 0.7 to 1.3
  // The unload at the end of each pass makes the next editor() a fresh load. The boxes add up in
  // op, so one is expected after the first pass and two after the second.
  for (int load = 1; load <= 2; ++load) {
    frmCalibration& e = editor();
    EXPECT_EQ(checkBoxes(), load);
    EXPECT_TRUE(e.chkICErrors()->isChecked());
    // The mark follows the upper limit even when that is the limit passed: the value 5 is above
    // 1.3 and the field reads "1.300E+00  #####".
    EXPECT_TRUE(rowText(41).contains("1.300E+00  #####\t\t41"));
    EXPECT_EQ(e.List1()->palette().color(QPalette::Text), QColor(Qt::red));
    ui::Forms::unload<frmCalibration>();
  }
  const prompts::Prompt& box = op->asked().front();
  EXPECT_EQ(box.text, kConstantsCheckText);
  EXPECT_EQ(box.style, prompts::Critical | prompts::OKOnly);
}

TEST_F(ConstantsEditorTest, AnEditInsideTheLimitsIsTakenAndOneOutsideIsRefused) {
  frmCalibration& e = editor();
  FocusDriver focus(e, "cmdPrint");
  const int row = rowOf(41);
  e.List1()->setCurrentRow(row);
  focus.fill("Text1", "1.1");
  EXPECT_TRUE(op->asked().empty());
  EXPECT_FLOAT_EQ(e.workValue(41), 1.1f);
  EXPECT_EQ(IC(41), 1) << "IC changes only on Save";
  EXPECT_TRUE(rowText(41).contains("\t1.100E+00\t"));
  EXPECT_TRUE(e.cmdSave()->isEnabled());

  // A refused entry, then a click on another row: the box, the value kept, the selection back.
  const int other = row == 0 ? 1 : 0;
  focus.enter("Text1");
  focus.type("2");
  // The click both takes the focus from the box and moves the selection, so the refusal has to
  // undo a selection change that is already under way.
  clickRow(other);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, LimitsMessage("Temperature probe Response", 0.7f, 1.3f));
  EXPECT_EQ(op->asked()[0].style, prompts::Information | prompts::OKOnly);
  EXPECT_FLOAT_EQ(e.workValue(41), 1.1f);
  // The list keeps the current row and the selected rows apart, so both are checked; restoring
  // only one would leave the box and the highlighted row on different constants.
  EXPECT_EQ(e.List1()->currentRow(), row);
  EXPECT_EQ(selectedIndices(), std::vector<int>{41});
  EXPECT_EQ(e.Text1()->text(), "1.1");

  // Too large for a single: refused the same way, even in the open range of IC(28).
  op->clear();
  // The open range takes whatever a float can hold, so the size of the entry is the only ground
  // for refusing it here.
  e.List1()->setCurrentRow(rowOf(28));
  focus.fill("Text1", "1E39");
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("Conductivity probe, Aqueous, Extra"));
  EXPECT_EQ(e.workValue(28), 0);
}

TEST_F(ConstantsEditorTest, LeavingTheBoxUnchangedEnablesSaveAndCancelThenAsks) {
  frmCalibration& e = editor();
  FocusDriver focus(e, "cmdPrint");
  // The focus enters and leaves the box with nothing typed, which still counts as an edit: Save
  // becomes available and Cancel asks first.
  focus.enter("Text1");
  focus.leave();
  EXPECT_TRUE(op->asked().empty());
  EXPECT_TRUE(e.cmdSave()->isEnabled());
  op->answer(prompts::No);
  ui::press(e.cmdCancel());
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, kCancelQuestion);
  EXPECT_EQ(op->asked()[0].style, prompts::Question | prompts::YesNo);
  EXPECT_NE(loaded(), nullptr);
  op->answer(prompts::Yes);
  ui::press(e.cmdCancel());
  EXPECT_EQ(loaded(), nullptr);
  // The test's folder starts without a constants file, so its absence shows that Cancel wrote
  // nothing.
  EXPECT_FALSE(QFile::exists(ICFilePath()));
}

// The window opens with the focus in its edit box; leaving it for Cancel with nothing typed
// is no edit, so Cancel right after opening asks nothing.
TEST_F(ConstantsEditorTest, CancelRightAfterOpeningClosesWithoutAsking) {
  frmCalibration& e = editor();
  e.show();
  // Only an active window has a focus widget, so the test waits for activation; otherwise the
  // check that the focus starts in the edit box would fail for the wrong reason.
  QApplication::setActiveWindow(&e);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
  ASSERT_EQ(QApplication::focusWidget(), e.Text1());
  e.cmdCancel()->setFocus(Qt::MouseFocusReason);  // the click on Cancel takes the focus first
  EXPECT_FALSE(e.cmdSave()->isEnabled());
  ui::press(e.cmdCancel());
  EXPECT_TRUE(op->asked().empty());
  EXPECT_EQ(loaded(), nullptr);
}

TEST_F(ConstantsEditorTest, DefaultResetsTheSelectedRowsOnly) {
  // 0.9 differs from the default, which is 1 for constant 41, so a reset row can be told from one
  // left alone.
  for (int k : {41, 42, 43}) IC(k) = 0.9f;
  frmCalibration& e = editor();
  QListWidget* list = e.List1();
  const struct {
    std::vector<int> selected;
    int answer;
    std::vector<int> reset;
  } cases[] = {{{}, prompts::OK, {}}, {{42}, prompts::Cancel, {}}, {{42}, prompts::OK, {42}}, {{41, 43}, prompts::OK, {41, 43}}};
  // The expected values carry over from case to case: 42, reset in the third case, must still hold
  // its default in the fourth, when 41 and 43 follow.
  std::map<int, float> expected = {{41, 0.9f}, {42, 0.9f}, {43, 0.9f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected.size());
    // An earlier case has left Save enabled, so it is switched off again for this case to show
    // that Default itself enables it.
    e.cmdSave()->setEnabled(false);
    list->clearSelection();
    for (int k : c.selected) list->item(rowOf(k))->setSelected(true);
    op->clear();
    op->answer(c.answer);
    ui::press(e.cmdDefault());
    ASSERT_EQ(op->asked().size(), 1u);
    EXPECT_EQ(op->asked()[0].text, kDefaultQuestion);
    EXPECT_EQ(op->asked()[0].style, prompts::Question | prompts::OKCancel);
    for (int k : c.reset) expected[k] = ConstantsTable()[size_t(k)].defaultValue;
    for (const auto& [k, v] : expected) {
      EXPECT_EQ(e.workValue(k), v) << k;
      EXPECT_TRUE(rowText(k).contains("\t" + rt::Format(double(v), "0.000E+00") + "\t")) << k;
    }
    EXPECT_TRUE(e.cmdSave()->isEnabled()) << "with either answer";
  }
  EXPECT_EQ(IC(41), 0.9f) << "IC changes only on Save";
}

class ConstantsEditorSaveTest : public ConstantsEditorTest {
 protected:
  void SetUp() override {
    ConstantsEditorTest::SetUp();
    main = &ui::Forms::get<BareMainWindow>();
    // The observer captures this fixture, so TearDown must remove it before the fixture is
    // destroyed.
    SetMainStatusObserver([this](const QString& t) { statuses << t; });
  }
  void TearDown() override {
    SetMainStatusObserver(nullptr);
    ConstantsEditorTest::TearDown();
  }
  // The values read from the file count from 0, so constant k stands at k - 1, unlike IC and the
  // constants table, which are indexed by k itself.
  float stored(int k) const { return ReadConstantsFile(ICFilePath()).values.at(size_t(k - 1)); }
  BareMainWindow* main = nullptr;
  QStringList statuses;
};

TEST_F(ConstantsEditorSaveTest, SaveWithConstantsOutsideAsksAndNoKeepsEverything) {
  IC(41) = 5;
  frmCalibration& e = editor();
  // Nothing has been edited yet, so Save is still disabled and a press would do nothing without
  // this.
  e.cmdSave()->setEnabled(true);
  // Drops the box that the load check has just shown for IC(41), so that the one counted next is
  // the question from Save.
  op->clear();
  op->answer(prompts::No);
  ui::press(e.cmdSave());
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, kSaveWithErrorsQuestion);
  EXPECT_EQ(op->asked()[0].style, prompts::Question | prompts::YesNo);
  EXPECT_NE(loaded(), nullptr);
  EXPECT_FALSE(QFile::exists(ICFilePath()));

  op->answer(prompts::Yes);
  main->ctl<QCheckBox>("ChkCVp")->setChecked(true);
  e.List1()->setCurrentRow(rowOf(42));
  e.Text1()->setText("1.5");
  // Called directly in place of a focus change; this is the step that takes the typed text into
  // the working values.
  e.Text1_LostFocus();
  ui::press(e.cmdSave());
  EXPECT_EQ(loaded(), nullptr);
  EXPECT_EQ(IC(42), 1.5f);
  EXPECT_EQ(IC(41), 5) << "saved as it is";
  EXPECT_EQ(stored(41), 5);
  EXPECT_EQ(stored(42), 1.5f);
  EXPECT_TRUE(statuses.contains(kSavingStatus));
  EXPECT_FALSE(main->ctl<QCheckBox>("ChkCVp")->isChecked());
}

TEST_F(ConstantsEditorSaveTest, AFileThatCannotBeWrittenKeepsICAndTheEditorOpen) {
  // A folder where the file should be cannot be written over, whoever runs the test.
  ASSERT_TRUE(QDir().mkpath(ICFilePath()));
  frmCalibration& e = editor();
  e.List1()->setCurrentRow(rowOf(42));
  e.Text1()->setText("1.5");
  e.Text1_LostFocus();
  expectReports(1);
  ui::press(e.cmdSave());
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedureText, "cmdSave");
  EXPECT_EQ(reports()[0].subtask, "IC.dat");
  // The file is written before IC is changed, or IC is put back on failure; either way IC(42)
  // still holds its default of 0 while the edit survives in the working value.
  EXPECT_EQ(IC(42), 0) << "memory and file agree";
  ASSERT_NE(loaded(), nullptr);
  EXPECT_EQ(e.workValue(42), 1.5f);
  EXPECT_TRUE(e.cmdSave()->isEnabled()) << "the operator may save again";
  // With the folder gone the path can be written again, and the second press saves the same edit
  // without any retyping.
  ASSERT_TRUE(QDir(ICFilePath()).removeRecursively());
  ui::press(e.cmdSave());
  EXPECT_EQ(loaded(), nullptr);
  EXPECT_EQ(stored(42), 1.5f);
}

TEST_F(ConstantsEditorTest, PrintHandsTheWindowToThePrinterAndAFailureGetsAMessage) {
  frmCalibration& e = editor();
  // The fixture leaves no printer set, and that case too ends in a message instead of an error
  // leaving the handler.
  ui::press(e.cmdPrint());
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("The calibration constants could not be printed."));
  int printed = 0;
  frmCalibration::SetWindowPrinter([&](QWidget& w) {
    EXPECT_EQ(&w, &e);
    ++printed;
  });
  op->clear();
  ui::press(e.cmdPrint());
  EXPECT_EQ(printed, 1);
  EXPECT_TRUE(op->asked().empty());
  // An error raised inside the printer is caught by the editor, whose message ends with the
  // error's own text; the window stays open.
  frmCalibration::SetWindowPrinter([](QWidget&) { rt::Raise(rt::ErrDeviceIO, "No printer"); });
  ui::press(e.cmdPrint());
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.endsWith("No printer"));
  EXPECT_NE(loaded(), nullptr);
}

}  // namespace
