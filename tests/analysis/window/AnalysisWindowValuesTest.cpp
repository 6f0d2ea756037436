// The Analysis window as an operator reads it after an analysis of each kind of record:
// every value whole in its box and in its number form, the record shown the one its list
// names, frames in front and inside the window, colours that follow the distribution shown,
// and the two mends of its File menu and protocol.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QXYSeries>
#include <QChart>
#include <QLegend>
#include <cmath>
#include <gtest/gtest.h>

#include "analysis/AnalysisFixture.h"
#include "analysis/AnalysisRecords.h"
#include "analysis/AnalysisState.h"
#include "analysis/deconvolution.h"
#include "analysis/engine/DispersionTheory.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "db/DatabaseTestSupport.h"
#include "main/DatabaseFiles.h"
#include "platform/Chart.h"
#include "platform/NumberForms.h"
#include "support/LayoutCheck.h"

namespace {

using analysis_test::InsertMeasurement;
using analysis_test::Protocol;
using analysis_test::When;

constexpr uint32_t kYellow = 0x80FFFF, kPink = 0xFFC0FF;
const QString kNormal = Protocol({{37, "False"}});
const QString kBimodalView = Protocol({{37, "False"}, {38, "False"}, {39, "True"}});
const QString kReportView = Protocol({{37, "True"}});

// What a record holds: attenuation (of one size distribution, of two, of the medium alone or
// none) and electroacoustic data.
enum class Spectrum { Particles, TwoSizes, MediumOnly, None };

class AnalysisWindowValuesTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gDatabasePath = dataFolder() + "ZQ_aco.mdb";
    gDataFolder = dataFolder();
    dbfiles::EnsureStandardDatabase();
    dbfiles::InstallMainDatabase(dbfiles::StandardDatabasePath(), gDatabasePath);
    c = std::make_unique<db::Connection>(gDatabasePath);
    DefaultAnalysisString = kBuiltInAnalysisString;
    MyAnalysisString = DefaultAnalysisString;
    SetMainStatusObserver([this](const QString& text) { status << text; });
  }
  void TearDown() override {
    SetMainStatusObserver(nullptr);
    ui::Forms::unloadAll();
    db::DropKeptConnection();
    c.reset();
    AppTest::TearDown();
  }
  // Measurement k (newer with k; the lists show the newest first) of alumina in water.
  void addRecord(int k, Spectrum spectrum, bool electric, const QString& protocol) {
    QVariantMap fields{{"Weight_Fraction", spectrum == Spectrum::MediumOnly ? 0.0 : 0.05},
                       {"Temp", 25.0},
                       {"pH", 7.0},
                       {"F_low", 1.0},
                       {"F_high", 100.0},
                       {"N_exp", 18},
                       {"F_min", 1.0},
                       {"F_max", 100.0},
                       {"min_size", 0.01},
                       {"max_size", 100.0},
                       {"AnalysisProtocol", protocol}};
    if (electric)
      fields.insert({{"C1", 0.75}, {"C6", 12.0}, {"K1", 0.1094}, {"a_zeta", 0.3}, {"K3", 0.2}});
    const auto water = analysis::MaterialRow(gDatabasePath, "water");
    const auto alumina = analysis::MaterialRow(gDatabasePath, "Alumina");
    ASSERT_TRUE(water && alumina);
    analysis::DispersionTheory theory(*water, *alumina, 0.05, 0.3, 0.2);
    analysis::DispersionTheory fine(*water, *alumina, 0.025, 0.08, 0.1), coarse(*water, *alumina, 0.025, 2.0, 0.1);
    for (int i = 1; i <= 18; ++i) {
      const double mhz = std::exp(std::log(100.0) * (i - 1) / 17);
      double a = 0;
      if (spectrum == Spectrum::Particles) {
        const auto p = theory.at(mhz, 25);
        ASSERT_TRUE(p);
        a = p->attenuationDbPerCm / mhz;
      } else if (spectrum == Spectrum::TwoSizes) {
        const auto f = fine.at(mhz, 25), g = coarse.at(mhz, 25);
        ASSERT_TRUE(f && g);
        a = (f->attenuationDbPerCm + g->attenuationDbPerCm) / mhz;
      } else if (spectrum == Spectrum::MediumOnly) {
        a = 0.0021 * mhz * (1 + 0.01 * i);
      }
      fields[QStringLiteral("A%1").arg(i)] = a;
      fields[QStringLiteral("N%1").arg(i)] = 0.01;
    }
    InsertMeasurement(*c, When(k),
                      {{"Chemical name", QStringLiteral("alumina %1").arg(k)}, {"Dispersed Phase", "Alumina"}, {"Medium", "water"}},
                      fields);
  }
  deconvolution& window() { return ui::Forms::get<deconvolution>(); }
  QListWidget* dates() { return window().ctl<QListWidget>("lstMeasDate"); }
  QString text(const char* name, int index = -1) {
    QWidget* w = window().ctl<QWidget>(name, index);
    if (auto* box = qobject_cast<QLineEdit*>(w)) return box->text();
    return qobject_cast<QLabel*>(w)->text();
  }
  bool shown(const char* name, int index = -1) { return window().ctl<QWidget>(name, index)->isVisibleTo(&window()); }
  // The window as it stands, shot and checked.
  QStringList faults(const QString& shot) {
    deconvolution& w = window();
    w.show();
    layoutcheck::shoot(w, shot);
    return layoutcheck::faults(w);
  }
  uint32_t back(const char* name) { return window().ctl<QWidget>(name)->property("backColor").toUInt(); }
  QString errorLog() {
    QFile f(programFolder() + "zqError.log");
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  }
  std::unique_ptr<db::Connection> c;
  QStringList status;
};

// A number in the pattern "0.000…" with `decimals` places.
bool InPattern(const QString& text, int decimals) {
  return QRegularExpression(QStringLiteral("^-?\\d+\\.\\d{%1}$").arg(decimals)).match(text).hasMatch();
}

TEST_F(AnalysisWindowValuesTest, EveryKindOfRecordShowsItsValuesWhole) {
  const struct {
    const char* shot;
    Spectrum spectrum;
    bool electric;
    QString protocol;
    int type;
  } cases[] = {
      {"size", Spectrum::Particles, false, kNormal, 2},
      {"size-and-zeta", Spectrum::Particles, true, kNormal, 1},
      {"zeta", Spectrum::None, true, kNormal, 4},
      {"rheology", Spectrum::MediumOnly, false, kNormal, 3},
      {"bimodal", Spectrum::TwoSizes, false, kBimodalView, 2},
      {"report", Spectrum::Particles, true, kReportView, 1},
      {"report-zeta", Spectrum::None, true, kReportView, 4},
  };
  const int n = int(std::size(cases));
  for (int k = 0; k < n; ++k) addRecord(n - 1 - k, cases[k].spectrum, cases[k].electric, cases[k].protocol);
  window();
  for (int k = 0; k < n; ++k) {
    SCOPED_TRACE(cases[k].shot);
    dates()->setCurrentRow(k);
    ASSERT_EQ(window().analysed().back(), k);
    EXPECT_EQ(window().state().analysis_type, cases[k].type);
    EXPECT_EQ(shown("frmbimodal"), QString(cases[k].shot) == "bimodal");
    // The menus the layout offers can be opened, also after a record that hid them.
    for (const char* item : {"mnuView", "mnuRecalculate"})
      if (window().menu(item)->isVisible()) EXPECT_TRUE(window().menu(item)->isEnabled()) << item;
    const QStringList f = faults(QStringLiteral("analysis-%1").arg(cases[k].shot));
    EXPECT_TRUE(f.isEmpty()) << f.join("\n").toStdString();
    // The record's sample values each stand beside a caption that names them.
    if (shown("Frame5"))
      for (int i = 0; i < 6; ++i) EXPECT_TRUE(shown("lblSampleCaption", i)) << i;
    if (cases[k].spectrum == Spectrum::Particles) {
      EXPECT_TRUE(InPattern(text("txtLogSize"), 4)) << text("txtLogSize").toStdString();
      EXPECT_NEAR(text("txtLogSize").toDouble(), 0.3, 0.05);
      EXPECT_TRUE(InPattern(text("txtLogDev"), 3)) << text("txtLogDev").toStdString();
    }
    if (cases[k].electric) {
      // As the main window shows it: its four digits, not twelve decimals.
      EXPECT_EQ(text("txtConductivity"), "1.094E-01");
    }
  }
  // A size record again, with the right column brought in by Tools.
  dates()->setCurrentRow(0);
  window().mnuRecalculate_Click();
  ASSERT_TRUE(shown("Frame8"));
  const QStringList f = faults("analysis-tools");
  EXPECT_TRUE(f.isEmpty()) << f.join("\n").toStdString();
}

// A zeta record's report: "Conductivity [S/m]" carries the record's conductivity whole.
TEST_F(AnalysisWindowValuesTest, TheReportShowsTheConductivityOfTheRecord) {
  addRecord(0, Spectrum::None, true, kReportView);
  window().show();
  ASSERT_EQ(window().state().analysis_type, 4);
  ASSERT_TRUE(shown("lblElectricReport", 0));
  EXPECT_EQ(text("lblElectricReportCaption", 0), "Conductivity [S/m]");
  EXPECT_NEAR(text("lblElectricReport", 0).toDouble(), 0.1094, 1e-6) << text("lblElectricReport", 0).toStdString();
  QLabel* value = window().ctl<QLabel>("lblElectricReport", 0);
  EXPECT_LE(value->sizeHint().width(), value->width()) << value->text().toStdString();
  // Its Debye length is the one computed from it, in nm.
  EXPECT_NEAR(text("lblElectricReport", 1).toDouble(), text("lblKAPA").toDouble() * 1000, 0.01);
  EXPECT_GT(text("lblElectricReport", 1).toDouble(), 0);
}

// A move of the date list, by its arrow keys or the arrows of its scroll bar, is a move of
// the record: the one date it shows is the record on show.
TEST_F(AnalysisWindowValuesTest, TheArrowKeysOfTheDateListMoveToTheRecordTheyShow) {
  addRecord(0, Spectrum::Particles, false, kNormal);
  addRecord(1, Spectrum::None, true, kNormal);
  addRecord(2, Spectrum::Particles, true, kNormal);
  deconvolution& w = window();
  w.show();
  QListWidget* list = dates();
  list->setFocus();
  // Newest first: size and electric, electric alone, size alone.
  const int types[] = {1, 4, 2};
  const auto expectShown = [&](int row) {
    EXPECT_EQ(list->currentRow(), row);
    EXPECT_EQ(w.state().analysis_type, types[row]);
    EXPECT_EQ(w.position(), row);
    EXPECT_EQ(w.analysed().back(), row);
    // The record on show is the one the list names.
    EXPECT_EQ(text("lblRecordProperty"), list->currentItem()->text());
    EXPECT_EQ(w.ctl<QListWidget>("lstSampleID")->currentRow(), row);
  };
  expectShown(0);
  const struct {
    Qt::Key key;
    int row;
  } moves[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}, {Qt::Key_Home, 0}};
  for (const auto& m : moves) {
    SCOPED_TRACE(m.row);
    QTest::keyClick(list, m.key);
    expectShown(m.row);
  }
  // The scroll bar's arrows beside the one date, down and up again.
  const struct {
    QAbstractSlider::SliderAction action;
    int row;
  } scrolls[] = {{QAbstractSlider::SliderSingleStepAdd, 1}, {QAbstractSlider::SliderSingleStepAdd, 2},
                 {QAbstractSlider::SliderSingleStepSub, 1}};
  for (const auto& m : scrolls) {
    SCOPED_TRACE(m.row);
    list->verticalScrollBar()->triggerAction(m.action);
    expectShown(m.row);
    EXPECT_EQ(list->indexAt(QPoint(1, 1)).row(), m.row);
  }
  // Opened to the height a right press gives it, the list is only looked through.
  ui::setTwipsHeight(list, 1000);
  list->verticalScrollBar()->setValue(0);
  EXPECT_EQ(w.position(), 1);
}

TEST_F(AnalysisWindowValuesTest, SoundSpeedComesInFrontOfTheAttenuationGraph) {
  addRecord(0, Spectrum::Particles, false, kNormal);
  deconvolution& w = window();
  w.show();
  QWidget* graph = w.findChild<QWidget*>("grpAttenuation");
  QWidget* frame = w.ctl<QWidget>("frmSoundSpeed");
  ASSERT_TRUE(graph->isVisible());
  w.menu("mnuSoundSpeedFrm")->trigger();
  ASSERT_TRUE(frame->isVisible());
  ASSERT_TRUE(frame->geometry().intersects(graph->geometry()));
  const QPoint middle = frame->geometry().center();
  QWidget* top = w.client()->childAt(middle);
  ASSERT_TRUE(top);
  EXPECT_TRUE(top == frame || frame->isAncestorOf(top)) << top->objectName().toStdString();
  layoutcheck::shoot(w, "analysis-sound-speed");
}

// The right column shows whole at the widths that offer it and not at all at the others.
TEST_F(AnalysisWindowValuesTest, TheRightColumnHidesAtTheNarrowWidths) {
  addRecord(0, Spectrum::Particles, false, kNormal);
  deconvolution& w = window();
  w.show();
  const char* const column[] = {"frmVolumeFraction", "frmStructure", "Frame8"};
  const auto columnShown = [&] {
    int n = 0;
    for (const char* name : column) n += w.ctl<QWidget>(name)->isVisible() ? 1 : 0;
    n += w.ctl<QWidget>("frmLarge", 0)->isVisible() + w.ctl<QWidget>("frmLarge", 1)->isVisible();
    return n;
  };
  EXPECT_EQ(columnShown(), 0);
  w.mnuRecalculate_Click();
  EXPECT_NEAR(ui::twipsGeometry(&w).width(), 12700, 14);
  EXPECT_EQ(columnShown(), 5);
  w.mnuRecalculate_Click();
  EXPECT_NEAR(ui::twipsGeometry(&w).width(), 10900, 14);
  EXPECT_EQ(columnShown(), 0);
  QStringList f = faults("analysis-tools-twice");
  EXPECT_TRUE(f.isEmpty()) << f.join("\n").toStdString();
  // The experiment loop's real-time width, set from outside the window.
  w.Frame8_DblClick();
  EXPECT_EQ(columnShown(), 5);
  ui::setTwipsWidth(&w, 11000);
  QCoreApplication::processEvents();
  EXPECT_EQ(columnShown(), 0);
  f = faults("analysis-real-time");
  EXPECT_TRUE(f.isEmpty()) << f.join("\n").toStdString();
}

// The overlay's button and choices lie inside the window at its narrowest width.
TEST_F(AnalysisWindowValuesTest, TheOverlayButtonCanBePressed) {
  addRecord(0, Spectrum::Particles, false, kNormal);
  addRecord(1, Spectrum::Particles, false, kNormal);
  deconvolution& w = window();
  w.show();
  ASSERT_NEAR(ui::twipsGeometry(&w).width(), 10900, 14);
  const QRect inside(QPoint(0, 0), w.client()->size());
  for (QWidget* x : std::initializer_list<QWidget*>{w.ctl<QPushButton>("cmdOverlay"), w.ctl<QRadioButton>("optOverlay", 0),
                                                    w.ctl<QRadioButton>("optOverlay", 1)}) {
    EXPECT_TRUE(x->isVisible()) << x->objectName().toStdString();
    EXPECT_TRUE(inside.contains(QRect(x->mapTo(w.client(), QPoint(0, 0)), x->size()))) << x->objectName().toStdString();
  }
  // Pressed by the operator, it draws the two records chosen.
  QListWidget* samples = w.ctl<QListWidget>("lstSampleID");
  samples->item(0)->setSelected(true);
  samples->item(1)->setSelected(true);
  QTest::mouseClick(w.ctl<QPushButton>("cmdOverlay"), Qt::LeftButton);
  EXPECT_EQ(w.findChild<ui::Chart*>("grpAttenuation")->NumSets(), 2);
}

// The frames take the colour of the distribution the analysis shows, the cumulatives too:
// after the operator's look at the bimodal view, the next analysis shows a unimodal record
// in yellow throughout.
TEST_F(AnalysisWindowValuesTest, FrameColoursFollowTheDistributionShown) {
  addRecord(0, Spectrum::Particles, false, kNormal);
  addRecord(1, Spectrum::TwoSizes, false, kNormal);
  deconvolution& w = window();
  w.show();
  ASSERT_TRUE(shown("frmbimodal"));
  EXPECT_EQ(back("frmUserDefinedOutput"), kPink);
  dates()->setCurrentRow(1);
  ASSERT_TRUE(shown("frmlognormal"));
  EXPECT_EQ(back("frmlognormal"), kYellow);
  EXPECT_EQ(back("frmUserDefinedOutput"), kYellow);
  w.mnubimodalonly_Click();
  EXPECT_EQ(back("frmUserDefinedOutput"), kPink);
  w.CommandPSD_Click();
  ASSERT_TRUE(shown("frmlognormal"));
  EXPECT_EQ(back("frmUserDefinedOutput"), kYellow);
  EXPECT_EQ(w.ctl<QWidget>("Label17", 0)->property("backColor").toUInt(), kYellow);
  layoutcheck::shoot(w, "analysis-colours");
}

// The window opened again on a size record shows the sizes of its cumulative percentages
// at once, as after its analysis, and a click on the record's sample keeps them.
TEST_F(AnalysisWindowValuesTest, ReopenedOnASizeRecordTheCumulativesStandFilled) {
  addRecord(0, Spectrum::Particles, false, kNormal);
  const auto filled = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(shown("frmUserDefinedOutput"));
    ASSERT_TRUE(window().ctl<QRadioButton>("optSize", 1)->isChecked()) << "the percentages entered, the sizes worked out";
    double before = 0;
    for (int k = 0; k < 9; ++k) {
      const QString size = text("txtUserSize", k);
      bool number = false;
      const double d = size.toDouble(&number);
      EXPECT_TRUE(number) << k << ": \"" << size.toStdString() << "\"";
      EXPECT_GE(d, before) << k;
      before = d;
    }
    EXPECT_GT(before, 0);
    EXPECT_EQ(text("txtUserCum", 4), "50");
  };
  for (int opening = 0; opening < 2; ++opening) {
    window().show();
    filled(opening == 0 ? "opened" : "reopened");
    window().ctl<QListWidget>("lstSampleID")->setCurrentRow(0);
    window().lstSampleID_Click();
    filled("the sample clicked");
    ui::Forms::unloadAll();
  }
}

// The measured points lie above the two theory curves.
TEST_F(AnalysisWindowValuesTest, MeasuredPointsAreDrawnAboveTheTheory) {
  addRecord(0, Spectrum::Particles, false, kNormal);
  window();
  auto* graph = window().findChild<ui::Chart*>("grpAttenuation");
  ASSERT_EQ(graph->NumSets(), 3);
  ASSERT_EQ(graph->LegendText(1), "experiment");
  // The scene stacks series in the order the chart holds them: the last lies on top.
  QList<QString> order;
  for (QAbstractSeries* s : graph->chart()->series())
    if (s->isVisible() && !static_cast<QXYSeries*>(s)->points().isEmpty()) order << s->name();
  ASSERT_FALSE(order.isEmpty());
  EXPECT_EQ(order.back(), "experiment") << order.join(",").toStdString();
  EXPECT_EQ(order.count("experiment"), 1);
  // A second analysis keeps them on top.
  window().CommandPSD_Click();
  QList<QString> again;
  for (QAbstractSeries* s : graph->chart()->series())
    if (s->isVisible() && !static_cast<QXYSeries*>(s)->points().isEmpty()) again << s->name();
  EXPECT_EQ(again.back(), "experiment");
  // The legend names each set once.
  EXPECT_EQ(graph->legendBoxes().size(), 3);
}

// Print without the data folder's "Excel": one message names the folder, the window is
// printed; with the folder, the copy is made without a word.
TEST_F(AnalysisWindowValuesTest, PrintSaysWhenTheSpreadsheetFolderIsMissing) {
  addRecord(0, Spectrum::Particles, false, kNormal);
  deconvolution& w = window();
  const QString excel = QDir(gDataFolder).filePath("Excel");
  ASSERT_FALSE(QFileInfo::exists(excel));
  op->clear();
  w.mnuFPrintAnalysis_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains(QDir::toNativeSeparators(excel))) << op->asked()[0].text.toStdString();
  EXPECT_FALSE(QFileInfo::exists(excel));
  EXPECT_FALSE(w.lastPrint().isEmpty());
  QDir().mkpath(excel);
  op->clear();
  w.mnuFPrintAnalysis_Click();
  EXPECT_TRUE(op->asked().empty());
  EXPECT_EQ(QDir(excel).entryList(QDir::Files).size(), 1);
}

// A stored protocol that fails its checks: logged once for one choice of its record, and
// the status bar says the built-in protocol was used.
TEST_F(AnalysisWindowValuesTest, ARefusedProtocolIsLoggedOnceAndShown) {
  addRecord(0, Spectrum::Particles, false, Protocol({{3, "maybe"}}));
  addRecord(1, Spectrum::Particles, false, Protocol({{3, "perhaps"}}));
  window();
  const auto logged = [&](const char* item) { return int(errorLog().count(QStringLiteral("not used (item 3 \"%1\"").arg(item))); };
  EXPECT_EQ(logged("perhaps"), 1);
  ASSERT_EQ(status.size(), 1);
  EXPECT_TRUE(status.back().contains("built-in protocol was used")) << status.back().toStdString();
  EXPECT_TRUE(status.back().contains(text("lblRecordProperty"))) << status.back().toStdString();
  // The other record: its own line and its own word, once.
  dates()->setCurrentRow(1);
  EXPECT_EQ(logged("perhaps"), 1);
  EXPECT_EQ(logged("maybe"), 1);
  ASSERT_EQ(status.size(), 2);
  EXPECT_TRUE(status.back().contains(text("lblRecordProperty"))) << status.back().toStdString();
}

}  // namespace
