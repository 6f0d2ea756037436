// The program's plot window read at a glance, from the press of PLOT with the real writers:
// legends that say what each curve is, the PSD axis over the distribution written, a
// sensible axis about a single value, and one message for a material the table lacks.
#include <QFile>
#include <QListWidget>
#include <QSet>
#include <cmath>

#include "db/Database.h"
#include "platform/Chart.h"
#include "platform/PlotterLink.h"
#include "plots/FrmPlotView.h"
#include "plots/FrmPlotViewData.h"
#include "plots/PlotCommand.h"
#include "plots/RunPlotFixture.h"

namespace {

class PlotWindowReadingTest : public RunPlotTest {
 protected:
  void SetUp() override {
    RunPlotTest::SetUp();
    plotter::Install(std::make_shared<plotter::RecordingLink>());
  }
  void TearDown() override {
    plotter::Install(nullptr);
    RunPlotTest::TearDown();
  }
  // Every measurement a fitted silica in water; `set` adds or overrides fields.
  static void fitted(const QString& set = {}, bool withMaterials = true) {
    db::Connection c(gDatabasePath);
    c.exec("UPDATE \"Samples\" SET \"Dispersed Phase\" = 'Silica', \"Medium\" = 'Water', \"wtf\" = 10");
    QString measurements =
        "UPDATE \"Measurements\" SET \"Temp\" = 25, \"Density\" = 2200, \"Part_S_Speed\" = 5900, "
        "\"Weight_Fraction\" = 0.1, \"PSM\" = 1, \"PSW\" = 0.2, \"PSM_1\" = 0.5, \"PSM_2\" = 5, \"PSW_2\" = 0.15, "
        "\"Cont_2\" = 0.3, \"Shell\" = 1, \"SHELLBi\" = 1, \"VN20\" = 0, "
        "\"F_low\" = 1, \"F_high\" = 100, \"N_exp\" = 18, \"F_min\" = 1, \"F_max\" = 100";
    for (int k = 1; k <= 18; ++k) measurements += QString(", \"A%1\" = %2, \"N%1\" = 0.1").arg(k).arg(1 + 0.1 * k);
    for (int k = 1; k <= 10; ++k) measurements += QString(", \"E%1\" = %2").arg(k).arg(0.1 * k);
    c.exec(measurements);
    if (!set.isEmpty()) c.exec("UPDATE \"Measurements\" SET " + set);
    if (withMaterials)
      db::InsertRow(c, "Materials", {"Name", "Density Formula", "Viscosity Formula", "S_Speed  Co", "S_Speed Formula"},
                    {"Water", 2, 3, 1497, 0});
    db::InsertRow(c, "Materials", {"Name", "Density  Co", "Density Formula", "Thermal Conductivity  Co"},
                  {"Silica", 2.2, 0, 14});
    c.close();
  }
  // The field list on "Measurement Date", the first `records` entries and `graph` chosen, and
  // the legend naming each record by its date.
  static FrmRunPlot& ready(int graph, int records) {
    FrmRunPlot& w = window();
    w.selectEntry(FrmRunPlot::List::Field, entry(w.lstFieldSelect(), "Measurement Date"));
    for (int i = 0; i < records; ++i) w.lstRecordSelect()->item(i)->setSelected(true);
    w.selectEntry(FrmRunPlot::List::Record, 0);
    w.selectEntry(FrmRunPlot::List::Graph, graph);
    w.selectEntry(FrmRunPlot::List::Legend, entry(w.lstLegend(), "Measurement Date"));
    return w;
  }
  static int entry(const QListWidget* list, const QString& field) {
    for (int i = 0; i < list->count(); ++i) {
      const QVariant full = list->item(i)->data(Qt::UserRole);
      if ((full.isValid() ? full.toString() : list->item(i)->text()) == field) return i;
    }
    return -1;
  }
  static const ui::Chart& chart() { return *ui::Forms::get<FrmPlotView>().chtPlot(); }
  QString boxes() const {
    QStringList out;
    for (const prompts::Prompt& p : op->asked()) out << p.text;
    return out.join("\n");
  }
  static QStringList legends() {
    QStringList out;
    for (int set = 1; set <= chart().NumSets(); ++set)
      if (!chart().LegendText(set).isEmpty()) out << chart().LegendText(set);
    return out;
  }
};

// Each curve's entry says what it draws and for which record; a record without the bimodal
// distribution draws no bimodal curve, and so has no entry for one.
TEST_F(PlotWindowReadingTest, LegendsNameWhatEachCurveDrawsForItsRecord) {
  fitted();
  {
    db::Connection c(gDatabasePath);
    c.exec("UPDATE \"Measurements\" SET \"PSM_1\" = NULL WHERE \"Measurement Date\" = '2026-12-16 09:10:00'");
  }
  FrmRunPlot& w = ready(0, 2);
  const QString first = w.lstRecordSelect()->item(0)->text(), second = w.lstRecordSelect()->item(1)->text();
  ASSERT_FALSE(first.isEmpty());
  for (int k : {8, 9, 2}) w.setCurveTicked(k, true);
  w.pressPlot();
  ASSERT_TRUE(ui::Forms::isLoaded<FrmPlotView>());
  const QStringList psd = legends();
  EXPECT_EQ(psd.size(), psd.toVector().size());
  EXPECT_TRUE(psd.contains("PSD, " + first)) << psd.join(" | ").toStdString();
  EXPECT_TRUE(psd.contains("Cumulative, " + first)) << psd.join(" | ").toStdString();
  EXPECT_TRUE(psd.contains("Bimodal, " + first)) << psd.join(" | ").toStdString();
  EXPECT_TRUE(psd.contains("PSD, " + second)) << psd.join(" | ").toStdString();
  EXPECT_TRUE(psd.contains("Cumulative, " + second)) << psd.join(" | ").toStdString();
  EXPECT_FALSE(psd.contains("Bimodal, " + second)) << "no bimodal distribution, no entry";
  EXPECT_EQ(QSet<QString>(psd.begin(), psd.end()).size(), psd.size()) << "every entry tells its curve apart";

  // The measured spectrum and a theory beside it.
  w.selectEntry(FrmRunPlot::List::Graph, 1);
  w.setCurveTicked(2, true);
  w.pressPlot();
  const QStringList att = legends();
  EXPECT_TRUE(op->asked().empty()) << boxes().toStdString();
  EXPECT_TRUE(att.contains("measured, " + first)) << att.join(" | ").toStdString();
  EXPECT_TRUE(att.contains("measured, " + second)) << att.join(" | ").toStdString();
  for (const QString& e : att)
    EXPECT_TRUE(e.startsWith("measured, ") || e.startsWith("theory, lognormal, ")) << e.toStdString();
  // Each curve the window drew with points has its entry, and each measured one its bars.
  int measured = 0;
  for (int set = 1; set <= chart().NumSets(); ++set) {
    const bool drawn = !chart().drawnPieces(set).isEmpty() && !chart().drawnPieces(set).front().isEmpty();
    EXPECT_EQ(drawn, !chart().LegendText(set).isEmpty()) << set;
    if (!chart().LegendText(set).startsWith("measured")) continue;
    ++measured;
    EXPECT_EQ(chart().drawnErrorBars(set).size(), 18) << set;
  }
  EXPECT_EQ(measured, 2);
}

// The PSD's axis runs over every diameter written, even a distribution far above the
// hundred micrometres where it used to stop.
TEST_F(PlotWindowReadingTest, ThePsdAxisCoversTheDistributionWritten) {
  const struct {
    const char* set;
  } cases[] = {{"\"PSM\" = 150, \"PSW\" = 0.25, \"max_size\" = 1000"},
               {"\"PSM\" = 0.05, \"PSW\" = 0.3"},
               {"\"PSM\" = 8, \"PSW\" = 0.6"}};
  fitted();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.set);
    {
      db::Connection c(gDatabasePath);
      c.exec(QString("UPDATE \"Measurements\" SET ") + k.set);
    }
    ui::Forms::unloadAll();
    FrmRunPlot& w = ready(0, 1);
    w.pressPlot();
    EXPECT_TRUE(op->asked().empty()) << boxes().toStdString();
    // The "PSD" curve's diameters as the file holds them: the first column of the block.
    const std::optional<plots::DataTable> file = plots::ReadDataTable(dataFolder() + "qpsd.dat");
    ASSERT_TRUE(file);
    double lo = INFINITY, hi = 0;
    for (const auto& row : file->rows)
      if (!row.empty() && row[0] && *row[0] > 0) lo = std::min(lo, *row[0]), hi = std::max(hi, *row[0]);
    ASSERT_LT(lo, hi);
    const QPointF x = chart().xRange();
    EXPECT_TRUE(chart().XAxisLog());
    EXPECT_LE(x.x(), lo * 1.0001);
    EXPECT_GE(x.y(), hi * 0.9999);
    // The axis fits: no more than a decade of empty room either side.
    EXPECT_GT(x.x(), lo / 10.001);
    EXPECT_LT(x.y(), hi * 10.001);
  }
}

// One record's point, or one frequency: the axis stands about it over a span its labels can
// tell, not a sliver of its last digit.
TEST_F(PlotWindowReadingTest, ASingleValueOrFrequencyGetsASensibleAxis) {
  fitted("\"pH\" = 7.25");
  FrmRunPlot& w = ready(2, 1);
  w.selectEntry(FrmRunPlot::List::XAxis, entry(w.lstXAxis(), "Temp"));
  w.selectEntry(FrmRunPlot::List::YAxis, entry(w.lstYAxis(), "pH"));
  w.pressPlot();
  ASSERT_EQ(chart().NumPoints(), 1);
  const auto around = [](QPointF range, double v, const char* what) {
    EXPECT_LT(range.x(), v) << what;
    EXPECT_GT(range.y(), v) << what;
    EXPECT_GE(range.y() - range.x(), 0.1 * std::abs(v)) << what;
    EXPECT_LE(range.y() - range.x(), 2 * std::abs(v)) << what;
  };
  around(chart().xRange(), 25, "Temp");
  around(chart().yRange(), 7.25, "pH");
  EXPECT_EQ(chart().BottomTitle(), "Temp");
  // A field the join qualifies is titled by its name alone; the script keeps the field.
  const int qualified = entry(w.lstXAxis(), "measurements.Experiment Date");
  ASSERT_GE(qualified, 0);
  w.selectEntry(FrmRunPlot::List::XAxis, qualified);
  w.pressPlot();
  EXPECT_EQ(chart().BottomTitle(), "Experiment Date");
  EXPECT_EQ(chart().LeftTitle(), "pH");
  w.selectEntry(FrmRunPlot::List::XAxis, entry(w.lstXAxis(), "Temp"));

  // A spectrum of one frequency, 3 MHz.
  {
    db::Connection c(gDatabasePath);
    c.exec("UPDATE \"Measurements\" SET \"N_exp\" = 1, \"F_low\" = 3, \"F_high\" = 3, \"F_min\" = 3, \"F_max\" = 3");
  }
  w.selectEntry(FrmRunPlot::List::Graph, 1);
  w.pressPlot();
  const QPointF f = chart().xRange();
  EXPECT_LT(f.x(), 3);
  EXPECT_GT(f.y(), 3);
  EXPECT_GE(f.y() / f.x(), 2.0) << f.x() << " " << f.y() << " MHz";
  ASSERT_GE(chart().NumSets(), 1);
  ASSERT_EQ(chart().LegendText(1).left(8), "measured");
  const double a = chart().pointValue(1, 1);
  const QPointF y = chart().yRange();
  EXPECT_LT(y.x(), a);
  EXPECT_GT(y.y(), a);
  EXPECT_GE(y.y() - y.x(), 0.1 * std::abs(a)) << y.x() << " " << y.y();
}

// A medium the materials table lacks: one message, naming the record and the material, for
// the whole plot; Retry goes on, and the size curves are drawn.
TEST_F(PlotWindowReadingTest, AMissingMaterialIsOneMessageForThePlot) {
  fitted({}, false);
  FrmRunPlot& w = ready(0, 3);
  const QString first = w.lstRecordSelect()->item(0)->text();
  for (int k = 0; k < 30; ++k) op->answer(prompts::Retry);
  w.pressPlot();
  QStringList boxes;
  for (const prompts::Prompt& p : op->asked()) boxes << p.text;
  ASSERT_EQ(boxes.size(), 1) << boxes.join("\n").toStdString();
  EXPECT_TRUE(boxes[0].contains("\"Water\"")) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].contains(first)) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].contains("medium")) << boxes[0].toStdString();
  ASSERT_TRUE(ui::Forms::isLoaded<FrmPlotView>());
  EXPECT_EQ(legends().size(), 3);
  // The next plot tells it again, once.
  op->clear();
  op->answer(prompts::Retry);
  w.pressPlot();
  EXPECT_EQ(op->asked().size(), 1u);
}

}  // namespace
