#pragma once
#include "platform/Form.h"

class frmAbout : public ui::Form {
  Q_OBJECT
 public:
  frmAbout();
  // Shows the box modally, centred on the window that opens it; returns when it is closed.
  void showModal(QWidget* owner);
  void StartSysInfo();
  static bool GetKeyValue(long KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal);
  void cmdOK_Click();

 protected:
  void Form_Load() override;
};
