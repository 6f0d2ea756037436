#pragma once
// "Test Data": the images of the last "All Graphs" on one screen, eight graphs read from
// their files and five maps copied from the grid window. Every showing is a new load.
#include "platform/Form.h"

class frmTstData : public ui::Form {
  Q_OBJECT
 public:
  frmTstData();
  void cmdClose_Click() { unload(); }

 protected:
  void Form_Load() override;
};
