// The Analysis window's arrangements: setup_form for the record's analysis type, the
// exclusive option boxes, the View menu, the width toggles, the two search switches on
// labels and the File menu's report copies and print.
#include <QAction>
#include <functional>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QResizeEvent>
#include <utility>

#include "analysis/deconvolution.h"
#include "analysis/results/AnalysisLayout.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Hourglass.h"
#include "platform/PrintWindow.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"

// Stands outside the unnamed namespace on purpose of linkage: declared inside it, the name would
// mean a different function, local to this source, and the call in applyLayout would not link.
void deconvolutionShowBackColour(QWidget* w, uint32_t colour);

namespace {

using analysis::kBimodalColour;
using analysis::kUnimodalColour;

// The lowest byte is red and the third is blue, the reverse of the usual web order: 0x00FF8000
// gives red 0, green 128, blue 255. The top byte is ignored here, so callers have to test it
// first.
QColor ColourOf(uint32_t bbggrr) { return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF)); }

// A colour with its top bit set is no plain colour value. It gives an empty style sheet, which
// returns the widget to its inherited text colour.
void ShowForeColour(QWidget* w, uint32_t colour) {
  const QString sheet = (colour & 0x80000000u) ? QString() : QStringLiteral("color: %1;").arg(ColourOf(colour).name());
  // Setting a style sheet makes Qt work out the widget's style again even when the text is the
  // same, hence the comparison.
  if (w->styleSheet() != sheet) w->setStyleSheet(sheet);
}

// Group boxes, labels and buttons share no common setter for their text, so the type is tried in
// turn. A widget of another type is left as it is, without an error.
void SetCaption(QWidget* w, const QString& text) {
  if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
  else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
}

// Built afresh at each call, so the path follows gDataFolder if that changes while the program
// runs.
QString ReportFile() { return QDir(gDataFolder).filePath("report.csv"); }
QString ExcelFolder() { return QDir(gDataFolder).filePath("Excel"); }
QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Hands out a reference to the pointer itself, so that the installer can exchange it in place. It
// is null until something is installed.
SystemSerialLabel*& SerialLabel() {
  static SystemSerialLabel* label = nullptr;
  return label;
}

}  // namespace

// Returns the label installed before, which lets a caller put it back later. Nothing is deleted
// here, so the label has to outlive its use; passing null restores the fallback.
SystemSerialLabel* deconvolution::InstallSystemSerialLabel(SystemSerialLabel* label) {
  return std::exchange(SerialLabel(), label);
}

// With no label installed, the static null object answers, so callers need no test of their own.
QString deconvolution::SystemSerial() {
  static NullSystemSerialLabel none;
  return (SerialLabel() ? *SerialLabel() : none).systemSerial();
}

// Finds a control from the tables by name and index, or else any child widget by its object name,
// which is how the charts are reached. The second search is left out for an index of 0 or more,
// since an object name alone cannot tell group members apart. Failure raises an error, so the
// result is never null.
QWidget* deconvolution::part(const QString& name, int index) const {
  if (has(name, index)) return ctl<QWidget>(name, index);
  if (index < 0)
    if (auto* w = findChild<QWidget*>(name)) return w;
  rt::Raise(rt::ErrObjectVariable, name + " is not a control of the window");
}

// Carries out the steps in order, touching only the properties a step sets, and records each
// change in the panel as well when the panel knows the control. Both sides must change together,
// because the calculations read the panel while the operator sees the widgets.
void deconvolution::applyLayout(const analysis::FormLayout& layout) {
  ui::InitGuard guard(*this);
  // A control whose visibility a later step sets again takes only the last: hidden and
  // shown again at once it would only repaint itself and what lies under it.
  const auto setLater = [&](size_t k) {
    // Looks ahead for visibility only. If step 2 hides a frame and step 5 shows it, step 2 leaves
    // the widget alone and step 5 shows it; places, captions and colours are still applied at each
    // step.
    const analysis::Placement& p = layout.steps[k];
    for (size_t j = k + 1; j < layout.steps.size(); ++j) {
      const analysis::Placement& q = layout.steps[j];
      if (q.visible && q.index == p.index && q.name == p.name) return true;
    }
    return false;
  };
  for (size_t k = 0; k < layout.steps.size(); ++k) {
    const analysis::Placement& p = layout.steps[k];
    // An unknown name raises here, after the earlier steps have already taken effect.
    QWidget* w = part(p.name, p.index);
    const bool mirrored = panel_.has(p.name, p.index);
    if (p.visible) {
      if (!setLater(k)) w->setVisible(*p.visible);
      // The panel repaints nothing, so it simply takes each value in turn and ends with the last
      // one.
      if (mirrored) panel_.setVisible(p.name, *p.visible, p.index);
    }
    if (p.left) ui::setTwipsLeft(w, *p.left);
    if (p.top) ui::setTwipsTop(w, *p.top);
    if (p.width) ui::setTwipsWidth(w, *p.width);
    if (p.height) ui::setTwipsHeight(w, *p.height);
    if (mirrored) {
      // Read back from the widget because a step may set just one of the four values, and the
      // panel needs the complete place. It therefore has to follow the setters above.
      const QRect g = ui::twipsGeometry(w);
      analysis::PanelControl& c = panel_.ctl(p.name, p.index);
      c.left = g.left();
      c.top = g.top();
      c.width = g.width();
      c.height = g.height();
    }
    if (p.caption) {
      SetCaption(w, *p.caption);
      // Only the text of labels goes to the panel; titles of frames and texts of buttons are
      // changed on the widget alone.
      if (mirrored && qobject_cast<QLabel*>(w)) panel_.setText(p.name, *p.caption, p.index);
    }
    if (p.backColor) {
      deconvolutionShowBackColour(w, *p.backColor);
      if (mirrored) panel_.ctl(p.name, p.index).backColor = *p.backColor;
    }
  }
  if (layout.windowHeight) {
    ui::setTwipsHeight(this, *layout.windowHeight);
    // The panel keeps the window itself under the name "deconvolution", beside its controls.
    panel_.ctl("deconvolution").height = *layout.windowHeight;
  }
  for (const analysis::MenuState& m : layout.menus) {
    QAction* a = menu(m.name);
    if (m.visible) a->setVisible(*m.visible);
    if (m.enabled) a->setEnabled(*m.enabled);
    if (panel_.has(m.name)) {
      if (m.visible) panel_.setVisible(m.name, *m.visible);
      if (m.enabled) panel_.setEnabled(m.name, *m.enabled);
    }
  }
}

// Gathers what the arrangement depends on, lets SetupFormLayout turn it into steps, and applies
// them. The inputs are read from the widgets, so during a run these must first be brought up to
// date from the panel.
void deconvolution::setup_form() {
  // Inside a run the panel holds the controls' state: show it, lay out, read it back.
  const bool running = engine_->running();
  if (running) controlsFromPanel();
  analysis::LayoutInputs in;
  in.type = state_.analysis_type;
  in.conductivity = rt::Val(ctl<QLineEdit>("txtConductivity")->text()) > 0;
  in.tripleMixture = ctl<QCheckBox>("chkTripleMixture")->isChecked();
  in.zetaBimodal = ctl<QCheckBox>("chkZetaBimodal")->isChecked();
  try {
    // A record without a readable V21 must not stop the layout; the input is then left as an empty
    // value.
    in.v21 = field("V21");
  } catch (const std::exception&) {
    in.v21 = QVariant();
  }
  // Taken before the layout is applied, because the steps may move this very frame.
  in.lognormalLeft = ui::twipsGeometry(ctl<QWidget>("frmlognormal")).left();
  applyLayout(analysis::SetupFormLayout(in));
  if (running) panelFromControls();
}

void deconvolution::PrintForm() {
  if (beforePrint_) beforePrint_();
  lastPrint_ = ui::PrintWindow(*this);
}

// ---- The option boxes ----

void deconvolution::wireLayoutHandlers() {
  // Connects the controls and menu entries to their handlers, so it can only run after
  // buildControls has made them.
  ui::onClick(ctl<QCheckBox>("chkZetaBimodal"), [this] { chkZetaBimodal_Click(); });
  ui::onClick(ctl<QCheckBox>("chkTripleMixture"), [this] { chkTripleMixture_Click(); });
  ui::onClick(ctl<QCheckBox>("chkNewtonianTest"), [this] { chkNewtonianTest_Click(); });
  ui::onClick(ctl<QCheckBox>("chkRheologyUnits"), [this] { chkRheologyUnits_Click(); });
  ui::onClick(ctl<QCheckBox>("chkPrediction"), [this] { chkPrediction_Click(); });
  ui::onClick(ctl<QCheckBox>("chkThExpLog"), [this] { chkThExpLog_Click(); });
  ui::onClick(ctl<QCheckBox>("chkThExp"), [this] { chkThExp_Click(); });
  // One handler serves all boxes of the same name and receives the index of the one clicked.
  ui::onClick(this, "chkVFRsearch", [this](int i) { chkVFRsearch_Click(i); });
  ui::onClick(this, "chkScatterAdjust", [this](int i) { chkScatterAdjust_Click(i); });
  ui::onClick(this, "chkVirial", [this](int i) { chkVirial_Click(i); });

  ui::onClick(menu("mnuReport"), [this] { mnuReport_Click(); });
  ui::onClick(menu("mnulognormalonly"), [this] { mnulognormalonly_Click(); });
  ui::onClick(menu("mnubimodalonly"), [this] { mnubimodalonly_Click(); });
  ui::onClick(menu("mnulognormalbimodal"), [this] { mnulognormalbimodal_Click(); });
  ui::onClick(menu("mnuSoundSpeedFrm"), [this] { mnuSoundSpeedFrm_Click(); });
  ui::onClick(menu("mnuAdvansedCVI"), [this] { mnuAdvansedCVI_Click(); });
  ui::onClick(menu("mnuRecalculate"), [this] { mnuRecalculate_Click(); });
  ui::onDblClick(ctl<QWidget>("Frame8"), [this] { Frame8_DblClick(); });
  // A label's click is the left button let go over it.
  ui::forEachElement<QLabel>(this, "Label39", [this](QLabel* l, int i) {
    // The index is captured by value, since the handler is called long after this loop has ended.
    ui::onMouseUp(l, [this, i](int button, int, float, float) {
      if (button == 1) Label39_Click(i);
    });
  });
  ui::forEachElement<QLabel>(this, "lblBilbl", [this](QLabel* l, int i) {
    ui::onMouseUp(l, [this, i](int button, int, float, float) {
      if (button == 1) lblBilbl_Click(i);
    });
  });

  ui::onClick(menu("mnuFPrintAnalysis"), [this] { mnuFPrintAnalysis_Click(); });
  ui::onClick(menu("mnuFAutosave"), [this] { mnuFAutosave_Click(); });
  ui::onClick(menu("mnuSaveAs"), [this] { mnuSaveAs_Click(); });
  ui::onClick(menu("mnuFOpenLastAttFile"), [this] { mnuFOpenLastAttFile_Click(); });
  ui::onClick(menu("mnuFOpen"), [this] { mnuFOpen_Click(); });
  ui::onClick(menu("mnuMessages"), [this] { mnuMessages_Click(); });
}

// Disables the whole set, including the box just ticked; exclusionRule then enables that one
// again. Widget and panel are changed as a pair.
void deconvolution::check_boxes_block() {
  for (const auto& [name, index] : analysis::ExclusiveBoxes()) {
    ctl<QWidget>(name, index)->setEnabled(false);
    panel_.setEnabled(name, false, index);
  }
}

void deconvolution::check_boxes_unblock() {
  // The rheology boxes stay off without the rheology option, as the load leaves them.
  const bool rheology = gComponentStatus[size_t(ComponentIndex::RheologyOption)] == 1;
  for (const auto& [name, index] : analysis::ExclusiveBoxes()) {
    // Without the option the two rheology boxes come out false and all the others true; with it
    // every box comes out true.
    const bool on = rheology || (name != "chkNewtonianTest" && name != "chkRheologyUnits");
    ctl<QWidget>(name, index)->setEnabled(on);
    panel_.setEnabled(name, on, index);
  }
}

// Allows one ticked box at a time by disabling the rest. The order counts: blocking comes first,
// and the ticked box is enabled afterwards, or the operator could not clear it again. Clearing it
// brings the others back.
void deconvolution::exclusionRule(const QString& name, int index) {
  auto* box = ctl<QCheckBox>(name, index);
  if (box->checkState() != Qt::Unchecked) {
    check_boxes_block();
    box->setEnabled(true);
    panel_.setEnabled(name, true, index);
  } else {
    check_boxes_unblock();
  }
}

void deconvolution::chkZetaBimodal_Click() {
  // The layout for the bimodal zeta is applied in both directions, so clearing the box puts the
  // arrangement back before the other boxes are released.
  applyLayout(analysis::ZetaBimodalLayout(ctl<QCheckBox>("chkZetaBimodal")->checkState() == Qt::Checked));
  exclusionRule("chkZetaBimodal");
}
void deconvolution::chkTripleMixture_Click() { exclusionRule("chkTripleMixture"); }
void deconvolution::chkNewtonianTest_Click() { exclusionRule("chkNewtonianTest"); }
void deconvolution::chkRheologyUnits_Click() { exclusionRule("chkRheologyUnits"); }
void deconvolution::chkPrediction_Click() { exclusionRule("chkPrediction"); }
void deconvolution::chkThExpLog_Click() { exclusionRule("chkThExpLog"); }
void deconvolution::chkThExp_Click() { exclusionRule("chkThExp"); }
void deconvolution::chkScatterAdjust_Click(int index) { exclusionRule("chkScatterAdjust", index); }
void deconvolution::chkVirial_Click(int index) { exclusionRule("chkVirial", index); }

// For material ranks 2 and 7 the search is refused: the operator is told and the tick is taken
// back. The rule at the end then finds the box clear and leaves the other boxes enabled.
void deconvolution::chkVFRsearch_Click(int index) {
  if ((state_.MaterialRank == 2 || state_.MaterialRank == 7) && !vfrRefusing_) {
    prompts::MsgBox("volume fraction search does not work for large and for porous particles");
    auto* box = ctl<QCheckBox>("chkVFRsearch", index);
    if (box->checkState() != Qt::Unchecked) {
      // Clearing the box can bring this handler up again; the flag keeps the message from
      // appearing a second time.
      vfrRefusing_ = true;
      box->setChecked(false);
      vfrRefusing_ = false;
    }
  }
  exclusionRule("chkVFRsearch", index);
}

// ---- View ----

void deconvolution::runAnalysisIdle() { a_main_program(); }

// The menu entry has already changed its mark, so the run finds the new setting whichever way it
// went.
void deconvolution::mnuReport_Click() { runAnalysisIdle(); }

// Choice 0 shows the unimodal result, 1 the bimodal and 2 both. The frames are arranged first,
// then the panel is updated from them, the figures and the graph are worked out on the panel, and
// the results go back to the widgets.
void deconvolution::showDistribution(int choice) {
  if (menu("mnuReport")->isChecked()) {
    // The mark is cleared before the analysis runs, so that run no longer counts as a report; its
    // arrangement is then overlaid by the steps below.
    menu("mnuReport")->setChecked(false);
    runAnalysisIdle();
  }
  const char* items[] = {"mnulognormalonly", "mnubimodalonly", "mnulognormalbimodal"};
  // Sets all three marks, so exactly one stays on. This also restores the mark when the operator
  // clicks the view already chosen, which the click has just cleared.
  for (int k = 0; k < 3; ++k) menu(items[k])->setChecked(k == choice);
  const char* sizeMedian = "size median [micron]";
  using analysis::Placement;
  analysis::FormLayout l;
  auto colourCumulatives = [&](uint32_t colour) {
    // Indexes 0 to 4 are the percent captions of the cumulative decades, and 5 is "mean size
    // [micron]" in the "Unimodal" frame.
    for (int k = 0; k <= 5; ++k) l.steps.push_back({.name = "Label17", .index = k, .backColor = colour});
    for (int k = 0; k <= 1; ++k) l.steps.push_back({.name = "optSize", .index = k, .backColor = colour});
  };
  if (choice == 0) {
    l.steps.push_back({.name = "frmbimodal", .visible = false});
    l.steps.push_back({.name = "frmlognormal", .visible = true, .backColor = kUnimodalColour});
    l.steps.push_back({.name = "frmUserDefinedOutput", .visible = true, .backColor = kUnimodalColour});
    colourCumulatives(kUnimodalColour);
    l.steps.push_back({.name = "Label39", .index = 0, .caption = QString(sizeMedian)});
  } else if (choice == 1) {
    l.steps.push_back({.name = "frmbimodal", .visible = true});
    l.steps.push_back({.name = "frmlognormal", .visible = false});
    l.steps.push_back({.name = "frmUserDefinedOutput", .visible = true, .backColor = kBimodalColour});
    colourCumulatives(kBimodalColour);
  } else {
    // Both results are on show and "Cumulatives" is hidden, which is why its calculation is
    // skipped for this choice further down.
    l.steps.push_back({.name = "frmbimodal", .visible = true});
    l.steps.push_back({.name = "frmlognormal", .visible = true, .backColor = kUnimodalColour});
    l.steps.push_back({.name = "frmUserDefinedOutput", .visible = false});
    l.steps.push_back({.name = "Label39", .index = 0, .caption = QString(sizeMedian)});
  }
  applyLayout(l);
  // The output procedures work on the panel.
  panelFromControls();
  if (choice != 2) QuietStep([&] { calculation_cumulatives(); });
  QuietStep([&] { draw_psd_graph(); });
  controlsFromPanel();
  if (choice != 2) clk::DoEvents();
}

void deconvolution::mnulognormalonly_Click() { showDistribution(0); }
void deconvolution::mnubimodalonly_Click() { showDistribution(1); }
void deconvolution::mnulognormalbimodal_Click() { showDistribution(2); }

void deconvolution::mnuSoundSpeedFrm_Click() {
  // The item has already changed its mark; the frame follows it.
  ctl<QWidget>("frmSoundSpeed")->setVisible(menu("mnuSoundSpeedFrm")->isChecked());
}

void deconvolution::mnuAdvansedCVI_Click() {
  // Only the protocol sets this mark: undo the item's own change.
  QAction* a = menu("mnuAdvansedCVI");
  // Qt changes the mark before the handler runs: an unmarked entry arrives here marked, and this
  // second change clears it again.
  a->setChecked(!a->isChecked());
  analysis::FormLayout l;
  for (const char* f : {"frmCVIexperiment", "frmAdvancedCVI", "frmElectric", "frmConductivity", "frmNonAqueous"})
    l.steps.push_back({.name = f, .visible = true});
  // The width 1365 is the design width of the frame. It cuts off the report's fields, which start
  // at 1440 inside it.
  l.steps.push_back({.name = "frmElectric", .width = 1365, .caption = QStringLiteral("Classic theory")});
  applyLayout(l);
  const QString zeta = rt::Format(double(state_.ZetaValue), "0.00");
  ctl<QLabel>("lblZeta")->setText(zeta);
  panel_.setText("lblZeta", zeta);
}

void deconvolution::setWindowWidth(int width) {
  ui::setTwipsWidth(this, width);
  // The panel is told the width too, and the column is settled at once: Qt holds back the resize
  // event of a hidden window until it is shown.
  panel_.ctl("deconvolution").width = width;
  showRightColumn(width);
}

void deconvolution::showRightColumn(int width) {
  // The column shows whole or not at all: a window narrower than its right edge (10900,
  // 11000) would leave slivers of its frames at the window's edge.
  constexpr int kRightColumnEnd = 12630;
  // The frame reaching furthest right is Frame8, ending at 10845 + 1770 = 12615, so a window of
  // 12630 shows the column whole with 15 to spare.
  const bool column = width >= kRightColumnEnd;
  for (const auto& [name, index] : std::vector<std::pair<QString, int>>{
           {"frmVolumeFraction", -1}, {"frmStructure", -1}, {"frmLarge", 0}, {"frmLarge", 1}, {"Frame8", -1}}) {
    QWidget* frame = ctl<QWidget>(name, index);
    // Changes a frame only when its state differs from the wanted one. isHidden tells the frame's
    // own setting; isVisible would be false for every frame while the window itself is not yet
    // shown.
    if (frame->isHidden() == column) frame->setVisible(column);
    if (panel_.has(name, index)) panel_.setVisible(name, column, index);
  }
}

void deconvolution::resizeEvent(QResizeEvent* event) {
  Form::resizeEvent(event);
  // The event gives pixels, while the limit for the column is in twips.
  showRightColumn(ui::toTwips(event->size().width()));
}

void deconvolution::mnuRecalculate_Click() { setWindowWidth(analysis::ToolsWidth(ui::twipsGeometry(this).width())); }

void deconvolution::Frame8_DblClick() {
  setWindowWidth(analysis::SetupParametersWidth(ui::twipsGeometry(this).width()));
}

void deconvolution::Label39_Click(int) {
  // The unimodal search reads this colour: red frees the standard deviation.
  analysis::PanelControl& c = panel_.ctl("Label39", 1);
  // A click on any label of the group switches the one with index 1. Any colour other than the
  // normal one goes back to normal, and the panel's value decides, not what the widget shows.
  c.foreColor = c.foreColor == analysis::kWindowText ? analysis::kRed : analysis::kWindowText;
  ShowForeColour(ctl<QWidget>("Label39", 1), c.foreColor);
}

// A click on any of these labels switches "size 1". The red colour and Mode1SizeFixed say the same
// thing and have to change together.
void deconvolution::lblBilbl_Click(int) {
  analysis::PanelControl& c = panel_.ctl("lblBilbl", 0);
  if (c.foreColor == analysis::kWindowText) {
    c.foreColor = analysis::kRed;
    state_.Mode1SizeFixed = 1;
  } else {
    c.foreColor = analysis::kWindowText;
    state_.Mode1SizeFixed = 0;
  }
  ShowForeColour(ctl<QWidget>("lblBilbl", 0), c.foreColor);
}

// ---- File ----

void deconvolution::mnuFPrintAnalysis_Click() {
  QuietStep([&] {
    // The report is written from the panel, so the widgets' contents go there first and the panel
    // is shown again afterwards.
    panelFromControls();
    // The folder is the operator's to make: without it the copy is not made, and said so.
    if (!QFileInfo(ExcelFolder()).isDir())
      prompts::MsgBox("The report was not copied for the spreadsheet program: the folder " + Shown(ExcelFolder()) +
                      " does not exist.");
    else
      WriteExcelFiles();
    controlsFromPanel();
  });
  // A step of its own: the print still goes ahead when the folder is absent and no copy was made.
  QuietStep([&] { PrintForm(); });
}

// Writes nothing itself. The analysis writes the report, and this entry only tells whether the
// file belongs to the record on show.
void deconvolution::mnuFAutosave_Click() {
  if (reportWritten()) {
    prompts::MsgBox("Your report has been successfully saved as Excel file " + Shown(ReportFile()));
    return;
  }
  prompts::MsgBox("The report of the record on show has not been saved: " + Shown(ReportFile()) +
                  " was not written for it. Analyse the record first.");
}

void deconvolution::mnuSaveAs_Click() {
  const QString name =
      prompts::InputBox("Enter file name ( without extension) for saving Attenuation & PSD data to excel files",
                        "Attenuation and PSD file name", "");
  if (name.isEmpty()) return;
  // Only a bare name is accepted, so the copy stays inside the Excel folder.
  if (!analysis::IsBareFileName(name)) {
    prompts::MsgBox("\"" + name + "\" is not a plain file name. Enter a name without a folder, \"/\", \"\\\" or \"..\".");
    return;
  }
  const QString source = ReportFile();
  if (!QFileInfo(source).isFile()) {
    prompts::MsgBox("There is no report to save: " + Shown(source) + " has not been written yet.");
    return;
  }
  const QString folder = ExcelFolder();
  const QString target = QDir(folder).filePath(name + ".csv");
  // The partial file lies in the same folder as the target, so the last step is a rename and not
  // another copy.
  const QString partial = target + ".partial";
  // The copy lands whole or not at all; an older file of that name is replaced.
  bool ok = QDir().mkpath(folder);
  if (ok) {
    // QFile::copy refuses to overwrite, so a partial file left from an earlier attempt would make
    // the copy fail.
    QFile::remove(partial);
    ok = QFile::copy(source, partial);
  }
  // QFile::rename does not replace a file either. The older one is removed only once the new copy
  // is complete.
  if (ok && QFile::exists(target)) ok = QFile::remove(target);
  if (ok) ok = QFile::rename(partial, target);
  if (!ok) {
    QFile::remove(partial);
    prompts::MsgBox("The report could not be saved as " + Shown(target) + ".");
    return;
  }
  prompts::MsgBox("Your report has been successfully saved as Excel file " + Shown(folder) + QDir::separator() + name +
                  ".csv");
}

void deconvolution::mnuFOpenLastAttFile_Click() {
  const QString report = ReportFile();
  if (!QFileInfo(report).isFile()) {
    prompts::MsgBox("There is no report to open: " + Shown(report) + " has not been written yet.");
    return;
  }
  const QString program = gExcelPath;
  bool started = false;
  {
    // The inner block ends the wait cursor before a message box can open.
    ui::Hourglass wait;
    // Without a configured program the system chooses one for the file, and a result above 32
    // means success; a configured program is started with the path as its argument and answers
    // with a plain yes or no.
    if (program.isEmpty())
      started = shell::Current().open(report) > 32;
    else
      started = shell::Current().start(program, {Shown(report)});
  }
  if (!started)
    prompts::MsgBox(program.isEmpty() ? "No program could be started to open " + Shown(report) + "."
                                      : "The spreadsheet program " + Shown(program) + " could not be started.");
}

void deconvolution::mnuFOpen_Click() {
  const QString folder = ExcelFolder();
  if (!QFileInfo(folder).isDir()) {
    prompts::MsgBox("The folder " + Shown(folder) + " does not exist yet: no report has been saved there.");
    return;
  }
  int result = 0;
  {
    ui::Hourglass wait;
    result = shell::Current().open(folder);
  }
  // Results up to 32 are failures, by the same convention as when the report is opened.
  if (result <= 32) prompts::MsgBox("The folder " + Shown(folder) + " could not be opened.");
}

void deconvolution::mnuMessages_Click() {
  // The item's own check mark is the switch; the engine reads it.
}

// ---- The report of the record on show ----

void deconvolution::noteReportBefore() {
  // Has to run before an analysis so that noteReportAfter has something to compare with. A missing
  // file is noted as -1 for both values, which no existing file can have as its size.
  const QFileInfo f(ReportFile());
  reportStampBefore_ = f.exists() ? f.lastModified().toMSecsSinceEpoch() : -1;
  reportSizeBefore_ = f.exists() ? f.size() : -1;
}

void deconvolution::noteReportAfter() {
  const QFileInfo f(ReportFile());
  // A change in either time or size counts, so a rewrite within one tick of the file clock is
  // still noticed if the length differs. After a noted -1 any existing file counts as written.
  const bool written =
      f.exists() && (f.lastModified().toMSecsSinceEpoch() != reportStampBefore_ || f.size() != reportSizeBefore_);
  if (!written) return;
  reportRecord_ = recordName();
  // A batch writes the report once a record: the last record written owns it.
  reportStampBefore_ = f.lastModified().toMSecsSinceEpoch();
  reportSizeBefore_ = f.size();
}

// If the report was written for record A, choosing record B makes this false and returning to A
// makes it true again, as long as the file is still there and no other record has written it
// since.
bool deconvolution::reportWritten() const {
  return !reportRecord_.isEmpty() && reportRecord_ == recordName() && QFileInfo(ReportFile()).isFile();
}
