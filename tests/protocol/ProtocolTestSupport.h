#pragma once
// The main window after a demo start-up, with the set-up editor's usual neighbours: the
// four measured-property boxes and the repetition box.
#include <QCheckBox>
#include <QComboBox>

#include "state/calibration/InstrumentConstants.h"
#include "platform/Events.h"
#include "protocol/FrmMeasProt.h"
#include "protocol/MeasurementProtocol.h"
#include "support/MainWindowFixture.h"

class ProtocolTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    main_ = &startMain();
    IC(1) = 0.0003f;
    IC(6) = 0;
    IC(27) = 0.005f;
  }
  frmExpProt& main() { return *main_; }
  // Ticks the property boxes without their handlers (those rebuild m themselves).
  void tick(std::initializer_list<const char*> boxes) {
    ui::InitGuard quiet(*main_);
    for (const char* b : {"ChkAttenuation", "ChkConductivity", "ChkCVp", "chkImpedance"})
      main_->ctl<QCheckBox>(b)->setChecked(false);
    for (const char* b : boxes) main_->ctl<QCheckBox>(b)->setChecked(true);
  }
  void repeat(const QString& text) { main_->ctl<QComboBox>("cmbNumMeas")->setEditText(text); }
  // The editor loaded unseen, as the property boxes load it.
  FrmMeasProt& editor() { return ui::Forms::get<FrmMeasProt>(); }
  FrmMeasProt* openEditor() { return ui::Forms::loaded<FrmMeasProt>(); }

 private:
  frmExpProt* main_ = nullptr;
};
