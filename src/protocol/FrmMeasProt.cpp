/*
 * Lets the operator edit the measurement protocol in a dialog and puts the result into the
 * program's protocol m. Loading builds a working copy, mEdit, with one grid for each property
 * ticked in the main window: a grid is taken from m when m has one, otherwise a set-up mode's
 * preset fills it. The value rows show the grid of the property chosen in the list, and changed
 * rows are written back to that grid when a box loses focus. OK_Click assigns mEdit to m, while
 * Cancel_Click just unloads. IgnoreSetup decides whether choosing a mode fills just the undefined
 * grids (while loading) or overwrites them all (afterwards).
 */
#include "protocol/FrmMeasProt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "core/Services.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Modal.h"
#include "platform/Prompts.h"
#include "protocol/MeasurementProtocol.h"
#include "protocol/SetupPresets.h"
#include "protocol/SetupRows.h"
#include "protocol/UserPresets.h"
#include "state/run/ProtocolStrings.h"
#include "state/run/RunConsoleView.h"

// Static, so it outlives a window: each load must set again whatever it relies on. Edits stay here
// until OK_Click copies the whole record to m.
MeasurementProtocol FrmMeasProt::mEdit;

namespace {

using ui::Kind;
using namespace ProtocolStatus;

// One property name with two uses: on FraSetupMode it holds the chosen mode's number, on each
// value box the text last shown, against which cmbValue_LostFocus detects a change.
const char* const kTag = "Tag";
constexpr int kRowsLeft = 60, kLabelsTop = 540, kLabelWidth = 2620, kBoxTop = 510;
constexpr int kBoxWidth = 800, kBoxHeight = 315;
constexpr int kFirstColumnRows[] = {10, 23};  // rows that begin columns 2 and 3

// The main window's measured-property boxes, in the order of the grids they make.
struct Property {
  MainCtl box;
  const char* name;
  int32_t param;
};
// The order here fixes the order of the grids and of the entries in cmbParam, which must agree
// because an entry's position is used to find its grid.
const Property kProperties[] = {{MainCtl::ChkAttenuation, "Attenuation", GridParam::Attenuation},
                                {MainCtl::ChkConductivity, "Conductivity", GridParam::Conductivity},
                                {MainCtl::ChkCVp, "CVI", GridParam::CVI},
                                {MainCtl::chkImpedance, "Impedance", GridParam::Impedance}};

// The caption an option has in the design: a built-in mode's name, or "U1:" .. "U6:".
QString DesignCaption(int mode) {
  // The user prefix must stay three characters long, as mnuFileSAveUser_Click cuts exactly three
  // from the caption to get the preset's name.
  return mode < setupmode::FirstUser ? BuiltInModeCaption(mode)
                                     : QStringLiteral("U%1:").arg(mode - setupmode::FirstUser + 1);
}

// Of the value rows only element 0 is listed; BuildRows loads the others from it, along with
// column titles 2 and 3.
std::vector<ui::ControlSpec> Controls() {
  std::vector<ui::ControlSpec> c = {
      {Kind::Frame, "FraSetupMode", "Setup Mode", 60, 60, 1800, 3800},
      {Kind::Frame, "FraSetup", " Setup Parameter Values", 1920, 60, 11000, 4100},
      {Kind::Label, "lblTitle", "Grid Schedule", kRowsLeft, 240, 3300, 255, 1, "FraSetup"},
      {Kind::Label, "LblValue", "", kRowsLeft, kLabelsTop, kLabelWidth, 255, 0, "FraSetup"},
      {Kind::ComboBox, "cmbValue", "", kRowsLeft + kLabelWidth + 30, kBoxTop, kBoxWidth, kBoxHeight, 0, "FraSetup"},
      {Kind::Label, "lblTitle", "Measured property", 1920, 4230, 1500, 255, 0},
      {Kind::DropDownList, "cmbParam", "", 3480, 4200, 1800, 315},
      {Kind::Label, "lblDataPlace", "Send data to", 5400, 4230, 1000, 255},
      {Kind::DropDownList, "cmbDataPlace", "", 6420, 4200, 2100, 315},
      {Kind::Label, "lblTxtFileFormat", "Excel file format", 60, 3940, 1800, 255},
      {Kind::ListBox, "LstTxtFileFormat", "", 60, 4200, 1800, 480},
      {Kind::CommandButton, "OK", "OK", 8700, 4200, 1215, 375},
      {Kind::CommandButton, "Cancel", "Cancel", 10020, 4200, 1215, 375},
  };
  // Each option stands 300 below the one before, so option 0 is at 240 and option 5 at 1740.
  for (int i = 0; i < setupmode::Count; ++i) {
    c.push_back({Kind::OptionButton, "OptSetupMode", DesignCaption(i), 120, 240 + 300 * i, 1560, 255, i, "FraSetupMode"});
  }
  return c;
}

std::vector<ui::MenuSpec> Menus() {
  std::vector<ui::MenuSpec> menus = {{"mnuFile", "File", ""}};
  // The number in brackets is part of the item's name; the constructor builds the same name to
  // find the item and attach its handler.
  for (int n = 1; n <= kUserPresetSlots; ++n)
    menus.push_back({QStringLiteral("mnuFileSAveUser(%1)").arg(n), QStringLiteral("Save to User %1").arg(n), "mnuFile"});
  return menus;
}

}  // namespace

QColor setupcolour::WindowBackground() { return QApplication::palette().color(QPalette::Base); }

FrmMeasProt::FrmMeasProt() : Form("FrmMeasProt") {
  setCaption("Measurement Setup Parameters ");
  // With these hints the window has a title bar but no close button, which leaves OK and Cancel as
  // the ways out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  buildMenus(Menus());
  build(Controls());
  auto* modes = ctl<QGroupBox>("FraSetupMode");
  // Without auto-fill a child widget does not paint its palette's window colour, and the white set
  // below would not show.
  modes->setAutoFillBackground(true);
  QPalette white = modes->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::red);
  modes->setPalette(white);
  setBackColor(FraSetup(), setupcolour::LightGreen);
  FraSetup()->setToolTip("This frame allows expert user to have precise control over exact setup  parameters");
  // The expert frame is laid out hidden; every load shows it.
  FraSetup()->hide();
  ctl<QPushButton>("OK")->setToolTip("Save any changes and exit.");
  ctl<QPushButton>("Cancel")->setToolTip("Forget any changes just made and exit.");
  ui::setCausesValidation(ctl<QPushButton>("Cancel"), false);
  for (int i = setupmode::FirstUser; i <= setupmode::LastUser; ++i)
    OptSetupMode(i)->setToolTip(i == setupmode::LastUser ? "Click here to use Autostart Parameters."
                                                         : "Click here to use previously saved Setup Parameters.");

  ui::onClick(ctl<QPushButton>("OK"), [this] { OK_Click(); });
  ui::onClick(ctl<QPushButton>("Cancel"), [this] { Cancel_Click(); });
  // Control arrays are wired by name and the handler receives the element's index, so one line
  // serves all the options, and likewise the value boxes below.
  ui::onClick(this, "OptSetupMode", [this](int i) { OptSetupMode_Click(i); });
  ui::onDblClick(this, "OptSetupMode", [this](int i) { OptSetupMode_DblClick(i); });
  ui::onClick(cmbDataPlace(), [this] { cmbDataPlace_Click(); });
  ui::onClick(LstTxtFileFormat(), [this] { LstTxtFileFormat_Click(); });
  ui::onMouseUp(FraSetup(), [this](int b, int s, float x, float y) { FraSetup_MouseUp(b, s, x, y); });
  ui::onClick(cmbParam(), [this] { cmbParam_Click(); });
  ui::onClick(this, "cmbValue", [this](int i) { cmbValue_Click(i); });
  ui::onLostFocus(this, "cmbValue", [this](int i) { cmbValue_LostFocus(i); });
  for (int n = 1; n <= kUserPresetSlots; ++n)
    ui::onClick(menu(QStringLiteral("mnuFileSAveUser(%1)").arg(n)), [this, n] { mnuFileSAveUser_Click(n); });
}

QComboBox* FrmMeasProt::cmbValue(int row) const { return ctl<QComboBox>("cmbValue", row); }
QRadioButton* FrmMeasProt::OptSetupMode(int mode) const { return ctl<QRadioButton>("OptSetupMode", mode); }
QComboBox* FrmMeasProt::cmbParam() const { return ctl<QComboBox>("cmbParam"); }
QComboBox* FrmMeasProt::cmbDataPlace() const { return ctl<QComboBox>("cmbDataPlace"); }
QListWidget* FrmMeasProt::LstTxtFileFormat() const { return ctl<QListWidget>("LstTxtFileFormat"); }
QGroupBox* FrmMeasProt::FraSetup() const { return ctl<QGroupBox>("FraSetup"); }

QColor FrmMeasProt::backColor(const QWidget* w) { return w->palette().color(QPalette::Window); }

void FrmMeasProt::setBackColor(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  // Widgets draw their background from different palette roles, so both get the colour; backColor
  // reads the Window one back.
  p.setColor(QPalette::Button, colour);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

int FrmMeasProt::selectedModeFromTag() const {
  return int(rt::Val(ctl<QGroupBox>("FraSetupMode")->property(kTag).toString()));
}

// ---- Load ----

void FrmMeasProt::Form_Load() {
  // False while loading, so that the mode chosen further down fills only grids marked NotDefined
  // and leaves those taken from m alone. It turns true at the end, after which a click on a mode
  // replaces the values of every grid in use.
  IgnoreSetup = false;
  QWidget* main = MainFrame();
  // The window is placed just below the main window, or at the top of the screen when there is
  // none.
  setTwipsGeometry(0, main ? ui::twipsGeometry(main).height() : 0, 13000, 5200);
  ui::setTwipsWidth(FraSetup(), 11000);
  FraSetup()->setEnabled(true);
  FraSetup()->show();

  // The order is the stored value: DataPlace 0 is Trash, 1 Database, 2 Excel File and 3 both.
  // cmbDataPlace_Click tests these numbers, so entries must not be moved.
  cmbDataPlace()->addItems({"Trash", "Database", "Excel File", "Database & Excel File"});
  LstTxtFileFormat()->addItems({"Short format", "Long format"});

  // Only the general fields are copied here; the grids follow in MatchGrids, once the ticked boxes
  // have told which are wanted.
  mEdit.Snum = m.Snum;
  mEdit.NomParamStatus = m.NomParamStatus;
  mEdit.RepeatCount = m.RepeatCount;
  mEdit.DataPlace = m.DataPlace;
  mEdit.TxtFileFormat = m.TxtFileFormat;

  cmbValue(0)->setEditText(QString());
  ui::setTwipsWidth(cmbValue(0), kBoxWidth);
  BuildRows();

  clk::DoEvents();
  WaitTicks(3);

  cmbParam()->clear();
  // Counted afresh from the ticked boxes, which replaces the count just copied from m.
  mEdit.Snum = 0;
  // This lasts only when no box is ticked; otherwise MatchGrids gives grid 1 the status found in
  // m, or NotDefined.
  mEdit.GridDef(1).ParamStatus = 1;
  for (const Property& p : kProperties) {
    const QCheckBox* box = MainWidget<QCheckBox>(p.box);
    // A box that cannot be found, as without the main window, counts as unticked.
    const bool ticked = box && box->isChecked();
    if (!ticked) continue;
    // Grids count from 1 without gaps. With only conductivity and impedance ticked, conductivity
    // becomes grid 1 and impedance grid 2, matching entries 0 and 1 of cmbParam.
    ++mEdit.Snum;
    cmbParam()->addItem(p.name);
    mEdit.GridDef(mEdit.Snum).param = p.param;
  }
  if (cmbParam()->count() > 0) cmbParam()->setCurrentIndex(0);
  // With nothing to measure the status falls back to mode 1, and the Modified and OtherDataPlace
  // flags go with it.
  if (mEdit.Snum == 0) mEdit.NomParamStatus = 1;

  // Must come before the mode is chosen below, since it marks the grids that the preset has to
  // fill.
  MatchGrids();

  // The mask strips the flags, leaving the bare mode number as the option's index.
  OptSetupMode(mEdit.NomParamStatus & SetupModeBits)->setChecked(true);

  for (int row = 0; row < kSetupRowCount; ++row) cmbValue(row)->addItems(SetupRowAt(row).offered);
  const float gapStopMm = IC(icx::GapStop) * 1000.0f;
  // Adds 21 gaps in steps of 0.025, starting at the gap stop: a stop of 0.3 mm gives 0.300, 0.325
  // and so on up to 0.800.
  for (int i = 0; i <= 20; ++i) cmbValue(setuprow::glo)->addItem(rt::Format(double(gapStopMm) + 0.025 * i, "0.000"));

  IgnoreSetup = true;
}

// Lays the rows out in three columns, 3720 apart (800 + 2620 + 300). The columns start at 60, 3780
// and 7500, so the boxes of the third end at 10950, just inside the frame's width of 11000.
void FrmMeasProt::BuildRows() {
  const int pitch = kBoxWidth + kLabelWidth + 300;
  auto* title1 = ctl<QLabel>("lblTitle", 1);
  const QRect titleGeometry = ui::twipsGeometry(title1);
  const QRect label0 = ui::twipsGeometry(ctl<QLabel>("LblValue", 0));
  QRect box0 = ui::twipsGeometry(cmbValue(0));
  // Each row stands its box's design height less 50 below the last; the boxes are drawn
  // a pixel shorter than that step so that no row covers the edge of the next.
  box0.setHeight(kBoxHeight);
  ui::setTwipsHeight(cmbValue(0), kBoxHeight - 65);
  int column = 1;
  QRect label = label0, box = box0;
  for (int row = 1; row < kSetupRowCount; ++row) {
    auto* b = static_cast<QWidget*>(loadElement("cmbValue", row));
    auto* l = static_cast<QWidget*>(loadElement("LblValue", row));
    // Rows 10 and 23 go back to the top of a new column instead of moving down.
    if (row == kFirstColumnRows[0] || row == kFirstColumnRows[1]) {
      ++column;
      auto* t = static_cast<QLabel*>(loadElement("lblTitle", column));
      // A column title belongs in the frame, as the first column's does.
      t->setParent(title1->parentWidget());
      t->setAlignment(Qt::AlignRight | Qt::AlignTop);
      ui::setTwipsGeometry(t, titleGeometry.x() + pitch * (column - 1), titleGeometry.y(), titleGeometry.width(),
                           titleGeometry.height());
      // Changing a widget's parent hides it in Qt, so the title has to be shown again.
      t->show();
      label.moveTo(label0.x() + pitch * (column - 1), label0.y());
      box.moveTo(box0.x() + pitch * (column - 1), box0.y());
    } else {
      // The step is 315 - 50 = 265 and a box is drawn 250 high, which leaves 15 between rows: row
      // 0 is at 510, row 1 at 775.
      label.translate(0, box0.height() - 50);
      box.translate(0, box0.height() - 50);
    }
    ui::setTwipsGeometry(l, label.x(), label.y(), label.width(), label.height());
    ui::setTwipsGeometry(b, box.x(), box.y(), box.width(), box.height() - 65);
    l->show();
    b->show();
  }
  ctl<QLabel>("lblTitle", 1)->setText("Grid Schedule");
  ctl<QLabel>("lblTitle", 2)->setText("Run Parameters");
  ctl<QLabel>("lblTitle", 3)->setText("Data Reduction Parameters");
  for (int row = 0; row < kSetupRowCount; ++row) {
    auto* l = ctl<QLabel>("LblValue", row);
    l->setText(SetupRowAt(row).label);
    l->setToolTip(SetupRowAt(row).toolTip);
  }
  ctl<QLabel>("lblDataPlace")->setToolTip("Select final destination for measured data");
  ctl<QLabel>("lblTxtFileFormat")->setToolTip("Click on desired format. It must be highlighted in blue.");
  ctl<QLabel>("lblTitle", 0)->setToolTip("Measured properties may include attenuation, CVI, conductivity & impedance");
  ctl<QLabel>("lblTitle", 1)->setToolTip("Defines frequencies and gaps used in making measurement");
  ctl<QLabel>("lblTitle", 2)->setToolTip("Defines procedures by which data is actually collected");
  ctl<QLabel>("lblTitle", 3)->setToolTip("Defines method of reducing raw data to obtain desired measured property");
}

// Each chosen property takes over the grid m has for it (the last, when several); one that
// m has none for is left to the preset of the set-up mode.
void FrmMeasProt::MatchGrids() {
  // Kept across all the properties: one modified grid taken from m is enough to mark the whole
  // set-up as Modified, even if the grids after it are not.
  bool modifiedTaken = false;
  for (int k = 1; k <= mEdit.Snum; ++k) {
    bool found = false;
    for (int j = 1; j <= m.Snum; ++j) {
      if (m.GridDef(j).param != mEdit.GridDef(k).param) continue;
      // Copies the whole record, its status included, so a grid modified earlier is still known as
      // modified.
      mEdit.GridDef(k) = m.GridDef(j);
      found = true;
      if (m.GridDef(j).ParamStatus & Modified) modifiedTaken = true;
    }
    if (modifiedTaken) mEdit.NomParamStatus |= Modified;
    else mEdit.NomParamStatus &= ~Modified;
    // Assigned, not or-ed, so no older flag survives. If m holds only attenuation and CVI is now
    // ticked too, grid 2 gets this mark and OptSetupMode_Click then fills it from the preset.
    if (!found) mEdit.GridDef(k).ParamStatus = NotDefined;
  }
}

// ---- Destination and format ----

void FrmMeasProt::cmbDataPlace_Click() {
  mEdit.DataPlace = cmbDataPlace()->currentIndex();
  QRadioButton* selected = ctl<QRadioButton>("OptSetupMode", selectedModeFromTag());
  // The database is the normal destination. Any other index sets OtherDataPlace, which turns the
  // option yellow and makes the next load restore the destination instead of choosing the
  // database.
  if (mEdit.DataPlace == 1) {
    mEdit.NomParamStatus &= ~OtherDataPlace;
    // Green returns only when the status is below 32; with a higher bit still set the option keeps
    // the colour it has.
    if (mEdit.NomParamStatus < 32) setBackColor(selected, setupcolour::MidGreen);
  } else {
    mEdit.NomParamStatus |= OtherDataPlace;
    setBackColor(selected, setupcolour::LightYellow);
  }
  // The file format matters only when an Excel file is written, so its list is hidden for the
  // other destinations.
  const bool toFile = mEdit.DataPlace == 2 || mEdit.DataPlace == 3;
  LstTxtFileFormat()->setVisible(toFile);
  ctl<QLabel>("lblTxtFileFormat")->setVisible(toFile);
}

void FrmMeasProt::LstTxtFileFormat_Click() { mEdit.TxtFileFormat = LstTxtFileFormat()->currentRow(); }

void FrmMeasProt::FraSetup_MouseUp(int button, int, float, float) {
  // Only mouse button 2 opens the menu for saving the set-up to a user slot.
  if (button != 2) return;
  menu("mnuFile")->menu()->popup(QCursor::pos());
}

// Nothing has to be undone, because m is not touched before OK_Click.
void FrmMeasProt::Cancel_Click() { unload(); }

void FrmMeasProt::Form_Unload(bool&) {
  // The callback is taken out before it is called, so it runs once at most, even if it leads to
  // another unload.
  if (auto fn = std::exchange(unloaded_, nullptr)) fn();
}

// ---- Set-up modes ----

void FrmMeasProt::OptSetupMode_Click(int index) {
  const QString name = objectName();
  const QString proc = QStringLiteral("OptSetupMode_Click");
  // The tag comes first because cmbDataPlace_Click, which can follow from the destination set
  // below, reads it to find the option to colour.
  Step(name, proc, [&] { ctl<QGroupBox>("FraSetupMode")->setProperty(kTag, rt::Str(index)); });
  Step(name, proc, [&] {
    // Clears the colour of the option chosen before; the step after this one colours the new one.
    for (int i = 0; i < setupmode::Count; ++i) setBackColor(OptSetupMode(i), setupcolour::WindowBackground());
  });
  Step(name, proc, [&] {
    QRadioButton* option = OptSetupMode(index);
    if (IgnoreSetup) {
      // Plain assignment drops Modified and OtherDataPlace: a mode chosen by the operator starts
      // clean, with the database and the short format.
      mEdit.NomParamStatus = index;
      setBackColor(option, setupcolour::LightGreen);
      cmbDataPlace()->setCurrentIndex(1);
      LstTxtFileFormat()->setCurrentRow(0);
    } else if ((mEdit.NomParamStatus & (Modified | OtherDataPlace)) > 0) {
      setBackColor(option, setupcolour::LightYellow);
      cmbDataPlace()->setCurrentIndex(mEdit.DataPlace);
      LstTxtFileFormat()->setCurrentRow(mEdit.TxtFileFormat);
    } else {
      setBackColor(option, setupcolour::LightGreen);
      cmbDataPlace()->setCurrentIndex(1);
      LstTxtFileFormat()->setCurrentRow(0);
    }
  });
  if (index >= setupmode::FirstUser) {
    // From the user presets on, a failing action is skipped without a word.
    QuietStep([&] { ApplyUserPreset(index); });
    // Going through -1 makes entry 0 a new choice even if it was already chosen, so that
    // cmbParam_Click shows the values just applied.
    QuietStep([&] { cmbParam()->setCurrentIndex(-1); });
    QuietStep([&] {
      if (cmbParam()->count() > 0) cmbParam()->setCurrentIndex(0);
    });
    return;
  }
  Step(name, proc, [&] {
    const int grids = mEdit.Snum;
    for (int i = 1; i <= grids; ++i) {
      GridRecord& g = mEdit.GridDef(i);
      // While loading, this passes only grids that m had no values for; later it passes all of
      // them, and the operator's edits are overwritten.
      if ((g.ParamStatus & NotDefined) || IgnoreSetup) ApplyBuiltInPreset(g, index);
    }
  });
  // As for the user presets, leaving the entry first makes choosing it again refresh the rows.
  Step(name, proc, [&] { cmbParam()->setCurrentIndex(-1); });
  Step(name, proc, [&] {
    if (cmbParam()->count() > 0) cmbParam()->setCurrentIndex(0);
  });
}

void FrmMeasProt::OptSetupMode_DblClick(int index) { OptSetupMode_Click(index); }

void FrmMeasProt::ApplyUserPreset(int index) {
  const int slot = index - setupmode::FirstUser + 1;
  // The preset file is read only if some grid would take values from it; a load whose grids all
  // came from m leaves here.
  bool needed = IgnoreSetup;
  for (int i = 1; i <= mEdit.Snum; ++i)
    if (mEdit.GridDef(i).ParamStatus & NotDefined) needed = true;
  if (!needed) return;
  QString problem;
  const std::optional<UserPreset> preset = ReadUserPreset(slot, &problem);
  QRadioButton* option = OptSetupMode(index);
  if (!preset) {
    option->setText(DesignCaption(index));
    // A missing slot is quietly empty; a damaged file is refused whole, with a word why.
    if (!problem.isEmpty())
      prompts::MsgBox("The user setup " + UserPresetFileName(slot) + " cannot be used: " + problem +
                          ". No setup values were changed.",
                      prompts::OKOnly | prompts::Exclamation, "User Setup Parameters");
    return;
  }
  option->setText(QStringLiteral("U%1:").arg(slot) + preset->name);
  for (int i = 1; i <= mEdit.Snum; ++i) {
    GridRecord& g = mEdit.GridDef(i);
    if (!((g.ParamStatus & NotDefined) || IgnoreSetup)) continue;
    const int32_t param = g.param;
    // A property the preset has no grid for keeps its present values and status.
    for (int k = 1; k <= preset->record.Snum; ++k)
      if (preset->record.GridDef(k).param == param) g = preset->record.GridDef(k);
  }
}

void FrmMeasProt::mnuFileSAveUser_Click(int index) {
  clk::DoEvents();
  // Slots count from 1 and modes from 0, so slot 1 belongs to the mode FirstUser.
  QRadioButton* option = OptSetupMode(index + setupmode::FirstUser - 1);
  QString name;
  // The last slot has a fixed name and is saved without asking; for the others the present name is
  // offered as the default.
  if (index == kUserPresetSlots) {
    name = "AutoStart";
  } else {
    name = prompts::InputBox("What name would you like to use for this setup condition?", "Name Setup Parameters",
                             option->text().mid(3));
    const QString problem = UserPresetNameProblem(name);
    if (!problem.isEmpty()) {
      prompts::MsgBox(problem + " The setup was not saved.", prompts::OKOnly | prompts::Exclamation,
                      "Name Setup Parameters");
      return;
    }
  }
  try {
    // Saves the working copy, so changes that have not been confirmed with OK are included.
    WriteUserPreset(index, name, mEdit);
  } catch (const rt::RuntimeError& e) {
    prompts::MsgBox("The setup could not be saved to " + UserPresetFileName(index) + ": " + e.description() +
                        ". The earlier setup of this slot is unchanged.",
                    prompts::OKOnly | prompts::Critical, "Name Setup Parameters");
    return;
  }
  // Reached only after a successful write, so the caption keeps the old name when saving fails.
  option->setText(QStringLiteral("U%1:").arg(index) + name);
}

// ---- Value rows ----

void FrmMeasProt::cmbParam_Click() {
  clk::DoEvents();
  // List entries count from 0 and grids from 1.
  const int k = cmbParam()->currentIndex() + 1;
  const GridRecord& g = mEdit.GridDef(k);
  setBackColor(FraSetup(), g.ParamStatus <= 4 ? setupcolour::LightGreen : setupcolour::LightYellow);
  for (int row = 0; row < kSetupRowCount; ++row) {
    QComboBox* box = cmbValue(row);
    // Clearing the choice first lets the box show a value that is not among its offered entries.
    box->setCurrentIndex(-1);
    box->setEditText(RowText(g, row));
  }
  // Done in a second pass, when every box has its final text, so that filling one box cannot later
  // look like an edit of another.
  for (int row = 0; row < kSetupRowCount; ++row) cmbValue(row)->setProperty(kTag, cmbValue(row)->currentText());
  bool known = false;
  // Row 0 is asked about only to learn whether the property is known; for an unknown one the rows
  // stay as visible as they were.
  RowShownFor(g.param, 0, &known);
  if (!known) return;
  for (int row = 0; row < kSetupRowCount; ++row) {
    const bool shown = RowShownFor(g.param, row);
    cmbValue(row)->setVisible(shown);
    ctl<QLabel>("LblValue", row)->setVisible(shown);
  }
}

// Two rows carry others along with them. Only the texts change here; they reach the grid at the
// next lost focus, where they differ from their tags.
void FrmMeasProt::cmbValue_Click(int index) {
  auto set = [this](std::initializer_list<int> rows, const QString& text) {
    for (int row : rows) cmbValue(row)->setEditText(text);
  };
  if (index == setuprow::GapMode) {
    const int entry = cmbValue(index)->currentIndex();
    // Entry 2 uses the instrument's fixed gap as both lowest and highest, and so a single gap.
    // Entry 1 also sets one gap but leaves the limits alone; anything else gives 18 gaps with a
    // minimum of 3.
    if (entry == 2) {
      set({setuprow::glo, setuprow::ghi}, rt::Format(double(IC(icx::FixedGap)) * 1000.0, "#0.000"));
      set({setuprow::gnum, setuprow::MinGaps}, "1");
    } else if (entry == 1) {
      set({setuprow::gnum, setuprow::MinGaps}, "1");
    } else {
      cmbValue(setuprow::glo)->setCurrentIndex(1);
      set({setuprow::gnum}, "18");
      set({setuprow::MinGaps}, "3");
    }
  } else if (index == setuprow::AuxInfo) {
    // A transient is captured at a single point: 10 MHz and 10 mm.
    set({setuprow::flo, setuprow::fhi, setuprow::glo, setuprow::ghi}, "10");
    set({setuprow::fnum, setuprow::gnum, setuprow::MinGaps}, "1");
  }
}

void FrmMeasProt::cmbValue_LostFocus(int index) {
  clk::DoEvents();
  QComboBox* box = cmbValue(index);
  const LimitCheck check = CheckRowLimits(index, box->currentText());
  if (check.crossed) {
    // The limit replaces the entry before the message appears, so the value is already in range
    // when the rows are compared and stored.
    box->setEditText(rt::CStr(check.limit));
    prompts::MsgBox(SetupRowAt(index).label + " " + check.message, prompts::OKOnly | prompts::Information,
                    "Invalid Setup Parameter");
  }
  bool changed = false;
  // All rows are compared, not just the one being left, because cmbValue_Click may have changed
  // others.
  for (int row = 0; row < kSetupRowCount; ++row)
    if (cmbValue(row)->currentText() != cmbValue(row)->property(kTag).toString()) changed = true;
  if (!changed) return;
  QComboBox* status = cmbValue(setuprow::ParamStatus);
  // The flag goes into the status row and not straight into the grid: RowsToGrid stores every
  // row's text and would put the old status back.
  status->setEditText(QString::number(rt::CLng(rt::Val(status->currentText())) | Modified));
  mEdit.NomParamStatus |= Modified;
  setBackColor(OptSetupMode(selectedModeFromTag()), setupcolour::LightYellow);
  setBackColor(FraSetup(), setupcolour::LightYellow);
  RowsToGrid();
}

void FrmMeasProt::RowsToGrid() {
  // The rows belong to the property chosen in cmbParam, so the grid is found from its entry in the
  // same way as in cmbParam_Click.
  GridRecord& g = mEdit.GridDef(cmbParam()->currentIndex() + 1);
  for (int row = 0; row < kSetupRowCount; ++row) StoreRowText(g, row, cmbValue(row)->currentText());
}

// ---- Commit ----

bool FrmMeasProt::runIsMeasuring() const {
  // An experiment loop counts as measuring even at moments when no data is being collected.
  if (RunMode == kRunModeExperimentLoop) return true;
  return console::CollectingData();
}

void FrmMeasProt::OK_Click() {
  // The press after OK (Run, say) waits until the set-up is committed and this window gone,
  // rather than meet the main window still blocked by it.
  const clk::InputHeld held;
  clk::DoEvents();
  WaitTicks(3);
  // Replacing the protocol under a measurement would change the grids it is stepping through.
  if (runIsMeasuring()) {
    prompts::MsgBox(
        "The measurement set-up cannot be changed while a measurement is running. Stop the run, then make the change "
        "again.",
        prompts::OKOnly | prompts::Exclamation, "Measurement Setup Parameters");
    // An editor that was never shown, as under CommitMeasurementSelection, is dropped here; one on
    // the screen stays open with its edits.
    if (isHidden()) unload();
    return;
  }
  QWidget* main = MainFrame();
  const QComboBox* repeatBox = MainWidget<QComboBox>(MainCtl::cmbNumMeas);
  const QString repeat = repeatBox ? repeatBox->currentText() : QString();
  // Clamped before the cast because a number outside int16_t has no defined result: 40000 becomes
  // 32767. Halves go to the even number, so 2.5 gives 2 and 3.5 gives 4.
  mEdit.RepeatCount = int16_t(std::clamp(rt::RoundHalfEven(rt::Val(repeat)), -32768.0, 32767.0));
  ProtocolStrings(0) = kMeasurementProtocolEntry;
  if (QComboBox* names = MainWidget<QComboBox>(MainCtl::CmbProtoName, 0)) {
    // Slot 0's list is emptied first so that it holds just this one entry.
    names->clear();
    names->addItem(ProtocolStrings(0));
    names->setCurrentIndex(0);
  }
  // The commit itself. The repeat count has to be in mEdit by now, and everything below reads the
  // new m.
  m = mEdit;
  Test = 33;
  const int mode = m.NomParamStatus & SetupModeBits;
  QString modeText;
  // Built-in modes index this table directly, so it needs an entry for each mode up to Fastest.
  // Mode 1 with the Modified flag gives "Experiment- Normal Mode-Modified".
  if (mode <= setupmode::Fastest) {
    static const char* const kModeTexts[] = {"Precise Mode", "Normal Mode", "Fast Mode", "Faster Mode", "Fastest Mode"};
    modeText = kModeTexts[mode];
  } else if (mode <= setupmode::LastUser) {
    // A user mode shows its option's caption, which includes the preset's name if one was read or
    // saved.
    modeText = OptSetupMode(mode)->text();
  }
  QString caption = "Experiment- " + modeText;
  if (m.NomParamStatus & Modified) caption += "-Modified";
  if (auto* frame = MainWidget<QGroupBox>(MainCtl::fraExperiment)) frame->setTitle(caption);
  // Clears both flags, which brings a minimized or maximized main window back to its normal size.
  if (main) main->setWindowState(main->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  SetReductionParams(m.GridDef(1), 3.0f, 20.0f, 1.0f);
  // Comes last, so the callback run by Form_Unload finds m already replaced.
  unload();
}

void ShowSetupEditorModal() { ui::RunModal(&ui::Forms::get<FrmMeasProt>()); }

// Commits without showing the editor. It depends on Form_Load having built mEdit from the ticked
// boxes, since OK_Click copies whatever is there.
void CommitMeasurementSelection() { ui::Forms::get<FrmMeasProt>().OK_Click(); }
