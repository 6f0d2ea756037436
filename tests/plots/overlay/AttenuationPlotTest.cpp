// "Attenuation Spectra" from the run-plot window: PLOT writes both selected records'
// measured spectra, with their errors, beside the theory.
#include <QFile>

#include "platform/NumberForms.h"
#include "plots/AttenuationFile.h"
#include "plots/RunPlotFixture.h"

namespace {

using namespace plots;

TEST_F(RunPlotTest, AttenuationSpectraOfTwoRecordsWriteBothMeasuredSpectraWithTheirErrors) {
  {
    db::Connection c(gDatabasePath);
    // There is no WHERE clause, so each record in the table gets the same spectrum and fit,
    // whichever two are selected.
    QString set =
        "UPDATE \"Measurements\" SET \"F_low\" = 1, \"F_high\" = 100, \"N_exp\" = 18, \"F_min\" = 1, "
        "\"F_max\" = 100, \"PSM\" = 0.4, \"PSW\" = 0.2, \"SHELL\" = 1";
    // arg() replaces every occurrence of the lowest placeholder, so the first k fills both the A
    // and the N name. The attenuations run from 1.1 to 2.8.
    for (int k = 1; k <= 18; ++k) set += QString(", \"A%1\" = %2, \"N%1\" = 0.1").arg(k).arg(1 + 0.1 * k);
    c.exec(set);
    c.close();
  }
  const AttParameters parameters = [](RunPlotState& s, OverlayInputs& p) {
    p.rho_m = 1;
    p.rho_p = 2.5f;
    p.c_m = p.c_p = p.c_s = 1.5e5f;
    p.nu_m = 0.01f;
    p.vol_fraction = 0.1f;
    // Matches the fraction above: 0.1 * 2.5 + 0.9 * 1.
    p.rho_s = 1.15f;
    p.f_min = s.DataTitle.field("F_min").toFloat();
    p.f_max = s.DataTitle.field("F_max").toFloat();
    return true;
  };
  // Installed before the button is pressed, so PLOT runs this writer on the window's own state and
  // panel.
  plots::SetPlotCommand([&](FrmRunPlot& w) { write_att_graph(w.state(), w.panel(), parameters); });
  FrmRunPlot& w = readyToPlot(1);
  ASSERT_GE(w.lstRecordSelect()->count(), 3);
  w.selectEntry(FrmRunPlot::List::Record, 2);
  w.pressPlot();

  QFile f(dataFolder() + "Qatt.dat");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  ASSERT_EQ(lines.size(), 22);
  for (int r = 0; r < 21; ++r) {
    const QList<QByteArray> cells = lines[r].trimmed().split(',');
    ASSERT_EQ(cells.size(), 15) << r;  // 14 cells, each followed by a comma
    // Each record takes seven cells, so the second block starts at index 7.
    for (const int b : {0, 7}) {
      if (r < 18) {
        EXPECT_EQ(cells[b + 1], rt::Format(1 + 0.1 * (r + 1), "000.000").toUtf8()) << r;
        EXPECT_EQ(cells[b + 2], "000.100") << r;
      } else {
        EXPECT_TRUE(cells[b].isEmpty() && cells[b + 1].isEmpty() && cells[b + 2].isEmpty()) << r;
      }
      // Index 5 of a block is the lognormal curve. Its grid has 21 points, so it is filled even in
      // the rows without measured values.
      EXPECT_FALSE(cells[b + 5].isEmpty()) << "the lognormal theory, row " << r;
    }
  }
  EXPECT_TRUE(op->asked().empty());
}

}  // namespace
