// The program's wiring, installed once before any window is loaded, serves every window
// whichever opens first.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "acquisition/PointRecord.h"
#include "acquisition/frmPoint.h"
#include "state/calibration/InstrumentConstants.h"
#include "state/calibration/ConstantsTable.h"
#include "calibration/frmCalibration.h"
#include "core/CoreState.h"
#include "core/OptionBits.h"
#include "gridview/frmGrid.h"
#include "main/Wiring.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/SpProtocol.h"
#include "state/protocol/GridRecord.h"
#include "protocol/ExperimentDesign.h"
#include "protocol/TitrationEditor.h"
#include <QComboBox>
#include "state/run/ProtocolStrings.h"
#include "titration/protocol/FrmTitProt.h"
#include "state/run/GridArrays.h"
#include "sp/frmSignalProcessor.h"
#include "support/Fixture.h"
#include "support/MainWindowFixture.h"

namespace {

class Wiring : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    WireProgram();
  }
  void TearDown() override {
    SetTitrationEditorMaker(nullptr);  // later tests start without an editor, as before the wiring
    ui::Forms::unloadAll();
    AppTest::TearDown();
  }
  static frmSignalProcessor& panel() {
    // Its own bring-up is not what is tested: it loads as in demo mode.
    gOptionsStartup |= OptionBits::Startup::DemoMode;
    frmSignalProcessor& p = ui::Forms::get<frmSignalProcessor>();
    gOptionsStartup &= ~OptionBits::Startup::DemoMode;
    return p;
  }
  // An attenuation point at 5 mm: 590 x 100 ns with the automatic period, 401 without. The
  // grid window's load and unload put their own grid in place, so the point is set each time.
  static int32_t computedPeriod() {
    SensorLevel.redim(1, 18, 0, 21);
    ThisGrid.param = GridParam::Attenuation;
    ThisGrid.fn = 1;
    ThisGrid.gn = 1;
    pc.Mux = MuxCode::Acoustic;
    pc.Freq = 10;
    pc.Gap = 5;
    pc.soundvelocity = 1500;
    IC(13) = 2.2e-6f;
    IC(14) = 2.2e-6f;
    ui::press(ui::Forms::get<frmPoint>().ctl<QPushButton>("cmdCompute"));
    return pc.TGPeriod;
  }
};

TEST_F(Wiring, ThePointWindowReadsTheAutoPeriodTickWhetherOrNotTheGridWindowWasOpened) {
  QCheckBox* autoPeriod = panel().check("chkAutoPeriod");
  autoPeriod->setChecked(true);
  ASSERT_EQ(ui::Forms::loaded<frmGrid>(), nullptr);
  EXPECT_EQ(computedPeriod(), 590) << "before the grid window was ever opened";
  autoPeriod->setChecked(false);
  EXPECT_EQ(computedPeriod(), 401);

  // Opening the grid window changes nothing, and its own item is read the same way.
  frmGrid& grid = ui::Forms::get<frmGrid>();
  autoPeriod->setChecked(true);
  EXPECT_EQ(computedPeriod(), 590);
  EXPECT_FALSE(CurrentPointTimingSwitches().writeSoundSpeedFile);
  grid.menu("mnuTWriteSoundSpeedFile")->setChecked(true);
  EXPECT_TRUE(CurrentPointTimingSwitches().writeSoundSpeedFile);
  ui::Forms::unload<frmGrid>();
  EXPECT_EQ(computedPeriod(), 590) << "after the grid window was unloaded";
  EXPECT_FALSE(CurrentPointTimingSwitches().writeSoundSpeedFile);
}

}  // namespace

namespace {

TEST_F(Wiring, TheConstantsEditorPrintsOntoAPdfPage) {
  IC = DefaultConstants();
  frmCalibration& e = ui::Forms::get<frmCalibration>();
  ui::press(e.cmdPrint());
  EXPECT_TRUE(op->asked().empty());
  const QStringList prints = QDir(dataFolder() + "Prints").entryList({"*.pdf"}, QDir::Files);
  ASSERT_EQ(prints.size(), 1);
  QFile f(dataFolder() + "Prints/" + prints[0]);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("%PDF"));
  frmCalibration::SetWindowPrinter(nullptr);
}

// The experiment design's two titration editors are protocol editor windows, and the slot-4
// editor stores into slot 4.
TEST_F(Wiring, TheDesignsTitrationEditorsAreTheProtocolEditor) {
  ASSERT_NE(TitProtExp(), nullptr);
  ASSERT_NE(TitProtChem(), nullptr);
  EXPECT_NE(dynamic_cast<TitProtEditor*>(TitProtExp()), nullptr);
  ProtocolStrings(4) = "None,";
  TitProtExp()->setTag("4");
  TitProtExp()->chooseType(5);
  TitProtExp()->pressOK();
  EXPECT_TRUE(ProtocolStrings(4).startsWith("time,"));
}

// Edit on dimensions 3 and 4 opens each its own editor; both read slot 4 and write their own.
TEST_F(Wiring, EditOpensTheEditorOfEachTitrationSlot) {
  const QString time = "time,1,30,3,1,Lin,Incr,1,3,0.25,0.002,None,None,-300,300,,,,,,0.002,0,60,5,0,,,,0," +
                       QString(21, ',') + "3,100,";
  ui::Forms::get<BareMainWindow>();
  ASSERT_NE(TitProtChem(), TitProtExp());
  for (int slot : {3, 4}) {
    SCOPED_TRACE(slot);
    ProtocolStrings(3) = "before";
    ProtocolStrings(4) = time;
    SelectedDimension = int16_t(slot);
    design::cmdEdit_Click();
    auto* editor = dynamic_cast<TitProtEditor*>(slot == 3 ? TitProtChem() : TitProtExp());
    ASSERT_NE(editor, nullptr);
    FrmTitProt& w = editor->window();
    EXPECT_EQ(w.box("CmbMax")->currentText(), "30");
    w.box("CmbMax")->setCurrentIndex(5);  // "32"
    ui::press(w.ctl<QPushButton>("cmdOK"));
    EXPECT_TRUE(ProtocolStrings(slot).startsWith("time,1,32,")) << qPrintable(ProtocolStrings(slot));
    if (slot == 3) EXPECT_EQ(ProtocolStrings(4), time);
  }
}

}  // namespace
