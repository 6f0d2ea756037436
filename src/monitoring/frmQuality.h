#pragma once
// The quality-control worksheet. Of it so far the two buttons the start-up's quality-control
// mode acts on: "Run Measurement" and "Make Report"; the worksheet's boxes and their rules
// come with the monitoring.
#include "platform/Form.h"

class QPushButton;

class frmQuality : public ui::Form {
  Q_OBJECT
 public:
  frmQuality();

  QPushButton* cmdRunMeasurement() const;
  QPushButton* cmdRunCalculation() const;
};
