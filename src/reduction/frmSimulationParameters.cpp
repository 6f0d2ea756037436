/*
 * Lets the user edit the ten values of SimulationParams in a modal window. Form_Load copies the
 * first label and combo box into nine further rows, then fills each row from the table behind
 * SettingOf and from the stored value. A preset button selects list entries in boxes 2 to 8, and a
 * later change in boxes 2 to 9 removes the preset's mark. Form_Unload parses the text of the boxes
 * back into SimulationParams, so the text on display is what counts.
 */
#include "reduction/frmSimulationParameters.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <cmath>

#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Modal.h"
#include "state/gridview/GridViewState.h"
#include "state/reduction/ReductionState.h"

namespace {

constexpr int kSettings = 10;
constexpr int kWidth = 5300;
constexpr int kHeight = 5000;
constexpr int kRowStep = 300;

struct Setting {
  const char* label;
  QStringList entries;
  const char* format;  // how the stored value is shown; the description shows its entry
};

// Takes the row number from 1 to kSettings without checking it. The row order must match the
// indices of SimulationParams, since both are addressed by the same i.
const Setting& SettingOf(int i) {
  static const Setting kTable[kSettings] = {
      {"Wood Speed, m/s",
       {"1100", "1200", "1300", "1400", "1450", "1490", "1495", "1500", "1505", "1510", "1550", "1600", "1700"},
       "###0"},
      {"Wood Speed error, m/s", {"0", "0.1", "0.2", "0.5", "1", "2", "5", "10", "20", "50"}, "###0.###"},
      {"Ref channel level variation. db", {"0", ".01", ".03", ".1", ".3", "1", "2", "3"}, "###0.0#"},
      {"Ref channel phase variation, deg", {"0", "0.1", "0.3", "1", "3", "5", "10"}, "##0.0"},
      {"Ref channel s/n variation, db", {"0", ".3", "1", "3", "10", "20"}, "##0"},
      {"SensorLevel magnitude variation, db", {"0", "0.01", "0.03", "0.1", "0.3", "1.0", "3.0", "6.0", "10"}, "#0.0"},
      {"SensorLevel phase variation, deg", {"0", "0.03", "0.1", "0.3", "1", "3", "10", "30"}, "##0.0"},
      {"Outlaw error, db", {"0", "1", "-1", "3", "-3", "6", "-6", "10", "-10"}, "#0.0"},
      {"Sample acoustic impedance",
       {"0 - Air", "1 - ", "1.50 - Water", "1.58 - 10 wt% TiO2", "1.79 - 30 wt% TiO2", "2.4", "2.5", "3", "4", "5"},
       "####"},
      {"Sample description",
       {"0 - Water", "1 - 10 wt% 0.5 u slurry", "2 - 50 wt% 0.5 u slurry", "3 - 10 wt% 5.0 u slurry",
        "4 - 50 wt% 5.0 u slurry", "5 - 76 wt% 0.3 u TiO2 "},
       ""},
  };
  return kTable[i - 1];
}

// List indices selected in cmbSP(2)..cmbSP(8) by "Best Case", "Worst case", "Typical case".
constexpr int kPresets[3][7] = {{0, 0, 0, 0, 0, 0, 0}, {7, 7, 4, 4, 6, 5, 7}, {2, 3, 1, 3, 4, 2, 3}};

}  // namespace

frmSimulationParameters::frmSimulationParameters() : Form("frmSimulationParameters") {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Only row 1 of the label and combo arrays is built here; Form_Load adds the others. The last
  // number is the control's index, which for the option buttons is also the row of kPresets.
  build({{ui::Kind::Label, "lblSP", "", 120, 1080, 2955, 255, 1},
         {ui::Kind::ComboBox, "cmbSP", "", 3180, 1050, 1935, 285, 1},
         {ui::Kind::OptionButton, "optTestCase", "Best Case", 3180, 120, 1935, 255, 0},
         {ui::Kind::OptionButton, "optTestCase", "Worst case", 3180, 420, 1935, 255, 1},
         {ui::Kind::OptionButton, "optTestCase", "Typical case", 3180, 720, 1935, 255, 2}});
  ui::onClick(this, "optTestCase", [this](int i) { optTestCase_Click(i); });
  ui::onChange(this, "cmbSP", [this](int i) { cmbSP_Change(i); });
  ui::onClick(this, "cmbSP", [this](int i) { cmbSP_Click(i); });
}

void frmSimulationParameters::ShowModal() { ui::RunModal(&ui::Forms::get<frmSimulationParameters>()); }

QComboBox* frmSimulationParameters::cmbSP(int i) const { return ctl<QComboBox>("cmbSP", i); }
QRadioButton* frmSimulationParameters::optTestCase(int i) const { return ctl<QRadioButton>("optTestCase", i); }

void frmSimulationParameters::Form_Load() {
  setCaption("Simulation Parameters");
  setTwipsGeometry(0, 0, kWidth, kHeight);
  // The right edge lines up with the grid window's.
  if (const std::optional<QRect> place = GridWindowPlace()) {
    const QRect g = *place;
    // Without a grid window the form stays at the origin set above.
    setTwipsGeometry(g.left() + g.width() - kWidth, g.top() + 400, kWidth, kHeight);
    // The narrow grid window at the screen's left edge would push it off the screen.
    ui::keepOnScreen(this);
  }
  setFixedSize(size());
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);

  // Each row is placed 300 twips below the one before, so the rows must be made in ascending
  // order: box 2 lands at 1350 and box 10 at 3750.
  for (int i = 2; i <= kSettings; ++i) {
    for (const char* name : {"lblSP", "cmbSP"}) {
      auto* w = static_cast<QWidget*>(loadElement(name, i));
      const QRect above = ui::twipsGeometry(ctl<QWidget>(name, i - 1));
      ui::setTwipsTop(w, above.top() + kRowStep);
      w->show();
    }
  }
  // The form's font was made bold above; the controls get a regular one of their own.
  QFont regular = font();
  regular.setBold(false);
  for (const char* name : {"lblSP", "cmbSP", "optTestCase"})
    for (int i : indices(name)) ctl<QWidget>(name, i)->setFont(regular);
  for (int i : indices("lblSP")) ctl<QLabel>("lblSP", i)->setAlignment(Qt::AlignRight | Qt::AlignTop);

  for (int i = 1; i <= kSettings; ++i) {
    const Setting& s = SettingOf(i);
    ctl<QLabel>("lblSP", i)->setText(s.label);
    QComboBox* box = cmbSP(i);
    box->addItems(s.entries);
    const float value = SimulationParams(i);
    if (i != simparam::SampleDescription) {
      // Closing reads this text back, so digits that the format drops are dropped from the stored
      // value too.
      box->setEditText(rt::Format(value, s.format));
      continue;
    }
    // A code the list does not hold shows as its number, so that closing keeps it.
    const double code = rt::RoundHalfEven(value);
    if (code >= 0 && code < box->count())
      box->setCurrentIndex(int(code));
    else
      box->setEditText(rt::CStrSng(value));
  }
}

void frmSimulationParameters::Form_Unload(bool& cancel) {
  (void)cancel;
  // All or nothing: a value outside single precision stops the store before it begins.
  float values[kSettings + 1] = {};
  // Val takes the leading number and ignores the words after it: "1.50 - Water" gives 1.5 and "3 -
  // 10 wt% 5.0 u slurry" gives 3.
  for (int i = 1; i <= kSettings; ++i) values[i] = rt::CSng(rt::Val(cmbSP(i)->currentText()));
  for (int i = 1; i <= kSettings; ++i) SimulationParams(i) = values[i];
}

void frmSimulationParameters::optTestCase_Click(int index) {
  if (index < 0 || index > 2) return;
  // Column k belongs to box k + 2. For the typical case, box 2 gets entry 2, "0.2", and box 3 gets
  // entry 3, ".1". Wood speed, impedance and description are not touched.
  for (int k = 0; k < 7; ++k) cmbSP(k + 2)->setCurrentIndex(kPresets[index][k]);
  // The selections cleared the buttons; this one is the preset's own mark.
  ui::InitGuard quiet(this);
  optTestCase(index)->setChecked(true);
}

void frmSimulationParameters::cmbSP_Change(int index) {
  // Box 9 clears the mark although no preset sets it; boxes 1 and 10 leave the mark alone.
  if (index >= 2 && index <= 9) ClearTestCase();
}

void frmSimulationParameters::cmbSP_Click(int index) {
  if (index >= 2 && index <= 9) ClearTestCase();
}

// Qt does not let the checked button of an auto-exclusive group be unchecked, so exclusivity is
// lifted for the change and restored afterwards.
void frmSimulationParameters::ClearTestCase() {
  for (int i = 0; i < 3; ++i) {
    QRadioButton* b = optTestCase(i);
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
  }
}
