#pragma once
// The size information a zeta-potential run with real-time analysis needs when no
// a'priori size is given: small particles, a known size, or corrections from the measured
// electroacoustic spectrum. Shown modally by the run start; it unloads itself once an
// option has been applied, and it has no other way out.
#include "platform/Form.h"

class frmZpSizeOptions : public ui::Form {
  Q_OBJECT
 public:
  frmZpSizeOptions();
  void Option1_Click(int index);

 protected:
  void Form_Load() override;
};

// Shows the dialog modally and returns once it has unloaded.
void ShowZpSizeOptionsModal();
