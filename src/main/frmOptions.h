#pragma once
// The options dialog: each option mask as a column of check boxes on its own tab. OK and
// Apply rebuild the masks from the boxes, store them and reconfigure the main window.

#include "main/OptionMasks.h"
#include "platform/Form.h"

class QCheckBox;

class frmOptions : public ui::Form {
  Q_OBJECT
 public:
  frmOptions();

  // Tools > "Options": shown modeless; when already open only brought forward.
  static void showFromMenu();
  // Width 4410, at the screen's top, standing to the right of the main window.
  void configureForm();

  // The check box of `box` on tab `tab` (tab order: Startup, Preferences, Security,
  // ShutDown, Test).
  QCheckBox* optionBox(int tab, int box) const;
  // The masks as the boxes now hold them.
  OptionMaskSet masksFromBoxes() const;

  void tbsOptions_Click();
  void chkOptionsStartup_Click(int index);
  void Form_KeyDown(int& keyCode, int shift);
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdApply_Click();

 protected:
  void Form_Load() override;

 private:
  void createBoxes();
  void setCaptions();
  void setBoxesFromMasks();
  void applyMasks(const QString& procedureText);
  void previewKeys();
};
