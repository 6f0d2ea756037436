// The Data View as an operator sees it after a run on the simulated instrument: the records
// the run wrote stand in the grid, refreshed by the experiment loop, and every value and
// heading stands whole in its cell.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QToolBar>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <gtest/gtest.h>

#include "core/CoreState.h"
#include "database/dataview/frmHFlexgrid.h"
#include "main/DataViewWiring.h"
#include "platform/NumberForms.h"
#include "platform/HFlexGrid.h"
#include "state/protocol/MeasurementProtocol.h"
#include "run/control/RunTestSupport.h"
#include "support/LayoutCheck.h"
#include "support/SimulatedRunTest.h"
#include "support/AfterMeasurementSlots.h"

namespace {

// Every shown cell and header of the grid whose text is wider than its column leaves it.
QStringList CutCells(const ui::HFlexGrid& g) {
  QStringList cut;
  const int pad = 2 * (g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1);
  const QFontMetrics cells = g.fontMetrics();
  const QFontMetrics head = g.horizontalHeader()->fontMetrics();
  const auto* model = g.model();
  for (int c = 0; c < model->columnCount(); ++c) {
    if (g.isColumnHidden(c) || g.columnWidth(c) <= 0) continue;
    const QString h = model->headerData(c, Qt::Horizontal).toString();
    if (head.horizontalAdvance(h) + 2 * pad > g.columnWidth(c))
      cut << QString("header %1 \"%2\" in %3 px").arg(c).arg(h).arg(g.columnWidth(c));
    for (int r = 0; r < model->rowCount(); ++r) {
      const QString text = model->index(r, c).data().toString();
      if (!text.isEmpty() && cells.horizontalAdvance(text) > g.columnWidth(c) - pad)
        cut << QString("cell %1,%2 \"%3\" in %4 px").arg(r).arg(c).arg(text).arg(g.columnWidth(c));
    }
  }
  return cut;
}

class DataViewFilledLayoutTest : public SimulatedRunTest {
 protected:
  void SetUp() override {
    SimulatedRunTest::SetUp();
    tick("ChkAttenuation");
    tick("chkRunTA", false);  // the loop refreshes the Data View instead of analysing
    m.Snum = 1;
    GridDef(1) = SmallAttenuationGrid();
    WireDataView();
    afterMeasurement.view = &DataViewSlot();
    afterMeasurement.install();
  }
  TestAfterMeasurementWindows afterMeasurement;
};

TEST_F(DataViewFilledLayoutTest, TheRunsRecordsStandWholeInTheGrid) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  w().ctl<QComboBox>("cmbNumMeas")->setCurrentText("2");
  m.RepeatCount = 2;
  ShowDataView();
  frmHFlexgrid& view = ui::Forms::get<frmHFlexgrid>();
  quietStart();
  ASSERT_TRUE(runUntilEnded(400));
  EXPECT_EQ(count("Measurements"), 2);
  // The loop refreshed the open window after each record.
  ASSERT_EQ(view.QRecords, 1) << gAccessFormat.toStdString() << "|" << gDatabasePath.toStdString() << "|"
                              << view.statusText().toStdString() << "|" << view.caption().toStdString();
  ui::HFlexGrid& g = *view.grid();
  ASSERT_EQ(g.Rows(), 3) << "two records of one experiment";
  EXPECT_FALSE(g.TextMatrix(1, dataview::MeasurementGridColumn(1)).isEmpty()) << "the temperature";
  EXPECT_TRUE(view.ctl<QWidget>("fraQuery")->isHidden());

  // As the operator looks at it: every set, with the query frame open.
  view.mnuVQueryDef_Click();
  view.menu("mnuVFields(1)")->trigger();
  EXPECT_TRUE(layoutcheck::faults(view).isEmpty()) << layoutcheck::faults(view).join("\n").toStdString();
  EXPECT_TRUE(CutCells(g).isEmpty()) << CutCells(g).join("\n").toStdString();
  layoutcheck::shoot(view, "frmHFlexgrid-all-fields");
  view.menu("mnuVFields(1)")->trigger();
  EXPECT_TRUE(CutCells(g).isEmpty()) << CutCells(g).join("\n").toStdString();
  layoutcheck::shoot(view, "frmHFlexgrid-basic");
  view.mnuVCollapse_Click();
  EXPECT_TRUE(CutCells(g).isEmpty()) << CutCells(g).join("\n").toStdString();
  layoutcheck::shoot(view, "frmHFlexgrid-collapsed");

  // While a cell is edited: the edit box covers no button of the tool bar, and each button
  // has a caption and a picture.
  view.mnuVExpand_Click();
  view.mnuVAllowEdits_Click();
  ASSERT_TRUE(view.menu("mnuVAllowEdits")->isChecked());
  g.setRow(1);
  g.setCol(2);
  emit g.cellPressed(1, 2, 1);
  QApplication::processEvents();
  ASSERT_TRUE(view.txtDataEntry()->isVisible());
  for (QAction* a : view.toolbar()->actions()) {
    if (a->isSeparator()) continue;
    QWidget* button = view.toolbar()->widgetForAction(a);
    ASSERT_NE(button, nullptr) << a->text().toStdString();
    EXPECT_FALSE(button->geometry().intersects(view.txtDataEntry()->geometry())) << a->text().toStdString();
    EXPECT_FALSE(a->text().trimmed().isEmpty()) << a->data().toString().toStdString();
    EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
  }
  EXPECT_TRUE(layoutcheck::faults(view).isEmpty()) << layoutcheck::faults(view).join("\n").toStdString();
  layoutcheck::shoot(view, "frmHFlexgrid-editing");
}

}  // namespace
