/*
 * Keeps a drop-down status per component and three text settings in step with the globals and the
 * settings store. Loading clones the rows from the first one and presses cmdUpdate, which fills
 * the boxes from the globals and runs UpdateRegistry; that reads the boxes back, saves them and
 * copies them to the globals. A choice in a row goes through cmbStatus_Click, which can switch
 * another row off and raises StatusChanged. Save then writes the boxes and, after start-up, blocks
 * measurements until a restart. Rows count from 1, gComponentStatus from 0.
 */
#include "main/frmInstrumentStatus.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "core/SettingsKeys.h"
#include "main/frmExpProt.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Modal.h"
#include "platform/Prompts.h"

namespace {

using ui::Kind;

// Twips, 1440 to the inch: 4170 by 7650 is 278 by 510 pixels at 96 dpi.
constexpr int kWidth = 4170;
constexpr int kHeight = 7650;
constexpr int kRowStep = 300;
constexpr int kMiscRows = 3;

const char* const kStatusTip = "The current status of this component. Cnange status by first pressing Edit button";
const char* const kLabelTip = "The name of one of the instrument components";

// Rows and miscellaneous boxes appear here only as element 1; Form_Load adds the others. Frame1
// has room for 18 rows: box 18 ends at 30 + 17 * 300 + 300 = 5430 of 5490, so a nineteenth needs a
// taller frame and a lower fraMisc.
std::vector<ui::ControlSpec> Controls() {
  return {
      {Kind::CommandButton, "cmdEdit", "Edit", 120, 60, 1215, 375},
      {Kind::CommandButton, "cmdSave", "Save", 1455, 60, 1215, 375},
      {Kind::CommandButton, "cmdCancel", "Cancel", 2790, 60, 1215, 375},
      {Kind::CommandButton, "cmdUpdate", "Update", 2790, 60, 1215, 375},
      {Kind::Frame, "Frame1", "", 0, 480, kWidth, 5490},
      {Kind::Label, "lblStatus", "", 60, 60, 1935, 255, 1, "Frame1"},
      {Kind::DropDownList, "cmbStatus", "", 2100, 30, 1935, 300, 1, "Frame1"},
      {Kind::Frame, "fraMisc", "Miscellaneous", 60, 6000, 4050, 1200},
      {Kind::Label, "lblMisc", "", 60, 315, 1815, 255, 1, "fraMisc"},
      {Kind::TextBox, "txtMisc", "", 1980, 270, 1935, 300, 1, "fraMisc"},
  };
}

// Captions only: UpdateRegistry saves these three under keys written out there, so a new caption
// does not move a setting. The order is that of txtMisc 1 to 3.
const char* const kMiscLabels[kMiscRows] = {"System SN", "Burette Com Port", "RS232 Com Port"};

QLabel* MainSerialNumberLabel() {
  frmExpProt* main = ui::Forms::loaded<frmExpProt>();
  return main ? main->ctl<QLabel>("lblSystemSN") : nullptr;
}

}  // namespace

frmInstrumentStatus::frmInstrumentStatus() : Form("frmInstrumentStatus") {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  build(Controls());
  ctl<QPushButton>("cmdEdit")->setToolTip("Press this button to edit status of any instrument component");
  ctl<QPushButton>("cmdSave")->setToolTip("Press this button to save any edits");
  ctl<QPushButton>("cmdCancel")->setToolTip("Press this button to abandon any edits");
  ctl<QPushButton>("cmdSave")->hide();
  // Pressed from code only; it lies on the same spot as cmdCancel, so it must stay hidden.
  ctl<QPushButton>("cmdUpdate")->hide();
  auto* frame = ctl<QGroupBox>("Frame1");
  frame->setFlat(true);
  frame->setStyleSheet("QGroupBox#Frame1 { border: 0; margin: 0; }");
  // A disabled group box disables the rows inside it; cmdEdit_Click enables it. Code can still set
  // the rows meanwhile.
  frame->setEnabled(false);

  ui::forEachElement<QLabel>(this, "lblStatus", [](QLabel* l, int) {
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setToolTip(kLabelTip);
  });
  ui::forEachElement<QComboBox>(this, "cmbStatus", [](QComboBox* b, int) { b->setToolTip(kStatusTip); });
  ui::onClick(this, "cmbStatus", [this](int i) { cmbStatus_Click(i); });
  ui::forEachElement<QLineEdit>(this, "txtMisc", [this](QLineEdit* t, int i) {
    ui::onMouseUp(t, [this, i](int button, int, float, float) {
      if (button == 1) txtMisc_Click(i);
    });
  });
  ui::onClick(ctl<QPushButton>("cmdEdit"), [this] { cmdEdit_Click(); });
  ui::onClick(ctl<QPushButton>("cmdSave"), [this] { cmdSave_Click(); });
  ui::onClick(ctl<QPushButton>("cmdCancel"), [this] { cmdCancel_Click(); });
  ui::onClick(ctl<QPushButton>("cmdUpdate"), [this] { cmdUpdate_Click(); });
}

void frmInstrumentStatus::Form_Load() {
  // Read once, so the date and the time in the caption cannot fall on either side of midnight.
  const QDateTime now = clk::Now();
  setCaption("Instrument Status - " + rt::FormatDate(now, "Short Date") + "  " + rt::FormatDate(now, "Long Time"));
  int left = 0;
  if (frmExpProt* main = ui::Forms::loaded<frmExpProt>()) {
    const QRect g = ui::twipsGeometry(main);
    left = g.x() + g.width();
  }
  setTwipsGeometry(left, 0, kWidth, kHeight);
  setFixedSize(size());
  ui::keepOnScreen(this);  // beside the main window as far as the screen allows
  ctl<QGroupBox>("fraMisc")->setEnabled(false);

  ctl<QLabel>("lblStatus", 1)->setText(ComponentLabel(0));
  ctl<QComboBox>("cmbStatus", 1)->addItems(ComponentStatusTexts());
  // The texts must be in the list before a position can be chosen. Rows 2 and up get theirs from
  // the cmdUpdate press at the end.
  setRowCode(1, gComponentStatus[0]);
  const int firstTop = ui::twipsGeometry(ctl<QComboBox>("cmbStatus", 1)).y();
  const int firstLabelTop = ui::twipsGeometry(ctl<QLabel>("lblStatus", 1)).y();
  // Row i shows component i - 1 and sits (i - 1) * 300 twips below the first: box 3 has its top at
  // 30 + 600 = 630.
  for (int i = 2; i <= kComponentStatusRows; ++i) {
    auto* label = static_cast<QLabel*>(loadElement("lblStatus", i));
    ui::setTwipsTop(label, firstLabelTop + (i - 1) * kRowStep);
    label->setText(ComponentLabel(i - 1));
    label->show();
    auto* box = static_cast<QComboBox*>(loadElement("cmbStatus", i));
    ui::setTwipsTop(box, firstTop + (i - 1) * kRowStep);
    box->addItems(ComponentStatusTexts());
    box->show();
  }
  const int miscTop = ui::twipsGeometry(ctl<QLineEdit>("txtMisc", 1)).y();
  const int miscLabelTop = ui::twipsGeometry(ctl<QLabel>("lblMisc", 1)).y();
  for (int i = 2; i <= kMiscRows; ++i) {
    auto* label = static_cast<QWidget*>(loadElement("lblMisc", i));
    ui::setTwipsTop(label, miscLabelTop + (i - 1) * kRowStep);
    label->show();
    auto* box = static_cast<QWidget*>(loadElement("txtMisc", i));
    ui::setTwipsTop(box, miscTop + (i - 1) * kRowStep);
    box->show();
  }
  for (int i = 1; i <= kMiscRows; ++i) ctl<QLabel>("lblMisc", i)->setText(kMiscLabels[i - 1]);

  // Has to come last, since it needs every row and label in place. It also writes to the settings
  // store, so merely loading the window saves.
  ui::press(ctl<QPushButton>("cmdUpdate"));
}

// A place in the list, not a status code, and -1 when nothing is chosen; StatusCodeOfPosition and
// StatusListPosition convert between the two.
int frmInstrumentStatus::rowPosition(int row) const { return ctl<QComboBox>("cmbStatus", row)->currentIndex(); }

// The lists hold only the six codes; a stored code outside them (older versions wrote -3
// for a typed-over box) shows as "unknown" rather than as a box with nothing chosen.
void frmInstrumentStatus::setRowCode(int row, int code) {
  if (!IsComponentStatusCode(code)) code = ComponentStatusCode::Unknown;
  ctl<QComboBox>("cmbStatus", row)->setCurrentIndex(StatusListPosition(code));
}

void frmInstrumentStatus::colourRow(int row) {
  auto* box = ctl<QComboBox>("cmbStatus", row);
  const int position = box->currentIndex();
  if (position < 0) return;
  const StatusColour c = ComponentStatusColour(StatusCodeOfPosition(position));
  const QColor colour(c.red, c.green, c.blue);
  QPalette p = box->palette();
  // Both roles are set because it depends on the widget style which of them paints the box.
  p.setColor(QPalette::Button, colour);
  p.setColor(QPalette::Base, colour);
  box->setPalette(p);
}

void frmInstrumentStatus::cmbStatus_Click(int index) {
  // While the rows are still being created at load there is nothing to exclude yet.
  if (indices("cmbStatus").size() == kComponentStatusRows) {
    // otherRow is 0 when nothing conflicts, which cannot be mistaken for a row because rows start
    // at 1. On a conflict the new choice stands and the other row goes to NotInstalled.
    const ExclusionOutcome out =
        ExclusionFor(index, gNonAqConductivityRevision, [this](int row) { return rowPosition(row) > 0; });
    if (out.otherRow != 0) {
      prompts::MsgBox(out.message);
      ctl<QComboBox>("cmbStatus", out.otherRow)->setCurrentIndex(StatusListPosition(ComponentStatusCode::NotInstalled));
    }
  }
  colourRow(index);
  StatusChanged = true;
  ctl<QPushButton>("cmdSave")->show();
}

// The click itself counts as a change; the text is not compared.
void frmInstrumentStatus::txtMisc_Click(int) {
  StatusChanged = true;
  ctl<QPushButton>("cmdSave")->show();
}

// The globals win here: choices in the rows that were not saved are overwritten before
// UpdateRegistry reads the boxes.
void frmInstrumentStatus::cmdUpdate_Click() {
  for (int i = 1; i <= kComponentStatusRows; ++i) setRowCode(i, gComponentStatus[size_t(i - 1)]);
  if (QLabel* sn = MainSerialNumberLabel()) ctl<QLineEdit>("txtMisc", 1)->setText(sn->text());
  ctl<QLineEdit>("txtMisc", 2)->setText(BuretteComPort);
  ctl<QLineEdit>("txtMisc", 3)->setText(gRS232ComPort);
  UpdateRegistry();
  // Cleared after the rows are filled, so a mark raised by the filling does not pass for an edit.
  StatusChanged = false;
  ctl<QPushButton>("cmdSave")->hide();
}

void frmInstrumentStatus::UpdateRegistry() {
  const QString name = objectName();
  const QString proc = QStringLiteral("UpdateRegistry");
  // A write that fails is reported and the rest still goes out.
  auto write = [&](const QString& key, const QString& value) { Step(name, proc, [&] { SaveConfig(key, value); }); };
  for (int i = 1; i <= kComponentStatusRows; ++i) {
    const int code = StatusCodeOfPosition(rowPosition(i));
    // The label text is the settings key, so renaming a component also changes where its status is
    // stored.
    write(ctl<QLabel>("lblStatus", i)->text(), SignedText(code));
    // Follows the box even when the write failed. A stored code outside the known ones was shown
    // as Unknown and so becomes Unknown here too.
    gComponentStatus[size_t(i - 1)] = int16_t(code);
  }
  const QString sn = ctl<QLineEdit>("txtMisc", 1)->text();
  write("System SN", sn);
  if (QLabel* label = MainSerialNumberLabel()) label->setText(sn);
  const QString burettePort = ctl<QLineEdit>("txtMisc", 2)->text();
  write("Burette Com Port", burettePort);
  BuretteComPort = burettePort;
  const QString remotePort = ctl<QLineEdit>("txtMisc", 3)->text();
  write("RS232 com port", remotePort);
  gRS232ComPort = remotePort;
  // These five have no box in the window; their globals are written out unchanged with each
  // update.
  write("ZQ Model", gModelCode);
  write("Access Format", gAccessFormat);
  write("Signal Processor Revision", gSignalProcessorRevision);
  write("DAQ Revision", DaqRevision);
  write("NonAq Conductivity Revision", gNonAqConductivityRevision);
}

void frmInstrumentStatus::cmdEdit_Click() {
  ctl<QGroupBox>("Frame1")->setEnabled(true);
  ctl<QGroupBox>("fraMisc")->setEnabled(true);
  ctl<QPushButton>("cmdEdit")->hide();
  prompts::MsgBox(
      "If you change the status of any equipment items, you will have to restart program before making any "
      "measurements",
      prompts::Information);
}

void frmInstrumentStatus::cmdSave_Click() {
  UpdateRegistry();
  // UpdateRegistry leaves StatusChanged alone, unlike cmdUpdate_Click, so the test still sees the
  // edit. While gStartupDone is 0 the values are saved without message or block.
  if (StatusChanged && gStartupDone != 0) {
    prompts::MsgBox(" You will have to restart program before making any measurements", prompts::Information);
    if (frmExpProt* main = ui::Forms::loaded<frmExpProt>()) {
      main->statusPanel(1)->setText(" Instrument Status changed! You must re-start program before making measurements");
      auto* experiment = main->ctl<QGroupBox>("fraExperiment");
      experiment->setTitle("You must Re-start first!");
      experiment->setEnabled(false);
      main->ctl<QPushButton>("cmdRun")->setEnabled(false);
    }
  }
  unload();
}

// Choices live only in the boxes until UpdateRegistry runs, so unloading drops them.
void frmInstrumentStatus::cmdCancel_Click() { unload(); }

void frmInstrumentStatus::PressUpdate() {
  // Loading presses Update already.
  if (frmInstrumentStatus* f = ui::Forms::loaded<frmInstrumentStatus>()) {
    ui::press(f->ctl<QPushButton>("cmdUpdate"));
  } else {
    // Loading is the whole job, so the result is not used; the window stays loaded without being
    // shown.
    ui::Forms::get<frmInstrumentStatus>();
  }
}

namespace {
class PressedStatusWindow final : public InstrumentStatusWindow {
 public:
  void pressUpdate() override { frmInstrumentStatus::PressUpdate(); }
};
}  // namespace

InstrumentStatusWindow& TheInstrumentStatusWindow() {
  // Built at the first call and kept to the end of the program, so the reference may be stored.
  static PressedStatusWindow window;
  return window;
}

void frmInstrumentStatus::showFromMenu() { ui::RunModal(&ui::Forms::get<frmInstrumentStatus>()); }

void frmInstrumentStatus::RunUpdateRegistryOnce() {
  frmInstrumentStatus& f = ui::Forms::get<frmInstrumentStatus>();
  f.setWindowState(Qt::WindowMinimized);
  // Form_Load has already put the globals into the boxes that this call reads.
  f.UpdateRegistry();
  ui::Forms::unload<frmInstrumentStatus>();
}

void frmInstrumentStatus::ShowDuringSelfTest() {
  frmInstrumentStatus& f = ui::Forms::get<frmInstrumentStatus>();
  // Set after loading, because Form_Load writes its own caption.
  f.setCaption("Instrument Status - during Self Test");
  f.show();
  // Without Edit the two frames stay disabled, so the rows can only be looked at.
  for (const char* name : {"cmdEdit", "cmdCancel", "cmdSave"}) f.ctl<QPushButton>(name)->hide();
}

