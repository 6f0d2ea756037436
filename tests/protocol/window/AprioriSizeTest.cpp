/*
 * Checks what the a'priori size boxes and the size options dialog do to the grids in m, to the
 * a'priori frame and to its menu item. Some tests drive the boxes with real focus, typing and
 * clicks, others call the LostFocus procedures directly. Grids are first changed by hand, so a
 * rebuild shows as the return of the preset value and an untouched grid as the survival of the
 * changed one. The dialog unloads itself once it accepts a choice, after filling the size boxes of
 * the main window.
 */
#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "support/MainByName.h"
#include "core/CoreState.h"
#include "protocol/AprioriSize.h"
#include "protocol/ProtocolTestSupport.h"
#include "protocol/frmZpSizeOptions.h"
#include "sample/SampleControls.h"
#include "support/FocusDriver.h"

namespace {

class AprioriSizeTest : public ProtocolTest {
 protected:
  // An attenuation grid and a CVI grid, each changed by hand after the commit.
  void twoGrids() {
    // tick() runs no handlers, so the commit on the next line is what builds m from the boxes:
    // attenuation in row 1, CVI in row 2.
    tick({"ChkAttenuation", "ChkCVp"});
    CommitMeasurementSelection();
    ASSERT_EQ(m.Snum, 2);
    ASSERT_EQ(GridDef(2).param, GridParam::CVI);
    // Has to be read before row 2 is overwritten with 99; otherwise the tests would compare a
    // rebuilt grid with the marker instead of the preset.
    presetFhi = GridDef(2).fhi;
    GridDef(1).fhi = 77;
    GridDef(2).fhi = 99;
  }
  QString text(const char* box) { return sample::Text(Named(box)); }
  void setText(const char* box, const QString& t) { sample::SetText(Named(box), t); }
  QAction* menuItem() { return main().menu("mnuVAprioriSize"); }
  bool frameShown() { return !sample::IsHidden(MainCtl::FraApriori); }
  // Loads the dialog again if it is not loaded. A test that wants to know whether the dialog has
  // gone must therefore ask isLoaded, not this method or option().
  frmZpSizeOptions& dialog() { return ui::Forms::get<frmZpSizeOptions>(); }
  QRadioButton* option(int i) { return dialog().ctl<QRadioButton>("Option1", i); }
  float presetFhi = 0;
};

TEST_F(AprioriSizeTest, ChangingTheMeanSizeRebuildsOnlyTheElectroacousticGrids) {
  twoGrids();
  FocusDriver focus(main());
  focus.enter("txtAprioriMeanSize");
  focus.leave();
  EXPECT_EQ(GridDef(2).fhi, 99.0f) << "an unchanged text keeps the operator's grid";

  // The first visit left the text alone; this one changes it, and that difference is what sets off
  // the rebuild on leaving.
  focus.enter("txtAprioriMeanSize");
  focus.type("0.5");
  focus.leave();
  EXPECT_EQ(GridDef(2).fhi, presetFhi) << "marked 64 and refilled from the preset";
  EXPECT_EQ(GridDef(2).ParamStatus & ProtocolStatus::NotDefined, 0);
  // The attenuation row keeps its marker, so the rebuild did not refill the whole table.
  EXPECT_EQ(GridDef(1).fhi, 77.0f);
  // The rebuild may load the set-up editor unseen, but must not leave it loaded; the frame and the
  // menu item must be usable again as well.
  EXPECT_EQ(openEditor(), nullptr);
  EXPECT_TRUE(main().ctl<QGroupBox>("fraExperiment")->isEnabled());
  EXPECT_TRUE(main().menu("mnuSetupParameters")->isEnabled());
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(AprioriSizeTest, LeavingTheExtraSizeUnchangedKeepsTheGrids) {
  twoGrids();
  FocusDriver focus(main());
  focus.enter("txtAprioriExtraSize");
  focus.leave();
  EXPECT_EQ(GridDef(2).fhi, 99.0f);
  // The extra size follows the same rule as the mean size: a changed text refills the CVI grid, an
  // unchanged one does not.
  focus.enter("txtAprioriExtraSize");
  focus.type("0.7");
  focus.leave();
  EXPECT_EQ(GridDef(2).fhi, presetFhi);
}

TEST_F(AprioriSizeTest, TheFrameShowsWhileEitherSizeIsGiven) {
  struct Case {
    const char* mean;
    const char* extra;
    bool shown;
  } cases[] = {{"0", "0", false}, {"", "", false}, {"0", "0.2", true}, {"0.1", "", true}, {"0.1", "0.2", true}};
  // "0" and an empty text both count as not given, so one real size in either box is enough to
  // show the frame.
  for (const Case& c : cases) {
    setText("txtAprioriMeanSize", c.mean);
    setText("txtAprioriExtraSize", c.extra);
    // The tags equal the texts: the rule alone runs.
    sample::SetTag(MainCtl::txtAprioriMeanSize, c.mean);
    sample::SetTag(MainCtl::txtAprioriExtraSize, c.extra);
    // Leaving either box must lead to the same result, since the rule looks at both sizes
    // whichever box had the focus.
    for (void (*leave)() : {&txtAprioriMeanSize_LostFocus, &txtAprioriExtraSize_LostFocus}) {
      leave();
      EXPECT_EQ(frameShown(), c.shown) << c.mean << "/" << c.extra;
      EXPECT_EQ(menuItem()->isChecked(), c.shown) << c.mean << "/" << c.extra;
      // While a size is given the item is checked and disabled, so the operator cannot use the
      // menu to hide a frame that holds a size in use.
      EXPECT_EQ(menuItem()->isEnabled(), !c.shown) << c.mean << "/" << c.extra;
    }
  }
}

TEST_F(AprioriSizeTest, AClickInTheMeanSizeLocksTheMenuItem) {
  FocusDriver focus(main());
  // Enabled by hand first, so that the disabled state at the end can only come from the left
  // click.
  menuItem()->setEnabled(true);
  QTest::mouseClick(main().ctl<QLineEdit>("txtAprioriMeanSize"), Qt::RightButton);
  EXPECT_TRUE(menuItem()->isEnabled()) << "only the left button clicks";
  QTest::mouseClick(main().ctl<QLineEdit>("txtAprioriMeanSize"), Qt::LeftButton);
  EXPECT_FALSE(menuItem()->isEnabled());
}

TEST_F(AprioriSizeTest, SetupParametersStaysDisabledWithoutAMeasuredProperty) {
  for (bool ticked : {false, true}) {
    tick(ticked ? std::initializer_list<const char*>{"chkImpedance"} : std::initializer_list<const char*>{});
    // The boxes were set without their handlers, so this call has to find the ticks itself: with
    // none, Snum is 0 and the menu item stays off; with impedance, Snum is 1 and it comes on.
    RebuildElectroacousticGrids();
    EXPECT_EQ(main().menu("mnuSetupParameters")->isEnabled(), ticked);
    EXPECT_EQ(m.Snum, ticked ? 1 : 0);
  }
}

// Typed, a size that overflows is refused with a message and the box keeps its text; run
// as a procedure on a text written from code, the failure goes to the caller.
TEST_F(AprioriSizeTest, AnOverflowingSizeIsRefusedWhenTypedAndGoesToTheCallerOfTheProcedure) {
  FocusDriver focus(main());
  const QString before = sample::Text(MainCtl::txtAprioriMeanSize);
  op->clear();
  focus.enter("txtAprioriMeanSize");
  // 1e999 is beyond the largest double, about 1.8e308, so the text cannot be converted to a
  // number.
  focus.type("1e999");
  focus.leave();
  // The refusal is a prompt to the operator, not an error report; the two are recorded separately.
  EXPECT_EQ(reports().size(), 0u);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("The a'priori mean size takes a size in micrometres"))
      << op->asked()[0].text.toStdString();
  EXPECT_EQ(sample::Text(MainCtl::txtAprioriMeanSize), before);
  // Text written from code skips the check made on typing, so the overflow is met inside the
  // procedure and thrown to its caller.
  sample::SetText(MainCtl::txtAprioriMeanSize, "1e999");
  EXPECT_THROW(txtAprioriMeanSize_LostFocus(), rt::RuntimeError);
}

// ---- the size options at run start ----

TEST_F(AprioriSizeTest, TheAutomaticCorrectionIsOfferedByTheUsersRights) {
  // The rights are sums of powers of two. 12, 32 and 64 show option 3 while 1 and 7 hide it, so
  // the 4 contained in both 12 and 7 does not decide.
  struct Case {
    int32_t rights;
    bool shown;
  } cases[] = {{4 + 8, true}, {64, true}, {1, false}, {1 + 2 + 4, false}, {32, true}};
  for (const Case& c : cases) {
    gUserPriviledges = c.rights;
    EXPECT_EQ(!option(3)->isHidden(), c.shown) << c.rights;
    dialog().unload();  // the next look loads it again under the new rights
  }
}

TEST_F(AprioriSizeTest, AKnownSizeNeedsBothBoxesFilled) {
  frmZpSizeOptions& f = dialog();
  EXPECT_EQ(f.caption(), "Zeta potential measurement, size info");
  f.ctl<QLineEdit>("txtSize")->setText("0.4");
  option(2)->setChecked(true);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, " Enter median size and stdev, then make this choice again");
  EXPECT_EQ(op->asked()[0].title, "Zeta Potential info");
  EXPECT_EQ(op->asked()[0].style, prompts::OKOnly | prompts::Information);
  // The refused option has to be cleared: checking a radio button that is already checked signals
  // nothing, so the operator could not make the choice again.
  EXPECT_FALSE(option(2)->isChecked());
  EXPECT_TRUE(ui::Forms::isLoaded<frmZpSizeOptions>());

  f.ctl<QLineEdit>("txtStDev")->setText("");  // emptied, no longer the blank it starts with
  option(2)->setChecked(true);
  EXPECT_FALSE(ui::Forms::isLoaded<frmZpSizeOptions>());
  EXPECT_EQ(text("txtAprioriMeanSize"), "0.4");
  // The emptied deviation is carried over as it stands, not turned into 0.
  EXPECT_EQ(text("txtAprioriStDev"), "");
  EXPECT_TRUE(frameShown());
  EXPECT_TRUE(menuItem()->isChecked());
  EXPECT_FALSE(menuItem()->isEnabled());
}

TEST_F(AprioriSizeTest, SmallParticlesFillTheSizes) {
  // Hidden first, so that the shown frame below is the work of the choice.
  sample::SetVisible(MainCtl::FraApriori, false);
  option(1)->setChecked(true);
  EXPECT_FALSE(ui::Forms::isLoaded<frmZpSizeOptions>());
  EXPECT_EQ(text("txtAprioriMeanSize"), "0.1");
  EXPECT_EQ(text("txtAprioriStDev"), "0.3");
  EXPECT_TRUE(frameShown());
  EXPECT_FALSE(menuItem()->isEnabled());
}

TEST_F(AprioriSizeTest, AutomaticCorrectionsChangeOnlyTheLastElectroacousticGrid) {
  struct Case {
    std::vector<int32_t> params;  // rows 1..
    // 0 means row 0 itself, not "no row". The check below starts at k = 0, so with attenuation
    // alone row 0 is expected to take the range from 3.3 to 10.
    int changed;                  // the row that takes the range
  } cases[] = {{{GridParam::Attenuation, GridParam::CVI}, 2},
               {{GridParam::CVI, GridParam::Attenuation, GridParam::CVI}, 3},
               {{GridParam::Attenuation}, 0},
               // A count past the table's four rows stops at row 4.
               {{GridParam::CVI, GridParam::CVI, GridParam::Attenuation, GridParam::CVI, GridParam::CVI}, 4}};
  for (const Case& c : cases) {
    m = MeasurementProtocol{};
    m.Snum = int16_t(c.params.size());
    // The last case has five params and Snum 5, but the table ends at row 4, so filling stops
    // there.
    for (int k = 1; k <= std::min<int>(m.Snum, 4); ++k) {
      GridDef(k).param = c.params[k - 1];
      GridDef(k).flo = 1;
      GridDef(k).fhi = 2;
      GridDef(k).fnum = 7;
    }
    // A full copy, so that the rows which must not change are compared in all their compared
    // fields, not just the three set above.
    const MeasurementProtocol before = m;
    const bool menuEnabled = menuItem()->isEnabled();
    option(3)->setChecked(true);
    EXPECT_FALSE(ui::Forms::isLoaded<frmZpSizeOptions>());
    for (int k = 0; k <= 4; ++k) {
      if (k == c.changed) {
        EXPECT_EQ(GridDef(k).flo, 3.3f) << k;
        EXPECT_EQ(GridDef(k).fhi, 10.0f) << k;
        EXPECT_EQ(GridDef(k).fnum, 4) << k;
      } else {
        EXPECT_EQ(GridDef(k), before.GridDef(k)) << k;
      }
    }
    // Both sizes are "0" and the frame is shown all the same, unlike the rule run on leaving a
    // size box. The menu item also keeps its state here, where options 1 and 2 disable it.
    EXPECT_EQ(text("txtAprioriMeanSize"), "0");
    EXPECT_EQ(text("txtAprioriStDev"), "0");
    EXPECT_TRUE(frameShown());
    EXPECT_EQ(menuItem()->isEnabled(), menuEnabled);
  }
}

}  // namespace
