// The calibration wizards' use of the program's own titration protocol editor: the
// quadrature mixer wizard presses its OK on what it shows, the acoustic-geometry flow chooses
// "None" first. Neither meets a box of the editor, burettes initialised or not.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>

#include "state/calibration/InstrumentConstants.h"
#include "calibration/wizards/frmQuad.h"
#include "main/CalibrationMenu.h"
#include "platform/NumberForms.h"
#include "protocol/TitrationEditor.h"
#include "run/control/RunTestSupport.h"
#include "titration/burettes/FrmBurettes.h"
#include "titration/protocol/FrmTitProt.h"
#include "titration/protocol/TitrationProtocol.h"

namespace {

class WizardEditorCallersTest : public RunControlTest {
 protected:
  void SetUp() override {
    RunControlTest::SetUp();
    SetTitrationEditorMaker(MakeTitProtEditor);
    gComponentStatus[ComponentIndex::Burette1] = ComponentStatusCode::Installed;
    gComponentStatus[ComponentIndex::Burette2] = ComponentStatusCode::Installed;
    // The burette window as the start-up leaves it loaded; its load has its own boxes.
    ui::Forms::get<FrmBurettes>();
  }
  void TearDown() override {
    SetTitrationEditorMaker(nullptr);
    RunControlTest::TearDown();
  }
  // The text the editor itself writes for `text`: opened on it and stored with nothing changed.
  static QString asTheEditorStoresIt(const QString& text) {
    ProtocolStrings(4) = text;
    TitProtEditor editor;
    editor.setTag("4");
    editor.pressOK();
    return ProtocolStrings(4);
  }
  // Editor windows still loaded (the editor objects reload theirs on any use, so they are
  // not asked).
  static int loadedEditors() {
    int n = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<FrmTitProt*>(top); f && f->isLoaded()) ++n;
    return n;
  }
  static QString field(int n) { return titration::SplitProtocol(ProtocolStrings(4))(n); }
  FrmTitProt* experimentEditor() {
    auto* editor = dynamic_cast<TitProtEditor*>(TitProtExp());
    return editor ? &editor->window() : nullptr;
  }
};

// "Simulate" sets up the main window, whose Edit opens the slot-4 editor, and OK stores what
// it shows; the only box is the main window's own reminder of the burettes.
TEST_F(WizardEditorCallersTest, TheQuadratureWizardStoresAgainWhatTheEditorShows) {
  InstallCalibrationWindow("mnuCQuadMixer", [] { ui::Forms::get<frmQuad>().show(); });
  w().menu("mnuCQuadMixer")->setEnabled(true);
  QFile::remove(ICFilePath());
  CopyDefaultConstantsFile(ICFilePath());
  RereadICFile();
  // A maximum above 20 s opens the editor with Details ticked; the range must survive it.
  const QString shown = asTheEditorStoresIt("time,1,30,7,1,Lin,Incr,1,7,0.25,0.002,None,None,-300,300,,,,,,0.002,0,"
                                            "60,5,0,,,,0," + QString(21, ',') + "7,100,");
  ASSERT_TRUE(shown.startsWith("time,1,30,7,")) << qPrintable(shown);
  ProtocolStrings(4) = shown;
  op->clear();
  w().menu("mnuCQuadMixer")->trigger();
  frmQuad* q = ui::Forms::loaded<frmQuad>();
  ASSERT_NE(q, nullptr);
  q->chkSimulation()->setChecked(true);
  ui::press(q->cmdNext());
  EXPECT_EQ(ProtocolStrings(4), shown);
  EXPECT_EQ(w().ctl<QComboBox>("CmbProtoName", 4)->currentText(), shown);
  EXPECT_EQ(loadedEditors(), 0);
  for (const auto& p : op->asked())
    EXPECT_TRUE(p.text.startsWith("Since your protocol requires that reagents be dispensed")) << qPrintable(p.text);
  InstallCalibrationWindow("mnuCQuadMixer", nullptr);
}

// The acoustic-geometry calibration drives the main window so: option 4 off and on, Edit,
// type "None", OK. From a two-reagent pH ramp with no burette initialised, "None" is stored
// with no box and the design is given back.
TEST_F(WizardEditorCallersTest, TheGeometryFlowStoresNoneThroughTheEditor) {
  titration::ProtocolFields f;
  for (auto [n, text] : std::initializer_list<std::pair<int, const char*>>{
           {1, "pH ramp"}, {2, "4"},    {3, "6"},     {4, "3"},    {5, "1"},    {6, "Lin"},  {7, "Decr"},
           {8, "3"},       {9, "1"},    {10, "0.15"}, {11, "0.002"}, {12, "Acid"}, {13, "Base"}, {14, "-10"},
           {15, "10"},     {18, "5"},   {21, "0.01"}, {22, "10"},  {23, "60"},   {25, "3"},   {26, "0.1 N HCl"},
           {27, "0.1 N KOH"}, {51, "3"}, {52, "20"}})
    f(n) = text;
  ProtocolStrings(4) = titration::ComposeProtocol(f);
  op->clear();
  QRadioButton* option = w().ctl<QRadioButton>("OptProtocol", 4);
  QButtonGroup* group = option->group();
  if (group) group->setExclusive(false);
  option->setChecked(false);
  if (group) group->setExclusive(true);
  option->setChecked(true);
  ui::press(button("CmdEdit"));
  FrmTitProt* editor = experimentEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->isLoaded());
  EXPECT_EQ(editor->box("cmbType")->currentText(), "pH ramp");
  EXPECT_FALSE(button("cmdRun")->isEnabled());
  TitProtExp()->chooseType(0);
  TitProtExp()->pressOK();
  EXPECT_TRUE(op->asked().empty()) << qPrintable(op->asked().front().text);
  EXPECT_EQ(field(1), "None") << qPrintable(ProtocolStrings(4));
  EXPECT_EQ(field(51), "1");
  EXPECT_EQ(ProtocolStrings(4).count(','), 52);
  EXPECT_EQ(loadedEditors(), 0);
  EXPECT_TRUE(w().ctl<QWidget>("fraExperiment")->isEnabled());
  EXPECT_TRUE(button("cmdRun")->isEnabled());
}

}  // namespace
