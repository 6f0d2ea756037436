// The Data View's controls, its load, its query frame and its placement.
#include "database/dataview/frmHFlexgrid.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolBar>
#include <cmath>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "db/Database.h"
#include "database/dataview/frmCreateDataView.h"
#include "platform/Events.h"
#include "platform/HFlexGrid.h"

namespace {

const QString kForm = QStringLiteral("frmHFlexgrid");
// Grid tops in twips without and with the query frame. The tool bar ends at 630 and the frame at
// 630 + 975 = 1605, so both values clear what stands above the grid.
constexpr int kGridTopHidden = 840;
constexpr int kGridTopShown = 1800;
constexpr int kGridLeft = 150;
constexpr int kComboSpacing = 140;
// The distance from the frame's right edge to the left of "Clear", 915 twips. The button is 765
// wide, which leaves a margin of 150 on any frame width.
constexpr int kClearFromRight = 17760 - 16845;

void SetItems(QComboBox* box, const QStringList& items) {
  // The guard spans both calls, since clearing a combo and filling an empty one each move its
  // current index.
  ui::InitGuard quiet(box);
  box->clear();
  box->addItems(items);
}

}  // namespace

// The order matters: wireHandlers finds the controls and menu items by name, so buildControls must
// have made them.
frmHFlexgrid::frmHFlexgrid() : Form(kForm) {
  setCaption("Data View");
  buildControls();
  wireHandlers();
  buildCustomSetsMenu();
}

// Creates the window's fixed parts. Of the query combos and labels just element 1 is made here;
// Form_Load adds the others from 2 up.
void frmHFlexgrid::buildControls() {
  using ui::Kind;
  // The query frame starts at the window's edge, so its border shows, and below the tool bar.
  build({{Kind::Frame, "fraQuery", "Query definition", 0, 630, 17760, 975},
         {Kind::CommandButton, "cmdGo", "Search", 120, 225, 810, 645, -1, "fraQuery"},
         {Kind::CommandButton, "cmdClear", "Clear", 16845, 195, 765, 675, -1, "fraQuery"},
         {Kind::DropDownList, "cmbQuery", "", 1050, 525, 1200, 315, 1, "fraQuery"},
         {Kind::Label, "lblQuery", "", 1110, 240, 1200, 255, 1, "fraQuery"},
         {Kind::StatusBar, "StatusBar1", "", 0, 0, 0, 0}});
  buildFileMenu();
  std::vector<ui::MenuSpec> menus = {{"mnuView", "&View"}, {"mnuVQueryDef", "Query definition", "mnuView"}};
  const auto& captions = dataview::BuiltInSetCaptions();
  // Items 1 to 8 take built-in captions; the later ones get a placeholder, and the test on k keeps
  // the caption lookup within the first eight.
  for (int k = 1; k <= dataview::kSetItems; ++k)
    menus.push_back({QStringLiteral("mnuVFields(%1)").arg(k),
                     k <= 8 ? captions[size_t(k)] : QStringLiteral("myFormat %1").arg(k), "mnuView"});
  menus.push_back({"mnuVExpand", "Expand", "mnuView"});
  menus.push_back({"mnuVCollapse", "Collapse", "mnuView"});
  menus.push_back({"mnuVAllowEdits", "Allow editing", "mnuView"});
  buildMenus(menus);
  menu("mnuVAllowEdits")->setCheckable(true);
  menu("mnuVQueryDef")->setCheckable(true);
  for (int k = 1; k <= dataview::kSetItems; ++k) {
    QAction* item = menu(QStringLiteral("mnuVFields(%1)").arg(k));
    item->setCheckable(true);
    item->setChecked(k == 2);
    // Custom items start hidden. Visibility carries meaning: the column-set window counts the
    // visible custom items as the stored sets.
    item->setVisible(k < dataview::kFirstCustomItem);
  }

  toolbar_ = new QToolBar(client());
  adopt("Toolbar1", toolbar_);
  ui::setTwipsGeometry(toolbar_, 0, 0, 17760, 630);

  grid_ = new ui::HFlexGrid(client());
  adopt("MSHFlexGrid2", grid_);
  // The column count comes first, because the loop below addresses heading cells by column number.
  grid_->setCols(dataview::kColumns);
  for (const dataview::Column& c : dataview::Columns()) {
    grid_->setTextMatrix(0, c.grid, c.heading);
    grid_->setColAlignment(c.grid, c.right ? Qt::AlignRight : Qt::AlignLeft);
  }
  ui::setTwipsGeometry(grid_, kGridLeft, kGridTopHidden, 17000, 4000);

  buildToolbar();
  buildEditors();

  auto* bar = ctl<QStatusBar>("StatusBar1");
  panel1_ = new QLabel(bar);
  panel1_->setObjectName("StatusBar1.Panel1");
  // The stretch of 1 lets the panel fill the status bar; setStatus and statusText both work on
  // this label.
  bar->addWidget(panel1_, 1);
}

void frmHFlexgrid::wireHandlers() {
  wireFileMenu();
  ui::onClick(ctl<QPushButton>("cmdGo"), [this] {
    // A search the operator starts is reported here and leaves the window open.
    Guarded(kForm, "cmdGo_Click", [this] { cmdGo_Click(); });
  });
  ui::onClick(ctl<QPushButton>("cmdClear"), [this] { cmdClear_Click(); });
  ui::onClick(this, "cmbQuery", [this](int index) { cmbQuery_Click(index); });
  ui::onClick(menu("mnuVQueryDef"), [this] { mnuVQueryDef_Click(); });
  for (int k = 1; k <= dataview::kSetItems; ++k) {
    QAction* item = menu(QStringLiteral("mnuVFields(%1)").arg(k));
    // The handler keeps the ticks itself; the item's own toggle is undone first.
    ui::onClick(item, [this, item, k] {
      item->setChecked(!item->isChecked());
      mnuVFields_Click(k);
    });
  }
  ui::onClick(menu("mnuVExpand"), [this] { mnuVExpand_Click(); });
  ui::onClick(menu("mnuVCollapse"), [this] { mnuVCollapse_Click(); });
  ui::onClick(menu("mnuVAllowEdits"), [this] {
    // The handler keeps the tick itself.
    menu("mnuVAllowEdits")->setChecked(!menu("mnuVAllowEdits")->isChecked());
    mnuVAllowEdits_Click();
  });
}

QComboBox* frmHFlexgrid::cmbQuery(int index) const { return ctl<QComboBox>("cmbQuery", index); }
QWidget* frmHFlexgrid::fraQuery() const { return ctl<QWidget>("fraQuery"); }
QAction* frmHFlexgrid::mnuVQueryDef() const { return menu("mnuVQueryDef"); }

QString frmHFlexgrid::statusText() const { return panel1_->text(); }
void frmHFlexgrid::setStatus(const QString& text) { panel1_->setText(text); }

// Takes a snapshot of the window for a search: each combo's index and text, the captions of the
// ticked custom sets, and the current database path and format. Combos are numbered from 1, so
// entry 0 of the arrays is not filled.
dataview::QueryInput frmHFlexgrid::queryInput() const {
  dataview::QueryInput in;
  for (int k = 1; k <= dataview::kQueryCombos; ++k) {
    in.index[size_t(k)] = cmbQuery(k)->currentIndex();
    in.text[size_t(k)] = cmbQuery(k)->currentText();
  }
  const dataview::SetTicks ticks = setTicks();
  for (int k = dataview::kFirstCustomItem; k <= dataview::kSetItems; ++k)
    if (ticks[size_t(k)]) in.customSets << menu(QStringLiteral("mnuVFields(%1)").arg(k))->text();
  in.databasePath = gDatabasePath;
  in.accessFormat = gAccessFormat;
  return in;
}

dataview::SetTicks frmHFlexgrid::setTicks() const {
  // The braces set every entry to false, which covers entry 0, as the menu items start at 1.
  dataview::SetTicks ticks{};
  for (int k = 1; k <= dataview::kSetItems; ++k)
    ticks[size_t(k)] = menu(QStringLiteral("mnuVFields(%1)").arg(k))->isChecked();
  return ticks;
}

// Runs the load as separate steps, so that one failing list does not end the rest. The order
// counts: the combos must exist before they are filled, and be filled before the first search
// reads them; the window is sized and placed last.
void frmHFlexgrid::Form_Load() {
  const QString p = QStringLiteral(".load");
  auto step = [&](const std::function<void()>& statement) { Step(kForm, p, statement); };
  step([] { gSubtask.clear(); });
  step([this] {
    ctl<QWidget>("fraQuery")->hide();
    setGridTop(kGridTopHidden);
    menu("mnuVQueryDef")->setChecked(false);
    fitGridHeight();
  });
  step([this] {
    ui::setTwipsWidth(ctl<QWidget>("lblQuery", 1), 1200);
    ui::setTwipsWidth(cmbQuery(1), 1200);
  });
  step([this] {
    gSubtask = "Adjust menu choices";
    // Item 2 is the starting column set. None of the model cases below hides it, so the ticked
    // item stays reachable.
    for (int k = 1; k <= 8; ++k) menu(QStringLiteral("mnuVFields(%1)").arg(k))->setChecked(k == 2);
    auto hide = [this](std::initializer_list<int> items) {
      for (int k : items) menu(QStringLiteral("mnuVFields(%1)").arg(k))->setVisible(false);
    };
    // The model code decides which built-in sets are offered: W0, for example, loses items 3, 4
    // and 8. For the Q codes item 8 depends on a component's status, and a code not listed changes
    // nothing.
    const QString& code = gModelCode;
    if (code == "Q0" || code == "Q1" || code == "Q2")
      menu("mnuVFields(8)")->setVisible(gComponentStatus[size_t(ComponentIndex::RheologyOption)] == 1);
    else if (code == "R00" || code == "R01" || code == "R10" || code == "W0")
      hide({3, 4, 8});
    else if (code == "S0" || code == "S1")
      hide({5});
    else if (code == "U0")
      hide({3, 5});
  });
  step([this] {
    // Starts at 2, since element 1 was built with the window. The placing afterwards needs the
    // label and combo of each index.
    for (int i = 2; i <= dataview::kQueryCombos; ++i) {
      loadElement("lblQuery", i);
      loadElement("cmbQuery", i);
      ctl<QWidget>("lblQuery", i)->show();
      cmbQuery(i)->show();
    }
    placeQueryControls();
  });
  step([this] {
    for (int i = 1; i <= dataview::kQueryCombos; ++i)
      ctl<QLabel>("lblQuery", i)->setText(dataview::ComboColumns()[size_t(i)].label);
  });
  step([this] {
    SetItems(cmbQuery(1), dataview::PeriodTexts());
    cmbQuery(1)->setCurrentIndex(1);
  });
  {
    gSubtask = "Add items to cmbQuery controls";
    // One read-only connection serves all the lists. It is declared outside the step that opens it
    // so that it outlives that step, and it closes at the end of this block, before the first
    // search.
    std::unique_ptr<db::Connection> c;
    const bool opened = Step(kForm, p, [&] { c = std::make_unique<db::Connection>(gDatabasePath, db::Connection::ReadOnly); });
    for (int i = 2; i <= dataview::kQueryCombos; ++i) {
      // A list that cannot be read keeps "  any" alone.
      SetItems(cmbQuery(i), {dataview::kAny});
      if (opened) step([&] { fillList(i, c.get()); });
      step([&] { cmbQuery(i)->setCurrentIndex(0); });
    }
    step([this] {
      // The count includes the "any" entry, so two or fewer means at most one real value and
      // nothing to choose between.
      const bool few = cmbQuery(9)->count() <= 2;
      cmbQuery(9)->setVisible(!few);
      ctl<QWidget>("lblQuery", 9)->setVisible(!few);
    });
    // Placed a second time because the widths depend on the entries, which have just been read.
    step([this] { placeQueryControls(); });
  }
  step([this] {
    // Skips a blank first entry: "  any" sorts after a single blank and keeps index 0, while an
    // empty text sorts before it and gives index 1.
    for (int i = 2; i <= dataview::kQueryCombos; ++i)
      cmbQuery(i)->setCurrentIndex(cmbQuery(i)->itemText(0) > QLatin1String(" ") ? 0 : 1);
  });
  step([this] {
    gSubtask = "Select today's data";
    cmbQuery(1)->setCurrentIndex(1);
    cmdGo_Click();
  });
  step([this] {
    // The first step hid the frame, so this toggle opens it: with no samples found, the operator
    // sees the query at once.
    if (QRecords == 0) mnuVQueryDef_Click();
  });
  step([this] { readFormat(); });
  step([this] { configureForm(); });
}

void frmHFlexgrid::Form_Unload(bool& cancel) {
  // The column-set window works on this grid, so it closes first; its own unload also ends
  // picking.
  ui::Forms::unload<frmCreateDataView>();
  menu("mnuVAllowEdits")->setChecked(false);
  grid_->viewport()->unsetCursor();
  (void)cancel;
  gDataViewOpen = false;
}

void frmHFlexgrid::fillList(int combo, db::Connection* c) {
  // Without a connection the combo keeps the entries it has.
  if (!c) return;
  SetItems(cmbQuery(combo), dataview::ReadComboList(*c, combo));
}

void frmHFlexgrid::FillQueryBoxes() {
  db::Connection c(gDatabasePath, db::Connection::ReadOnly);
  // Combo 1 holds fixed periods and no database values, so the refresh starts at 2 and leaves the
  // chosen period alone.
  for (int i = 2; i <= dataview::kQueryCombos; ++i) {
    fillList(i, &c);
    cmbQuery(i)->setCurrentIndex(0);
  }
  if (cmbQuery(9)->count() < 7) {
    cmbQuery(9)->hide();
    ctl<QWidget>("lblQuery", 9)->hide();
  }
  placeQueryControls();
}

void frmHFlexgrid::cmdClear_Click() {
  cmbQuery(1)->setCurrentIndex(1);
  for (int i = 2; i <= dataview::kQueryCombos; ++i) cmbQuery(i)->setCurrentIndex(0);
  // The focus moves before "Clear" is hidden; hiding a button that has the focus would make Qt
  // pass it to another widget.
  cmbQuery(1)->setFocus();
  ctl<QWidget>("cmdClear")->hide();
}

void frmHFlexgrid::cmbQuery_Click(int index) {
  // The reset below touches combos 1 to 7 alone, and this test ignores those, so it cannot set
  // itself off again.
  if (index != 8) return;
  // A project is searched over every period and every sample field but the system.
  for (int i = 1; i <= 7; ++i) cmbQuery(i)->setCurrentIndex(0);
}

void frmHFlexgrid::mnuVQueryDef_Click() {
  QWidget* frame = ctl<QWidget>("fraQuery");
  // isHidden tells the frame's own state. isVisible would also be false while the window itself is
  // not yet shown, as can be the case when the load calls this.
  const bool show = frame->isHidden();
  frame->setVisible(show);
  setGridTop(show ? kGridTopShown : kGridTopHidden);
  menu("mnuVQueryDef")->setChecked(show);
  fitGridHeight();
}

void frmHFlexgrid::setGridTop(int twips) { ui::setTwipsTop(grid_, twips); }

void frmHFlexgrid::fitGridHeight() {
  // Leaves 1200 twips under the grid's top position and height: a window 9000 high gives 6960 with
  // the top at 840 and 6000 at 1800. A result of zero or less keeps the former height.
  const long h = std::lround(double(ui::twipsGeometry(this).height() - ui::twipsGeometry(grid_).top() - 1200));
  if (h > 0) ui::setTwipsHeight(grid_, int(h));
}

void frmHFlexgrid::Form_Resize() {
  const QRect window = ui::twipsGeometry(this);
  const long h = std::lround(double(window.height() - ui::twipsGeometry(grid_).top() - 1200));
  // The grid starts 150 from the left, so taking off 300 leaves the same margin on the right; the
  // tool bar takes the full width.
  const long w = std::lround(double(window.width() - 300));
  if (h > 0) ui::setTwipsHeight(grid_, int(h));
  if (w > 0) ui::setTwipsWidth(grid_, int(w));
  if (w > 0) ui::setTwipsWidth(toolbar_, int(window.width()));
  placeEditBox();
  placeQueryControls();
}

void frmHFlexgrid::resizeEvent(QResizeEvent* event) {
  Form::resizeEvent(event);
  // Qt can send a resize before the window has been loaded; the controls are laid out once it has.
  if (isLoaded()) Form_Resize();
}

void frmHFlexgrid::placeQueryControls() {
  // The combos keep their design widths and chain; one whose entries are wider grows, and on a
  // window narrower than the design the frame narrows and the combos with room to spare give
  // it up, so "Clear" stays in view and no entry is cut.
  auto* frame = ctl<QWidget>("fraQuery");
  const int clientTwips = ui::toTwips(client()->width());
  // A client width of zero, as before any layout, falls back to the design width; a wider window
  // does not stretch the frame.
  const int frameWidth = clientTwips > 0 ? std::min(17760, clientTwips) : 17760;
  const QList<int> present = indices("cmbQuery");
  std::vector<int> widths, needed;
  for (int i : present) {
    QComboBox* box = cmbQuery(i);
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
    // What the style spends on the border and the arrow. Added to the widest entry, it gives the
    // least width that shows every entry whole.
    const int overhead = box->width() - field.width();
    int widest = 0;
    for (int k = 0; k < box->count(); ++k) widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(k)));
    const int need = ui::toTwips(widest + overhead + 2);
    const int design = dataview::ComboColumns()[size_t(i)].width;
    needed.push_back(need);
    widths.push_back(std::max(design, need));
  }
  const int clearLeft = std::max(frameWidth - kClearFromRight, 0);
  // The same start as comboLeft below, so `end` matches the real row, with one spacing after the
  // last combo to keep it off "Clear".
  int end = 1050;
  for (size_t k = 0; k < widths.size(); ++k) end += widths[k] + kComboSpacing;
  // Takes the excess from the combo with the most room, at most 60 twips a turn, so the loss is
  // spread. With 100 over and 90 and 50 to spare, the first gives 60, then the second 40, which
  // leaves them 30 and 10.
  for (int over = end - clearLeft; over > 0;) {
    size_t most = 0;
    int slack = 0;
    for (size_t k = 0; k < widths.size(); ++k)
      if (widths[k] - needed[k] > slack) {
        slack = widths[k] - needed[k];
        most = k;
      }
    // Every combo is down to its needed width. Without this exit `give` would be 0 and the loop
    // would never end.
    if (slack <= 0) break;
    const int give = std::min({over, slack, 60});
    widths[most] -= give;
    over -= give;
  }
  // Labels stand 60 twips right of their combos and advance by the same step, so each stays above
  // its own.
  int comboLeft = 1050, labelLeft = 1110;
  for (size_t k = 0; k < widths.size(); ++k) {
    const int i = present[int(k)];
    ui::setTwipsLeft(cmbQuery(i), comboLeft);
    ui::setTwipsWidth(cmbQuery(i), widths[k]);
    auto* label = ctl<QWidget>("lblQuery", i);
    ui::setTwipsLeft(label, labelLeft);
    ui::setTwipsWidth(label, widths[k]);
    comboLeft += widths[k] + kComboSpacing;
    labelLeft += widths[k] + kComboSpacing;
  }
  ui::setTwipsWidth(frame, frameWidth);
  ui::setTwipsLeft(ctl<QWidget>("cmdClear"), clearLeft);
}

void frmHFlexgrid::configureForm() {
  show();
  // The minimized and maximized states are cleared first, so that the geometry set below applies
  // to a normal window.
  setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect s = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  const QWidget* main = MainFrame();
  // The main window's height counts its title bar and frame: the view stands below them.
  const int mainHeight = main ? ui::toTwips(ui::frameGeometryOf(main).bottom() + 1) : 0;
  // Uses the full screen width and stops 500 twips short of the bottom: a screen 16200 high with
  // the main window ending at 2400 gives a height of 13300.
  setTwipsGeometry(0, mainHeight, ui::toTwips(s.width()), ui::toTwips(s.height()) - mainHeight - 500);
}
