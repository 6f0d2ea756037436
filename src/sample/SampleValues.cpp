#include "sample/SampleValues.h"

#include <QComboBox>
#include <QWidget>

#include "core/MainFace.h"
#include "sample/SampleControls.h"

namespace sample {

QString MixtureSoundSpeedText() { return MainText(MainCtl::lblWoodSpeed); }
QString DispersionDensityText() { return MainText(MainCtl::txtDensityDispersion); }

QString MediumText() { return Text(MainCtl::Medium); }
QString DispersedPhaseText() { return Text(MainCtl::phase_2); }
QString MediumWeightText() { return Text(MainCtl::Weight_P_M); }
QString DispersedWeightText() { return Text(MainCtl::Weight_P_2); }
QString ExtraWeightText() { return Text(MainCtl::Weight_P_3); }
QString TotalWeightText() { return Text(MainCtl::txtWeightFractionTotal); }
void SetTotalWeightText(const QString& text) { SetText(MainCtl::txtWeightFractionTotal, text); }
bool DispersedWeightShown() { return !IsHidden(MainCtl::Weight_P_2); }
bool ExtraWeightShown() { return !IsHidden(MainCtl::Weight_P_3); }
QString DispersedSoundSpeedText() { return Text(MainCtl::Sound_2); }
QString DispersedDensityText() { return Text(MainCtl::Density_2); }
QString GivenSoundSpeedText() { return Text(MainCtl::txtGivenSoundSpeed); }

void SetSampleName(const QString& name) { Ctl<QComboBox>(MainCtl::Chemical_Name)->setCurrentText(name); }
void ClearDispersedPhase() { Ctl<QComboBox>(MainCtl::phase_2)->setCurrentIndex(-1); }

void SetFrameEnabled(bool on) {
  if (QWidget* frame = MainWidget<QWidget>(MainCtl::fraSampleComposition)) frame->setEnabled(on);
}

}  // namespace sample
