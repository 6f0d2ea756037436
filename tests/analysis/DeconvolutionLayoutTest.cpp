// The Analysis window fitted to each record: the layout by analysis type, the exclusive
// option boxes, the View menu, the width toggles, the label switches, the File menu and
// the print of the window.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include "analysis/AnalysisFixture.h"
#include "analysis/DeconvolutionFixture.h"
#include "analysis/AnalysisState.h"
#include "analysis/deconvolution.h"
#include "analysis/results/AnalysisLayout.h"
#include "analysis/results/AnalysisProtocol.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "db/DatabaseTestSupport.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/PrintWindow.h"
#include "platform/Shell.h"
#include "support/LayoutCheck.h"

namespace {

using analysis_test::Protocol;
using analysis_test::When;
using analysis_test::Content;
using analysis_test::ContentOf;

using analysis::ExclusiveBoxes;




// Shared by the layout tests and, through DeconvolutionFileTest, by the File menu tests. Each test
// adds its records first and then calls window(), because the window reads the database when it
// opens.
class DeconvolutionLayoutTest : public analysis_test::DeconvolutionDatabaseTest {
 protected:
  // The File tests write the global gExcelPath, so it is emptied here, before the base teardown,
  // and no program path carries over into the next test.
  void TearDown() override {
    gExcelPath.clear();
    DeconvolutionDatabaseTest::TearDown();
  }
  QCheckBox* box(const QString& name, int index = -1) { return window().ctl<QCheckBox>(name, index); }
  // Asks for the control's own enabled state relative to its parent. A disabled parent or window
  // therefore does not make a box read as disabled.
  bool enabled(const QString& name, int index = -1) {
    QWidget* x = w(name, index);
    return x->isEnabledTo(x->parentWidget());
  }
  // The group boxes enabled, in table order, as one text ("1" enabled, "0" not).
  QString enabledBoxes() {
    QString out;
    // Character i stands for ExclusiveBoxes()[i], so "000010000000000" means that the fifth box
    // alone is enabled. The expected texts below depend on the order of that table.
    for (const auto& [name, index] : ExclusiveBoxes()) out += enabled(name, index) ? '1' : '0';
    return out;
  }
};

// The colour is read from the dynamic property "backColor", not from the palette. A widget without
// the property reads as 0.
uint32_t BackColour(QWidget* x) { return x->property("backColor").toUInt(); }

// Places read back in whole pixels of 15 twips: 1700 reads 1695.
bool Near(const QRect& a, const QRect& b) {
  // The comparison is strict: a side may differ by 14 twips, but a difference of 15, one whole
  // pixel, fails. An expected 1700 thus matches a read value of 1695, which is 5 away.
  return std::abs(a.left() - b.left()) < 15 && std::abs(a.top() - b.top()) < 15 && std::abs(a.width() - b.width()) < 15 &&
         std::abs(a.height() - b.height()) < 15;
}
// A macro rather than a function, so that a failure names the line of the test and the text of
// both arguments. The first argument is evaluated several times when the check fails, so it must
// have no side effects.
#define EXPECT_PLACE(a, b) EXPECT_TRUE(Near(a, b)) << #a << " at " << (a).left() << "," << (a).top() << " " << (a).width() << "x" << (a).height()

// ---- setup_form ----

struct TypeLayout {
  // One expected layout, with places and sizes in twips. The rows are checked in table order on
  // one window, and a layout may inherit what the one before it left.
  int type;
  // Whether each frame or graph is shown. The tests read isHidden(), the control's own flag, so
  // this holds even while the window itself is not on screen.
  bool cvi, electric, lognormal, bimodal, cumulatives, rheology, psd;
  QRect attenuation;  // left, top, width, height
  int generalInfoTop, height;
  // The first two say whether the menu is visible, the other three whether its items are enabled.
  bool view, tools, distributions, soundSpeed, advanced;
};

// Walks one window through the types by choosing records in the list, as an operator would. The
// order 1, 2, 3, 6, 4 matters, since the place expected for type 4 is the one type 6 set.
TEST_F(DeconvolutionLayoutTest, EachAnalysisTypeLaysOutFramesGraphsHeightAndMenus) {
  const TypeLayout cases[] = {
      {1, true, false, true, true, true, false, true, {5925, 3870, 4890, 6315}, 10200, 11800, true, true, true, true, true},
      {2, false, false, true, true, true, false, true, {5925, 2770, 4890, 7410}, 10200, 11800, true, true, true, true, false},
      {3, false, false, false, false, false, true, false, {60, 2770, 10740, 7410}, 10200, 11800, false, false, true, true, true},
      {6, true, false, false, false, false, true, false, {60, 4305, 10740, 5880}, 10200, 11800, true, false, false, true, true},
      // Type 4 leaves the attenuation graph's place as type 6 left it and hides the graph.
      // Its layout hides "Classic theory", and the zeta search that follows shows it again.
      {4, true, true, false, false, false, false, false, {60, 4305, 10740, 5880}, 2850, 4450, true, false, false, false, true},
  };
  // One record of each type; the lists show the newest first.
  const int types[] = {1, 2, 3, 6, 4};
  // Record k gets types[k], and a greater k is newer. With five records, record k stands in row 4
  // - k: type 1 (k = 0) is in row 4 and type 4 (k = 4) in row 0.
  for (int k = 0; k < 5; ++k) addRecord(k, types[k]);
  deconvolution& d = window();
  d.show();
  for (const TypeLayout& t : cases) {
    const int k = int(std::find(std::begin(types), std::end(types), t.type) - std::begin(types));
    d.ctl<QListWidget>("lstMeasDate")->setCurrentRow(4 - k);
    SCOPED_TRACE("type " + std::to_string(t.type));
    // The choice has to run the analysis before setCurrentRow returns. If the type is not the
    // expected one, the layout checks below mean nothing, so the test stops here.
    ASSERT_EQ(d.state().analysis_type, t.type);
    layoutcheck::shoot(d, QStringLiteral("deconvolution-type%1").arg(t.type));
    EXPECT_EQ(shown("frmCVIexperiment"), t.cvi);
    EXPECT_EQ(shown("frmElectric"), t.electric);
    EXPECT_FALSE(shown("frmAdvancedCVI"));
    EXPECT_FALSE(shown("frmNonAqueous"));
    EXPECT_FALSE(shown("frmConductivity"));  // no conductivity in these records
    EXPECT_EQ(shown("frmlognormal"), t.lognormal);
    EXPECT_EQ(shown("frmbimodal"), t.bimodal);
    EXPECT_EQ(shown("frmUserDefinedOutput"), t.cumulatives);
    EXPECT_EQ(shown("frmRheology"), t.rheology);
    EXPECT_EQ(shown("grpPSD"), t.psd);
    EXPECT_EQ(shown("grpAttenuation"), t.type != 4);
    // Checked for type 4 as well, where the graph is hidden, because a hidden widget keeps its
    // geometry.
    EXPECT_PLACE(place("grpAttenuation"), t.attenuation);
    EXPECT_EQ(place("frmGeneralInfo").top(), t.generalInfoTop);
    // Heights such as 11800 are no multiple of 15 and read back rounded (786 pixels are 11790),
    // hence the tolerance. 10200 is exactly 680 pixels, so the top above can be compared for
    // equality.
    EXPECT_NEAR(ui::twipsGeometry(&d).height(), t.height, 15);
    EXPECT_EQ(d.menu("mnuView")->isVisible(), t.view);
    EXPECT_EQ(d.menu("mnuRecalculate")->isVisible(), t.tools);
    for (const char* m : {"mnulognormalonly", "mnubimodalonly", "mnulognormalbimodal"})
      EXPECT_EQ(d.menu(m)->isEnabled(), t.distributions) << m;
    EXPECT_EQ(d.menu("mnuSoundSpeedFrm")->isEnabled(), t.soundSpeed);
    EXPECT_EQ(d.menu("mnuAdvansedCVI")->isEnabled(), t.advanced);
    EXPECT_FALSE(shown("Label9", 2));
    EXPECT_FALSE(shown("lblExtraDispersedPhase", 1));
    if (t.type == 1) {
      EXPECT_EQ(place("frmElectric").width(), 1365);
      // The expected height is the frame's own, so this checks left, top and width and leaves the
      // height open.
      EXPECT_PLACE(place("frmlognormal"), QRect(15, 2790, 2475, place("frmlognormal").height()));
      EXPECT_EQ(qobject_cast<QGroupBox*>(w("frmlognormal"))->title(), "Unimodal");
      EXPECT_EQ(BackColour(w("frmlognormal")), analysis::kUnimodalColour);
      EXPECT_EQ(place("grpPSD").top(), 3870);
      EXPECT_EQ(place("grpPSD").height(), 6315);
      EXPECT_EQ(place("frmSoundSpeed").top(), 3930);
      // The parked place of the triple mixture frame, used while its box is not ticked.
      EXPECT_EQ(place("frmTripleMixture").left(), 12900);
    }
    if (t.type == 2) {
      EXPECT_NEAR(place("frmlognormal").top(), 1700, 14);
      EXPECT_EQ(place("frmSoundSpeed").top(), 2790);
    }
    if (t.type == 3) EXPECT_NEAR(place("frmRheology").top(), 1700, 14);
    if (t.type == 6) EXPECT_EQ(place("frmRheology").top(), 2790);
  }
  // Runs once, after the loop, so it judges the window as the last row, type 4, left it.
  const QStringList faults = layoutcheck::faults(d);
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// Type 1 stands between two records of type 5, so choosing row 2 goes straight from the type 1
// layout to type 5. What is still shown afterwards was set by type 1.
TEST_F(DeconvolutionLayoutTest, TypeFiveKeepsTheLayoutButHidesTheSizeGraphAndExtraPhase) {
  addRecord(0, 5);
  addRecord(1, 1);
  addRecord(2, 5);
  deconvolution& d = window();
  d.ctl<QListWidget>("lstMeasDate")->setCurrentRow(1);
  ASSERT_EQ(d.state().analysis_type, 1);
  // The caption is changed by hand first; otherwise "Total wfr" could simply be left over and
  // would not prove that type 5 writes it.
  d.ctl<QLabel>("Label9", 0)->setText("porosity");
  d.ctl<QListWidget>("lstMeasDate")->setCurrentRow(2);
  ASSERT_EQ(d.state().analysis_type, 5);
  EXPECT_FALSE(shown("grpPSD"));
  EXPECT_EQ(d.ctl<QLabel>("Label9", 0)->text(), "Total wfr");
  // What type 1 set stays.
  EXPECT_TRUE(shown("frmlognormal"));
  EXPECT_TRUE(shown("frmCVIexperiment"));
  EXPECT_TRUE(shown("grpAttenuation"));
  EXPECT_EQ(place("grpAttenuation").left(), 5925);
  EXPECT_TRUE(d.menu("mnuRecalculate")->isVisible());
}

// The hides and shows a control gets on screen.
struct ShownChanges : QObject {
  // Counts events because the final state is not enough: a graph hidden and shown again ends up
  // visible, just like one that was never touched, but flickers on the way.
  int hides = 0, shows = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide) ++hides;
    if (e->type() == QEvent::Show) ++shows;
    // False passes the event on, so the watched control still gets its own hides and shows.
    return false;
  }
};

TEST_F(DeconvolutionLayoutTest, ALayoutThatHidesAndShowsAGraphAgainLeavesItOnScreen) {
  addRecord(0, 1);
  addRecord(1, 5);
  deconvolution& d = window();
  d.show();
  d.ctl<QListWidget>("lstMeasDate")->setCurrentRow(1);
  ASSERT_EQ(d.state().analysis_type, 1);
  ASSERT_TRUE(shown("grpPSD"));
  ShownChanges psd;
  // Installed after the type 1 layout is in place, so the counts cover just the repeated layout
  // and the later change to type 5.
  w("grpPSD")->installEventFilter(&psd);
  d.setup_form();
  EXPECT_TRUE(shown("grpPSD"));
  // Zero hides and zero shows mean that the passing hide inside setup_form never reached the
  // control. One of each would leave the graph visible as well, but would be a flicker.
  EXPECT_EQ(psd.hides, 0);
  EXPECT_EQ(psd.shows, 0);
  // The hide that no later step undoes still comes.
  d.ctl<QListWidget>("lstMeasDate")->setCurrentRow(0);
  ASSERT_EQ(d.state().analysis_type, 5);
  EXPECT_FALSE(shown("grpPSD"));
  EXPECT_EQ(psd.hides, 1);
  // The filter is a local of this test, while the window lives on until TearDown unloads it.
  w("grpPSD")->removeEventFilter(&psd);
}

// Of the V21 values tried, 0.66 and 1.0 give "porosity", while 0.5 and a null give "Total wfr".
// The change lies somewhere above 0.5 and not above 0.66.
TEST_F(DeconvolutionLayoutTest, TypeFourLabelsPorosityAndFollowsZetaBimodal) {
  const struct {
    QVariant v21;
    const char* caption;
  } labels[] = {{1.0, "porosity"}, {0.66, "porosity"}, {QVariant(), "Total wfr"}, {0.5, "Total wfr"}};
  // The fields given here override the fixture's defaults, and an empty QVariant is stored as
  // null. With four records, record k stands in row 3 - k.
  for (int k = 0; k < 4; ++k) addRecord(k, 4, {{"V21", labels[k].v21}});
  deconvolution& d = window();
  for (int k = 0; k < 4; ++k) {
    d.ctl<QListWidget>("lstMeasDate")->setCurrentRow(3 - k);
    ASSERT_EQ(d.state().analysis_type, 4);
    EXPECT_EQ(d.ctl<QLabel>("Label9", 0)->text(), labels[k].caption) << k;
  }
  // "zeta bimodal" ticked: the window grows and shows the Bimodal frame.
  box("chkZetaBimodal")->setChecked(true);
  // Ticking the box already resizes the window. Running the layout again proves that type 4 takes
  // the tick into account and does not fall back to its plain height of 4450.
  d.setup_form();
  EXPECT_NEAR(ui::twipsGeometry(&d).height(), 5500, 15);
  EXPECT_TRUE(shown("frmbimodal"));
  EXPECT_EQ(place("frmbimodal").top(), 2790);
  EXPECT_EQ(place("frmGeneralInfo").top(), 3900);
}

// Ticked, the triple mixture frame stands where the unimodal frame was. Cleared, it moves to left
// 12900 and the unimodal frame returns. The top follows the analysis type in both cases.
TEST_F(DeconvolutionLayoutTest, TripleMixtureTakesTheUnimodalPlaceOrIsParked) {
  addRecord(0, 2);
  deconvolution& d = window();
  for (int type : {1, 2}) {
    const int top = type == 1 ? 2790 : 1700;
    // The type is written straight into the state and setup_form is called directly, so one record
    // serves both layouts and no analysis sets the type again in between.
    d.state().analysis_type = int16_t(type);
    box("chkTripleMixture")->setChecked(true);
    d.setup_form();
    EXPECT_FALSE(shown("frmlognormal")) << type;
    EXPECT_PLACE(place("frmTripleMixture"), QRect(15, top, 2610, 1110));
    box("chkTripleMixture")->setChecked(false);
    d.setup_form();
    EXPECT_TRUE(shown("frmlognormal")) << type;
    // Only the left edge differs from the ticked place: 12900 instead of 15. Top, width and height
    // stay the same.
    EXPECT_PLACE(place("frmTripleMixture"), QRect(12900, top, 2610, 1110));
  }
}

// ---- Option boxes ----

TEST_F(DeconvolutionLayoutTest, OneTickedBoxDisablesTheOtherFourteenAndClearingEnablesAll) {
  addRecord(0, 5);
  deconvolution& d = window();
  // The volume fraction boxes refuse a tick at ranks 2 and 7, which would break the loop below.
  // Rank 1 lets each box be ticked without a message.
  d.state().MaterialRank = 1;
  const QString all(15, '1');
  ASSERT_EQ(enabledBoxes(), all);
  for (size_t i = 0; i < ExclusiveBoxes().size(); ++i) {
    const auto& [name, index] = ExclusiveBoxes()[i];
    box(name, index)->setChecked(true);
    // The expected text is built for box i: all "0" with one "1" at position i, so i = 4 gives
    // "000010000000000".
    QString only(15, '0');
    only[qsizetype(i)] = '1';
    EXPECT_EQ(enabledBoxes(), only) << name.toStdString() << index;
    box(name, index)->setChecked(false);
    EXPECT_EQ(enabledBoxes(), all) << name.toStdString() << index;
  }
  // "particle ss" shares the rule from outside the group.
  box("chkVFRsearch", 3)->setChecked(true);
  // This box is not in the table, so all fifteen read "0" while it is ticked. It must stay enabled
  // itself, or it could not be cleared again.
  EXPECT_EQ(enabledBoxes(), QString(15, '0'));
  EXPECT_TRUE(enabled("chkVFRsearch", 3));
  box("chkVFRsearch", 3)->setChecked(false);
  EXPECT_EQ(enabledBoxes(), all);
  EXPECT_TRUE(op->asked().empty());
}

// Covers all four boxes of the array, including index 3, which stands outside the exclusive table.
TEST_F(DeconvolutionLayoutTest, VolumeFractionBoxesRefuseLargeAndPorousParticlesOnce) {
  addRecord(0, 5);
  deconvolution& d = window();
  for (int rank : {2, 7})
    for (int index = 0; index <= 3; ++index) {
      // The rank is set again for each box, and the recorded messages are cleared, so that the
      // count below belongs to this one tick.
      d.state().MaterialRank = int16_t(rank);
      op->clear();
      box("chkVFRsearch", index)->setChecked(true);
      // A refusal clears the box from code, which is a second change of the same box. Exactly one
      // message shows that this second change does not ask again.
      ASSERT_EQ(op->asked().size(), 1u) << rank << " " << index;
      EXPECT_EQ(op->asked()[0].text, "volume fraction search does not work for large and for porous particles");
      EXPECT_FALSE(box("chkVFRsearch", index)->isChecked());
      // The refused tick must leave no box disabled behind it.
      EXPECT_EQ(enabledBoxes(), QString(15, '1'));
    }
}

// Loading a protocol sets the boxes from code, and the handlers that react to a click run then
// too. Row 0 is the record without ticks, row 1 has both ticks and row 2 the volume fraction tick
// alone.
TEST_F(DeconvolutionLayoutTest, TheProtocolLoaderMeetsTheSameRules) {
  addRecord(0, 5, {}, Protocol({{27, "1"}}));             // "automatic" of "Vfr search"
  addRecord(1, 5, {}, Protocol({{27, "1"}, {34, "1"}}));  // and "automatic " of "Structure"
  addRecord(2, 5);
  deconvolution& d = window();
  // Two boxes ticked: both stay ticked, the one the loader set last is the enabled one;
  // the analysis that the choice runs ends with "prediction" enabled.
  d.ctl<QListWidget>("lstSampleID")->setCurrentRow(1);
  EXPECT_TRUE(box("chkVFRsearch", 0)->isChecked());
  EXPECT_TRUE(box("chkVirial", 0)->isChecked());
  // The fifth character is "prediction" and the thirteenth is chkVirial(0). chkVFRsearch(0) is
  // still ticked but reads "0", because the later tick disabled it.
  EXPECT_EQ(enabledBoxes(), "000010000000100");
  // A record whose protocol ticks nothing clears both boxes, and with them the block on the
  // others.
  d.ctl<QListWidget>("lstSampleID")->setCurrentRow(0);
  EXPECT_EQ(enabledBoxes(), QString(15, '1'));
  // Large particles: the loaded tick is refused with one message.
  d.state().MaterialRank = 2;
  op->clear();
  d.ctl<QListWidget>("lstSampleID")->setCurrentRow(2);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "volume fraction search does not work for large and for porous particles");
  EXPECT_FALSE(box("chkVFRsearch", 0)->isChecked());
  EXPECT_EQ(enabledBoxes(), QString(15, '1'));
}

TEST_F(DeconvolutionLayoutTest, ZetaBimodalResizesTheWindow) {
  addRecord(0, 5);
  deconvolution& d = window();
  // Hidden first, so that the check after the tick proves that ticking shows the frame.
  w("frmbimodal")->hide();
  box("chkZetaBimodal")->setChecked(true);
  EXPECT_NEAR(ui::twipsGeometry(&d).height(), 5500, 15);
  EXPECT_TRUE(shown("frmbimodal"));
  EXPECT_EQ(place("frmbimodal").top(), 2790);
  EXPECT_EQ(place("frmGeneralInfo").top(), 3900);
  box("chkZetaBimodal")->setChecked(false);
  // Clearing gives back the smaller size: height 5500 to 4450, and the General Info frame moves up
  // from 3900 to 2850.
  EXPECT_NEAR(ui::twipsGeometry(&d).height(), 4450, 15);
  EXPECT_EQ(place("frmGeneralInfo").top(), 2850);
  EXPECT_TRUE(shown("frmbimodal"));  // keeps its visibility
}

TEST_F(DeconvolutionLayoutTest, UnblockKeepsTheRheologyBoxesOffWithoutTheRheologyOption) {
  // Set before window() opens the form, so that the first layout already sees the option off.
  // SetUp turns it on again for the next test.
  gComponentStatus[size_t(ComponentIndex::RheologyOption)] = 0;
  addRecord(0, 5);
  window();
  // The third and fourth characters are the rheology boxes, off from the start.
  EXPECT_EQ(enabledBoxes(), "110011111111111");
  box("chkPrediction")->setChecked(true);
  EXPECT_EQ(enabledBoxes(), "000010000000000");
  box("chkPrediction")->setChecked(false);
  // Clearing a tick enables the other boxes again, but must not enable the two that the missing
  // option keeps off.
  EXPECT_EQ(enabledBoxes(), "110011111111111");
}

// ---- View ----

TEST_F(DeconvolutionLayoutTest, DistributionViewsShowTheirFramesAndColours) {
  addRecord(0, 5);
  deconvolution& d = window();
  d.menu("mnulognormalonly")->trigger();
  EXPECT_TRUE(d.menu("mnulognormalonly")->isChecked());
  EXPECT_FALSE(d.menu("mnubimodalonly")->isChecked());
  EXPECT_FALSE(d.menu("mnulognormalbimodal")->isChecked());
  EXPECT_FALSE(shown("frmbimodal"));
  EXPECT_TRUE(shown("frmlognormal"));
  EXPECT_TRUE(shown("frmUserDefinedOutput"));
  EXPECT_EQ(BackColour(w("frmUserDefinedOutput")), analysis::kUnimodalColour);
  for (int k = 0; k <= 5; ++k) EXPECT_EQ(BackColour(w("Label17", k)), analysis::kUnimodalColour) << k;
  EXPECT_EQ(d.ctl<QLabel>("Label39", 0)->text(), "size median [micron]");

  d.menu("mnubimodalonly")->trigger();
  EXPECT_FALSE(d.menu("mnulognormalonly")->isChecked());
  EXPECT_TRUE(d.menu("mnubimodalonly")->isChecked());
  EXPECT_TRUE(shown("frmbimodal"));
  EXPECT_FALSE(shown("frmlognormal"));
  EXPECT_EQ(BackColour(w("frmUserDefinedOutput")), analysis::kBimodalColour);
  for (int k = 0; k <= 1; ++k) EXPECT_EQ(BackColour(w("optSize", k)), analysis::kBimodalColour) << k;

  d.menu("mnulognormalbimodal")->trigger();
  EXPECT_TRUE(d.menu("mnulognormalbimodal")->isChecked());
  EXPECT_FALSE(d.menu("mnubimodalonly")->isChecked());
  EXPECT_TRUE(shown("frmbimodal"));
  EXPECT_TRUE(shown("frmlognormal"));
  EXPECT_FALSE(shown("frmUserDefinedOutput"));
  // A second choice of the ticked item keeps it ticked.
  d.menu("mnulognormalbimodal")->trigger();
  // Triggering a checkable action flips its mark, so without further care a second choice would
  // clear it and leave no view ticked.
  EXPECT_TRUE(d.menu("mnulognormalbimodal")->isChecked());
}

TEST_F(DeconvolutionLayoutTest, BimodalWhileReportIsTickedRunsTheAnalysisFirst) {
  addRecord(0, 5);
  deconvolution& d = window();
  d.menu("mnuReport")->setChecked(true);
  // Taken after "Report" is ticked, so whatever opening the window and setting the mark started is
  // not counted.
  const int before = d.analysesStarted();
  d.menu("mnubimodalonly")->trigger();
  // Exactly one analysis runs, and it leaves "Report" cleared, so the next choice of a view starts
  // none.
  EXPECT_EQ(d.analysesStarted(), before + 1);
  EXPECT_FALSE(d.menu("mnuReport")->isChecked());
  EXPECT_TRUE(d.menu("mnubimodalonly")->isChecked());
  EXPECT_TRUE(shown("frmbimodal"));
  // Without "Report" no analysis runs.
  d.menu("mnulognormalonly")->trigger();
  EXPECT_EQ(d.analysesStarted(), before + 1);
  // "Report" toggles and analyses.
  d.menu("mnuReport")->trigger();
  EXPECT_TRUE(d.menu("mnuReport")->isChecked());
  EXPECT_EQ(d.analysesStarted(), before + 2);
}

// The tick is restored from the protocol while the layout keeps the frame hidden, so mark and
// frame disagree. The first click follows the mark and clears it with nothing to hide; the second
// one shows the frame.
TEST_F(DeconvolutionLayoutTest, SoundSpeedRestoredTickedWithItsFrameHidden) {
  addRecord(0, 5, {}, Protocol({{41, "True"}}));
  deconvolution& d = window();
  ASSERT_TRUE(d.menu("mnuSoundSpeedFrm")->isChecked());
  ASSERT_FALSE(shown("frmSoundSpeed"));
  d.menu("mnuSoundSpeedFrm")->trigger();
  EXPECT_FALSE(d.menu("mnuSoundSpeedFrm")->isChecked());
  EXPECT_FALSE(shown("frmSoundSpeed"));
  d.menu("mnuSoundSpeedFrm")->trigger();
  EXPECT_TRUE(d.menu("mnuSoundSpeedFrm")->isChecked());
  EXPECT_TRUE(shown("frmSoundSpeed"));
}

TEST_F(DeconvolutionLayoutTest, AdvancedCviShowsTheElectroacousticFramesAndLeavesItsMark) {
  addRecord(0, 1);
  deconvolution& d = window();
  d.show();
  d.ctl<QListWidget>("lstMeasDate")->setCurrentRow(0);
  ASSERT_FALSE(shown("frmAdvancedCVI"));
  // Written into the state after the analysis, so the "-23.50" below shows that the menu item
  // itself fills the label, with two decimals.
  d.state().ZetaValue = -23.5f;
  const bool mark = d.menu("mnuAdvansedCVI")->isChecked();
  d.menu("mnuAdvansedCVI")->trigger();
  // The frames appear, yet the mark stays as it was, so it cannot be used to tell whether they are
  // on show.
  EXPECT_EQ(d.menu("mnuAdvansedCVI")->isChecked(), mark);
  for (const char* f : {"frmCVIexperiment", "frmAdvancedCVI", "frmElectric", "frmConductivity", "frmNonAqueous"})
    EXPECT_TRUE(shown(f)) << f;
  EXPECT_EQ(place("frmElectric").width(), 1365);
  EXPECT_EQ(d.ctl<QLabel>("lblZeta")->text(), "-23.50");
  const QStringList faults = layoutcheck::faults(d);
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// ---- Widths and label switches ----

TEST_F(DeconvolutionLayoutTest, ToolsAndSetupParametersToggleTheWidth) {
  addRecord(0, 5);
  deconvolution& d = window();
  // The Tools entry turns 12700 into 10900 and the other widths tried into 12700. The setup
  // parameters frame widens to 13170 from 9705 and 12000, and narrows to 9705 from 13000 and
  // 13170.
  const struct {
    bool tools;
    int from, to;
  } cases[] = {{true, 12700, 10900}, {true, 10900, 12700}, {true, 13170, 12700},
               {false, 12000, 13170}, {false, 13000, 9705}, {false, 13170, 9705}, {false, 9705, 13170}};
  for (const auto& k : cases) {
    ui::setTwipsWidth(&d, k.from);
    if (k.tools)
      emit d.menu("mnuRecalculate")->menu()->aboutToShow();  // a click on the menu-bar entry
    else
      d.Frame8_DblClick();
    // 12700 and 10900 are no whole number of 15-twip pixels and read back as 12690 and 10890, so
    // the toggles must also recognise a rounded width.
    EXPECT_NEAR(ui::twipsGeometry(&d).width(), k.to, 14) << k.tools << " from " << k.from;
  }
}

// The clicked index does not matter: clicks on 3, 0 and 2 of Label39 all switch the colour of
// label 1, and clicks on lblBilbl switch label 0 together with Mode1SizeFixed.
TEST_F(DeconvolutionLayoutTest, LabelClicksSwitchTheSearchesThroughValues) {
  addRecord(0, 5);
  deconvolution& d = window();
  EXPECT_EQ(d.panel().ctl("Label39", 1).foreColor, analysis::kWindowText);
  d.Label39_Click(3);
  EXPECT_EQ(d.panel().ctl("Label39", 1).foreColor, analysis::kRed);
  d.Label39_Click(0);
  EXPECT_EQ(d.panel().ctl("Label39", 1).foreColor, analysis::kWindowText);
  // "size 1" is designed black: the first click only makes it window text.
  EXPECT_EQ(d.panel().ctl("lblBilbl", 0).foreColor, 0u);
  d.lblBilbl_Click(2);
  // Window text turns red, and a colour that is not window text turns into window text. Black
  // therefore needs two clicks to reach red, and Mode1SizeFixed stays 0 after the first.
  EXPECT_EQ(d.panel().ctl("lblBilbl", 0).foreColor, analysis::kWindowText);
  EXPECT_EQ(d.state().Mode1SizeFixed, 0);
  d.lblBilbl_Click(5);
  EXPECT_EQ(d.panel().ctl("lblBilbl", 0).foreColor, analysis::kRed);
  EXPECT_EQ(d.state().Mode1SizeFixed, 1);
  d.lblBilbl_Click(0);
  EXPECT_EQ(d.state().Mode1SizeFixed, 0);
  // The operator's click on a label of either array.
  d.show();
  QTest::mouseClick(d.ctl<QLabel>("Label39", 2), Qt::LeftButton);
  EXPECT_EQ(d.panel().ctl("Label39", 1).foreColor, analysis::kRed);
  QTest::mouseClick(d.ctl<QLabel>("lblBilbl", 1), Qt::LeftButton);
  EXPECT_EQ(d.state().Mode1SizeFixed, 1);
  // The right button must change nothing. The size was fixed by the left click just before, so a
  // wrong toggle would read 0.
  QTest::mouseClick(d.ctl<QLabel>("lblBilbl", 1), Qt::RightButton);
  EXPECT_EQ(d.state().Mode1SizeFixed, 1);
}

// ---- File ----

class DeconvolutionFileTest : public DeconvolutionLayoutTest {
 protected:
  QString report() { return QDir(gDataFolder).filePath("report.csv"); }
  // Replaces the whole report file. The file closes at the end of the call, so its text is on disk
  // before a menu handler reads it. A failed open ends this helper but not the test that called
  // it.
  void writeReport(const QByteArray& text) {
    QFile f(report());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
};

TEST_F(DeconvolutionFileTest, SaveAsCopiesTheReportUnderABareName) {
  addRecord(0, 5);
  deconvolution& d = window();
  writeReport("new report\r\n");
  QDir().mkpath(QDir(gDataFolder).filePath("Excel"));
  {
    // An older copy under the same name, which the save must replace. The block closes it before
    // the handler runs.
    QFile old(QDir(gDataFolder).filePath("Excel/lot_A.csv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  // An empty answer ends after the question, a bare name is copied and confirmed, and names with a
  // path separator or ".." get a message and no copy.
  const struct {
    const char* answer;
    bool asksAgain;  // a message follows the question
    bool copied;
  } cases[] = {{"", false, false}, {"lot_A", true, true}, {"../x", true, false}, {"a/b", true, false}, {"..", true, false}};
  for (const auto& k : cases) {
    op->clear();
    op->answerText(k.answer);
    d.mnuSaveAs_Click();
    ASSERT_EQ(op->asked().size(), k.asksAgain ? 2u : 1u) << k.answer;
    EXPECT_EQ(op->asked()[0].text,
              "Enter file name ( without extension) for saving Attenuation & PSD data to excel files");
    EXPECT_EQ(op->asked()[0].title, "Attenuation and PSD file name");
    if (k.copied) {
      EXPECT_TRUE(op->asked()[1].text.startsWith("Your report has been successfully saved as Excel file "));
      EXPECT_TRUE(op->asked()[1].text.endsWith("lot_A.csv"));
      QFile f(QDir(gDataFolder).filePath("Excel/lot_A.csv"));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), "new report\r\n");
    } else if (k.asksAgain) {
      EXPECT_FALSE(op->asked()[1].text.contains("successfully")) << k.answer;
    }
  }
  // Where "../x" and "a/b" would have landed if they had been joined to the Excel folder as they
  // are.
  EXPECT_FALSE(QFile::exists(QDir(gDataFolder).filePath("x.csv")));
  EXPECT_FALSE(QFile::exists(QDir(gDataFolder).filePath("Excel/a/b.csv")));
  EXPECT_EQ(QDir(QDir(gDataFolder).filePath("Excel")).entryList(QDir::Files), QStringList{"lot_A.csv"});
  // Cancel (an empty answer) asks nothing more.
  op->clear();
  d.mnuSaveAs_Click();
  EXPECT_EQ(op->asked().size(), 1u);
}

// The existence of report.csv is not enough: the file must come from the analysis of the record on
// show. Neither a missing file nor a leftover one may be reported as saved.
TEST_F(DeconvolutionFileTest, SaveToExcelSaysSavedOnlyForAReportOfTheRecordOnShow) {
  addRecord(0, 5);
  deconvolution& d = window();
  op->clear();
  d.mnuFAutosave_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_FALSE(op->asked()[0].text.contains("successfully"));
  // A file left by an earlier session is no report of this record.
  writeReport("old");
  op->clear();
  d.mnuFAutosave_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_FALSE(op->asked()[0].text.contains("successfully"));
}

// The window with a report writer: while `writes` is set each analysis writes the report
// file of its record, as the results output does.
class ReportingWindow : public deconvolution {
 public:
  // Static, because opening the form already runs an analysis, before the test holds an object on
  // which a flag could be set.
  static inline bool writes = true;
  // Runs at the layout step of an analysis and writes the report before the base layout, with the
  // record's measurement date in its text.
  void setup_form() override {
    if (writes) {
      QFile f(QDir(gDataFolder).filePath("report.csv"));
      if (f.open(QIODevice::WriteOnly)) f.write(("report of " + field("Measurement Date").toString()).toUtf8());
    }
    deconvolution::setup_form();
  }
};

TEST_F(DeconvolutionFileTest, SaveToExcelSaysSavedForTheReportOfTheRecordOnShow) {
  addRecord(0, 2);
  addRecord(1, 2);
  ReportingWindow::writes = true;
  ReportingWindow& d = ui::Forms::get<ReportingWindow>();
  op->clear();
  d.mnuFAutosave_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "Your report has been successfully saved as Excel file " + QDir::toNativeSeparators(report()));
  // Another record analysed without a report: the file is still the first one's.
  ReportingWindow::writes = false;
  // This analysis writes nothing, so report.csv still holds the text of the record in row 0 and
  // must not be announced for row 1.
  d.ctl<QListWidget>("lstMeasDate")->setCurrentRow(1);
  op->clear();
  d.mnuFAutosave_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_FALSE(op->asked()[0].text.contains("successfully"));
  ReportingWindow::writes = true;
  // Going back analyses the first record again, this time with a report, and the message says
  // saved once more.
  d.ctl<QListWidget>("lstMeasDate")->setCurrentRow(0);
  op->clear();
  d.mnuFAutosave_Click();
  EXPECT_TRUE(op->asked()[0].text.contains("successfully"));
}

TEST_F(DeconvolutionFileTest, OpenLastReportStartsTheProgramWithTheReportAsItsOneArgument) {
  addRecord(0, 5);
  deconvolution& d = window();
  writeReport("r");
  // The path holds spaces and a semicolon, at which a shell would split it. The recorded start
  // must have the whole path as its first entry and the report as its second.
  gExcelPath = QStringLiteral("/opt/sheet program/calc; rm -rf x");
  d.mnuFOpenLastAttFile_Click();
  ASSERT_EQ(desktop->started.size(), 1);
  EXPECT_EQ(desktop->started[0], QStringList({"/opt/sheet program/calc; rm -rf x", report()}));
  EXPECT_TRUE(op->asked().empty());
  // A program that does not start is told.
  desktop->startResult = false;
  d.mnuFOpenLastAttFile_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains("could not be started"));
  // No spreadsheet program: the desktop opens the report.
  gExcelPath.clear();
  d.mnuFOpenLastAttFile_Click();
  // The list holds one entry for the whole test, so the two earlier calls, which had a program
  // path, did not also open the report through the desktop.
  EXPECT_EQ(desktop->opened, QStringList{report()});
}

TEST_F(DeconvolutionFileTest, OpenLastReportRunsARealProgramWithoutAShell) {
  addRecord(0, 5);
  deconvolution& d = window();
  writeReport("r");
  const QString script = QDir(dataFolder()).filePath("sheet.sh");
  const QString out = QDir(dataFolder()).filePath("args.txt");
  {
    // The block closes the script before it is started; Linux refuses to run a file that is still
    // open for writing.
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script writes its argument count and then each argument on a line of its own. It writes
    // to a ".part" file and renames it, so the loop that waits for the final name never reads a
    // half-written file.
    f.write(("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + out + ".part'\nmv '" + out + ".part' '" + out + "'\n").toUtf8());
  }
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Replaces the recording desktop of the fixture with the one that really starts programs.
  shell::Install(std::make_shared<shell::DesktopShell>());
  gExcelPath = script;
  d.mnuFOpenLastAttFile_Click();
  EXPECT_TRUE(op->asked().empty());
  // The program runs on its own; this bound only guards against a hang.
  QDeadlineTimer guard(60000);
  while (!QFile::exists(out) && !guard.hasExpired()) QThread::yieldCurrentThread();
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The "1" is the argument count: the report path arrived as a single argument.
  EXPECT_EQ(QString::fromUtf8(f.readAll()), "1\n" + report() + "\n");
  // A missing program is told.
  gExcelPath = QStringLiteral("/nonexistent/sheet");
  d.mnuFOpenLastAttFile_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains("could not be started"));
}

// Without the folder there is one message and nothing is opened; once it exists, the desktop is
// asked to open it.
TEST_F(DeconvolutionFileTest, ExploreOpensTheCopiesFolderOrSaysItIsMissing) {
  addRecord(0, 5);
  deconvolution& d = window();
  d.mnuFOpen_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(desktop->opened.isEmpty());
  QDir().mkpath(QDir(gDataFolder).filePath("Excel"));
  d.mnuFOpen_Click();
  EXPECT_EQ(desktop->opened, QStringList{QDir(gDataFolder).filePath("Excel")});
}

TEST_F(DeconvolutionFileTest, PrintPutsTheWindowOnOnePdfPage) {
  addRecord(0, 5);
  deconvolution& d = window();
  clk::SetNow(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 0)));
  // An older print of the same minute is replaced.
  QDir().mkpath(QDir(gDataFolder).filePath("Prints"));
  // The name is built from the fixed clock, two digits each for year, month, day, hour and minute.
  // Seconds are left out, so two prints within a minute share a name.
  const QString file = QDir(gDataFolder).filePath("Prints/2603040506.pdf");
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  d.menu("mnuFPrintAnalysis")->trigger();
  EXPECT_EQ(d.lastPrint(), file);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray pdf = f.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  // The pattern skips "/Type /Pages", the node that groups the pages, and counts the page objects
  // themselves. Latin-1 maps each byte to one character, so the binary parts of the file do not
  // disturb the search.
  EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page(?!s)")), 1);
}

// Paints the same window twice, with an empty graph and with a curve, and compares the pictures
// pixel by pixel. What differs can come only from the curve.
TEST_F(DeconvolutionFileTest, ThePageShowsTheWindowWithTheAttenuationCurveInItsPlace) {
  addRecord(0, 2);
  addRecord(1, 5);
  deconvolution& d = window();
  d.show();
  // Row 1 is the older record, of type 2, whose layout shows the attenuation graph.
  d.ctl<QListWidget>("lstMeasDate")->setCurrentRow(1);
  QWidget* graph = w("grpAttenuation");
  ASSERT_TRUE(shown("grpAttenuation"));
  auto page = [&] {
    // As large as the window, so that a pixel of the page can be compared with a position in the
    // window.
    QImage image(d.size(), QImage::Format_RGB32);
    ui::PaintWindowPage(d, image);
    return image;
  };
  d.setChartData("grpAttenuation", {});
  const QImage empty = page();
  analysis::ChartSet curve;
  for (int i = 1; i <= 10; ++i) {
    curve.x.push_back(i);
    curve.y.push_back(i * i);
  }
  d.setChartData("grpAttenuation", {curve});
  const QImage drawn = page();
  // The graph sits inside other widgets, so its corner is mapped to window coordinates, the ones
  // the page uses.
  const QRect where(graph->mapTo(&d, QPoint(0, 0)), graph->size());
  int inside = 0, outside = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      if (drawn.pixel(x, y) != empty.pixel(x, y)) ++(where.contains(x, y) ? inside : outside);
  // More than 50 changed pixels show that a curve was really drawn, and none outside shows that it
  // kept to the graph's place.
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);
}

}  // namespace
