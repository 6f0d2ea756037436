// The experiment design's steps that drive the program's own titration protocol editor
// without the operator: the "# measurements" tick, the medium offer of the "Attenuation -
// for size" tick and of the weight-fraction check. No burette is initialised, and the only
// boxes are the design's own questions.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "platform/NumberForms.h"
#include "protocol/DesignProtocols.h"
#include "protocol/ExperimentDesign.h"
#include "protocol/ProtocolTestSupport.h"
#include "protocol/TitrationEditor.h"
#include "state/run/ProtocolStrings.h"
#include "sample/DispersionChecks.h"
#include "sample/SampleState.h"
#include "titration/burettes/FrmBurettes.h"
#include "titration/protocol/FrmTitProt.h"
#include "titration/protocol/TitrationProtocol.h"

namespace {

const QString kOfferTitle = "Intrinsic Attenuation and sound speed of medium not defined!";
const QString kRunTitle = "Measure attenuation and sound speed of medium";

class DesignEditorCallersTest : public ProtocolTest {
 protected:
  void SetUp() override {
    ProtocolTest::SetUp();
    SetTitrationEditorMaker(MakeTitProtEditor);
    // Burettes present but not initialised, their window loaded as the start-up leaves it, and
    // a two-reagent pH ramp in slot 4 from before: a "time" protocol still asks nothing.
    gComponentStatus[ComponentIndex::Burette1] = ComponentStatusCode::Installed;
    gComponentStatus[ComponentIndex::Burette2] = ComponentStatusCode::Installed;
    ui::Forms::get<FrmBurettes>();
    titration::ProtocolFields f;
    for (auto [n, text] : std::initializer_list<std::pair<int, const char*>>{
             {1, "pH ramp"}, {2, "4"},  {3, "6"},    {4, "3"},     {5, "1"},     {6, "Lin"},   {7, "Decr"},
             {10, "0.15"},   {11, "0.002"}, {12, "Acid"}, {13, "Base"}, {21, "0.01"}, {22, "10"}, {23, "60"},
             {25, "3"},      {26, "0.1 N HCl"}, {27, "0.1 N KOH"}, {51, "3"}, {52, "20"}})
      f(n) = text;
    ProtocolStrings(4) = titration::ComposeProtocol(f);
    op->clear();
  }
  void TearDown() override {
    SetTitrationEditorMaker(nullptr);
    ProtocolTest::TearDown();
  }
  QWidget* control(const QString& name, int index = -1) { return main().ctl<QWidget>(name, index); }
  bool enabled(const QString& name) { return control(name)->isEnabledTo(control(name)->parentWidget()); }
  // Editor windows still loaded (the editor objects reload theirs on any use, so they are
  // not asked).
  static int loadedEditors() {
    int n = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<FrmTitProt*>(top); f && f->isLoaded()) ++n;
    return n;
  }
  static QString field(int n) { return titration::SplitProtocol(ProtocolStrings(4))(n); }
  static FrmTitProt* experimentEditor() {
    auto* editor = dynamic_cast<TitProtEditor*>(TitProtExp());
    return editor ? &editor->window() : nullptr;
  }
  // A liquid medium whose attenuation is undefined, a dispersed phase, attenuation ticked
  // without its handler.
  void undefinedMedium() {
    ui::InitGuard quiet(main());
    auto* medium = main().ctl<QComboBox>("Medium");
    medium->clear();
    medium->addItem("Dodecane");
    medium->setCurrentIndex(0);
    auto* phase = main().ctl<QComboBox>("phase_2");
    phase->clear();
    phase->addItems({" none", "Silica"});
    phase->setCurrentIndex(1);
    main().ctl<QLineEdit>("WEIGHT_G_M")->setText("90");
    MediumAttenuationUndefined = true;
  }
  // The protocol the editor stored: a "time" protocol of `points` points, no reagents.
  void expectTimeProtocolOf(const char* points) {
    EXPECT_EQ(field(1), "time") << qPrintable(ProtocolStrings(4));
    EXPECT_EQ(field(4), points);
    EXPECT_EQ(field(51), points);
    EXPECT_EQ(field(25), " 0");
    EXPECT_EQ(ProtocolStrings(4).count(','), kTitrationFieldCount);
    EXPECT_EQ(main().ctl<QComboBox>("CmbProtoName", 4)->currentText(), ProtocolStrings(4));
    EXPECT_EQ(ProtocolStrings(3), kStartTitrationProtocol);
    // The editor unloaded itself and gave the design back.
    EXPECT_EQ(loadedEditors(), 0);
    EXPECT_TRUE(enabled("fraExperiment"));
  }
  QStringList askedTitles() const {
    QStringList out;
    for (const auto& p : op->asked()) out << p.title;
    return out;
  }
};

// The tick writes the built-in protocol and opens the slot-4 editor on it; the operator's OK
// stores what it shows.
TEST_F(DesignEditorCallersTest, NumberOfMeasurementsOpensTheEditorOnTheBuiltInProtocol) {
  ProtocolStrings(4) = "something else";
  static_cast<QCheckBox*>(control("chkNumberMeasurements"))->setChecked(true);
  FrmTitProt* w = experimentEditor();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isLoaded());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "Experiment Protocol");
  EXPECT_EQ(w->Tag, "4");
  EXPECT_EQ(w->box("cmbType")->currentText(), "time");
  EXPECT_FALSE(w->menu("mnuVDetails")->isChecked());  // a maximum of 16 s
  const std::pair<const char*, const char*> shown[] = {
      {"cmbMin", "1"},        {"CmbMax", "16"},       {"CmbPoints", "3"},      {"CmbSweeps", "1"},
      {"cmbScale", "Lin"},    {"cmbIniDir", "Incr"},  {"cmbTolerance", "0.25"}, {"cmbDrift", "0.002"},
      {"cmbMinEqTime", "0"},  {"cmbMaxEqTime", "60"}, {"cmbMaxAddRate", "100"}};
  for (auto [box, text] : shown) EXPECT_EQ(w->box(box)->currentText(), text) << box;
  // The editor holds the design until its OK.
  EXPECT_FALSE(enabled("fraExperiment"));
  ui::press(w->ctl<QPushButton>("cmdOK"));
  EXPECT_TRUE(op->asked().empty()) << qPrintable(askedTitles().join(" | "));
  expectTimeProtocolOf("3");
  const std::pair<int, const char*> stored[] = {{2, "1"},  {3, "16"},    {5, "1"},      {6, "Lin"},   {7, "Incr"},
                                                {8, "1"},  {9, "3"},     {10, "0.25"},  {11, "0.002"}, {12, "None"},
                                                {13, "None"}, {22, "0"}, {23, "60"},    {29, "0"},    {52, "100"}};
  for (auto [n, text] : stored) EXPECT_EQ(field(n), text) << "field " << n;
}

// "Yes" to the offer: the tick drives the editor to a two-point "time" protocol, and the
// only boxes are the offer and the question about the run.
TEST_F(DesignEditorCallersTest, TheAttenuationTicksOfferStoresATwoPointTimeProtocol) {
  undefinedMedium();
  op->answer(prompts::Yes).answer(prompts::Cancel);
  static_cast<QCheckBox*>(control("ChkAttenuation"))->setChecked(true);
  EXPECT_EQ(askedTitles(), QStringList({kOfferTitle, kRunTitle}));
  expectTimeProtocolOf("2");
  EXPECT_EQ(ProtocolStrings(5), "None,,,1,,,,,,");
}

// The weight-fraction check's offer stores a one-point "time" protocol the same way.
TEST_F(DesignEditorCallersTest, TheWeightFractionChecksOfferStoresAOnePointTimeProtocol) {
  undefinedMedium();
  {
    ui::InitGuard quiet(main());
    static_cast<QCheckBox*>(control("ChkAttenuation"))->setChecked(true);
  }
  op->answer(prompts::Yes).answer(prompts::Cancel);
  sample::Validate_WFR_BOX();
  EXPECT_EQ(askedTitles(), QStringList({kOfferTitle, kRunTitle}));
  expectTimeProtocolOf("1");
  EXPECT_EQ(ProtocolStrings(5), "None,,,1,,,,,,");
}

// The burettes' reagent names go into the protocol's reagent fields whatever the type; a
// comma there would shift every later field, so OK refuses it and the slot keeps its text.
TEST_F(DesignEditorCallersTest, ABuretteReagentWithACommaIsRefusedRatherThanStoredAskew) {
  FrmBurettes& b = ui::Forms::get<FrmBurettes>();
  {
    ui::InitGuard quiet(b);
    b.CmbReagent(1)->setEditText("KOH, 0.1 N");
  }
  op->clear();
  ProtocolStrings(4) = "before";
  SelectedDimension = 4;
  ui::press(static_cast<QPushButton*>(control("CmdEdit")));
  TitProtExp()->chooseType(5);
  TitProtExp()->choosePoints(2);
  TitProtExp()->pressOK();
  ASSERT_EQ(op->asked().size(), 1u) << qPrintable(askedTitles().join(" | ")) << qPrintable(op->asked().back().text);
  EXPECT_TRUE(op->asked()[0].text.contains("KOH, 0.1 N")) << qPrintable(op->asked()[0].text);
  EXPECT_EQ(ProtocolStrings(4), "before");
  EXPECT_EQ(loadedEditors(), 1);
  // Renamed in the burette window and chosen again, the protocol stores.
  {
    ui::InitGuard quiet(b);
    b.CmbReagent(1)->setEditText("KOH 0.1 N");
  }
  op->clear();
  TitProtExp()->chooseType(0);
  TitProtExp()->chooseType(5);
  TitProtExp()->choosePoints(2);
  TitProtExp()->pressOK();
  EXPECT_TRUE(op->asked().empty());
  EXPECT_EQ(field(27), "KOH 0.1 N");
  EXPECT_EQ(field(51), "3");
}

}  // namespace
