/*
 * Implements the sample code's view of its neighbouring frames, and the deconvolution code's view
 * of the serial number, as two small classes over the main window's controls. Neither class has
 * data members; every call looks the control up again and reads or changes it directly. One wiring
 * function creates both objects and installs them by pointer.
 */
#include "main/MainFramesBeside.h"

#include <QCheckBox>
#include <QLabel>

#include "analysis/deconvolution.h"
#include "core/MainFace.h"
#include "platform/Form.h"
#include "protocol/AprioriSize.h"
#include "protocol/ExperimentDesign.h"
#include "sample/FramesBeside.h"
#include "sample/SampleControls.h"
#include "sample/SampleFrameLayout.h"

namespace {

using sample::AprioriBox;

// The frames beside the sample frame, over the main window's controls.
class MainFramesBeside final : public sample::FramesBeside {
 public:
  bool attenuationMeasured() override { return sample::Ctl<QCheckBox>(MainCtl::ChkAttenuation)->isChecked(); }
  void setAttenuationMeasured(bool on) override { design::SetAttenuationMeasured(on); }
  void clearAprioriTick() override { sample::Ctl<QCheckBox>(MainCtl::chkAprioriSize)->setChecked(false); }
  // Each box has its own case and there is no default, so a box added to the enumeration has no
  // effect until it is listed here.
  void setAprioriText(AprioriBox box, const QString& text) override {
    switch (box) {
      case AprioriBox::MeanSize: sample::SetText(MainCtl::txtAprioriMeanSize, text); return;
      case AprioriBox::ExtraSize: sample::SetText(MainCtl::txtAprioriExtraSize, text); return;
      case AprioriBox::StDev: sample::SetText(MainCtl::txtAprioriStDev, text); return;
    }
  }
  bool aprioriFrameShown() override { return !sample::IsHidden(MainCtl::FraApriori); }
  void showAprioriFrame(bool shown) override { sample::SetVisible(MainCtl::FraApriori, shown); }
  void showAprioriExtraSize(bool shown) override { sample::SetVisible(MainCtl::txtAprioriExtraSize, shown); }
  double voidPercent() override { return sample::Number(MainCtl::txtVoid); }
  // The index picks one label out of the group that shares the name lblPorousA.
  void showPorousCoefficient(int index, const QString& text) override {
    sample::Ctl<QLabel>(MainCtl::lblPorousA, index)->setText(text);
  }
  void fitExtraPhaseRows(bool shown) override;
};

// The frames beside the sample frame follow its height with the extra phase's rows or without.
void MainFramesBeside::fitExtraPhaseRows(bool shown) {
  namespace layout = sample::layout;
  // The experiment frame keeps its porous-body choices stowed below 3100.
  for (MainCtl frame : {MainCtl::fraExperiment, MainCtl::fraSOP})
    ui::setTwipsHeight(sample::Ctl<QWidget>(frame), shown ? 3090 : 2460);
  // The live readings stay just below the frames.
  const int liveTop = shown ? layout::kExtraPhaseLiveTop : layout::kLiveTop;
  // These go by the same top, with the labels 30 twips lower in the next loop. With the extra rows
  // shown the frames above grow from 2460 to 3090 twips, that is by 630, or 42 pixels at 96 dots
  // per inch.
  for (MainCtl box :
       {MainCtl::txtTemperature, MainCtl::txtChem2, MainCtl::txtConductivity, MainCtl::TxtDC, MainCtl::cmdNewInfo})
    ui::setTwipsTop(sample::Ctl<QWidget>(box), liveTop);
  for (MainCtl label : {MainCtl::lblTemperature, MainCtl::lblChem2, MainCtl::lblConductivityx, MainCtl::lblDC})
    ui::setTwipsTop(sample::Ctl<QWidget>(label), liveTop + 30);
  ui::setTwipsHeight(sample::Ctl<QWidget>(MainCtl::FraApriori),
                    shown ? layout::kExtraPhaseAprioriHeight : layout::kSideFrameHeight);
  // Works one way only: fitting the frames without the extra rows does not bring the box back,
  // which takes a call of showAprioriExtraSize.
  if (shown) sample::SetVisible(MainCtl::txtAprioriExtraSize, false);
}

class MainSystemSerial final : public SystemSerialLabel {
 public:
  QString systemSerial() override { return MainText(MainCtl::lblSystemSN); }
};

}  // namespace

void WireFramesBeside() {
  // Static because the installer is handed a bare pointer: the object has to live on after this
  // function returns. A second call installs the same object again.
  static MainFramesBeside frames;
  sample::InstallFramesBeside(&frames);
  static MainSystemSerial serial;
  deconvolution::InstallSystemSerialLabel(&serial);
}
