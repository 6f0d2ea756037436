// Temperature protocols beyond the editor's limits, damaged or too long, by every road a
// protocol takes towards the temperature controller (a procedure file, the data view's
// hand-over, the Run button) on the simulated instrument: each is refused with one message
// naming its field before anything moves, or runs; no set point beyond the limits ever
// reaches the controller.
#include <QComboBox>

#include "run/control/RunTestSupport.h"

#include "devices/temperature/FrmTempContr.h"
#include "devices/temperature/FrmTempProt.h"
#include "devices/temperature/TemperatureProtocol.h"
#include "main/frmExpProt.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "records/ProcedureFiles.h"
#include "run/control/RunControl.h"
#include "state/protocol/MeasurementProtocol.h"
#include "state/run/RunState.h"
#include "support/SimulatedRunTest.h"

namespace {

const QString kRefused = QStringLiteral("This temperature protocol cannot be used: ");

class TemperatureProtocolChecksTest : public SimulatedRunTest {
 protected:
  void SetUp() override {
    SimulatedRunTest::SetUp();
    instrument.installTitration();  // the board that reads the temperature and beats the run
    tick("ChkAttenuation");
    m.Snum = 1;
    GridDef(1) = SmallAttenuationGrid();
    run::SetTemperatureControllerSource(nullptr);  // the controller itself
    w().LastControllerSlot = 5;
  }
  void TearDown() override {
    if (run::Phase() != run::RunPhase::Idle) stop();
    SimulatedRunTest::TearDown();
  }
  bool told(const QString& part) { return askedTexts().join("|").contains(part); }
  void stop() {
    if (caption() == "Stop") pressRun();
    for (int k = 0; k < 200 && run::Phase() != run::RunPhase::Idle; ++k) clk::WaitMs(2000);
  }
  // Every set point the controller holds, or none when it is not loaded.
  static QList<double> controllerSetPoints() {
    QList<double> list;
    if (!ui::Forms::isLoaded<FrmTempContr>()) return list;
    QComboBox* box = ui::Forms::get<FrmTempContr>().CmbSetPoint();
    for (int i = 0; i < box->count(); ++i) list << rt::Val(box->itemText(i));
    return list;
  }
};

enum class Road { ProcedureFile, HandOver, Run };
const char* Name(Road r) {
  switch (r) {
    case Road::ProcedureFile: return "procedure file";
    case Road::HandOver: return "hand-over";
    case Road::Run: return "Run";
  }
  return "";
}

}  // namespace

TEST_F(TemperatureProtocolChecksTest, EachRoadRefusesAProtocolBeyondTheEditorsLimits) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  struct Case {
    const char* name;
    QString text;
    int field;  // the field the refusal names; 0: runs; -1: too many fields
  };
  const QString valid = "Ramp,25,27,3,1,Lin,Incr,1,3,0.5,0.05,";
  const Case cases[] = {
      {"150 C", "Ramp,25,150,6,1,Lin,Incr,1,6,0.25,0.02,", 3},
      {"90 C", "Fixed,90,90,1,0,Lin,,1,,0.5,0.05,", 2},
      {"-40 C", "Continuous,-40,-40,1,0,Lin,,1,,0.5,0.05,", 2},
      {"text", QString("abc,def,") + QChar(1) + ",-5,1e999,", 1},
      {"5,000 values", valid + QStringLiteral("25,").repeated(5000 - kTemperatureProtocolFields), -1},
      {"valid", valid, 0},
  };
  const QString file = records::ProcedureFolder() + "temperature.SOP";
  addMaterial({"water", 0, 100});  // a procedure file naming a medium the database lacks is refused
  const QString before = kDefaultTemperatureProtocol;
  for (const Case& c : cases) {
    for (Road road : {Road::ProcedureFile, Road::HandOver, Road::Run}) {
      SCOPED_TRACE(std::string(c.name) + " by the " + Name(road));
      ProtocolStrings(5) = before;
      ui::Forms::unload<FrmTempProt>();
      ui::Forms::unload<FrmTempContr>();
      op->clear();
      bool taken = false;
      const size_t reportsBefore = reports().size();
      switch (road) {
        case Road::ProcedureFile:
          ProtocolStrings(5) = c.text;
          op->answerText(file);
          records::SaveSOP();
          ProtocolStrings(5) = before;
          op->clear();
          records::LoadSOP(file);
          taken = ProtocolStrings(5) == c.text;
          if (!taken) {
            EXPECT_EQ(ProtocolStrings(5), before) << "nothing of the file was loaded";
            EXPECT_TRUE(told("The procedure file temperature.SOP cannot be loaded: its temperature protocol"));
          }
          break;
        case Road::HandOver:
          taken = HandOverTemperatureProtocol(c.text);
          EXPECT_EQ(ProtocolStrings(5), taken ? c.text : before);
          EXPECT_EQ(ui::Forms::isLoaded<FrmTempProt>(), taken) << "the editor shows only what it may store";
          break;
        case Road::Run:
          ProtocolStrings(5) = c.text;
          quietStart();
          taken = tag() == "Run";
          if (taken) {
            clk::WaitMs(4000);
            EXPECT_EQ(controllerSetPoints(), QList<double>({25, 26, 27}));
            stop();
          } else {
            EXPECT_EQ(caption(), "Run");
            clk::WaitMs(20000);
            EXPECT_EQ(run::Phase(), run::RunPhase::Idle);
          }
          break;
      }
      EXPECT_EQ(taken, c.field == 0);
      EXPECT_EQ(taken, !told(kRefused));
      EXPECT_EQ(reports().size(), reportsBefore) << reports().back().description.toStdString();
      for (double setPoint : controllerSetPoints()) {
        EXPECT_GE(setPoint, templimit::LowestC);
        EXPECT_LE(setPoint, templimit::HighestC);
      }
      if (!taken) {
        EXPECT_TRUE(controllerSetPoints().isEmpty()) << "the controller was never loaded";
        const QStringList messages = askedTexts().filter(kRefused);
        ASSERT_EQ(messages.size(), 1) << "one message";
        if (c.field > 0) EXPECT_TRUE(messages[0].contains(QString("field %1,").arg(c.field))) << messages[0].toStdString();
        if (c.field < 0) EXPECT_TRUE(messages[0].contains("after its 11th field")) << messages[0].toStdString();
      }
    }
  }
}

// Whatever road a text took into the slot, the controller itself takes no set point beyond
// the limits: its load fails before any member changes, and the caller reports it.
TEST_F(TemperatureProtocolChecksTest, TheControllerRefusesASlotBeyondTheLimits) {
  FrmTempContr& c = ui::Forms::get<FrmTempContr>();
  ProtocolStrings(5) = "Fixed,30,30,1,0,Lin,,1,,0.5,0.05,";
  ui::press(c.CmdLoadProtocol());
  ProtocolStrings(5) = "Ramp,25,150,6,1,Lin,Incr,1,6,0.25,0.02,";
  try {
    c.CmdLoadProtocol_Click();
    ADD_FAILURE() << "loaded";
  } catch (const rt::RuntimeError& e) {
    EXPECT_TRUE(e.description().startsWith(kRefused)) << e.description().toStdString();
  }
  EXPECT_EQ(c.ProtocolType, "Fixed");
  EXPECT_EQ(c.SetPointMax, 30);
  EXPECT_EQ(controllerSetPoints(), QList<double>({30}));
}
