#pragma once
// The pH probe calibration "pH Calibration": up to five buffers, each with its temperature,
// tabulated pH and the pH the main window shows; Calibrate fits the probe's response,
// offset and two curvature terms, Save puts them into IC and writes "IC.dat". While the
// window is open the live pH box shows the probe's nominal pH, and IC keeps the
// calibration in force for every other reader and writer.
#include <array>
#include <cstdint>

#include "platform/Form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class Chart;
class FlexGrid;
}  // namespace ui

class frmpHCalib : public ui::Form {
  Q_OBJECT
 public:
  frmpHCalib();

  void cmbCalSample_Click();
  void cmdMeasure_Click();
  void cmdDelete_Click();
  void CmdCompute_Click();
  void cmdSave_Click();
  void cmdCancel_Click();
  void grdpH_Click();
  void ComputeCalibration();

  ui::FlexGrid* grdpH() const;
  QComboBox* cmbCalSample() const;
  QPushButton* cmdMeasure() const;
  QPushButton* cmdDelete() const;
  QPushButton* cmdCompute() const;
  QPushButton* cmdSave() const;
  QPushButton* cmdCancel() const;
  QLineEdit* txtEdit() const;
  ui::Chart* grapHError() const;
  QLabel* label(const char* name) const;

  // ---- The window's state ----
  // Response, offset, 2nd and 3rd derivative: as found at opening, and from the last Calibrate.
  std::array<float, 4> OldpHConstants{};
  std::array<float, 4> NewpHConstants{};
  int EditRow = 0;
  int EditCol = 0;

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  void askBufferTemperature();
  void measuredTemperatureBack();
  void closeCalibration();
  bool Closed = false;
};
