// "Null A/D" and "Null CVI": null offsets measured on the signal processor, added to (or
// stored in) the instrument constants, which are saved at once.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "acquisition/PointMeasurement.h"
#include "acquisition/ProcessRF.h"
#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "platform/Form.h"
#include "platform/NumberForms.h"
#include "platform/Hourglass.h"
#include "state/protocol/GridRecord.h"
#include "sp/ApplyPoint.h"
#include "sp/SpState.h"
#include "sp/frmSignalProcessor.h"

namespace {

// The panel of "Null A/D": a text per combo, or a list entry for the multiplexer.
struct NullPanel {
  QString lo1, lo2;
  // An index into the multiplexer list, while every other member is the text to be typed into its
  // panel field.
  int muxEntry;
  QString att, pulses, period, tgWidth, rgDelay, rgWidth, cgDelay;
};
const NullPanel kDuringNull{"143", "140", 2, "13", "800", "500", "10", "70", "20", "128"};
const NullPanel kAfterNull{"150.5", "140", 0, "13", "800", "500", "25", "70", "64", "128"};
const QString kNullPulses = QStringLiteral("1600000");

// The caller's step wrapper is passed in, so each field is set as a step of its own and reported
// under the caller's procedure name.
void SetNullPanel(frmSignalProcessor& w, const NullPanel& p, const std::function<void(const std::function<void()>&)>& step) {
  step([&] { w.setPanelText(PanelField::Lo1, p.lo1); });
  step([&] { w.setPanelText(PanelField::Lo2, p.lo2); });
  step([&] { w.selectEntry(w.cmbData(PanelField::Mux), p.muxEntry); });
  step([&] { w.setPanelText(PanelField::AttNo, p.att); });
  step([&] { w.setPanelText(PanelField::Pulses, p.pulses); });
  step([&] { w.setPanelText(PanelField::Period, p.period); });
  step([&] { w.setPanelText(PanelField::TGWidth, p.tgWidth); });
  step([&] { w.setPanelText(PanelField::RGDelay, p.rgDelay); });
  step([&] { w.setPanelText(PanelField::RGWidth, p.rgWidth); });
  step([&] { w.setPanelText(PanelField::CGDelay, p.cgDelay); });
}

// A shown output value; a label that holds no number is a failure of its step.
float OutputValue(frmSignalProcessor& w, int label) {
  return rt::CSng(rt::CDblText(w.lblOutputData(label)->text()));
}

}  // namespace

void NullConverter(frmSignalProcessor& w) {
  const QString proc = QStringLiteral(".cmdNull_Click");
  auto step = [&](const std::function<void()>& f) { Step(kSpObjectName, proc, f); };
  QPushButton* button = w.button("cmdNull");
  step([&] { button->setEnabled(false); });
  ui::Hourglass pointer;
  step([] {
    ClearSpStatusLine();
    PrintSpStatusLine("Null Signal Processor Ofset");
  });
  step([&] { w.check("ChkTransmit")->setChecked(false); });
  step([&] { w.check("chkRGEnable")->setChecked(false); });
  SetNullPanel(w, kDuringNull, step);
  // NullElectroacoustic reads this same field. While it is not 1, an ion vibration null overwrites
  // the stored offsets instead of adding to them.
  step([] { ThisGrid.AuxInfo2 = 0; });
  // Has to follow SetNullPanel, which has just put 800 into the same field.
  step([&] { w.setPanelText(PanelField::Pulses, kNullPulses); });
  // The collection must run before the next step, which takes the new offsets from output labels 0
  // and 1.
  step([&] { w.CmdCollectNoPulses_Click(); });
  // Both labels are read before either constant changes, so a label without a number leaves the
  // sine and cosine offsets as the pair they were.
  step([&] {
    const float sine = OutputValue(w, 0);
    const float cosine = OutputValue(w, 1);
    // The reading is what remains with the present offset, so it is added rather than stored: an
    // offset of 0.50 and a reading of 0.02 give 0.52. The sum is made in double and narrowed once.
    IC(icx::SpOffsetSin) = rt::CSng(double(IC(icx::SpOffsetSin)) + double(sine));
    IC(icx::SpOffsetCos) = rt::CSng(double(IC(icx::SpOffsetCos)) + double(cosine));
  });
  // Both boxes end up ticked and the panel gets the fixed values of kAfterNull, whatever the
  // operator had set before the press.
  step([&] { w.check("ChkTransmit")->setChecked(true); });
  step([&] { w.check("chkRGEnable")->setChecked(true); });
  SetNullPanel(w, kAfterNull, step);
  step([] { ThisGrid.SNAbort = 3; });
  // Writes the constants changed above to the file; until this step the new offsets exist in
  // memory alone.
  step([] { WriteICFile(); });
  step([&] { button->setEnabled(true); });
}

void NullElectroacoustic(frmSignalProcessor& w) {
  // The operator presses this button outside any caller's error handling: a failure is
  // reported here, and the constants file is replaced whole or left as it was.
  const QString proc = QStringLiteral(".cmdNullCVI_Click");
  Guarded(kSpObjectName, proc, [&] {
    // Turns the gain from decibels into an amplitude ratio, so that the stored constants do not
    // depend on the gain in use. At 20 dB k is 10, and a reading of 5 counts as 0.5.
    const double k = std::pow(10.0, double(GainDb) / 20.0);
    const double sine = rt::CDblText(w.lblOutputData(0)->text());
    const double cosine = rt::CDblText(w.lblOutputData(1)->text());
    const bool ionVibration = MainMenuChecked(MainMenu::mnuCNullIonVibration);
    if (ionVibration) {
      // With AuxInfo2 at 1 the reading is a remainder and is added to the stored offset. Otherwise
      // it replaces the offset, so whatever was stored earlier is dropped.
      if (ThisGrid.AuxInfo2 == 1) {
        IC(icx::ElectroAcousticOffsetSine) = rt::CSng(double(IC(icx::ElectroAcousticOffsetSine)) + sine / k);
        IC(icx::ElectroAcousticOffsetCosine) = rt::CSng(double(IC(icx::ElectroAcousticOffsetCosine)) + cosine / k);
        SetMainStatusText("Saving fine Ion Vibration calibration to Instrument Constants");
      } else {
        IC(icx::ElectroAcousticOffsetSine) = rt::CSng(sine / k);
        IC(icx::ElectroAcousticOffsetCosine) = rt::CSng(cosine / k);
        SetMainStatusText("Saving course Ion Vibration calibration to Instrument Constants");
      }
    } else {
      // The background pair accumulates whatever AuxInfo2 holds: 0.3 stored and a scaled reading
      // of 0.1 give 0.4.
      IC(icx::ElectroAcousticBackgroundSine) = rt::CSng(double(IC(icx::ElectroAcousticBackgroundSine)) + sine / k);
      IC(icx::ElectroAcousticBackgroundCosine) =
          rt::CSng(double(IC(icx::ElectroAcousticBackgroundCosine)) + cosine / k);
    }
    WriteICFile();
  });
}
