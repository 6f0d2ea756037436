/*
 * Runs the ui window layer from building a form out of tables to destroying it, and checks what an
 * operator or a handler would notice. DemoForm supplies a window with controls and menus for the
 * build and event tests; handlers wired with ui::onClick, onChange and their relatives write to a
 * Log or a counter, which is compared after code or simulated input has acted on a control. The
 * frmLife tests go through ui::Forms, which creates the window itself, so window and test share
 * the global gCounts, and the fixture resets it and unloads everything. The focus tests need a
 * shown, active window, and their fixture sets the first focus before wiring, so that the log
 * starts empty.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Form.h"
#include "support/RaisedError.h"

// Readable failures for the logs of events.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using ui::ControlSpec;
using ui::Kind;

namespace {

// A small window in the shape of the program's: a frame with an option-button array, a
// status-box array, loose controls and a menu.
std::vector<ControlSpec> demoTable() {
  // A row gives kind, name, caption, left, top, width and height in twips, then the array index
  // and the container. An index of -1 means the control is no array element, as the rejected
  // tables further down write it out. The optGap rows are out of order on purpose: element 1
  // stands before element 0 and before the frame that holds it, so the builder is tested on tables
  // whose rows refer forward.
  return {
      {Kind::OptionButton, "optGap", "2 mm", 120, 600, 1200, 255, 1, "fraGap"},  // before its frame
      {Kind::Frame, "fraGap", "Gap", 300, 1500, 3000, 1500},
      {Kind::OptionButton, "optGap", "1 mm", 120, 300, 1200, 255, 0, "fraGap"},
      {Kind::CommandButton, "cmdRun", "&Run", 120, 120, 1215, 620},
      {Kind::TextBox, "txtTitle", "untitled", 1500, 120, 2000, 285},
      {Kind::CheckBox, "chkAuto", "Auto", 120, 3200, 1500, 255},
      {Kind::Frame, "Frame", "first", 3500, 1500, 2000, 1500, 0},
      {Kind::ComboBox, "cmbStatus", "", 100, 200, 1500, 315, 4, "Frame(0)"},
      {Kind::DropDownList, "cmbUnit", "", 3500, 3200, 1500, 315},
      {Kind::Label, "lblNote", "<5 um", 120, 3600, 3000, 255},
      {Kind::Timer, "Timer1"},
      {Kind::StatusBar, "StatusBar"},
  };
}

// A row gives name, caption and parent menu. A parent has to stand above its children, because
// buildMenus raises an error for a parent it has not met yet; for controls the order is free. The
// caption "-" makes a separator. mnuHelp has no children, which makes it a command on the menu bar
// itself.
std::vector<ui::MenuSpec> demoMenus() {
  return {
      {"mnuTools", "&Tools"},
      {"mnuTOptions", "&Options", "mnuTools"},
      {"mnuTSep1", "-", "mnuTools"},
      {"mnuTDbUtilities", "DataBase Utilities", "mnuTools"},
      {"mnuTDbUpdate", "&Update", "mnuTDbUtilities"},
      {"mnuHelp", "&Help"},
  };
}

// Builds both tables in the constructor, so a test that declares one as a local gets a fresh
// window with known contents and loses it at the end of its scope. It stays outside the ui::Forms
// collection, and two of them can exist side by side, as the press and guard tests need.
class DemoForm : public ui::Form {
 public:
  DemoForm() : Form("frmDemo") {
    build(demoTable());
    buildMenus(demoMenus());
  }
};

// Counts what its handlers see.
struct Log {
  // Kept in the order of running; the tests compare the whole list, so an extra, missing or
  // swapped event fails as well.
  QStringList events;
  void operator()(const QString& e) { events << e; }
};

}  // namespace

// ---- the window builder ----

TEST(FormBuild, PlacesControlsFromTheTable) {
  DemoForm f;
  EXPECT_EQ(f.objectName(), "frmDemo");

  // Twips to pixels, 15 to one; a container's controls sit relative to it.
  auto* run = f.ctl<QPushButton>("cmdRun");
  // 120 / 15 = 8 for left and top, 1215 / 15 = 81, and 620 / 15 = 41.33, which becomes 41.
  EXPECT_EQ(run->geometry(), QRect(8, 8, 81, 41));
  // A control without a container belongs to the client area, not to the form itself, so that its
  // top is counted from below the menu bar.
  EXPECT_EQ(run->parentWidget(), f.client());
  // The way back starts from pixels, so the 620 twips of the table return as 41 * 15 = 615.
  EXPECT_EQ(ui::twipsGeometry(run), QRect(120, 120, 1215, 615));  // rounded to whole pixels
  auto* frame = f.ctl<QGroupBox>("fraGap");
  auto* second = f.ctl<QRadioButton>("optGap", 1);
  EXPECT_EQ(second->parentWidget(), frame);
  // Counted from the frame's corner: 120 / 15 = 8, 600 / 15 = 40, 1200 / 15 = 80 and 255 / 15 =
  // 17. The frame's own 300 and 1500 twips do not enter.
  EXPECT_EQ(second->geometry(), QRect(8, 40, 80, 17));
  // A container that is itself an array element is named with its index, here "Frame(0)" in the
  // table.
  EXPECT_EQ(f.ctl<QComboBox>("cmbStatus", 4)->parentWidget(), f.ctl<QGroupBox>("Frame", 0));

  // Captions, control arrays and names that findChild knows.
  EXPECT_EQ(run->text(), "&Run");
  EXPECT_EQ(f.ctl<QLineEdit>("txtTitle")->text(), "untitled");
  // Ascending, although the table lists element 1 first.
  EXPECT_EQ(f.indices("optGap"), QList<int>({0, 1}));
  EXPECT_TRUE(f.indices("cmdRun").isEmpty());
  // An array element carries its index in its object name, so findChild needs "optGap(0)" where
  // ctl takes the name and the number apart.
  EXPECT_EQ(f.findChild<QRadioButton*>("optGap(0)"), f.ctl<QRadioButton>("optGap", 0));
  EXPECT_EQ(f.findChild<QPushButton*>("cmdRun"), run);
  EXPECT_EQ(f.findChild<clk::Timer*>("Timer1"), f.ctl<clk::Timer>("Timer1"));
  EXPECT_TRUE(f.ctl<QStatusBar>("StatusBar"));
  // A label never reads its caption as markup.
  EXPECT_EQ(f.ctl<QLabel>("lblNote")->textFormat(), Qt::PlainText);
}

// The test entry sets the program's font as the program does.
TEST(FormBuild, DesignFontIsTheProgramsAndTheDesignsFaceNameResolvesToIt) {
  // QFontInfo reports the font that was really chosen, while QFont only repeats the request; a
  // missing font would go unnoticed with the latter.
  const QFontInfo app(QApplication::font());
  EXPECT_EQ(app.family(), "Liberation Sans") << "fonts-liberation2 is not installed";
  EXPECT_EQ(app.pixelSize(), 11);
  // Both results fit 96 pixels to 72 points: 8 * 96 / 72 = 10.67 gives 11, and 11 * 96 / 72 =
  // 14.67 gives 15. The same scale gives the 15 twips to a pixel used by the geometry.
  EXPECT_EQ(ui::designPixels(8), 11);
  EXPECT_EQ(ui::designPixels(11), 15);
  // The face named here must resolve to the program's family, whatever the size asked for.
  QFont named("MS Sans Serif");
  named.setPixelSize(15);
  EXPECT_EQ(QFontInfo(named).family(), app.family());
  DemoForm f;
  EXPECT_EQ(QFontInfo(f.ctl<QPushButton>("cmdRun")->font()).pixelSize(), 11);
}

TEST(FormBuild, KeepOnScreenMovesAWindowTheLeastIntoTheScreen) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget probe(nullptr, Qt::Window);
  probe.resize(200, 100);
  // winId() creates the native window, so that the margins of its frame can be counted without
  // showing the probe.
  probe.winId();
  const QSize frame = probe.frameGeometry().size();
  // The largest corner at which a frame of the probe's size still fits: at maxX its right edge
  // lies on the edge of the area. A corner 25 pixels further right is expected to come back by
  // exactly 25.
  const int maxX = area.width() - frame.width(), maxY = area.height() - frame.height();
  // Corners of the frame, relative to the screen's available area.
  const struct {
    QPoint at;
    // The height is 100 for every case, as for the probe. The last case is 100 pixels wider than
    // the area, so no position fits it and the left edge takes precedence over the right.
    int width;
    QPoint want;
  } cases[] = {
      {{10, 20}, 200, {10, 20}},                      // inside: stays
      {{-9, 30}, 200, {0, 30}},                       // left of or above the area: in at its edge
      {{40, -9}, 200, {40, 0}},
      {{maxX + 25, maxY + 1}, 200, {maxX, maxY}},     // right of or below it: back to its edge
      {{maxX, maxY}, 200, {maxX, maxY}},              // touching the edges: stays
      {{-50, -50}, area.width() + 100, {0, 0}},       // wider than the area: its left edge shows
  };
  for (const auto& c : cases) {
    QWidget w(nullptr, Qt::Window);
    w.resize(c.width, 100);
    // For a window, move() places the corner of the frame, not of the contents, so this matches
    // the frameGeometry() read back after show().
    w.move(area.topLeft() + c.at);
    ui::keepOnScreen(&w);  // before the window is shown, as the windows place themselves
    w.show();
    EXPECT_EQ(w.frameGeometry().topLeft(), area.topLeft() + c.want) << c.at.x() << "," << c.at.y();
  }
}

TEST(FormBuild, MissingOrWrongControlsRaiseTheirErrors) {
  DemoForm f;
  struct Case {
    const char* name;
    // -1 stands for a call without an index.
    int index;
    int err;
  };
  const Case cases[] = {
      {"cmdNothing", -1, rt::ErrObjectVariable},
      {"cmdNothing", 0, rt::ErrObjectVariable},
      {"optGap", 7, rt::ErrSubscript},
      {"optGap", -1, rt::ErrSubscript},        // an array needs its index
      {"cmdRun", 0, rt::ErrTypeMismatch},      // not an array
      {"txtTitle", -1, rt::ErrTypeMismatch},   // asked for as a button below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
    // RaisedError runs the call and returns the number of the error it raised. The number matters,
    // not just the failure: an unknown name, a wrong index and a wrong type are three different
    // errors.
    EXPECT_EQ(RaisedError([&] {
                // The two overloads are chosen here, so the row {"optGap", -1} asks for an array
                // by its bare name and does not look for an element -1.
                if (c.index < 0) f.ctl<QPushButton>(c.name);
                else f.ctl<QPushButton>(c.name, c.index);
              }),
              c.err);
  }
  // has() answers with a bool where ctl would raise an error for the same element.
  EXPECT_FALSE(f.has("optGap", 7));
  EXPECT_TRUE(f.has("optGap", 1));
}

TEST(FormBuild, RejectsTablesThatCannotBeBuilt) {
  // In order: a name used twice, an array element used twice, a name used both alone and as an
  // array, a container that no row defines, and a frame that names itself as its container.
  const std::vector<std::vector<ControlSpec>> bad = {
      {{Kind::Label, "lblA", "", 0, 0, 10, 10}, {Kind::Label, "lblA", "", 0, 0, 10, 10}},
      {{Kind::Label, "lblA", "", 0, 0, 10, 10, 0}, {Kind::Label, "lblA", "", 0, 0, 10, 10, 0}},
      {{Kind::Label, "lblA", "", 0, 0, 10, 10}, {Kind::Label, "lblA", "", 0, 0, 10, 10, 1}},
      {{Kind::Label, "lblA", "", 0, 0, 10, 10, -1, "fraNone"}},
      {{Kind::Frame, "fraA", "", 0, 0, 10, 10, -1, "fraA"}},
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(i);
    // A new form for each table, so that names left from one failed build cannot cause the failure
    // of the next.
    ui::Form f("frmBad");
    EXPECT_THROW(f.build(bad[i]), rt::RuntimeError);
  }
  DemoForm f;
  // A form can be built in several steps, but names stay unique across them: cmdRun already exists
  // from the first table.
  EXPECT_THROW(f.build({{Kind::CommandButton, "cmdRun", "", 0, 0, 10, 10}}), rt::RuntimeError);
  ui::Form m("frmMenus");
  // The parent is in the table but below its child, and that is enough to be rejected.
  EXPECT_THROW(m.buildMenus({{"mnuItem", "Item", "mnuLater"}, {"mnuLater", "Later", ""}}), rt::RuntimeError);
}

TEST(FormBuild, KindsBehaveAsTheClassicControls) {
  DemoForm f;
  auto* editable = f.ctl<QComboBox>("cmbStatus", 4);
  auto* list = f.ctl<QComboBox>("cmbUnit");
  EXPECT_TRUE(editable->isEditable());
  EXPECT_FALSE(list->isEditable());
  // Filling an empty list chooses nothing and keeps the typed text.
  editable->setEditText("typed");
  editable->addItems({"unknown", "installed"});
  list->addItems({"mm", "um"});
  EXPECT_EQ(editable->currentIndex(), -1);
  EXPECT_EQ(editable->currentText(), "typed");
  EXPECT_EQ(list->currentIndex(), -1);

  // Option buttons are exclusive within their container only.
  f.ctl<QRadioButton>("optGap", 0)->setChecked(true);
  f.ctl<QRadioButton>("optGap", 1)->setChecked(true);
  EXPECT_FALSE(f.ctl<QRadioButton>("optGap", 0)->isChecked());

  f.setCaption("Standard Operating Procedure");
  EXPECT_EQ(f.windowTitle(), "Standard Operating Procedure");
  // 8075 / 15 = 538.33 and 4100 / 15 = 273.33 become 538 and 273 pixels, which read back as 8070
  // and 4095 twips.
  f.setTwipsGeometry(0, 0, 8075, 4100);
  EXPECT_EQ(ui::twipsGeometry(&f), QRect(0, 0, 8070, 4095));
}

TEST(FormBuild, MenusAreFoundByName) {
  DemoForm f;
  QAction* tools = f.menu("mnuTools");
  EXPECT_EQ(f.findChild<QAction*>("mnuTools"), tools);
  ASSERT_TRUE(tools->menu());
  EXPECT_EQ(tools->text(), "&Tools");
  EXPECT_EQ(f.findChild<QAction*>("mnuTOptions"), f.menu("mnuTOptions"));
  EXPECT_TRUE(f.menu("mnuTSep1")->isSeparator());
  QAction* sub = f.menu("mnuTDbUtilities");
  // An assertion that ends the test, because the next line goes through the pointer.
  ASSERT_TRUE(sub->menu());
  EXPECT_TRUE(sub->menu()->actions().contains(f.menu("mnuTDbUpdate")));
  // Only the entries without a parent reach the bar, in the order of the table.
  EXPECT_EQ(f.menuBar()->actions(), QList<QAction*>({tools, f.menu("mnuHelp")}));
  EXPECT_THROW(f.menu("mnuNothing"), rt::RuntimeError);

  // The client area, where twips apply, starts below the menu bar.
  f.setTwipsGeometry(0, 0, 6000, 4500);
  // The form is not shown here, so the layout has to be carried out by hand before positions and
  // heights can be compared.
  f.layout()->activate();
  EXPECT_GT(f.menuBar()->height(), 0);
  // QRect::bottom() is y + height - 1, the last row inside, so the client area begins one row
  // further down. The status bar check below counts the same way.
  EXPECT_EQ(f.client()->y(), f.menuBar()->geometry().bottom() + 1);
  EXPECT_EQ(f.ctl<QStatusBar>("StatusBar")->geometry().bottom(), f.height() - 1);
}

TEST(FormBuild, LoadedElementsAreHiddenCopiesThatTheArrayHandlerReaches) {
  DemoForm f;
  QList<int> clicked;
  // Wired by array name while element 5 does not exist yet; an element loaded later has to report
  // to the same handler with its own index.
  ui::onClick(&f, "cmbStatus", [&](int i) { clicked << i; });
  // Element 4 is the only one to copy from, so the parent and the geometry checked below are its
  // own. The copy therefore lies exactly on top of it until somebody moves it.
  auto* added = qobject_cast<QComboBox*>(f.loadElement("cmbStatus", 5));
  ASSERT_TRUE(added);
  EXPECT_EQ(f.ctl<QComboBox>("cmbStatus", 5), added);
  // isVisible() would be false for any control of a form that is not shown; isHidden() tells that
  // this one was hidden itself.
  EXPECT_TRUE(added->isHidden());
  EXPECT_EQ(added->parentWidget(), f.ctl<QGroupBox>("Frame", 0));
  EXPECT_EQ(added->geometry(), f.ctl<QComboBox>("cmbStatus", 4)->geometry());
  EXPECT_THROW(f.loadElement("cmbStatus", 5), rt::RuntimeError);
  added->addItems({"a", "b"});
  // Adding entries chooses nothing, so the single 5 in the list comes from this choice.
  added->setCurrentIndex(1);
  EXPECT_EQ(clicked, QList<int>({5}));
}

// ---- events of values ----

TEST(EventsValue, CheckBoxClickRunsOnceOnRealChanges) {
  DemoForm f;
  auto* chk = f.ctl<QCheckBox>("chkAuto");
  int clicks = 0;
  ui::onClick(chk, [&] { ++clicks; });
  // A change made by code runs Click just as one made by the operator does. Code that fills a
  // window has to hold an InitGuard when that is not wanted.
  chk->setChecked(true);
  EXPECT_EQ(clicks, 1);
  chk->setChecked(true);
  EXPECT_EQ(clicks, 1);
  // isChecked() is true for the checked and for the grey state, so toggled() stays silent between
  // them. The handler must follow the check state to see this change.
  chk->setCheckState(Qt::PartiallyChecked);  // the grey value is a value too
  EXPECT_EQ(clicks, 2);
  chk->click();  // the operator
  EXPECT_EQ(clicks, 3);
}

TEST(EventsValue, OptionButtonsClickWhenTheyBecomeChecked) {
  DemoForm f;
  QList<int> clicked;
  // The handler of an array gets the index of the element that became checked, not of the one that
  // lost its mark.
  ui::onClick(&f, "optGap", [&](int i) { clicked << i; });
  f.ctl<QRadioButton>("optGap", 1)->setChecked(true);
  f.ctl<QRadioButton>("optGap", 1)->setChecked(true);
  f.ctl<QRadioButton>("optGap", 0)->setChecked(true);  // unchecks 1: no Click for it
  EXPECT_EQ(clicked, QList<int>({1, 0}));
}

TEST(EventsValue, SettingTheSameTextRunsNothing) {
  DemoForm f;
  auto* line = f.ctl<QLineEdit>("txtTitle");
  auto* combo = f.ctl<QComboBox>("cmbStatus", 4);
  // Not from a table, so it is no named control of the form; the client area owns it and deletes
  // it with the window.
  auto* plain = new QPlainTextEdit(f.client());
  struct Case {
    const char* what;
    // Attaches a handler to the control of the row; set assigns a text to that same control. The
    // three kinds can then run through one sequence of checks.
    std::function<void(ui::Handler)> wire;
    std::function<void(const QString&)> set;
  };
  const Case cases[] = {
      {"text box", [&](ui::Handler h) { ui::onChange(line, h); }, [&](const QString& t) { line->setText(t); }},
      {"combo box", [&](ui::Handler h) { ui::onChange(combo, h); }, [&](const QString& t) { combo->setEditText(t); }},
      {"multi-line", [&](ui::Handler h) { ui::onChange(plain, h); }, [&](const QString& t) { plain->setPlainText(t); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int changes = 0;
    // The handler keeps a reference to the counter of this pass. It works because every row has a
    // control of its own, which no later pass touches; a new row needs its own control too.
    c.wire([&] { ++changes; });
    c.set("abc");
    EXPECT_EQ(changes, 1);
    // QPlainTextEdit can signal textChanged although the text stayed the same, so onChange has to
    // compare texts and cannot just pass the signal on.
    c.set("abc");
    EXPECT_EQ(changes, 1);
    c.set("");
    EXPECT_EQ(changes, 2);
  }
}

TEST(EventsValue, ComboChoiceIsClickAndTypingIsChange) {
  DemoForm f;
  auto* combo = f.ctl<QComboBox>("cmbStatus", 4);
  combo->addItems({"not installed", "unknown", "installed"});
  Log log;
  ui::onClick(combo, [&] { log("Click"); });
  ui::onChange(combo, [&] { log("Change"); });
  // Choosing entry 2 also writes "installed" into the edit field, yet only Click may run; Change
  // is left for text that is typed, as two lines below.
  combo->setCurrentIndex(2);
  combo->setCurrentIndex(2);
  combo->setEditText("installed?");
  combo->clear();  // to no entry: neither
  EXPECT_EQ(log.events, QStringList({"Click", "Change"}));
}

TEST(EventsValue, ListAndScrollEvents) {
  ui::Form f("frmLists");
  // The caption of a tab strip holds its tabs, parted by a bar: "Size|Zeta" gives the two tabs
  // counted below.
  f.build({{Kind::ListBox, "lstSampleID", "", 0, 0, 1500, 1500},
           {Kind::HScrollBar, "hscData", "", 0, 1600, 1500, 255},
           {Kind::TabStrip, "TabStrip1", "Size|Zeta", 0, 2000, 1500, 300}});
  Log log;
  auto* list = f.ctl<QListWidget>("lstSampleID");
  list->addItems({"a", "b"});
  ui::onClick(list, [&] { log("list"); });
  ui::onChange(f.ctl<QScrollBar>("hscData"), [&] { log("scroll"); });
  // Wired once the tabs exist, so whatever selection came with building them is not logged.
  ui::onClick(f.ctl<QTabBar>("TabStrip1"), [&] { log("tab"); });
  list->setCurrentRow(1);
  // Row 1 is already the current one, so the log must hold "list" just once.
  list->setCurrentRow(1);
  f.ctl<QScrollBar>("hscData")->setValue(5);
  f.ctl<QTabBar>("TabStrip1")->setCurrentIndex(1);
  EXPECT_EQ(f.ctl<QTabBar>("TabStrip1")->count(), 2);
  EXPECT_EQ(log.events, QStringList({"list", "scroll", "tab"}));
}

// A menu-bar entry that is a command runs its handler as its menu opens, and the empty menu
// closes again: left open, unseen, it would take the operator's next click to close it.
TEST(EventsMenu, ACommandOnTheMenuBarLeavesNoMenuOpen) {
  DemoForm f;
  int runs = 0;
  ui::onClick(f.menu("mnuHelp"), [&] { ++runs; });
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  QMenu* help = f.menu("mnuHelp")->menu();
  // popup() returns at once, while exec() would wait for the operator. The handler has already run
  // when it returns, as the next line checks.
  help->popup(f.mapToGlobal(QPoint(0, 0)));  // as the menu bar opens it
  EXPECT_EQ(runs, 1);
  // Closing the menu may wait for the event loop; this turn gives it the chance before the menu's
  // state is read.
  QApplication::processEvents();
  EXPECT_FALSE(help->isVisible());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST(EventsPress, PressRunsTheOtherWindowsClickInsideTheCaller) {
  DemoForm a, b;
  Log log;
  ui::onClick(b.ctl<QPushButton>("cmdRun"), [&] { log("b.cmdRun_Click"); });
  ui::onClick(a.ctl<QPushButton>("cmdRun"), [&] {
    log("a before");
    // press() is a plain call: the handler in window b finishes before it returns, so its entry
    // lies between "a before" and "a after". A queued click would come after both.
    ui::press(b.ctl<QPushButton>("cmdRun"));
    log("a after");
  });
  b.ctl<QPushButton>("cmdRun")->hide();  // a hidden button can be pressed
  ui::press(a.ctl<QPushButton>("cmdRun"));
  EXPECT_EQ(log.events, QStringList({"a before", "b.cmdRun_Click", "a after"}));
  log.events.clear();
  // Hidden and disabled differ: a disabled button ignores press(), as it would ignore the
  // operator.
  b.ctl<QPushButton>("cmdRun")->setEnabled(false);
  ui::press(b.ctl<QPushButton>("cmdRun"));
  EXPECT_TRUE(log.events.isEmpty());
}

TEST(EventsGuard, InitGuardSilencesOnlyItsWindowWhileItLives) {
  DemoForm f, other;
  int mine = 0, theirs = 0;
  ui::onChange(f.ctl<QLineEdit>("txtTitle"), [&] { ++mine; });
  ui::onChange(other.ctl<QLineEdit>("txtTitle"), [&] { ++theirs; });
  {
    ui::InitGuard g(f);
    EXPECT_TRUE(f.initialising());
    {
      // A guard can be made from a control as well as from its form. This one ends at once, and
      // the outer guard must still hold when the text is set; a plain flag instead of a count
      // would already be cleared here.
      ui::InitGuard nested(f.ctl<QLineEdit>("txtTitle"));
    }
    f.ctl<QLineEdit>("txtTitle")->setText("filled");
    other.ctl<QLineEdit>("txtTitle")->setText("filled");
  }
  EXPECT_EQ(mine, 0);
  EXPECT_EQ(theirs, 1);
  // The text set under the guard counts as the present one although no handler ran for it;
  // otherwise this line would be reported as a change.
  f.ctl<QLineEdit>("txtTitle")->setText("filled");  // the same text: still nothing
  f.ctl<QLineEdit>("txtTitle")->setText("typed");
  EXPECT_EQ(mine, 1);
}

TEST(EventsErrors, NoExceptionLeavesAHandler) {
  DemoForm f;
  std::vector<std::pair<QObject*, int>> failures;  // sender, error number (0: not a runtime error)
  // The hook receives every failure as a std::exception. The cast sorts out runtime errors, which
  // carry a number; anything else is noted as 0.
  ui::setHandlerFailureHook([&](QObject* sender, const std::exception& e) {
    const auto* r = dynamic_cast<const rt::RuntimeError*>(&e);
    failures.emplace_back(sender, r ? r->number() : 0);
  });
  auto* run = f.ctl<QPushButton>("cmdRun");
  auto* chk = f.ctl<QCheckBox>("chkAuto");
  ui::onClick(run, [] { rt::Raise(rt::ErrOverflow); });
  ui::onClick(chk, [] { throw std::runtime_error("plain"); });
  // An int is no std::exception, yet the hook must still be called for it with the right sender,
  // hence the third entry expected below.
  ui::onClick(f.menu("mnuTOptions"), [] { throw 42; });
  EXPECT_NO_THROW(ui::press(run));
  EXPECT_NO_THROW(chk->setChecked(true));
  EXPECT_NO_THROW(f.menu("mnuTOptions")->trigger());
  // An assertion that ends the test, because the lines after it index the list.
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_EQ(failures[0].first, run);
  EXPECT_EQ(failures[0].second, rt::ErrOverflow);
  EXPECT_EQ(failures[1].second, 0);
  EXPECT_EQ(failures[1].first, chk);
  EXPECT_EQ(failures[2].first, f.menu("mnuTOptions"));

  // A hook that fails, and the default hook, still keep the exception in.
  ui::setHandlerFailureHook([](QObject*, const std::exception&) { throw std::logic_error("hook"); });
  EXPECT_NO_THROW(ui::press(run));
  // An empty hook puts the default back, which also keeps the throwing one from reaching later
  // tests.
  ui::setHandlerFailureHook({});
  EXPECT_NO_THROW(ui::press(run));
}

// ---- the forms collection and the lifecycle ----

namespace {

struct Counts {
  int loads = 0, queries = 0, unloads = 0;
  // Answers that the next Form_QueryUnload and Form_Unload give; true keeps the window loaded.
  bool cancelQuery = false, cancelUnload = false;
};
// ui::Forms creates the window from its type alone, so a test has no object to prepare beforehand.
// It sets the answers and reads the counts here instead.
Counts gCounts;

class frmLife : public ui::Form {
 public:
  frmLife() : Form("frmLife") {
    build({{Kind::CommandButton, "cmdCancel", "Cancel", 0, 0, 1000, 400},
           {Kind::Timer, "Timer1"}});
    // Wired in the constructor and so ahead of any handler a test adds to the same button; the
    // self-unload test relies on that order.
    ui::onClick(ctl<QPushButton>("cmdCancel"), [] { ui::Forms::unload<frmLife>(); });
  }
  void Form_Load() override {
    ++gCounts.loads;
    // The collection has to enter the window before it calls Form_Load. Otherwise the get() on the
    // next line would create a second window, whose load would create a third.
    EXPECT_TRUE(ui::Forms::isLoaded<frmLife>());  // a load that refers to its window finds it
    EXPECT_EQ(&ui::Forms::get<frmLife>(), this);
  }
  void Form_QueryUnload(bool& cancel) override {
    ++gCounts.queries;
    cancel = gCounts.cancelQuery;
  }
  void Form_Unload(bool& cancel) override {
    ++gCounts.unloads;
    cancel = gCounts.cancelUnload;
  }
};

class FormsCollection : public ::testing::Test {
 protected:
  void SetUp() override { gCounts = {}; }
  // The collection outlives a test, so a window left loaded would be found by the next one, and
  // its load would not be counted again.
  void TearDown() override { ui::Forms::unloadAll(); }
};

}  // namespace

TEST_F(FormsCollection, GetCreatesOnceAndUnloadDestroys) {
  EXPECT_FALSE(ui::Forms::isLoaded<frmLife>());
  // loaded() only looks and gives null for a window that is not there, while get() would load it.
  EXPECT_EQ(ui::Forms::loaded<frmLife>(), nullptr);
  frmLife& first = ui::Forms::get<frmLife>();
  EXPECT_EQ(&ui::Forms::get<frmLife>(), &first);
  EXPECT_EQ(gCounts.loads, 1);
  EXPECT_TRUE(first.isHidden());  // loaded, not shown

  // Follows the window past its unload and turns null when the object is really deleted.
  QPointer<frmLife> gone(&first);
  first.ctl<clk::Timer>("Timer1")->setEnabled(true);
  EXPECT_TRUE(ui::Forms::unload<frmLife>());
  EXPECT_EQ(gCounts.queries, 1);
  EXPECT_EQ(gCounts.unloads, 1);
  EXPECT_FALSE(ui::Forms::isLoaded<frmLife>());
  // Still reachable here: unload takes the window out of the collection and stops its timers at
  // once, but leaves the deletion for later, so that a handler of that window can return.
  EXPECT_FALSE(gone->ctl<clk::Timer>("Timer1")->enabled());
  // Carries out the postponed deletions now, without running an event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());

  frmLife& fresh = ui::Forms::get<frmLife>();
  EXPECT_EQ(gCounts.loads, 2);
  EXPECT_TRUE(fresh.isLoaded());
}

TEST_F(FormsCollection, CancelledUnloadKeepsTheWindow) {
  struct Case {
    bool query, unload;
    // Runs of Form_Unload for one attempt. A refusal in Form_QueryUnload comes first and stops the
    // attempt, so it is 0 there; a refusal in Form_Unload itself means it ran once.
    int unloadsRun;
  };
  for (const Case c : {Case{true, false, 0}, Case{false, true, 1}}) {
    gCounts = {};
    gCounts.cancelQuery = c.query;
    gCounts.cancelUnload = c.unload;
    frmLife& f = ui::Forms::get<frmLife>();
    f.show();
    EXPECT_FALSE(ui::Forms::unload<frmLife>());
    EXPECT_FALSE(f.close());  // closing the window asks the same
    // Two attempts were made, one through the collection and one through close(), hence twice the
    // count.
    EXPECT_EQ(gCounts.unloads, 2 * c.unloadsRun);
    EXPECT_TRUE(ui::Forms::isLoaded<frmLife>());
    EXPECT_TRUE(f.isVisible());
    // With both refusals lifted the window can go, and the next case starts from a new one. The
    // reference f must not be used after the unload.
    gCounts.cancelQuery = gCounts.cancelUnload = false;
    ui::Forms::unload<frmLife>();
  }
}

TEST_F(FormsCollection, ClosedOrSelfUnloadedWindowIsNoLongerLoaded) {
  QPointer<frmLife> f(&ui::Forms::get<frmLife>());
  f->show();
  EXPECT_TRUE(f->close());
  EXPECT_FALSE(ui::Forms::isLoaded<frmLife>());
  EXPECT_EQ(gCounts.unloads, 1);

  // A handler that unloads its own window finishes safely; the window then ignores events.
  frmLife& g = ui::Forms::get<frmLife>();
  int clicks = 0;
  ui::onClick(g.ctl<QPushButton>("cmdCancel"), [&] { ++clicks; });
  ui::press(g.ctl<QPushButton>("cmdCancel"));
  EXPECT_FALSE(ui::Forms::isLoaded<frmLife>());
  EXPECT_EQ(clicks, 0);  // the second handler comes after the unload
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(f.isNull());
  ui::Forms::get<frmLife>();
  // One load for the closed window, one for the window that unloaded itself, and one for the line
  // above.
  EXPECT_EQ(gCounts.loads, 3);
}

// ---- focus ----

namespace {

class FocusForm : public ui::Form {
 public:
  FocusForm() : Form("frmFocus") {
    build({{Kind::TextBox, "txtDensity", "", 120, 120, 1500, 285},
           {Kind::TextBox, "txtOther", "", 120, 600, 1500, 285},
           {Kind::CommandButton, "cmdOK", "OK", 120, 1200, 1200, 400},
           {Kind::CommandButton, "cmdCancel", "Cancel", 1500, 1200, 1200, 400}});
    setTwipsGeometry(0, 0, 4500, 3000);
  }
};

class EventsFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    f.show();
    // Only the active window has a focus widget, so the fixture waits until the window is active
    // before it sets the focus.
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    density = f.ctl<QLineEdit>("txtDensity");
    other = f.ctl<QLineEdit>("txtOther");
    ok = f.ctl<QPushButton>("cmdOK");
    cancel = f.ctl<QPushButton>("cmdCancel");
    // Done before any handler is wired, so no test finds this first focus change in its log.
    density->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), density);
    ui::onValidate(density, [this](bool& c) {
      log("Validate");
      // True refuses the move. The handler reads refuse when it runs, so a test can switch it at
      // any time.
      c = refuse;
    });
    for (auto* w : {static_cast<QWidget*>(density), static_cast<QWidget*>(other), static_cast<QWidget*>(ok),
                    static_cast<QWidget*>(cancel)}) {
      ui::onGotFocus(w, [this, w] { log("GotFocus " + w->objectName()); });
      ui::onLostFocus(w, [this, w] { log("LostFocus " + w->objectName()); });
    }
    ui::onClick(ok, [this] { log("Click cmdOK"); });
    ui::onClick(cancel, [this] { log("Click cmdCancel"); });
    // The only control here that may take the focus without asking density first.
    ui::setCausesValidation(cancel, false);
  }

  FocusForm f;
  QLineEdit* density = nullptr;
  QLineEdit* other = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  bool refuse = false;
  Log log;
};

}  // namespace

TEST_F(EventsFocus, ValidateRunsFirstThenLostFocusThenGotFocus) {
  other->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(log.events, QStringList({"Validate", "LostFocus txtDensity", "GotFocus txtOther"}));
}

TEST_F(EventsFocus, CancelledValidateKeepsTheFocusAndSuppressesTheMove) {
  refuse = true;
  other->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(QApplication::focusWidget(), density);
  EXPECT_EQ(log.events, QStringList({"Validate"}));
  log.events.clear();

  // Clicking a button that causes validation: the click does not happen either.
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), density);
  EXPECT_EQ(log.events, QStringList({"Validate"}));
  log.events.clear();

  // Once valid, the focus goes on as usual and the next click is the operator's.
  refuse = false;
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(log.events, QStringList({"Validate", "LostFocus txtDensity", "GotFocus cmdOK", "Click cmdOK"}));
}

TEST_F(EventsFocus, ControlThatCausesNoValidationSkipsValidate) {
  refuse = true;
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), cancel);
  EXPECT_EQ(log.events, QStringList({"LostFocus txtDensity", "GotFocus cmdCancel", "Click cmdCancel"}));
}

// A handler of the press that turns the event loop (a LostFocus with DoEvents, a MouseDown
// that waits) meets the operator's release already waiting: the press still clicks, once,
// after its handlers, and a box that those handlers open takes its own clicks.
TEST_F(EventsFocus, APressWhoseHandlersTurnTheEventLoopStillClicks) {
  // One-shot switches: each is cleared by std::exchange as it is read, before the action it
  // allows. A nested turn of the loop therefore cannot send a second release or turn the loop
  // again.
  bool releaseWaiting = false, turnOnLostFocus = false, turnOnMouseDown = false;
  const int hook = clk::AddPollHook([&] {
    // The window system hands over the release at the loop's first turn.
    if (std::exchange(releaseWaiting, false)) QTest::mouseRelease(ok, Qt::LeftButton);
  });
  // Added beside the handler of the fixture, which goes on logging.
  ui::onLostFocus(density, [&] {
    if (std::exchange(turnOnLostFocus, false)) clk::DoEvents();
  });
  ui::onMouseDown(ok, [&](int, int, float, float) {
    if (std::exchange(turnOnMouseDown, false)) clk::DoEvents();
  });
  struct Case {
    const char* what;
    bool lostFocusTurns, mouseDownTurns;
  } cases[] = {{"LostFocus turns the loop", true, false}, {"MouseDown turns the loop", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Brings the focus back from the button of the last pass. The switches are still off, so this
    // move turns no loop, and clearing the log afterwards drops its events.
    density->setFocus(Qt::TabFocusReason);
    log.events.clear();
    turnOnLostFocus = c.lostFocusTurns;
    turnOnMouseDown = c.mouseDownTurns;
    // Set as the last step before the press, so that the hook lets go only while the handlers of
    // this press run.
    releaseWaiting = true;
    QTest::mousePress(ok, Qt::LeftButton);
    // The release has come in the middle of the press, so its click may be waiting for the event
    // loop.
    QApplication::processEvents();
    // False proves that the hook ran inside the press; without this check the case could pass
    // without testing anything.
    EXPECT_FALSE(releaseWaiting);
    EXPECT_EQ(log.events.count("Click cmdOK"), 1) << log.events.join(", ").toStdString();
    EXPECT_FALSE(ok->isDown());
    // The next press is an ordinary one.
    QTest::mouseClick(ok, Qt::LeftButton);
    // The log was not cleared, so one click from above and one from here make two.
    EXPECT_EQ(log.events.count("Click cmdOK"), 2) << log.events.join(", ").toStdString();
  }
  // The hook refers to locals of this test and must not outlive them.
  clk::RemovePollHook(hook);
}

TEST_F(EventsFocus, ActivatingAnotherWindowIsNoFocusChange) {
  QWidget elsewhere;
  elsewhere.show();
  QApplication::setActiveWindow(&elsewhere);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  // Qt sends focus events when a window loses or gains activation too. The focus within the window
  // never moved, so none of the handlers may see them, Validate included.
  EXPECT_EQ(QApplication::focusWidget(), density);
  EXPECT_TRUE(log.events.isEmpty()) << log.events.join(", ").toStdString();
}

TEST_F(EventsFocus, GuardedWindowRunsNoFocusHandlers) {
  refuse = true;
  ui::InitGuard g(f);
  // The guard silences Validate as well, so nobody is asked and the focus moves although refuse is
  // set.
  other->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(QApplication::focusWidget(), other);
  EXPECT_TRUE(log.events.isEmpty());
}

TEST_F(EventsFocus, KeyAndMouseEventsOfAControl) {
  QList<int> downs;
  // Receives the key code and a mask of the modifiers, before onKeyPress sees the character.
  ui::onKeyDown(other, [&](int& code, int shift) { downs << code << shift; });
  ui::onKeyPress(other, [&](int& ascii) {
    if (ascii == '1') ascii = 0;            // swallowed
    else if (ascii == 'a') ascii = 'A';     // typed as another character
  });
  other->setFocus(Qt::TabFocusReason);
  // "a" is replaced by "A", "1" is dropped and "b" passes, which leaves "Ab". KeyDown still sees
  // all three, with the codes of the keys: 'A', '1' and 'B'.
  QTest::keyClicks(other, "a1b");
  QTest::keyClick(other, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(other->text(), "Ab");
  // Pairs of code and shift mask. Shift is 16 and the left arrow 37, both with mask 1 because
  // Shift is held.
  EXPECT_EQ(downs, QList<int>({'A', 0, '1', 0, 'B', 0, 16, 1, 37, 1}));  // Shift goes down first

  // Controls added by a second table; a list's mouse events arrive through its viewport.
  // A double click is the control's, not also its container's.
  f.build({{Kind::Frame, "Frame8", "", 120, 1800, 1300, 900},
           {Kind::Label, "lblTemperature", "25.0", 100, 300, 1000, 255, -1, "Frame8"},
           {Kind::Label, "lblQuiet", "", 100, 600, 1000, 255, -1, "Frame8"},
           {Kind::ListBox, "lstMeasDate", "", 1500, 1800, 1500, 900}});
  ui::onDblClick(f.ctl<QLabel>("lblTemperature"), [&] { log("DblClick lblTemperature"); });
  ui::onDblClick(f.ctl<QGroupBox>("Frame8"), [&] { log("DblClick Frame8"); });
  log.events.clear();
  QTest::mouseDClick(f.ctl<QLabel>("lblTemperature"), Qt::LeftButton);
  // This label has no handler, and Qt passes an unhandled double click on to the parent. The frame
  // must not take it for its own, so nothing is logged here.
  QTest::mouseDClick(f.ctl<QLabel>("lblQuiet"), Qt::LeftButton);
  // The labels start at 100 / 15 = 6.67, that is 7 pixels from the frame's left edge, so x = 5
  // hits the bare frame.
  QTest::mouseDClick(f.ctl<QGroupBox>("Frame8"), Qt::LeftButton, {}, QPoint(5, 55));
  EXPECT_EQ(log.events, QStringList({"DblClick lblTemperature", "DblClick Frame8"}));
  auto* list = f.ctl<QListWidget>("lstMeasDate");
  QList<float> down;
  ui::onMouseDown(list, [&](int button, int shift, float x, float y) { down << button << shift << x << y; });
  // The viewport is the widget that really receives a list's mouse events; the handler was wired
  // to the list itself.
  QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::ControlModifier, QPoint(10, 20));
  const QPoint at = list->viewport()->mapTo(list, QPoint(10, 20));
  // Button 2 is the right one and mask 2 is Ctrl. The position counts from the corner of the list,
  // not of its viewport, and is given in twips at 15 to a pixel.
  EXPECT_EQ(down, QList<float>({2, 2, float(at.x() * 15), float(at.y() * 15)}));
}
