/*
 * Checks the experiment design on the main window: the property boxes, the medium offer, the
 * repetitions, the protocol slots and the editors opened for them. A test sets off real controls
 * or calls a design procedure, then reads m, ProtocolStrings, SelectedDimension and the enabled
 * state of the frame and the Run button. Answers to questions are queued on op beforehand, because
 * the questions come up while the control is still handling its click. No titration editor exists
 * unless a test installs the recording one, which logs the calls made to it and hands the design
 * back on OK.
 */
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/CoreState.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "devices/temperature/FrmTempProt.h"
#include "protocol/DesignProtocols.h"
#include "protocol/ExperimentDesign.h"
#include "protocol/ProtocolTestSupport.h"
#include "protocol/TitrationEditor.h"
#include "state/run/ProtocolStrings.h"
#include "sample/MediumOffer.h"
#include "sample/SampleState.h"

namespace {

const QString kOfferTitle = "Intrinsic Attenuation and sound speed of medium not defined!";
const QString kRunTitle = "Measure attenuation and sound speed of medium";

// Stands in for the titration editor: records what the design asks of it, and its OK writes
// the chosen type and point count into the slot of its Tag and gives the design back.
class RecordingTitrationEditor : public TitrationEditorWindow {
 public:
  // The log belongs to the fixture, so the editors of slots 3 and 4 write into one sequence and it
  // can be read whatever becomes of them.
  explicit RecordingTitrationEditor(QStringList& log) : log_(log) {}
  void setTag(const QString& slot) override {
    log_ << "Tag " + slot;
    // pressOK uses this text as the slot number, so the tag must be set before OK; an empty text
    // would convert to 0 and write slot 0.
    tag_ = slot;
  }
  void setCaption(const QString& caption) override { log_ << "Caption " + caption; }
  void show() override { log_ << "Show"; }
  void chooseType(int index) override {
    log_ << QString("Type %1").arg(index);
    type_ = index;
  }
  void choosePoints(int index) override {
    log_ << QString("Points %1").arg(index);
    points_ = index;
  }
  void pressOK() override {
    log_ << "OK";
    static const QStringList types = {"None", "pH Stat", "pH ramp", "ml", "meq", "time"};
    static const QStringList points = {"1", "2", "3", "5", "7", "11", "20", "50", "100", "200", "500"};
    QStringList fields(kTitrationFieldCount);
    // value() gives an empty text for an index outside the list, where operator[] would be out of
    // bounds.
    fields[0] = types.value(type_);
    // The point count stands in two fields, counted from zero here, so they are the 4th and the
    // 51st. choosePoints(1) writes "2" into both.
    fields[3] = fields[50] = points.value(points_);
    ProtocolStrings(tag_.toInt()) = JoinTitrationFields(fields);
    // Opening an editor disables the frame and the Run button, and giving them back is the
    // editor's part. Without these two calls the design would stay locked after OK.
    MainWidget<QWidget>(MainCtl::fraExperiment)->setEnabled(true);
    MainWidget<QWidget>(MainCtl::cmdRun)->setEnabled(true);
  }

 private:
  QStringList& log_;
  QString tag_;
  int type_ = 0, points_ = 0;
};

// Starts each test from the initial design with an empty list of prompts, and offers helpers to
// reach controls by name and to set up a medium that triggers the offer.
class ExperimentDesignTest : public ProtocolTest {
 protected:
  void SetUp() override {
    ProtocolTest::SetUp();
    // No editor unless a case installs one, whatever an earlier test or the wiring left.
    SetTitrationEditorMaker(nullptr);
    // Needs the main window from the base set-up. The prompts are cleared afterwards, so the tests
    // count just the questions they cause themselves.
    design::SetInitialExperimentDesign();
    op->clear();
    // Counts presses of Run, which is how the tests tell whether the medium offer went on to a
    // measurement.
    QObject::connect(control<QPushButton>("cmdRun"), &QPushButton::clicked, [this] { ++runPresses_; });
  }
  void TearDown() override {
    // The installed maker holds a pointer to this fixture and must be dropped before the fixture
    // is destroyed.
    SetTitrationEditorMaker(nullptr);
    ProtocolTest::TearDown();
  }
  template <class T = QWidget>
  T* control(const QString& name, int index = -1) {
    return main().ctl<T>(name, index);
  }
  QCheckBox* box(const char* name) { return control<QCheckBox>(name); }
  // Asks for the control's own state up to its parent. A plain isEnabled() would also be false
  // when just the surrounding frame is disabled.
  bool enabled(const QString& name) { return control(name)->isEnabledTo(control(name)->parentWidget()); }
  void installEditor() {
    SetTitrationEditorMaker([this] { return std::make_unique<RecordingTitrationEditor>(editorLog_); });
  }
  // A liquid medium whose attenuation is undefined, and a dispersed phase chosen.
  void undefinedMedium(const QString& name = "Dodecane") {
    // Keeps the handlers quiet while the lists are refilled, so that preparing the sample does not
    // itself set off the design's reactions.
    ui::InitGuard quiet(main());
    auto* medium = control<QComboBox>("Medium");
    medium->clear();
    medium->addItem(name);
    medium->setCurrentIndex(0);
    auto* phase = control<QComboBox>("phase_2");
    phase->clear();
    phase->addItems({" none", "Silica"});
    phase->setCurrentIndex(1);
    // A marker: "No" to the offer must leave the 90, "Yes" must empty the box.
    control<QLineEdit>("WEIGHT_G_M")->setText("90");
    MediumAttenuationUndefined = true;
  }
  QString tag(const QString& name, int index) { return control(name, index)->property("Tag").toString(); }

  int runPresses_ = 0;
  QStringList editorLog_;
};

// While the rebuild runs, the frame and the menu item are held off; afterwards the menu item
// follows whether anything is still ticked.
TEST_F(ExperimentDesignTest, EachPropertyBoxRebuildsTheProtocol) {
  QAction* setup = main().menu("mnuSetupParameters");
  bool heldOff = false;
  // The queued call runs when events are processed, which has to happen inside setChecked, in the
  // middle of the rebuild. If the rebuild let no events through, heldOff would still be false at
  // the check.
  QMetaObject::invokeMethod(
      qApp, [&] { heldOff = !enabled("fraExperiment") && !setup->isEnabled(); }, Qt::QueuedConnection);
  box("ChkAttenuation")->setChecked(true);
  EXPECT_TRUE(heldOff);
  EXPECT_EQ(m.Snum, 1);
  EXPECT_EQ(GridDef(1).param, 1);
  // The rebuild goes through the set-up editor without showing it, and must unload it again.
  EXPECT_EQ(ui::Forms::loaded<FrmMeasProt>(), nullptr);
  EXPECT_TRUE(enabled("fraExperiment"));
  EXPECT_TRUE(setup->isEnabled());

  box("ChkCVp")->setChecked(true);
  EXPECT_EQ(m.Snum, 2);
  box("ChkAttenuation")->setChecked(false);
  box("ChkCVp")->setChecked(false);
  EXPECT_EQ(m.Snum, 0);
  EXPECT_TRUE(enabled("fraExperiment"));
  EXPECT_FALSE(setup->isEnabled());  // unticking the last box
  box("chkImpedance")->setChecked(true);
  EXPECT_TRUE(setup->isEnabled());
  box("chkImpedance")->setChecked(false);
  // Impedance was unticked just before, so conductivity is the one property left and takes row 1.
  box("ChkConductivity")->setChecked(true);
  EXPECT_EQ(GridDef(1).param, 2);
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(ExperimentDesignTest, NoMediumOfferWhenItIsNotNeeded) {
  // In each case one condition of the offer fails and the others hold: the undefined flag, a name
  // without the leading "~", or no calibration running, where -1 stands for true.
  const struct {
    const char* why;
    bool undefined;
    const char* medium;
    int16_t calibration;
  } cases[] = {
      {"defined medium", false, "Water", 0},
      {"prototype medium", true, "~Water", 0},
      {"during a calibration", true, "Water", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    undefinedMedium(c.medium);
    // Comes after undefinedMedium, which sets the flag to true itself and would overwrite the
    // case's value.
    MediumAttenuationUndefined = c.undefined;
    CalibrationInProgress = c.calibration;
    box("ChkAttenuation")->setChecked(true);
    EXPECT_TRUE(op->asked().empty());
    EXPECT_EQ(m.Snum, 1);
    // Unticked for the next case: setting a box that is already ticked changes nothing and would
    // run no handler.
    box("ChkAttenuation")->setChecked(false);
  }
}

TEST_F(ExperimentDesignTest, NoToTheMediumOfferChangesNothing) {
  undefinedMedium();
  op->answer(prompts::No);
  box("ChkAttenuation")->setChecked(true);
  ASSERT_EQ(op->asked().size(), 1u);
  const prompts::Prompt& q = op->asked()[0];
  EXPECT_EQ(q.title, kOfferTitle);
  // The low three bits of the style hold the choice of buttons; the mask leaves out the icon and
  // other flags.
  EXPECT_EQ(q.style & 7, prompts::YesNo);
  EXPECT_EQ(q.text, sample::MediumOfferQuestion());
  const QStringList lines = q.text.split("\r\n");
  ASSERT_EQ(lines.size(), 9);
  EXPECT_TRUE(lines[3].isEmpty() && lines[6].isEmpty());
  EXPECT_EQ(lines[8], " Click 'No'  to measure attenuation of the medium later,");

  EXPECT_FALSE(control("WEIGHT_G_M")->isHidden());
  EXPECT_TRUE(enabled("phase_2"));
  EXPECT_EQ(control<QComboBox>("phase_2")->currentText(), "Silica");
  EXPECT_EQ(control<QLineEdit>("WEIGHT_G_M")->text(), "90");
  EXPECT_EQ(ProtocolStrings(4), kStartTitrationProtocol);
  EXPECT_EQ(ProtocolStrings(5), "None,,,1,,,,,,");
  EXPECT_EQ(SelectedDimension, 0);
  // Slot 4 was not marked, which a "Yes" would have done.
  EXPECT_NE(tag("OptProtocol", 4), "1");
}

// Without a titration editor the experiment slot stays as it was; the rest of the offer runs.
TEST_F(ExperimentDesignTest, YesThenCancelLeavesTheSampleReducedWithoutARun) {
  undefinedMedium();
  // Different from the text expected at the end, so that the check on slot 5 proves the offer
  // rewrote it.
  ProtocolStrings(5) = "Fixed,25,25,1,1,,,,,0.2,0.01,";
  control("cmdRun")->setEnabled(true);
  // Answers are used in the order given: Yes to the medium offer, then Cancel to the question
  // about the run.
  op->answer(prompts::Yes).answer(prompts::Cancel);
  box("ChkAttenuation")->setChecked(true);
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[1].text, " Load sample, press OK to Run, or Cancel to abort ");
  EXPECT_EQ(op->asked()[1].title, kRunTitle);
  EXPECT_EQ(op->asked()[1].style & 7, prompts::OKCancel);

  for (const char* hidden : {"WEIGHT_G_M", "Weight_P_M", "VOLUME_M_M", "Volume_P_M", "Total_Weight", "Total_Volume",
                             "WEIGHT_G_2", "Weight_P_2", "VOLUME_M_2", "Volume_P_2", "Density_2",
                             "txtDensityDispersion", "lblWoodSpeed", "Sound_2", "Label24"})
    EXPECT_TRUE(control(hidden)->isHidden()) << hidden;
  EXPECT_FALSE(enabled("phase_2"));
  EXPECT_EQ(control<QComboBox>("phase_2")->currentText(), " none");
  EXPECT_TRUE(control<QLineEdit>("WEIGHT_G_M")->text().isEmpty());  // cut
  EXPECT_EQ(ProtocolStrings(4), kStartTitrationProtocol);
  EXPECT_EQ(ProtocolStrings(5), "None,,,1,,,,,,");
  // The experiment slot is marked and selected even though no editor could be opened for it.
  EXPECT_EQ(tag("OptProtocol", 4), "1");
  EXPECT_EQ(SelectedDimension, 4);
  EXPECT_TRUE(box("ChkAttenuation")->isChecked());
  EXPECT_TRUE(enabled("fraExperiment"));
  EXPECT_TRUE(enabled("cmdRun"));  // no editor opened, so nothing was held off
  EXPECT_EQ(runPresses_, 0);
}

TEST_F(ExperimentDesignTest, YesThenOkDrivesTheEditorToATwoPointTimeProtocolAndRuns) {
  installEditor();
  undefinedMedium();
  op->answer(prompts::Yes).answer(prompts::OK);
  box("ChkAttenuation")->setChecked(true);
  // The tag is set before the window shows. Type 5 is "time" and points index 1 is "2", both
  // counted from zero.
  EXPECT_EQ(editorLog_, (QStringList{"Tag 4", "Caption Experiment Protocol", "Show", "Type 5", "Points 1", "OK"}));
  const QStringList fields = ProtocolStrings(4).split(',');
  // Each field ends with a comma, so the split yields one empty piece after the last field.
  ASSERT_EQ(fields.size(), kTitrationFieldCount + 1);
  EXPECT_EQ(fields[0], "time");
  EXPECT_EQ(fields[3], "2");
  EXPECT_EQ(ProtocolStrings(5), "None,,,1,,,,,,");
  // OK to the second question presses Run once; after Cancel the count stays 0.
  EXPECT_EQ(runPresses_, 1);
}

// A phase list never dropped down has nothing to select; the offer goes on.
TEST_F(ExperimentDesignTest, AnEmptyPhaseListIsLeftEmpty) {
  undefinedMedium();
  {
    ui::InitGuard quiet(main());
    control<QComboBox>("phase_2")->clear();
  }
  op->answer(prompts::Yes).answer(prompts::Cancel);
  box("ChkAttenuation")->setChecked(true);
  EXPECT_EQ(control<QComboBox>("phase_2")->count(), 0);
  EXPECT_TRUE(control<QLineEdit>("WEIGHT_G_M")->text().isEmpty());
  EXPECT_EQ(ProtocolStrings(5), "None,,,1,,,,,,");
  EXPECT_EQ(op->asked().size(), 2u);
}

TEST_F(ExperimentDesignTest, RepetitionsAreTheChosenEntry) {
  auto* list = control<QComboBox>("cmbNumMeas");
  ASSERT_EQ(list->count(), 13);
  EXPECT_EQ(list->currentText(), "1");
  EXPECT_EQ(m.RepeatCount, 1);
  // The first entry differs from the starting count of 1, so a handler that did nothing would be
  // seen. 15 comes last because it is the value the overflow below must leave in place.
  for (const auto& [entry, count] : {std::pair{"99", 99}, {"0", 0}, {"15", 15}}) {
    list->setCurrentIndex(list->findText(entry));
    EXPECT_EQ(m.RepeatCount, count) << entry;
  }
  // A count beyond 16 bits is reported and the last one kept.
  expectReports(1);
  // 40000 is above 32767, the largest 16-bit count, which gives error 6, overflow. The entry is
  // added to the list because the handler works on a chosen entry.
  list->addItem("40000");
  list->setCurrentIndex(list->count() - 1);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedureText, "frmExpProt.cmbNumMeas_click");
  EXPECT_EQ(reports()[0].errorNumber, 6);
  EXPECT_EQ(m.RepeatCount, 15);
}

// Every click, ticking or unticking, writes the built-in protocol again.
TEST_F(ExperimentDesignTest, NumberOfMeasurementsWritesTheBuiltInTimeProtocol) {
  // The text has 52 fields, each ended by a comma: 29 written out, 21 empty ones from the repeated
  // commas, then the second point count and 100.
  const QString expected = "time,1,16,3,1,Lin,Incr,1,3,0.25,0.002,None,None,-300,300,,,,,,0.002,0,60,5,0,,,,0," +
                           QString(21, ',') + "3,100,";
  control("cmdRun")->setEnabled(true);
  for (bool tick : {true, false}) {
    // Overwritten in both passes, so the unticking pass has to write the protocol too and cannot
    // pass on what the ticking left.
    ProtocolStrings(4) = "something else";
    box("chkNumberMeasurements")->setChecked(tick);
    EXPECT_EQ(ProtocolStrings(4), expected);
    EXPECT_EQ(ProtocolStrings(4).count(','), 52);
    const QStringList fields = ProtocolStrings(4).split(',');
    EXPECT_EQ(fields[3], "3");
    EXPECT_EQ(fields[50], "3");
    EXPECT_EQ(fields[51], "100");
  }
  EXPECT_EQ(SelectedDimension, 4);
  EXPECT_EQ(tag("OptProtocol", 4), "1");
  EXPECT_TRUE(enabled("fraExperiment"));  // no editor to open
  EXPECT_TRUE(enabled("cmdRun"));
}

TEST_F(ExperimentDesignTest, TheNoneTestReadsOnlyTheFirstFourCharacters) {
  // Both slots must begin with exactly "None". "Nonesuch" therefore passes, while lower case, a
  // leading blank or the three letters "Non" fail.
  const struct {
    const char* slot3;
    const char* slot4;
    bool none;
  } cases[] = {
      {"None,,,1,,,,,,,, , ,,,,,,,,,", "None,,,1,,,,,,,, , ,,,,,,,,,", true},
      {"None", "Nonesuch", true},
      {"none,,,1,", "None", false},
      {"None", "Non", false},
      {"None", " None", false},
      {"None", "time,1,16,3,", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NoReagentsDispensed(c.slot3, c.slot4), c.none) << c.slot3 << " | " << c.slot4;
}

TEST_F(ExperimentDesignTest, SaveRemindsOfTheBurettesOnlyWhenReagentsAreDispensed) {
  for (int slot = 0; slot <= 6; ++slot) {
    EXPECT_EQ(ProtocolStrings(slot), StartProtocolText(slot));
    EXPECT_EQ(control<QComboBox>("CmbProtoName", slot)->currentText(), StartProtocolText(slot));
  }
  // With the start protocols slots 3 and 4 both begin with "None", so no reminder comes and the
  // window is minimised at once.
  ui::press(control<QPushButton>("CmdOK"));
  EXPECT_TRUE(op->asked().empty());
  EXPECT_TRUE(main().windowState() & Qt::WindowMinimized);

  main().setWindowState(Qt::WindowNoState);
  // This text begins with "time" and so fails the test for "None", although both of its reagent
  // fields read None. The reminder appears, and the window is minimised after it.
  ProtocolStrings(4) = BuiltInTimeProtocol();
  ui::press(control<QPushButton>("CmdOK"));
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("Since your protocol requires that reagents be dispensed"));
  EXPECT_EQ(op->asked()[0].title, prompts::ApplicationTitle());
  EXPECT_TRUE(main().windowState() & Qt::WindowMinimized);
}

TEST_F(ExperimentDesignTest, OptionsChooseTheDimensionThatEditOpens) {
  control<QRadioButton>("OptProtocol", 2)->setChecked(true);
  EXPECT_EQ(SelectedDimension, 2);
  control<QRadioButton>("OptProtocol", 5)->setChecked(true);
  EXPECT_EQ(SelectedDimension, 5);
  EXPECT_NE(tag("OptProtocol", 5), "1");  // a click does not mark the option
  // One dimension is chosen across both frames; the porous-body options keep their choice.
  control<QRadioButton>("OptProtocol", 3)->setChecked(true);
  control<QRadioButton>("optPorosityZetaSize", 1)->setChecked(true);
  control<QRadioButton>("OptProtocol", 4)->setChecked(true);
  // Qt by itself clears just the radio buttons that share a parent, so a single choice across
  // frames has to be kept by the design.
  EXPECT_FALSE(control<QRadioButton>("OptProtocol", 3)->isChecked());
  EXPECT_TRUE(control<QRadioButton>("optPorosityZetaSize", 1)->isChecked());
  EXPECT_EQ(SelectedDimension, 4);
}

// Dimensions without an editor hold nothing off; a titration slot without its window opens nothing.
TEST_F(ExperimentDesignTest, EditWithoutAnEditorDisablesNothing) {
  control("cmdRun")->setEnabled(true);
  // 0 and 5 are left out because they have editors of their own, the set-up editor and the
  // temperature editor. Run is enabled beforehand so that an unwanted disabling would show.
  for (int dimension : {1, 2, 3, 4, 6}) {
    SelectedDimension = int16_t(dimension);
    ui::press(control<QPushButton>("CmdEdit"));
    EXPECT_TRUE(enabled("fraExperiment")) << dimension;
    EXPECT_TRUE(enabled("cmdRun")) << dimension;
  }
}

TEST_F(ExperimentDesignTest, EditOpensTheTitrationEditorOfItsSlot) {
  installEditor();
  control("cmdRun")->setEnabled(true);
  SelectedDimension = 3;
  ui::press(control<QPushButton>("CmdEdit"));
  // From the Edit button, slot 3 gets its tag after the window is shown, while the double-click on
  // slot 4 below sets it first. A real editor has to cope with both orders.
  EXPECT_EQ(editorLog_, (QStringList{"Caption Titration Protocol", "Show", "Tag 3"}));
  EXPECT_FALSE(enabled("fraExperiment"));
  EXPECT_FALSE(enabled("cmdRun"));
  // Nothing was chosen, so type index 0 is stored and the slot begins with "None,".
  TitProtChem()->pressOK();
  EXPECT_TRUE(enabled("fraExperiment"));
  EXPECT_EQ(ProtocolStrings(3).left(5), "None,");

  editorLog_.clear();
  // Unlike a single click, the double-click marks the option with "1" as well as opening the
  // editor.
  design::OptProtocol_DblClick(4);
  EXPECT_EQ(editorLog_, (QStringList{"Tag 4", "Caption Experiment Protocol", "Show"}));
  EXPECT_EQ(tag("OptProtocol", 4), "1");
  // The two titration slots have separate editor objects, so opening one does not change the slot
  // the other writes to.
  EXPECT_NE(TitProtChem(), TitProtExp());
}

// The setup editor gives the frame back when it closes, and the Run button outside demo mode.
TEST_F(ExperimentDesignTest, TheSetupEditorGivesTheDesignBackWhenItCloses) {
  const struct {
    bool demo;
    bool ok;
  } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "demo " << c.demo << " ok " << c.ok);
    // Sets or clears the demo bit alone and leaves the other start-up options as they are.
    if (c.demo) gOptionsStartup |= OptionBits::Startup::DemoMode;
    else gOptionsStartup &= ~OptionBits::Startup::DemoMode;
    // Has to be set again for each case, because the demo cases end with Run disabled.
    control("cmdRun")->setEnabled(true);
    SelectedDimension = 0;
    ui::press(control<QPushButton>("CmdEdit"));
    FrmMeasProt* editor = ui::Forms::loaded<FrmMeasProt>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->caption(), "Measurement Protocol");
    EXPECT_FALSE(editor->isHidden());
    EXPECT_FALSE(enabled("fraExperiment"));
    EXPECT_FALSE(enabled("cmdRun"));
    if (c.ok) editor->OK_Click();
    else editor->Cancel_Click();
    EXPECT_TRUE(enabled("fraExperiment"));
    // The frame comes back in all four cases, after OK as after Cancel, but Run just outside demo
    // mode.
    EXPECT_EQ(enabled("cmdRun"), !c.demo);
    // Carries out pending deleteLater calls now, so that a closed editor is not still waiting to
    // be destroyed when the next case opens one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A later rebuild by a property box leaves the Run button alone.
  control("cmdRun")->setEnabled(false);
  // The last case left demo mode off, where closing the editor enables Run. A rebuild that took
  // the same path would therefore be caught here.
  box("ChkAttenuation")->setChecked(true);
  EXPECT_FALSE(enabled("cmdRun"));
}

TEST_F(ExperimentDesignTest, DoubleClickOnTempOpensTheTemperatureEditorUntilItsOk) {
  design::OptProtocol_DblClick(5);
  FrmTempProt* editor = ui::Forms::loaded<FrmTempProt>();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->isHidden());
  EXPECT_EQ(SelectedDimension, 5);
  // The option stays marked "1" while the temperature editor is open; its OK sets the mark to "0"
  // and enables the frame again.
  EXPECT_EQ(tag("OptProtocol", 5), "1");
  EXPECT_FALSE(enabled("fraExperiment"));
  editor->cmdOK_Click();
  EXPECT_EQ(tag("OptProtocol", 5), "0");
  EXPECT_TRUE(enabled("fraExperiment"));
}

TEST_F(ExperimentDesignTest, HiddenSwitchShowsMeasCvpAndItsClickNamesTheCviBox) {
  QWidget* cvp = control("chkUseCvp");
  EXPECT_TRUE(cvp->isHidden());
  QTest::mouseDClick(control("Label6"), Qt::LeftButton);
  EXPECT_FALSE(cvp->isHidden());
  // The same action called directly hides the box again, so the double-click is a switch between
  // shown and hidden.
  design::Label6_DblClick();
  EXPECT_TRUE(cvp->isHidden());
  // Showing or hiding the box does not rename anything; the name changes when chkUseCvp itself is
  // clicked.
  EXPECT_EQ(box("ChkCVp")->text(), "CVI - for zeta potential");
  box("chkUseCvp")->setChecked(true);
  EXPECT_EQ(box("ChkCVp")->text(), "CVP for zp");
  // Unticking gives the short "CVI for zp", not the longer text the box started with.
  box("chkUseCvp")->setChecked(false);
  EXPECT_EQ(box("ChkCVp")->text(), "CVI for zp");
}

}  // namespace
