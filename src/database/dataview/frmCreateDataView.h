#pragma once
// The window that adds, modifies or deletes one of the operator's own column sets, a step
// at a time, each explained in its instruction box; the set's columns are picked in the
// Data View's grid, which stays open and usable beside it.
#include "platform/Form.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class frmHFlexgrid;

class frmCreateDataView : public ui::Form {
  Q_OBJECT
 public:
  frmCreateDataView();

  // Steps 1 to 6 and 8 to 10; another number does nothing.
  void DataViewProcedure(int step);
  void Option1_Click(int index);
  void cmdDataView_Click(int index);
  void cmbDataViewName_Click() {}

  // The slot worked on, 1 to 6 (0: Modify or Delete with no set stored).
  int CustomFormatIndex = 0;

  QPlainTextEdit* Text1() const;
  QRadioButton* Option1(int index) const;
  QLineEdit* txtDataViewName() const;
  QComboBox* cmbDataViewName() const;

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  static frmHFlexgrid& view();
  int chosen() const;
  void unselectOptions();
  void enableOptions(bool on);
  void showNameBox(bool box);
  void fillNames();
  void preparePicking();
  bool writeSets(int last);
  void finishChange(int last);
};
