/*
 * Shows the records of a stored query as a scrolling column of charts, with boxes for averages and
 * deviations. The chosen query goes into source_, requery reads its rows into Data1, and fillChart
 * copies their fields into the charts; ReformatGraphs takes from the View menu's ticks which
 * charts are shown and where. The counter requeries_ links these steps: each chart's filledWith_
 * and the cached columns are compared with it to tell whether they belong to the present rows.
 * Statistics work on a copy of the rows, because that pass turns the event loop. Many steps run in
 * small wrappers, so that a failure stays with its own chart or box.
 */
#include "monitoring/frmzp.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "core/SettingsKeys.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "monitoring/MonitoringRecords.h"
#include "monitoring/MonitoringReport.h"
#include "monitoring/MonitoringStatistics.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/ScopeExit.h"
#include "protocol/ExperimentDesign.h"

using namespace monitoring;

namespace {

using ui::Kind;

const QString kName = QStringLiteral("frmzp");
const QString kCaption = QStringLiteral("Continuous Monitoring");

// The last four numbers of an entry are left, top, width and height. In the top row one control
// ends before the next begins: the Close button ends at 7845 + 720 = 8565 and Statistics starts at
// 8670. The two column headings at the end get only a first place here; ReformatGraphs moves them.
std::vector<ui::ControlSpec> Controls() {
  return {
      {Kind::Label, "Label1", " Select experiment", 735, 30, 1995, 270},
      {Kind::ComboBox, "cmbQueryName", "Select experiment", 2775, 30, 2505, 360},
      // Narrower than designed, so that it ends before the count's box.
      {Kind::Label, "Label2", "# measurements", 5400, 30, 1560, 350},
      {Kind::TextBox, "txtNumberMeasurements", "", 7005, 30, 765, 360},
      {Kind::CommandButton, "cmdClose", "Close", 7845, 30, 720, 350},
      {Kind::CommandButton, "cmdStatistics", "Statistics", 8670, 30, 960, 350},
      // Wide and high enough for a date and time in the general form inside its frame.
      {Kind::Label, "lblTimeMonitoringStart", "", 9690, 45, 2400, 345},
      {Kind::MultiLineTextBox, "txtAverage", "Average", 10200, 270, 800, 420},
      {Kind::MultiLineTextBox, "txtAbsAverDev", "Abs. Aver. \nDeviation", 11000, 270, 1000, 420},
  };
}

std::vector<ui::MenuSpec> Menus() {
  std::vector<ui::MenuSpec> menus = {
      {"mnuFile", "File"},
      {"mnuSaveExcelFile", "Save to Excel ", "mnuFile"},
      {"mnuSaveAsExcel", "Save to Excel as...", "mnuFile"},
      {"mnuOpenLastSelection", "Open last Selection with Excel", "mnuFile"},
      {"mnuExploreExcelFiles", "Explore saved Excel Files", "mnuFile"},
      {"mnuView", "View"},
  };
  // The menu follows ViewOrder(), while the rest of the window numbers charts by their place in
  // Charts(). The item's name ties the two together, so the order can change without touching the
  // handlers.
  for (int c : ViewOrder()) menus.push_back({Charts()[size_t(c)].item, Charts()[size_t(c)].caption, "mnuView"});
  menus.push_back({"mnuViewBar", "-", "mnuView"});
  menus.push_back({"mnuMinimize", "Minimize form", "mnuView"});
  return menus;
}

void Quiet(const std::function<void()>& statement) { QuietStep(statement); }

// A size the toolkit cannot take is a failing step, as the layout expects.
void PlaceTwips(QWidget* w, int left, int top, int width, int height) {
  // Qt raises no error for a negative size, so one is raised here before anything moves: a width
  // of -10 leaves the widget where it was.
  if (width < 0 || height < 0) rt::Raise(rt::ErrInvalidProperty, QStringLiteral("Invalid property value"));
  ui::setTwipsGeometry(w, left, top, width, height);
}

}  // namespace

// The order of the calls matters. build and buildMenus make the controls and menu items that later
// lines look up by name, and buildCharts needs the page already adopted as picCharts.
frmzp::frmzp() : Form(kName) {
  setCaption(kCaption);
  build(Controls());
  buildMenus(Menus());
  // The charts and their boxes stand on a page that scrolls when they need more room than
  // the window has.
  auto* area = new QScrollArea(client());
  area->setObjectName(QStringLiteral("scrCharts"));
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* page = new QWidget;
  adopt(QStringLiteral("picCharts"), page);
  // The scroll area owns the page from here on. It leaves the page's size to the program, and
  // ReformatGraphs sets it.
  area->setWidget(page);
  buildCharts();
  buildDataStrip();
  QFont boxFont = font();
  boxFont.setPixelSize(ui::designPixels(9.75));
  // Makes one pair of boxes for each statistics row of each chart. They start hidden in the
  // corner, because ReformatGraphs places and shows them together with their chart.
  for (const ChartDesign& d : Charts())
    for (const StatisticBoxes& r : d.rows)
      for (const char* name : {r.average, r.deviation}) {
        auto* b = new QLineEdit;
        b->setFont(boxFont);
        adopt(QString::fromLatin1(name), b, QStringLiteral("picCharts"));
        b->setObjectName(QString::fromLatin1(name));
        ui::setTwipsGeometry(b, 0, 0, kColumnWidth, kBoxHeight);
        b->hide();
      }
  for (const char* header : {"txtAverage", "txtAbsAverDev"}) {
    auto* t = ctl<QPlainTextEdit>(header);
    t->setReadOnly(true);
    t->setFrameShape(QFrame::NoFrame);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setStyleSheet(QStringLiteral("background: transparent"));
  }
  auto* label = ctl<QLabel>("lblTimeMonitoringStart");
  label->setFrameShape(QFrame::Box);
  label->setWordWrap(false);
  // This policy covers entries the operator types in; addItems does not follow it, which is why
  // Form_Load sorts the names itself.
  cmbQueryName()->setInsertPolicy(QComboBox::InsertAlphabetically);
  for (int c = 0; c < kCharts; ++c) {
    QAction* item = menu(Charts()[size_t(c)].item);
    item->setCheckable(true);
    // The toolkit turns the tick over before the handler, which turns it over itself.
    ui::onClick(item, [this, item, c] {
      item->setChecked(!item->isChecked());
      viewClick(c);
    });
  }
  ui::onClick(menu("mnuMinimize"), [this] { mnuMinimize_Click(); });
  ui::onClick(menu("mnuSaveExcelFile"), [this] { mnuSaveExcelFile_Click(); });
  ui::onClick(menu("mnuSaveAsExcel"), [this] { mnuSaveAsExcel_Click(); });
  ui::onClick(menu("mnuOpenLastSelection"), [this] { mnuOpenLastSelection_Click(); });
  ui::onClick(menu("mnuExploreExcelFiles"), [this] { mnuExploreExcelFiles_Click(); });
  ui::onClick(cmbQueryName(), [this] { cmbQueryName_Click(); });
  ui::onClick(ctl<QPushButton>("cmdStatistics"), [this] { cmdStatistics_Click(); });
  ui::onClick(ctl<QPushButton>("cmdClose"), [this] { cmdClose_Click(); });
  // A starting value, replaced in Form_Load by the one that suits the database format.
  Data1.setConnect(QStringLiteral("Access"));
  setTwipsGeometry(0, 0, 12000, 9600);
  // Lets eventFilter see the client area's resizes, which lead to a new layout.
  client()->installEventFilter(this);
}

// Creates the charts hidden, stacked 900 twips apart: chart 2 starts at kFirstTop + 1800. Heights
// and tops are provisional until ReformatGraphs runs, but the left edge is kept by it.
void frmzp::buildCharts() {
  for (int c = 0; c < kCharts; ++c) {
    const ChartDesign& d = Charts()[size_t(c)];
    auto* g = new ui::Chart;
    adopt(QString::fromLatin1(d.chart), g, QStringLiteral("picCharts"));
    g->setObjectName(QString::fromLatin1(d.chart));
    g->setLeftTitle(QString::fromLatin1(d.yTitle));
    g->setBottomTitle(QStringLiteral("Measurement Date"));
    g->setThinning(true);
    g->setPointLabelAxis(true);
    ui::setTwipsGeometry(g, 0, kFirstTop + 900 * c, 11100, 900);
    g->hide();
  }
  chart(kPsd)->setPointClicks(true);
  connect(chart(kPsd), &ui::Chart::pointClicked, this,
          [this](int set, int point) { ui::runHandler(this, [=, this] { graPSD_PointSelected(set, point); }); });
}

// The data control's own strip: first, previous, next and last record.
void frmzp::buildDataStrip() {
  auto* strip = new QWidget(client());
  adopt(QStringLiteral("Data1"), strip);
  strip->setObjectName(QStringLiteral("Data1"));
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Limits the wanted row to 0 to n - 1 and walks there from the first record. With 5 records and
  // row 4 current, the next button asks for 5 and stays at 4. The early return for no records also
  // keeps std::clamp from getting an upper bound of -1 below its lower bound of 0.
  const auto move = [this](int to) {
    const int n = Data1.recordCount();
    if (n == 0) return;
    dataRow_ = std::clamp(to, 0, n - 1);
    Data1.moveFirst();
    for (int i = 0; i < dataRow_; ++i) Data1.moveNext();
  };
  // The targets are functions because the current row and the record count change after the strip
  // is built; each is worked out at the click.
  const std::pair<const char*, std::function<int()>> moves[] = {
      {"|<", [] { return 0; }},
      {"<", [this] { return dataRow_ - 1; }},
  };
  for (const auto& [text, target] : moves) {
    auto* b = new QToolButton(strip);
    b->setText(QString::fromLatin1(text));
    row->addWidget(b);
    // The target is copied into the handler, since the table of moves is gone by the time a button
    // is clicked.
    connect(b, &QToolButton::clicked, this, [move, target = target] { QuietStep([&] { move(target()); }); });
  }
  auto* caption = new QLabel(QStringLiteral("Data1"), strip);
  caption->setFrameShape(QFrame::Panel);
  row->addWidget(caption, 1);
  const std::pair<const char*, std::function<int()>> later[] = {
      {">", [this] { return dataRow_ + 1; }},
      {">|", [this] { return Data1.recordCount() - 1; }},
  };
  // A second loop, because the caption has to be added to the row between the two pairs of
  // buttons.
  for (const auto& [text, target] : later) {
    auto* b = new QToolButton(strip);
    b->setText(QString::fromLatin1(text));
    row->addWidget(b);
    connect(b, &QToolButton::clicked, this, [move, target = target] { QuietStep([&] { move(target()); }); });
  }
  ui::setTwipsGeometry(strip, 9420, 9075, 2400, 345);
}

QComboBox* frmzp::cmbQueryName() const { return ctl<QComboBox>("cmbQueryName"); }
ui::Chart* frmzp::chart(int index) const { return ctl<ui::Chart>(QString::fromLatin1(Charts()[size_t(index)].chart)); }
QLineEdit* frmzp::box(const QString& name) const { return ctl<QLineEdit>(name); }

// The guard is held during the change because the text comes from the program, whose caller does
// the re-query itself.
void frmzp::setQueryText(const QString& text) {
  const ui::InitGuard quiet(*this);
  cmbQueryName()->setEditText(text);
}

// The menu tick is the one place where the choice of charts is held while the window lives; the
// layout and the saved setting are both made from it.
bool frmzp::viewTicked(int c) const { return menu(Charts()[size_t(c)].item)->isChecked(); }
void frmzp::setViewTicked(int c, bool on) { menu(Charts()[size_t(c)].item)->setChecked(on); }

QString frmzp::ReportPath() { return QDir(gDataFolder).filePath(kReportFile); }
QString frmzp::ExcelFolder() { return QDir(gDataFolder).filePath(kExcelFolder); }

// ---- Loading ----

void frmzp::Form_Load() {
  const QString procedure = QStringLiteral("frmzp.Form_Load");
  // Each step is reported under this procedure's name and answers whether it succeeded, so loading
  // can go on with what is left.
  const auto step = [&](const std::function<void()>& statement) { return Step(kName, procedure, statement); };
  const bool bound = step([&] {
    const auto binding = BindingFor(gAccessFormat, gDatabasePath, gDataFolder);
    if (!binding)
      rt::Raise(rt::ErrDatabase, "The database format " + gAccessFormat + " is not one the monitoring window reads");
    Data1.setConnect(binding->connect);
    database_ = binding->database;
  });
  cmbQueryName()->clear();
  step([&] {
    db::Connection c(gDatabasePath, db::Connection::ReadOnly);
    const QStringList names = dbaccess::StoredQueryNames(c);
    c.close();
    // Sorted as the list keeps itself, whatever the engine's order.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
      return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // Adding to an empty combo box makes its first entry current. The guard is there so that this
    // does not count as the operator's choice; the query is picked below.
    const ui::InitGuard quiet(*this);
    cmbQueryName()->addItems(sorted);
  });
  // Answers true only if the records were read. The demo query is therefore tried when the first
  // query worked and gave 0 rows, not when reading failed.
  const auto choose = [&](const QString& name) {
    setRecordSource({name, {}});
    setQueryText(name);
    return step([&] { Requery(); });
  };
  // Without a database there is nothing to read (its report is made).
  if (bound && choose(QString::fromLatin1(dbschema::kTodayQuery)) && Data1.recordCount() == 0)
    choose(QString::fromLatin1(dbschema::kDemoQuery));
  step([&] { configureForm(); });
  step([&] {
    // Applies to the charts numbered below kPorosity; the others keep the left edge of 0 from
    // buildCharts.
    for (int c = 0; c < kPorosity; ++c) ui::setTwipsLeft(chart(c), 100);
  });
  for (int c : {kPsd, kAtten, kSoundSpeed, kConductivity, kVelocity, kWtPercent, kFitError}) setViewTicked(c, false);
  // With the code W0 three fixed charts are ticked and the menu items of seven others hidden. With
  // another code the properties measured by the experiment design choose the ticks.
  if (gModelCode != QLatin1String("W0")) {
    const design::MeasuredProperties measured = design::Measured();
    if (measured.cvi) setViewTicked(kZeta, true);
    if (measured.attenuation) setViewTicked(kAtten, true);
    if (measured.conductivity) setViewTicked(kConductivity, true);
  } else {
    for (int c : {kZeta, kPorosity, kPoreSize}) setViewTicked(c, true);
    for (int c : {kPsd, kAtten, kSoundSpeed, kConductivity, kVelocity, kWtPercent, kFitError})
      menu(Charts()[size_t(c)].item)->setVisible(false);
  }
  chart(kZeta)->setDisplayCode(1, 1);
  // The order counts: statistics() may read the records anew, tickDefaultCharts looks through
  // those records, and ReformatGraphs needs the ticks.
  statistics();
  tickDefaultCharts();
  step([&] { ReformatGraphs(); });
}

namespace {
const QString kChoiceKey = QStringLiteral("MonitoringCharts");
}

// The charts' names, comma-separated; a name of no chart is passed over.
std::optional<std::array<bool, kCharts>> frmzp::lastChoice() {
  const QString text = GetConfig(kChoiceKey, QString()).trimmed();
  // The single blank that keepChoice stores for no choice trims to nothing and so reads like a
  // missing setting. A text of unknown names alone gives an array of falses instead, and
  // tickDefaultCharts then goes on to the records.
  if (text.isEmpty()) return std::nullopt;
  std::array<bool, kCharts> ticked{};
  for (const QString& name : text.split(u',', Qt::SkipEmptyParts))
    for (int c = 0; c < kCharts; ++c)
      if (name.trimmed() == QLatin1String(Charts()[size_t(c)].chart)) ticked[size_t(c)] = true;
  return ticked;
}

// Stores names and not numbers, so a saved choice still fits if the charts are put in another
// order.
void frmzp::keepChoice(const std::array<bool, kCharts>& ticked) {
  QStringList names;
  for (int c = 0; c < kCharts; ++c)
    if (ticked[size_t(c)]) names << QString::fromLatin1(Charts()[size_t(c)].chart);
  // An empty choice is none: the next load falls back on the records.
  QuietStep([&] { SaveConfig(kChoiceKey, names.isEmpty() ? QStringLiteral(" ") : names.join(u',')); });
}

// Takes the first source that yields a tick: ticks already set, then the saved choice, then the
// records. If none does, no chart is ticked.
void frmzp::tickDefaultCharts() {
  for (int c = 0; c < kCharts; ++c)
    if (viewTicked(c)) return;
  // An item hidden by Form_Load must not be ticked from a saved choice or a record, as the
  // operator could not untick it in the menu.
  const auto shownItem = [this](int c) { return menu(Charts()[size_t(c)].item)->isVisible(); };
  if (const auto last = lastChoice()) {
    bool any = false;
    for (int c = 0; c < kCharts; ++c)
      if ((*last)[size_t(c)] && shownItem(c)) setViewTicked(c, true), any = true;
    if (any) return;
  }
  for (int i = 0; i < Data1.recordCount(); ++i) {
    const QSqlRecord r = Data1.rowAt(i);
    const QVariant rel = r.value(QStringLiteral("Rel"));
    if (rel.isNull()) continue;
    // The value is read as flags: 1 for attenuation, 2 for conductivity, 4 for zeta. A record with
    // 5 ticks attenuation and zeta and leaves conductivity alone. The ticks add up over the
    // records.
    const int bits = rt::CInt(rt::Val(rel.toString()));
    if (bits & 1) {
      setViewTicked(kAtten, shownItem(kAtten));
      // The size chart needs more than the attenuation flag: a dispersed phase that is neither
      // null nor the text for none, which is compared with its leading blank.
      const QVariant phase = r.value(QStringLiteral("Dispersed Phase"));
      if (!phase.isNull() && phase.toString() != QLatin1String(" none") && shownItem(kPsd)) setViewTicked(kPsd, true);
    }
    if ((bits & 2) && shownItem(kConductivity)) setViewTicked(kConductivity, true);
    if ((bits & 4) && shownItem(kZeta)) setViewTicked(kZeta, true);
  }
}

// Puts the window across the lower half of the screen, then shrinks or shifts it so that its frame
// fits the area panels leave free.
void frmzp::configureForm() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const int width = ui::toTwips(screen->geometry().width()), height = ui::toTwips(screen->geometry().height());
  const QRect g = ui::twipsGeometry(this);
  ui::setTwipsGeometry(this, g.left(), height / 2 - 440, g.width(), g.height());
  ui::setTwipsGeometry(this, 0, height / 2 - 440, g.width(), g.height());
  ui::setTwipsGeometry(this, 0, height / 2 - 440, width, g.height());
  // This last placement decides. A screen of 1080 pixels at 15 twips is 16200 high, so the top is
  // 8100 - 440 = 7660 and the foot 7660 + 8100 = 15760.
  ui::setTwipsGeometry(this, 0, height / 2 - 440, width, height / 2);
  // The title bar and frame stay inside the screen's free area (a panel may take its foot).
  const QRect free = screen->availableGeometry();
  // Made native, a window not yet shown is framed as the program's other windows are; a
  // frame left out here would make the client wider than the screen's room, and it would scroll.
  winId();
  const QRect inner = geometry(), outer = ui::frameGeometryOf(this);
  // What the frame adds on each side. The same margins turn the client size into the outer size
  // for the comparison and back again for resize.
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                       outer.bottom() - inner.bottom());
  // A window's position is its frame's corner.
  QRect want(pos(), inner.size().grownBy(frame));
  want.setWidth(std::min(want.width(), free.width()));
  want.setHeight(std::min(want.height(), free.height()));
  // QRect's bottom() is the last row inside, hence the + 1: with free rows 0 to 1039 and a window
  // 500 high, the top may be at most 540. The height is limited first, so the upper bound cannot
  // fall below the lower one.
  want.moveTop(std::clamp(want.top(), free.top(), free.bottom() + 1 - want.height()));
  want.moveLeft(std::clamp(want.left(), free.left(), free.right() + 1 - want.width()));
  if (want != QRect(pos(), inner.size().grownBy(frame))) {
    resize(want.size().shrunkBy(frame));
    move(want.topLeft());
  }
}

// ---- The records ----

void frmzp::setRecordSource(const dbaccess::RecordSource& source) { source_ = source; }

// Refills the shown charts even when the rows came back unchanged.
void frmzp::Requery() { requery(true); }

// Reads source_ into Data1 and fills the charts that are shown; hidden ones are filled by
// ReformatGraphs when it shows them. A failed read leaves Data1 empty, and the error still goes on
// to the caller after the charts are emptied.
void frmzp::requery(bool refillSame) {
  // The records the charts show, kept to tell whether the new ones differ.
  const db::RecordSet before = Data1;
  // Counted before the read, so that the cached columns are out of date even if the read fails and
  // the charts are filled with nothing.
  ++requeries_;
  Data1.clear();
  dataRow_ = 0;
  try {
    if (database_.isEmpty()) rt::Raise(rt::ErrDatabase, QStringLiteral("The data control has no database"));
    db::Connection c(database_, db::Connection::ReadOnly);
    const dbaccess::RecordSource select = SourceSelect(c, source_);
    Data1.setQuery(select.sql, select.values);
    Data1.refresh(c);
    c.close();
  } catch (...) {
    // The charts show no records rather than an earlier selection's.
    for (int k = 0; k < kCharts; ++k)
      if (!chart(k)->isHidden()) QuietStep([&] { fillChart(k); });
    throw;
  }
  if (!refillSame && Data1.sameRows(before)) {
    // The same records: the charts filled with them stay as they are.
    --requeries_;
    // Catches a shown chart whose mark differs, such as the attenuation chart that
    // RollOverAttenuation has set to -1.
    for (int k = 0; k < kCharts; ++k)
      if (!chart(k)->isHidden() && filledWith_[size_t(k)] != requeries_) QuietStep([&] { fillChart(k); });
    return;
  }
  for (int k = 0; k < kCharts; ++k)
    if (!chart(k)->isHidden()) QuietStep([&] { fillChart(k); });
}

std::vector<QSqlRecord> frmzp::records() const {
  std::vector<QSqlRecord> rows;
  rows.reserve(size_t(Data1.recordCount()));
  for (int i = 0; i < Data1.recordCount(); ++i) rows.push_back(Data1.rowAt(i));
  return rows;
}

// Reads a field once for all the curves that draw it. Value i belongs to record i, and a cell
// without a number keeps its empty place, so the curves stay in step with the date labels. The
// cache fits the present rows only, so fillChart clears it before asking.
const std::vector<std::optional<float>>& frmzp::column(int at) {
  auto it = columns_.find(at);
  if (it != columns_.end()) return it->second;
  std::vector<std::optional<float>> values(static_cast<size_t>(Data1.recordCount()));
  for (int i = 0; i < Data1.recordCount(); ++i) values[size_t(i)] = NumberOf(Data1.valueAt(i, at));
  return columns_.emplace(at, std::move(values)).first->second;
}

void frmzp::fillChart(int index) {
  filledWith_[size_t(index)] = requeries_;
  if (columnsOf_ != requeries_) {
    // One read of each field and of the dates a re-query, whichever charts take them.
    columns_.clear();
    // One label for each record, even without a date field, in which case the labels stay empty.
    labels_.assign(static_cast<size_t>(Data1.recordCount()), QString());
    const int dateAt = Data1.fieldIndex(QStringLiteral("Measurement Date"));
    for (int i = 0; i < Data1.recordCount() && dateAt >= 0; ++i) labels_[size_t(i)] = Data1.valueAt(i, dateAt).toString();
    columnsOf_ = requeries_;
  }
  const ChartDesign& d = Charts()[size_t(index)];
  ui::Chart* g = chart(index);
  // Curves whose field the query does not return are left out and the rest numbered without gaps:
  // if the second of three is missing, the third becomes set 2. A chart marked boundWhenShown gets
  // no curves until ReformatGraphs has shown it once.
  std::vector<std::pair<int, const Curve*>> curves;
  if (!d.boundWhenShown || bound_[size_t(index)])
    for (const Curve& c : d.curves)
      if (const int at = Data1.fieldIndex(QString::fromLatin1(c.field)); at >= 0) curves.emplace_back(at, &c);
  const int n = Data1.recordCount();
  g->DataReset();
  g->setNumSets(int(curves.size()));
  g->setNumPoints(n);
  g->setPointLabels(labels_);
  for (size_t k = 0; k < curves.size() && n > 0; ++k) {
    const std::vector<std::optional<float>>& values = column(curves[k].first);
    g->setThisSet(int(k) + 1);
    g->setLegendText(QString::fromLatin1(curves[k].second->legend));
    g->setSetValues(int(k) + 1, values);
  }
  g->setDrawMode(3);
}

// Moves the points of each set one place down once there are at least 300: point 2 goes to 1 and
// point 300 to 299. The first point is lost and the last stays in its place as well.
void frmzp::RollOverAttenuation() {
  ui::Chart* g = chart(kAtten);
  if (g->NumPoints() < 300) return;
  filledWith_[size_t(kAtten)] = -1;  // no longer the records' own points
  // Points are addressed by hand here, so the chart's own stepping is off while value, flag and x
  // go to the same point. It is switched on again at the end.
  g->setAutoInc(0);
  for (int set = 1; set <= g->NumSets(); ++set) {
    g->setThisSet(set);
    // Has to run upwards, so that each point is read before it is overwritten. Downwards, the last
    // point would spread over the whole set.
    for (int p = 2; p <= g->NumPoints(); ++p) {
      const double value = g->pointValue(set, p), x = g->pointX(set, p);
      const int flag = g->pointFlag(set, p);
      g->setThisPoint(p - 1);
      g->setGraphData(value);
      g->setPointFlag(flag);
      g->setXPosData(x);
    }
  }
  g->setAutoInc(1);
}

// ---- Layout ----

// The top row, the header boxes, the charts' page and the data strip below it, in the client
// area as it is now.
void frmzp::placeFrame() {
  // Carries out a pending layout now, so that the client size read below is the current one.
  if (QLayout* l = layout()) l->activate();
  auto* area = findChild<QScrollArea*>(QStringLiteral("scrCharts"));
  QWidget* strip = ctl<QWidget>("Data1");
  const int cw = client()->width(), ch = client()->height();
  const int stripH = ui::toPixels(345), stripW = ui::toPixels(2400);
  // Lower right corner, 4 pixels from the side and 2 from the foot: with a client 800 wide and a
  // strip of 160, the left is 636. In a smaller window it stops at 0 instead of going negative.
  strip->setGeometry(std::max(0, cw - stripW - 4), std::max(0, ch - stripH - 2), stripW, stripH);
  auto* average = ctl<QPlainTextEdit>("txtAverage");
  const int headerTop = ui::toPixels(kFirstTop);
  // Room for two lines of text, as the deviation heading needs. ReformatGraphs sizes the headings
  // with the same sum, so a change has to be made in both places or the chart area will not start
  // below them.
  const int headerH = 2 * average->fontMetrics().lineSpacing() + 10;
  const int top = headerTop + headerH + 2;
  area->setGeometry(0, top, cw, std::max(0, strip->y() - 4 - top));
}

// Brings the window into line with the menu ticks: frame first, then page size, headings and chart
// widths, then each chart shown or hidden with its boxes, and a re-query last. The small steps are
// wrapped one by one, so a box that cannot be placed does not stop the others.
void frmzp::ReformatGraphs() {
  Quiet([&] { placeFrame(); });
  auto* area = findChild<QScrollArea*>(QStringLiteral("scrCharts"));
  QWidget* page = ctl<QWidget>("picCharts");
  std::array<bool, kCharts> ticked{};
  std::array<int, kCharts> needed{};
  for (int c = 0; c < kCharts; ++c) {
    ticked[size_t(c)] = viewTicked(c);
    needed[size_t(c)] = NeededHeight(c, ui::toTwips(chart(c)->readableHeight()));
  }
  const int viewW = ui::toTwips(area->width()), viewH = ui::toTwips(area->height());
  PageLayout pl = ComputePageLayout(viewW, viewH, ticked, needed);
  // The first try assumes no scroll bar. If the page comes out higher than the view, the bar will
  // take some of the width, so the layout is worked out again for what remains.
  if (pl.pageHeight > viewH)
    pl = ComputePageLayout(viewW - ui::toTwips(area->verticalScrollBar()->sizeHint().width()), viewH, ticked, needed);
  const Layout& layout = pl.layout;
  Quiet([&] {
    page->resize(ui::toPixels(layout.deviationBoxLeft + kColumnWidth + kGap), ui::toPixels(pl.pageHeight));
  });
  for (const auto& [header, left] : {std::pair("txtAverage", layout.averageHeaderLeft),
                                     std::pair("txtAbsAverDev", layout.deviationHeaderLeft)})
    Quiet([&] {
      auto* t = ctl<QPlainTextEdit>(header);
      const int h = 2 * t->fontMetrics().lineSpacing() + 10;
      t->setGeometry(ui::toPixels(left), ui::toPixels(kFirstTop), ui::toPixels(kColumnWidth), h);
    });
  // Hidden charts get the new width too; the next loop sets only top and height and takes the
  // width from here.
  for (int c = 0; c < kCharts; ++c)
    Quiet([&] {
      const QRect g = ui::twipsGeometry(chart(c));
      PlaceTwips(chart(c), g.left(), g.top(), layout.chartWidth, g.height());
    });
  for (int c = 0; c < kCharts; ++c) {
    const ChartDesign& d = Charts()[size_t(c)];
    const ChartPlace& place = layout.charts[size_t(c)];
    ui::Chart* g = chart(c);
    if (place.shown) {
      // Has to be set before fillChart below, which gives such a chart no curves while the flag is
      // off.
      if (d.boundWhenShown) bound_[size_t(c)] = true;
      Quiet([&] {
        const QRect r = ui::twipsGeometry(g);
        PlaceTwips(g, r.left(), place.top, r.width(), pl.heights[size_t(c)]);
      });
      Quiet([&] {
        // A hidden chart was passed over by requery, so it is filled before it appears. A shown
        // one is filled only if its mark is old.
        if (filledWith_[size_t(c)] != requeries_ || g->isHidden()) fillChart(c);
        g->show();
      });
      for (size_t r = 0; r < d.rows.size(); ++r) {
        for (const auto& [name, left] : {std::pair(d.rows[r].average, layout.averageBoxLeft),
                                         std::pair(d.rows[r].deviation, layout.deviationBoxLeft)})
          Quiet([&] {
            QLineEdit* b = box(QString::fromLatin1(name));
            b->show();
            const QRect bg = ui::twipsGeometry(b);
            PlaceTwips(b, left, place.boxTops[r], bg.width(), bg.height());
          });
      }
    } else {
      Quiet([&] { g->hide(); });
      for (const StatisticBoxes& row : d.rows)
        for (const char* name : {row.average, row.deviation}) Quiet([&] { box(QString::fromLatin1(name))->hide(); });
    }
  }
  // Reads the records again at the end, so a resize or a changed tick also brings in measurements
  // added since.
  Quiet([&] { Requery(); });
}

// Reacts only once the window is loaded, since the layout before that has no records to show. The
// event is passed on in either case, so the client area still gets its own handling.
bool frmzp::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client() && event->type() == QEvent::Resize && isLoaded())
    ui::runHandler(this, [this] { Form_Resize(); });
  return Form::eventFilter(watched, event);
}

void frmzp::Form_Resize() { ReformatGraphs(); }

// ---- Handlers ----

void frmzp::cmbQueryName_Click() {
  const QString text = cmbQueryName()->currentText();
  setRecordSource({text, {}});
  const QString procedure = QStringLiteral("frmzp.cmbQueryName_Click");
  // A failed read leaves no records, and the statistics below then run on an empty set rather than
  // on those of the earlier query.
  Step(kName, procedure, [&] { Requery(); });
  setCaption("On-Line Monitoring  - " + text);
  // Of the records just read: a second read would give the same.
  statistics(false);
}

// Turns the tick over once, stores the whole choice and lays the window out anew. The menu handler
// first undoes the toolkit's own change, so a direct call and a click give the same result.
void frmzp::viewClick(int c) {
  QAction* item = menu(Charts()[size_t(c)].item);
  item->setChecked(!item->isChecked());
  std::array<bool, kCharts> choice{};
  for (int k = 0; k < kCharts; ++k) choice[size_t(k)] = viewTicked(k);
  keepChoice(choice);
  ReformatGraphs();
}

void frmzp::mnuMinimize_Click() { setWindowState(windowState() | Qt::WindowMinimized); }

// Hides the window without unloading it, so records, ticks and the chosen query are still there
// when it is shown again.
void frmzp::cmdClose_Click() {
  SetMainMenuChecked(MainMenu::mnuVOnline, false);
  hide();
}

void frmzp::graPSD_PointSelected(int set, int point) {
  prompts::MsgBox(rt::StrInt(set) + u'\t' + rt::StrInt(point), prompts::OKOnly);
}

// ---- Statistics ----

void frmzp::statistics() { statistics(true); }

// A call that arrives while a pass is under way returns at once; that can happen because the pass
// turns the event loop. The flag is reset on each way out, also by an exception.
void frmzp::statistics(bool requery) {
  if (statisticsRunning_) return;
  statisticsRunning_ = true;
  const ScopeExit done([this] { statisticsRunning_ = false; });
  // Passing false leaves charts alone when the rows are unchanged. The parameter hides the method
  // of the same name, hence this->.
  if (requery) QuietStep([&] { this->requery(false); });
  // A snapshot: the pass's event-loop turns may read the records anew.
  const db::RecordSet rows = Data1;
  showStatistics(rows);
}

void frmzp::showStatistics(const db::RecordSet& rows) {
  // Read before the pass, so the start label goes with the query of these rows even if the
  // operator picks another one meanwhile.
  const QString query = cmbQueryName()->currentText();
  // Turns null if the window is deleted during the pass, and is tested before a control is
  // touched. The rows are the caller's own copy, so a re-query in that time does not change them.
  QPointer<frmzp> self(this);
  const Statistics s = ComputeStatistics(rows, [] { clk::DoEventsDueNow(); });
  if (!self || isUnloaded()) return;
  // Without a label for this query the old text stays.
  if (const auto label = StartLabel(query, rows)) ctl<QLabel>("lblTimeMonitoringStart")->setText(*label);
  const auto& designs = StatisticDesigns();
  for (int i = 0; i < kStatistics; ++i) box(QString::fromLatin1(designs[size_t(i)].averageBox))->setText(s.averageText[size_t(i)]);
  for (int i = 0; i < kStatistics; ++i)
    box(QString::fromLatin1(designs[size_t(i)].deviationBox))->setText(s.deviationText[size_t(i)]);
  ctl<QLineEdit>("txtNumberMeasurements")->setText(s.countText);
}
