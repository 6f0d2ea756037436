#pragma once
// The quadrature mixer calibration "Quad Mixer Calibration": a run on distilled water over
// 21 gaps spanning one millimetre at about 3 MHz, then the fit of ideal sine and cosine
// waves to the recorded mixer outputs, whose amplitude ratio and phase offset become the
// gain and phase balance IC(23) and IC(24), saved through the constants editor's hand-over.
#include <array>

#include "calibration/wizards/QuadFit.h"
#include "platform/Form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
namespace ui {
class Chart;
}

class frmQuad : public ui::Form {
  Q_OBJECT
 public:
  frmQuad();

  void cmdNext_Click();
  void Command1_Click();
  void cmdSave_Click();
  void cmdCancel_Click();
  void Form_DblClick();
  void Frame1_DblClick();

  QPlainTextEdit* txtInstructions() const;
  QPushButton* cmdNext() const;
  QPushButton* cmdSave() const;
  QPushButton* cmdCancel() const;
  QPushButton* Command1() const;
  QListWidget* List1() const;
  QComboBox* cmbStartGap() const;
  QComboBox* cmbStartFreq() const;
  QComboBox* cmbFreqRange() const;
  QComboBox* cmbPasses() const;
  QCheckBox* Check1() const;
  QCheckBox* chkSimulation() const;
  ui::Chart* Graph(int k) const;

  // Row f's results, their means at 0; alive while the window is loaded.
  std::array<float, 7> GainBal{};
  std::array<float, 7> PhaseBal{};
  // True while a fit runs inside Re-calc.
  bool Fitting() const { return fitting_; }

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void showPanel(bool shown);
  void step1();
  void step2();
  void step3();
  void setUpMainWindow();
  void writeGrid();
  // The fit's charts, labels and list on this window, and its turns while the window stays.
  class FitCharts;
  bool refuseWhileFitting();
  void close();

  bool fitting_ = false;
};
