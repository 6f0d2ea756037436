#pragma once
#include "platform/Form.h"

// The start-up window, shown below the main window until the self-test is over.
class frmSplash : public ui::Form {
  Q_OBJECT
 public:
  frmSplash();
  // The welcome message for a model code.
  static QString Message(const QString& modelCode);

 protected:
  void Form_Load() override;
};
