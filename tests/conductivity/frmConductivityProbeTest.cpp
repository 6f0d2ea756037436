// The non-aqueous conductivity window: its load, display choice, presets, series, recording
// and review.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "conductivity/NonAqRecording.h"
#include "core/CoreState.h"
#include "platform/Events.h"
#include "NonAqWindowSupport.h"

namespace {

class frmConductivityProbeTest : public NonAqWindowTest {
 protected:
  static QWidget* control(const char* name) {
    QWidget* w = window().findChild<QWidget*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
  }
  static QRect geometryOf(const char* name) { return ui::twipsGeometry(control(name)); }
  static bool shown(const char* name) { return !control(name)->isHidden(); }
};

TEST_F(frmConductivityProbeTest, LoadShowsFiftyTheConstantsAndLeavesTheRightColumnOutside) {
  CalibrationStep = 7;  // a closed wizard's last step
  frmConductivityProbe& w = window();
  EXPECT_EQ(CalibrationStep, -2);
  EXPECT_EQ(w.cmbTimes()->currentText(), "50");
  EXPECT_EQ(w.cmbTimes()->count(), 10);
  EXPECT_NEAR(ui::twipsGeometry(&w).width(), 12000, 15);
  EXPECT_GT(geometryOf("fraMeasured").left(), 12000);
  EXPECT_GT(geometryOf("chkAutoRange").left(), 12000);
  EXPECT_EQ(w.box("txtStrayCapacitance")->text(), "3.000");
  EXPECT_EQ(w.box("txtCellConstant")->text(), "3.000");
  EXPECT_EQ(w.box("txtLogAmpScale")->text(), "0.375");
  EXPECT_EQ(w.box("txtLogAmpI0")->text(), "1.000E-06");
  EXPECT_EQ(w.box("txtLogAmpC0")->text(), "0");
  EXPECT_EQ(w.box("txtLeakage")->text(), "0.000E+00");
  EXPECT_TRUE(w.Option1(0)->isChecked());
}

TEST_F(frmConductivityProbeTest, DisplayChoicePlacesTheCharts) {
  const struct {
    int index;
    bool trend, waves;
    int trendTop, trendHeight, wavesTop, wavesHeight;
  } cases[] = {{0, true, false, 1000, 6000, 1000, 6000}, {1, false, true, 1000, 6000, 1000, 6000},
               {2, true, true, 4000, 3000, 1000, 3000}};
  frmConductivityProbe& w = window();
  for (const auto& c : cases) {
    w.Option1(c.index)->setChecked(true);
    w.Option1_Click(c.index);
    SCOPED_TRACE(c.index);
    EXPECT_EQ(shown("graNonaqCond"), c.trend);
    EXPECT_EQ(shown("graWaveforms"), c.waves);
    EXPECT_NEAR(geometryOf("graNonaqCond").top(), c.trendTop, 15);
    EXPECT_NEAR(geometryOf("graNonaqCond").height(), c.trendHeight, 15);
    EXPECT_NEAR(geometryOf("graWaveforms").top(), c.wavesTop, 15);
    EXPECT_NEAR(geometryOf("graWaveforms").height(), c.wavesHeight, 15);
    EXPECT_FALSE(shown("fraWaveform"));
  }
  w.Option1_DblClick(1);
  EXPECT_TRUE(shown("fraWaveform"));
  w.Option1_DblClick(0);
  EXPECT_TRUE(shown("fraWaveform"));
  w.Option1(1)->setChecked(true);
  w.Option1_Click(1);
  EXPECT_TRUE(shown("fraWaveform"));  // unchanged by "Current/voltage wavefoms"
  w.Option1_DblClick(1);
  EXPECT_FALSE(shown("fraWaveform"));
  w.fraMsg_Click();
  EXPECT_TRUE(shown("chkShowMsg"));
  w.fraMsg_Click();
  EXPECT_FALSE(shown("chkShowMsg"));
}

TEST_F(frmConductivityProbeTest, IsoPresetsAndTheSineBox) {
  frmConductivityProbe& w = window();
  w.check("chkISO")->setChecked(true);
  EXPECT_EQ(w.box("txtCycles")->text(), "1");
  EXPECT_EQ(w.box("txtPeriod")->text(), "128");
  EXPECT_EQ(w.box("txtFrequency")->text(), "0.1");
  EXPECT_FALSE(w.check("chkSineExitation")->isChecked());
  w.check("chkISO")->setChecked(false);
  EXPECT_EQ(w.box("txtCycles")->text(), "3");
  EXPECT_EQ(w.box("txtPeriod")->text(), "64");
  EXPECT_EQ(w.box("txtFrequency")->text(), "16");
  EXPECT_FALSE(w.check("chkSineExitation")->isChecked());  // not ticked again
}

TEST_F(frmConductivityProbeTest, ASeriesFillsTheBoxesTheTrendAndTheRecording) {
  clk::SetNow(QDateTime(QDate(2026, 12, 14), QTime(16, 5)));
  probe().liquidConductivitySm = 1e-6;
  probe().liquidPermittivity = 6;
  frmConductivityProbe& w = window();
  w.cmbTimes()->setEditText("3");
  w.check("chkSaveFile")->setChecked(true);
  w.box("Text1")->setText("run, one");
  ui::press(w.cmdMeasure());
  EXPECT_EQ(w.cmdMeasure()->text(), "Start");
  EXPECT_NEAR(rt::Val(w.box("txtConductivity")->text()), 1e-6, 2e-8);
  EXPECT_NEAR(rt::Val(w.box("TxtDC")->text()), 6, 0.3);
  EXPECT_TRUE(w.box("TxtDC")->text().contains('.'));
  EXPECT_EQ(w.box("txtPermitivity")->text(), " ");
  EXPECT_GT(rt::Val(w.box("txtCurrent")->text()), 0);
  EXPECT_EQ(w.graNonaqCond()->NumPoints(), 3);
  EXPECT_NEAR(w.graNonaqCond()->pointValue(1, 3), 1e-6, 2e-8);
  EXPECT_EQ(w.waveformSpacing().labels, 50);  // set-up 2: 1025 points
  EXPECT_EQ(w.RecordFileName(), "SC_261214_1605.csv");
  EXPECT_EQ(w.box("txtFilename")->text(), "SC_261214_1605.csv");
  for (const char* name : {"cmdMeasure", "cmbTimes", "cmdOpen", "cmdNewFilename", "txtFilename", "cmdCalibrate"})
    EXPECT_TRUE(w.ctl<QWidget>(name)->isEnabled()) << name;
  EXPECT_FALSE(w.box("Text1")->isEnabled());

  ui::press(w.cmdMeasure());  // a second series appends to the same file
  QFile f(nonaq::RecordingFolder() + "/SC_261214_1605.csv");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  ASSERT_EQ(lines.size(), 11);  // two comments, two headings, six data lines and the end
  EXPECT_EQ(lines[0], "Comment, run, one\r");
  EXPECT_TRUE(lines[4].startsWith("Data, 12/14/2026,  4:0")) << lines[4].toStdString();
  EXPECT_TRUE(lines[4].contains(", 3, 1.0")) << lines[4].toStdString();
  EXPECT_EQ(lines[5], "Comment, run, one\r");
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(frmConductivityProbeTest, ClosingDuringASeriesStopsItAndKeepsTheWindow) {
  frmConductivityProbe& w = window();
  w.cmbTimes()->setEditText("100");
  at(3000, [&w] { EXPECT_FALSE(w.unload()); });
  ui::press(w.cmdMeasure());
  ASSERT_TRUE(ui::Forms::loaded<frmConductivityProbe>());
  EXPECT_EQ(w.cmdMeasure()->text(), "Start");
  EXPECT_LE(w.graNonaqCond()->NumPoints(), 2);
  EXPECT_TRUE(w.unload());
}

TEST_F(frmConductivityProbeTest, TypedNamesAndTheReview) {
  frmConductivityProbe& w = window();
  w.txtFilename_Click();
  EXPECT_EQ(w.box("txtFilename")->text(), "");
  w.box("txtFilename")->setText("test");
  bool cancel = false;
  w.txtFilename_Validate(cancel);
  EXPECT_EQ(w.RecordFileName(), "test.csv");
  w.box("txtFilename")->setText("../outside");
  w.txtFilename_Validate(cancel);
  EXPECT_EQ(w.RecordFileName(), "test.csv");
  EXPECT_EQ(w.box("txtFilename")->text(), "test.csv");
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains("not a file name"));

  QDir().mkpath(nonaq::RecordingFolder());
  const QString good = nonaq::RecordingFolder() + "/good.csv";
  nonaq::OpenRecording("good.csv", "c");
  for (int k = 1; k <= 25; ++k) nonaq::AppendMeasurement("good.csv", clk::Now(), 0, k, float(k) * 1e-9f);
  op->clear();
  op->answerText(good);
  w.cmdOpen_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].kind, prompts::Prompt::OpenFile);
  EXPECT_EQ(op->asked()[0].title, "Graph previously recorded conductivity from saved file");
  EXPECT_EQ(op->asked()[0].filter, "Conductivity files (*.csv)|*.csv");
  EXPECT_EQ(w.ctl<QLabel>("lblOpenFile")->text(), "..." + good.right(31));
  EXPECT_EQ(w.graNonaqCond()->NumPoints(), 25);
  EXPECT_NEAR(w.graNonaqCond()->pointValue(1, 25), 25e-9, 1e-12);
  EXPECT_EQ(w.trendSpacing().labels, 2);

  QFile cut(nonaq::RecordingFolder() + "/cut.csv");
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write("Comment, c\r\nData, 12/14/2026,  4:05:09 PM, 000.00, 1, 2.0000E-09\r\nData, 12/14/2026, ");
  cut.close();
  op->clear();
  op->answerText(cut.fileName()).answer(prompts::OK);
  w.cmdOpen_Click();
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_TRUE(op->asked()[1].text.contains("ends inside a line"));
  EXPECT_EQ(w.graNonaqCond()->NumPoints(), 25);  // as it was
  op->clear();
  w.cmdOpen_Click();  // cancelled: nothing read
  EXPECT_EQ(w.graNonaqCond()->NumPoints(), 25);
}

}  // namespace
