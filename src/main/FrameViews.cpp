/*
 * Connects the sample code to the frames around the sample frame by handing it a set of callbacks
 * over the main window's controls. The callbacks hold no state: each looks its control up when
 * called, so what it reads is the current screen. The same wiring gives the deconvolution code a
 * source for the system's serial number.
 */
#include "main/FrameViews.h"

#include <QCheckBox>
#include <QLabel>

#include "analysis/deconvolution.h"
#include "core/MainFace.h"
#include "platform/Form.h"
#include "protocol/AprioriSize.h"
#include "protocol/ExperimentDesign.h"
#include "sample/NeighbourFrames.h"
#include "sample/SampleControls.h"
#include "sample/SampleFrameLayout.h"

namespace {

using sample::AprioriBox;

// Maps the sample side's box names to the window's controls. There is no default branch, so a new
// box needs its own case or its text is dropped.
void SetAprioriText(AprioriBox box, const QString& text) {
  switch (box) {
    case AprioriBox::MeanSize: sample::SetText(MainCtl::txtAprioriMeanSize, text); return;
    case AprioriBox::ExtraSize: sample::SetText(MainCtl::txtAprioriExtraSize, text); return;
    case AprioriBox::StDev: sample::SetText(MainCtl::txtAprioriStDev, text); return;
  }
}

// The frames beside the sample frame follow its height with the extra phase's rows or without.
void FitExtraPhaseRows(bool shown) {
  namespace layout = sample::layout;
  // The experiment frame keeps its porous-body choices stowed below 3100.
  for (MainCtl frame : {MainCtl::fraExperiment, MainCtl::fraSOP})
    ui::setTwipsHeight(sample::Ctl<QWidget>(frame), shown ? 3090 : 2460);
  // The live readings stay just below the frames.
  const int liveTop = shown ? layout::kExtraPhaseLiveTop : layout::kLiveTop;
  // The boxes share one top, and the labels below get 30 twips more, which is 2 pixels at 96 dots
  // per inch. Move both loops together to keep the rows aligned.
  for (MainCtl box :
       {MainCtl::txtTemperature, MainCtl::txtChem2, MainCtl::txtConductivity, MainCtl::TxtDC, MainCtl::cmdNewInfo})
    ui::setTwipsTop(sample::Ctl<QWidget>(box), liveTop);
  for (MainCtl label : {MainCtl::lblTemperature, MainCtl::lblChem2, MainCtl::lblConductivityx, MainCtl::lblDC})
    ui::setTwipsTop(sample::Ctl<QWidget>(label), liveTop + 30);
  ui::setTwipsHeight(sample::Ctl<QWidget>(MainCtl::FraApriori),
                    shown ? layout::kExtraPhaseAprioriHeight : layout::kSideFrameHeight);
  // The box is only hidden here, never shown again: a call with false leaves its visibility to
  // showAprioriExtraSize.
  if (shown) sample::SetVisible(MainCtl::txtAprioriExtraSize, false);
}

}  // namespace

void WireFrameViews() {
  // Designated initializers must follow the order in which the struct declares its members, so a
  // new callback goes in at its declared place.
  sample::InstallNeighbourFrames({
      .attenuationMeasured = [] { return sample::Ctl<QCheckBox>(MainCtl::ChkAttenuation)->isChecked(); },
      .setAttenuationMeasured = [](bool on) { design::SetAttenuationMeasured(on); },
      .clearAprioriTick = [] { sample::Ctl<QCheckBox>(MainCtl::chkAprioriSize)->setChecked(false); },
      .setAprioriText = SetAprioriText,
      .aprioriFrameShown = [] { return !sample::IsHidden(MainCtl::FraApriori); },
      .showAprioriFrame = [](bool shown) { sample::SetVisible(MainCtl::FraApriori, shown); },
      .showAprioriExtraSize = [](bool shown) { sample::SetVisible(MainCtl::txtAprioriExtraSize, shown); },
      .voidPercent = [] { return sample::Number(MainCtl::txtVoid); },
      .showPorousCoefficient =
          [](int index, const QString& text) { sample::Ctl<QLabel>(MainCtl::lblPorousA, index)->setText(text); },
      .fitExtraPhaseRows = FitExtraPhaseRows,
  });
  deconvolution::SetSystemSerialSource([] { return MainText(MainCtl::lblSystemSN); });
}
