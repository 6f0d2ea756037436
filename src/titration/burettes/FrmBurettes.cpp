/*
 * Builds the control window for two burettes and carries out their operations over one serial
 * port. A click recomputes the burette's speeds and command bodies through parameters(),
 * sendOperation wraps a body in the pump's frame, and Check_For_Errors judges the reply. When the
 * pump accepts a flush, fill, empty or dose, the new plunger position is booked in
 * lblSyringePosition, from which UpdateSyringeGauge draws the gauge and the next dose is planned.
 * Form_Load must run before use: it opens the port and enables Initialize alone, and a successful
 * Initialize enables the other four buttons. The reagent box feeds its viscosity into the same
 * calculation, and the free functions at the end let other forms show, lock and press the window.
 */
#include "titration/burettes/FrmBurettes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCursor>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "core/Services.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Palette.h"
#include "platform/Prompts.h"
#include "platform/SerialPort.h"
#include "protocol/TitrationEditor.h"

namespace {

using ui::Kind;

// Form heights in twips. The plain height stops above the response panes, which start at 4080; the
// panes height reaches past the command pane, which ends at 7080 + 2400 = 9480.
constexpr int kHeightPlain = 4005, kHeightTest = 4325, kHeightPanes = 10140;
// Indexed by Op, so the order must match that enum, ButtonName and the captions in Controls.
// Prefixed with "lbl", an entry is the name of the operation's label: entry 0 is lblTerminate,
// whose caption reads Initialize.
const char* const kOperations[] = {"Terminate", "Flush", "Fill", "Empty", "Dispense"};
// The query items that are enabled and disabled as a group by configureForm and
// mnuTShowBuretResponse_Click.
const char* const kQueryItems[] = {"mnuTQueryStatus", "mnuTQuerySupplyVoltage", "mnuTQuerySyringePos",
                                   "mnuTQueryValvePosition"};

// Holds the installed end in a function-local static, so it is ready even for a caller that runs
// during static initialization. It is null until InstallBuretteProgramEnd is called, and
// endProgram then falls back on its own default.
BuretteProgramEnd*& ProgramEnd() {
  static BuretteProgramEnd* end = nullptr;
  return end;
}

// These strings are lookup keys for ctl, so the capital in "CmdFlush" has to stay as it is in the
// handlers. The index is not checked: op must be 0 to 4.
QString ButtonName(int op) {
  static const char* const names[] = {"cmdTerminate", "CmdFlush", "cmdFill", "cmdEmpty", "cmdDispense"};
  return QString::fromLatin1(names[op]);
}

// Numbers are left, top, width and height in twips, followed by the element index and the parent's
// name where there is one. A control that exists once per burette shares one name and is told
// apart by index 0 or 1.
std::vector<ui::ControlSpec> Controls() {
  std::vector<ui::ControlSpec> c = {
      {Kind::CommandButton, "Command1", "Close", 3750, 30, 975, 285},
      {Kind::TextBox, "txtMaxAddRate", "100", 4920, 30, 615, 285},
      {Kind::MultiLineTextBox, "txtResponse", "", 105, 4080, 2295, 2940, 1},
      {Kind::MultiLineTextBox, "txtResponse", "", 2430, 4080, 2295, 2940, 0},
      {Kind::MultiLineTextBox, "txtBuretCommand", "", 105, 7080, 4620, 2400},
      {Kind::Timer, "Timer1"},
  };
  const char* captions[] = {"Initialize", "Flush", "Fill", "Empty", "Dispense"};
  // Burette 1 (index 0) stands on the right at 2430 and burette 2 on the left at 105. The response
  // panes above use the same two lefts, so each pane lies under its own burette.
  for (int i = 0; i < 2; ++i) {
    const QString frame = QStringLiteral("Frame(%1)").arg(i);
    c.push_back({Kind::Frame, "Frame", QStringLiteral("Burette %1").arg(i + 1), i == 0 ? 2430 : 105, 345, 2295, 3135, i});
    c.push_back({Kind::DropDownList, "CmbType", "", 105, 255, 2085, 315, i, frame});
    c.push_back({Kind::ComboBox, "CmbReagent", "", 105, 600, 2085, 315, i, frame});
    c.push_back({Kind::Label, "lblViscosity", " ", 105, 945, 1275, 195, i, frame});
    c.push_back({Kind::Label, "lblSyringePosition", "24000", 1440, 945, 735, 195, i, frame});
    // Rows are 270 twips apart: the last, op 4, starts at 1155 + 1080 = 2235 and ends at 2475,
    // level with the foot of the gauge (1155 + 1320).
    for (int op = 0; op < 5; ++op) {
      const int top = 1155 + 270 * op;
      c.push_back({Kind::CommandButton, ButtonName(op), "", 105, top, 240, 240, i, frame});
      c.push_back({Kind::Label, QStringLiteral("lbl") + kOperations[op], captions[op], 405, top, 975, 240, i, frame});
    }
    c.push_back({Kind::ProgressBar, "Gauge", "", 1440, 1155, 735, 1320, i, frame});
    c.push_back({Kind::Label, "Label2", i == 0 ? "Syringe vol, ul" : "Syringe vol,ul", 105, 2520, 1275, 210, i, frame});
    c.push_back({Kind::Label, "lblSyringeVol", "", 1440, 2520, 735, 210, i, frame});
    c.push_back({Kind::Label, "Label1", "Dispense vol", 105, 2790, 1275, 210, i, frame});
    c.push_back({Kind::ComboBox, "CmbDispenseVolume", "", 1440, 2745, 735, 315, i, frame});
  }
  return c;
}

// The third field names the parent menu, so a parent has to stand before its items. A caption of
// "-" makes a separator.
std::vector<ui::MenuSpec> Menus() {
  std::vector<ui::MenuSpec> m = {
      {"mnuTest", "&Test"},
      {"mnuTShowBuretResponse", "Show burette response", "mnuTest"},
      {"mnuTClearBuretResponse", "Clear burette response", "mnuTest"},
      {"mnuTSeparator1", "-", "mnuTest"},
      {"mnuTQueryStatus", "Query Status", "mnuTest"},
      {"mnuTQuerySupplyVoltage", "Query supply voltage", "mnuTest"},
      {"mnuTQuerySyringePos", "Query syringe position", "mnuTest"},
      {"mnuTQueryValvePosition", "Query valve position", "mnuTest"},
      {"mnuTSeparator2", "-", "mnuTest"},
      {"mnuTBuret1", "Burette 1", "mnuTest"},
      {"mnuTBuret2", "Burette 2", "mnuTest"},
      {"mnuTSeparator3", "-", "mnuTest"},
      {"mnuTShowMessageBoxes", "Show message boxes", "mnuTest"},
      {"mnuTShowSyringePosition", "Show syringe position", "mnuTest"},
      {"mnuSelectMaxDoseRate", "SelectMaxDoseRate"},
  };
  const char* rates[] = {"62.5", "50", "20", "10", "5", "2", "1", "0.5", "0.2", "0.1", "0.05", "0.02", "0.01"};
  // The count 13 is repeated where the constructor connects these items; a rate added to the list
  // needs both loops changed.
  for (int k = 0; k < 13; ++k) m.push_back({QStringLiteral("mnuMaxDoseRate(%1)").arg(k), rates[k], "mnuSelectMaxDoseRate"});
  return m;
}

// Labels paint with WindowText and edit boxes with Text, so both roles are set. The colour number
// is also kept as the ForeColor property, which CmbReagent_KeyDown reads back to learn whether the
// burette has been initialized.
void SetForeColour(QWidget* w, int colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, rt::QBColor(colour));
  p.setColor(QPalette::Text, rt::QBColor(colour));
  w->setPalette(p);
  w->setProperty("ForeColor", colour);
}

// The gauge: value 1 (the reagent) in the type's colour under value 2 (the empty part).
void SetGaugeColours(QProgressBar* gauge, int value1, int value2) {
  gauge->setProperty("Value1Colour", value1);
  gauge->setProperty("Value2Colour", value2);
  // The chunk is the filled part of the bar, so it takes value 1's colour; the background shows
  // through where the syringe is empty.
  gauge->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: 1px solid gray; }"
                                      "QProgressBar::chunk { background: %2; }")
                           .arg(rt::QBColor(value2).name(), rt::QBColor(value1).name()));
}

// The text shown when a reagent name holds none of its type's RequiredUnits. Acid and Base share
// the last form; a type without required units does not get here, because its names pass
// unchecked.
QString NameCheckText(const QString& type) {
  const QString nl = QStringLiteral("\r\n");
  const QString head = "Select reagent from pulldown box" + nl + nl + "OR" + nl + nl;
  if (type == QLatin1String("Salt"))
    return head + "Enter Molarity and name of new reagent using format:" + nl + "   0.5 M KCl" + nl + "   1 M NaCl" + nl +
           "   2 M KNO3" + nl + nl + nl + "Note:  You must have space before and after letter M";
  if (type == QLatin1String("Polymer") || type == QLatin1String("Surfactant"))
    return head + "Enter concentration and name of new reagent using format:" + nl + "   133 ppm AOT" + nl +
           "   3.5 % Sodium lauryl sulphate" + nl + "Note:  You must have space before and after % or ppm";
  return head + "Enter Normality and name of new acid/base reagent using format:" + nl + "   1 N HCl" + nl +
         "   0.5 N NaOH" + nl + "   2 N HNO3" + nl + nl + "Note:  You must have space before and after letter N";
}

// The refusal of a name holding a comma or a double quote, naming what was typed; empty
// for a name without either.
QString ForbiddenCharacterText(const QString& name) {
  // Both characters are looked for before answering, so a name such as 1 N "a,b" is told of the
  // comma and the double quote in one message.
  QStringList found;
  if (name.contains(',')) found << QStringLiteral("a comma (,)");
  if (name.contains('"')) found << QStringLiteral("a double quote (\")");
  if (found.isEmpty()) return {};
  return "The reagent name \"" + name + "\" holds " + found.join(QStringLiteral(" and ")) + "." +
         QStringLiteral("\r\n\r\n") + "Enter the name without commas or double quotes.";
}

}  // namespace

// The default end: the process exits with status 1.
void NullBuretteProgramEnd::endProgram() { std::exit(1); }

// Hands back the end that was installed before, so a caller can restore it later. The pointer is
// kept without taking ownership; the object must outlive its installation.
BuretteProgramEnd* InstallBuretteProgramEnd(BuretteProgramEnd* end) { return std::exchange(ProgramEnd(), end); }

// The order is relied on: Form_Load selects by index, 0 for None, 1 for Acid and 2 for Base.
const QStringList& FrmBurettes::ReagentTypes() {
  static const QStringList types = {"None", "Acid", "Base", "Salt", "Polymer", "Surfactant"};
  return types;
}

// The names offered for a type already hold one of its RequiredUnits, so picking from the list
// passes the check in CmbReagent_LostFocus. None, or an unknown type, gives a single empty entry.
// A name added here has to keep the blanks around its unit.
QStringList FrmBurettes::ReagentsOf(const QString& type) {
  if (type == QLatin1String("Acid"))
    return {"1.0 N HCl", "1.0 N HNO3", "1.0 N H2SO4", "0.5 N HNO3", "0.5 N HCl",
            "0.5 N H2SO4", "0.1 N HNO3", "0.1 N HCl", "0.1 N H2SO4"};
  if (type == QLatin1String("Base")) return {"1.0 N KOH", "0.5 N KOH", "0.1 N KOH"};
  if (type == QLatin1String("Salt")) return {"1 M KNO3", "1 M KCl", "1 M NaCl"};
  if (type == QLatin1String("Polymer")) return {"100 ppm Polymin P"};
  if (type == QLatin1String("Surfactant")) return {"1 % Sodium HexaMetaPhosphate", "1 % Sodium Lauryl Sulphate"};
  return {QString()};
}

// A name needs one of the returned units, blanks included: "1 N HCl" holds " N " and passes, "1N
// HCl" does not. An empty list means that the name is not checked for a unit.
QStringList FrmBurettes::RequiredUnits(const QString& type) {
  if (type == QLatin1String("Acid") || type == QLatin1String("Base")) return {" N "};
  if (type == QLatin1String("Salt")) return {" M "};
  if (type == QLatin1String("Polymer") || type == QLatin1String("Surfactant")) return {" % ", " ppm "};
  return {};
}

// Doses in ul, selected elsewhere by position: index 0 is 0.2, index 8 is 100 and index 11 is
// 1000. Inserting a value shifts those choices in Form_Load and CmbDispenseVolume_LostFocus.
const QStringList& FrmBurettes::DoseVolumes() {
  static const QStringList v = {"0.2", "0.4", "1", "2", "5", "10", "20", "50", "100", "200", "500", "1000", "2000", "5000"};
  return v;
}

// Menus and controls are built first because everything after them looks them up by name. The port
// object exists from here on but is opened in Form_Load.
FrmBurettes::FrmBurettes() : Form("FrmBurettes"), port_(std::make_unique<serial::SerialPort>()) {
  buildMenus(Menus());
  build(Controls());
  // The title bar offers neither maximize nor close; the operator leaves through the Close button,
  // which minimizes the window and keeps it loaded.
  setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowMaximizeButtonHint &
                 ~Qt::WindowCloseButtonHint);
  // The link works on this form's port and timer by reference and calls back into the form as its
  // host, so it can be made only after build has created Timer1.
  link_ = std::make_unique<BuretteLink>(*port_, *ctl<clk::Timer>("Timer1"), static_cast<BuretteLinkHost&>(*this), objectName());
  // Kept off the menu bar; lblDispense_MouseUp opens it as a popup on a right click.
  menu("mnuSelectMaxDoseRate")->setVisible(false);
  menu("mnuTShowSyringePosition")->setVisible(false);
  for (const char* item : {"mnuTShowBuretResponse", "mnuTShowMessageBoxes", "mnuTShowSyringePosition", "mnuTBuret1",
                           "mnuTBuret2"})
    menu(item)->setCheckable(true);
  // One burette has to be ticked from the start: mnuTBuret_Click swaps the two ticks, and query
  // takes its address from them.
  menu("mnuTBuret1")->setChecked(true);
  menu("mnuTQueryStatus")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  menu("mnuTQuerySupplyVoltage")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  menu("mnuTQuerySyringePos")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  menu("mnuTQueryValvePosition")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));

  const char* typeTips[] = {"Select type of reagent: Acid, Base, etc", "Select type of reagent: acid, base, etc"};
  const QString q = QStringLiteral("\"");
  for (int i = 0; i < 2; ++i) {
    auto* frame = ctl<QGroupBox>("Frame", i);
    QFont bold = frame->font();
    bold.setBold(true);
    frame->setFont(bold);
    frame->setAutoFillBackground(true);
    QPalette white = frame->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, rt::QBColor(1));
    frame->setPalette(white);
    // The object name contains parentheses, which a style sheet selector accepts only when
    // escaped; with i = 0 the selector is QGroupBox#Frame\(0\).
    frame->setStyleSheet(QStringLiteral("QGroupBox#Frame\\(%1\\) { color: blue; }").arg(i));
    // Children inherit the frame's font and palette. They are reset here, so the bold face and the
    // white and blue stay with the frame title.
    for (QWidget* child : frame->findChildren<QWidget*>()) {
      QFont f = child->font();
      f.setBold(false);
      child->setFont(f);
      child->setPalette(QApplication::palette(child));
    }
    ctl<QWidget>("CmbType", i)->setToolTip(typeTips[i]);
    ctl<QWidget>("CmbReagent", i)->setToolTip("Select name of reagent from list, or enter new one.");
    SetForeColour(ctl<QWidget>("lblViscosity", i), 12);
    ctl<QWidget>("lblViscosity", i)->hide();
    SetForeColour(ctl<QWidget>("lblSyringePosition", i), 2);
    // Hidden from the operator, yet its text is where the booked position is kept; position()
    // reads it whether or not it is visible.
    ctl<QWidget>("lblSyringePosition", i)->hide();
    ctl<QWidget>("cmdTerminate", i)->setToolTip("Press this button to initialize syringe position to empty");
    ctl<QWidget>("lblTerminate", i)->setToolTip("Click to initialize syringe position to empty.");
    ctl<QWidget>("CmdFlush", i)
        ->setToolTip("Click this buton to flush the syringe using new titrant and small amount of air to displace "
                     "previous titrant");
    ctl<QWidget>("lblFlush", i)
        ->setToolTip("Click to flush the syringe using new titrant and small amount of air to displace previous "
                     "titrant.");
    ctl<QWidget>("cmdFill", i)->setToolTip("Press this button to refill syringe with titrant");
    ctl<QWidget>("lblFill", i)->setToolTip("Click to refill syringe with titrant.");
    ctl<QWidget>("cmdEmpty", i)->setToolTip("Press this button to empty syringe");
    ctl<QWidget>("lblEmpty", i)->setToolTip("Click to empty syringe.");
    ctl<QWidget>("cmdDispense", i)
        ->setToolTip("Press this button to dispense volume selected in " + q + "Dispense vol" + q + " box below");
    ctl<QWidget>("lblDispense", i)
        ->setToolTip("Click to dispense volume selected in " + q + "Dispense vol" + q + " box below" +
                     (i == 1 ? "." : ""));
    auto* gauge = ctl<QProgressBar>("Gauge", i);
    gauge->setOrientation(Qt::Vertical);
    gauge->setTextVisible(false);
    // A provisional range. UpdateSyringeGauge replaces it with the syringe's scale in steps.
    gauge->setRange(0, 100);
    gauge->setValue(0);
    gauge->setToolTip("Colored area depicts titrant volume in syringe");
    SetGaugeColours(gauge, 15, 0);
    for (const char* l : {"Label2", "lblSyringeVol"})
      ctl<QWidget>(l, i)->setToolTip("Volume of reagent remaining  in syringe.");
    ctl<QWidget>("Label1", i)->setToolTip("The volume selected to be dispensed when Dispense button is next clicked");
    ctl<QWidget>("CmbDispenseVolume", i)
        ->setToolTip("Select volume of titrant that you would like to dispense, in ul.");
  }
  for (const char* pane : {"txtBuretCommand"}) ctl<QPlainTextEdit>(pane)->setReadOnly(false);
  for (int i = 0; i < 2; ++i) {
    QPalette yellow = ctl<QWidget>("txtResponse", i)->palette();
    yellow.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xC0));
    ctl<QWidget>("txtResponse", i)->setPalette(yellow);
  }

  // For control arrays, one call connects both elements and passes the element's index, which is
  // the burette, to the handler.
  ui::onClick(ctl<QPushButton>("Command1"), [this] { Command1_Click(); });
  ui::onClick(this, "cmdTerminate", [this](int i) { cmdTerminate_Click(i); });
  ui::onClick(this, "CmdFlush", [this](int i) { CmdFlush_Click(i); });
  ui::onClick(this, "cmdFill", [this](int i) { cmdFill_Click(i); });
  ui::onClick(this, "cmdEmpty", [this](int i) { cmdEmpty_Click(i); });
  ui::onClick(this, "cmdDispense", [this](int i) { cmdDispense_Click(i); });
  ui::onClick(this, "CmbType", [this](int i) { cmbType_Click(i); });
  ui::onClick(this, "CmbReagent", [this](int i) { CmbReagent_Click(i); });
  ui::onLostFocus(this, "CmbReagent", [this](int i) { CmbReagent_LostFocus(i); });
  ui::onLostFocus(this, "CmbDispenseVolume", [this](int i) { CmbDispenseVolume_LostFocus(i); });
  ui::forEachElement<QComboBox>(this, "CmbReagent", [this](QComboBox* box, int i) {
    ui::onKeyDown(box, [this, i](int& key, int) { CmbReagent_KeyDown(i, key); });
  });
  ui::forEachElement<QLabel>(this, "lblDispense", [this](QLabel* l, int i) {
    ui::onMouseUp(l, [this, i](int button, int, float, float) { lblDispense_MouseUp(i, button); });
  });
  for (int k = 0; k < 13; ++k)
    ui::onClick(menu(QStringLiteral("mnuMaxDoseRate(%1)").arg(k)), [this, k] { mnuMaxDoseRate_Click(k); });
  // The toolkit ticks a checkable item before its handler runs; the handlers keep the
  // ticks themselves, so the choice is taken back first.
  const auto toggling = [this](const char* item, std::function<void()> handler) {
    QAction* a = menu(item);
    // The action and the handler are captured by value, because the connection lives on after this
    // constructor has returned.
    ui::onClick(a, [a, handler] {
      a->setChecked(!a->isChecked());
      handler();
    });
  };
  toggling("mnuTShowBuretResponse", [this] { mnuTShowBuretResponse_Click(); });
  toggling("mnuTShowMessageBoxes", [this] { mnuTShowMessageBoxes_Click(); });
  toggling("mnuTShowSyringePosition", [this] { mnuTShowSyringePosition_Click(); });
  toggling("mnuTBuret1", [this] { mnuTBuret_Click(); });
  toggling("mnuTBuret2", [this] { mnuTBuret_Click(); });
  ui::onClick(menu("mnuTClearBuretResponse"), [this] { mnuTClearBuretResponse_Click(); });
  ui::onClick(menu("mnuTQueryStatus"), [this] { mnuTQueryStatus_Click(); });
  ui::onClick(menu("mnuTQuerySupplyVoltage"), [this] { mnuTQuerySupplyVoltage_Click(); });
  ui::onClick(menu("mnuTQuerySyringePos"), [this] { mnuTQuerySyringePos_Click(); });
  ui::onClick(menu("mnuTQueryValvePosition"), [this] { mnuTQueryValvePosition_Click(); });
  // A first placement; Form_Load moves the window below the main one.
  setTwipsGeometry(0, 0, 4800, kHeightTest);
}

// Defined here, where SerialPort is a complete type, as std::unique_ptr needs when it deletes its
// object.
FrmBurettes::~FrmBurettes() = default;

// Throughout, i or index counts burettes from 0, while the pump address on the line is that index
// + 1.
QComboBox* FrmBurettes::CmbType(int i) const { return ctl<QComboBox>("CmbType", i); }
QComboBox* FrmBurettes::CmbReagent(int i) const { return ctl<QComboBox>("CmbReagent", i); }
QComboBox* FrmBurettes::CmbDispenseVolume(int i) const { return ctl<QComboBox>("CmbDispenseVolume", i); }
QLabel* FrmBurettes::lblViscosity(int i) const { return ctl<QLabel>("lblViscosity", i); }

void FrmBurettes::setHeight(int twips) {
  const QRect g = ui::twipsGeometry(this);
  setTwipsGeometry(g.x(), g.y(), g.width(), twips);
}

// Tests the rights bit afresh on every call, so a change of user takes effect at the next test.
// Menu visibility and enabling follow only when configureForm runs.
bool FrmBurettes::serviceUser() const { return gUserPriviledges & UserRight::Service; }

// Prepares the window in stages, with gSubtask naming the stage before its step starts. Loading is
// true throughout: it stops the reagent and type handlers from moving the focus or asking the
// operator for a viscosity while defaults are being set.
void FrmBurettes::Form_Load() {
  const QString proc = QStringLiteral("Form_load");
  const auto step = [&](const std::function<void()>& s) { Step(objectName(), proc, s); };
  gSubtask = "Start load procedure";
  Loading = true;
  step([&] {
    int top = 0;
    if (QWidget* main = MainFrame()) top = ui::twipsGeometry(main).height();
    setTwipsGeometry(0, top, 4800, kHeightTest);
    setCaption("Burette Control");
    // Must precede the calls of setBuretteParameters below, which read the largest addition rate
    // from this box.
    ctl<QLineEdit>("txtMaxAddRate")->setText("100");
  });
  // Both calls write the same members, so burette 2's values are left in them. That does no harm
  // to the operations, which call parameters() for their own burette first.
  for (int i = 0; i < 2; ++i) step([&] { setBuretteParameters(i); });
  step([&] { configureForm(); });
  gSubtask = "Setup communications";
  bool portFailed = false;
  step([&] {
    const bool demo = gOptionsStartup & OptionBits::Startup::DemoMode;
    // Text that is no number reads as 0, so an empty port name, like "-1", means that no port is
    // opened. This counts as no failure: Initialize is still enabled, as it is in demo mode.
    const double number = rt::Val(BuretteComPort);
    if (demo || number < 1) return;
    // Caught inside the step so that a port that will not open leads to a message and a recorded
    // "-1", and loading goes on with the buttons disabled.
    try {
      // Refused before the conversion to int, so an oversized number takes the same path as a port
      // that cannot be opened.
      if (number > 255) rt::Raise(serial::ErrInvalidPort, QStringLiteral("Invalid port number"));
      port_->setPort(int(number));
      port_->open();
    } catch (const std::exception&) {
      prompts::MsgBox("Burette Com port " + BuretteComPort +
                      "  is not available. Enter a valid port on Instrument Status form.");
      BuretteComPort = "-1";
      portFailed = true;
    }
  });
  gSubtask = "Add reagent type";
  step([&] {
    for (int i = 0; i < 2; ++i) CmbType(i)->addItems(ReagentTypes());
  });
  gSubtask = "Set default types";
  for (int i = 0; i < 2; ++i) {
    step([&] {
      // A negative status selects None. Otherwise burette 1 starts as Acid and burette 2 as Base.
      const int status = gComponentStatus[size_t(i == 0 ? ComponentIndex::Burette1 : ComponentIndex::Burette2)];
      if (status < 0) {
        CmbType(i)->setCurrentIndex(0);
      } else {
        CmbType(i)->setCurrentIndex(i == 0 ? 1 : 2);
        // Comes after the type, because cmbType_Click empties and refills this box and leaves it
        // without a choice. The first entries are "1.0 N HCl" and "1.0 N KOH".
        CmbReagent(i)->setCurrentIndex(0);
      }
    });
  }
  gSubtask = "Add dispense volumes";
  step([&] {
    for (int i = 0; i < 2; ++i) {
      CmbDispenseVolume(i)->addItems(DoseVolumes());
      // Index 8 is the 100 ul dose.
      CmbDispenseVolume(i)->setCurrentIndex(8);
    }
  });
  gSubtask = "Setup cmd buttons";
  step([&] {
    // Only Initialize (op 0) may be enabled at first. The other operations need a known plunger
    // position, so they wait for cmdTerminate_Click to succeed.
    for (int i = 0; i < 2; ++i)
      for (int op = 0; op < 5; ++op) {
        SetForeColour(ctl<QWidget>(QStringLiteral("lbl") + kOperations[op], i), 0);
        // Without a port no operation can reach its burette.
        ctl<QWidget>(ButtonName(op), i)->setEnabled(op == 0 && !portFailed);
      }
  });
  Loading = false;
}

// Ends the use of the port opened in Form_Load; the argument is left as it came, so unloading is
// not refused from here.
void FrmBurettes::Form_Unload(bool&) { port_->close(); }

// Fits the menu and the height to the current user, and can be run again at any time. A service
// user gets 10140 twips with the response item ticked and 4325 without it; another user gets 4005
// even if the tick remains from an earlier session.
void FrmBurettes::configureForm() {
  const bool service = serviceUser();
  menu("mnuTest")->setVisible(service);
  // Hidden items keep their shortcuts: without the right they are disabled too.
  for (QAction* a : menu("mnuTest")->menu()->actions()) a->setEnabled(service);
  if (service && !menu("mnuTShowBuretResponse")->isChecked())
    for (const char* item : kQueryItems) menu(item)->setEnabled(true);
  if (service && menu("mnuTShowBuretResponse")->isChecked()) {
    setHeight(kHeightPanes);
    return;
  }
  setHeight(service ? kHeightTest : kHeightPlain);
}

// ---- The burette operations ----

namespace {
// Values index kOperations and ButtonName. Loops from OpFlush to OpDispense cover the operations
// that need an initialized burette, so OpTerminate has to stay first and OpDispense last.
enum Op { OpTerminate, OpFlush, OpFill, OpEmpty, OpDispense };
// QBColor numbers. Green on lblTerminate doubles as the mark of an initialized burette, and
// CmbReagent_KeyDown compares with its value 2.
constexpr int kBlack = 0, kGreen = 2, kLightRed = 12;
// What Check_For_Errors returns for a good reply; success is decided by comparing with this exact
// text.
const QString kNoErrors = QStringLiteral("No Errors");

ComponentIndex::Value BuretteComponent(int index) {
  return index == 1 ? ComponentIndex::Burette2 : ComponentIndex::Burette1;
}
}  // namespace

// Recomputes everything from the stroke constant, this burette's viscosity and the rate now in
// txtMaxAddRate, so a change to one of them acts from the next operation on. The members are
// shared by both burettes and hold the latest result; the operations use the returned copy, which
// belongs to their own burette.
burettes::BuretteParameters FrmBurettes::parameters(int index) {
  const burettes::BuretteParameters p =
      burettes::SetBuretteParameters(IC(icx::BuretteStepsToEmpty), ReagentViscosity[size_t(index == 1)],
                                     rt::Val(ctl<QLineEdit>("txtMaxAddRate")->text()));
  // Both gauges get the scale, since one stroke constant serves both syringes.
  for (int i = 0; i < 2; ++i) ctl<QProgressBar>("Gauge", i)->setProperty("ScaleMax", p.gaugeMax);
  SyringeSteps = p.SyringeSteps;
  StartSpeed = p.StartSpeed;
  BurstSpeed = p.BurstSpeed;
  AirSteps = p.AirSteps;
  RinseSteps = p.RinseSteps;
  FillSpeed = p.FillSpeed;
  EmptySpeed = p.EmptySpeed;
  FillDelay = p.FillDelay;
  DoseSpeedLimit = p.DoseSpeedLimit;
  InitBody = p.InitBody;
  EmptyBody = p.EmptyBody;
  FillBody = p.FillBody;
  FlushBody = p.FlushBody;
  return p;
}

// Called for its effect on the members and the gauge scales; the returned copy is dropped.
void FrmBurettes::setBuretteParameters(int index) { parameters(index); }

double FrmBurettes::position(int index) const { return rt::Val(ctl<QLabel>("lblSyringePosition", index)->text()); }

// Changes the booking alone. The gauge and the volume label keep showing the old position until
// UpdateSyringeGauge is called.
void FrmBurettes::setPosition(int index, const QString& text) {
  ctl<QLabel>("lblSyringePosition", index)->setText(text);
}

void FrmBurettes::UpdateSyringeGauge(int index) {
  auto* gauge = ctl<QProgressBar>("Gauge", index);
  const double p = position(index);
  const float stroke = IC(icx::BuretteStepsToEmpty);
  // The coloured value is the reagent in the syringe, as the tool tip tells the operator: a
  // full syringe stands coloured to the top, an empty one black.
  gauge->setProperty("Value1", p);
  // The empty part in steps: at position 18000 of a 24000-step stroke it is 6000.
  gauge->setProperty("Value2", double(stroke) - p);
  // A range of 0 to 0 would turn a QProgressBar into a busy indicator, so a missing or zero scale
  // becomes 1.
  const int scale = std::max(1, gauge->property("ScaleMax").toInt());
  gauge->setRange(0, scale);
  // QProgressBar ignores a value outside its range and would keep the old picture. Clamping draws
  // 25000 on a 24000 scale as full and a negative position as empty.
  gauge->setValue(int(std::clamp(p, 0.0, double(scale))));
  // The volume comes from the unclamped position, so label and gauge can differ when the booking
  // lies outside the stroke.
  ctl<QLabel>("lblSyringeVol", index)->setText(rt::Format(burettes::SyringeVolumeUl(p, stroke), "###0.0"));
  gauge->update();
}

// Sends one operation and returns true if the reply decodes as free of errors; the callers change
// the booked position on that result alone. For index 0 the frame is "/1m1m3", the body, then
// "m0m2R". A failed exchange is written to the command and response panes, with the raw reply too
// if echoRawReply is set.
bool FrmBurettes::sendOperation(int index, const QString& body, const QString& label, bool echoRawReply,
                                const QString& decodeSubtask) {
  const int address = index + 1;
  QString command = "/" + QString::number(address) + "m1m3" + body + "m0m2" + "R";
  const QString reply = PC_Pump_Com(command);
  // Set between the exchange and the decoding, so that an error raised while decoding is reported
  // under its own stage. An empty name leaves the caller's stage standing.
  if (!decodeSubtask.isEmpty()) gSubtask = decodeSubtask;
  const QString error = Check_For_Errors(reply);
  if (error == kNoErrors) return true;
  Print_Cmd(label, QString(), address);
  Print_Resp(QString(), error, address);
  if (echoRawReply) Print_Resp(QString(), reply, address);
  return false;
}

// Marks the latest operation red and the rest black. lblTerminate is touched only for OpTerminate,
// when no other label matches and all four turn black; it therefore stays green through later
// operations.
void FrmBurettes::setOperationColours(int index, int op) {
  for (int k = OpFlush; k <= OpDispense; ++k)
    SetForeColour(ctl<QWidget>(QStringLiteral("lbl") + kOperations[k], index), k == op ? kLightRed : kBlack);
  if (op == OpTerminate) SetForeColour(ctl<QWidget>("lblTerminate", index), kGreen);
}

// Initializes one burette and is the gateway to its other operations. It sends its own frame
// instead of using sendOperation, so that exchange, decoding and display are separate steps with
// their own subtask names.
void FrmBurettes::cmdTerminate_Click(int index) {
  const QString proc = QStringLiteral("cmdTerminate");
  const auto step = [&](const std::function<void()>& s) { return Step(objectName(), proc, s); };
  burettes::BuretteParameters p;
  gSubtask = "Starting routine";
  step([&] { p = parameters(index); });
  gSubtask = "Sending command";
  // Still empty if the exchange is cut short; it is then decoded like any other reply.
  QString reply;
  const int address = index + 1;
  step([&] {
    QString command = "/" + QString::number(address) + "m1m3" + p.InitBody + "m0m2" + "R";
    reply = PC_Pump_Com(command);
  });
  gSubtask = "Test for error and display";
  // An error reply or an exchange that never ended leaves a burette that cannot be used:
  // it is marked not functioning instead of calibrated, and its other buttons stay as they were.
  bool ok = false;
  step([&] {
    const QString error = Check_For_Errors(reply);
    ok = error == kNoErrors;
    if (ok) return;
    Print_Cmd("Initialize", QString(), address);
    Print_Resp(QString(), error, address);
  });
  step([&] {
    if (ok) {
      setOperationColours(index, OpTerminate);
    } else {
      // Here lblTerminate loses its green as well, so Enter in the reagent box leads back to
      // Initialize and not to Flush.
      for (int k = OpTerminate; k <= OpDispense; ++k)
        SetForeColour(ctl<QWidget>(QStringLiteral("lbl") + kOperations[k], index), kBlack);
    }
  });
  if (ok) {
    step([&] {
      for (int op = OpFlush; op <= OpDispense; ++op) ctl<QWidget>(ButtonName(op), index)->setEnabled(true);
    });
    gSubtask = "Set gauge position and label";
    // Initializing books 1000 steps with either syringe, where Empty books 0. The label is set
    // first because UpdateSyringeGauge reads it.
    step([&] { setPosition(index, "1000"); });
    step([&] { UpdateSyringeGauge(index); });
  }
  step([&] {
    // Recorded for both outcomes and before the status update is pressed, so that the update finds
    // the new value.
    gComponentStatus[size_t(BuretteComponent(index))] =
        ok ? ComponentStatusCode::Calibrated : ComponentStatusCode::NotFunctioning;
  });
  step([] { PressInstrumentStatusUpdate(); });
  step([] { WaitTicks(36); });
}

// The booked position moves only if the burette accepted the command. After a refusal the gauge is
// redrawn from the old booking, though the red operation label still moves to Flush.
void FrmBurettes::CmdFlush_Click(int index) {
  const burettes::BuretteParameters p = parameters(index);
  const bool ok = sendOperation(index, p.FlushBody, "Flush", false);
  // Whatever the burette answered, the red mark of a newly entered reagent ends.
  SetForeColour(CmbReagent(index), kBlack);
  setOperationColours(index, OpFlush);
  // 1000 or 2000 steps less than the last intake: the air drawn first.
  if (ok) setPosition(index, IC(icx::BuretteStepsToEmpty) == 24000.0f ? "4000" : "8000");
  UpdateSyringeGauge(index);
}

void FrmBurettes::cmdFill_Click(int index) {
  const burettes::BuretteParameters p = parameters(index);
  const bool ok = sendOperation(index, p.FillBody, "FIll", true);
  setOperationColours(index, OpFill);
  // A full syringe is booked at the stroke constant itself, for example 24000, which fills the
  // gauge and makes its empty part 0.
  if (ok) setPosition(index, rt::StrSng(IC(icx::BuretteStepsToEmpty)));
  UpdateSyringeGauge(index);
}

void FrmBurettes::cmdEmpty_Click(int index) {
  const burettes::BuretteParameters p = parameters(index);
  const bool ok = sendOperation(index, p.EmptyBody, "Empty", false);
  setOperationColours(index, OpEmpty);
  // The plunger is at the end of its stroke, so the next dose is planned from 0 steps.
  if (ok) setPosition(index, "0");
  UpdateSyringeGauge(index);
}

// Plans a dose from the booked position, sends it and books the outcome. A failure in planning
// skips the sending, but control still reaches the end, where the frame is enabled again and the
// status text cleared.
void FrmBurettes::cmdDispense_Click(int index) {
  const QString proc = QStringLiteral("cmdDispense_click");
  const auto step = [&](const std::function<void()>& s) { return Step(objectName(), proc, s); };
  const size_t slot = size_t(index == 1);
  // Cleared first, so that a refused, failed or unplanned dose reads as not done in
  // LastBuretteDispenseOk and an earlier success is not mistaken for this one.
  dispenseOk_[slot] = false;
  gSubtask = "Start";
  // While the frame is disabled its buttons take no clicks; this lasts through the exchange and
  // the wait for a slow dose.
  step([&] { ctl<QWidget>("Frame", index)->setEnabled(false); });
  burettes::BuretteParameters p;
  bool planned = step([&] { p = parameters(index); });
  gSubtask = "Determine number of steps";
  float dose = 0;
  // The step stands to the left of && so that it runs even when the parameters have already
  // failed; the other way round it would be skipped.
  planned = step([&] { dose = rt::CSng(rt::Val(CmbDispenseVolume(index)->currentText())); }) && planned;
  burettes::DispensePlan plan;
  if (planned) {
    planned = step([&] {
      plan = burettes::PlanDispense(p, dose, position(index));
      // The plan may have replaced a limit of "0" by "2000"; the member follows the value really
      // used.
      DoseSpeedLimit = plan.DoseSpeedLimit;
    });
    // An error text means that the dose cannot be planned. The operator is told, and neither the
    // pump nor the booking is touched.
    if (planned && !plan.error.isEmpty()) {
      prompts::MsgBox(plan.error, prompts::Exclamation, QStringLiteral("Burette Control"));
      planned = false;
    }
  }
  if (planned) {
    if (menu("mnuTShowMessageBoxes")->isChecked())
      step([&] { prompts::MsgBox(plan.diagnostic, prompts::Information, "Calculation of dispense string"); });
    gSubtask = "Send command";
    // Stays false if the sending step does not finish, so an interrupted exchange books nothing.
    bool ok = false;
    step([&] { ok = sendOperation(index, plan.body, "Dispense", true, QStringLiteral("If error")); });
    step([&] { setOperationColours(index, OpDispense); });
    dispenseOk_[slot] = ok;
    if (ok) {
      // The position was worked out with the plan, refills included, so it is not derived again
      // from the dose here.
      step([&] { setPosition(index, plan.positionAfter); });
      step([&] { UpdateSyringeGauge(index); });
      // Only a dose the burette took is running slowly.
      if (plan.slow) {
        step([] { SetMainStatusText("Dispensing reagent very slowly, per your request"); });
        // Waits inside the disabled frame, which keeps a second operation off this burette while a
        // dose of more than 10 s is running.
        step([&] { WaitTicks(plan.waitTicks); });
      }
    }
  }
  // Reached on every path that leaves the steps above in the normal way, including a refused plan
  // and a failed exchange.
  step([&] { ctl<QWidget>("Frame", index)->setEnabled(true); });
  step([] { SetMainStatusText(QString()); });
}

// The form is minimized and not unloaded: the port stays open and the booked positions stay in
// their labels. The main menu's tick is removed to match.
void FrmBurettes::Command1_Click() {
  setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
  SetMainMenuChecked(MainMenu::mnuVBuretteControl, false);
}

// A new type makes the old reagent meaningless: viscosity returns to 3, its label is hidden and
// the name list is replaced, with nothing chosen.
void FrmBurettes::cmbType_Click(int index) {
  ReagentViscosity[size_t(index)] = 3;
  lblViscosity(index)->hide();
  const QString type = CmbType(index)->currentText();
  auto* gauge = ctl<QProgressBar>("Gauge", index);
  QComboBox* reagent = CmbReagent(index);
  static const QHash<QString, int> colours = {{"None", 15},   {"Acid", 11},    {"Base", 11},
                                              {"Salt", 14},   {"Polymer", 10}, {"Surfactant", 13}};
  SetGaugeColours(gauge, colours.value(type, 15), 0);
  {
    // The braces end the guard once the list has been refilled, before the focus is moved below.
    ui::InitGuard quiet(this);
    reagent->clear();
    reagent->addItems(ReagentsOf(type));
    // Qt selects the first item added to an empty combo box. This takes the choice back, so that
    // the operator has to name the reagent.
    reagent->setCurrentIndex(-1);
  }
  if (type == QLatin1String("None") || type.isEmpty()) {
    reagent->setToolTip(QString());
    reagent->hide();
  } else {
    const QString tail =
        type == QLatin1String("Salt")
            ? " reagent or enter new one in format 'x.x M name', where x.x is molarity"
        : type == QLatin1String("Polymer") || type == QLatin1String("Surfactant")
            ? " reagent or enter new one in format  'xxxx ppm name' where xxxx is concentration in ppm or 'yy.yy % "
              "name' where yy.y is concentration in % "
            : " reagent or enter new one in format 'x.x N name', where x.x is normality";
    reagent->setToolTip("Select " + type + tail);
    reagent->show();
  }
  // isHidden asks about the box's own state. isVisible would also be false while the window itself
  // is not shown.
  if (!reagent->isHidden() && !Loading) moveFocus(reagent);
  gauge->update();
}

void FrmBurettes::moveFocus(QWidget* to) {
  // A window that is not active takes no focus events: the box that leaves runs its
  // lost-focus handler here, as the operator's move would.
  QWidget* from = focusWidget();
  const bool active = isActiveWindow();
  // In an active window Qt delivers the loss of focus itself, and calling the handler here as well
  // would run it twice.
  if (!active && from && from != to) {
    for (int i = 0; i < 2; ++i) {
      // The focus in an editable combo box can sit in its inner line edit, whose parent is the
      // box, so both are compared.
      if (from == CmbReagent(i) || from->parentWidget() == CmbReagent(i)) {
        // The focus moves before the handler runs, the order of a real loss of focus. Returning
        // afterwards limits a move to one handler.
        to->setFocus(Qt::OtherFocusReason);
        CmbReagent_LostFocus(i);
        return;
      }
      if (from == CmbDispenseVolume(i) || from->parentWidget() == CmbDispenseVolume(i)) {
        to->setFocus(Qt::OtherFocusReason);
        CmbDispenseVolume_LostFocus(i);
        return;
      }
    }
  }
  to->setFocus(Qt::OtherFocusReason);
}

// Checks a reagent name when the operator leaves the box, then asks for its viscosity. A refused
// name is left in the box for correction and changes neither colour nor viscosity.
void FrmBurettes::CmbReagent_LostFocus(int index) {
  QComboBox* box = CmbReagent(index);
  const QString name = box->currentText();
  if (name.isEmpty()) return;
  const QString type = CmbType(index)->currentIndex() >= 0 ? CmbType(index)->currentText() : QString();
  const QStringList units = RequiredUnits(type);
  // True at once when the type requires no unit. Otherwise one match is enough and case is
  // ignored: for a Polymer either " % " or " ppm " will do, and "1 n HCl" passes for an Acid.
  bool ok = units.isEmpty();
  for (const QString& u : units) ok = ok || name.contains(u, Qt::CaseInsensitive);
  if (!ok) {
    prompts::MsgBox(NameCheckText(type), prompts::Critical, "Reagent not correctly defined");
    return;
  }
  // The name goes into the protocol's fields and the files' items, which a comma or a
  // double quote would split: the operator is told which of them the name holds.
  if (const QString refusal = ForbiddenCharacterText(name); !refusal.isEmpty()) {
    prompts::MsgBox(refusal, prompts::Critical, "Reagent not correctly defined");
    return;
  }
  // Red marks a reagent not yet flushed through; CmdFlush_Click turns it black again.
  SetForeColour(box, 12);
  // Defaults set during loading stop here, before the operator would be asked to exchange a
  // bottle.
  if (Loading) return;
  const QString nl = QStringLiteral("\r\n");
  const QString answer = prompts::InputBox(
      " If replacing reagent, remove tubing from cap of old reagent bottle, and remove bottle from instrument." + nl +
          nl + " Wipe end of tubing, insert tubing into cap of new reagent bottle, and install new bottle in place." +
          nl + nl + " Enter maximum viscosity of new reagent, in cP. For example 3, 30, 300, or 3000.",
      "Install new reagent:  " + name, "3");
  // An empty answer, as from a cancelled box, falls back to a viscosity of 3. Otherwise the
  // leading number counts, so "30 cP" gives 30 and text without a number gives 0.
  if (!answer.isEmpty()) {
    ReagentViscosity[size_t(index)] = float(rt::Val(answer));
    prompts::MsgBox("Click OK, then click on 'Flush' command for Burette " + rt::Str(index + 1),
                    prompts::Information, "Flush new reagent");
  } else {
    ReagentViscosity[size_t(index)] = 3;
  }
  // A viscosity above 3 is shown. This cannot happen with an empty answer, so the label can be
  // made from the typed number, which also avoids the rounding of the stored float.
  if (ReagentViscosity[size_t(index)] > 3) {
    lblViscosity(index)->setText(rt::CStr(rt::Val(answer)) + " cP");
    lblViscosity(index)->show();
  } else {
    lblViscosity(index)->hide();
  }
}

// Picking from the list moves the focus off the box, which brings on CmbReagent_LostFocus with its
// check and its viscosity question.
void FrmBurettes::CmbReagent_Click(int index) {
  if (!Loading) moveFocus(CmbType(index));
}

// Enter (13) leads to the next sensible button: Flush if lblTerminate is green, else Initialize.
// Leaving the box also starts the name check.
void FrmBurettes::CmbReagent_KeyDown(int index, int keyCode) {
  if (keyCode != 13) return;
  const bool initialised = ctl<QWidget>("lblTerminate", index)->property("ForeColor").toInt() == 2;
  moveFocus(ctl<QWidget>(initialised ? "CmdFlush" : "cmdTerminate", index));
}

// Rewrites the typed text as the number it was read as: "5 ul" becomes 5, and text without a
// number becomes 0. Negative and too large doses are replaced from the list before the operator is
// told.
void FrmBurettes::CmbDispenseVolume_LostFocus(int index) {
  QComboBox* box = CmbDispenseVolume(index);
  const double v = rt::Val(box->currentText());
  box->setCurrentText(rt::CStr(v));
  if (v < 0) {
    box->setCurrentIndex(0);
    prompts::MsgBox("Sorry, I can not dispense a negative quantity of reagent!", prompts::Information);
  } else if (v > 5001) {
    box->setCurrentIndex(11);
    prompts::MsgBox("Sorry I can not dispense more than 5000 uL at one time", prompts::Information);
  }
}

void FrmBurettes::lblDispense_MouseUp(int, int button) {
  // Button 2 is the right one; the menu opens at the pointer.
  if (button == 2) menu("mnuSelectMaxDoseRate")->menu()->popup(QCursor::pos());
}

// Works from the tick as it stood before the click, which the wiring in the constructor has
// restored. Hiding also disables the queries and clears the panes, so earlier text is gone when
// they are shown again.
void FrmBurettes::mnuTShowBuretResponse_Click() {
  QAction* item = menu("mnuTShowBuretResponse");
  if (item->isChecked()) {
    item->setChecked(false);
    setHeight(kHeightTest);
    for (const char* q : kQueryItems) menu(q)->setEnabled(false);
    mnuTClearBuretResponse_Click();
  } else {
    item->setChecked(true);
    setHeight(kHeightPanes);
    for (const char* q : kQueryItems) menu(q)->setEnabled(serviceUser());
  }
}

void FrmBurettes::mnuTClearBuretResponse_Click() {
  for (int i = 0; i < 2; ++i) ctl<QPlainTextEdit>("txtResponse", i)->clear();
  ctl<QPlainTextEdit>("txtBuretCommand")->clear();
}

// The right is tested here too, although configureForm disables the item for others: the user may
// have changed since it last ran.
void FrmBurettes::mnuTShowMessageBoxes_Click() {
  if (!serviceUser()) return;
  QAction* a = menu("mnuTShowMessageBoxes");
  a->setChecked(!a->isChecked());
}

void FrmBurettes::mnuTShowSyringePosition_Click() {
  if (!serviceUser()) return;
  QAction* a = menu("mnuTShowSyringePosition");
  a->setChecked(!a->isChecked());
  // Shows or hides the labels that hold the booking; their text is not affected.
  for (int i = 0; i < 2; ++i) ctl<QWidget>("lblSyringePosition", i)->setVisible(a->isChecked());
}

void FrmBurettes::mnuTBuret_Click() {
  if (!serviceUser()) return;
  // Either item toggles both, so exactly one is checked.
  QAction* one = menu("mnuTBuret1");
  one->setChecked(!one->isChecked());
  menu("mnuTBuret2")->setChecked(!one->isChecked());
}

// Sends one question to the burette ticked in the Test menu and prints the answer. The command is
// printed before the exchange, so it can be seen even if the reply fails. For the valve of burette
// 1 the frame is "/1?8" and a carriage return.
void FrmBurettes::query(const QString& q, const QString& label, int kind) {
  if (!serviceUser()) return;
  const int address = menu("mnuTBuret1")->isChecked() ? 1 : 2;
  QString frame = "/" + QString::number(address) + q + "\r";
  Print_Cmd(label, QString(), address);
  const QString reply = PC_Pump_Com(frame);
  const QString error = Check_For_Errors(reply);
  // The first character is dropped and the data follows it; Check_For_Errors gets the whole reply.
  const QString data = reply.mid(1);
  QString shown;
  // Decodes by kind. Supply voltage comes in units of 0.2 V, so 120 shows as 24.00 Volts. Kind 0
  // has no data of its own and shows the error text only when it is good. An unrecognized valve
  // answer is shown as received.
  switch (kind) {
    case 0: shown = error == QLatin1String("No Errors") ? error : QString(); break;
    case 1: shown = rt::Format(rt::Val(data) * 0.2, "#0.00") + " Volts"; break;
    case 2: shown = rt::Format(rt::Val(data), "####0"); break;
    default:
      shown = data.startsWith('1') ? QStringLiteral("Sample") : data.startsWith('2') ? QStringLiteral("Reagent") : data;
  }
  Print_Resp(shown, error, address);
}

// The last argument selects the case in query's switch and has to fit the question sent.
void FrmBurettes::mnuTQueryStatus_Click() { query("Q", "Status?     ", 0); }
void FrmBurettes::mnuTQuerySupplyVoltage_Click() { query("*", "Voltage     ", 1); }
void FrmBurettes::mnuTQuerySyringePos_Click() { query("?", "SyringePos", 2); }
void FrmBurettes::mnuTQueryValvePosition_Click() { query("?8", "ValvePos  ", 3); }

bool FrmBurettes::responseShown() const { return menu("mnuTShowBuretResponse")->isChecked(); }

namespace {
void Append(QPlainTextEdit* pane, QString text) {
  // Pairs are replaced before single carriage returns. In the other order a "\r\n" would turn into
  // two line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
  QTextCursor c = pane->textCursor();
  // Moves to the end first, so text is appended even if the operator has clicked elsewhere in the
  // pane.
  c.movePosition(QTextCursor::End);
  c.insertText(text);
  pane->setTextCursor(c);
}
}  // namespace

void FrmBurettes::appendCommand(const QString& text) { Append(ctl<QPlainTextEdit>("txtBuretCommand"), text); }

void FrmBurettes::appendResponse(int address, const QString& text) {
  // Address 2 writes to pane 1; other addresses go to pane 0.
  Append(ctl<QPlainTextEdit>("txtResponse", address == 2 ? 1 : 0), text);
}

// Clearing the tick first makes the toggle take its showing branch, so the panes open whether or
// not they were open before.
void FrmBurettes::showResponse() {
  menu("mnuTShowBuretResponse")->setChecked(false);
  mnuTShowBuretResponse_Click();
}

void FrmBurettes::endProgram() {
  // Used when no end is installed; it exits the process.
  static NullBuretteProgramEnd none;
  (ProgramEnd() ? *ProgramEnd() : none).endProgram();
}

// Brings the window into line with its menu tick. The minimized state has to be cleared before
// show, because the Close button leaves the window minimized; configureForm then refits it to the
// current user.
void ShowBuretteWindowFromMenu(bool marked) {
  FrmBurettes& b = ui::Forms::get<FrmBurettes>();
  if (!marked) {
    b.hide();
    return;
  }
  b.setWindowState(b.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  b.show();
  b.configureForm();
}

// Restores and shows the window like the menu path, but leaves menu and height as they are.
void ShowBuretteWindow() {
  FrmBurettes& b = ui::Forms::get<FrmBurettes>();
  b.setWindowState(b.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  b.show();
}

namespace {
// The experiment design sits below the burette window it opens.
class DesignBuretteWindow final : public BuretteWindow {
 public:
  void show() override { ShowBuretteWindow(); }
};
}  // namespace

void WireBuretteWindow() {
  // Static, because InstallBuretteWindow is given its address and the object has to outlive this
  // call.
  static DesignBuretteWindow window;
  InstallBuretteWindow(&window);
}

// Unlocking enables a frame only if its burette's status is not negative, so a burette marked
// absent stays disabled. Does nothing while the window is not loaded.
void LockBuretteFrames(bool locked) {
  FrmBurettes* b = ui::Forms::loaded<FrmBurettes>();
  if (!b) return;
  for (int i = 0; i < 2; ++i) {
    const int status = gComponentStatus[size_t(i == 0 ? ComponentIndex::Burette1 : ComponentIndex::Burette2)];
    b->ctl<QWidget>("Frame", i)->setEnabled(!locked && status >= 0);
  }
}

void ConfigureBuretteWindow() {
  if (FrmBurettes* b = ui::Forms::loaded<FrmBurettes>()) b->configureForm();
}

// Presses the real button, so the initialization runs through the same handler as an operator's
// click.
void PressBuretteInitialize(int index) {
  ui::press(ui::Forms::get<FrmBurettes>().ctl<QPushButton>("cmdTerminate", index));
}

void PressBuretteFlush(int index) { ui::press(ui::Forms::get<FrmBurettes>().ctl<QPushButton>("CmdFlush", index)); }

// A burette that is not present is both disabled and taken out of sight; the reverse restores
// both.
void SetBuretteFramePresent(int index, bool present) {
  QWidget* frame = ui::Forms::get<FrmBurettes>().ctl<QWidget>("Frame", index);
  frame->setEnabled(present);
  frame->setVisible(present);
}

// False also when the window is not loaded. True means that the latest dose was accepted without
// error, not that a slow one has finished.
bool LastBuretteDispenseOk(int index) {
  FrmBurettes* b = ui::Forms::loaded<FrmBurettes>();
  return b && b->lastDispenseOk(index);
}

// Returns the text as it stands in the box, which can be empty or a name that CmbReagent_LostFocus
// has refused.
QString InstalledReagent(int index) { return ui::Forms::get<FrmBurettes>().CmbReagent(index)->currentText(); }
