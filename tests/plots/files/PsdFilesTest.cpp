/*
 * Runs plots::write_psd_graph over records put into a test database and compares the text of
 * qpsd.dat and qcum.dat with curves that calculation_psd gives for the same distributions. A test
 * usually adds records, calls query(), adjusts the panel p, queues the answers for the boxes it
 * expects and then writes. The answers must be queued before the write that shows the boxes. The
 * state s outlives a single write, and several tests rest on that: percentiles, the last curve's
 * point count and the ticks carry over to the next call.
 */
#include <sys/resource.h>

#include <csignal>

#include "plots/PsdCurves.h"
#include "plots/PsdFiles.h"
#include "plots/files/PlotFilesFixture.h"
#include "platform/NumberForms.h"

namespace {

using plots::PsdArrays;
using plots::PsdDistribution;

const QVariantMap kSample = {{"Dispersed Phase", "Silica"}, {"Medium", "Water"}, {"wtf", 20}};

// A record with both fits: lognormal 1 / 0.2, modes 0.5 and 5 of width 0.15 with 30 % in
// mode 2, the percentiles 1..5 and 11..15.
QVariantMap Fitted(QVariantMap extra = {}) {
  // PSW_1 differs from PSW_2 on purpose of the comparison: Bi() gives both modes the width 0.15,
  // so a curve drawn with 0.4 for mode 1 would not match.
  QVariantMap m = {{"Temp", 25},  {"Density", 2200}, {"Part_S_Speed", 5900}, {"Weight_Fraction", 0.2},
                   {"PSM", 1},    {"PSW", 0.2},      {"PSM_1", 0.5},        {"PSM_2", 5},
                   {"PSW_1", 0.4}, {"PSW_2", 0.15},  {"Cont_2", 0.3}};
  // E5 to E9 become 1.123456 to 5.123456, whose extra digits show the rounding to four decimals,
  // and E10 to E14 become 11.5 to 15.5, so the two sets cannot be confused.
  for (int k = 5; k <= 14; ++k) m["E" + QString::number(k)] = k <= 9 ? k - 4 + 0.123456 : k + 1 + 0.5;
  // Entries in `extra` win over the defaults; an invalid QVariant there stands for a Null column.
  for (auto it = extra.begin(); it != extra.end(); ++it) m[it.key()] = it.value();
  return m;
}

// Rows of "qpsd.dat" split into their cells (the comma after the last cell dropped).
std::vector<QStringList> Cells(const QByteArray& text) {
  // A line holding only its line end still gives a row, with no cells, while the empty piece after
  // the last '\n' is skipped. So 301 written lines give 301 rows even when no record is selected.
  std::vector<QStringList> rows;
  for (const QByteArray& line : text.split('\n')) {
    if (line.isEmpty()) continue;
    QString l = QString::fromLatin1(line);
    if (l.endsWith('\r')) l.chop(1);
    // Each cell has a comma after it, so without this chop twelve cells would split into thirteen.
    if (l.endsWith(',')) l.chop(1);
    rows.push_back(l.isEmpty() ? QStringList{} : l.split(','));
  }
  return rows;
}

QString Cell(double v) { return rt::Format(v, "##0.00000000000"); }

// Holds the panel settings shared by the tests and builds the expected curves straight from
// calculation_psd, so the tests check the writer's choice and layout of curves and not the curve
// formula itself.
class PsdFilesTest : public PlotFilesTest {
 protected:
  void SetUp() override {
    PlotFilesTest::SetUp();
    // expected() sets only the basis and leaves the other options at their defaults, so changing
    // these texts may part the written curves from the expected ones.
    p.cutTail = "0.001";
    p.binWidth = "10";
  }
  // The curve the writer should draw for the record's distribution.
  PsdArrays expected(const PsdDistribution& d) {
    plots::ModelParameters m;
    m.size_lo = 0.0001f;
    m.size_hi = 1000;
    // The mixture's limits are the record's widened by a factor of 1.01: 1000 becomes 1010, and
    // 0.0001 is divided by 1.01.
    m.mix_size_lo = float(0.0001f / 1.01);
    m.mix_size_hi = 1010;
    PsdArrays a;
    plots::PsdOptions o;
    // The basis is read from the panel at the time of the call, so a test that changes p.option
    // must do so before it asks for the expected curve.
    o.basis = p.option;
    plots::calculation_psd(a, d, m, o, abort);
    return a;
  }
  // The lognormal fit of Fitted(): median 1, with the width open because one test widens it to
  // 0.4.
  static PsdDistribution Uni(float width = 0.2f) {
    PsdDistribution d;
    d.psd_type = 1;
    d.size_median = 1;
    d.size_width = width;
    return d;
  }
  // Type 2 is the curve of both modes together, 3 that of mode 1 and 4 that of mode 2; all three
  // take the same sizes, widths and share.
  static PsdDistribution Bi(int16_t type, float share = 0.3f) {
    PsdDistribution d;
    d.psd_type = type;
    d.mode1_size = 0.5f;
    d.mode2_size = 5;
    d.mode1_width = d.mode2_width = 0.15f;
    d.mode2_share = share;
    return d;
  }
  // The trio of columns `first`.. of the rows, against a curve.
  static void expectTrio(const std::vector<QStringList>& rows, int first, const PsdArrays& a) {
    // Both `first` and r count from 1, as the curve's points do, hence the "- 1" on each index. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(rows.size(), 301u);
    for (int r = 1; r <= 301; ++r) {
      const QStringList& row = rows[size_t(r - 1)];
      ASSERT_GT(row.size(), first + 1);
      if (r <= a.psd_points) {
        EXPECT_EQ(row[first - 1], Cell(double(a.psd_size(r)))) << r;
        EXPECT_EQ(row[first], Cell(a.psd_density(r))) << r;
        EXPECT_EQ(row[first + 1], Cell(a.psd_cumulative(r))) << r;
      } else {
        // Past the curve's last point all three cells must be empty; joining them checks that in
        // one comparison.
        EXPECT_EQ(row[first - 1] + row[first] + row[first + 1], "") << r;
      }
    }
  }
  plots::PlotAbort abort;
};

TEST_F(PsdFilesTest, FourCurvesOfThreeColumnsARecord) {
  addRecord(0, kSample, Fitted());
  query();
  plots::write_psd_graph(s, p);
  EXPECT_TRUE(op->asked().empty()) << asked().join("\n").toStdString();
  EXPECT_EQ(s.plot_type, 3);
  EXPECT_EQ(s.record_count, 1);
  const QByteArray text = file("qpsd.dat");
  // Equal counts of "\r\n" and '\n' mean that no line ends in a bare '\n'.
  EXPECT_EQ(text.count("\r\n"), 301);
  EXPECT_EQ(text.count('\n'), 301);
  for (const QByteArray& line : text.split('\n').mid(0, 301)) EXPECT_EQ(line.count(','), 12);
  EXPECT_TRUE(text.endsWith(",,,,,,,,,,,,\r\n")) << "row 301 holds nothing";
  EXPECT_FALSE(text.contains(' '));
  const std::vector<QStringList> rows = Cells(text);
  // The twelve columns are four trios of diameter, density and cumulative value, starting at
  // columns 1, 4, 7 and 10: unimodal, bimodal, mode 1, mode 2.
  expectTrio(rows, 1, expected(Uni()));
  expectTrio(rows, 4, expected(Bi(2)));
  expectTrio(rows, 7, expected(Bi(3)));
  expectTrio(rows, 10, expected(Bi(4)));
  // The record set is left on its first record; the last curve's points stay.
  EXPECT_EQ(s.DataTitle.field("Measurement Date").toString(), "2026-12-01 09:00:00");
  EXPECT_EQ(s.psd.psd_points, expected(Bi(4)).psd_points);
}

TEST_F(PsdFilesTest, RecordsWithoutADistributionGetZerosOfTheLastCurveOrNothing) {
  // A Null PSM rules out the unimodal curve and a PSW_2 of 0 the three bimodal ones, so this
  // record has none at all.
  QVariantMap none = Fitted({{"PSM", QVariant()}, {"PSW_2", 0}});
  addRecord(0, kSample, none);
  addRecord(1, kSample, Fitted());
  // A negative PSW and a Null Cont_2 rule out the same four curves by other routes.
  addRecord(2, kSample, Fitted({{"PSW", -1}, {"Cont_2", QVariant()}}));
  query();
  plots::write_psd_graph(s, p);
  const std::vector<QStringList> rows = Cells(file("qpsd.dat"));
  ASSERT_EQ(rows.size(), 301u);
  // No curve since the window opened: record 0's columns stay empty.
  for (const QStringList& row : rows)
    for (int c = 0; c < 12; ++c) EXPECT_EQ(row.value(c), "");
  // Record 2: zeros on the points of the last curve (record 1's mode 2), diameters too.
  const int last = expected(Bi(4)).psd_points;
  for (int r = 1; r <= 301; ++r)
    for (int c = 24; c < 36; ++c) EXPECT_EQ(rows[size_t(r - 1)].value(c), r <= last ? "0.00000000000" : "") << r;
  // Record 1 lies between the two and starts at column 13, so its own curves must be untouched by
  // its neighbours' gaps.
  expectTrio(rows, 13, expected(Uni()));
}

TEST_F(PsdFilesTest, TheAnalysisChoiceShowsTheBimodalCurveFirst) {
  // The two records differ only in VN20. The width of 0.4 gives the unimodal curve more points
  // than the bimodal one, so a copy that left old unimodal rows below the shorter curve would be
  // caught.
  addRecord(0, kSample, Fitted({{"VN20", 1}, {"PSW", 0.4}}));
  addRecord(1, kSample, Fitted({{"VN20", 0}, {"PSW", 0.4}}));
  query();
  const PsdArrays uni = expected(Uni(0.4f)), bi = expected(Bi(2));
  ASSERT_GT(uni.psd_points, bi.psd_points) << "the case of rows left empty";
  const struct {
    int tick;  // -1: none
    bool copied;
  } cases[] = {{8, true}, {9, true}, {0, false}, {-1, false}};
  // Only ticks 8 and 9 put the bimodal curve into the first trio, and only for the record with
  // VN20 of 1; the bimodal trio at column 4 stays the same in each case.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.tick);
    p.curveTicked = {};
    if (k.tick >= 0) p.curveTicked[size_t(k.tick)] = true;
    plots::write_psd_graph(s, p);
    const std::vector<QStringList> rows = Cells(file("qpsd.dat"));
    expectTrio(rows, 1, k.copied ? bi : uni);
    expectTrio(rows, 4, bi);
    expectTrio(rows, 13, uni);  // VN20 0 keeps the unimodal curve
  }
}

TEST_F(PsdFilesTest, TheExtraPhaseIsTheSecondModeOnTheWeightBasis) {
  addRecord(0, {{"Dispersed Phase", "Silica"}, {"Medium", "Water"}, {"Extra Dispersed Phase", "Latex"}, {"wtf", 20}, {"wtf extra", 5}}, Fitted());
  query();
  // On the weight basis the share comes from the sample, 5 / 20 = 0.25, in place of the fitted
  // Cont_2; the number and volume bases keep the fitted 0.3.
  const struct {
    int basis;
    float share;
  } cases[] = {{plots::kBasisWeight, 0.25f}, {plots::kBasisNumber, 0.3f}, {plots::kBasisVolume, 0.3f}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.basis);
    p.option = k.basis;
    plots::write_psd_graph(s, p);
    // The mixture limits lie just outside the record's: the mixture rule changes nothing.
    const std::vector<QStringList> rows = Cells(file("qpsd.dat"));
    expectTrio(rows, 4, expected(Bi(2, k.share)));
    expectTrio(rows, 10, expected(Bi(4, k.share)));
  }
  EXPECT_TRUE(op->asked().empty()) << asked().join("\n").toStdString();
}

TEST_F(PsdFilesTest, AWeightFractionOfZeroShowsItsBoxThenTakesTheContent) {
  addRecord(0, {{"Dispersed Phase", "Silica"}, {"Medium", "Water"}, {"Extra Dispersed Phase", "Latex"}, {"wtf", 0}, {"wtf extra", 5}}, Fitted());
  query();
  // The single record raises the box three times, so three answers are needed. After Retry the
  // share falls back to Cont_2, 0.3, which is the default of Bi().
  for (int k = 0; k < 3; ++k) op->answer(prompts::Retry);
  plots::write_psd_graph(s, p);
  EXPECT_EQ(asked(), QStringList(3, "Division by zero Sub write_psd_graph"));
  EXPECT_EQ(op->asked()[0].title, "Graph Error");
  expectTrio(Cells(file("qpsd.dat")), 4, expected(Bi(2)));
}

TEST_F(PsdFilesTest, ThePercentilesOfASingleRecordByTheTicks) {
  addRecord(0, kSample, Fitted());
  // The values 9 and 99 would show up in qcum.dat if a write with two records selected took
  // percentiles from the second.
  addRecord(1, kSample, Fitted({{"E5", 9}, {"E10", 99}}));
  query();
  // Builds the whole file: a heading and five lines, the label padded to 14 characters so that the
  // values line up under "diameter".
  const auto cum = [](std::array<const char*, 5> values) {
    QByteArray t = "percent       diameter\r\n";
    const char* labels[] = {"10%", "16%", "50%", "84%", "90%"};
    for (int k = 0; k < 5; ++k) t += QByteArray(labels[k]).leftJustified(14, ' ') + values[size_t(k)] + "\r\n";
    return t;
  };
  // No plot yet: zeros.
  select({});
  plots::write_psd_graph(s, p);
  EXPECT_EQ(file("qcum.dat"), cum({"0.0000", "0.0000", "0.0000", "0.0000", "0.0000"}));
  EXPECT_EQ(file("qpsd.dat"), QByteArray("\r\n").repeated(301)) << "no record: 301 empty lines";
  // One record, a first-set box ticked: E5..E9.
  select({0});
  // Any one of these boxes is enough to choose the first set; 1.123456 is written as 1.1235.
  for (const int tick : {0, 1, 8, 9}) {
    p.curveTicked = {};
    p.curveTicked[size_t(tick)] = true;
    plots::write_psd_graph(s, p);
    EXPECT_EQ(file("qcum.dat"), cum({"1.1235", "2.1235", "3.1235", "4.1235", "5.1235"})) << tick;
  }
  // Only the bimodal boxes: E10..E14.
  p.curveTicked = {};
  p.curveTicked[2] = p.curveTicked[4] = true;
  plots::write_psd_graph(s, p);
  EXPECT_EQ(file("qcum.dat"), cum({"11.5000", "12.5000", "13.5000", "14.5000", "15.5000"}));
  // Two records: the values are kept.
  select({0, 1});
  plots::write_psd_graph(s, p);
  EXPECT_EQ(file("qcum.dat"), cum({"11.5000", "12.5000", "13.5000", "14.5000", "15.5000"}));
  EXPECT_EQ(Cells(file("qpsd.dat"))[0].size(), 24);
  // A Null percentile: the generic box, and that entry keeps its value.
  addRecord(2, kSample, Fitted({{"E10", 21}, {"E11", QVariant()}, {"E12", 23}, {"E13", 24}, {"E14", 25}}));
  // The new record is seen only after another query(). Boxes 2 and 4 are still ticked, so E10 to
  // E14 are read; E11 is Null, and its place keeps the 12.5 of the earlier write while the other
  // four change.
  query();
  select({2});
  op->answer(prompts::Retry);
  plots::write_psd_graph(s, p);
  EXPECT_EQ(asked(), QStringList{"ERROR 94 occurred.Sub write_psd_graph"});
  EXPECT_EQ(file("qcum.dat"), cum({"21.0000", "12.5000", "23.0000", "24.0000", "25.0000"}));
}

TEST_F(PsdFilesTest, TheDiametersWrittenAreThePlotsRange) {
  addRecord(0, kSample, Fitted({{"PSM", QVariant()}}));
  addRecord(1, kSample, Fitted({{"PSM_1", QVariant()}}));
  query();
  select({0});
  plots::write_psd_graph(s, p);
  const PsdArrays bi = expected(Bi(2)), m1 = expected(Bi(3)), m2 = expected(Bi(4));
  // Points run from small to large, so a curve's first and last diameters are its range, and the
  // file's range spans all three curves drawn.
  EXPECT_EQ(s.psd_files.smallest_diameter, std::min({bi.psd_size(1), m1.psd_size(1), m2.psd_size(1)}));
  EXPECT_EQ(s.psd_files.largest_diameter,
            std::max({bi.psd_size(bi.psd_points), m1.psd_size(m1.psd_points), m2.psd_size(m2.psd_points)}));
  // Zeros written for a missing curve are no diameters.
  select({0, 1});
  plots::write_psd_graph(s, p);
  const PsdArrays uni = expected(Uni());
  EXPECT_EQ(s.psd_files.smallest_diameter, std::min(bi.psd_size(1), uni.psd_size(1)));
  // No curve at all: none, and the script takes its own range.
  select({});
  plots::write_psd_graph(s, p);
  // Zero in both fields stands for "no range".
  EXPECT_FALSE(s.psd_files.smallest_diameter || s.psd_files.largest_diameter);
}

TEST_F(PsdFilesTest, AnEmptyQueryWritesNoFile) {
  query();
  for (const int answer : {prompts::Retry, prompts::Ignore}) {
    // Clearing the boxes of the previous pass lets each answer be checked against exactly one box.
    op->clear();
    op->answer(answer);
    plots::write_psd_graph(s, p);
    EXPECT_EQ(asked(), QStringList{"there is no record in the querySub write_psd_graph"});
    EXPECT_FALSE(exists("qpsd.dat") || exists("qcum.dat"));
    EXPECT_EQ(s.plot_type, 3);
  }
}

TEST_F(PsdFilesTest, ARecordListShorterThanTheRecordsIsReadNoFurther) {
  addRecord(0, kSample, Fitted());
  addRecord(1, kSample, Fitted());
  query();
  // One entry for two records: the second record has no entry to read, which raises the box twice,
  // and only the first record's twelve columns are written.
  p.recordSelected = {true};
  op->answer(prompts::Retry).answer(prompts::Retry);
  plots::write_psd_graph(s, p);
  EXPECT_EQ(asked(), QStringList(2, "ERROR 9 occurred.Sub write_psd_graph"));
  EXPECT_EQ(Cells(file("qpsd.dat"))[0].size(), 12) << "the entry the list has";
}

TEST_F(PsdFilesTest, SixteenBitColumnsOverflow) {
  // 2731 selected records need 32772 columns.
  {
    db::Connection c(gDatabasePath);
    // The recursion yields x from 0 to 2730, thus 2731 rows a second apart. At twelve columns
    // each, 2730 records would need 32760 and still fit below 32767; one more does not.
    c.exec("WITH RECURSIVE k(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM k WHERE x < 2730) "
           "INSERT INTO \"Measurements\" (\"System ID\", \"Experiment Date\", \"Measurement Date\") "
           "SELECT 1, '2026-11-01 00:00:00', datetime('2026-11-01', '+' || x || ' seconds') FROM k");
  }
  query("\"Measurement Date\"");
  ASSERT_EQ(s.DataTitle.recordCount(), 2731);
  op->answer(prompts::Ignore);
  plots::write_psd_graph(s, p);
  EXPECT_EQ(asked(), QStringList{"OverflowSub write_psd_graph"});
  EXPECT_FALSE(exists("qpsd.dat"));
}

// The process may write no file longer than `bytes` while it lives: every file write past
// it fails, whoever runs the test.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // The signal must be ignored before the limit drops: by default SIGXFSZ ends the process,
    // whereas ignored it lets the write fail with an error.
    old_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit l = saved_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the soft
    // one again without privileges.
    l.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  ~FileSizeLimit() {
    // Undone in the reverse order, so the signal is still ignored as long as the low limit holds.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_);
  }

 private:
  rlimit saved_{};
  void (*old_)(int) = nullptr;
};

TEST_F(PsdFilesTest, AFailedWriteLeavesTheEarlierFilesWhole) {
  addRecord(0, kSample, Fitted());
  query();
  writeFile("qpsd.dat", "earlier psd\r\n");
  // The new qcum.dat would take at least 24 + 5 * 22 = 134 bytes, so it passes the limit of 100
  // just as qpsd.dat does. Opening the old files for writing directly would already have emptied
  // them.
  writeFile("qcum.dat", QByteArray(300, 'c'));
  {
    // The inner block ends the limit before the files are read back and the next part writes to
    // the database.
    const FileSizeLimit limit(100);
    op->answer(prompts::Retry).answer(prompts::Retry);
    plots::write_psd_graph(s, p);
  }
  EXPECT_EQ(asked(), QStringList({"ERROR 57 occurred.Sub write_psd_graph", "ERROR 57 occurred.Sub write_psd_graph"}));
  EXPECT_EQ(file("qpsd.dat"), "earlier psd\r\n");
  EXPECT_EQ(file("qcum.dat"), QByteArray(300, 'c'));
  EXPECT_FALSE(s.psd_files.smallest_diameter) << "the range is that of the file still there";
  // Abort: nothing written, the plot ends.
  op->clear();
  const QByteArray earlier = file("qpsd.dat");
  // The text temperature raises the box while this second record's parameters are computed. The
  // first record could be drawn, yet an abort must leave the file as it was.
  addRecord(1, kSample, Fitted({{"PSM", 0.0}, {"PSW", QVariant()}, {"Temp", "warm"}}));
  query();
  op->answer(prompts::Abort);
  plots::write_psd_graph(s, p);
  EXPECT_EQ(asked(), QStringList{"ERROR 13 occurred.Sub calculation_parameters"});
  EXPECT_TRUE(s.abort.requested);
  EXPECT_EQ(file("qpsd.dat"), earlier);
}

TEST_F(PsdFilesTest, TheWindowsRecordsAndPanel) {
  FrmRunPlot& w = readyToPlot(0);
  w.selectEntry(FrmRunPlot::List::Record, 2);
  plots::write_psd_graph(w.state(), w.panel());
  EXPECT_EQ(w.state().plot_type, 3);
  EXPECT_EQ(w.state().record_count, 3);
  EXPECT_EQ(w.state().selected_count, 2);
  const std::vector<QStringList> rows = Cells(file("qpsd.dat"));
  ASSERT_EQ(rows.size(), 301u);
  // Two selected records give 24 cells, so the first line is 24 commas and a line end, 26 bytes.
  EXPECT_EQ(file("qpsd.dat").left(26), ",,,,,,,,,,,,,,,,,,,,,,,,\r\n") << "records without fits";
  EXPECT_EQ(file("qcum.dat").count("\r\n"), 6);
  // The fixture's records hold no sample numbers: no theory, and no box.
  EXPECT_TRUE(op->asked().empty()) << asked().join("\n").toStdString();
}

}  // namespace
