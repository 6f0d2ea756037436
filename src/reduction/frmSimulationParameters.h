#pragma once
// The settings of the simulated raw data, one editable combo box each, with three presets
// of measurement scatter. Closing the window always stores every box's value.
#include "platform/Form.h"

class QComboBox;
class QRadioButton;

class frmSimulationParameters : public ui::Form {
  Q_OBJECT
 public:
  frmSimulationParameters();

  // Shows the window modally; returns once it has been closed (the values are stored).
  static void ShowModal();

  void optTestCase_Click(int index);
  void cmbSP_Change(int index);
  void cmbSP_Click(int index);

  QComboBox* cmbSP(int i) const;
  QRadioButton* optTestCase(int i) const;

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  void ClearTestCase();
};
