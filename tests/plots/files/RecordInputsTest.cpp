// "Qatt.dat" from a record's own model parameters: a record whose parameters can be computed
// gets the theory beside its spectrum, one with a Null temperature its measured columns alone.
#include "platform/NumberForms.h"
#include "plots/AttenuationFile.h"
#include "plots/overlay/RecordInputs.h"
#include "plots/files/PlotFilesFixture.h"

namespace {

using namespace plots;

class RecordInputsTest : public PlotFilesTest {
 protected:
  static QVariantMap Spectrum(const QVariant& temperature) {
    QVariantMap m{{"Temp", temperature}, {"Density", 2200},   {"Part_S_Speed", 5900}, {"Weight_Fraction", 0.1},
                  {"F_low", 1},          {"F_high", 100},     {"N_exp", 18},          {"F_min", 1},
                  {"F_max", 100},        {"PSM", 0.4},        {"PSW", 0.2},           {"SHELL", 1}};
    for (int k = 1; k <= 18; ++k) {
      m[QString("A%1").arg(k)] = 1 + 0.1 * k;
      m[QString("N%1").arg(k)] = 0.1;
    }
    return m;
  }
};

TEST_F(RecordInputsTest, TheRecordsOwnParametersGiveTheTheoryOrLeaveItOut) {
  addRecord(0, {{"Dispersed Phase", "Silica"}, {"Medium", "Water"}}, Spectrum(25));
  addRecord(1, {{"Dispersed Phase", "Silica"}, {"Medium", "Water"}}, Spectrum(QVariant()));
  query();
  write_att_graph(s, p, [](RunPlotState& state, OverlayInputs& in) { return RecordOverlayInputs(state, in); });
  EXPECT_TRUE(asked().isEmpty()) << asked().join("\n").toStdString();
  const QList<QByteArray> lines = file("Qatt.dat").split('\n');
  ASSERT_EQ(lines.size(), 22);
  for (int r = 0; r < 18; ++r) {
    const QList<QByteArray> cells = lines[r].trimmed().split(',');
    ASSERT_EQ(cells.size(), 15) << r;
    EXPECT_EQ(cells[1], rt::Format(1 + 0.1 * (r + 1), "000.000").toUtf8()) << r;
    EXPECT_EQ(cells[8], cells[1]) << r;
    // The first record's lognormal theory stands beside it, positive; the second has none.
    EXPECT_GT(cells[5].toDouble(), 0) << r;
    EXPECT_TRUE(cells[12].isEmpty()) << r;
  }
}

TEST(RecordInputs, ANullRangeLeavesTheMeasuredFrequenciesToTheTheory) {
  ModelParameters m;
  m.f_min = 3;
  m.rho_m = 0.997f;
  m.theory_computable = false;
  OverlayInputs in;
  in.f_min = in.f_max = 7;
  EXPECT_FALSE(OverlayInputsFrom(m, in));
  EXPECT_EQ(in.f_min, 0.0f);
  EXPECT_EQ(in.f_max, 0.0f);
  EXPECT_EQ(in.rho_m, 0.997f);
  m.f_max = 90;
  m.theory_computable = true;
  EXPECT_TRUE(OverlayInputsFrom(m, in));
  EXPECT_EQ(in.f_min, 3.0f);
  EXPECT_EQ(in.f_max, 90.0f);
}

}  // namespace
