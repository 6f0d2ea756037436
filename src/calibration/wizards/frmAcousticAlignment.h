#pragma once
// "Acoustic Sensor Alignment": the operator turns the sensor's x and Y adjustments while the
// signal processor collects the acoustic signal over and over at the largest gap; the window
// shows the current and the best level so far, as numbers and as two bars relative to the
// level at the start. Two settings, 30 and 90 MHz. It changes no constant and writes no file.
#include <QString>

#include "platform/Form.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
namespace ui {
class Chart;
}

class frmAcousticAlignment : public ui::Form {
  Q_OBJECT
 public:
  frmAcousticAlignment();

  void cmdOK_Click();
  void cmdClose_Click();
  void optFreq_Click(int index);
  // Called by the point collection after each repeated collection.
  void MakeAcousticAlignmentBargraph();

  QPlainTextEdit* TxtAlignmentInstructions() const;
  QPushButton* cmdOK() const;
  QPushButton* cmdClose() const;
  QLineEdit* TxtValue(int index) const;
  QRadioButton* optFreq(int index) const;
  ui::Chart* Graph1() const;

  // The signal level (dBm) when a frequency option was last set up.
  float ReferenceLevel = 0;

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  // Close's steps before the unload; the close box takes them too.
  void stopAligning();
  bool closing_ = false;
};

// The panel's LO1 entry of each option: "170.5" (30.5 MHz) and "230.5" (90.5 MHz).
inline constexpr int kAlignmentLo1Entry[2] = {15, 21};
