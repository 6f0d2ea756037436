#include "monitoring/frmQuality.h"

#include <QPushButton>

namespace {

using ui::Kind;

std::vector<ui::ControlSpec> Controls() {
  return {
      {Kind::CommandButton, "cmdRunMeasurement", "Run Measurement", 240, 240, 1815, 495},
      {Kind::CommandButton, "cmdRunCalculation", "Make Report", 2295, 240, 1815, 495},
  };
}

}  // namespace

frmQuality::frmQuality() : Form("frmQuality") {
  setCaption("Quality Control");
  build(Controls());
  // Italic until the worksheet's entries allow the step.
  for (QPushButton* b : {cmdRunMeasurement(), cmdRunCalculation()}) {
    QFont f = b->font();
    f.setItalic(true);
    b->setFont(f);
  }
  setTwipsGeometry(0, 0, 4455, 1455);
}

QPushButton* frmQuality::cmdRunMeasurement() const { return ctl<QPushButton>("cmdRunMeasurement"); }
QPushButton* frmQuality::cmdRunCalculation() const { return ctl<QPushButton>("cmdRunCalculation"); }
