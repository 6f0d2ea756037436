// The grid window's shell: its views, Start and Close, the frequency list with its marking,
// the residual graph's options, the rights layout, and the grid loop's view of the window.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "state/gridview/GridViewState.h"
#include "gridview/GridGraphs.h"
#include "gridview/frmGrid.h"
#include "platform/Chart.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Picture.h"
#include "protocol/frmSet.h"
#include "run/ExperimentLoop.h"
#include "run/GridLoop.h"
#include "state/run/GridArrays.h"

// Builds and runs the outer part of the grid window. buildShell creates the graphs, maps, buttons
// and residual-graph options and wires their clicks; configureForm sizes the window and sets its
// menus by the user's rights each time ToggleGridWindow shows it. Start puts a GridLoopHost on the
// stack and hands it to the grid loop, which drives the status text, the lists and the live level
// graph through it and asks it for the reduction. Other modules reach the window through the
// static objects installed here, and the two Loaded queries answer with nothing while no grid
// window is loaded.
QString frmGrid::LoadedTOFFrequencyCaption() {
  frmGrid* grid = ui::Forms::loaded<frmGrid>();
  if (!grid || !grid->has(QStringLiteral("lblTOF_f"))) return {};
  return grid->ctl<QLabel>(QStringLiteral("lblTOF_f"))->text();
}

bool frmGrid::WritesSoundSpeedFile() { return menu("mnuTWriteSoundSpeedFile")->isChecked(); }

std::optional<QRect> frmGrid::LoadedPlace() {
  if (const frmGrid* grid = ui::Forms::loaded<frmGrid>()) return ui::twipsGeometry(grid);
  return std::nullopt;
}

namespace {
class LoadedGridWindow final : public GridWindowView {
 public:
  QString tofFrequencyCaption() override { return frmGrid::LoadedTOFFrequencyCaption(); }
  std::optional<QRect> place() override { return frmGrid::LoadedPlace(); }
};
}  // namespace

void WireGridWindowView() {
  // Static because only its address is handed over: the object has to outlive this call.
  static LoadedGridWindow view;
  InstallGridWindowView(&view);
}

namespace {

// In twips. The two list heights lie on either side of 1000, the limit by which the click handlers
// tell an open list from a closed one; neither value may cross it.
constexpr int kListClosed = 255;
constexpr int kListOpen = 3600;
constexpr int kNarrowWidth = 4890;
constexpr int kWideWidth = 6675;
constexpr int kBaseHeight = 6800;

// The grid window as the grid loop sees it.
class GridLoopHost final : public run::GridLoopWindow {
 public:
  explicit GridLoopHost(frmGrid& w) : w_(w) {}
  // Gives the chosen view back when the grid ends without a reduction. After Reduce the list is
  // empty and this does nothing.
  ~GridLoopHost() override { restoreView(); }
  void PrintStatus(const QString& text) override { w_.PrintStatus(text); }
  void GridStarting() override { w_.ShowGridBeingMeasured(); }
  // Until the grid is reduced its raw levels are all there is to see: the level graph shows
  // the points measured so far, in place of the chosen view, which comes back for the
  // reduction's graphs.
  void PointMeasured(int fn, int gn) override {
    // An empty list marks the first point of a grid: only then are the visible views collected and
    // hidden. isHidden reads a widget's own flag, so this works even while the window itself is
    // not on screen.
    if (hidden_.isEmpty()) {
      for (const QStringList* views : {&frmGrid::GraphNames(), &frmGrid::MapNames()})
        for (const QString& name : *views)
          if (!w_.view(name)->isHidden()) hidden_ << w_.view(name);
      for (const char* name : {"chkCalibrateCviSpectra", "FraSoundSpeedSearch", "FraLossResidual"})
        if (!w_.ctl<QWidget>(name)->isHidden()) hidden_ << w_.ctl<QWidget>(name);
      hidden_.removeAll(w_.view(QStringLiteral("graSensorLevel")));
      // The null entry keeps the list from being empty, so that the next point does not collect
      // again, and tells restoreView that there is nothing to swap back.
      if (hidden_.isEmpty()) hidden_ << nullptr;  // the level graph was the view already
      for (QWidget* v : hidden_)
        if (v) v->hide();
      w_.view(QStringLiteral("graSensorLevel"))->show();
    }
    ui::Chart& c = *w_.chart(QStringLiteral("graSensorLevel"));
    const int fnum = ThisGrid.fnum, gnum = ThisGrid.gnum;
    // Without frequencies or dimensioned arrays there is nothing to index. The view has been
    // switched by now, and restoreView still undoes that.
    if (fnum < 1 || !Freq.dimensioned() || !Gap.dimensioned() || !SensorLevel.dimensioned()) return;
    c.setNumPoints(fnum);
    c.setNumSets(gnum + 1);
    c.setAutoInc(0);
    c.setXAxisLog(false);
    c.clearXAxisLimits();
    c.setBottomTitle(QStringLiteral("Frequency, MHz"));
    c.setLeftTitle(QStringLiteral("Sensor level, dBm"));
    // Gaps count from 0 and chart sets from 1: gap 0, the reference, is set 1, and gnum = 5 gives
    // six sets.
    for (int g = 0; g <= gnum; ++g) {
      c.setThisSet(g + 1);
      c.setLegendText(g == 0 ? QStringLiteral("0_Ref") : rt::CStrSng(Gap(g)) + QStringLiteral(" mm"));
      for (int f = 1; f <= fnum; ++f) {
        c.setThisPoint(f);
        c.setXPosData(Freq(f));
        // Points arrive gap by gap, frequencies running within each gap. With fn = 3 and gn = 2,
        // gaps 0 and 1 count as measured in full and gap 2 up to frequency 3; the rest of the
        // arrays is not read.
        const bool measured = g < gn || (g == gn && f <= fn);
        c.setGraphData(measured ? SensorLevel(f, g).magnitude : 0.0);
        // Flag 0 goes to measured points with status 0. Points still to come and points with
        // another status get 1.
        c.setPointFlag(measured && SensorLevel(f, g).status == 0 ? 0 : 1);
      }
    }
    c.setDrawMode(3);
  }
  void FillFrequencyList(const QStringList& entries) override {
    auto* list = w_.ctl<QListWidget>("ListFreq");
    list->clear();
    list->addItems(entries);
  }
  void SelectFrequency(int listIndex) override {
    auto* list = w_.ctl<QListWidget>("ListFreq");
    // The list allows extended selection, so ClearAndSelect is needed to leave just this row
    // marked. An index past the end is ignored.
    if (listIndex < list->count()) list->setCurrentRow(listIndex, QItemSelectionModel::ClearAndSelect);
  }
  void FillGapBox(const QStringList& entries) override {
    auto* box = w_.ctl<QComboBox>("cmbGap");
    box->clear();
    box->addItems(entries);
  }
  void SelectGap(int listIndex) override {
    auto* box = w_.ctl<QComboBox>("cmbGap");
    if (listIndex < box->count()) box->setCurrentIndex(listIndex);
  }
  void SetTimeOfFlightCaption(const QString& caption) override { w_.ctl<QLabel>("lblTOF_f")->setText(caption); }
  void SetStartBusy(bool busy) override {
    auto* start = w_.ctl<QPushButton>("cmdStart");
    start->setText(busy ? QStringLiteral("Wait!") : QStringLiteral("Start"));
    QFont font = start->font();
    font.setItalic(busy);
    start->setFont(font);
  }
  GridWindowArrays& Arrays() override { return frmGrid::arrays; }
  // The leading :: reaches the global variable; inside the class the bare name means this method.
  float GivenSoundSpeed() const override { return ::GivenSoundSpeed; }
  void Reduce() override {
    // The chosen view has to be back before the arrays are calculated, because the reduction's
    // graphs are meant to be seen in it.
    restoreView();
    w_.CalculateArrays();
  }
  bool Reducing() const override { return w_.reducing(); }

 private:
  void restoreView() {
    if (hidden_.isEmpty()) return;
    // A single null entry means the level graph was the view from the start, so it stays visible.
    if (!(hidden_.size() == 1 && !hidden_.first())) {
      w_.view(QStringLiteral("graSensorLevel"))->hide();
      for (QWidget* v : hidden_)
        if (v) v->show();
    }
    hidden_.clear();
  }
  frmGrid& w_;
  // QPointer turns null when its widget is destroyed, hence the null tests before hide and show.
  QList<QPointer<QWidget>> hidden_;  // what the level graph stands in for during the grid
};

void ShowTopMenu(ui::Form& w, const char* name, bool shown) {
  w.menu(name)->setVisible(shown);
}

}  // namespace

namespace {
class GridExperimentLoop final : public ExperimentLoopRunner {
 public:
  // The form is looked up by the function passed in, when the loop calls it, and not when the
  // runner is installed.
  void runLoop() override { run::ExperimentLoop([]() -> ui::Form& { return ui::Forms::get<frmGrid>(); }); }
};
}  // namespace

void InstallGridExperimentLoop() {
  static GridExperimentLoop loop;
  InstallExperimentLoop(&loop);
}

// Object names of the line graphs. buildShell creates one chart for each, and the lookups and
// ShowView compare exactly, so the odd capital in GraTransducerLoss has to match wherever the name
// is used.
const QStringList& frmGrid::GraphNames() {
  static const QStringList names = {"graSensorLevel",      "graSensorLevelPhase", "graSensorLoss",
                                    "GraTransducerLoss",   "graTransducerPhase",  "graColloidLoss",
                                    "graColloidPhase",     "graLossResidual",     "graResidualPhase",
                                    "graColloidAttenuation", "graColloidSoundSpeed", "graTimeofFlight"};
  return names;
}

// Object names of the picture maps, matched by case like the graph names. Together the two lists
// make up the views among which ShowView chooses.
const QStringList& frmGrid::MapNames() {
  static const QStringList names = {"picSN",       "PicStatus",   "picAttNo",    "picNoPulses",
                                    "picResidual", "picThisMask", "picNextMask", "picStatusVelocity"};
  return names;
}

// Finds a child by name and type, and gives null when no child has both.
ui::Chart* frmGrid::chart(const QString& name) const { return findChild<ui::Chart*>(name); }
ui::Picture* frmGrid::picture(const QString& name) const { return findChild<ui::Picture*>(name); }
QWidget* frmGrid::view(const QString& name) const { return findChild<QWidget*>(name); }

// Moves the buttons, labels and boxes under the lowest map, but not above the bottom of the
// standard view area. With a bottom of 5445 the buttons land at 5460 and the labels at 5490, the
// places buildShell first gives them; the boxes follow at 5745 and 5970.
void frmGrid::PlaceRowsBelowViews() {
  int bottom = kViewsTop + kViewsHeight;
  for (const QString& name : MapNames()) {
    const QRect g = ui::twipsGeometry(ctl<QWidget>(name));
    bottom = std::max(bottom, g.top() + g.height());
  }
  for (const char* name : {"cmdStart", "cmdClose"}) ui::setTwipsTop(ctl<QWidget>(name), bottom + 15);
  for (const char* name : {"lblTOF_f", "lblMeasuredSoundSpeed"}) ui::setTwipsTop(ctl<QWidget>(name), bottom + 45);
  ui::setTwipsTop(ctl<QWidget>("chkCalAcousticFixedGap"), bottom + 300);
  // The diffraction wizard's box and the dynamic-mobility view's box share the last row.
  for (const char* name : {"chkDoDiffractionCal", "chkCalibrateCviSpectra"})
    ui::setTwipsTop(ctl<QWidget>(name), bottom + 525);
}

// Creates the views on top of one another, all hidden, so that one can be shown at a time.
// ListFreq and FraLossResidual are not created here and have to exist already.
void frmGrid::buildShell() {
  for (const QString& name : GraphNames()) {
    auto* graph = new ui::Chart(client());
    graph->setObjectName(name);
    const GraphAxisTitles titles = AxisTitlesOf(name);
    graph->setBottomTitle(titles.bottom);
    graph->setLeftTitle(titles.left);
    ui::setTwipsGeometry(graph, 120, kViewsTop, 4650, kViewsHeight);
    graph->hide();
  }
  for (const QString& name : MapNames()) build({{ui::Kind::Picture, name, "", 120, kViewsTop, 4650, kViewsHeight}});
  for (const QString& name : MapNames()) ctl<QWidget>(name)->hide();
  build({{ui::Kind::CommandButton, "cmdStart", "Start", 120, 5460, 855, 270},
         {ui::Kind::CommandButton, "cmdClose", "Close", 1080, 5460, 855, 270},
         {ui::Kind::Label, "lblFreqList", "Freq.", 3000, 120, 555, 255},
         {ui::Kind::Label, "lblTOF_f", "", 2040, 5490, 600, 210},
         {ui::Kind::Frame, "FraLR1", "X axis", 60, 180, 1380, 735, -1, "FraLossResidual"},
         {ui::Kind::OptionButton, "OptFraLR1", "vs. gap", 60, 210, 1200, 225, 0, "FraLR1"},
         {ui::Kind::OptionButton, "OptFraLR1", "vs. phase", 60, 450, 1200, 225, 1, "FraLR1"},
         {ui::Kind::Frame, "FraLR2", "Show", 1500, 180, 1380, 735, -1, "FraLossResidual"},
         {ui::Kind::OptionButton, "OptFraLR2", "data", 60, 210, 1200, 225, 0, "FraLR2"},
         {ui::Kind::OptionButton, "OptFraLR2", "data + avg", 60, 450, 1200, 225, 1, "FraLR2"}});
  // Starts with "vs. phase" and "data". Both are set before the click handlers are wired below, so
  // setting them does not start a plot through those handlers.
  ctl<QRadioButton>("OptFraLR1", 1)->setChecked(true);
  ctl<QRadioButton>("OptFraLR2", 0)->setChecked(true);
  auto* list = ctl<QListWidget>("ListFreq");
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ui::onClick(ctl<QPushButton>("cmdStart"), [this] { cmdStart_Click(); });
  ui::onClick(ctl<QPushButton>("cmdClose"), [this] { cmdClose_Click(); });
  ui::onSelectionClick(list, [this] { ListFreq_Click(); });
  ui::onClick(this, "OptFraLR1", [this](int i) { OptFraLR1_Click(i); });
  ui::onClick(this, "OptFraLR2", [this](int i) { OptFraLR2_Click(i); });
  ui::onMouseUp(ctl<QLabel>("lblFreqList"), [this](int, int, float, float) { lblFreqList_Click(); });
}

// The host lives exactly as long as the loop, so its destructor restores the view on leaving,
// however the loop ended.
void frmGrid::Start() {
  GridLoopHost host(*this);
  run::GridLoop(host);
}

// Hides the window without unloading it, so its graphs and lists are still there at the next
// showing. The main menu's mark is cleared to match.
void frmGrid::cmdClose_Click() {
  SetMainMenuChecked(MainMenu::mnuVGrid, false);
  hide();
}

// Sets the window back to its starting layout: previous raw data hidden and its height zeroed,
// menus and width by rights, top edge at the main window's height, or 0 without a main window.
void frmGrid::configureForm() {
  QWidget* main = MainFrame();
  const int top = main ? ui::twipsGeometry(main).height() : 0;
  setCaption(QStringLiteral("Grid "));
  if (has("fraPreviousRawData")) {
    QWidget* frame = ctl<QWidget>("fraPreviousRawData");
    frame->hide();
    ui::setTwipsLeft(frame, 100);
    ui::setTwipsTop(frame, 5750);
  }
  menu("mnuFViewPreviousRawData")->setChecked(false);
  PreviousRawDataHeight = 0;
  for (const char* top : {"mnuFile", "mnuEdit", "mnuTest"}) ShowTopMenu(*this, top, false);
  ctl<QWidget>("fraReject")->hide();
  int width = kNarrowWidth;
  // The rights are tested one after another and a later one overrides. Without any of them the
  // window is narrow with the three menus hidden; Expert adds width and the File menu.
  if (gUserPriviledges & UserRight::Expert) {
    width = kWideWidth;
    ShowTopMenu(*this, "mnuFile", true);
  }
  if (gUserPriviledges & UserRight::Service) {
    width = kWideWidth;
    for (const char* top : {"mnuFile", "mnuTest", "mnuEdit"}) ShowTopMenu(*this, top, true);
    ctl<QWidget>("fraReject")->show();
  }
  // Comes after Service on purpose of effect: a user holding both rights ends with the reject
  // frame hidden.
  if (gUserPriviledges & UserRight::Administrator) {
    width = kWideWidth;
    for (const char* top : {"mnuFile", "mnuTest", "mnuEdit"}) ShowTopMenu(*this, top, true);
    ctl<QWidget>("fraReject")->hide();
  }
  // Here top is the number from the start of the method; the loops above use the same name for
  // menu names in their own scope. The status bar is aligned after this, since it depends on the
  // new width.
  setTwipsGeometry(0, top, width, int(MapExtraHeight) + kBaseHeight + StatusExtraHeight());
  AlignStatusBar();
  FitStatusBar();  // the text takes other lines in the other width
}

// Opens or closes the frequency list. Opening raises it above the views it overlaps; closing
// replots from the arrays.
void frmGrid::lblFreqList_Click() {
  auto* list = ctl<QListWidget>("ListFreq");
  if (ui::twipsGeometry(list).height() < 1000) {
    ui::setTwipsHeight(list, kListOpen);
    list->raise();
    return;
  }
  ui::setTwipsHeight(list, kListClosed);
  PlotArrays();
}

// Redraws the loss and residual graphs with only the selected frequencies flagged 0. It acts only
// while the list is open, in an attenuation grid, with the loss array dimensioned.
void frmGrid::ListFreq_Click() {
  auto* list = ctl<QListWidget>("ListFreq");
  if (ui::twipsGeometry(list).height() <= 1000 || ThisGrid.param != GridParam::Attenuation) return;
  const auto& loss = arrays.ColloidLoss;
  if (!loss.dimensioned()) return;
  for (const char* name : {"graColloidLoss", "graLossResidual"}) {
    ui::Chart* graph = chart(name);
    Step(objectName(), QStringLiteral("ListFreq_Click"), [&] {
      for (int i = 1; i <= loss.ubound(1); ++i) {
        // Row i - 1 belongs to frequency i. A list shorter than the array gives null here, and
        // that frequency counts as not chosen.
        QListWidgetItem* entry = list->item(i - 1);
        const bool chosen = entry && entry->isSelected();
        // Only the low twelve status bits rule a point out: 0x1000 still passes, 0x0004 does not.
        for (int j = 1; j <= loss.ubound(2); ++j)
          graph->setPointFlag(i, j, (loss(i, j).status & 0xFFF) == 0 && chosen ? 0 : 1);
      }
    });
    graph->draw();
  }
}

void frmGrid::OptFraLR1_Click(int index) {
  (void)index;
  PlotArrays();
}

void frmGrid::OptFraLR2_Click(int index) {
  QRadioButton* vsPhase = ctl<QRadioButton>("OptFraLR1", 1);
  // Going back to "data" only enables "vs. phase" again; the axis stays at "vs. gap" until the
  // operator changes it.
  if (index == 0) {
    vsPhase->setEnabled(true);
  } else {
    // The average of all data is drawn against gap only.
    ctl<QRadioButton>("OptFraLR1", 0)->setChecked(true);
    vsPhase->setEnabled(false);
  }
  PlotArrays();
}

void ToggleGridWindow(bool ticked) {
  frmGrid& grid = ui::Forms::get<frmGrid>();
  if (!ticked) {
    grid.hide();
    return;
  }
  // Runs before every showing, so a change of the user's rights or of the main window's height
  // takes effect at the next tick.
  grid.configureForm();
  grid.show();
}
