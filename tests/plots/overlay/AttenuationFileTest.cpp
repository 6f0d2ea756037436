// "Qatt.dat" over the writer's edge cases, compared as bytes: the measured columns as the
// records store them, the theory's columns as its drivers give them for the same inputs.
#include <QFile>
#include <optional>

#include "core/CoreState.h"
#include "db/Database.h"
#include "db/DatabaseTestSupport.h"
#include "platform/NumberForms.h"
#include "plots/AttenuationFile.h"
#include "plots/overlay/OverlayFixture.h"

namespace {

using namespace plots;

// What the model parameters give each selected record, in turn.
struct RecordSetup {
  // False makes the parameter callback report failure, and then no theory is expected.
  bool computable = true;
  float phi = 0.1f;
  int16_t mixture = 0;
  // Handed over only when `mixture` is not 0; otherwise the bimodal share comes from the record's
  // Cont_2.
  float share = 0.4f;
};

using Fields = std::vector<std::pair<QString, QVariant>>;

// A record of an 18-frequency spectrum from 1 to 100 MHz, 2 dB/cm/MHz at each with error
// 0.1, its analysed range and all three fits.
Fields Spectrum() {
  Fields f = {{"F_low", 1.0}, {"F_high", 100.0}, {"N_exp", 18},   {"F_min", 1.0},  {"F_max", 100.0},
              {"PSMM", 0.5},  {"PSM", 0.4},      {"PSW", 0.2},    {"SHELL", 1.0},  {"PSM_1", 0.3},
              {"PSM_2", 2.0}, {"PSW_2", 0.15},   {"Cont_2", 0.3}, {"SHELLbi", 1.0}};
  for (int k = 1; k <= 18; ++k) {
    f.push_back({"A" + QString::number(k), 2.0});
    f.push_back({"N" + QString::number(k), 0.1});
  }
  return f;
}

// Works on its own copy, so the base spectrum can be reused. Changes apply in order: a name given
// twice ends with its last value, and a name not yet present is appended.
Fields With(Fields f, const Fields& changes) {
  for (const auto& [name, value] : changes) {
    bool found = false;
    for (auto& [n, v] : f)
      if (n == name) {
        v = value;
        found = true;
      }
    if (!found) f.push_back({name, value});
  }
  return f;
}

// The phases every record's parameters give.
void SetPhases(OverlayInputs& p, const RecordSetup& k) {
  p.rho_m = 1;
  p.rho_p = 2.5f;
  p.c_m = p.c_p = 1.5e5f;
  p.nu_m = 0.01f;
  p.tc_m = 0.6f;
  p.tc_p = 1.4f;
  p.cp_m = 4.18f;
  p.cp_p = 0.74f;
  p.te_m = 2.57f;
  p.te_p = 0.015f;
  p.att_a1_m = 0.0002f;
  p.sample_temp = 25;
  p.vol_fraction = k.phi;
  // The suspension's density is weighted by volume: with phi 0.1 it is 0.1 * 2.5 + 0.9 * 1 = 1.15.
  p.rho_s = k.phi * p.rho_p + (1 - k.phi) * p.rho_m;
  p.c_s = 1.5e5f;
  p.mixture_flag = k.mixture;
  p.rho_main = p.rho_p;
  p.rho_extra = 1.5f;
  // Without a mixture the share is left alone here, for the record's fitted one to be used.
  if (k.mixture) p.mode2_share = k.share;
}

// Feeds write_att_graph from a database of its own and from a parameter callback that plays back
// `setups`, so both sides of a comparison start from the same SetPhases values.
class AttenuationFileTest : public OverlayTest {
 protected:
  RunPlotState state;
  RunPlotPanel panel;
  std::vector<RecordSetup> setups;
  // Index of the next setup. It counts callback calls, which come for selected records only, so
  // `setups` has one entry per selected record and not per row.
  size_t called = 0;

  void SetUp() override {
    OverlayTest::SetUp();
    gDatabasePath = dataFolder() + "ZQ_aco.mdb";
    NewSchemaDatabase(gDatabasePath)->close();
  }

  // Replaces all measurements and reads them again, so a test can call it repeatedly.
  void records(const std::vector<Fields>& rows) {
    db::Connection c(gDatabasePath);
    c.exec("DELETE FROM \"Measurements\"");
    int n = 0;
    for (const Fields& row : rows) {
      QStringList names = {"System ID", "Experiment Date", "Measurement Date"};
      // The row number becomes the minute, 10:00, 10:01 and so on, so ordering by date keeps the
      // order of `rows`. This holds for up to 60 rows.
      QVariantList values = {1, "2026-12-15 10:00:00", QString("2026-12-15 10:%1:00").arg(n++, 2, 10, QChar('0'))};
      for (const auto& [name, value] : row) {
        names << name;
        values << value;
      }
      db::InsertRow(c, "Measurements", names, values);
    }
    c.close();
    state.DataTitle.setQuery("SELECT * FROM \"Measurements\" ORDER BY \"Measurement Date\"");
    state.DataTitle.refresh(gDatabasePath);
  }

  QByteArray write() {
    called = 0;
    const AttParameters parameters = [this](RunPlotState& s, OverlayInputs& p) {
      // Calls beyond the list get the default setup.
      const RecordSetup k = called < setups.size() ? setups[called] : RecordSetup{};
      ++called;
      SetPhases(p, k);
      // The range is read from the record the writer currently stands on; a Null limit leaves the
      // input at the value it already has.
      const QVariant fmin = s.DataTitle.field("F_min"), fmax = s.DataTitle.field("F_max");
      if (!fmin.isNull()) p.f_min = fmin.toFloat();
      if (!fmax.isNull()) p.f_max = fmax.toFloat();
      return k.computable;
    };
    // Removing the old file first makes "no file" mean that this very call wrote none.
    QFile::remove(dataFolder() + "Qatt.dat");
    write_att_graph(state, panel, parameters);
    QFile f(dataFolder() + "Qatt.dat");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("no file");
  }
};

// The expected file: 21 lines of cells, each followed by a comma.
struct Expected {
  std::vector<std::array<QString, 21>> columns;
  explicit Expected(int count) : columns(size_t(count)) {}
  // Column and row count from 1. Cells never set stay empty but still get their comma.
  void number(int column, int row, double v) {
    columns[size_t(column - 1)][size_t(row - 1)] = rt::Format(v, "000.000");
  }
  // With no columns this gives 21 bare line ends, the file expected when nothing is selected.
  QByteArray bytes() const {
    QByteArray out;
    for (int r = 0; r < 21; ++r) {
      for (const auto& c : columns) out += c[size_t(r)].toUtf8() + ",";
      out += "\r\n";
    }
    return out;
  }
};

// Eighteen frequencies evenly spaced in the logarithm from 1 to 100: each is the previous one
// times 100^(1/17), about 1.311.
const char* const kMeasured[] = {"001.000", "001.311", "001.719", "002.254", "002.955", "003.875",
                                 "005.080", "006.661", "008.733", "011.450", "015.013", "019.684",
                                 "025.809", "033.839", "044.367", "058.171", "076.270", "100.000"};

// The curves the drivers give a record `rec` with `k`, at the frequencies `freqs` (count of
// them) or the theory's grid, in the writer's order: single size, lognormal, bimodal.
struct Curves {
  // Index 0 is unused, so 22 places hold points 1 to 21. A theory that is not drawn has no value
  // in `att`, which keeps its column empty.
  std::array<float, 22> freq{};
  int count = 21;
  std::array<std::optional<std::array<float, 22>>, 3> att;
};

// A field the record lacks reads as Null, which converts to 0 and so fails the "> 0" tests below.
QVariant Value(const Fields& rec, const QString& name) {
  for (const auto& [n, v] : rec)
    if (n == name) return v;
  return QVariant();
}

Curves Drive(const RecordSetup& k, const Fields& rec, const std::array<float, 22>& measured, int measuredCount) {
  OverlayInputs p;
  OverlayState s;
  PlotAbort abort;
  Overlay o{p, s, abort};
  SetPhases(p, k);
  p.f_min = Value(rec, "F_min").toFloat();
  p.f_max = Value(rec, "F_max").toFloat();
  p.plot_type = 1;
  // The measured frequencies go in first and remain in use when there is no analysed range. With
  // F_min and F_max both 1 the test below fails and the theory stands at the measured points.
  s.freq_list = measured;
  s.freq_count = int16_t(measuredCount);
  if (p.f_max > p.f_min) {
    calculation_frequencies(o);
    s.freq_count = 21;
  }
  Curves c;
  // Taken before the check for a theory, since the frequency column is expected even when no
  // theory is drawn.
  c.freq = s.freq_list;
  c.count = s.freq_count;
  // The comparison is strict: a phi of exactly 0.001 gives no theory.
  if (!k.computable || !(p.vol_fraction > 0.001f)) return c;
  if (Value(rec, "PSMM").toDouble() > 0) {
    p.mono_size = Value(rec, "PSMM").toFloat();
    calculation_att_spe_mono(o);
    // The drivers share one result array, so each curve is copied out before the next call
    // overwrites it.
    c.att[0] = s.theory_att;
  }
  if (Value(rec, "PSM").toDouble() > 0 && Value(rec, "PSW").toDouble() > 0) {
    p.size_median = Value(rec, "PSM").toFloat();
    p.size_width = Value(rec, "PSW").toFloat();
    p.shell_coefficient = Value(rec, "SHELL").toFloat();
    // A plain lognormal even when the record has an extra phase; only the bimodal call below uses
    // the share.
    p.psd_type = 1;
    calculation_att_spe(o);
    c.att[1] = s.theory_att;
  }
  if (Value(rec, "PSM_1").toDouble() > 0 && Value(rec, "Cont_2").toDouble() > 0) {
    p.mode1_size = Value(rec, "PSM_1").toFloat();
    p.mode2_size = Value(rec, "PSM_2").toFloat();
    p.mode1_width = p.mode2_width = Value(rec, "PSW_2").toFloat();
    // With a mixture, the share set by SetPhases must survive, so the fitted Cont_2 is not copied
    // over it.
    if (!k.mixture) p.mode2_share = Value(rec, "Cont_2").toFloat();
    p.shell_coefficient = Value(rec, "SHELLbi").toFloat();
    p.psd_type = 2;
    calculation_att_spe(o);
    c.att[2] = s.theory_att;
  }
  return c;
}

// The block of a record at column b: its measured columns as given, its theory's as driven.
void Block(Expected& e, int b, const RecordSetup& k, const Fields& rec, int option,
           const std::vector<std::pair<int, QString>>& attenuation = {}) {
  std::array<float, 22> measured{};
  int n = 0;
  const double lo = Value(rec, "F_low").toDouble(), hi = Value(rec, "F_high").toDouble();
  const int N = Value(rec, "N_exp").toInt();
  if (lo > 0 && hi > 0 && N > 1) {
    // The step is rounded to float and then used in double arithmetic; keeping it in double could
    // change the last digit written.
    const float step = float((std::log(hi) - std::log(lo)) / (N - 1));
    // Points beyond 21 are left out, so 23 measured frequencies fill 21 rows.
    for (int i = 1; i <= std::min(N, 21); ++i) {
      const double f = std::exp(std::log(lo) + (i - 1) * double(step));
      e.number(b, i, f);
      measured[size_t(i)] = float(f);
      n = i;
    }
  }
  const Curves c = Drive(k, rec, measured, n);
  // Turns dB/cm/MHz into the chosen unit at point i. Choice 1 multiplies by the frequency, and 2
  // also divides by 8.686: 2 at 10 MHz gives 2.303. Choice 3 does not depend on frequency: with
  // phi 0.1 it is about 0.239, so 2 becomes 0.477.
  const auto factor = [&](const std::array<float, 22>& freq, int i) -> double {
    switch (option) {
      case 1:
        return freq[size_t(i)];
      case 2:
        return float(freq[size_t(i)] / 8.686);
      case 3:
        return float(1.5e5 / (2 * 3.14159 * 1e6 * k.phi));
      default:
        return 1;
    }
  };
  // Runs to 18 whatever N_exp says: with N_exp 6 and choice 0, attenuations stand in 18 rows
  // beside six frequencies.
  for (int i = 1; i <= 18; ++i) {
    const double a = Value(rec, "A" + QString::number(i)).toDouble() * factor(measured, i);
    const double err = Value(rec, "N" + QString::number(i)).toDouble() * factor(measured, i);
    // A negative error or a value outside 0.001 to 10000 empties the attenuation cell alone, and
    // the error is still written. A Null attenuation reads as 0 and falls below the range; a Null
    // error reads as 0 and keeps its attenuation.
    if (!(err < 0) && a >= 0.001 && a <= 10000) e.number(b + 1, i, a);
    e.number(b + 2, i, err);
  }
  for (const auto& [row, text] : attenuation) e.columns[size_t(b)][size_t(row - 1)] = text;
  for (int i = 1; i <= c.count; ++i) {
    e.number(b + 3, i, c.freq[size_t(i)]);
    // The factor uses the theory's own frequency at this row, which differs from the measured one
    // when the theory has its own grid.
    for (int m = 0; m < 3; ++m)
      if (c.att[size_t(m)]) e.number(b + 4 + m, i, double((*c.att[size_t(m)])[size_t(i)]) * factor(c.freq, i));
  }
}

TEST_F(AttenuationFileTest, TheWritersEdgeCasesByteForByte) {
  const Fields spectrum = Spectrum();
  const struct {
    const char* what;
    std::vector<Fields> rows;
    std::vector<bool> selected;
    std::vector<RecordSetup> setups;
    int option;
    int columns;
    std::vector<QString> boxes;
  } cases[] = {
      {"one record: seven columns, 18 measured rows", {spectrum}, {true}, {RecordSetup{}}, 0, 7, {}},
      {"missing markers: empty, low, high, negative error; an empty error reads 0",
       {With(spectrum, {{"A5", QVariant()}, {"A7", 0.0005}, {"A8", 20000.0}, {"N6", -0.1}, {"N9", QVariant()}})},
       {true},
       {RecordSetup{}},
       0,
       7,
       {}},
      {"nepers at the measured frequencies", {spectrum}, {true}, {RecordSetup{}}, 2, 7, {}},
      {"decibels per cm", {spectrum}, {true}, {RecordSetup{}}, 1, 7, {}},
      {"the reduced unit", {spectrum}, {true}, {RecordSetup{}}, 3, 7, {}},
      {"the first and third of three records",
       {spectrum, With(spectrum, {{"PSMM", 0.9}}), With(spectrum, {{"PSM", 0.7}})},
       {true, false, true},
       {RecordSetup{}, RecordSetup{}},
       0,
       14,
       {}},
      {"phi of 0.001: no theory, its frequencies stand", {spectrum}, {true}, {RecordSetup{true, 0.001f}}, 0, 7, {}},
      {"parameters not computable: no theory", {spectrum}, {true}, {RecordSetup{false}}, 0, 7, {}},
      {"an empty PSMM: no single size, the lognormal stands",
       {With(spectrum, {{"PSMM", QVariant()}})},
       {true},
       {RecordSetup{}},
       0,
       7,
       {}},
      {"an extra phase: the bimodal takes its share, the lognormal is one phase",
       {spectrum},
       {true},
       {RecordSetup{true, 0.1f, 1, 0.6f}},
       0,
       7,
       {}},
      {"no analysed range: the theory at the measured frequencies alone",
       {With(spectrum, {{"F_max", 1.0}, {"N_exp", 6}, {"F_high", 10.0}})},
       {true},
       {RecordSetup{}},
       0,
       7,
       {}},
      {"23 measured frequencies: two past the arrays, each reported",
       {With(spectrum, {{"N_exp", 23}})},
       {true},
       {RecordSetup{}},
       0,
       7,
       {"Graph Error: ERROR 9 occurred.Sub write_att_graph", "Graph Error: ERROR 9 occurred.Sub write_att_graph"}},
      {"nothing selected: 21 empty lines", {spectrum}, {false}, {}, 0, 0, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    records(k.rows);
    panel.recordSelected = k.selected;
    panel.option = k.option;
    setups = k.setups;
    for (size_t i = 0; i < k.boxes.size(); ++i) op->answer(prompts::Retry);
    // The boxes pile up over the cases; remembering the count lets boxes() return only those of
    // this case.
    const size_t asked = op->asked().size();
    const QByteArray file = write();

    Expected e(k.columns);
    int b = 1;
    size_t setup = 0;
    for (size_t r = 0; r < k.rows.size(); ++r) {
      if (!k.selected[r]) continue;
      // `setup` advances only for selected records, matching the order in which the callback is
      // called.
      Block(e, b, k.setups[setup++], k.rows[r], k.option);
      b += 7;
    }
    EXPECT_EQ(file, e.bytes());
    EXPECT_EQ(boxes(asked), k.boxes);
    EXPECT_EQ(state.DataTitle.field("Measurement Date").toString(), "2026-12-15 10:00:00") << "left on the first";
  }
}

TEST_F(AttenuationFileTest, TheWorkedColumnsOfTheMeasuredSpectrum) {
  records(
      {With(Spectrum(),
            {{"A5", QVariant()}, {"N5", QVariant()}, {"N_exp", 18}, {"F_low", 10.0}, {"F_high", 20.0}, {"N_exp", 2}})});
  // N_exp is given twice above and the later 2 counts, so the frequencies are just 10 and 20.
  panel.recordSelected = {true};
  panel.option = 2;
  setups = {RecordSetup{}};
  const QList<QByteArray> lines = write().split('\n');
  ASSERT_EQ(lines.size(), 22);  // 21 lines and what follows the last line end
  // In nepers at 10 MHz: 2 * 10 / 8.686 = 2.303, and the error 0.1 * 10 / 8.686 = 0.115.
  EXPECT_TRUE(lines[0].startsWith("010.000,002.303,000.115,")) << lines[0].constData();

  records({Spectrum()});
  panel.option = 0;
  const QList<QByteArray> rows = write().split('\n');
  for (int r = 0; r < 18; ++r) EXPECT_TRUE(rows[r].startsWith(QByteArray(kMeasured[r]) + ",002.000,000.100,")) << r;
  // The three measured cells are empty below the 18th row, though the theory's grid goes on to row
  // 21.
  for (int r = 18; r < 21; ++r) EXPECT_TRUE(rows[r].startsWith(",,,")) << r;
  EXPECT_EQ(rows[0].count(','), 7);
}

TEST_F(AttenuationFileTest, AnEmptyQueryWritesNoFile) {
  records({});
  panel.recordSelected = {};
  op->answer(prompts::Retry);
  EXPECT_EQ(write(), "no file");
  EXPECT_EQ(boxes(), std::vector<QString>{"Graph Error: There is no record in the querySub write_att_graph"});
}

TEST_F(AttenuationFileTest, AnEmptyShellKeepsTheCoefficientOnRetryAndAnAbortWritesNoFile) {
  records({With(Spectrum(), {{"SHELL", QVariant()}})});
  panel.recordSelected = {true};
  setups = {RecordSetup{}};
  op->answer(prompts::Retry);
  // Retry passes over the Null shell value, and the file is still written.
  EXPECT_NE(write(), "no file");
  EXPECT_EQ(boxes(), std::vector<QString>{"Graph Error: ERROR 94 occurred.Sub write_att_graph"});

  op->answer(prompts::Abort);
  // The file from the Retry pass was removed inside write(), so this shows that the aborted plot
  // produced none.
  EXPECT_EQ(write(), "no file");
  EXPECT_TRUE(state.abort.requested);
}

}  // namespace
