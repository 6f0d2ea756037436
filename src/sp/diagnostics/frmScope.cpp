/*
 * Lets the operator edit the three settings of the oscilloscope sweep. The boxes are filled from
 * ScopeSettings on loading; when one loses the focus, all three texts go through ReadScopeSettings
 * and are stored together or refused together.
 */
#include "sp/diagnostics/frmScope.h"

#include <QComboBox>
#include <QLabel>

#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Modal.h"
#include "platform/Prompts.h"
#include "sp/SpState.h"
#include "sp/diagnostics/ScopeCapture.h"

namespace {

using ui::Kind;

constexpr int kRowTop = 180, kRowStep = 420;
// Offered values only, since other text can be typed. The rows follow the order resolution, delay,
// display time used in Form_Load.
const QStringList kEntries[3] = {{"1", "2", "3", "4", "5", "10"},
                                 {"0", "2", "5", "10", "20", "50", "100", "200"},
                                 {"0", "2", "5", "10", "20", "50", "100", "200"}};

}  // namespace

frmScope::frmScope() : Form("frmScope") {
  setCaption("Oscilloscope");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  std::vector<ui::ControlSpec> controls;
  for (int k = 0; k < 3; ++k) {
    const int top = kRowTop + k * kRowStep;
    controls.emplace_back(Kind::Label, "lblScope", kScopeSettingLabels[size_t(k)], 120, top + 45, 1800, 255, k);
    controls.emplace_back(Kind::ComboBox, "CmbScope", "", 2040, top, 1095, 315, k);
  }
  build(controls);
  ctl<QLabel>("lblScope", 0)->setToolTip("Res");
  setTwipsGeometry(0, 0, 3450, kRowTop + 3 * kRowStep + 420);
  setFixedSize(size());
  ui::onLostFocus(this, "CmbScope", [this](int index) { CmbScope_LostFocus(index); });
}

void frmScope::Form_Load() {
  const int16_t values[3] = {ScopeSettings.Resolution, ScopeSettings.Delay, ScopeSettings.DisplayTime};
  // Keeps the control events quiet while the boxes are filled.
  ui::InitGuard quiet(*this);
  for (int k = 0; k < 3; ++k) {
    auto* box = ctl<QComboBox>("CmbScope", k);
    box->addItems(kEntries[k]);
    box->setEditText(QString::number(values[k]));
  }
}

void frmScope::CmbScope_LostFocus(int) {
  std::array<QString, 3> texts;
  for (int k = 0; k < 3; ++k) texts[size_t(k)] = ctl<QComboBox>("CmbScope", k)->currentText();
  const ScopeSettingsChoice choice = ReadScopeSettings(texts);
  // A refusal leaves ScopeSettings as it was, but the text stays in the box for correction.
  if (!choice.settings) {
    prompts::MsgBox(choice.refusal, prompts::Exclamation, caption());
    return;
  }
  ScopeSettings = *choice.settings;
}

// The call returns when the window is closed.
void ShowScopeSetupModal() { ui::RunModal(&ui::Forms::get<frmScope>()); }
