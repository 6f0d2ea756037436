/*
 * Drives the options dialog through its own boxes and buttons, then compares the current masks,
 * the stored settings and the number of main-window configurations. The fixture makes five masks
 * current before it asks for the form, so a freshly loaded dialog starts from them. Box n stands
 * for bit 1 << n of its tab's mask; edits stay in the dialog until OK or Apply rebuilds the masks
 * from the boxes. Prompts go to the scripted operator, whose answer has to be queued before the
 * step that asks. The last tests cover keyboard tab switching and the geometry in twips.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <algorithm>

#include "core/CoreState.h"
#include "core/OptionBits.h"
#include "core/SettingsKeys.h"
#include "main/MainConfiguration.h"
#include "main/OptionMasks.h"
#include "main/frmOptions.h"
#include "platform/Events.h"
#include "platform/Form.h"
#include "platform/Settings.h"
#include "support/Fixture.h"

namespace {

QString Stored(const QString& key) { return settings::GetSetting("Ostrel_meas", "Configuration", key, "<none>"); }

// isHidden() reads the widget's own flag. isVisible() would also be false for a box whose frame or
// dialog is not on screen.
bool Shown(const QWidget* w) { return !w->isHidden(); }
// Measured against the direct parent, so a disabled frame further up does not make the box itself
// count as disabled.
bool Enabled(const QWidget* w) { return w->isEnabledTo(w->parentWidget()); }

class CountedConfiguration final : public MainConfiguration {
 public:
  // Counting instead of configuring lets a test tell no call, one call and a repeated call apart
  // without a main window.
  void configureForm() override { ++runs; }
  int runs = 0;
};

}  // namespace

class OptionsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The installed pointer refers to a member of this fixture, so TearDown has to take it back
    // before the fixture is destroyed.
    InstallMainConfiguration(&configured);
  }
  // The forms are unloaded while the counter is still installed; after that the pointer is cleared
  // and the base class cleans up.
  void TearDown() override {
    ui::Forms::unloadAll();
    InstallMainConfiguration(nullptr);
    AppTest::TearDown();
  }
  // The masks must be set before get(), which may load the form. If the dialog is already loaded,
  // get() returns that same form and just the current masks change.
  frmOptions& open(const OptionMaskSet& masks) {
    SetCurrentOptionMasks(masks);
    return ui::Forms::get<frmOptions>();
  }
  // Compares text rather than numbers, because the sign blank that SignedText writes is part of
  // the stored form.
  void expectStored(const OptionMaskSet& want) {
    for (int tab = 0; tab < kOptionTabCount; ++tab)
      EXPECT_EQ(Stored(OptionSettingsKey(tab)), SignedText(want[size_t(tab)])) << OptionSettingsKey(tab).toStdString();
  }
  CountedConfiguration configured;
};

// In the second mask, opening clears 0x2, 0x200, 0x1000 and 0x2000 and sets 0x400. For -1 this
// gives 0x7FFF & ~0x3202 = 0x4DFD, which already contains 0x400. Bits above a tab's last box are
// dropped, so INT32_MIN, which is the sign bit alone, becomes 0.
TEST_F(OptionsTest, OkAtOnceStoresTheBoxesWithForcedBitsAndWithoutBitsAboveTheLastBox) {
  const struct {
    const char* what;
    // Masks run in tab order: Startup, User, Security, ShutDown, Test.
    OptionMaskSet stored;
    OptionMaskSet want;
  } cases[] = {
      {"forced user bits", {0, 0x2 | 0x1000 | 0x2000, 0, 0, 0}, {0, 0x400, 0, 0, 0}},
      {"hidden boxes keep their bits",
       {OptionBits::Startup::TallMainWindow | OptionBits::Startup::QualityControl, 0x400,
        OptionBits::Security::BuretteIgnoreReplies, 0x7FF, OptionBits::Test::Unused10},
       {0x420, 0x400, 0x400, 0x7FF, 0x400}},
      {"bits above the last box", {0x2000 | 0x1, 0x8000 | 0x4000, 0x800 | 0x1, 0x800, 0x1000 | 0x1},
       {0x1, 0x4400, 0x1, 0, 0x1}},
      {"negative masks", {0, -1, INT32_MIN, -1, -1}, {0, 0x7FFF & ~0x3202, 0, 0x7FF, 0x7FF}},
      // 3648 = 0x40 | 0x200 | 0x400 | 0x800; the forced clear of 0x200 leaves 3136.
      {"defaults (last, for the stored text below)", {576, 3648, 0, 0, 0}, {576, 3136, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // MasksOnOpening has to give the same result without a form as the dialog gives after OK.
    EXPECT_EQ(MasksOnOpening(c.stored), c.want);
    configured.runs = 0;
    // OK unloaded the form in the previous pass, so this loads a new one from the new masks.
    frmOptions& f = open(c.stored);
    ui::press(f.ctl<QPushButton>("cmdOK"));
    EXPECT_EQ(CurrentOptionMasks(), c.want);
    expectStored(c.want);
    EXPECT_EQ(configured.runs, 1);
    EXPECT_FALSE(ui::Forms::isLoaded<frmOptions>());
  }
  // Reads what the last case left in the settings, so the order of the cases matters here.
  EXPECT_EQ(Stored("Options User"), " 3136");  // signed text: one leading blank
  EXPECT_TRUE(op->asked().empty());
}

// Startup: 576 = 0x240; clearing box 6 leaves 0x200 and ticking box 10 adds 0x400, giving 0x600.
// User: 3648 loses the forced 0x200 and becomes 3136, then box 14 adds 0x4000. Test: box 1 gives
// 0x2.
TEST_F(OptionsTest, OkAndApplyRebuildTheMasksFromTheBoxes) {
  for (const bool apply : {false, true}) {
    SCOPED_TRACE(apply ? "Apply" : "OK");
    configured.runs = 0;
    frmOptions& f = open({576, 3648, 0, 0, 0});
    f.optionBox(TabStartup, 6)->setChecked(false);                    // Demo Mode
    f.optionBox(TabStartup, 10)->setChecked(true);                    // a hidden box counts too
    f.optionBox(TabUser, 14)->setChecked(true);                       // CVI background
    f.optionBox(TabTest, 1)->setChecked(true);                        // Exit on Startup
    const OptionMaskSet want = {0x600, 3136 | 0x4000, 0, 0, 0x2};
    ui::press(f.ctl<QPushButton>(apply ? "cmdApply" : "cmdOK"));
    EXPECT_EQ(CurrentOptionMasks(), want);
    expectStored(want);
    EXPECT_EQ(configured.runs, 1);
    // The two buttons store alike and differ in that Apply leaves the dialog loaded.
    EXPECT_EQ(ui::Forms::isLoaded<frmOptions>(), apply);
    // Needed after Apply: the loaded form would otherwise be reused with the boxes of the previous
    // pass.
    ui::Forms::unloadAll();
  }
}

TEST_F(OptionsTest, CancelOrTheCloseBoxChangesNothing) {
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cancel");
    // 3648 still holds 0x200, which opening clears. Finding it unchanged afterwards shows that the
    // forced bits also stay inside the dialog until OK or Apply.
    const OptionMaskSet before = {576, 3648, 0x400, 0, 0};
    frmOptions& f = open(before);
    f.optionBox(TabStartup, 6)->setChecked(false);
    f.optionBox(TabUser, 0)->setChecked(true);
    if (closeBox)
      f.close();
    else
      ui::press(f.ctl<QPushButton>("cmdCancel"));
    EXPECT_FALSE(ui::Forms::isLoaded<frmOptions>());
    EXPECT_EQ(CurrentOptionMasks(), before);
    // Absent keys prove that nothing was written, not even the old values again.
    EXPECT_EQ(Stored("Options Startup"), "<none>");
    EXPECT_EQ(Stored("Options User"), "<none>");
    EXPECT_EQ(configured.runs, 0);
  }
}

// Esc is Cancel: the boxes changed are dropped and the hidden tabs' bits stay as stored.
TEST_F(OptionsTest, EscapeIsCancel) {
  const OptionMaskSet before = {576, 3648, 0x400, 0x3, 0};
  // The dialog is loaded and shown first, so open() below swaps the masks under it and returns the
  // same form.
  frmOptions::showFromMenu();
  frmOptions& f = open(before);
  f.optionBox(TabUser, 0)->setChecked(true);
  // The key goes to a box and not to the form, so Esc has to work from the control that has the
  // focus.
  QTest::keyClick(f.optionBox(TabUser, 0), Qt::Key_Escape);
  EXPECT_FALSE(ui::Forms::isLoaded<frmOptions>());
  EXPECT_EQ(CurrentOptionMasks(), before);
  EXPECT_EQ(Stored("Options User"), "<none>");
  EXPECT_EQ(configured.runs, 0);
  // OK keeps the bits of the hidden tabs.
  frmOptions& again = open(before);
  ui::press(again.ctl<QPushButton>("cmdOK"));
  // Hidden tabs still own boxes: box 10 of Security carries 0x400 through the rebuild, and boxes 0
  // and 1 of ShutDown carry 0x3.
  EXPECT_EQ(CurrentOptionMasks()[TabSecurity], 0x400);
  EXPECT_EQ(CurrentOptionMasks()[TabShutDown], 0x3);
}

TEST_F(OptionsTest, OnlineMeasurementsRule) {
  using namespace OptionBits::Startup;
  // The rule is tested first as a plain function: on means warn and enable the dependents, off
  // means clear them silently.
  EXPECT_TRUE(OnlineMeasurementsRule(true).warn);
  EXPECT_TRUE(OnlineMeasurementsRule(true).enableDependents);
  EXPECT_FALSE(OnlineMeasurementsRule(false).warn);
  EXPECT_TRUE(OnlineMeasurementsRule(false).clearDependents);

  // Opened with the option set: the warning comes while the dialog opens.
  {
    // Queued before open(), since the warning is raised during loading and needs its answer there.
    op->answer(prompts::OK);
    frmOptions& f = open({OnlineMeasurements | ContinuousTemperatureControl | AutoStart, 0, 0, 0, 0});
    ASSERT_EQ(op->asked().size(), 1u);
    EXPECT_EQ(op->asked()[0].text, kOnlineDatabaseWarning);
    EXPECT_EQ(op->asked()[0].style, prompts::Exclamation | prompts::OKOnly);
    // Boxes 1 and 3 depend on box 2, the online option itself.
    for (int box : {1, 3}) {
      EXPECT_TRUE(Enabled(f.optionBox(TabStartup, box))) << box;
      EXPECT_TRUE(f.optionBox(TabStartup, box)->isChecked()) << box;
    }
    f.optionBox(TabStartup, 2)->setChecked(false);
    for (int box : {1, 3}) {
      EXPECT_FALSE(Enabled(f.optionBox(TabStartup, box))) << box;
      EXPECT_FALSE(f.optionBox(TabStartup, box)->isChecked()) << box;
    }
    ui::press(f.ctl<QPushButton>("cmdOK"));
    // Unticking box 2 cleared both dependents as well, so none of the three bits is left.
    EXPECT_EQ(gOptionsStartup, 0);
  }
  op->clear();

  // Opened with it clear: Continuous Temperature Control is enabled and keeps its bit;
  // ticking the option warns, other Startup boxes ask nothing.
  {
    frmOptions& f = open({ContinuousTemperatureControl, 0, 0, 0, 0});
    EXPECT_TRUE(op->asked().empty());
    // Opening with the option clear differs from unticking it: the dependent box 3 stays enabled
    // and ticked.
    EXPECT_TRUE(Enabled(f.optionBox(TabStartup, 3)));
    EXPECT_TRUE(f.optionBox(TabStartup, 3)->isChecked());
    f.optionBox(TabStartup, 4)->setChecked(true);
    EXPECT_TRUE(op->asked().empty());
    op->answer(prompts::OK);
    f.optionBox(TabStartup, 2)->setChecked(true);
    EXPECT_EQ(op->asked().size(), 1u);
    ui::press(f.ctl<QPushButton>("cmdOK"));
    EXPECT_EQ(gOptionsStartup, OnlineMeasurements | ContinuousTemperatureControl | PresetSample);
    EXPECT_EQ(op->unscripted(), 0);
  }
}

TEST_F(OptionsTest, CtrlTabSelectsTheNextTabFromAnyControl) {
  frmOptions::showFromMenu();
  frmOptions& f = ui::Forms::get<frmOptions>();
  frmOptions::showFromMenu();  // a second showing only brings it forward
  EXPECT_EQ(&ui::Forms::get<frmOptions>(), &f);
  auto* tabs = f.ctl<QTabBar>("tbsOptions");
  // True when the frame of the given tab is shown and the other frames are hidden, so two
  // overlapping frames would fail.
  auto frameShown = [&](int tab) {
    for (int i = 0; i < kOptionTabCount; ++i)
      if (Shown(f.ctl<QGroupBox>("fraSample1", i)) != (i == tab)) return false;
    return true;
  };
  ASSERT_EQ(tabs->currentIndex(), TabUser);
  EXPECT_TRUE(frameShown(TabUser));

  // The empty Security and ShutDown tabs are hidden and skipped; Test wraps round to Startup.
  QWidget* targets[] = {&f, tabs, f.ctl<QPushButton>("cmdOK"), f.optionBox(TabUser, 0)};
  // Starting from User: Test, then Startup by wrapping, then User, then Test again.
  const int wanted[] = {TabTest, TabStartup, TabUser, TabTest};
  for (int i = 0; i < 4; ++i) {
    // The key is sent to the form, the tab strip, a button and a box in turn, so no control may
    // swallow it.
    QTest::keyClick(targets[i], Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), wanted[i]) << targets[i]->objectName().toStdString();
    EXPECT_TRUE(frameShown(wanted[i]));
  }
  ASSERT_EQ(tabs->currentIndex(), TabTest);

  const Qt::KeyboardModifiers others[] = {Qt::ControlModifier | Qt::ShiftModifier, Qt::ControlModifier | Qt::AltModifier};
  // Ctrl+Shift+Tab and Ctrl+Alt+Tab must leave the tab alone, and so must Ctrl+Right from a box.
  for (auto mods : others) QTest::keyClick(&f, Qt::Key_Tab, mods);
  QTest::keyClick(f.optionBox(TabStartup, 2), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(tabs->currentIndex(), TabTest);
}

TEST_F(OptionsTest, LayoutAsDesigned) {
  frmOptions& f = open({0, 0, 0, 0, 0});
  const QRect g = ui::twipsGeometry(&f);
  EXPECT_EQ(f.caption(), "Options");
  EXPECT_EQ(g.width(), 4410);
  EXPECT_EQ(g.y(), 0);
  // The mouse reaches all three buttons, side by side below the tab strip.
  int left = 0;
  for (const char* name : {"cmdOK", "cmdCancel", "cmdApply"}) {
    const QRect b = ui::twipsGeometry(f.ctl<QPushButton>(name));
    EXPECT_LT(b.right(), g.width()) << name;
    // Starting to the right of the previous button's right edge rules out overlap and fixes the
    // order.
    EXPECT_GT(b.x(), left) << name;
    left = b.right();
  }

  auto* tabs = f.ctl<QTabBar>("tbsOptions");
  const char* captions[] = {"Startup", "Preferences", "Security", "ShutDown", "Test"};
  ASSERT_EQ(tabs->count(), kOptionTabCount);
  for (int i = 0; i < kOptionTabCount; ++i) {
    EXPECT_EQ(tabs->tabText(i), captions[i]);
    EXPECT_FALSE(tabs->tabToolTip(i).isEmpty());
    // The frames share one rectangle, so changing the tab swaps them in place.
    EXPECT_EQ(ui::twipsGeometry(f.ctl<QGroupBox>("fraSample1", i)), QRect(240, 480, 3900, 4635));
  }
  EXPECT_EQ(tabs->tabToolTip(TabTest), "Set options for testing System");
  for (int i = 0; i < kOptionTabCount; ++i)
    EXPECT_EQ(tabs->isTabVisible(i), i != TabSecurity && i != TabShutDown) << tabs->tabText(i).toStdString();

  // Hidden boxes keep their places in the column.
  const QRect box0 = ui::twipsGeometry(f.optionBox(TabStartup, 0));
  // 3500 twips may not be a whole number of pixels, so the expected width takes the same round
  // trip through pixels.
  EXPECT_EQ(box0.width(), ui::toTwips(ui::toPixels(3500)));
  for (int box = 1; box <= OptionBits::Startup::LastBox; ++box)
    EXPECT_EQ(ui::twipsGeometry(f.optionBox(TabStartup, box)).y(), box0.y() + box * box0.height()) << box;

  const struct {
    int tab;
    std::vector<int> shown;
  } visible[] = {{TabStartup, {2, 3, 4, 6, 7, 8, 9}},
                 {TabUser, {0, 2, 3, 4, 5, 6, 7, 8, 11, 14}},
                 {TabSecurity, {}},
                 {TabShutDown, {}},
                 {TabTest, {0, 1, 2}}};
  // Checks both directions: listed boxes are shown and unlisted ones are hidden. An empty list
  // means the whole tab is hidden.
  for (const auto& v : visible)
    for (int box = 0; box <= OptionLastBox(v.tab); ++box) {
      const bool want = std::find(v.shown.begin(), v.shown.end(), box) != v.shown.end();
      EXPECT_EQ(Shown(f.optionBox(v.tab, box)), want) << v.tab << " box " << box;
    }
  EXPECT_EQ(f.optionBox(TabStartup, 9)->text(), "LogIn automatically as User");
  EXPECT_EQ(f.optionBox(TabUser, 11)->toolTip(), "Using SOP makes operation by technician much simpler");
  EXPECT_EQ(f.optionBox(TabTest, 2)->text(), "Display SP startup in DOS window");
}
