// The motor window's control and menu tables, and its gauge.
#include <QPainter>
#include <algorithm>
#include <QComboBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QAction>

#include "devices/motion/frmMotor.h"

namespace {

using ui::Kind;

// The gap options' captions, as designed (their blanks line the figures up).
const char* const kGapCaptions[10] = {"Stop",
                                      "Closed (     1.0 mm )",
                                      "Min      (     1.5 mm )",
                                      "Max     (   15.0 mm )",
                                      "Open   (   21.0 mm )",
                                      "Home  ( > 21.0 mm )",
                                      "",
                                      "",
                                      "Scroll",
                                      "No Op"};

// Lists the window's controls for build() in buildWindow. Each entry gives kind, name, caption and
// then left, top, width and height, followed where needed by the index in a control array and the
// frame that holds the control. A child's position counts from its frame. cmdClose and cmdGo have
// the same rectangle, so they cannot sensibly be shown together; buildWindow hides both.
std::vector<ui::ControlSpec> Controls() {
  std::vector<ui::ControlSpec> c = {
      {Kind::Frame, "FraGapControl", "Set Acoustic Sensor Gap", 60, 60, 2100, 3060},
      {Kind::Label, "lblNumber", "Number", 120, 1890, 780, 255, -1, "FraGapControl"},
      {Kind::DropDownList, "cmbGapNoDesired", "", 960, 1860, 1035, 315, -1, "FraGapControl"},
      {Kind::Label, "lblPosition", "Position", 120, 2280, 780, 255, -1, "FraGapControl"},
      {Kind::ComboBox, "cmbGapDesired", "", 960, 2250, 1035, 315, -1, "FraGapControl"},
      {Kind::HScrollBar, "HScroll1", "", 120, 2670, 1875, 255, -1, "FraGapControl"},
      {Kind::Label, "lblPresentGap", "Present Gap, mm", 60, 3210, 1335, 255},
      {Kind::Label, "lblGapNow", "?", 1410, 3210, 750, 255},
      {Kind::CommandButton, "cmdClose2", "Close", 1260, 4020, 900, 375},
      {Kind::CommandButton, "cmdClose", "Close/s Gap", 1260, 4440, 900, 375},
      {Kind::CommandButton, "cmdGo", "Go", 1260, 4440, 900, 375},
      {Kind::CheckBox, "chkGapMoveComplete", "Complete ", 60, 4440, 1155, 255},
      {Kind::Timer, "DisplayTimer"},
      {Kind::TextBox, "txtStatus", "", 2280, 120, 2040, 315},
      {Kind::TextBox, "txtActualPos", "", 2280, 540, 2040, 315},
      // The valve lies to the right of the window's shown area in both of its sizes.
      {Kind::Frame, "fraSampleValve", "Sample Valve Position", 4680, 60, 2055, 1500},
      {Kind::Frame, "fraValveActual", "Actual Valve Pos", 4680, 1620, 2055, 555},
      {Kind::CheckBox, "chkValveMoveComplete", "Complete", 120, 240, 1500, 255, -1, "fraValveActual"},
  };
  // Options 0 to 5 get a row each, 270 apart, so option 3 stands at 240 + 3 * 270 = 1050. Options
  // 6 to 9 all fall on the row at 1860, where the number list also lies, which is why buildWindow
  // hides them.
  for (int i = 0; i <= 9; ++i)
    c.push_back({Kind::OptionButton, "optGap", kGapCaptions[i], 120, 240 + (i < 6 ? i : 6) * 270, 1935, 255, i,
                 "FraGapControl"});
  const char* const valves[4] = {"Circulate", "Aspirate", "Neutral", "Don't know"};
  for (int i = 0; i < 4; ++i)
    c.push_back({Kind::OptionButton, "optValve", valves[i], 120, 240 + i * 300, 1800, 255, i, "fraSampleValve"});
  return c;
}

// The third field names the parent entry, and each parent stands before its children here. mnuTest
// has no parent and is the top of the tree.
std::vector<ui::MenuSpec> Menus() {
  std::vector<ui::MenuSpec> m = {
      {"mnuTest", "&Test"},
      {"mnuTInformation", "&Information", "mnuTest"},
      {"mnuTPassive", "&Passive test", "mnuTest"},
      {"mnuTDMB", "&Debug Message Boxes", "mnuTest"},
      {"mnuTForgetGap", "&Forget Gap Position", "mnuTest"},
      {"mnuTMotorSpeed", "Gap &MotorSpeed...", "mnuTest"},
      {"mnuTMoveOut", "Move slowly Out", "mnuTest"},
      {"mnuTMoveIn", "Move Slowly In", "mnuTest"},
      {"mnuTSep1", "-", "mnuTest"},
      {"mnuTCalibrateCompliance", "Calibrate Gap Compliance", "mnuTest"},
      {"mnuCMinimumGap", "Calibrate Minimum Gap", "mnuTest"},
  };
  const char* const speeds[13] = {"1%", "2%", "5%", "10%", "20%", "50%", "75%",
                                  "90%", "100%", "110%", "120%", "150%", "200%"};
  // The index is part of the menu's name, so mnuTMS(8) is the 100% entry. buildWindow looks the
  // entries up by the same pattern and the same count of 13; change both together.
  for (int i = 0; i < 13; ++i) m.emplace_back(QStringLiteral("mnuTMS(%1)").arg(i), speeds[i], "mnuTMotorSpeed");
  return m;
}

}  // namespace

// The white background is what shows around the bar, since paintEvent fills only the bar itself.
GapGauge::GapGauge(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

// Keeps the value as given, even beyond the scale; paintEvent limits only what is drawn, so gap()
// still returns the true figure. update() queues the repaint instead of painting at once.
void GapGauge::setGap(double gapMm) {
  gapMm_ = gapMm;
  update();
}

void GapGauge::setColourIndex(int paletteIndex) {
  colour_ = paletteIndex;
  update();
}

// Draws the bar from the bottom up. Of the palette indices, 10 and 14 are told apart; any other
// value gives red.
void GapGauge::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  constexpr double kFullScaleMm = 22.0;
  QPainter painter(this);
  const QRect inside = contentsRect().adjusted(4, 4, -4, -4);
  // A gap of 11 mm fills half the height; one below 0 or above 22 mm is drawn as an empty or a
  // full bar.
  const double fraction = std::clamp(gapMm_ / kFullScaleMm, 0.0, 1.0);
  const int height = int(inside.height() * fraction + 0.5);
  QColor colour(255, 0, 0);
  if (colour_ == 10) colour = QColor(0, 255, 0);
  if (colour_ == 14) colour = QColor(255, 255, 0);
  // QRect::bottom() is the last row inside the rectangle, so the + 1 makes the bar end exactly on
  // that row. The bar takes the middle half of the width.
  const QRect bar(inside.left() + inside.width() / 4, inside.bottom() - height + 1, inside.width() / 2, height);
  painter.fillRect(bar, colour);
  painter.setPen(Qt::black);
  // A one-pixel outline reaches one pixel beyond the width and height given, so the rectangle is
  // shrunk by one to keep it on the bar.
  painter.drawRect(bar.adjusted(0, 0, -1, -1));
}

// Builds menus and controls first, because the accessors used below look the controls up by name.
// The gauge has a class of its own and is therefore made by hand, not through the table.
void frmMotor::buildWindow() {
  buildMenus(Menus());
  build(Controls());
  graGauge_ = new GapGauge(client());
  graGauge_->setObjectName("graGauge");
  ui::setTwipsGeometry(graGauge_, 60, 3510, 1140, 1305);
  for (int i = 6; i <= 9; ++i) optGap(i)->hide();
  optValve(3)->hide();
  for (const char* hidden : {"cmdClose", "cmdGo", "chkGapMoveComplete"}) ctl<QWidget>(hidden)->hide();
  // Disabling keeps the operator from ticking the box, while the code can still set it; the tick
  // marks the end of a gap move.
  ctl<QWidget>("chkGapMoveComplete")->setEnabled(false);
  HScroll1()->setRange(0, 20000);
  HScroll1()->setPageStep(100);
  cmbGapDesired()->setToolTip("Selecting gap position from list will cause gap to move to that position");
  cmbGapNoDesired()->setToolTip("Selecting gap number will cause gap to move to that position ");
  menu("mnuTDMB")->setCheckable(true);
  // An action must be checkable before a tick can be set on it, so this has to come before any
  // speed is marked.
  for (int i = 0; i < 13; ++i) menu(QStringLiteral("mnuTMS(%1)").arg(i))->setCheckable(true);
}
