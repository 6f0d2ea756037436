// The program's plot window over hand-written data files and the scripts written for them:
// the curves, axes and ranges of each type, the error bars, the percentile table, and a
// reference its file cannot serve.
#include <QLabel>
#include <QTableWidget>

#include "platform/Chart.h"
#include "plots/FrmPlotView.h"
#include "plots/PlotScript.h"
#include "plots/command/PlotCommandFixture.h"
#include "support/LayoutCheck.h"

namespace {

// Returns void because ASSERT_TRUE needs that; a failure ends this helper but not the test that
// called it. No text mode is set, so the line ends reach the file as given.
void Write(const QString& path, const QString& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.toLatin1());
}

// The last cell gets a comma too, and the reader adds no column for it: seven cells count as seven
// columns.
QString Cells(std::initializer_list<QString> cells) {
  QString line;
  for (const QString& c : cells) line += c + ",";
  return line + "\r\n";
}

// A print-zone line: each item with its blanks, the second at column 15.
QString Zones(const QString& a, const QString& b) { return (" " + a + " ").leftJustified(14, ' ') + " " + b + " \r\n"; }

class PlotViewTest : public PlotCommandTest {
 protected:
  // Hands back the window and keeps showPlot's result in shown_, so a test checks shown_ before it
  // looks at the chart.
  FrmPlotView& show(const QString& script) {
    FrmPlotView& w = ui::Forms::get<FrmPlotView>();
    shown_ = w.showPlot(script);
    return w;
  }
  bool shown_ = false;
};

TEST_F(PlotViewTest, EachTypesFilesGiveTheirCurvesAxesAndRanges) {
  openRecords();
  panel.title = "Ostrel, Particle Size Distribution";
  panel.subtitle = "~Today";
  // PSD, one record: slot 1 (density) on axis 1, slot 2 (cumulative) on axis 2, the table.
  QString qpsd;
  // Ten cells follow the first two in a row, but only the first three hold this record's curve:
  // diameter, density and cumulative share.
  const double d[] = {0.1, 0.2, 0.5, 1.0, 2.0}, density[] = {0.1, 0.6, 1.2, 0.5, 0.05}, cum[] = {1, 10, 60, 95, 100};
  for (int r = 0; r < 5; ++r)
    qpsd += Cells({QString::number(d[r], 'f', 11), QString::number(density[r], 'f', 11), QString::number(cum[r], 'f', 11),
                   "0.00000000000", "0.00000000000", "0.00000000000", "", "", "", "", "", ""});
  // A row of empty cells must add no point, so the density curve still has exactly five.
  qpsd += Cells({"", "", "", "", "", "", "", "", "", "", "", ""});
  Write(file("qpsd.dat"), qpsd);
  Write(file("qcum.dat"), "percent       diameter\r\n10%           0.1500\r\n16%           0.2000\r\n50%           0.4800\r\n"
                          "84%           0.9000\r\n90%           1.1000\r\n");
  select({0});
  // Box 8 is the density curve and box 9 the cumulative one.
  tick({8, 9});
  panel.cumulativeTable = true;
  legends(2, 0);
  // No data writer runs here, so the sizes are set by hand; they become the ends of the x axis
  // checked below.
  v.psdSizes = {{0.1f, 2.0f}};
  script(3);
  {
    FrmPlotView& w = show(v.script);
    ASSERT_TRUE(shown_);
    ui::Chart* c = w.chtPlot();
    EXPECT_EQ(w.caption(), "QPSD.SSF");
    EXPECT_EQ(w.lblTitle()->text(), "Ostrel, Particle Size Distribution");
    EXPECT_EQ(w.lblSubtitle()->text(), "~Today");
    // One set for each ticked box.
    ASSERT_EQ(c->NumSets(), 2);
    EXPECT_EQ(c->drawnPieces(1), (QList<QList<QPointF>>{{{0.1, 0.1}, {0.2, 0.6}, {0.5, 1.2}, {1, 0.5}, {2, 0.05}}}));
    EXPECT_EQ(c->SetAxis(1), 1);
    EXPECT_EQ(c->SetAxis(2), 2);
    EXPECT_EQ(c->drawnPieces(2).front().back(), QPointF(2, 100));
    EXPECT_TRUE(c->XAxisLog());
    EXPECT_DOUBLE_EQ(c->xRange().x(), 0.1);
    EXPECT_DOUBLE_EQ(c->xRange().y(), 2.0);
    EXPECT_TRUE(c->rightAxisShown());
    EXPECT_GE(c->y2Range().y(), 100);
    // The highest density is 1.2 while the cumulative curve reaches 100, so a limit of 2 shows
    // that the two sets are scaled apart.
    EXPECT_LE(c->yRange().y(), 2) << "the left axis fits the densities, not the cumulative";
    EXPECT_EQ(c->BottomTitle(), "Diameter [um]");
    EXPECT_EQ(c->LeftTitle(), "PSD, weight basis");
    EXPECT_EQ(c->RightTitle(), "Cumulative, weight basis");
    // The "Temp" value of entry 0, taken through legends(2, 0).
    EXPECT_EQ(c->LegendText(1), "25.5");
    ASSERT_FALSE(w.grdPercentiles()->isHidden());
    EXPECT_EQ(w.grdPercentiles()->rowCount(), 5);
    // Row 2 is the 50% line, so the heading of the file is not counted as a row.
    EXPECT_EQ(w.grdPercentiles()->item(2, 1)->text(), "0.4800");
    EXPECT_TRUE(layoutcheck::faults(w).isEmpty()) << layoutcheck::faults(w).join("\n").toStdString();
    layoutcheck::shoot(w, "FrmPlotView-psd");
  }

  // Attenuation: the measured curve with its error bars; a missing marker and an empty cell
  // leave their rows out.
  QString qatt;
  // Only the first 6 of the 21 rows have measured cells; the rest fill the fourth column alone and
  // must add nothing to the measured curve.
  for (int r = 1; r <= 21; ++r) {
    const bool measured = r <= 6;
    // The frequencies run 1, 1.585, 2.512, 3.981, 6.310 and 10, rounded to three decimals in the
    // file, which is why 3.981 is expected below and not the full power.
    const QString f = measured ? QString::asprintf("%07.3f", std::pow(10.0, (r - 1) / 5.0)) : QString();
    const QString a = r == 3 ? "-1.#QNAN" : r == 5 ? QString() : measured ? QString::asprintf("%07.3f", 0.5 * r) : QString();
    const QString e = measured ? "000.050" : QString();
    qatt += Cells({f, a, e, QString::asprintf("%07.3f", 1.0 + r), "", "", ""});
  }
  Write(file("Qatt.dat"), qatt);
  panel = plots::RunPlotPanel();
  // The new panel has no record flags, so they are sized again for the five records before select
  // writes to them.
  panel.recordSelected.assign(5, false);
  // A single selected record takes the first block of columns in the file, even though it is the
  // second in the table.
  select({1});
  tick({0});
  panel.title = "Ostrel, Attenuation Spectra";
  panel.subtitle = "~Today";
  script(1);
  {
    FrmPlotView& w = show(v.script);
    ASSERT_TRUE(shown_);
    ui::Chart* c = w.chtPlot();
    EXPECT_EQ(w.caption(), "QATT.SSF");
    ASSERT_EQ(c->NumSets(), 1) << "the error bars stand on the measured curve";
    const QList<QPointF> points = c->drawnPieces(1).front();
    ASSERT_EQ(points.size(), 4);
    // Rows 1, 2, 4 and 6 remain, so the third point is row 4, with x 3.981 and y 0.5 * 4 = 2.
    EXPECT_DOUBLE_EQ(points[2].x(), 3.981) << "rows 3 and 5 are left out";
    EXPECT_DOUBLE_EQ(points[2].y(), 2.0);
    const QList<QLineF> bars = c->drawnErrorBars(1);
    ASSERT_EQ(bars.size(), 4);
    // The first point is 0.5 with an error of 0.05, so its bar runs from 0.45 to 0.55.
    EXPECT_DOUBLE_EQ(bars[0].y1(), 0.45);
    EXPECT_DOUBLE_EQ(bars[0].y2(), 0.55);
    EXPECT_TRUE(c->XAxisLog());
    EXPECT_DOUBLE_EQ(c->xRange().x(), 1);
    // The last measured point lies at 10, so this end is not fitted to the data.
    EXPECT_DOUBLE_EQ(c->xRange().y(), 100);
    EXPECT_EQ(c->LeftTitle(), "Attenuation [dB/cm/MHz]");
    EXPECT_FALSE(c->rightAxisShown());
    EXPECT_TRUE(w.grdPercentiles()->isHidden());
    EXPECT_TRUE(layoutcheck::faults(w).isEmpty()) << layoutcheck::faults(w).join("\n").toStdString();
    layoutcheck::shoot(w, "FrmPlotView-attenuation");
  }

  // Y versus X and Line Graph: print zones, a linear axis from the script's range, widened to
  // the data beyond it.
  Write(file("qxy.dat"), Zones("3", "-25.5") + Zones("7", "-40") + Zones("10.5", "-12"));
  Write(file("QLINE.DAT"), Zones("1", "25.5") + Zones("3", "0.1") + Zones("240", "24.75"));
  panel.xAxisText = "pH";
  panel.yAxisText = "zp";
  // The Y versus X data end at 10.5, so the 100 is the script's own limit; the line graph's last
  // point at 240 lies beyond it and has to widen the axis.
  for (const auto& [type, name, last, xMax] : {std::tuple{4, "QXY.SSF", QPointF(10.5, -12), 100.0},
                                                std::tuple{5, "QLINE.SSF", QPointF(240, 24.75), 240.0}}) {
    script(int16_t(type), 1);
    FrmPlotView& w = show(v.script);
    ASSERT_TRUE(shown_) << name;
    ui::Chart* c = w.chtPlot();
    EXPECT_EQ(w.caption(), name);
    ASSERT_EQ(c->NumSets(), 1);
    EXPECT_EQ(c->drawnPieces(1).front().size(), 3);
    EXPECT_EQ(c->drawnPieces(1).front().back(), last);
    EXPECT_FALSE(c->XAxisLog());
    EXPECT_GE(c->xRange().y(), xMax) << name;
    // The lowest x in the files is 3 and 1, so a start this low comes from the script's range.
    EXPECT_LE(c->xRange().x(), 0.0001) << name;
    EXPECT_EQ(c->BottomTitle(), type == 4 ? "pH" : "record number");
    // A line graph has record numbers along x, so the text chosen for the x axis names its y axis.
    EXPECT_EQ(c->LeftTitle(), type == 4 ? "zp" : "pH");
    EXPECT_TRUE(layoutcheck::faults(w).isEmpty()) << layoutcheck::faults(w).join("\n").toStdString();
    layoutcheck::shoot(w, QString("FrmPlotView-") + (type == 4 ? "y-versus-x" : "line-graph"));
  }
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(PlotViewTest, AColumnBeyondItsFileOrAMissingFileShowsTheLineAndDrawsNothing) {
  openRecords();
  // The 21 equal rows have seven cells each, one record's block.
  Write(file("Qatt.dat"), Cells({"001.000", "000.500", "000.050", "001.000", "", "", ""}).repeated(21));
  select({0, 1});  // the second record's block lies beyond a file of one record
  tick({0});
  script(1);
  op->answer(prompts::OK);
  FrmPlotView& w = show(v.script);
  EXPECT_FALSE(shown_);
  ASSERT_EQ(op->asked().size(), 1u);
  const QString message = op->asked()[0].text;
  const auto statements = plots::ReadScript(read(v.script));
  // With seven columns to a record, the second record's curve starts at column 8, one past the end
  // of the file.
  EXPECT_EQ(message, "QATT.SSF, line 20: column 8 is not among the 7 columns of the data file \"" + file("Qatt.dat") +
                         "\". Nothing is drawn.");
  EXPECT_EQ(statements[6].groupLines[1], 20) << "the second record's curve";
  // The first record's columns do exist, yet its curve is not drawn either: one bad reference
  // stops the whole plot.
  EXPECT_EQ(w.chtPlot()->NumSets(), 0);
  EXPECT_TRUE(w.chtPlot()->drawnPieces(1).isEmpty());
  EXPECT_TRUE(w.lblTitle()->text().isEmpty());

  QFile::remove(file("Qatt.dat"));
  op->clear();
  op->answer(prompts::OK);
  show(v.script);
  EXPECT_FALSE(shown_);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "QATT.SSF, line 12: the data file \"" + file("Qatt.dat") +
                                     "\" of the columns <1,2> does not exist. Nothing is drawn.");
  EXPECT_EQ(w.chtPlot()->NumSets(), 0);
}

TEST_F(PlotViewTest, ScriptsReadBackStatementByStatementWithTheirLines) {
  // Puts the awkward cases into one statement: a comma inside quotes, a blank after the
  // continuation mark, a group that runs over two lines and a line end with an extra line feed.
  const QString text = "New Graph\r\nAdd Curve (F,F,\"\",1, 2,0) \\\r\n    (#3,#1,#0,0.1,\"a, b\",\"f < 1, 3>\", \\ \r\n"
                       "     #0,,F) \\\r\n    () (#4,0.2)\n\r\n//End of File\r\n";
  const auto st = plots::ReadScript(text);
  // The closing "//End of File" counts as a statement of its own.
  ASSERT_EQ(st.size(), 3u);
  EXPECT_EQ(st[1].head, "Add Curve");
  EXPECT_EQ(st[1].firstLine, 2);
  ASSERT_EQ(st[1].groups.size(), 4u);
  EXPECT_EQ(st[1].groups[0], (QStringList{"F", "F", "\"\"", "1", "2", "0"}));
  // The comma at the end of a line adds no empty item, while two commas in a row do. Quoted items
  // keep their quotes and inner blanks.
  EXPECT_EQ(st[1].groups[1], (QStringList{"#3", "#1", "#0", "0.1", "\"a, b\"", "\"f < 1, 3>\"", "#0", "", "F"}));
  EXPECT_TRUE(st[1].groups[2].isEmpty());
  EXPECT_EQ(st[1].groupLines, (std::vector<int>{2, 3, 5, 5}));
  plots::DataReference r;
  ASSERT_TRUE(plots::ParseReference("f < 1, 3>", r));
  EXPECT_EQ(r.path, "f");
  EXPECT_EQ(r.columns, (std::vector<int>{1, 3}));
  // A path without a column list is refused.
  EXPECT_FALSE(plots::ParseReference("f", r));
  const plots::DataTable t = plots::ParseDataTable(" 1             25.5 \r\n-2            -3 \r\n1.5,,x,\r\n", true);
  // The widest row decides: the first two have two cells, the last has three.
  EXPECT_EQ(t.columns, 3);
  EXPECT_EQ(t.rows[1], (std::vector<std::optional<double>>{-2.0, -3.0}));
  // An empty cell and a text that is no number both read as no value, not as 0.
  EXPECT_EQ(t.rows[2], (std::vector<std::optional<double>>{1.5, std::nullopt, std::nullopt}));
  // Read only as far as the curves reach, the file's columns still all counted.
  const plots::DataTable part = plots::ParseDataTable("1,2,3,4,\r\n5,6,7,8, 9\r\n,,,\r\n", false, 2);
  // The second row has five cells, and the count includes those past the limit of two that are not
  // kept.
  EXPECT_EQ(part.columns, 5);
  EXPECT_EQ(part.rows[0], (std::vector<std::optional<double>>{1.0, 2.0}));
  EXPECT_EQ(part.rows[1], (std::vector<std::optional<double>>{5.0, 6.0}));
  EXPECT_EQ(part.rows[2], (std::vector<std::optional<double>>{std::nullopt, std::nullopt}));
  // A number that is not negative gets a blank where the minus sign would stand.
  EXPECT_EQ(plots::BlankSigned(0.0001), " 0.0001");
  EXPECT_EQ(plots::BlankSigned(-2), "-2");
  // The single keeps its own short digits and not the longer tail it would show as a double.
  EXPECT_EQ(plots::BlankSignedSng(0.0125f), " 0.0125");
}

}  // namespace
