// The Data View's "Trends": the marked experiments handed to the monitoring window with their
// keys as bound values, its chart items ticked from the records' "Rel" bits.
#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QSqlField>
#include <QSqlRecord>
#include <QToolBar>

#include "database/window/DataViewWindowFixture.h"
#include "database/dataview/DataViewTrends.h"
#include "monitoring/MonitoringLayout.h"
#include "monitoring/frmzp.h"
#include "platform/Chart.h"
#include "platform/HFlexGrid.h"

namespace {

using namespace monitoring;

// Drives the Data View from marking a row to the charts shown in frmzp, on the window and database
// of the base fixture. mark() moves the grid's current cell before it emits cellPressed by hand,
// so a handler finds the same cell in the grid and in the arguments.
class FrmzpTrendsTest : public DataViewWindowFixture {
 protected:
  static void mark(frmHFlexgrid& w, int row) {
    w.grid()->setRow(row);
    w.grid()->setCol(10);
    emit w.grid()->cellPressed(row, 10, 1);
  }
};

TEST_F(FrmzpTrendsTest, TrendsHandsTheMarkedExperimentsOverAndTicksTheirCharts) {
  frmHFlexgrid& view = open();
  ASSERT_TRUE(view.toolbar()->findChild<QAction*>("Toolbar1.Online")->isEnabled());
  view.Toolbar1_ButtonClick("Online");
  EXPECT_FALSE(ui::Forms::isLoaded<frmzp>()) << "nothing marked: nothing opens";
  ASSERT_EQ(op->asked().size(), 1u);

  // The window is loaded ahead of the second click so that two ticks stand beforehand: the
  // hand-over must leave porosity alone and clear velocity.
  frmzp& w = ui::Forms::get<frmzp>();
  w.setViewTicked(kPorosity, true);
  w.setViewTicked(kVelocity, true);
  ui::setTwipsHeight(&view, 5000);
  mark(view, 2);  // today's experiment: Rel 1 and 2, a sample of silica
  view.Toolbar1_ButtonClick("Online");
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.cmbQueryName()->currentText(), "My data selection");
  EXPECT_EQ(w.caption(), "Continuous Monitoring") << "the combo's handler did not run";
  EXPECT_FALSE(w.recordSource().values.isEmpty());
  EXPECT_TRUE(w.recordSource().sql.contains("?"));
  ASSERT_EQ(w.Data1.recordCount(), 2);
  EXPECT_EQ(w.Data1.rowAt(0).value("Measurement Date").toString(), db::DateText(dvfixture::TodayExperiment1().addSecs(60)));
  std::vector<int> ticked;
  for (int c = 0; c < kCharts; ++c)
    if (w.viewTicked(c)) ticked.push_back(c);
  // Rel bits 1 and 2 with a dispersed phase give size, attenuation and conductivity; porosity is
  // the tick set above. The loop collects in index order, so the list must be ascending.
  EXPECT_EQ(ticked, (std::vector<int>{kPsd, kAtten, kConductivity, kPorosity}));
  EXPECT_FALSE(w.chart(kPsd)->isHidden());
  EXPECT_EQ(w.chart(kAtten)->NumPoints(), 2);
  EXPECT_NEAR(ui::twipsGeometry(&w).top(), 0, 15);
  const int screen = ui::toTwips(QGuiApplication::primaryScreen()->geometry().height());
  // The window takes the screen height left by the 5000-twip view, less 300, within 15 twips,
  // which is one pixel at 96 dpi.
  EXPECT_NEAR(ui::twipsGeometry(&w).height(), screen - ui::twipsGeometry(&view).height() - 300, 15);
}

TEST(FrmzpTrendTicks, TheRelBitsTickTheirCharts) {
  const auto rows = [](std::initializer_list<std::pair<QVariant, QVariant>> records) {
    std::vector<QSqlRecord> out;
    for (const auto& [rel, phase] : records) {
      QSqlRecord r;
      QSqlField f1("Rel", QMetaType(QMetaType::QString)), f2("Dispersed Phase", QMetaType(QMetaType::QString));
      f1.setValue(rel);
      f2.setValue(phase);
      r.append(f1);
      r.append(f2);
      out.push_back(r);
    }
    return out;
  };
  const auto ticks = [](const dataview::TrendTicks& t) {
    return std::string(t.size ? "S" : "") + (t.attenuation ? "A" : "") + (t.conductivity ? "C" : "") + (t.zeta ? "Z" : "");
  };
  const QVariant none;
  // Bit 1 ticks attenuation, and size as well when a dispersed phase is named; " none" and null
  // both count as no phase.
  EXPECT_EQ(ticks(dataview::TicksFromRel(rows({{"001", " none"}}))), "A");
  EXPECT_EQ(ticks(dataview::TicksFromRel(rows({{"001", none}}))), "A");
  EXPECT_EQ(ticks(dataview::TicksFromRel(rows({{"001", "Silica"}}))), "SA");
  // Bits add up over the records: 2 gives conductivity, 4 gives zeta, the latter even without a
  // dispersed phase.
  EXPECT_EQ(ticks(dataview::TicksFromRel(rows({{"002", "Silica"}, {"004", " none"}}))), "CZ");
  EXPECT_EQ(ticks(dataview::TicksFromRel(rows({{"015", "Silica"}}))), "SACZ");
  // A null Rel adds nothing and neither does 8, so 015 above gets its four ticks from 1 + 2 + 4.
  EXPECT_EQ(ticks(dataview::TicksFromRel(rows({{none, "Silica"}, {"008", "Silica"}}))), "");
}

}  // namespace
