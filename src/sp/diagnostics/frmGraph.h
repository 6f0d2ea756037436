#pragma once
// The continuous-test window "Continuous test data": the record of a continuous test
// (graUtility, level against attenuator number) and one page of it against the point
// number (graTime). Only the continuous tests and "Collect pulses" write to it.
#include <QString>

#include "platform/Form.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
namespace ui {
class Chart;
}

// The record's point count stops rising here: later recordings overwrite its last point.
constexpr int kContinuousRecordCap = 4999;

class frmGraph : public ui::Form {
  Q_OBJECT
 public:
  frmGraph();

  ui::Chart* graUtility() const { return graUtility_; }
  ui::Chart* graTime() const { return graTime_; }
  QRadioButton* optXaxis(int index) const;
  QScrollBar* HScroll1() const;
  QPushButton* cmdCompute() const;
  QLabel* lbl(int index) const;
  bool vsTime() const;

  // A test's start: point count 1, the first point without a value, redrawn.
  void ResetRecord();

  void optXaxis_Click(int index);
  void HScroll1_Change();
  void CmdCompute_Click();

 protected:
  void Form_Load() override;
  // The window has no close box; a close from the system menu keeps it loaded too.
  void Form_QueryUnload(bool& cancel) override { cancel = true; }

 private:
  ui::Chart* graUtility_ = nullptr;
  ui::Chart* graTime_ = nullptr;
};
