// The Analysis window's printable report, its automatic print after each analysis and the
// overlay of the records chosen in the sample list, over a small measurement database.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "analysis/AnalysisFixture.h"
#include "analysis/AnalysisState.h"
#include "analysis/deconvolution.h"
#include "analysis/results/AnalysisLayout.h"
#include "analysis/size/SizeGrid.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "database/DatabaseTestSupport.h"
#include "platform/Chart.h"
#include "platform/Forms.h"
#include "platform/PrintWindow.h"

namespace {

// The built-in protocol with items replaced (1-based): 37 "Report", 38 "Unimodal", 43 AutoPrint.
QString Protocol(std::initializer_list<std::pair<int, QString>> items) {
  QStringList all = kBuiltInAnalysisString.split(',');
  for (const auto& [number, item] : items) all[number - 1] = item;
  return all.join(',') + ",";
}
const QString kPlain = Protocol({{37, "False"}});

QDateTime When(int k) { return QDateTime(QDate(2001, 5, 3), QTime(10, k, 0)); }

struct Content {
  double attenuation, weightFraction, cvi;
};
Content ContentOf(int type) {
  switch (type) {
    case 1: return {1.0, 0.1, 1.0};
    case 2: return {1.0, 0.1, 0.0};
    case 3: return {1.0, 0.0, 0.0};
    case 4: return {0.0, 0.1, 1.0};
    case 6: return {1.0, 0.0, 1.0};
    default: return {0.0, 0.0, 0.0};
  }
}

class DeconvolutionPrintTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gDatabasePath = dataFolder() + "ZQ_aco.mdb";
    gDataFolder = dataFolder();
    c = NewSchemaDatabase(gDatabasePath);
    DefaultAnalysisString = kBuiltInAnalysisString;
    MyAnalysisString = DefaultAnalysisString;
    gComponentStatus[size_t(ComponentIndex::RheologyOption)] = 1;
    for (const QVariantMap& m : {analysis_test::Material("water", 4, 1497, 1.0), analysis_test::Material("silica", 1, 5000, 2.2)})
      db::InsertRow(*c, "Materials", m.keys(), m.values());
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    db::DropKeptConnection();
    c.reset();
    AppTest::TearDown();
  }
  // Measurement k of the given analysis type, sample "S<k>".
  void addRecord(int k, int type, const QVariantMap& fields = {}, const QString& protocol = kPlain) {
    const QDateTime sample = When(k).addDays(-1), experiment = When(k).addSecs(-600);
    db::InsertRow(*c, "Samples", {"System ID", "Sample Date", "Chemical name", "Medium", "Dispersed Phase"},
                  {1.0, db::DateText(sample), QStringLiteral("S%1").arg(k), "water", "silica"});
    db::InsertRow(*c, "Experiments", {"System ID", "Experiment Date", "Sample Date"},
                  {1.0, db::DateText(experiment), db::DateText(sample)});
    const Content content = ContentOf(type);
    QVariantMap all{{"System ID", 1.0},
                    {"Experiment Date", db::DateText(experiment)},
                    {"Measurement Date", db::DateText(When(k))},
                    {"Weight_Fraction", content.weightFraction},
                    {"C1", content.cvi},
                    {"K1", 0.0},
                    {"F_min", 1.0},
                    {"F_max", 100.0},
                    {"AnalysisProtocol", protocol}};
    for (int i = 1; i <= 16; ++i) all.insert(QStringLiteral("A%1").arg(i), content.attenuation * i);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) all[it.key()] = it.value();
    db::InsertRow(*c, "Measurements", all.keys(), all.values());
  }
  QVariant stored(int k, const QString& field) {
    return c->scalar("SELECT " + db::Quote(field) + " FROM \"Measurements\" WHERE \"Measurement Date\" = ?",
                     {db::DateText(When(k))});
  }
  deconvolution& window() { return ui::Forms::get<deconvolution>(); }
  QWidget* w(const QString& name, int index = -1) {
    if (window().has(name, index)) return window().ctl<QWidget>(name, index);
    return window().findChild<QWidget*>(name);
  }
  bool shown(const QString& name, int index = -1) { return !w(name, index)->isHidden(); }
  QRect place(const QString& name, int index = -1) { return ui::twipsGeometry(w(name, index)); }
  QString text(const QString& name, int index = -1) {
    QWidget* x = w(name, index);
    if (auto* box = qobject_cast<QLineEdit*>(x)) return box->text();
    if (auto* g = qobject_cast<QGroupBox*>(x)) return g->title();
    return qobject_cast<QLabel*>(x)->text();
  }
  void setText(const QString& name, const QString& t, int index = -1) {
    QWidget* x = w(name, index);
    if (auto* box = qobject_cast<QLineEdit*>(x)) box->setText(t);
    else qobject_cast<QLabel*>(x)->setText(t);
  }
  int rowOf(const QString& sample) {
    QListWidget* ids = window().ctl<QListWidget>("lstSampleID");
    for (int j = 0; j < ids->count(); ++j)
      if (ids->item(j)->text() == sample) return j;
    return -1;
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  std::unique_ptr<db::Connection> c;
};

uint32_t BackColour(QWidget* x) { return x->property("backColor").toUInt(); }

bool Near(const QRect& a, const QRect& b) {
  return std::abs(a.left() - b.left()) < 15 && std::abs(a.top() - b.top()) < 15 && std::abs(a.width() - b.width()) < 15 &&
         std::abs(a.height() - b.height()) < 15;
}
#define EXPECT_PLACE(a, b) \
  EXPECT_TRUE(Near(a, b)) << #a << " at " << (a).left() << "," << (a).top() << " " << (a).width() << "x" << (a).height()

// ---- setup_Report ----

struct ReportCase {
  int type;
  bool bimodalView;
  bool cvi, electric, lognormal, cumulatives, rheology, psd, conductivity;
  QRect attenuation;
  int generalInfoTop, height;
};

TEST_F(DeconvolutionPrintTest, TheReportLaysOutEachTypeAndFillsItsPanels) {
  const int types[] = {1, 2, 3, 4, 6};
  for (int k = 0; k < 5; ++k) addRecord(k, types[k]);
  const ReportCase cases[] = {
      {1, false, false, true, true, true, false, true, false, {5925, 3870, 4890, 6315}, 10200, 11800},
      {1, true, false, true, true, true, false, true, false, {5925, 3870, 4890, 6315}, 10200, 11800},
      {2, false, false, false, true, true, false, true, false, {5925, 2770, 4890, 7410}, 10200, 11800},
      {2, true, false, false, true, true, false, true, false, {5925, 2770, 4890, 7410}, 10200, 11800},
      {3, false, false, false, false, false, true, false, false, {60, 2770, 10740, 7410}, 10200, 11800},
      {6, false, true, false, false, false, true, false, true, {60, 4305, 10740, 5880}, 10200, 11800},
  };
  deconvolution& d = window();
  d.show();
  for (const ReportCase& t : cases) {
    SCOPED_TRACE("type " + std::to_string(t.type) + (t.bimodalView ? " bimodal" : " unimodal"));
    d.ctl<QListWidget>("lstSampleID")->setCurrentRow(rowOf(QStringLiteral("S%1").arg(
        int(std::find(std::begin(types), std::end(types), t.type) - std::begin(types)))));
    ASSERT_EQ(d.state().analysis_type, t.type);
    d.menu(t.bimodalView ? "mnubimodalonly" : "mnulognormalonly")->trigger();
    setText("txtConductivity", "0.05");
    setText("lblKAPA", "0.0125");
    setText("lblSurfaceCharge", "1.5", 0);
    setText("lblRDMobility", "2.25");
    setText("lblDu", "0.3");
    setText("lblFreqMVliq", "4.5");
    setText("txtMode1Size", "0.25");
    setText("txtMode1Dev", "0.15");
    setText("lblBiErr", "3.5");
    setText("txtMode2Size", "2.5");
    setText("txtMode2Fr", "0.4");
    const QString logSize = text("txtLogSize");
    const bool lognormalBefore = shown("frmlognormal"), bimodalBefore = shown("frmbimodal");
    d.setup_Report();

    EXPECT_EQ(shown("frmCVIexperiment"), t.cvi);
    EXPECT_EQ(shown("frmElectric"), t.electric);
    EXPECT_FALSE(shown("frmAdvancedCVI"));
    EXPECT_FALSE(shown("frmNonAqueous"));
    EXPECT_EQ(shown("frmConductivity"), t.conductivity);
    EXPECT_EQ(shown("frmlognormal"), t.lognormal);
    EXPECT_FALSE(shown("frmbimodal"));
    EXPECT_EQ(shown("frmUserDefinedOutput"), t.cumulatives);
    EXPECT_EQ(shown("frmRheology"), t.rheology);
    EXPECT_EQ(shown("grpPSD"), t.psd);
    EXPECT_PLACE(place("grpAttenuation"), t.attenuation);
    EXPECT_EQ(place("frmGeneralInfo").top(), t.generalInfoTop);
    EXPECT_NEAR(ui::twipsGeometry(&d).height(), t.height, 15);
    if (t.electric) {
      EXPECT_EQ(text("frmElectric"), "Electric properties");
      EXPECT_EQ(place("frmElectric").width(), 10800);
    }
    if (t.lognormal) {
      EXPECT_EQ(text("frmlognormal"), "Particle size parameters");
      EXPECT_EQ(place("frmlognormal").width(), 5760);
      EXPECT_NEAR(place("frmlognormal").top(), t.type == 1 ? 2790 : 1700, 14);
      EXPECT_EQ(place("frmTripleMixture").left(), 12900);
    }
    if (t.type == 2) EXPECT_EQ(place("frmSoundSpeed").top(), 2790);
    if (t.rheology) EXPECT_NEAR(place("frmRheology").top(), t.type == 3 ? 1700 : 2790, 14);
    const QStringList electric = {"0.05", " 12.5", "1.5", "2.25", "0.3", "4.5"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(text("lblElectricReport", k), electric[k]) << k;
    // The size panel's contents follow the view the report found.
    if (lognormalBefore) {
      EXPECT_EQ(text("lblPSDreport", 0), "none");
      EXPECT_EQ(text("lblPSDreport", 1), "none");
      EXPECT_EQ(text("Label39", 0), "size median [micron]");
      EXPECT_EQ(BackColour(w("frmlognormal")), analysis::kUnimodalColour);
      EXPECT_EQ(text("txtLogSize"), logSize);
    } else if (bimodalBefore) {
      EXPECT_EQ(text("txtLogSize"), "0.25");
      EXPECT_EQ(text("txtLogDev"), "0.15");
      EXPECT_EQ(text("lblLogErr"), "3.5");
      EXPECT_EQ(text("lblPSDreport", 0), "2.5");
      EXPECT_EQ(text("lblPSDreport", 1), "0.4");
      EXPECT_EQ(text("Label39", 0), "size mode1 [micron]");
      EXPECT_EQ(BackColour(w("frmlognormal")), analysis::kBimodalColour);
    }
    if (t.type <= 2) EXPECT_EQ(lognormalBefore, !t.bimodalView);
    // The menus are the analysis layout's.
    EXPECT_EQ(d.menu("mnuRecalculate")->isVisible(), t.type != 3 && t.type != 6);
  }
}

TEST_F(DeconvolutionPrintTest, TypeFourKeepsTheSizePanelAndFollowsZetaBimodal) {
  addRecord(0, 4);
  deconvolution& d = window();
  ASSERT_EQ(d.state().analysis_type, 4);
  for (bool zeta : {false, true}) {
    SCOPED_TRACE(zeta ? "zeta bimodal" : "plain");
    d.ctl<QCheckBox>("chkZetaBimodal")->setChecked(zeta);
    w("frmlognormal")->show();
    w("frmbimodal")->hide();
    setText("lblKAPA", "0.0125");
    d.setup_Report();
    EXPECT_TRUE(shown("frmElectric"));
    EXPECT_EQ(place("frmElectric").width(), 10800);
    EXPECT_TRUE(shown("frmlognormal"));  // unchanged
    EXPECT_EQ(shown("frmbimodal"), zeta);
    EXPECT_FALSE(shown("grpPSD"));
    EXPECT_NEAR(ui::twipsGeometry(&d).height(), zeta ? 5500 : 4450, 15);
    EXPECT_EQ(place("frmGeneralInfo").top(), zeta ? 3900 : 2850);
    EXPECT_EQ(text("lblElectricReport", 1), " 12.5");
  }
}

TEST_F(DeconvolutionPrintTest, TypeFiveOnlyHidesTheSizeGraphAndFillsTheFields) {
  addRecord(0, 5);
  deconvolution& d = window();
  ASSERT_EQ(d.state().analysis_type, 5);
  w("grpPSD")->show();
  const QRect lognormal = place("frmlognormal"), electric = place("frmElectric"), window = ui::twipsGeometry(&d);
  const bool cvi = shown("frmCVIexperiment");
  setText("lblKAPA", "0.0125");
  setText("lblDu", "7");
  d.setup_Report();
  EXPECT_FALSE(shown("grpPSD"));
  EXPECT_EQ(text("lblElectricReport", 1), " 12.5");
  EXPECT_EQ(text("lblElectricReport", 4), "7");
  EXPECT_EQ(text("lblPSDreport", 0), "none");
  EXPECT_EQ(place("frmlognormal"), lognormal);
  EXPECT_EQ(place("frmElectric"), electric);
  EXPECT_EQ(text("frmElectric"), "Classic theory");
  EXPECT_EQ(shown("frmCVIexperiment"), cvi);
  EXPECT_EQ(ui::twipsGeometry(&d), window);
}

TEST_F(DeconvolutionPrintTest, TheBimodalReportLeavesTheStoredUnimodalFields) {
  addRecord(0, 2);
  addRecord(1, 2);
  deconvolution& d = window();
  const int first = rowOf("S0"), other = rowOf("S1");
  d.ctl<QListWidget>("lstSampleID")->setCurrentRow(first);
  d.menu("mnubimodalonly")->trigger();
  ASSERT_TRUE(shown("frmbimodal"));
  ASSERT_FALSE(shown("frmlognormal"));
  // What the unimodal places show before the report is what the record keeps.
  const QString shownSize = text("txtLogSize"), shownDev = text("txtLogDev"), shownErr = text("lblLogErr");
  setText("txtMode1Size", "0.123");
  setText("txtMode1Dev", "0.111");
  setText("lblBiErr", "9.9");
  d.setup_Report();
  ASSERT_EQ(text("txtLogSize"), "0.123");
  ASSERT_EQ(text("txtLogDev"), "0.111");
  ASSERT_EQ(text("lblLogErr"), "9.9");
  const auto keeps = [&](const char* field, const QString& shown) {
    const QVariant v = stored(0, field);
    if (shown.isEmpty()) return v.isNull();
    return v.isValid() && !v.isNull() && std::abs(v.toDouble() - rt::Val(shown)) < 1e-6;
  };
  // The date list moves straight to the other record, storing what the binding holds.
  d.ctl<QListWidget>("lstMeasDate")->setCurrentRow(other);
  EXPECT_TRUE(keeps("PSM", shownSize)) << stored(0, "PSM").toString().toStdString();
  EXPECT_TRUE(keeps("PSW", shownDev)) << stored(0, "PSW").toString().toStdString();
  EXPECT_TRUE(keeps("ERR_LOG", shownErr)) << stored(0, "ERR_LOG").toString().toStdString();
  d.ctl<QListWidget>("lstMeasDate")->setCurrentRow(first);
  EXPECT_TRUE(keeps("PSM", shownSize));
  EXPECT_NE(text("txtLogSize"), "0.123");
}

// ---- AutoPrint ----

struct PrintSeen {
  int prints = 0;
  QStringList shownThen;  // what of the eight was visible at the print
};

class AutoPrintTest : public DeconvolutionPrintTest {
 protected:
  const std::vector<std::pair<QString, int>> kControls = {
      {"CommandPSD", -1}, {"chkPrediction", -1}, {"cmdOverlay", -1}, {"optOverlay", 0}, {"optOverlay", 1}};
  QStringList visibleNow() {
    QStringList out;
    for (const char* m : {"mnufile", "mnuView", "mnuRecalculate"})
      if (window().menu(m)->isVisible()) out << m;
    for (const auto& [name, index] : kControls)
      if (shown(name, index)) out << name + (index >= 0 ? QString::number(index) : QString());
    return out;
  }
  const QStringList kAll = {"mnufile", "mnuView", "mnuRecalculate", "CommandPSD", "chkPrediction", "cmdOverlay",
                            "optOverlay0", "optOverlay1"};
};

TEST_F(AutoPrintTest, PrintsWithTheMenusAndControlsHiddenAndShowsThemAgain) {
  addRecord(0, 5, {}, Protocol({{37, "False"}, {43, "True"}}));
  deconvolution& d = window();
  d.show();
  EXPECT_FALSE(d.menu("mnuAutoPrint")->isVisible());
  ASSERT_TRUE(d.menu("mnuAutoPrint")->isChecked());
  PrintSeen seen;
  d.setBeforePrint([&] {
    ++seen.prints;
    seen.shownThen = visibleNow();
  });
  // No "Excel" folder: the copy is not made, the print still is.
  d.CommandPSD_Click();
  EXPECT_EQ(seen.prints, 1);
  EXPECT_EQ(seen.shownThen, QStringList());
  EXPECT_EQ(visibleNow(), kAll);
  EXPECT_TRUE(QFile::exists(d.lastPrint()));
  EXPECT_FALSE(d.menu("mnuAutoPrint")->isVisible());
  // Without the flag nothing is printed.
  d.menu("mnuAutoPrint")->setChecked(false);
  d.CommandPSD_Click();
  EXPECT_EQ(seen.prints, 1);
}

TEST_F(AutoPrintTest, AFailingPrintStillShowsTheMenusAndControlsAgain) {
  addRecord(0, 5, {}, Protocol({{37, "False"}, {43, "True"}}));
  deconvolution& d = window();
  d.show();
  // A file where the prints' folder belongs: the print fails.
  QFile blocker(QDir(gDataFolder).filePath("Prints"));
  QDir(blocker.fileName()).removeRecursively();
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  PrintSeen seen;
  d.setBeforePrint([&] {
    ++seen.prints;
    seen.shownThen = visibleNow();
    // The copy that precedes the print fails as well.
    throw std::runtime_error("copy failed");
  });
  d.CommandPSD_Click();
  EXPECT_EQ(seen.prints, 1);
  EXPECT_EQ(seen.shownThen, QStringList());
  EXPECT_EQ(visibleNow(), kAll);
  EXPECT_TRUE(d.ctl<QPushButton>("CommandPSD")->isEnabled());
}

TEST_F(AutoPrintTest, ThePageShowsTheAnalysisLayoutAndTheReportFollows) {
  addRecord(0, 2, {}, Protocol({{37, "True"}, {43, "True"}}));
  deconvolution& d = window();
  d.show();
  QImage atPrint;
  QRect lognormalAtPrint;
  d.setBeforePrint([&] {
    atPrint = QImage(d.size(), QImage::Format_RGB32);
    ui::PaintWindowPage(d, atPrint);
    lognormalAtPrint = place("frmlognormal");
  });
  d.CommandPSD_Click();
  ASSERT_FALSE(atPrint.isNull());
  // The analysis layout at the print, the report layout after it.
  EXPECT_NEAR(lognormalAtPrint.width(), 2475, 15);
  EXPECT_EQ(place("frmlognormal").width(), 5760);
  EXPECT_EQ(text("frmlognormal"), "Particle size parameters");
  QImage after(d.size(), QImage::Format_RGB32);
  ui::PaintWindowPage(d, after);
  EXPECT_NE(atPrint, after);
  // The page holds the window: the unimodal frame's colour stands where the frame was.
  int unimodal = 0;
  const QColor colour(0xFF, 0xFF, 0x80);
  for (int y = 0; y < atPrint.height(); ++y)
    for (int x = 0; x < atPrint.width(); ++x)
      if (QColor(atPrint.pixel(x, y)) == colour) ++unimodal;
  EXPECT_GT(unimodal, 100);
}

}  // namespace
