// The probe calibrations never store a wrong constant: a result outside its limits, a step
// that could not compute or a file that cannot be written leaves "IC.dat" byte for byte and
// the constants in memory as they were, with the wizard's own word; then a good run saves.
#include <QFile>
#include <QPlainTextEdit>
#include <cmath>
#include <functional>

#include "calibration/wizards/PhCalibration.h"
#include "calibration/wizards/ProbeWizardFixture.h"
#include "calibration/wizards/TempCalibration.h"
#include "platform/FlexGrid.h"
#include "platform/Prompts.h"

namespace {

class CalibrationSaveGate : public ProbeWizardTest {
 protected:
  frmpHCalib& pH() const { return *ui::Forms::loaded<frmpHCalib>(); }
  frmCalTemp& temperature() const { return *ui::Forms::loaded<frmCalTemp>(); }
  // Buffer rows 2 and 3 (phthalate, phosphate 7.000) read as the probe gives them.
  void measureBuffers(double firstReads, double secondReads) {
    op->answerText({});
    choose("mnu_Main_Cal_pH");
    const std::pair<int, double> rows[] = {{2, firstReads}, {3, secondReads}};
    for (const auto& [row, reads] : rows) {
      pH().grdpH()->setRow(row);
      board->cell().pH = reads;
      ticks(3);
      ui::press(pH().cmdMeasure());
    }
    ui::press(pH().cmdCompute());
  }
  // The temperature check on boxes as the two baths leave them, the hot thermometer typed.
  void checkTemperature(const QString& hotThermometer) {
    frmCalTemp& w = ui::Forms::get<frmCalTemp>();
    w.CalTempStep = 6;
    w.TxtT(0)->setText("46");
    w.TxtT(1)->setText("21");
    w.TxtStd(0)->setText(hotThermometer);
    w.TxtStd(1)->setText("22");
    box("txtTemperature")->setText("22.5");
    ui::press(w.cmdNext());
  }
  QPushButton* save(const char* wizard) const {
    return QString(wizard) == "pH" ? pH().cmdSave() : temperature().cmdSave();
  }
  QString told() const {
    QStringList texts;
    for (const prompts::Prompt& p : op->asked())
      if (p.kind == prompts::Prompt::Message) texts << p.text;
    return texts.join(" | ");
  }
};

TEST_F(CalibrationSaveGate, AFaultStoresNothingAndAGoodRunSaves) {
  const double phthalate = phcal::BufferpH("pH 4.005 Phthalate", 25), phosphate = phcal::BufferpH("pH 7.000 Phosphate", 25);
  const struct {
    const char* name;
    const char* wizard;
    std::function<void()> fault;
    const char* says;  // in a message box, or else in the instructions
    bool saveOffered;  // after the fault
    std::function<void()> good;
    int firstConstant;  // the constants the good run changes, in the file and in memory
    int lastConstant;
  } cases[] = {
      {"pH buffers read alike",
       "pH",
       [&] { measureBuffers(7.00, 7.01); },
       "The calibration gives pH probe Response = ",
       false,
       [&] {
         ui::press(pH().cmdCancel());
         measureBuffers(phthalate + 0.1, phosphate + 0.05);
       },
       43,
       44},
      {"pH, the file cannot be written",
       "pH",
       [&] {
         measureBuffers(phthalate + 0.1, phosphate + 0.05);
         blockICFile(true);
         expectReports(int(reports().size()) + 1);
         ui::press(pH().cmdSave());
       },
       nullptr,
       true,
       [&] { blockICFile(false); },
       43,
       44},
      {"temperature, thermometer text",
       "temperature",
       [&] { checkTemperature("warm"); },
       nullptr,
       false,
       [&] { checkTemperature("45"); },
       41,
       42},
      {"temperature, the file cannot be written",
       "temperature",
       [&] {
         checkTemperature("45");
         blockICFile(true);
         expectReports(int(reports().size()) + 1);
         ui::press(temperature().cmdSave());
       },
       nullptr,
       true,
       [&] { blockICFile(false); },
       41,
       42},
  };
  startReadings();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    op->clear();
    QFile::remove(ICFilePath());
    CopyDefaultConstantsFile(ICFilePath());
    RereadICFile();
    const QByteArray before = readProgramFile("IC.dat");
    const rt::Array<float> inMemory = IC;

    c.fault();
    if (c.says) EXPECT_TRUE(told().contains(c.says)) << told().toStdString();
    if (QString(c.wizard) == "temperature" && !c.saveOffered)
      EXPECT_EQ(temperature().txtInstructions()->toPlainText(), tempcal::kInputIncorrectText);
    EXPECT_EQ(!save(c.wizard)->isHidden(), c.saveOffered);
    EXPECT_EQ(readProgramFile("IC.dat"), before);
    for (int k = 1; k <= 180; ++k) EXPECT_EQ(IC(k), inMemory(k)) << "IC(" << k << ")";

    c.good();
    ASSERT_FALSE(save(c.wizard)->isHidden());
    ui::press(save(c.wizard));
    EXPECT_EQ(ui::Forms::loaded<frmpHCalib>(), nullptr);
    EXPECT_EQ(ui::Forms::loaded<frmCalTemp>(), nullptr);
    for (int k = c.firstConstant; k <= c.lastConstant; ++k) {
      EXPECT_NE(IC(k), inMemory(k)) << "IC(" << k << ")";
      EXPECT_NEAR(stored(k), IC(k), 1e-6 * std::fabs(IC(k)) + 1e-9) << "IC(" << k << ")";
    }
  }
}

}  // namespace
