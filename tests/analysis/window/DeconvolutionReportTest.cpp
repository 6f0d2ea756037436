// The Analysis window's outputs of a size analysis over a small measurement database: the
// report file, the results shown and stored, "Save" of the volume-fraction search, the
// spreadsheet copy and the two graphs drawn offscreen.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cmath>
#include <gtest/gtest.h>

#include "analysis/AnalysisRecords.h"
#include "analysis/AnalysisState.h"
#include "analysis/engine/DispersionTheory.h"
#include "analysis/deconvolution.h"
#include "analysis/results/AnalysisProtocol.h"
#include "analysis/results/ReportFile.h"
#include "core/CoreState.h"
#include "db/DatabaseTestSupport.h"
#include "main/DatabaseFiles.h"
#include "platform/Chart.h"
#include "platform/NumberForms.h"
#include "support/Fixture.h"

namespace {

// The day, hour and minute of this date have leading zeros on purpose, because the spreadsheet
// copy is named after it: 2001-05-03 9:05 must come out as 0105030905.
const QDateTime kFirst(QDate(2001, 5, 3), QTime(9, 5, 0));
const QDateTime kSecond(QDate(2001, 5, 3), QTime(10, 30, 0));

// Gives each test its own new database at the path the window works with, and a second way in
// through c, so that what the window shows can be compared with what the record holds. A test
// inserts its records first and calls window() afterwards. From there it either fills the window's
// state with SizeResult and calls the output methods itself, or lets the window do a real
// analysis. The results are then read back through shown, stored and Read.
class DeconvolutionReportTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gDatabasePath = dataFolder() + "ZQ_aco.mdb";
    c = NewSchemaDatabase(gDatabasePath);
    // Both strings start from the built-in value, so a test does not depend on what they held
    // before.
    DefaultAnalysisString = kBuiltInAnalysisString;
    MyAnalysisString = DefaultAnalysisString;
  }
  void TearDown() override {
    // The window goes first, then the kept connection and the test's own, so that nothing of this
    // test holds the database open when the base class cleans up.
    ui::Forms::unloadAll();
    db::DropKeptConnection();
    c.reset();
    AppTest::TearDown();
  }
  // The weight fraction of 0 and the protocol text "stored" are markers: a test sees from them
  // whether the window has written to these fields or left them alone.
  void addRecord(const QDateTime& when, const QString& sample) {
    analysis_test::InsertMeasurement(*c, when, {{"Chemical name", sample}},
                                     {{"Weight_Fraction", 0.0}, {"AnalysisProtocol", "stored"}});
  }
  QVariant stored(const QDateTime& when, const QString& field) {
    return c->scalar("SELECT " + db::Quote(field) + " FROM \"Measurements\" WHERE \"Measurement Date\" = ?",
                     {db::DateText(when)});
  }
  // The sample row is found by a date one day before the measurement, so for kFirst the key is
  // 2001-05-02 9:05.
  QVariant storedSample(const QDateTime& when, const QString& field) {
    return c->scalar("SELECT " + db::Quote(field) + " FROM \"Samples\" WHERE \"Sample Date\" = ?",
                     {db::DateText(when.addDays(-1))});
  }
  deconvolution& window() { return ui::Forms::get<deconvolution>(); }
  // The name must belong to a line edit or a label, the two kinds of control read here. The
  // default index of -1 stands for a control that is not addressed by an index.
  QString shown(const char* name, int index = -1) {
    QWidget* w = window().ctl<QWidget>(name, index);
    if (auto* box = qobject_cast<QLineEdit*>(w)) return box->text();
    return qobject_cast<QLabel*>(w)->text();
  }
  QString reportPath() { return QDir(gDataFolder).filePath("report.csv"); }
  QString excel() { return QDir(gDataFolder).filePath("Excel"); }
  // A file that cannot be opened reads as "<missing>", which keeps it apart from an empty file and
  // shows up plainly in a failed comparison.
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // A size analysis's results as the engine leaves them.
  static void SizeResult(analysis::AnalysisState& s, float monoError, int nfreq, float logError, float biError) {
    s.mono_size = 0.5f;
    s.mono_fit_error = monoError;
    s.freq_count = int16_t(nfreq);
    s.lognormal_fit_error = logError;
    s.bimodal_fit_error = biError;
    s.lognormal_median = 0.4f;
    s.lognormal_st_dev = 0.25f;
    s.mean_log = 0.45f;
    s.mean_bi = 0.55f;
    s.reported_shell = 1.23f;
    s.psd.bimodal_size1 = 0.1f;
    s.psd.bimodal_size2 = 2;
    s.psd.bimodal_dev = 0.2f;
    s.psd.bimodal_fraction2 = 0.3f;
    s.sound_speed_log = 1500.4f;
    s.sound_speed_bi = 1501.6f;
    s.sspeed_measured_corrected = 1499.8f;
    // Multiples of 0.125 are exact in binary, so the values come back from the database without
    // rounding: percentile 9 is 1.125 and is read back from field E9.
    for (int n = 5; n <= 14; ++n) s.percentile[size_t(n)] = 0.125f * float(n);
    s.freq_min = 1.5f;
    s.freq_max = 99.25f;
    s.sound_speed_freq = 10;
    s.volume_fraction = 0.05f;
    s.wood_sound_speed = 150012;
    s.scatter_coefficient = 1;
    // The arrays count from 1, and each has its own slope, so a value found in the report or a
    // graph tells which array it came from. Point 2, for example, has frequency 5, measured 1,
    // unimodal 0.5 and bimodal 1.5. All 21 places are filled even when freq_count is smaller.
    for (int i = 1; i <= 21; ++i) {
      s.frequency[size_t(i)] = 2.5f * float(i);
      s.exp_attenuation[size_t(i)] = 0.5f * float(i);
      s.theory_unimodal[size_t(i)] = 0.25f * float(i);
      s.theory_bimodal[size_t(i)] = 0.75f * float(i);
      s.dlog[size_t(i)] = float(i);
      s.psdlog[size_t(i)] = 0.1f * float(i);
      s.dbi[size_t(i)] = 2 * float(i);
      s.psdbi[size_t(i)] = 0.2f * float(i);
    }
  }
  // setChecked emits toggled but not triggered, so code bound to a click on the menu entry does
  // not run here.
  void tick(const char* menu, bool on) { window().menu(menu)->setChecked(on); }
  // Must be released before the database file is removed or replaced, as TearDown and the last
  // test do.
  std::unique_ptr<db::Connection> c;
};

TEST_F(DeconvolutionReportTest, ResultsShownAndStoredInEachCase) {
  addRecord(kFirst, "S1");
  const struct {
    const char* name;
    // The errors are fractions and are shown in percent, so 0.05 becomes "5.0". An error of 0
    // means that the fit was not made, which is how the first and third cases switch fits off.
    float mono, log, bi;
    int nfreq;
    bool unimodal;
    // txtSizeMono, lblMonoErr, txtLogSize, lblMean, txtMode2Fr, txtMode1Size, lblSSpeedLog, lblVTphase
    std::array<const char*, 8> texts;
    // True where the shell fields are to be checked as well.
    bool shell;
  } cases[] = {
      {"a: no monodisperse fit", 0, 0.03f, 0.04f, 3, true,
       {"0.0000", "0.0", "0.0000", "0.000", "0.00", "0.000", "0.0", "0.0"}, false},
      {"a: one point", 0.05f, 0.03f, 0.04f, 1, true,
       {"0.0000", "0.0", "0.0000", "0.000", "0.00", "0.000", "0.0", "0.0"}, false},
      {"b: monodisperse only", 0.05f, 0, 0, 3, true,
       {"0.5000", "5.0", "0.0000", "0.000", "0.0", "0.000", "0.0", "0.0"}, false},
      {"c: a fit, unimodal view", 0.05f, 0.03f, 0.04f, 3, true,
       {"0.5000", "5.0", "0.4000", "0.4500", "0.30", "0.100", "1500.4", "1499.8"}, true},
  };
  // Runs parallel to fields and to the texts of a case: entry j names the control, the database
  // field and the expected text of the same result.
  const char* controls[] = {"txtSizeMono", "lblMonoErr", "txtLogSize", "lblMean",
                            "txtMode2Fr",  "txtMode1Size", "lblSSpeedLog", "lblVTphase"};
  const char* fields[] = {"PSMM", "ERR_MONO", "PSM", "PSMN", "Cont_2", "PSM_1", "V4", "V19"};
  for (const auto& k : cases) {
    deconvolution& d = window();
    tick("mnulognormalonly", k.unimodal);
    d.ctl<QLineEdit>("txtErrorSelect")->setText("13");
    SizeResult(d.state(), k.mono, k.nfreq, k.log, k.bi);
    d.write_report();
    for (size_t j = 0; j < 8; ++j) {
      // The window is compared as text and the record as a number. "0.0" and "0.00" for txtMode2Fr
      // are therefore different on the screen but equal in the database.
      EXPECT_EQ(shown(controls[j]), k.texts[j]) << k.name << " " << controls[j];
      EXPECT_DOUBLE_EQ(stored(kFirst, fields[j]).toDouble(), QString(k.texts[j]).toDouble()) << k.name << " " << fields[j];
    }
    // The percentiles in every case.
    for (int n = 5; n <= 14; ++n)
      EXPECT_FLOAT_EQ(stored(kFirst, QStringLiteral("E%1").arg(n)).toFloat(), 0.125f * float(n)) << k.name << " E" << n;
    // The setup values the analysis used, with the plain form's leading blank.
    EXPECT_EQ(shown("txtFmax"), "99.3") << k.name;
    EXPECT_EQ(shown("txtFmin"), "1.5");
    // The state holds 150012 and the window shows it divided by 100, to one decimal: 1500.1.
    EXPECT_EQ(shown("lblSSReport"), "1500.1");
    EXPECT_EQ(shown("lblVfrReport"), "0.050");
    EXPECT_EQ(shown("txtScatterAdjust"), " 1");
    EXPECT_EQ(shown("txtErrorSelect"), " 13");
    // The record gets the rounded number of the text box, 99.3, and not the 99.25 of the state.
    EXPECT_DOUBLE_EQ(stored(kFirst, "F_max").toDouble(), 99.3);
    // "SHELL" and "SHELLbi" hold the number their text shows, and only after a fit.
    if (k.shell) {
      EXPECT_DOUBLE_EQ(stored(kFirst, "SHELL").toDouble(), 1.2) << k.name;
      EXPECT_EQ(stored(kFirst, "SHELLbi"), stored(kFirst, "SHELL"));
    }
    // addRecord put "stored" here, so any other text shows that write_report has replaced it.
    EXPECT_NE(stored(kFirst, "AnalysisProtocol").toString(), "stored") << k.name;
    // The next case opens a new window, so no text of this one can pass for its result.
    ui::Forms::unloadAll();
  }
}

TEST_F(DeconvolutionReportTest, MeanKeptWithoutASingleViewAndNoProtocolWithoutItsField) {
  addRecord(kFirst, "S1");
  deconvolution& d = window();
  tick("mnulognormalonly", false);
  tick("mnubimodalonly", false);
  // This differs from both means in the state, 0.45 and 0.55, so finding it again proves that
  // write_report left the label alone. The record then takes its mean from the label.
  d.ctl<QLabel>("lblMean")->setText("7.777");
  SizeResult(d.state(), 0.05f, 3, 0.03f, 0.04f);
  // With this at 0, write_report leaves the protocol field as it was, while the other results are
  // still stored.
  d.state().ProtocolFieldPresent = 0;
  d.write_report();
  EXPECT_EQ(shown("lblMean"), "7.777");
  EXPECT_DOUBLE_EQ(stored(kFirst, "PSMN").toDouble(), 7.777);
  EXPECT_EQ(stored(kFirst, "AnalysisProtocol").toString(), "stored");
  EXPECT_EQ(shown("txtLogSize"), "0.4000");
  // The bimodal view alone takes the bimodal mean.
  tick("mnubimodalonly", true);
  d.write_report();
  EXPECT_EQ(shown("lblMean"), "0.5500");
}

TEST_F(DeconvolutionReportTest, TheReportCarriesTheTextsAsTheSearchesLeftThem) {
  addRecord(kFirst, "S1");
  deconvolution& d = window();
  tick("mnulognormalonly", true);
  // The report takes this text as it stands before write_report refreshes the window. The file
  // therefore says 9.9 for d50 although the state holds 0.4, and the box shows 0.4000 only
  // afterwards.
  d.ctl<QLineEdit>("txtLogSize")->setText("9.9");
  SizeResult(d.state(), 0.05f, 3, 0.03f, 0.04f);
  d.write_report();
  // Splitting at the line feed leaves the carriage return at the end of each line, which is why
  // whole-line comparisons end in \r.
  const QList<QByteArray> lines = Read(reportPath()).split('\n');
  ASSERT_GT(lines.size(), 14);
  EXPECT_EQ(lines[0], "\"\",\"in\",\"\",\"measured at\",\"" + shown("txtMeasurementDate").toLatin1() +
                          "\",\" \",\"sample ID\",\"S1\"\r");
  EXPECT_TRUE(lines[4].startsWith("\"lognormal\",\"d50\",\"9.9\",")) << lines[4].toStdString();
  EXPECT_TRUE(lines[9].startsWith("2.5,.5,.25,.75,")) << lines[9].toStdString();
  EXPECT_EQ(shown("txtLogSize"), "0.4000");
}

TEST_F(DeconvolutionReportTest, AReportThatCannotBeWrittenLeavesTheResultsStoredAndNoCopy) {
  addRecord(kFirst, "S1");
  deconvolution& d = window();
  // The folder for the copies is made here so that the refusal further down cannot come from its
  // absence, only from the report that was not written.
  QDir().mkpath(excel());
  QDir().mkpath(reportPath());  // a folder in the report's place: the file cannot be opened
  SizeResult(d.state(), 0.05f, 3, 0.03f, 0.04f);
  d.write_report();
  EXPECT_EQ(shown("txtLogSize"), "0.4000");
  EXPECT_DOUBLE_EQ(stored(kFirst, "PSM").toDouble(), 0.4);
  EXPECT_FLOAT_EQ(stored(kFirst, "E9").toFloat(), 0.125f * 9);
  EXPECT_FALSE(d.WriteExcelFiles());
  EXPECT_TRUE(QDir(excel()).entryList(QDir::Files).isEmpty());
}

TEST_F(DeconvolutionReportTest, SaveStoresTheWeightFractionOfAVolumeFractionInRange) {
  addRecord(kFirst, "S1");
  deconvolution& d = window();
  // Before any analysis the densities are not known: nothing is stored.
  d.state().particle_density = d.state().medium_density = 0;
  // A fraction within range, so the message that follows can only be about the densities.
  d.ctl<QLineEdit>("txtVFRsearch")->setText("0.1");
  // Clears the messages of earlier steps, so that the count after the click belongs to this click
  // alone.
  op->clear();
  d.ctl<QPushButton>("cmdSaveVFR")->click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains("densities"));
  EXPECT_DOUBLE_EQ(stored(kFirst, "Weight_Fraction").toDouble(), 0.0);

  d.state().particle_density = 2.2f;
  d.state().medium_density = 1.0f;
  // With densities 2.2 and 1.0, a volume fraction of 0.1 gives 0.22 / (0.22 + 0.9) = 0.1964, shown
  // as 0.196 and stored with the sample as 19.64 percent. The limits 0 and 1 are still accepted; a
  // value above 1 or a text that is no number is refused.
  const struct {
    const char* vfr;
    const char *wtf, *wf, *vfrShown;  // nullptr: refused with a message
  } cases[] = {{"0.1", "19.64", "0.196", "0.100"}, {"0", "0.00", "0.000", "0.000"}, {"1", "100.00", "1.000", "1.000"},
               {"1.2", nullptr, nullptr, nullptr}, {"abc", nullptr, nullptr, nullptr}};
  // The values of the last accepted entry. A refused one must leave them in the database, so after
  // "1.2" and "abc" the record still holds 1.000 and the sample 100.00.
  QString lastWf = "0.000", lastWtf;
  for (const auto& k : cases) {
    d.ctl<QLineEdit>("txtVFRsearch")->setText(k.vfr);
    op->clear();
    d.ctl<QPushButton>("cmdSaveVFR")->click();
    if (k.wf) {
      EXPECT_TRUE(op->asked().empty()) << k.vfr;
      EXPECT_EQ(shown("lblWeightFraction"), k.wf) << k.vfr;
      EXPECT_EQ(shown("lblVfrReport"), k.vfrShown) << k.vfr;
      lastWf = k.wf;
      lastWtf = k.wtf;
    } else {
      ASSERT_EQ(op->asked().size(), 1u) << k.vfr;
      // The message quotes the entry as it was typed.
      EXPECT_TRUE(op->asked()[0].text.contains(k.vfr)) << op->asked()[0].text.toStdString();
    }
    EXPECT_DOUBLE_EQ(stored(kFirst, "Weight_Fraction").toDouble(), lastWf.toDouble()) << k.vfr;
    EXPECT_DOUBLE_EQ(storedSample(kFirst, "wtf").toDouble(), lastWtf.toDouble()) << k.vfr;
  }
}

TEST_F(DeconvolutionReportTest, TheCopyIsTheRecordsOwnReportUnderItsMeasurementMinute) {
  addRecord(kFirst, "S1");
  addRecord(kSecond, "S2");
  deconvolution& d = window();
  // Newest first: position 1 is the record measured at 9:05.
  d.ctl<QListWidget>("lstMeasDate")->setCurrentRow(1);
  SizeResult(d.state(), 0.05f, 3, 0.03f, 0.04f);
  d.write_report();
  // No "Excel" folder: a failure, and the folder is not made.
  EXPECT_FALSE(d.WriteExcelFiles());
  // WriteExcelFiles needs an existing folder; the caller has to provide it.
  EXPECT_FALSE(QFileInfo::exists(excel()));
  QDir().mkpath(excel());
  ASSERT_TRUE(d.WriteExcelFiles());
  const QString copy = QDir(excel()).filePath("0105030905.csv");
  EXPECT_EQ(Read(copy), Read(reportPath()));
  EXPECT_EQ(shown("lblFileName"), QDir::toNativeSeparators(copy));
  // Another record on show, its analysis wrote no report: no copy under its name.
  d.ctl<QListWidget>("lstMeasDate")->setCurrentRow(0);
  // The report on disk still belongs to the 9:05 record. Copying it now would file the first
  // record's results under the second one's name, 0105031030.
  EXPECT_FALSE(d.WriteExcelFiles());
  EXPECT_EQ(QDir(excel()).entryList(QDir::Files), QStringList{"0105030905.csv"});
  // The print command goes on to print whatever the copy did.
  d.mnuFPrintAnalysis_Click();
  EXPECT_EQ(QDir(excel()).entryList(QDir::Files), QStringList{"0105030905.csv"});
  EXPECT_FALSE(d.lastPrint().isEmpty());
}

TEST_F(DeconvolutionReportTest, TheGraphsDrawThePsdClassesAndTheSpectrum) {
  addRecord(kFirst, "S1");
  deconvolution& d = window();
  // The charts are looked up by object name, and the assertion below stops the test before a null
  // pointer could be used.
  auto* psd = d.findChild<ui::Chart*>("grpPSD");
  auto* att = d.findChild<ui::Chart*>("grpAttenuation");
  ASSERT_TRUE(psd && att);
  SizeResult(d.state(), 0.05f, 3, 0.03f, 0.04f);
  // One row for each view: the three menu ticks, the number of curves expected and whether the
  // second curve is the bimodal one.
  const struct {
    bool uni, bi, both;
    int sets;
    bool secondBimodal;
  } views[] = {{true, false, false, 1, false}, {false, true, false, 1, true}, {false, false, true, 2, true}};
  for (const auto& v : views) {
    tick("mnulognormalonly", v.uni);
    tick("mnubimodalonly", v.bi);
    tick("mnulognormalbimodal", v.both);
    d.state().mixture_kind = v.bi ? 1 : 0;
    d.draw_psd_graph();
    EXPECT_EQ(psd->LeftTitle(), v.bi ? "PSD, volume basis" : "PSD,weight basis");
    EXPECT_EQ(att->LeftTitle(), "Attenuation [dB/cm/MHz]");
    ASSERT_EQ(psd->NumSets(), v.sets);
    EXPECT_EQ(psd->NumPoints(), 21);
    // Looks at the last curve drawn: the only one in a single view, the bimodal one when both are
    // shown.
    const QList<QList<QPointF>> drawn = psd->drawnPieces(v.sets);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_EQ(drawn.front().size(), 21);
    const bool bimodal = v.sets == 2 ? v.secondBimodal : v.bi;
    // Index 6 counts from 0 and is class 7 of the state: (7, 0.7) for the lognormal curve and (14,
    // 1.4) for the bimodal one. The product is formed in float and widened afterwards, just as
    // SizeResult forms the data.
    EXPECT_EQ(drawn.front()[6], QPointF(bimodal ? 14.0 : 7.0, double(bimodal ? 0.2f * 7 : 0.1f * 7)));
  }
  // No single view: the graph keeps its data, gets its title and is drawn again.
  tick("mnulognormalbimodal", false);
  // The loop ended with both curves on the graph. The sizes are now overwritten with 99, so a
  // graph that took its data again would show 99 at class 7 instead of the earlier 14.
  const int draws = psd->draws();
  d.state().dbi.fill(99);
  d.draw_psd_graph();
  EXPECT_EQ(psd->draws(), draws + 1);
  EXPECT_EQ(psd->NumSets(), 2);
  EXPECT_DOUBLE_EQ(psd->pointX(2, 7), 14.0);

  // With no frequencies the graph still has its three sets and their legends, only without points.
  for (int nfreq : {3, 0}) {
    d.state().freq_count = int16_t(nfreq);
    d.draw_attenuation_graph();
    ASSERT_EQ(att->NumSets(), 3);
    EXPECT_EQ(att->NumPoints(), nfreq);
    const char* legends[] = {"experiment", "lognormal", "bimodal"};
    const float factors[] = {0.5f, 0.25f, 0.75f};
    for (int set = 1; set <= 3; ++set) {
      EXPECT_EQ(att->LegendText(set), legends[set - 1]);
      const QList<QList<QPointF>> drawn = att->drawnPieces(set);
      int points = 0;
      // A curve may be drawn in several pieces, so the points of all its pieces are added up.
      for (const auto& piece : drawn) points += int(piece.size());
      EXPECT_EQ(points, nfreq) << set;
      if (nfreq == 3) {
        ASSERT_FALSE(drawn.isEmpty());
        EXPECT_EQ(drawn.front()[1], QPointF(5.0, double(factors[set - 1] * 2)));
      }
    }
  }
}

// The whole road on a measured record: alumina of 0.5 micron / 0.15 decades in water at
// 5 wt%, its 18 points the engine's own theory.
TEST_F(DeconvolutionReportTest, ASizeRecordIsReportedStoredAndDrawn) {
  // The database made by SetUp is replaced by a copy of the standard one, from which the two
  // materials are read. Both connections are closed before the file is removed, and c is opened
  // again on the new file.
  db::DropKeptConnection();
  c.reset();
  QFile::remove(gDatabasePath);
  dbfiles::EnsureStandardDatabase();
  dbfiles::InstallMainDatabase(dbfiles::StandardDatabasePath(), gDatabasePath);
  c = std::make_unique<db::Connection>(gDatabasePath);
  const auto water = analysis::MaterialRow(gDatabasePath, "water");
  const auto alumina = analysis::MaterialRow(gDatabasePath, "Alumina");
  ASSERT_TRUE(water && alumina);
  analysis::DispersionTheory theory(*water, *alumina, 0.05, 0.5, 0.15);
  QVariantMap fields{{"Weight_Fraction", 0.05}, {"Temp", 25.0}, {"F_low", 1.0},    {"F_high", 100.0},
                     {"N_exp", 18},             {"F_min", 1.0}, {"F_max", 100.0}, {"min_size", 0.01},
                     {"max_size", 100.0}};
  for (int i = 1; i <= 18; ++i) {
    // Spaces the 18 frequencies evenly on a logarithmic scale: point 1 is 1 MHz, point 9 about 8.7
    // MHz and point 18 is 100 MHz.
    const double mhz = std::exp(std::log(100.0) * (i - 1) / 17);
    const auto p = theory.at(mhz, 25);
    ASSERT_TRUE(p);
    // The theory gives dB/cm, while the record holds attenuation per MHz, the unit on the graph's
    // axis.
    fields[QStringLiteral("A%1").arg(i)] = p->attenuationDbPerCm / mhz;
    fields[QStringLiteral("N%1").arg(i)] = 0.01;
  }
  analysis_test::InsertMeasurement(*c, kFirst,
                                   {{"Chemical name", "alumina 5%"}, {"Dispersed Phase", "Alumina"}, {"Medium", "water"}},
                                   fields);

  // Opening the window is enough to analyse the record, write the report, store the results and
  // draw both graphs; nothing below calls those steps. The record must therefore be complete
  // before this line.
  deconvolution& d = window();
  const analysis::AnalysisState& s = d.state();
  // Asks for at least 10 of the 18 points, since the analysis need not use every one.
  ASSERT_GE(s.freq_count, 10);
  EXPECT_NEAR(s.lognormal_median, 0.5, 0.02);
  // The record holds what the window shows.
  EXPECT_EQ(shown("txtLogSize"), rt::Format(s.lognormal_median, "0.0000"));
  // The stored number is compared with the rounded text and not with the state's median, which has
  // more digits.
  EXPECT_NEAR(stored(kFirst, "PSM").toDouble(), shown("txtLogSize").toDouble(), 1e-6);
  EXPECT_NEAR(stored(kFirst, "ERR_LOG").toDouble(), shown("lblLogErr").toDouble(), 1e-6);
  for (int n = 5; n <= 14; ++n)
    EXPECT_FLOAT_EQ(stored(kFirst, QStringLiteral("E%1").arg(n)).toFloat(), s.percentile[size_t(n)]) << n;
  EXPECT_EQ(stored(kFirst, "SHELL"), stored(kFirst, "SHELLbi"));
  // The report: the spectrum lines and the 21 PSD lines of eight numbers.
  const QList<QByteArray> lines = Read(reportPath()).split('\n');
  // Nine lines up to the spectrum heading, one for each frequency, two more, the 21 PSD lines, and
  // the empty piece that the split leaves after the last line feed. With 18 frequencies that makes
  // 51.
  ASSERT_EQ(lines.size(), 9 + s.freq_count + 2 + 21 + 1);
  EXPECT_TRUE(lines[0].startsWith("\"Alumina\",\"in\",\"water\",\"measured at\","));
  EXPECT_TRUE(lines[1].startsWith("\"weight fraction in %\",\"5.00\","));
  EXPECT_EQ(lines[8], "\"ft(i)\",\"At(i)\",\"atlog(i)\",\"atbi(i)\",\"intrinsic\"\r");
  // Seven commas separate eight columns.
  EXPECT_EQ(lines[10 + s.freq_count].count(','), 7);
  // Both graphs drawn from the same results.
  auto* att = d.findChild<ui::Chart*>("grpAttenuation");
  ASSERT_EQ(att->NumSets(), 3);
  EXPECT_EQ(att->NumPoints(), s.freq_count);
  EXPECT_EQ(att->LegendText(3), "bimodal");
  // pointX and pointValue count sets and points from 1, like the arrays of the state, whereas the
  // lists from drawnPieces count from 0.
  EXPECT_DOUBLE_EQ(att->pointX(1, 2), s.frequency[2]);
  EXPECT_DOUBLE_EQ(att->pointValue(2, 2), s.theory_unimodal[2]);
  auto* psd = d.findChild<ui::Chart*>("grpPSD");
  EXPECT_EQ(psd->LeftTitle(), "PSD,weight basis");
  EXPECT_EQ(psd->NumPoints(), 21);
  // Its copy for the spreadsheet.
  QDir().mkpath(excel());
  ASSERT_TRUE(d.WriteExcelFiles());
  EXPECT_EQ(Read(QDir(excel()).filePath("0105030905.csv")), Read(reportPath()));
}

}  // namespace
