/*
 * Shows the protocol m as a table, one column a grid, and lets the operator change it through a
 * single edit box. A click on a cell loads the box from the grid; Enter checks the entry, stores
 * it in m and then updates the cell. The run menu does not drive the experiment directly: its
 * handlers set RunMode and the enabled items, and cmdStart_Click calls the installed loop, which
 * returns only when the run is over. m and RunMode are shared with the rest of the program, so the
 * table can lag behind m until Refresh fills it again.
 */
#include "protocol/frmSet.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <utility>

#include "core/MainFace.h"
#include "devices/LiveReadings.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "state/protocol/MeasurementProtocol.h"
#include "state/run/RunState.h"
#include "state/run/RunConsoleView.h"

namespace {

using ui::Kind;

// Row 0 holds the grid headings, so the table has kRows + 1 rows and kRowCaptions starts with an
// empty entry.
constexpr int kRows = 11;
constexpr int kMaxGrids = 4;
const char* const kRowCaptions[kRows + 1] = {"",    "Param", "Flo", "Fhi",   "Fnum", "fscale",
                                             "Fdir", "Glo",  "Ghi", "Gnum", "Gtype", "Gdir"};
const QStringList kParamEntries = {"0-Ref", "1-Att", "2-Sc", "3-Cvp", "4-Imp"};
const QStringList kScaleEntries = {"0-Lin", "1-Log"};
const QStringList kDirEntries = {"0-Dec", "1-Inc"};

ExperimentLoopRunner*& Loop() {
  static ExperimentLoopRunner* loop = nullptr;
  return loop;
}

std::vector<ui::ControlSpec> Controls() {
  return {
      {Kind::Label, "Label1", "Grids", 120, 150, 660, 255},
      {Kind::ComboBox, "cboGrids", "Combo1", 840, 120, 735, 315},
      {Kind::CommandButton, "CmdEnd", "End", 1755, 120, 600, 315},
      {Kind::CheckBox, "chkStart", "", 2400, 150, 210, 255},
      {Kind::CommandButton, "cmdStart", "Start", 2640, 120, 690, 315},
      {Kind::ComboBox, "CmbEdit", "", 120, 480, 3255, 315},
      {Kind::Timer, "TimerSet"},
  };
}

std::vector<ui::MenuSpec> Menus() {
  return {
      {"mnuEdit", "&Edit", ""},
      {"mnuENewGrid", "&New Grid", "mnuEdit"},
      {"mnuRun", "&Run", ""},
      {"mnuRStart", "&Start", "mnuRun"},
      {"mnuRBreak", "Brea&k", "mnuRun"},
      {"mnuREnd", "&End", "mnuRun"},
      {"mnuRRestart", "&Restart", "mnuRun"},
      {"mnuRContinue", "&Continue", "mnuRun"},
      {"mnuRSeparator1", "-", "mnuRun"},
      {"mnuRSinglePoint", "Single Point", "mnuRun"},
      {"mnuRSingleGap", "SingleGap", "mnuRun"},
      {"mnuRSingleGrid", "SingleGrid", "mnuRun"},
      {"mnuRSeparator2", "-", "mnuRun"},
      {"mnuRToggleBreakpoint", "Toggle Breakpoint", "mnuRun"},
      {"mnuRClearAllBreakpoints", "Clear all Breakpoints", "mnuRun"},
      {"mnuWindow", "&Window", ""},
      {"mnuWRefresh", "&Refresh", "mnuWindow"},
  };
}

void IllegalValue() { prompts::MsgBox("Illegal value"); }

}  // namespace

// Row numbers follow kRowCaptions, and the click and key handlers use the same ones: row 4 is fnum
// in all three. Whole-number fields go through Str, single-precision ones through StrSng.
QString GridCellText(const GridRecord& g, int row) {
  switch (row) {
    case 1: return rt::Str(g.param);
    case 2: return rt::StrSng(g.flo);
    case 3: return rt::StrSng(g.fhi);
    case 4: return rt::Str(g.fnum);
    case 5: return rt::Str(g.fscale);
    case 6: return rt::Str(g.fdir);
    case 7: return rt::StrSng(g.glo);
    case 8: return rt::StrSng(g.ghi);
    case 9: return rt::Str(g.gnum);
    case 10: return rt::Str(g.gscale);
    case 11: return rt::Str(g.gdir);
    default: return {};
  }
}

ExperimentLoopRunner* InstallExperimentLoop(ExperimentLoopRunner* loop) { return std::exchange(Loop(), loop); }
bool ExperimentLoopRunning() { return run::LoopRunning(run::Loop::Experiment); }
bool ExperimentLoopInstalled() { return Loop() != nullptr; }

frmSet::frmSet() : Form("frmSet") {
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  buildMenus(Menus());
  build(Controls());
  table_ = new QTableWidget(client());
  table_->setObjectName("GrdMeasurement");
  // Cells cannot be typed into, so a change has to pass the range checks of CmbEdit_KeyPress.
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->horizontalHeader()->hide();
  table_->verticalHeader()->hide();
  ui::setTwipsGeometry(table_, 120, 840, 3135, 3135);
  setTwipsGeometry(1905, 1500, 3450, 5580);
  setFixedSize(size());
  menu("mnuREnd")->setProperty("Tag", QString());
  menu("mnuRSinglePoint")->setShortcut(Qt::Key_F8);
  menu("mnuRSingleGap")->setShortcut(Qt::SHIFT | Qt::Key_F8);
  menu("mnuRSingleGrid")->setShortcut(Qt::CTRL | Qt::Key_F8);
  SetRunItems("+---------");  // as laid out: only Start

  ui::onClick(ctl<QComboBox>("cboGrids"), [this] { cboGrids_Click(); });
  QObject::connect(table_, &QTableWidget::cellClicked, this,
                   [this](int r, int c) { ui::runHandler(table_, [this, r, c] { GrdMeasurement_Click(r, c); }); });
  ui::onKeyPress(CmbEdit(), [this](int& k) { CmbEdit_KeyPress(k); });
  ui::onClick(menu("mnuENewGrid"), [this] { mnuENewGrid_Click(); });
  ui::onClick(menu("mnuWRefresh"), [this] { mnuWRefresh_Click(); });
  ui::onClick(menu("mnuRStart"), [this] { mnuRStart_Click(); });
  ui::onClick(menu("mnuRBreak"), [this] { mnuRBreak_Click(); });
  ui::onClick(menu("mnuRContinue"), [this] { mnuRContinue_Click(); });
  ui::onClick(menu("mnuREnd"), [this] { mnuREnd_Click(); });
  ui::onClick(menu("mnuRRestart"), [this] { mnuRRestart_Click(); });
  ui::onClick(menu("mnuRSinglePoint"), [this] { mnuRSinglePoint_Click(); });
  ui::onClick(menu("mnuRSingleGap"), [this] { mnuRSingleGap_Click(); });
  ui::onClick(menu("mnuRSingleGrid"), [this] { mnuRSingleGrid_Click(); });
  ui::onClick(ctl<QPushButton>("CmdEnd"), [this] { CmdEnd_Click(); });
  ui::onClick(ctl<QCheckBox>("chkStart"), [this] { chkStart_Click(); });
  ui::onTimer(ctl<clk::Timer>("TimerSet"), [this] { TimerSet_Timer(); });
  ui::onClick(ctl<QPushButton>("cmdStart"), [this] { cmdStart_Click(); });
}

QComboBox* frmSet::CmbEdit() const { return ctl<QComboBox>("CmbEdit"); }

void frmSet::Form_Load() {
  auto* timer = ctl<clk::Timer>("TimerSet");
  timer->setEnabled(false);
  timer->setInterval(100);
  setCaption("Measurement Set  ");
  ctl<QComboBox>("cboGrids")->addItems({"1", "2", "3", "4", "5", "6"});
  table_->setRowCount(kRows + 1);
  table_->setColumnCount(1);
  for (int r = 1; r <= kRows; ++r) table_->setItem(r, 0, new QTableWidgetItem(kRowCaptions[r]));
  // A Snum of -1 is taken as a protocol with no grids set yet, and two default grids are written
  // into m itself, not just into the table. A Snum of 0 is kept and shows only the captions.
  if (m.Snum == -1) {
    GridRecord& a = m.GridDef(1);
    a.param = 1, a.flo = 1.0f, a.fhi = 100.0f, a.fnum = 18, a.fscale = 1, a.fdir = 1;
    a.glo = 0.15f, a.ghi = 10.0f, a.gnum = 11, a.gscale = 0, a.gdir = 1;
    GridRecord& b = m.GridDef(2);
    b.param = 2, b.flo = 2.0f, b.fhi = 60.0f, b.fnum = 11, b.fscale = 1, b.fdir = 1;
    b.glo = 0.1f, b.ghi = 10.0f, b.gnum = 5, b.gscale = 1, b.gdir = 1;
    m.Snum = 2;
    m.CurrentGrid = 1;
    ctl<QComboBox>("cboGrids")->setEditText("2");
  } else {
    // The count of the protocol's grids, not the box's design text.
    ctl<QComboBox>("cboGrids")->setEditText(rt::Str(m.Snum));
  }
  // Columns come first: FillTable places items by column and does not add columns.
  SetGridColumns();
  FillTable();
}

void frmSet::SetGridColumns() {
  // GridDef ends at grid 4: no column past it.
  const int grids = std::clamp(int(m.Snum), 0, kMaxGrids);
  // The extra column is for the captions: Snum 2 gives columns 0 to 2. Lowering the count removes
  // the columns past it with their items.
  table_->setColumnCount(grids + 1);
  for (int c = 1; c <= grids; ++c) {
    table_->setItem(0, c, new QTableWidgetItem("Grid" + rt::Format(c, "#")));
    for (int r = 0; r <= kRows; ++r)
      if (QTableWidgetItem* item = table_->item(r, c)) item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  FitColumns();
}

void frmSet::FitColumns() {
  // A column is as wide as its widest text, never narrower than the design's 450 twips.
  const int pad = 2 * (table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 1) + 2;
  for (int c = 0; c < table_->columnCount(); ++c) {
    int width = c == 0 ? 0 : ui::toPixels(450);
    for (int r = 0; r < table_->rowCount(); ++r)
      if (const QTableWidgetItem* item = table_->item(r, c))
        width = std::max(width, QFontMetrics(item->font()).horizontalAdvance(item->text()) + pad);
    table_->setColumnWidth(c, width);
  }
}

void frmSet::FillTable() {
  const int grids = std::clamp(int(m.Snum), 0, kMaxGrids);
  for (int c = 1; c <= grids; ++c)
    for (int r = 1; r <= kRows; ++r) {
      // Fresh items replace the old ones, which setItem deletes, so no pointer to a cell's item
      // may be kept across a refill.
      auto* item = new QTableWidgetItem(GridCellText(m.GridDef(c), r));
      item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      table_->setItem(r, c, item);
    }
  FitColumns();
}

void frmSet::cboGrids_Click() {
  // Halves go to the even number, so 2.5 becomes 2 and 3.5 becomes 4, before the range is tested.
  const double count = rt::RoundHalfEven(rt::Val(ctl<QComboBox>("cboGrids")->currentText()));
  if (count < 0 || count > kMaxGrids) {
    IllegalValue();
    return;
  }
  // Only the count changes: GridDef keeps the records past it, so raising it again brings the
  // earlier values back once Refresh fills the table.
  m.Snum = int16_t(count);
  SetGridColumns();
}

void frmSet::GrdMeasurement_Click(int r, int c) {
  QComboBox* edit = CmbEdit();
  // Cleared before the column test, so a click on a caption leaves an empty box and not the last
  // cell's value.
  edit->clear();
  if (c < 1 || c > kMaxGrids) return;
  const GridRecord& g = m.GridDef(c);
  // For fields that are list positions. The entries go in before the index is set, and a stored
  // value outside the list leaves nothing chosen.
  auto choose = [edit](const QStringList& entries, int position) {
    edit->addItems(entries);
    edit->setCurrentIndex(position >= 0 && position < entries.size() ? position : -1);
  };
  auto typed = [edit](const QString& text, const QStringList& entries = {}) {
    edit->setEditText(text);
    edit->addItems(entries);
  };
  switch (r) {
    case 1: choose(kParamEntries, g.param); break;
    case 2: typed(rt::CStrSng(g.flo)); break;
    case 3: typed(rt::CStrSng(g.fhi)); break;
    case 7: typed(rt::CStrSng(g.glo)); break;
    case 8: typed(rt::CStrSng(g.ghi)); break;
    case 4: typed(QString::number(g.fnum)); break;
    case 9: typed(QString::number(g.gnum)); break;
    case 5: choose(kScaleEntries, g.fscale); break;
    case 6: choose(kDirEntries, g.fdir); break;
    case 10: typed(QString::number(g.gscale), kScaleEntries); break;
    case 11: typed(QString::number(g.gdir), kDirEntries); break;
    default: break;
  }
}

void frmSet::CmbEdit_KeyPress(int& keyAscii) {
  if (keyAscii != 13) return;
  const int c = table_->currentColumn();
  const int r = table_->currentRow();
  if (c < 1 || c > kMaxGrids) {
    IllegalValue();
    return;
  }
  QComboBox* edit = CmbEdit();
  const QString text = edit->currentText();
  // Single precision like the float fields, so their limits are tested on the value that will be
  // stored.
  const float v = float(rt::Val(text));
  // A chosen entry counts only while the text is still that entry's.
  const int p = edit->currentIndex() >= 0 && edit->itemText(edit->currentIndex()) == text ? edit->currentIndex() : -1;
  GridRecord& g = m.GridDef(c);
  // Rows 1, 5, 6, 10 and 11 are judged by the list position p, the others by the number v. Typing
  // 1 for fscale is refused, since it is not the text 1-Log and p stays -1.
  bool ok = false;
  switch (r) {
    case 1: ok = p >= 0 && p <= 4; if (ok) g.param = p; break;
    case 2: ok = v >= 1 && v <= 100; if (ok) g.flo = v; break;
    // The upper end is tested against the lower end already stored: with flo 2, an entry of 2 is
    // refused and 2.5 is taken. To move a range below its old flo, enter flo first.
    case 3: ok = v <= 100 && v > g.flo; if (ok) g.fhi = v; break;
    case 4: ok = v > 0 && v <= 21; if (ok) g.fnum = rt::CInt(v); break;
    case 5: ok = p >= 0 && p < 3; if (ok) g.fscale = int16_t(p); break;
    case 6: ok = p >= 0 && p < 3; if (ok) g.fdir = int16_t(p); break;
    case 7: ok = v > 0 && v < 20; if (ok) g.glo = v; break;
    case 8: ok = v <= 20 && v > g.glo; if (ok) g.ghi = v; break;
    case 9: ok = v > 0 && v <= 21; if (ok) g.gnum = rt::CInt(v); break;
    case 10: ok = p >= 0 && p < 3; if (ok) g.gscale = int16_t(p); break;
    case 11: ok = p >= 0 && p < 3; if (ok) g.gdir = int16_t(p); break;
    default: break;
  }
  if (!ok) {
    IllegalValue();
    return;
  }
  // The cell gets the text as entered, such as 1-Log, while a refill shows the stored number, 1.
  if (QTableWidgetItem* item = table_->item(r, c)) item->setText(text);
  else table_->setItem(r, c, new QTableWidgetItem(text));
}

void frmSet::mnuENewGrid_Click() {
  // The caption column counts too: with 4 columns there are 3 grids and one more fits, with 5
  // there is nothing left to add.
  if (table_->columnCount() > kMaxGrids) return;
  table_->setColumnCount(table_->columnCount() + 1);
}

void frmSet::mnuWRefresh_Click() {
  const GridRecord& g = m.GridDef(1);
  const QString text = "Snum \t" + rt::Str(m.Snum) + "\n" + "m.GridDef(1).param \t" + rt::CStr(g.param) + "\n" +
                       "m.GridDef(1).Flo \t" + rt::CStrSng(g.flo) + "\n" + "m.GridDef(1).Fhi \t" + rt::CStrSng(g.fhi) +
                       "\n" + "m.GridDef(1).Fnum \t" + rt::CStr(g.fnum) + "\n" + "Test " + rt::Str(::Test);
  prompts::MsgBox(text, prompts::OKOnly | prompts::Information, "Measurement parameters");
  ctl<QComboBox>("cboGrids")->setEditText(rt::Str(m.Snum));
  SetGridColumns();
  FillTable();
}

void frmSet::SetRunItems(const char* states) {
  static const char* const kItems[] = {"mnuRStart",       "mnuRBreak",     "mnuREnd",
                                       "mnuRRestart",     "mnuRContinue",  "mnuRSinglePoint",
                                       "mnuRSingleGap",   "mnuRSingleGrid", "mnuRToggleBreakpoint",
                                       "mnuRClearAllBreakpoints"};
  // states needs a character for each of the ten items, in this order; a shorter string would be
  // read past its end. In -++------- the second and third signs leave only Break and End enabled.
  for (size_t i = 0; i < std::size(kItems); ++i) menu(kItems[i])->setEnabled(states[i] == '+');
}

void frmSet::SetLoopRunningMenu() {
  SetRunItems("-++-------");
}

void frmSet::SetLoopEndedMenu() {
  SetRunItems("+---------");
}

void frmSet::mnuRStart_Click() { cmdStart_Click(); }

// RunMode 1 is also what Single Point sets. The handler only leaves this value for the loop to
// read, and opens Restart, Continue and the three steps; Start stays off.
void frmSet::mnuRBreak_Click() {
  SetRunItems("--++++++--");
  RunMode = 1;
}

void frmSet::mnuRContinue_Click() {
  SetRunItems("-++-+-----");
}

void frmSet::mnuRRestart_Click() {
  SetRunItems("-++-------");
  RunMode = -1;
}

void frmSet::mnuREnd_Click() { ResetRunMenu(); }
void frmSet::CmdEnd_Click() { ResetRunMenu(); }
void frmSet::mnuRSinglePoint_Click() { RunMode = 1; }
void frmSet::mnuRSingleGap_Click() { RunMode = 2; }
void frmSet::mnuRSingleGrid_Click() { RunMode = 3; }

// Both End commands come here. Nothing is stopped in this method: it changes RunMode, the Tag and
// the display and returns at once.
void frmSet::ResetRunMenu() {
  SetRunItems("+---+-----");
  // The constructor sets this Tag to an empty string, so -1 tells that End has been used.
  menu("mnuREnd")->setProperty("Tag", QStringLiteral("-1"));
  RunMode = 0;
  auto* start = ctl<QPushButton>("cmdStart");
  start->setText("Start");
  QFont font = start->font();
  font.setItalic(false);
  start->setFont(font);
  console::ClearCollectingData();
}

void frmSet::chkStart_Click() {
  // Unticking does nothing, so TimerSet_Timer can clear the box without arming itself again.
  if (ctl<QCheckBox>("chkStart")->isChecked()) ctl<clk::Timer>("TimerSet")->setEnabled(true);
}

void frmSet::TimerSet_Timer() {
  // Never inside a heartbeat tick: the timer stays on and tries again at its next interval.
  if (run::TickDepth() > 0) return;
  // Box and timer are cleared before the press, since the press may not return until the
  // experiment ends and the timer would keep firing meanwhile.
  ctl<QCheckBox>("chkStart")->setChecked(false);
  ctl<clk::Timer>("TimerSet")->setEnabled(false);
  ui::press(ctl<QPushButton>("cmdStart"));
}

void frmSet::cmdStart_Click() {
  // The loop lets events in while it runs and marks itself running; a second start inside it
  // would nest a second run.
  if (run::LoopRunning(run::Loop::Experiment)) return;
  static NullExperimentLoopRunner none;
  (Loop() ? *Loop() : none).runLoop();
}

int frmSet::GetConditions(MeasConditionsRecord& c) {
  auto number = [](MainCtl name) {
    const QLineEdit* box = MainWidget<QLineEdit>(name);
    return box ? rt::Val(box->text()) : 0.0;
  };
  c.Zero1 = 0;
  // Both readings are taken from their display text, so Temp and pH are only as exact as what is
  // shown.
  c.Temp = rt::Val(readings::Text(readings::Reading::Temperature));
  c.pH = rt::Val(readings::Text(readings::Reading::PH));
  c.Zero2 = 0;
  c.When = clk::Now();
  return 0;
}
