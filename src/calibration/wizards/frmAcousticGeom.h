#pragma once
// The diffraction calibration "Acoustic Sensor Diffraction Calibration": one attenuation run
// on distilled water with the grid window's diffraction calibration switched on, whose data
// reduction puts the sensor's diffraction constants into IC(51..); Finish saves them through
// the constants editor's hand-over, Cancel reads "IC.dat" back.
#include "state/calibration/InstrumentConstants.h"
#include "platform/Form.h"

class QPlainTextEdit;
class QPushButton;

class frmAcousticGeom : public ui::Form {
  Q_OBJECT
 public:
  frmAcousticGeom();

  void cmdNext_Click();
  void cmdSave_Click();
  void cmdCancel_Click();

  QPlainTextEdit* txtInstructions() const;
  QPushButton* cmdNext() const;
  QPushButton* cmdCancel() const;
  QPushButton* cmdSave() const;

  // The step the next press of Next performs.
  int WizardStep = 0;

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  void step1();
  void step2();
  void step3();
  bool alive() const;

  // IC as the window found it: what Cancel gives back when "IC.dat" cannot be read.
  rt::Array<float> openingConstants_;
};

// The texts of the steps and of Cancel's message.
extern const QString kAcousticGeomStep1Text;
extern const QString kAcousticGeomStep2Text;
extern const QString kAcousticGeomStep3Text;
extern const QString kAcousticGeomRereadFailedText;
