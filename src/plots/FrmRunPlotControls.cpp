// The control and menu tables of the run-plot window, its fonts and colours, and the grid
// of the records.
#include <QAbstractTableModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "platform/Events.h"
#include "plots/FieldText.h"
#include "plots/FrmRunPlot.h"
#include "plots/RunPlotGrid.h"

namespace {

using ui::Kind;

// Tops of the curve boxes in the order of their index.
constexpr int kCurveTops[plots::kCurveCount] = {795, 1005, 1230, 1455, 1710, 1965, 2235, 2490, 285, 540};

// The settings the window keeps beyond its widest size: the operator never sees them.
constexpr int kBeyond = 7200;

std::vector<ui::ControlSpec> Controls() {
  std::vector<ui::ControlSpec> c = {
      {Kind::Label, "lblPropertySelect", "Select Field ", 90, 45, 2460, 240},
      {Kind::ListBox, "lstFieldSelect", "", 60, 285, 3225, 810},
      {Kind::Label, "lblRecordSelect", "Select record(s)  (use Shift or Ctrl)", 75, 1125, 3135, 240},
      {Kind::ListBox, "lstRecordSelect", "", 60, 1365, 3240, 1005},
      {Kind::Label, "lblGraphSelect", "Select type of graph", 60, 2385, 1875, 270},
      {Kind::ComboBox, "cmbGraph", "list of graphs", 60, 2670, 2445, 315},
      {Kind::CommandButton, "Command2", "PLOT", 2640, 2655, 660, 330},
      {Kind::Frame, "frmLegend", "Select info for legends", 75, 3105, 3240, 1305},
      {Kind::ListBox, "lstLegend", "", 60, 315, 1545, 810, -1, "frmLegend"},
      {Kind::ListBox, "lstLegendExt", "", 1635, 315, 1545, 810, -1, "frmLegend"},
      {Kind::ComboBox, "cmbQuery", "~DemoQuery", 30, 4440, 3300, 315},
      {Kind::Label, "Label3", "X axis", 3375, 45, 1575, 240},
      {Kind::ListBox, "lstXAxis", "", 3375, 285, 3015, 1005},
      {Kind::Label, "Label4", "Y axis", 3375, 1515, 975, 240},
      {Kind::ListBox, "lstYAxis", "", 3375, 1755, 3015, 1005},
      {Kind::Frame, "frmCurve", "Select curve type", 3375, 0, 3255, 3000},
      {Kind::Frame, "frmOption", "Options", 3375, 3120, 3270, 1125},
      {Kind::OptionButton, "chkOption", "", 75, 195, 2655, 240, 0, "frmOption"},
      {Kind::OptionButton, "chkOption", "", 90, 435, 2655, 240, 1, "frmOption"},
      {Kind::OptionButton, "chkOption", "", 90, 675, 2655, 210, 2, "frmOption"},
      {Kind::OptionButton, "chkOption", "", 90, 885, 2655, 225, 3, "frmOption"},
      {Kind::Frame, "fraExpertOptions", "", 3420, 4290, 3030, 735},
      {Kind::TextBox, "txtCutTail", "0.001", 30, 120, 735, 285, -1, "fraExpertOptions"},
      {Kind::Label, "Label2", "cut tails", 810, 120, 735, 240, -1, "fraExpertOptions"},
      {Kind::CheckBox, "chkHistogram", "histogram", 1680, 480, 1275, 210, -1, "fraExpertOptions"},
      {Kind::TextBox, "txtNopoints", "10", 1680, 120, 555, 285, -1, "fraExpertOptions"},
      {Kind::Label, "lblnumpoints", "bin, nm", 2310, 120, 675, 255, -1, "fraExpertOptions"},
      {Kind::CheckBox, "chkBin", "%/bin", 60, 435, 930, 240, -1, "fraExpertOptions"},
      // Beyond the widest size.
      {Kind::Frame, "frmTitle", "Title", kBeyond, 0, 3500, 1215},
      {Kind::TextBox, "txtTitle2", "", 120, 360, 3255, 315, -1, "frmTitle"},
      {Kind::Label, "lblTitle1", "~DemoQuery", 120, 780, 3255, 315, -1, "frmTitle"},
      {Kind::CheckBox, "chkCurveName", "curve name", kBeyond, 1320, 1800, 255},
      {Kind::CheckBox, "chkTable", "cumulative table", kBeyond, 1620, 1800, 255},
      {Kind::OptionButton, "optLog", "log X axis", kBeyond, 1920, 1800, 255},
      {Kind::OptionButton, "optLinear", "linear X axis", kBeyond, 2220, 1800, 255},
      {Kind::TextBox, "txtRun", "", kBeyond, 2520, 1800, 315},
      {Kind::Label, "lblRecordProperty", "", kBeyond, 2900, 1800, 255},
      {Kind::CheckBox, "chkBest", "best", kBeyond, 3240, 1800, 255},
  };
  // Each box ends where the next begins; the option frame, taller once set up, above the
  // expert options.
  for (int k = 0; k < plots::kCurveCount; ++k) {
    const int next = k < 7 ? kCurveTops[k + 1] : kCurveTops[k] + 255;
    c.push_back({Kind::CheckBox, "chkCurve", k >= 8 ? " " : "", 105, kCurveTops[k], 3015,
                 std::min(k == 0 ? 210 : 255, next - kCurveTops[k]), k, "frmCurve"});
  }
  return c;
}

std::vector<ui::MenuSpec> Menus() {
  return {
      {"mnuDatabase", "Database"},
      {"mnuViewDatabase", "View ", "mnuDatabase"},
      {"mnuRefreshDatabase", "Refresh", "mnuDatabase"},
      {"mnuHelp", "Help"},
      {"mnuCutTails", "Cut Tails", "mnuHelp"},
  };
}

using ui::SetLetters;

// A frame's caption in red, its controls in the ordinary colour.
void SetCaptionLetters(QGroupBox* frame, const QColor& colour) {
  SetLetters(frame, colour);
  for (QObject* o : frame->children())
    if (auto* w = qobject_cast<QWidget*>(o)) SetLetters(w, Qt::black);
}

}  // namespace

void FrmRunPlot::buildControls() {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setBackgroundRole(QPalette::Window);
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  buildMenus(Menus());
  build(Controls());

  QFont plain = bold;
  plain.setBold(false);
  for (const char* name : {"lstFieldSelect", "lstRecordSelect", "lstLegend", "lstLegendExt", "lstXAxis", "lstYAxis"})
    ctl<QWidget>(name)->setFont(plain);
  for (int k = 0; k < plots::kOptionCount; ++k) chkOption(k)->setFont(plain);
  for (const char* name : {"optLog", "optLinear"}) ctl<QWidget>(name)->setFont(plain);
  lstRecordSelect()->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Two lists side by side in the left column: a long field name goes on over a second
  // line rather than past the list's edge.
  for (QListWidget* list : {lstLegend(), lstLegendExt()}) {
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setResizeMode(QListView::Adjust);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }

  for (const char* name : {"lblPropertySelect", "lblRecordSelect", "lblGraphSelect", "Label3", "Label4"})
    SetLetters(ctl<QWidget>(name), Qt::red);
  for (const char* name : {"frmLegend", "frmCurve", "frmOption", "frmTitle"})
    SetCaptionLetters(ctl<QGroupBox>(name), Qt::red);
  QFont title = bold;
  title.setPixelSize(ui::designPixels(12));
  ctl<QWidget>("frmTitle")->setFont(title);

  auto* expert = ctl<QGroupBox>("fraExpertOptions");
  expert->setFlat(true);
  expert->setStyleSheet(QStringLiteral("QGroupBox#fraExpertOptions { border: none; margin: 0; padding: 0; }"));

  chkCurve(0)->setChecked(true);
  chkOption(0)->setChecked(true);
  ctl<QRadioButton>("optLog")->setChecked(true);
  ctl<QWidget>("txtNopoints")->hide();
  ctl<QWidget>("lblnumpoints")->hide();
  ctl<QWidget>("chkBin")->hide();
  ctl<QWidget>("chkBest")->hide();
  for (const char* name : {"lstRecordSelect", "lblRecordSelect", "lblGraphSelect", "cmbGraph", "frmLegend", "cmbQuery",
                           "frmCurve", "frmOption", "fraExpertOptions"})
    ctl<QWidget>(name)->hide();
  // The axis lists and the grid would stand cut off by the window's edge: each shows once
  // its graph type or the database view brings it into the window.
  for (const char* name : {"Label3", "lstXAxis", "Label4", "lstYAxis"}) ctl<QWidget>(name)->hide();
  Command2()->setEnabled(false);

  auto* grid = new QTableView(client());
  gridModel_ = new plots::RecordGridModel(state_.DataTitle, grid);
  grid->setModel(gridModel_);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setWordWrap(false);
  grid->setFont(plain);
  // Columns as wide as their names and first records; the rest of a long result would
  // cost the query its speed.
  grid->horizontalHeader()->setResizeContentsPrecision(20);
  grid->hide();
  adopt("Grid1", grid);
  ui::setTwipsGeometry(grid, 75, 4920, 6495, 2160);

  menu("mnuViewDatabase")->setCheckable(true);
  // The handler sees the mark as it was before the click and sets it itself.
  QAction* view = menu("mnuViewDatabase");
  QObject::connect(view, &QAction::triggered, view, [view](bool checked) { view->setChecked(!checked); });

  // A list that takes the focus stands on its first entry without choosing it: only an
  // entry chosen (by mouse, keys or code) is a click.
  const auto chosen = [](QListWidget* list, std::function<void()> handler) {
    ui::onSelectionClick(list, [list, handler] {
      if (list->currentItem() && list->currentItem()->isSelected()) handler();
    });
  };
  chosen(lstFieldSelect(), [this] { lstFieldSelect_Click(); });
  ui::onClick(cmbQuery(), [this] { cmbQuery_Click(); });
  ui::onSelectionClick(lstRecordSelect(), [this] { lstRecordSelect_Click(); });
  ui::onClick(cmbGraph(), [this] { cmbGraph_Click(); });
  chosen(lstXAxis(), [this] { lstXAxis_Click(); });
  chosen(lstYAxis(), [this] { lstYAxis_Click(); });
  ui::onClick(Command2(), [this] { Command2_Click(); });
  ui::onClick(view, [this] { mnuViewDatabase_Click(); });
  ui::onClick(menu("mnuRefreshDatabase"), [this] { mnuRefreshDatabase_Click(); });
  ui::onClick(menu("mnuCutTails"), [this] { mnuCutTails_Click(); });
}
