// The instrument's windows as an operator sees them once they hold values, on the simulated
// instrument: the grid window after a grid of each type, the titration controller after a
// record, the conductivity and calibration windows after their runs. Every value whole in its
// box, every caption kept, no control on another.
#include <QApplication>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <memory>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolTip>

#include "e2e/CalibrationRunFixture.h"

#include "acquisition/PointMeasurement.h"
#include "calibration/wizards/frmAcousticAlignment.h"
#include "calibration/wizards/frmQuad.h"
#include "conductivity/frmCalCondNAProbe.h"
#include "conductivity/frmConductivityProbe.h"
#include "devices/motion/frmMotor.h"
#include "gridview/frmGrid.h"
#include "gridview/frmTstData.h"
#include "main/Wiring.h"
#include "platform/Chart.h"
#include "platform/Picture.h"
#include "run/control/RunControl.h"
#include "support/LayoutCheck.h"
#include "support/RampProtocol.h"
#include "support/TestAlignmentBargraph.h"
#include "titration/burettes/FrmBurettes.h"
#include "titration/controller/FrmTitContr.h"
#include "titration/protocol/TitrationProtocol.h"

namespace {

class InstrumentWindowValuesTest : public CalibrationRunTest {
 protected:
  // Shows the window, lets its layout settle and expects nothing wrong on it.
  static void expectWhole(ui::Form& w, const QString& shot) {
    SCOPED_TRACE(shot.toStdString());
    w.show();
    layoutcheck::shoot(w, shot);
    const QStringList faults = layoutcheck::faults(w);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
  }
};

// A grid of each type measured and reduced: the caption names the grid from its start, the
// maps of the grid before are gone by then, and every status text the loop prints is whole,
// in the narrow window an operator without rights gets.
TEST_F(InstrumentWindowValuesTest, GridWindowAfterAGridOfEachType) {
  gUserPriviledges = 0;
  ui::Forms::get<frmMotor>();
  gComponentStatus[size_t(ComponentIndex::AqConductivity)] = ComponentStatusCode::Installed;
  frmGrid& g = ui::Forms::get<frmGrid>();
  g.configureForm();
  g.show();
  auto* status = g.findChild<QLabel*>("picStatusBarText");
  ASSERT_NE(status, nullptr);
  QString captionAtStart;
  QImage mapAtStart;
  QStringList cutTexts;
  bool started = false;
  QObject::connect(&g, &frmGrid::statusPrinted, [&](const QString& text) {
    if (!started) {
      started = true;
      captionAtStart = g.ctl<QLabel>("lblParam")->text();
      mapAtStart = g.picture("picSN")->grab().toImage();
    }
    if (!layoutcheck::captionCut(status).isEmpty()) cutTexts << text;
  });
  const struct {
    int32_t param;
    const char* caption;
  } grids[] = {{GridParam::Attenuation, "Attenuation Measurement"},
               {GridParam::Conductivity, "Conductivity measurement"},
               {GridParam::CVI, "CVI measurement"},
               {GridParam::Attenuation, "Attenuation Measurement"}};
  QImage mapBefore;
  for (const auto& grid : grids) {
    SCOPED_TRACE(grid.caption);
    ThisGrid = SmallAttenuationGrid();
    ThisGrid.param = grid.param;
    m.CurrentGrid = 1;
    started = false;
    ui::press(g.ctl<QPushButton>("cmdStart"));
    ASSERT_TRUE(started);
    EXPECT_EQ(captionAtStart, grid.caption) << "the caption names the grid being measured";
    if (!mapBefore.isNull()) EXPECT_NE(mapAtStart, mapBefore) << "the maps no longer show the grid before";
    EXPECT_EQ(g.ctl<QLabel>("lblParam")->text(), grid.caption);
    const QString shot = QString("grid-after-%1-%2").arg(grid.param).arg(&grid - grids);
    expectWhole(g, shot);
    g.mnuVSignalToNoise_Click();
    expectWhole(g, shot + "-map");
    mapBefore = g.picture("picSN")->grab().toImage();
    g.mnuVAttenuation_Click();
  }
  EXPECT_TRUE(cutTexts.isEmpty()) << cutTexts.join("\n").toStdString();
  // The longest text the loop prints, in the narrow window.
  g.PrintStatus("Run Level  1 < Mask Value  0,  therefore taking data for this grid point");
  expectWhole(g, "grid-status");
}

// The conductivity grid at its one frequency, measured and reduced: every graph drawn
// titles both axes, names each curve by what it is ("3 MHz", "0.15 mm", never "3."), and
// spreads its one frequency or value over an axis that reads; then "All Graphs" shows them
// whole in the test-data window.
TEST_F(InstrumentWindowValuesTest, GraphsAndTestDataWindowAfterAConductivityGrid) {
  ui::Forms::get<frmMotor>();
  gComponentStatus[size_t(ComponentIndex::AqConductivity)] = ComponentStatusCode::Installed;
  frmGrid& g = ui::Forms::get<frmGrid>();
  g.configureForm();
  g.show();
  ThisGrid = ConductivityGridAt3Mhz();
  m.CurrentGrid = 1;
  ui::press(g.ctl<QPushButton>("cmdStart"));
  ASSERT_EQ(g.ctl<QLabel>("lblParam")->text(), "Conductivity measurement");
  int drawn = 0;
  for (const QString& name : frmGrid::GraphNames()) {
    ui::Chart* c = g.chart(name);
    if (c->draws() == 0) continue;
    SCOPED_TRACE(name.toStdString());
    ++drawn;
    EXPECT_FALSE(c->BottomTitle().isEmpty());
    EXPECT_FALSE(c->LeftTitle().isEmpty());
    for (int set = 1; set <= c->NumSets(); ++set) {
      const QString legend = c->LegendText(set).trimmed();
      EXPECT_FALSE(legend.endsWith('.')) << legend.toStdString();
    }
    const QPointF x = c->xRange(), y = c->yRange();
    for (const QPointF& range : {x, y})
      EXPECT_GE(range.y() - range.x(), 0.01 * std::max(std::abs(range.x()), std::abs(range.y())))
          << range.x() << ".." << range.y();
  }
  EXPECT_GE(drawn, 8);
  g.mnuVSensorLevel_Click();
  expectWhole(g, "grid-after-conductivity-level");
  g.mnuVAllGraphs_Click();
  frmTstData* data = ui::Forms::loaded<frmTstData>();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->isVisible());
  expectWhole(*data, "testdata-after-conductivity-grid");
}

// A pH ramp on the simulated burettes: after the first record the controller's details and
// its result row read whole, with their captions beside the values.
TEST_F(InstrumentWindowValuesTest, TitrationControllerAfterARecord) {
  instrument.installTitration();
  tick("ChkAttenuation");
  GridDef(1) = SmallAttenuationGrid();
  ProtocolStrings(4) = RampProtocol();
  quietStart();
  ASSERT_EQ(tag(), "Run");
  FrmTitContr* t = run::TitrationController();
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(clk::WaitUntil([&] { return count("Measurements") >= 1; }, 3600000));
  // The analysis of a record writes its results under the graphs, as wide as they come.
  const char* results[] = {"-35.26417", "1.094E-01", "0.3002123", "-1.234568E-02"};
  for (int k = 0; k < 4; ++k) t->ctl<QLabel>("lblData", k)->setText(results[k]);
  for (const char* view : {"mnuVDynamicResponse", "mnuVData", "mnuVSurfaceTitration"}) {
    t->menu(view)->trigger();
    expectWhole(*t, QString("titration-after-record-") + view);
  }
  // The pH-error history's tick labels read whole: none cut to "..." by the chart, none past its edge.
  t->menu("mnuVDynamicResponse")->trigger();
  ui::Chart* errors = t->ctl<ui::Chart>("Graph1");
  errors->chart()->layout()->activate();
  int labels = 0;
  for (QGraphicsItem* item : errors->chart()->scene()->items())
    if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) {
      ++labels;
      EXPECT_FALSE(text->toPlainText().contains("...")) << text->toPlainText().toStdString();
      EXPECT_TRUE(QRectF(QPointF(0, 0), errors->chart()->size()).adjusted(-1, -1, 1, 1).contains(text->sceneBoundingRect()))
          << text->toPlainText().toStdString();
    }
  EXPECT_GE(labels, 4);
  // A sample description longer than the label keeps its start and its ID in view, gives up
  // its middle, and shows whole as the tool tip; whoever reads the label gets it whole.
  const QString description =
      "12.5 wt % Aluminium oxide, calcined, 0.3 micron grade in 0.01 mol/l potassium chloride with sodium "
      "pyrophosphate ; 03/14/2026 9:06:05 AM ID: alumina IEP, second sweep";
  QLabel* sample = t->lblSample();
  sample->setText(description);
  expectWhole(*t, "titration-long-sample");
  EXPECT_EQ(sample->text(), description);
  QHelpEvent help(QEvent::ToolTip, QPoint(10, 5), sample->mapToGlobal(QPoint(10, 5)));
  QApplication::sendEvent(sample, &help);
  EXPECT_EQ(QToolTip::text(), description);
  const char* captions[] = {"zp", "conductivity", "med size", "stdev"};
  for (int k = 0; k < 4; ++k) {
    QLabel* caption = t->ctl<QLabel>("lblDataCaption", k);
    EXPECT_EQ(caption->text(), captions[k]);
    EXPECT_FALSE(caption->isHidden());
    EXPECT_EQ(t->ctl<QLabel>("lblData", k)->text(), results[k]);
  }
  pressRun();
  for (int k = 0; k < 600 && run::Phase() != run::RunPhase::Idle; ++k) clk::WaitMs(2000);
  EXPECT_EQ(run::Phase(), run::RunPhase::Idle);
}

// The aqueous calibration's three runs fill the measured table and the results.
TEST_F(InstrumentWindowValuesTest, AqueousCalibrationAfterItsRuns) {
  w().menu("mnu_Main_Cal_Cond")->trigger();
  frmCalCond* c = ui::Forms::loaded<frmCalCond>();
  ASSERT_NE(c, nullptr);
  expectWhole(*c, "calcond-open");
  sim::Refill(cell(), sim::DistilledWater());
  ui::press(c->cmdNext());
  sim::Refill(cell(), sim::Kcl001Standard());
  ui::press(c->cmdNext());
  sim::Refill(cell(), sim::Kcl01Standard());
  ui::press(c->cmdNext());
  ASSERT_EQ(CalibrationStep, 6) << askedTexts().join(" | ").toStdString();
  expectWhole(*c, "calcond-after-runs");
  // The epsilon heads draw in the window's own font.
  for (const char* head : {"Label13", "Label15"}) {
    QLabel* l = c->ctl<QLabel>(head);
    EXPECT_EQ(l->text(), QString(QChar(0x03B5)));
    EXPECT_EQ(l->font().family(), c->font().family());
    EXPECT_TRUE(QFontMetrics(l->font()).inFont(QChar(0x03B5)));
  }
  ui::press(c->cmdCancel());
}

// The quad mixer's water run and fit: the list's columns under their heads, and the hidden
// panel only where the operator double-clicks the window's free area.
TEST_F(InstrumentWindowValuesTest, QuadMixerAfterItsRunAndFit) {
  InstallCalibrationWindow("mnuCQuadMixer", [] { ui::Forms::get<frmQuad>().show(); });
  w().menu("mnuCQuadMixer")->setEnabled(true);
  run::SetRunEndWizardNext("mnuCQuadMixer", [] {
    if (frmQuad* q = ui::Forms::loaded<frmQuad>()) ui::press(q->cmdNext());
  });
  GridDef(1) = SmallAttenuationGrid();
  w().menu("mnuCQuadMixer")->trigger();
  frmQuad* q = ui::Forms::loaded<frmQuad>();
  ASSERT_NE(q, nullptr);
  QPointer<frmQuad> window(q);
  ui::press(q->cmdNext());
  ASSERT_TRUE(runUntilEnded(1800));
  ASSERT_TRUE(window);
  ASSERT_EQ(CalibrationStep, 4);
  ASSERT_EQ(q->List1()->count(), 7);
  expectWhole(*q, "quad-after-fit");

  // Each field of a row starts where its head's word starts in the header above.
  const QString head = q->ctl<QLabel>("Label3")->text();
  const QLabel* header = q->ctl<QLabel>("Label3");
  QListWidget* list = q->List1();
  list->clearSelection();
  const int shift = header->mapTo(q, header->contentsRect().topLeft()).x() - list->viewport()->mapTo(q, QPoint(0, 0)).x();
  const QFontMetrics fm(header->font());
  // The first dark pixel of the row from a little before x on.
  const auto inkFrom = [&](int x, int row) {
    list->scrollToItem(list->item(row));
    const QImage rows = list->viewport()->grab().toImage();
    const QRect r = list->visualItemRect(list->item(row)).intersected(rows.rect());
    for (int px = std::max(0, x - 2); px < std::min(rows.width(), x + 40); ++px)
      for (int py = r.top(); py <= r.bottom(); ++py)
        if (qGray(rows.pixel(px, py)) < 128) return px;
    return -1;
  };
  for (const char* word : {"Freq", "GainBal", "PhaseBal", "%Error"}) {
    const int x = shift + fm.horizontalAdvance(head.left(head.indexOf(word)));
    SCOPED_TRACE(word);
    for (int row : {0, 6}) {
      if (row == 6 && QString(word) == "Freq") continue;  // "New Calibration" spans f and Freq
      const int ink = inkFrom(x, row);
      EXPECT_GE(ink, x - 2) << row;
      EXPECT_LE(ink, x + 6) << row;
    }
  }

  // The panel: a double click on a chart leaves it hidden, one on the free area shows it,
  // one on the panel hides it and it stays hidden.
  QWidget* panel = q->ctl<QWidget>("Frame1");
  const auto doubleClick = [](QWidget* target, QPoint at) {
    QMouseEvent e(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
  };
  QWidget* chart = q->Graph(1);
  doubleClick(chart->childAt(chart->rect().center()) ? chart->childAt(chart->rect().center()) : chart,
              QPoint(5, 5));
  EXPECT_TRUE(panel->isHidden()) << "a double click on the chart is not one on the window";
  const QPoint free(7500 / 15, 2000 / 15);  // under Next, where the panel stands when shown
  ASSERT_EQ(q->childAt(q->client()->mapTo(q, free)), q->client()) << "a free place of the window";
  doubleClick(q->client(), free);
  EXPECT_FALSE(panel->isHidden());
  expectWhole(*q, "quad-panel-shown");
  doubleClick(panel, QPoint(5, 5));
  EXPECT_TRUE(panel->isHidden());
  ui::press(q->cmdCancel());
  run::SetRunEndWizardNext("mnuCQuadMixer", nullptr);
  InstallCalibrationWindow("mnuCQuadMixer", nullptr);
}

// The non-aqueous probe's series and its calibration: the large reading on one line, whole.
TEST_F(InstrumentWindowValuesTest, NonAqueousWindowsAfterASeriesAndACalibration) {
  IC = DefaultConstants();
  daqBoard->nonAqProbe->liquidConductivitySm = 1.234567e-9;
  daqBoard->nonAqProbe->liquidPermittivity = 6;
  frmConductivityProbe& p = ui::Forms::get<frmConductivityProbe>();
  p.cmbTimes()->setEditText("3");
  ui::press(p.cmdMeasure());
  QLabel* reading = p.ctl<QLabel>("lblConductivity");
  EXPECT_TRUE(reading->text().contains(p.box("txtConductivity")->text()));
  EXPECT_FALSE(reading->wordWrap());
  expectWhole(p, "nonaq-after-series");
  for (int option : {1, 2}) {
    p.Option1(option)->setChecked(true);
    expectWhole(p, QString("nonaq-display-%1").arg(option));
  }
}

// The non-aqueous probe's calibration through its fixture resistors, air and toluene: the
// new constants beside the old ones, whole.
TEST_F(InstrumentWindowValuesTest, NonAqueousCalibrationAfterItsMeasurements) {
  using Load = sim::SimNonAqProbe::Load;
  IC = DefaultConstants();
  sim::SimNonAqProbe& probe = *daqBoard->nonAqProbe;
  frmCalCondNAProbe& c = ui::Forms::get<frmCalCondNAProbe>();
  expectWhole(c, "nonaq-cal-open");
  ui::press(c.button("cmdSkip"));
  for (Load load : {Load::Fixture1M, Load::Fixture10M, Load::Fixture100M}) {
    probe.load = load;
    ui::press(c.button("cmdNext"));
  }
  ASSERT_EQ(CalibrationStep, 6);
  expectWhole(c, "nonaq-cal-electronics");
  ui::press(c.button("cmdSave"));
  probe.load = Load::Air;
  ui::press(c.button("cmdNext"));
  probe.load = Load::Toluene;
  ui::press(c.button("cmdNext"));
  ASSERT_EQ(CalibrationStep, 11);
  expectWhole(c, "nonaq-cal-cell");
  ui::press(c.button("cmdCancel"));
}

// The acoustic alignment after OK and two collections: its values and bars, whole.
TEST_F(InstrumentWindowValuesTest, AcousticAlignmentAfterItsCollections) {
  instrument.sp->cellPtr()->alignment.xTurns = 0.5;
  WireAcousticCalibrations();
  int passes = 0;
  auto bargraph = std::make_unique<TestAlignmentBargraph>([&] {
    ++passes;
    if (passes >= 2) ui::Forms::get<frmSignalProcessor>().setTicked("mnuTDRepeatCollectPoint", false);
  });
  w().menu("mnuCAcousticAlign")->setVisible(true);
  w().menu("mnuCAcousticAlign")->setEnabled(true);
  w().menu("mnuCAcousticAlign")->trigger();
  frmAcousticAlignment* a = ui::Forms::loaded<frmAcousticAlignment>();
  ASSERT_NE(a, nullptr);
  for (int k = 0; k < 300 && std::abs(instrument.sp->cellPtr()->gapMm - 15) > 0.01; ++k) clk::WaitMs(1000);
  ui::press(a->cmdOK());
  EXPECT_EQ(passes, 2);
  expectWhole(*a, "alignment-after-collections");
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  a->close();
  bargraph.reset();
  InstallCalibrationWindow("mnuCAcousticAlign", nullptr);
  InstallCalibrationWindow("mnuCAcousticGeom", nullptr);
  run::SetRunEndWizardNext("mnuCAcousticGeom", nullptr);
}

}  // namespace
