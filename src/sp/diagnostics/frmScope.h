#pragma once
// "Oscilloscope": the settings window of the oscilloscope sweep. Its three lists show
// ScopeSettings when it loads; whichever list loses the focus, all three are taken.
#include "platform/Form.h"

class frmScope : public ui::Form {
  Q_OBJECT
 public:
  frmScope();
  void CmbScope_LostFocus(int index);

 protected:
  void Form_Load() override;
};

// Test > "&Oscilloscope Display" > "&Setup...": the window, modal, loaded anew.
void ShowScopeSetupModal();
