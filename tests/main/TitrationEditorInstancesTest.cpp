// The three instances of the titration protocol editor over the started main window: Edit on
// the "Chemistry I" and "Protocol" dimensions each opens its own, which reads slot 4 at every
// load and writes its own slot; the data view's shows slot 4 and writes none.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "core/CoreState.h"
#include "main/SharedState.h"
#include "platform/Events.h"
#include "protocol/DesignProtocols.h"
#include "protocol/TitrationEditor.h"
#include "state/run/ProtocolStrings.h"
#include "state/run/RunState.h"
#include "support/MainWindowFixture.h"
#include "titration/protocol/FrmTitProt.h"

namespace {

QString TimeProtocol(const QString& max) {
  return "time,1," + max + ",3,1,Lin,Incr,1,3,0.25,0.002,None,None,-300,300,,,,,,0.002,0,60,5,0,,,,0," +
         QString(21, ',') + "3,100,";
}

class TitrationEditorInstancesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    w = &startMain();
    SetTitrationEditorMaker(MakeTitProtEditor);
    op->clear();
  }
  void TearDown() override {
    SetTitrationEditorMaker(nullptr);
    MainWindowTest::TearDown();
  }
  // The operator's choice of a dimension and Edit.
  FrmTitProt& edit(int dimension) {
    w->ctl<QRadioButton>("OptProtocol", dimension)->click();
    ui::press(w->ctl<QPushButton>("CmdEdit"));
    auto* editor = dynamic_cast<TitProtEditor*>(dimension == 3 ? TitProtChem() : TitProtExp());
    EXPECT_NE(editor, nullptr);
    return editor->window();
  }
  static void chooseMax(FrmTitProt& e, const QString& max) { e.box("CmbMax")->setCurrentIndex(e.box("CmbMax")->findText(max)); }
  QString listed(int slot) { return w->ctl<QComboBox>("CmbProtoName", slot)->currentText(); }
  static int loadedEditors() {
    int n = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<FrmTitProt*>(top); f && f->isLoaded()) ++n;
    return n;
  }
  frmExpProt* w = nullptr;
};

TEST_F(TitrationEditorInstancesTest, EachSlotsEditorReadsSlotFourAtEveryLoadAndWritesItsOwnSlot) {
  ProtocolStrings(4) = TimeProtocol("30");
  ProtocolStrings(3) = TimeProtocol("64");
  TitrationEditorWindow* const chem = TitProtChem();
  FrmTitProt& three = edit(3);
  EXPECT_EQ(three.windowTitle(), "Titration Protocol");
  EXPECT_EQ(three.Tag, "3");
  EXPECT_TRUE(three.isVisible());
  EXPECT_EQ(three.box("CmbMax")->currentText(), "30");
  chooseMax(three, "32");
  ui::press(three.ctl<QPushButton>("cmdOK"));
  EXPECT_TRUE(ProtocolStrings(3).startsWith("time,1,32,3,")) << qPrintable(ProtocolStrings(3));
  EXPECT_EQ(ProtocolStrings(4), TimeProtocol("30"));
  EXPECT_EQ(listed(3), ProtocolStrings(3));
  EXPECT_EQ(listed(4), kStartTitrationProtocol);
  EXPECT_EQ(loadedEditors(), 0);

  // The same object loads again, from slot 4 rather than from what it stored.
  FrmTitProt& again = edit(3);
  EXPECT_EQ(TitProtChem(), chem);
  EXPECT_EQ(again.box("CmbMax")->currentText(), "30");
  ui::press(again.ctl<QPushButton>("cmdOK"));
  EXPECT_TRUE(ProtocolStrings(3).startsWith("time,1,30,3,"));

  const QString three3 = ProtocolStrings(3);
  FrmTitProt& four = edit(4);
  EXPECT_NE(TitProtExp(), chem);
  EXPECT_EQ(four.windowTitle(), "Experiment Protocol");
  EXPECT_EQ(four.Tag, "4");
  chooseMax(four, "128");
  ui::press(four.ctl<QPushButton>("cmdOK"));
  EXPECT_TRUE(ProtocolStrings(4).startsWith("time,1,128,3,")) << qPrintable(ProtocolStrings(4));
  EXPECT_EQ(listed(4), ProtocolStrings(4));
  EXPECT_EQ(ProtocolStrings(3), three3);
  EXPECT_TRUE(op->asked().empty());
}

// Edit sits outside the design frame, so the slot-3 editor can open beside an open slot-4
// editor: it reads what slot 4 holds, not what the other window shows, and each OK writes
// its own slot only.
TEST_F(TitrationEditorInstancesTest, BothSlotsEditorsOpenAtOnceStayApart) {
  ProtocolStrings(4) = TimeProtocol("30");
  FrmTitProt& four = edit(4);
  chooseMax(four, "64");
  FrmTitProt& three = edit(3);
  ASSERT_NE(&three, &four);
  EXPECT_EQ(loadedEditors(), 2);
  EXPECT_EQ(three.box("CmbMax")->currentText(), "30");
  chooseMax(three, "32");
  ui::press(three.ctl<QPushButton>("cmdOK"));
  EXPECT_TRUE(ProtocolStrings(3).startsWith("time,1,32,3,")) << qPrintable(ProtocolStrings(3));
  EXPECT_EQ(ProtocolStrings(4), TimeProtocol("30"));
  ASSERT_TRUE(four.isLoaded());
  EXPECT_EQ(four.box("CmbMax")->currentText(), "64");
  ui::press(four.ctl<QPushButton>("cmdOK"));
  EXPECT_TRUE(ProtocolStrings(4).startsWith("time,1,64,3,")) << qPrintable(ProtocolStrings(4));
  EXPECT_TRUE(ProtocolStrings(3).startsWith("time,1,32,3,"));
  EXPECT_EQ(loadedEditors(), 0);
  EXPECT_TRUE(op->asked().empty());
}

// The data view puts a protocol into slot 4 and shows its own editor; while loaded it keeps
// what it shows, and its OK writes no slot, no list and no estimate.
TEST_F(TitrationEditorInstancesTest, TheDataViewsEditorShowsSlotFourAndStoresNowhere) {
  TitProtEditor& view = DataViewTitProt();
  EXPECT_EQ(&DataViewTitProt(), &view);
  EXPECT_NE(static_cast<TitrationEditorWindow*>(&view), TitProtExp());
  EXPECT_NE(static_cast<TitrationEditorWindow*>(&view), TitProtChem());
  ProtocolStrings(4) = TimeProtocol("30");
  view.show();
  FrmTitProt& e = view.window();
  EXPECT_TRUE(e.isVisible());
  EXPECT_TRUE(e.Tag.isEmpty());
  EXPECT_EQ(e.box("CmbMax")->currentText(), "30");
  // A second protocol put there while it is open only brings it forward.
  ProtocolStrings(4) = TimeProtocol("16");
  view.show();
  EXPECT_EQ(e.box("CmbMax")->currentText(), "30");

  QStringList stored, lists;
  for (int s = 0; s <= 6; ++s) stored << ProtocolStrings(s);
  for (int s = 0; s <= 6; ++s) lists << listed(s);
  SecondsLeft = 77;
  view.pressOK();
  for (int s = 0; s <= 6; ++s) {
    EXPECT_EQ(ProtocolStrings(s), stored[s]) << s;
    EXPECT_EQ(listed(s), lists[s]) << s;
  }
  EXPECT_EQ(SecondsLeft, 77);
  EXPECT_EQ(loadedEditors(), 0);
  EXPECT_TRUE(op->asked().empty());
}

// The data view's editor is shared state: the reset drops it with what it shows.
TEST_F(TitrationEditorInstancesTest, TheResetDropsTheDataViewsEditor) {
  ProtocolStrings(4) = TimeProtocol("30");
  DataViewTitProt().show();
  ASSERT_EQ(loadedEditors(), 1);
  ResetSharedState();
  EXPECT_EQ(loadedEditors(), 0);
}

}  // namespace
