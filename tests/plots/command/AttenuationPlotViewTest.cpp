// "Attenuation Spectra" from the press of PLOT to the program's plot window, with the real
// writers: both selected records' measured spectra stand there with their error bars.
#include <QFile>

#include "db/Database.h"
#include "platform/Chart.h"
#include "platform/PlotterLink.h"
#include "plots/FrmPlotView.h"
#include "plots/RunPlotFixture.h"

namespace {

class AttenuationPlotViewTest : public RunPlotTest {
 protected:
  void SetUp() override {
    RunPlotTest::SetUp();
    link = std::make_shared<plotter::RecordingLink>();
    plotter::Install(link);
  }
  void TearDown() override {
    plotter::Install(nullptr);
    RunPlotTest::TearDown();
  }
  std::shared_ptr<plotter::RecordingLink> link;
};

TEST_F(AttenuationPlotViewTest, TwoRecordsDrawBothMeasuredSpectraWithTheirErrorBars) {
  {
    db::Connection c(gDatabasePath);
    QString set =
        "UPDATE \"Measurements\" SET \"F_low\" = 1, \"F_high\" = 100, \"N_exp\" = 18, \"F_min\" = 1, "
        "\"F_max\" = 100, \"PSM\" = 0.4, \"PSW\" = 0.2, \"SHELL\" = 1";
    for (int k = 1; k <= 18; ++k) set += QString(", \"A%1\" = %2, \"N%1\" = 0.1").arg(k).arg(1 + 0.1 * k);
    c.exec(set);
    c.close();
  }
  FrmRunPlot& w = readyToPlot(1);
  ASSERT_GE(w.lstRecordSelect()->count(), 3);
  w.selectEntry(FrmRunPlot::List::Record, 2);
  w.pressPlot();

  ASSERT_TRUE(QFile::exists(dataFolder() + "Qatt.dat"));
  ASSERT_TRUE(ui::Forms::isLoaded<FrmPlotView>());
  const ui::Chart* chart = ui::Forms::get<FrmPlotView>().chtPlot();
  int withBars = 0;
  for (int set = 1; set <= 40; ++set) {
    const QList<QLineF> bars = chart->drawnErrorBars(set);
    if (bars.isEmpty()) continue;
    ++withBars;
    ASSERT_EQ(bars.size(), 18) << set;
    // Each bar spans the measured value plus and minus its error of 0.1.
    EXPECT_NEAR(bars.front().p2().y() - bars.front().p1().y(), 0.2, 1e-6) << set;
  }
  EXPECT_EQ(withBars, 2);
}

}  // namespace
