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
#include "analysis/DeconvolutionFixture.h"
#include "analysis/AnalysisState.h"
#include "analysis/deconvolution.h"
#include "analysis/results/AnalysisLayout.h"
#include "analysis/size/SizeGrid.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "db/DatabaseTestSupport.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/PrintWindow.h"
#include "platform/SeqFile.h"
#include "support/LayoutCheck.h"

namespace {

using analysis_test::Protocol;
using analysis_test::When;
using analysis_test::Content;
using analysis_test::ContentOf;




// The helpers below let a test read or write a control by name whatever its widget type, find a
// sample's row and look past the window into the database or a written file. The window itself,
// the records and the connection c come from the base fixture.
class DeconvolutionPrintTest : public analysis_test::DeconvolutionDatabaseTest {
 protected:
  // Reads the database directly rather than through the window, so it shows what was really saved.
  // Record k is identified by its measurement date, When(k), so a test's records need distinct
  // values of k.
  QVariant stored(int k, const QString& field) {
    return c->scalar("SELECT " + db::Quote(field) + " FROM \"Measurements\" WHERE \"Measurement Date\" = ?",
                     {db::DateText(When(k))});
  }
  // Tries the widget types in turn: a line edit gives its text, a group box its title, and what
  // remains is taken to be a label. The last cast is not tested, so name must belong to one of
  // these three types.
  QString text(const QString& name, int index = -1) {
    QWidget* x = w(name, index);
    if (auto* box = qobject_cast<QLineEdit*>(x)) return box->text();
    if (auto* g = qobject_cast<QGroupBox*>(x)) return g->title();
    return qobject_cast<QLabel*>(x)->text();
  }
  // Unlike text(), this knows line edits and labels but not group boxes, so a frame's title can be
  // read here but not set.
  void setText(const QString& name, const QString& t, int index = -1) {
    QWidget* x = w(name, index);
    if (auto* box = qobject_cast<QLineEdit*>(x)) box->setText(t);
    else qobject_cast<QLabel*>(x)->setText(t);
  }
  // Gives -1 when the sample is not listed. Tests look rows up by text because the list need not
  // follow the order of insertion: in the two-record overlay test S1 stands before S0.
  int rowOf(const QString& sample) {
    QListWidget* ids = window().ctl<QListWidget>("lstSampleID");
    for (int j = 0; j < ids->count(); ++j)
      if (ids->item(j)->text() == sample) return j;
    return -1;
  }
  // The "<missing>" marker keeps a file that cannot be opened distinct from one that exists but is
  // empty, so a failed comparison shows which of the two happened.
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
};

// Reads a dynamic property, not the palette. A widget without the property yields 0, so a frame
// that was not coloured cannot match a nonzero expected colour.
uint32_t BackColour(QWidget* x) { return x->property("backColor").toUInt(); }

// Left, top, width and height may each differ by less than 15 twips, which is one pixel at 96 dpi
// (1440 / 96). This absorbs the rounding between twips and whole pixels.
bool Near(const QRect& a, const QRect& b) {
  return std::abs(a.left() - b.left()) < 15 && std::abs(a.top() - b.top()) < 15 && std::abs(a.width() - b.width()) < 15 &&
         std::abs(a.height() - b.height()) < 15;
}
// A macro rather than a function so that the failure text carries the expression and the reported
// position is that of the test's own line. Its first argument is evaluated several times, so it
// must have no side effects.
#define EXPECT_PLACE(a, b) \
  EXPECT_TRUE(Near(a, b)) << #a << " at " << (a).left() << "," << (a).top() << " " << (a).width() << "x" << (a).height()

// ---- setup_Report ----

struct ReportCase {
  // The value of analysis_type that the selected record must lead to. The flags after it are the
  // expected visibility of the panels, and the rectangle, top and height are in twips.
  int type;
  bool bimodalView;
  bool cvi, electric, lognormal, cumulatives, rheology, psd, conductivity;
  QRect attenuation;
  int generalInfoTop, height;
};

// One window serves all the cases in turn, so each case also shows that the report can be laid out
// again after another type's report has moved and hidden the panels.
TEST_F(DeconvolutionPrintTest, TheReportLaysOutEachTypeAndFillsItsPanels) {
  const int types[] = {1, 2, 3, 4, 6};
  // Record k carries types[k] and is listed as "S" followed by k, so type 3 is S2 and type 6 is
  // S4. Type 4 gets a record here but no case; a test of its own covers it.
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
    // The position of the type in the array gives the sample's name: type 6 is found at index 4,
    // hence "S4". Making that row current loads the record, which the assertion on the analysis
    // type confirms before anything is compared.
    d.ctl<QListWidget>("lstSampleID")->setCurrentRow(rowOf(QStringLiteral("S%1").arg(
        int(std::find(std::begin(types), std::end(types), t.type) - std::begin(types)))));
    ASSERT_EQ(d.state().analysis_type, t.type);
    d.menu(t.bimodalView ? "mnubimodalonly" : "mnulognormalonly")->trigger();
    // Distinct texts go into the source controls after the record and view are chosen, so that
    // each report label can be traced to the one control it was filled from.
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
    // The size and the two frames' visibility are taken before the report, because setup_Report
    // hides the bimodal frame and may overwrite the size. Afterwards the view that was on show
    // could no longer be told.
    const QString logSize = text("txtLogSize");
    const bool lognormalBefore = shown("frmlognormal"), bimodalBefore = shown("frmbimodal");
    d.setup_Report();
    layoutcheck::shoot(d, QStringLiteral("deconvolution-report-type%1%2").arg(t.type).arg(t.bimodalView ? "-bimodal" : ""));

    EXPECT_EQ(shown("frmCVIexperiment"), t.cvi);
    EXPECT_EQ(shown("frmElectric"), t.electric);
    EXPECT_FALSE(shown("frmAdvancedCVI"));
    EXPECT_FALSE(shown("frmNonAqueous"));
    EXPECT_EQ(shown("frmConductivity"), t.conductivity);
    EXPECT_EQ(shown("frmlognormal"), t.lognormal);
    // The bimodal frame is hidden even when the bimodal view was chosen: the report then shows the
    // two modes in the lognormal frame and in the lblPSDreport labels.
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
      // Moved past the right edge of the attenuation graph, which ends at 5925 + 4890 = 10815.
      EXPECT_EQ(place("frmTripleMixture").left(), 12900);
    }
    if (t.type == 2) EXPECT_EQ(place("frmSoundSpeed").top(), 2790);
    if (t.rheology) EXPECT_NEAR(place("frmRheology").top(), t.type == 3 ? 1700 : 2790, 14);
    // Five of the texts are copied unchanged. The second is lblKAPA times a thousand, 0.0125
    // becoming 12.5, and its leading blank is the place a number's sign would take, so the blank
    // belongs to the expected text.
    const QStringList electric = {"0.05", " 12.5", "1.5", "2.25", "0.3", "4.5"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(text("lblElectricReport", k), electric[k]) << k;
    // The size panel's contents follow the view the report found.
    if (lognormalBefore) {
      // With one mode there is nothing to say of a second, so both of its places read "none" and
      // the size already on show is left as it was.
      EXPECT_EQ(text("lblPSDreport", 0), "none");
      EXPECT_EQ(text("lblPSDreport", 1), "none");
      EXPECT_EQ(text("Label39", 0), "size median [micron]");
      EXPECT_EQ(BackColour(w("frmlognormal")), analysis::kUnimodalColour);
      EXPECT_EQ(text("txtLogSize"), logSize);
    } else if (bimodalBefore) {
      // The first mode takes over the unimodal places, size, deviation and error, while the size
      // and fraction of the second go to the two lblPSDreport labels. The caption and the frame
      // colour change with them.
      EXPECT_EQ(text("txtLogSize"), "0.25");
      EXPECT_EQ(text("txtLogDev"), "0.15");
      EXPECT_EQ(text("lblLogErr"), "3.5");
      EXPECT_EQ(text("lblPSDreport", 0), "2.5");
      EXPECT_EQ(text("lblPSDreport", 1), "0.4");
      EXPECT_EQ(text("Label39", 0), "size mode1 [micron]");
      EXPECT_EQ(BackColour(w("frmlognormal")), analysis::kBimodalColour);
    }
    // For types 1 and 2 the view must follow the menu just triggered. This guards the branches
    // above: if neither frame had been visible, both would be skipped without a failure.
    if (t.type <= 2) EXPECT_EQ(lognormalBefore, !t.bimodalView);
    // The menus are the analysis layout's.
    EXPECT_EQ(d.menu("mnuRecalculate")->isVisible(), t.type != 3 && t.type != 6);
  }
}

// Zeta bimodal adds one more frame to the report: the general information moves from 2850 to 3900
// and the window grows from 4450 to 5500, the same 1050 twips in both.
TEST_F(DeconvolutionPrintTest, TypeFourKeepsTheSizePanelAndFollowsZetaBimodal) {
  addRecord(0, 4);
  deconvolution& d = window();
  ASSERT_EQ(d.state().analysis_type, 4);
  for (bool zeta : {false, true}) {
    SCOPED_TRACE(zeta ? "zeta bimodal" : "plain");
    d.ctl<QCheckBox>("chkZetaBimodal")->setChecked(zeta);
    // Both frames are put into a known state by hand. The lognormal one must then come through
    // untouched, and if the bimodal one is visible afterwards it was the report that showed it.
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
  // Shown explicitly, so that finding it hidden afterwards is the report's doing and not a state
  // the record had already left.
  w("grpPSD")->show();
  // Positions are kept from before the report and compared for exact equality, since for this type
  // no frame may move and the window may not be resized.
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
  // The title keeps its wording from the analysis view; types 1, 2 and 4 widen this frame for the
  // report, and types 1 and 2 are checked to rename it.
  EXPECT_EQ(text("frmElectric"), "Classic theory");
  EXPECT_EQ(shown("frmCVIexperiment"), cvi);
  EXPECT_EQ(ui::twipsGeometry(&d), window);
}

// The bimodal report borrows the unimodal boxes for the first mode's numbers. This test makes sure
// that those borrowed texts do not reach the record's PSM, PSW and ERR_LOG fields when the window
// moves on and stores.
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
  // Values unlike those of the record, so that a leak into the database cannot pass for the stored
  // number.
  setText("txtMode1Size", "0.123");
  setText("txtMode1Dev", "0.111");
  setText("lblBiErr", "9.9");
  d.setup_Report();
  ASSERT_EQ(text("txtLogSize"), "0.123");
  ASSERT_EQ(text("txtLogDev"), "0.111");
  ASSERT_EQ(text("lblLogErr"), "9.9");
  // Compares a stored field with the text shown before the report. An empty text stands for a null
  // field; otherwise the field must hold a number within 1e-6 of the text's value.
  const auto keeps = [&](const char* field, const QString& shown) {
    const QVariant v = stored(0, field);
    if (shown.isEmpty()) return v.isNull();
    return v.isValid() && !v.isNull() && std::abs(v.toDouble() - rt::Val(shown)) < 1e-6;
  };
  // The date list moves straight to the other record, storing what the binding holds.
  d.ctl<QListWidget>("lstMeasDate")->setCurrentRow(other);
  // Leaving the record is what stores it, so the fields are read from the database after the move.
  // The row numbers found in the sample list are used for the date list too, which requires both
  // lists to have the same order.
  EXPECT_TRUE(keeps("PSM", shownSize)) << stored(0, "PSM").toString().toStdString();
  EXPECT_TRUE(keeps("PSW", shownDev)) << stored(0, "PSW").toString().toStdString();
  EXPECT_TRUE(keeps("ERR_LOG", shownErr)) << stored(0, "ERR_LOG").toString().toStdString();
  // Coming back loads the record again: the stored size is still the earlier one and the box no
  // longer shows the report's 0.123.
  d.ctl<QListWidget>("lstMeasDate")->setCurrentRow(first);
  EXPECT_TRUE(keeps("PSM", shownSize));
  EXPECT_NE(text("txtLogSize"), "0.123");
}

// ---- AutoPrint ----

struct PrintSeen {
  // Counts the calls of the hook. A test must check it along with shownThen, because an empty list
  // is also what remains when the hook did not run.
  int prints = 0;
  QStringList shownThen;  // what of the eight was visible at the print
};

// Adds a snapshot of the three menus and five controls that must be absent from a printed page. An
// index of -1 marks a control that is not part of an indexed group.
class AutoPrintTest : public DeconvolutionPrintTest {
 protected:
  const std::vector<std::pair<QString, int>> kControls = {
      {"CommandPSD", -1}, {"chkPrediction", -1}, {"cmdOverlay", -1}, {"optOverlay", 0}, {"optOverlay", 1}};
  // Menus come first and controls after them, in the order of kAll, because two QStringLists are
  // equal only if their order agrees too. An indexed control gets its number appended, so
  // optOverlay with index 1 reads "optOverlay1".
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

// The hook runs inside CommandPSD_Click, at the moment the page is about to be printed. What is
// visible there is compared with what is visible once the click has returned.
TEST_F(AutoPrintTest, PrintsWithTheMenusAndControlsHiddenAndShowsThemAgain) {
  addRecord(0, 5, {}, Protocol({{37, "False"}, {43, "True"}}));
  deconvolution& d = window();
  d.show();
  // This item is hidden but checked from the start. Showing the menus again after the print must
  // not reveal it, which is why its visibility is tested a second time below.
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
  // The count stays at 1: the second click still runs the analysis command, but with the item
  // unchecked the hook is not reached.
  d.CommandPSD_Click();
  EXPECT_EQ(seen.prints, 1);
}

// Two failures are combined here: the hook throws and the print has no folder to write to. The
// exception must not leave CommandPSD_Click, and the menus, the controls and the button must come
// back all the same.
TEST_F(AutoPrintTest, AFailingPrintStillShowsTheMenusAndControlsAgain) {
  addRecord(0, 5, {}, Protocol({{37, "False"}, {43, "True"}}));
  deconvolution& d = window();
  d.show();
  // A file where the prints' folder belongs: the print fails.
  QFile blocker(QDir(gDataFolder).filePath("Prints"));
  // A folder of that name left in place would keep the file from being opened for writing, so it
  // is removed first.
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
  // Paints the window into an image at the moment of printing and keeps the frame's place then.
  // Both have to be caught in the hook, because the report layout replaces them before the click
  // returns.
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
  // The images differ because the frames moved in between. Equal images would mean that the report
  // had been laid out before the print or not at all.
  EXPECT_NE(atPrint, after);
  // The page holds the window: the unimodal frame's colour stands where the frame was.
  int unimodal = 0;
  const QColor colour(0xFF, 0xFF, 0x80);
  for (int y = 0; y < atPrint.height(); ++y)
    for (int x = 0; x < atPrint.width(); ++x)
      if (QColor(atPrint.pixel(x, y)) == colour) ++unimodal;
  // The threshold asks for a filled area of the colour rather than a few pixels that happen to
  // have it.
  EXPECT_GT(unimodal, 100);
}

// ---- Overlay ----

// A record's overlay inputs: its points' attenuation values and distribution parameters,
// the same in its fields and in its analysis protocol (which the window restores on a visit).
struct OverlaySample {
  // The number stored as N_exp. It should equal the size of values, since addSample writes the two
  // independently.
  int points;
  std::vector<double> values;
  double psm, psw, psm1, psm2, psw1, cont2;
};

class OverlayTest : public DeconvolutionPrintTest {
 protected:
  // Stores the sample as a type 3 record. The numbers go both into the fields and into protocol
  // entries 17 to 26; if they differed, restoring the protocol on a visit could replace what the
  // overlay test expects.
  void addSample(int k, const OverlaySample& r, const QVariantMap& extra = {}) {
    QVariantMap f{{"N_exp", r.points}, {"F_low", 1.0},     {"F_high", 100.0},  {"min_size", 0.01},
                  {"max_size", 100.0}, {"PSM", r.psm},     {"PSW", r.psw},     {"PSM_1", r.psm1},
                  {"PSM_2", r.psm2},   {"PSW_1", r.psw1},  {"Cont_2", r.cont2}};
    // A1 to A18 are all written, with nulls past the end of values: a sample of 12 leaves A13 to
    // A18 null.
    for (int i = 1; i <= 18; ++i) f[QStringLiteral("A%1").arg(i)] = i <= int(r.values.size()) ? QVariant(r.values[size_t(i - 1)]) : QVariant();
    // Applied last, so an entry in extra overrides a field of the same name set above.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) f[it.key()] = it.value();
    // QString::number keeps six significant digits by default, so sample parameters need to be
    // short enough to survive as text.
    const auto n = [](double v) { return QString::number(v); };
    addRecord(k, 3, f,
              Protocol({{37, "False"}, {17, "1"}, {18, "100"}, {19, "0.01"}, {20, "100"}, {21, n(r.psm)}, {22, n(r.psw)},
                        {23, n(r.psm1)}, {24, n(r.psm2)}, {25, n(r.psw1)}, {26, n(r.cont2)}}));
  }
  ui::Chart& chart(const char* name) { return *window().findChild<ui::Chart*>(name); }
  QString file(const char* name) { return QDir(gDataFolder).filePath(name); }
};

// Each value is computed from its index and not by repeated addition, so rounding does not build
// up: Values(18, 1.25, 1) runs from 1.25 to 18.25.
std::vector<double> Values(int n, double first, double step) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(first + step * i);
  return v;
}

// The frequencies of 18 and of 12 points from 1 to 100 MHz, as the spectrum read gives them.
const QStringList kF18 = {"1", "1.3", "1.7", "2.3", "3", "3.9", "5.1", "6.7", "8.7", "11.5", "15", "19.7", "25.8",
                          "33.8", "44.4", "58.2", "76.3", "100"};
// The points are evenly spaced on a logarithmic scale and rounded to one decimal. Eleven steps
// over a ratio of 100 give a factor of about 1.52, so the third point is 1.52 squared, 2.31,
// written 2.3.
const QStringList kF12 = {"1", "1.5", "2.3", "3.5", "5.3", "8.1", "12.3", "18.7", "28.5", "43.3", "65.8", "100"};

// A number is set between blanks before its comma, as in " 10 ,", while an empty cell is the bare
// comma.
QString Cell(const QString& number) { return number.isEmpty() ? QStringLiteral(",") : " " + number + " ,"; }

// The expected "QATT.csv": per record its frequency and value texts, rows to the longest.
QByteArray AttenuationFile(const std::vector<std::pair<QStringList, QStringList>>& records) {
  // The frequency list decides the length. With 18 and 12 points, the thirteenth line is " 25.8 ,
  // 13.25 ,,,": the longer record's pair, then two empty cells for the shorter one.
  qsizetype rows = 0;
  for (const auto& r : records) rows = std::max(rows, r.first.size());
  QByteArray out;
  for (qsizetype p = 0; p < rows; ++p) {
    QString line;
    for (const auto& [f, a] : records) line += Cell(p < f.size() ? f[p] : QString()) + Cell(p < a.size() ? a[p] : QString());
    out += line.toLatin1() + "\r\n";
  }
  return out;
}

// Selects two records of different length and runs the overlay in both modes. The files, graphs
// and legends must agree on one order, that of the record set, whatever the order of selection.
TEST_F(OverlayTest, TwoRecordsDrawnAndWrittenInRecordSetOrderWithEachDistribution) {
  const OverlaySample longer{18, Values(18, 1.25, 1), 0.8, 0.2, 0.3, 3, 0.15, 0.4};
  const OverlaySample shorter{12, Values(12, 10, 10), 2, 0.3, 0.5, 5, 0.1, 0.25};
  addSample(0, shorter);
  addSample(1, longer);
  deconvolution& d = window();
  d.show();
  // "Unimodal" is the design's choice.
  EXPECT_TRUE(d.ctl<QRadioButton>("optOverlay", 0)->isChecked());
  EXPECT_FALSE(d.ctl<QRadioButton>("optOverlay", 1)->isChecked());
  QListWidget* ids = d.ctl<QListWidget>("lstSampleID");
  const int rowShort = rowOf("S0"), rowLong = rowOf("S1");
  const bool longFirst = rowLong < rowShort;
  // The longer record first: the file then needs more lines than the last record has.
  ASSERT_TRUE(longFirst);
  // The later entry first, then the earlier one with Ctrl.
  ids->setCurrentRow(std::max(rowShort, rowLong));
  // The Select flag adds this row without clearing the first, as Ctrl and a click would. Choosing
  // the lower row last means that an overlay following the order of selection would come out
  // reversed.
  ids->setCurrentRow(std::min(rowShort, rowLong), QItemSelectionModel::Select);
  ASSERT_TRUE(ids->item(rowShort)->isSelected());
  ASSERT_TRUE(ids->item(rowLong)->isSelected());

  const QStringList a18 = {"1.25", "2.25", "3.25", "4.25", "5.25", "6.25", "7.25", "8.25", "9.25", "10.25", "11.25",
                           "12.25", "13.25", "14.25", "15.25", "16.25", "17.25", "18.25"};
  const QStringList a12 = {"10", "20", "30", "40", "50", "60", "70", "80", "90", "100", "110", "120"};
  std::vector<std::pair<QStringList, QStringList>> att = {{kF18, a18}, {kF12, a12}};
  std::vector<const OverlaySample*> order = {&longer, &shorter};
  std::vector<QString> legends = {"S1", "S0"};
  if (!longFirst) {
    std::swap(att[0], att[1]);
    std::swap(order[0], order[1]);
    std::swap(legends[0], legends[1]);
  }

  for (bool unimodal : {true, false}) {
    SCOPED_TRACE(unimodal ? "unimodal" : "bimodal");
    d.ctl<QRadioButton>("optOverlay", unimodal ? 0 : 1)->click();
    ASSERT_FALSE(d.ctl<QRadioButton>("optOverlay", unimodal ? 1 : 0)->isChecked());
    // Drops earlier messages, so that the empty list after the click speaks for this overlay
    // alone.
    op->clear();
    d.ctl<QPushButton>("cmdOverlay")->click();
    EXPECT_TRUE(op->asked().empty());

    // Every longer row is kept: the shorter record's cells stay empty.
    EXPECT_EQ(Read(file("QATT.csv")), AttenuationFile(att));

    // Each record's distribution from its own fields.
    QByteArray psdFile;
    // The expected distributions are computed anew with the program's own functions, so this
    // checks that each record's parameters reach the right calculation, not the formulas
    // themselves.
    std::vector<PsdModel> models;
    for (const OverlaySample* r : order) {
      PsdModel m;
      m.class_count = 21;
      if (unimodal) {
        // Narrowed to float before the calculation, because the file is compared byte for byte and
        // a different precision could change the last digits written.
        m.trial_median = float(r->psm);
        m.trial_st_dev = float(r->psw);
        PsdLognormal(m, d.state().volume_fraction, 0.01f, 100.0f);
      } else {
        m.bimodal_size1 = float(r->psm1);
        m.bimodal_size2 = float(r->psm2);
        m.bimodal_dev = float(r->psw1);
        m.bimodal_fraction2 = float(r->cont2);
        PsdBimodal(m, d.state().volume_fraction);
      }
      models.push_back(m);
    }
    // Classes are numbered from 1, so element 0 of the arrays is not used. Each line holds a
    // diameter and a density for each record in turn.
    for (int c = 1; c <= 21; ++c) {
      QString line;
      for (const PsdModel& m : models)
        line += rt::StrSng(m.class_diameter[size_t(c)]) + " ," + rt::StrSng(m.class_psd[size_t(c)]) + " ,";
      psdFile += line.toLatin1() + "\r\n";
    }
    EXPECT_EQ(Read(file("QPSD.csv")), psdFile);
    // Makes the comparison meaningful: if the two records had the same distribution, swapping them
    // or drawing one twice would go unnoticed. Class 11 is the middle of the 21.
    EXPECT_NE(models[0].class_psd[11], models[1].class_psd[11]);

    // The graphs: one set a record in record-set order, with the records' legends.
    ui::Chart& a = chart("grpAttenuation");
    ui::Chart& p = chart("grpPSD");
    ASSERT_EQ(a.NumSets(), 2);
    ASSERT_EQ(p.NumSets(), 2);
    // The chart counts its sets from 1, while the lists of expectations count from 0.
    for (int k = 1; k <= 2; ++k) {
      EXPECT_EQ(a.LegendText(k), legends[size_t(k - 1)]);
      const QStringList& f = att[size_t(k - 1)].first;
      const QStringList& v = att[size_t(k - 1)].second;
      // A curve may be drawn in several pieces, so they are joined before the points are counted
      // and compared.
      QList<QPointF> drawn;
      for (const QList<QPointF>& piece : a.drawnPieces(k)) drawn += piece;
      ASSERT_EQ(drawn.size(), f.size()) << k;
      for (qsizetype i = 0; i < f.size(); ++i) {
        EXPECT_NEAR(drawn[i].x(), f[i].toDouble(), 1e-4);
        EXPECT_NEAR(drawn[i].y(), v[i].toDouble(), 1e-9);
      }
      for (int c = 1; c <= 21; ++c) {
        EXPECT_FLOAT_EQ(float(p.pointX(k, c)), models[size_t(k - 1)].class_diameter[size_t(c)]);
        EXPECT_FLOAT_EQ(float(p.pointValue(k, c)), models[size_t(k - 1)].class_psd[size_t(c)]);
      }
    }

    clk::DoEvents();
    layoutcheck::shoot(d, unimodal ? "deconvolution-overlay" : "deconvolution-overlay-bimodal");
    // The overlay's layout.
    EXPECT_PLACE(place("grpAttenuation"), QRect(5925, 750, 4890, 9420));
    EXPECT_TRUE(shown("grpAttenuation"));
    EXPECT_TRUE(shown("grpPSD"));
    EXPECT_EQ(place("grpPSD").top(), 750);
    EXPECT_EQ(place("grpPSD").height(), 9420);
    for (const char* frame : {"frmCVIexperiment", "frmElectric", "frmConductivity", "frmAdvancedCVI", "frmNonAqueous",
                              "frmlognormal", "frmbimodal", "frmUserDefinedOutput", "frmRheology", "Frame5"})
      EXPECT_FALSE(shown(frame)) << frame;
    // Disabled while the overlay is on show, in contrast to the last test, where a refused overlay
    // leaves it enabled.
    EXPECT_FALSE(d.ctl<QPushButton>("CommandPSD")->isEnabled());
    // The first record of the record set is the one on show.
    EXPECT_EQ(d.position(), 0);
  }
}

// A negative N3 takes the third point out. Its frequency 2.3 and its value 30 must go together, so
// that 40 stays with 3.5; dropping just one of them would shift the later pairs.
TEST_F(OverlayTest, AnExcludedPointPairsEachValueWithItsOwnFrequency) {
  addSample(0, {12, Values(12, 10, 10), 2, 0.3, 0.5, 5, 0.1, 0.25}, {{"N3", -1.0}});
  deconvolution& d = window();
  d.ctl<QListWidget>("lstSampleID")->item(0)->setSelected(true);
  d.overlay();
  EXPECT_TRUE(op->asked().empty());
  QStringList f = kF12, a = {"10", "20", "30", "40", "50", "60", "70", "80", "90", "100", "110", "120"};
  f.removeAt(2);
  a.removeAt(2);
  EXPECT_EQ(Read(file("QATT.csv")), AttenuationFile({{f, a}}));
}

TEST_F(OverlayTest, WithoutASelectionNothingIsDrawnOrWritten) {
  addSample(0, {12, Values(12, 10, 10), 2, 0.3, 0.5, 5, 0.1, 0.25});
  deconvolution& d = window();
  d.ctl<QListWidget>("lstSampleID")->clearSelection();
  // The number of draws and the state of Frame5 are noted beforehand, so that the refused overlay
  // can be shown to have left both the graph and the layout alone.
  const int draws = chart("grpAttenuation").draws();
  const bool frame5 = shown("Frame5");
  d.overlay();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "Use Sample ID with Ctrl for selecting individual records");
  EXPECT_FALSE(QFile::exists(file("QATT.csv")));
  EXPECT_FALSE(QFile::exists(file("QPSD.csv")));
  EXPECT_EQ(chart("grpAttenuation").draws(), draws);
  EXPECT_EQ(shown("Frame5"), frame5);
  EXPECT_TRUE(d.ctl<QPushButton>("CommandPSD")->isEnabled());
}

}  // namespace
