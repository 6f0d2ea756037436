// Every window as the program opens it, measured with its own fonts: no caption wider or
// taller than its control, no window outside the screen. A new window is one row of
// kWindows.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTest>
#include <functional>

#include "acquisition/AcquisitionTestSupport.h"
#include "acquisition/frmPoint.h"
#include "core/CoreState.h"
#include "db/DatabaseTestSupport.h"
#include "devices/daq/frmDAQ.h"
#include "devices/motion/frmMotor.h"
#include "devices/temperature/FrmTempContr.h"
#include "titration/controller/FrmTitContr.h"
#include "devices/temperature/FrmTempProt.h"
#include "gridview/frmGrid.h"
#include "main/SingleInstance.h"
#include "main/Startup.h"
#include "main/Users.h"
#include "main/frmAbout.h"
#include "main/frmExpProt.h"
#include "main/frmInstrumentStatus.h"
#include "main/frmLogin.h"
#include "main/frmOptions.h"
#include "main/frmSplash.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/MotionLibrary.h"
#include "platform/SpBus.h"
#include "plots/FrmRunPlot.h"
#include "protocol/FrmMeasProt.h"
#include "state/protocol/MeasurementProtocol.h"
#include "protocol/frmSet.h"
#include "protocol/frmZpSizeOptions.h"
#include "state/run/ProtocolStrings.h"
#include "sim/SimMotion.h"
#include "reduction/frmSimulationParameters.h"
#include "sim/SimSignalProcessor.h"
#include "sp/SpState.h"
#include "sp/frmSignalProcessor.h"
#include "support/MainWindowFixture.h"

// Opens the program's windows one after another and measures the captions of the controls that
// show against the room the Qt style leaves them. The parameterized test takes a row of kWindows,
// whose open function brings the program into the needed state through the fixture's helpers and
// then hands the visible form to a callback. That callback runs Misfits, which walks the child
// widgets, sends each to the check for its kind and gathers one text line per problem, so an empty
// list means a pass. Modal windows block their opener, so for them the callback is queued
// beforehand and runs inside the modal loop. Rows share program-wide globals and installed
// simulators, so the order of set-up steps within a row matters.
class WindowCaptionsTest;

namespace {

// The caption as drawn: "&&" is one ampersand, any other "&" only marks the mnemonic.
QString Drawn(const QString& caption) {
  QString out;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // Stepping over the ampersand makes the next character be taken as it is, so "&File" gives
    // "File" and "A && B" gives "A & B". An ampersand at the very end has nothing after it and
    // stays.
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

// Width in pixels of the widest line, in the widget's own font; lines are split only at the
// caption's own line breaks, and an empty text gives 0.
int TextWidth(const QWidget* w, const QString& text) {
  const QFontMetrics fm(w->font());
  int widest = 0;
  for (const QString& line : Drawn(text).split(QLatin1Char('\n')))
    widest = std::max(widest, fm.horizontalAdvance(line));
  return widest;
}

// One line of the report; a caption's line breaks show as "\n".
QString Misfit(const QWidget* w, const QString& what, int needs, int has, const char* dimension = "") {
  // replace() changes the string it is called on, so it works on a copy and the caller's caption
  // stays intact.
  return QStringLiteral("%1 \"%2\": needs %3 px%4, has %5 px")
      .arg(w->objectName(), QString(what).replace(QLatin1Char('\n'), QLatin1String("\\n")))
      .arg(needs)
      .arg(QLatin1String(dimension))
      .arg(has);
}

// The style option is filled by hand because QPushButton's own initStyleOption is protected. It
// has to match what the button paints with, or the measured room is not the real one.
void CheckButton(const QPushButton* b, QStringList& out) {
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = b->text();
  // A style may set aside a margin for the default-button mark, which narrows the contents, so
  // both flags must be set before the rectangle is asked for.
  if (b->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
  if (b->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
  // The contents rectangle leaves out bevel and frame, so a caption can fail here although it is
  // narrower than the button itself.
  const int has = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
  const int needs = TextWidth(b, b->text());
  if (needs > has) out << Misfit(b, b->text(), needs, has);
}

// A check box or option button: the indicator, the gap after it, then the caption.
void CheckIndicatorButton(const QAbstractButton* b, bool exclusive, QStringList& out) {
  QStyleOption opt;
  opt.initFrom(b);
  const QStyle* s = b->style();
  // Styles may size round and square marks differently, so `exclusive` picks the option button's
  // metrics here and for the gap below.
  const int indicator =
      s->pixelMetric(exclusive ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, &opt, b);
  const int gap =
      s->pixelMetric(exclusive ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, &opt, b);
  // With a 13 px indicator, a 6 px gap and an 80 px caption, the control must be at least 99 px
  // wide.
  const int needs = indicator + gap + TextWidth(b, b->text());
  if (needs > b->width()) out << Misfit(b, b->text(), needs, b->width());
}

// A wrapped label must hold every word on a line and every line in its height.
void CheckLabel(const QLabel* l, QStringList& out) {
  const QString text = Drawn(l->text());
  // contentsRect() already excludes the label's frame; the margin comes off each side as well, so
  // a frameless label 100 px wide with margin 2 leaves 96 px for text.
  const QRect area = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
  const QFontMetrics fm(l->font());
  if (l->wordWrap()) {
    // Wrapping breaks the text at white space, so a word wider than the area cannot be helped by
    // another line. Each such word gets its own report line.
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
      const int needs = fm.horizontalAdvance(word);
      if (needs > area.width()) out << Misfit(l, word, needs, area.width());
    }
  } else if (const int needs = TextWidth(l, text); needs > area.width()) {
    out << Misfit(l, text, needs, area.width());
  }
  // The same alignment and wrapping as the label itself, so that the lines break where they do on
  // the screen.
  const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
  // The width is the real one but the height is about a million pixels, so the result is the
  // height the text needs, not the height it was given.
  const int needsHeight = fm.boundingRect(QRect(area.topLeft(), QSize(area.width(), 1 << 20)), flags, text).height();
  if (needsHeight > area.height()) out << Misfit(l, text, needsHeight, area.height(), " in height");
}

// The title keeps the style's margin at both ends.
void CheckFrame(const QGroupBox* g, QStringList& out) {
  // The style places the title from its text, alignment, flatness and sub-controls, so all of
  // these are set before the label's rectangle is requested.
  QStyleOptionGroupBox opt;
  opt.initFrom(g);
  opt.text = g->title();
  opt.textAlignment = g->alignment();
  opt.lineWidth = 1;
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  if (g->isFlat()) opt.features |= QStyleOptionFrame::Flat;
  const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
  // The title's left offset counts twice, once for each end: a title 60 px wide starting at x = 9
  // needs 78 px. A negative offset counts as 0, so it cannot make the need smaller.
  const int needs = 2 * std::max(0, label.x()) + TextWidth(g, g->title());
  if (needs > g->width()) out << Misfit(g, g->title(), needs, g->width());
}

// Side by side, the tabs must end inside the strip: no tab goes behind the scroll arrows.
void CheckTabs(const QTabBar* t, QStringList& out) {
  // Widths are added up instead of reading the tabs' right edges, because those edges move when
  // the strip is scrolled.
  int end = 0;
  for (int i = 0; i < t->count(); ++i) {
    end += t->tabRect(i).width();
    // The sum never shrinks, so tabs after the first one that overflows are reported too. Three
    // tabs of 80 px in a 200 px strip end at 80, 160 and 240, and the third is reported.
    if (end > t->width()) out << Misfit(t, "tab " + t->tabText(i), end, t->width());
  }
}

// Each control the window shows whose caption does not fit, as a line naming the window,
// the control and the widths; and the window itself when its frame is outside the screen.
QStringList Misfits(const QString& window, const ui::Form& form) {
  QStringList out;
  // The search is recursive, so controls inside frames and other containers are found as well.
  for (const QWidget* w : form.findChildren<QWidget*>()) {
    // Asks whether the control would show with the form, so a control hidden itself or through a
    // hidden parent is left out.
    if (!w->isVisibleTo(&form)) continue;
    // The cast picks the check by widget kind; kinds not named in this chain, such as edit boxes,
    // are passed over. Empty captions are skipped because there is nothing to fit.
    if (auto* b = qobject_cast<const QPushButton*>(w)) {
      if (!b->text().isEmpty()) CheckButton(b, out);
    } else if (auto* c = qobject_cast<const QCheckBox*>(w)) {
      if (!c->text().isEmpty()) CheckIndicatorButton(c, false, out);
    } else if (auto* r = qobject_cast<const QRadioButton*>(w)) {
      if (!r->text().isEmpty()) CheckIndicatorButton(r, true, out);
    } else if (auto* l = qobject_cast<const QLabel*>(w)) {
      if (!l->text().isEmpty()) CheckLabel(l, out);
    } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
      if (!g->title().isEmpty()) CheckFrame(g, out);
    } else if (auto* t = qobject_cast<const QTabBar*>(w)) {
      CheckTabs(t, out);
    }
  }
  // The available area leaves out system bars such as a task bar, and the form's frame includes
  // its title bar and borders; the whole frame must lie inside.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  if (!screen.contains(form.frameGeometry()))
    out << QStringLiteral("the window's frame (%1,%2 %3x%4) is outside the screen (%5,%6 %7x%8)")
               .arg(form.frameGeometry().x())
               .arg(form.frameGeometry().y())
               .arg(form.frameGeometry().width())
               .arg(form.frameGeometry().height())
               .arg(screen.x())
               .arg(screen.y())
               .arg(screen.width())
               .arg(screen.height());
  for (QString& line : out) line.prepend(window + ": ");
  return out;
}

using Look = std::function<void(ui::Form&)>;

// One window in one of its states: opens it the way the program does and calls `look`
// while it shows.
struct WindowCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores; failure messages carry it too.
  const char* name;
  // Must call the callback while the form is visible, or the test fails. The fixture is only
  // declared at this point, since its own base needs WindowCase; a reference is enough.
  std::function<void(WindowCaptionsTest&, const Look&)> open;
};

// For a modal window: `look` runs inside its modal loop, then `close` ends it.
void WhileModal(const std::function<ui::Form*()>& find, const Look& look, const std::function<void(ui::Form&)>& close) {
  // Call this before the statement that opens the window, which does not return until the window
  // closes. The queued call waits until the modal loop delivers it. Everything is captured by copy
  // because this function has returned by then.
  QMetaObject::invokeMethod(
      qApp,
      [=] {
        ui::Form* f = find();
        // With no form there is nothing to measure or close, so the failure is recorded before a
        // null pointer could be used.
        if (!f) {
          ADD_FAILURE() << "the modal window did not open";
          return;
        }
        look(*f);
        close(*f);
      },
      Qt::QueuedConnection);
}

// GoogleTest finds this by argument type and prints the row's name instead of the raw bytes of the
// struct.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

// Helpers that bring the program to the state a window needs. They are public because the
// functions in kWindows call them from outside the class.
class WindowCaptionsTest : public MainWindowTest, public ::testing::WithParamInterface<WindowCase> {
 public:
  void TearDown() override {
    MainWindowTest::TearDown();
    // Runs after every row, including those that installed no simulator, so that the next row does
    // not meet a board or motor left over from this one.
    spbus::Install(nullptr);
    motion::Install(nullptr);
  }

  // The main window after a whole start-up, as the windows beside it expect it.
  frmExpProt& startMain() {
    frmExpProt& w = MainWindowTest::startMain();
    // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(gStartupDone, -1);
    return w;
  }

  // The log-in window over a database holding one administrator, "Ann" with password "ann".
  frmLogin& openLogin() {
    gDatabasePath = dataFolder() + "ZQ_aco.mdb";
    {
      // The inner block ends the life of `c` before the log-in window is opened on the same file.
      auto c = NewSchemaDatabase(gDatabasePath);
      db::InsertRow(*c, "Users", {"UserName", "Password", "Initials", "Preferences"},
                    {"Ann", users::HashPassword(users::NormalisePassword("ann"), "salt1234", 50), "AN", " 63"});
    }
    frmLogin::ShowLogin();
    return *ui::Forms::loaded<frmLogin>();
  }
  static void giveAnnsPassword(frmLogin& f) {
    f.ctl<QComboBox>("cmbUserName")->setEditText("Ann");
    f.ctl<QLineEdit>("txtPassword")->setText("ann");
    // The texts are set directly, but Return is sent as a key event so that the window's own
    // handling of the entry runs.
    QTest::keyClick(f.ctl<QLineEdit>("txtPassword"), Qt::Key_Return);
  }

  void openOptionsTab(int tab, const Look& look) {
    startMain().menu("mnuTOptions")->trigger();
    frmOptions& f = *ui::Forms::loaded<frmOptions>();
    // The tab is switched before the callback runs, so the controls measured are the ones showing
    // with that tab.
    f.ctl<QTabBar>("tbsOptions")->setCurrentIndex(tab);
    look(f);
  }

  // The signal-processor window below the main window, for an operator with `rights`.
  void openSignalProcessor(int32_t rights, const Look& look) {
    // The simulated board is powered and installed before the start-up, so that the start-up
    // already finds it.
    auto board = std::make_shared<sim::SimSignalProcessor>();
    board->powerOn();
    spbus::Install(board);
    startMain();
    // Set after the start-up and before the window is fetched, so the window loads under these
    // rights.
    gUserPriviledges = rights;
    frmSignalProcessor& f = ui::Forms::get<frmSignalProcessor>();
    f.show();
    look(f);
  }

  // The motor window beside the main window, shown from the View menu by a user with `rights`,
  // narrow or widened by a double click on the present gap.
  void openMotor(int32_t rights, bool wide, const Look& look) {
    motion::Install(std::make_shared<sim::SimMotion>());
    startMain();
    gUserPriviledges = rights;
    ToggleMotorControlWindow(false);
    frmMotor& f = *ui::Forms::loaded<frmMotor>();
    if (wide) f.lblGapNow_DblClick();
    look(f);
  }
};

namespace {

// Each row runs as a test of its own with a fresh fixture. A form with several looks has several
// rows, told apart by a suffix such as _Operator.
const WindowCase kWindows[] = {
    {"frmSplash",
     [](WindowCaptionsTest&, const Look& look) {
       auto& f = ui::Forms::get<frmSplash>();
       f.show();
       look(f);
     }},
    {"frmExpProt", [](WindowCaptionsTest& t, const Look& look) { look(t.startMain()); }},
    {"frmLogin_LogIn", [](WindowCaptionsTest& t, const Look& look) { look(t.openLogin()); }},
    {"frmLogin_Rights",
     [](WindowCaptionsTest& t, const Look& look) {
       frmLogin& f = t.openLogin();
       WindowCaptionsTest::giveAnnsPassword(f);
       look(f);
     }},
    {"frmLogin_LoggedIn",  // opened while Ann is logged in: every rights box shows
     [](WindowCaptionsTest& t, const Look& look) {
       // These globals go in before the log-in window opens, so it comes up with a user already
       // present.
       gUserInitials = "AN";
       gProject = "P1";
       gUserPriviledges = 63;
       look(t.openLogin());
     }},
    {"frmLogin_NewUser",
     [](WindowCaptionsTest& t, const Look& look) {
       frmLogin& f = t.openLogin();
       WindowCaptionsTest::giveAnnsPassword(f);
       ui::press(f.ctl<QPushButton>("CmdLogIn", 5));  // Add/Edit Users
       // The database holds only Ann, so this name is unknown to it and the window shows its
       // new-user state.
       f.ctl<QComboBox>("cmbUserName")->setEditText("Carol");
       QTest::keyClick(f.ctl<QComboBox>("cmbUserName"), Qt::Key_Return);
       look(f);
     }},
    {"frmOptions_Startup", [](WindowCaptionsTest& t, const Look& look) { t.openOptionsTab(TabStartup, look); }},
    {"frmOptions_Preferences", [](WindowCaptionsTest& t, const Look& look) { t.openOptionsTab(TabUser, look); }},
    {"frmOptions_Security", [](WindowCaptionsTest& t, const Look& look) { t.openOptionsTab(TabSecurity, look); }},
    {"frmOptions_ShutDown", [](WindowCaptionsTest& t, const Look& look) { t.openOptionsTab(TabShutDown, look); }},
    {"frmOptions_Test", [](WindowCaptionsTest& t, const Look& look) { t.openOptionsTab(TabTest, look); }},
    {"frmAbout",
     [](WindowCaptionsTest& t, const Look& look) {
       frmExpProt& main = t.startMain();
       // Queued first, because trigger() returns only after the About window is closed by the
       // press on its button.
       WhileModal([] { return ui::Forms::loaded<frmAbout>(); }, look,
                  [](ui::Form& f) { ui::press(f.ctl<QPushButton>("cmdOK")); });
       main.menu("mnuAbout")->trigger();
     }},
    {"frmInstrumentStatus",
     [](WindowCaptionsTest& t, const Look& look) {
       frmExpProt& main = t.startMain();
       WhileModal([] { return ui::Forms::loaded<frmInstrumentStatus>(); }, look,
                  [](ui::Form& f) { ui::press(f.ctl<QPushButton>("cmdCancel")); });
       main.menu("mnuCStatus")->trigger();
     }},
    {"frmSignalProcessor_Operator",
     [](WindowCaptionsTest& t, const Look& look) {
       t.openSignalProcessor(users::Reader | users::Guest | users::User, look);
     }},
    {"frmSignalProcessor_Service",
     [](WindowCaptionsTest& t, const Look& look) {
       t.openSignalProcessor(users::Reader | users::Guest | users::User | users::Expert | users::Service, look);
     }},
    {"FrmMeasProt",
     [](WindowCaptionsTest& t, const Look& look) {
       frmExpProt& main = t.startMain();
       // Ticked on the main window before the protocol window is fetched, so that window loads
       // with attenuation chosen.
       main.ctl<QCheckBox>("ChkAttenuation")->setChecked(true);
       auto& f = ui::Forms::get<FrmMeasProt>();
       f.cmbDataPlace()->setCurrentIndex(2);  // the file-format list shows too
       f.show();
       look(f);
     }},
    {"FrmTempProt_Ramp",
     [](WindowCaptionsTest& t, const Look& look) {
       t.startMain();
       // The protocol text is in place before the window is fetched, so the window has a ramp to
       // show.
       ProtocolStrings(5) = "Ramp,28,32,5,3,Lin,Incr,1,5,0.25,0.02,";
       auto& f = ui::Forms::get<FrmTempProt>();
       f.show();
       look(f);
     }},
    {"FrmTempContr",
     [](WindowCaptionsTest& t, const Look& look) {
       t.startMain();
       // Stored before the load button below is pressed, which would otherwise meet whatever the
       // slot held before.
       ProtocolStrings(5) = "Continuous,28,28,1,0,Lin,,1,,0.5,0.05,";
       auto& f = ui::Forms::get<FrmTempContr>();
       ui::press(f.CmdLoadProtocol());
       ui::press(f.CmdReset());
       f.show();
       look(f);
     }},
    {"FrmTitContr",
     [](WindowCaptionsTest& t, const Look& look) {
       t.startMain();
       auto& f = ui::Forms::get<FrmTitContr>();
       // The tag is set ahead of the load press, so the press already finds it.
       f.setTag("4");
       ui::press(f.CmdLoadProtocol());
       ui::press(f.CmdReset());
       f.show();
       look(f);
     }},
    {"frmSet",
     [](WindowCaptionsTest& t, const Look& look) {
       t.startMain();
       m.Snum = -1;  // the old-style grids fill the table
       auto& f = ui::Forms::get<frmSet>();
       f.show();
       look(f);
     }},
    {"frmMotor_Operator",
     [](WindowCaptionsTest& t, const Look& look) { t.openMotor(users::Reader | users::Guest | users::User, false, look); }},
    {"frmMotor_ServiceWide",
     [](WindowCaptionsTest& t, const Look& look) {
       t.openMotor(users::Reader | users::Guest | users::User | users::Service, true, look);
     }},
    {"frmPoint",
     [](WindowCaptionsTest&, const Look& look) {
       // At a point of a grid, as during a measurement.
       acqtest::ResetAcquisition();
       // This row skips the start-up, so the state the window relies on is set by hand before it
       // loads.
       ResetSpState();
       SensorLevel.redim(1, 18, 0, 21);
       ThisGrid.fn = 1;
       ThisGrid.gn = 1;
       auto& f = ui::Forms::get<frmPoint>();
       f.show();
       look(f);
     }},
    {"frmDAQ",
     [](WindowCaptionsTest& t, const Look& look) {
       // Opened from the main window's View menu.
       t.startMain();
       auto& f = ui::Forms::get<frmDAQ>();
       f.showNormal();
       look(f);
     }},
    {"frmDAQ_Raw",
     [](WindowCaptionsTest& t, const Look& look) {
       t.startMain();
       auto& f = ui::Forms::get<frmDAQ>();
       f.showNormal();
       // The same window as in the row above, measured after its menu item for raw values has
       // changed what it shows.
       f.menu("mnuVRawAnalogInputValues")->trigger();
       look(f);
     }},
    {"frmGrid",
     [](WindowCaptionsTest&, const Look& look) {
       auto& f = ui::Forms::get<frmGrid>();
       f.show();
       look(f);
     }},
    {"frmSimulationParameters",
     [](WindowCaptionsTest&, const Look& look) {
       // The modal window is reached through the grid window's menu, so the grid window has to be
       // open first.
       auto& grid = ui::Forms::get<frmGrid>();
       grid.show();
       WhileModal([] { return ui::Forms::loaded<frmSimulationParameters>(); }, look, [](ui::Form& f) { f.close(); });
       grid.menu("mnuESimulationParameters")->trigger();
     }},
    {"frmZpSizeOptions",  // as the run start shows it to an expert, every option offered
     [](WindowCaptionsTest& t, const Look& look) {
       t.startMain();
       gUserPriviledges = users::Reader | users::Guest | users::User | users::Expert;
       // This dialog is ended by choosing an option, not by a button, so the closing step ticks
       // one.
       WhileModal([] { return ui::Forms::loaded<frmZpSizeOptions>(); }, look,
                  [](ui::Form& f) { f.ctl<QRadioButton>("Option1", 1)->setChecked(true); });
       ShowZpSizeOptionsModal();
     }},
    {"FrmRunPlot",  // from the View menu, a graph type chosen
     [](WindowCaptionsTest& t, const Look& look) {
       t.startMain().menu("mnuVGraph")->trigger();
       FrmRunPlot& f = *ui::Forms::loaded<FrmRunPlot>();
       f.selectEntry(FrmRunPlot::List::Field, 1);
       f.selectEntry(FrmRunPlot::List::Graph, 0);
       look(f);
     }},
};

}  // namespace

TEST_P(WindowCaptionsTest, CaptionsFitAndTheWindowIsOnTheScreen) {
  // Without this flag a row that never called back would pass with nothing measured.
  bool looked = false;
  GetParam().open(*this, [&](ui::Form& f) {
    looked = true;
    // Checked separately because Misfits judges controls relative to the form and would also
    // accept a hidden form.
    EXPECT_TRUE(f.isVisible());
    // All problems are joined into one message, so a single run shows every caption to correct in
    // this window.
    const QStringList misfits = Misfits(GetParam().name, f);
    EXPECT_TRUE(misfits.isEmpty()) << misfits.join('\n').toStdString();
  });
  EXPECT_TRUE(looked) << GetParam().name << " was never shown";
}

// Names each test after its row, so one window can be run alone with a filter ending in, for
// example, /frmAbout.
INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowCaptionsTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });
