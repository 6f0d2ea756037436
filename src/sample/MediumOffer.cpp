/*
 * Leads the user from an undefined medium to a measurement of the medium alone. MediumQuestionDue
 * tells whether to ask, and OfferMediumMeasurement does not check it itself. On Yes the offer
 * hides the dispersed phase, sets the protocol, ticks the attenuation box and ends in a prompt
 * that can start the run. The two hooks are shared state: while one is unset, its protocol step
 * does nothing and the others still run.
 */
#include "sample/MediumOffer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>

#include "core/CoreState.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Form.h"
#include "platform/Prompts.h"
#include "state/run/ProtocolStrings.h"
#include "sample/ContentSteps.h"
#include "sample/SampleDefinition.h"
#include "sample/SampleState.h"
#include "state/run/RunConsoleView.h"
#include "sample/FramesBeside.h"

namespace sample {

namespace {

OptProtocolDblClickHook& dimensionHook() {
  static OptProtocolDblClickHook hook;
  return hook;
}
TitrationEditorHook& titrationHook() {
  static TitrationEditorHook hook;
  return hook;
}

// The first two 4s are unrelated: one is an index of OptProtocol, the other a protocol slot. The
// last two constants are list positions in the editor, so reordering its entries changes what gets
// chosen.
constexpr int16_t kProtocolDimension = 4;
constexpr int kTitrationSlot = 4;
constexpr int kTemperatureSlot = 5;
constexpr int kTypeTime = 5;
constexpr int kOnePoint = 0;


}  // namespace

QString MediumOfferQuestion() {
  return QStringLiteral(
      "The intrinsic attenuation and sound speed of this liquid medium has not been adequately defined.\r\n"
      " If the particle concentration is low or the intrinsic attenuation of the medium is high,\r\n"
      " you may experience errors in the particle size distribution.\r\n\r\n"
      " You can proceed with measurement now and correct for the intrinsic attenuation later,\r\n"
      " or you can define the intrinsic loss now.\r\n\r\n"
      " Click 'Yes' to define the intrinsic loss now. \r\n"
      " Click 'No'  to measure attenuation of the medium later,");
}

void SetOptProtocolDblClickHook(OptProtocolDblClickHook hook) { dimensionHook() = std::move(hook); }
void SetTitrationEditorHook(TitrationEditorHook hook) { titrationHook() = std::move(hook); }

void ResetMediumOfferState() {
  dimensionHook() = nullptr;
  titrationHook() = nullptr;
}

// The tests run left to right, so a medium starting with '~' settles the answer before the
// attenuation box is read.
bool MediumQuestionDue() {
  return !Text(MainCtl::Medium).startsWith('~') && Beside().attenuationMeasured() &&
         MediumAttenuationUndefined && !CalibrationInProgress;
}

// Each control is a step of its own, so that one failing does not keep the others from being
// hidden. The lambdas capture the control by value.
void ReduceSampleToMedium(const std::function<bool(const std::function<void()>&)>& step) {
  for (MainCtl box : {MainCtl::WEIGHT_G_M, MainCtl::Weight_P_M, MainCtl::VOLUME_M_M, MainCtl::Volume_P_M,
                      MainCtl::Total_Weight, MainCtl::Total_Volume, MainCtl::WEIGHT_G_2, MainCtl::Weight_P_2,
                      MainCtl::VOLUME_M_2, MainCtl::Volume_P_2})
    step([box] { Ctl<QWidget>(box)->hide(); });
  step([] { Ctl<QWidget>(MainCtl::phase_2)->setEnabled(false); });
  for (MainCtl control :
       {MainCtl::Density_2, MainCtl::txtDensityDispersion, MainCtl::lblWoodSpeed, MainCtl::Sound_2, MainCtl::Label24})
    step([control] { Ctl<QWidget>(control)->hide(); });
  // A list never dropped down holds no phase, so there is nothing to select.
  step([] {
    QComboBox* phase = Ctl<QComboBox>(MainCtl::phase_2);
    if (phase->count() > 0) phase->setCurrentIndex(0);
  });
  // Comes last, so that it works on the hidden boxes and the phase already set.
  step([] { cut(); });
}

void OfferMediumMeasurement(const char* procedureText) {
  using namespace content;
  const QString p = QString::fromUtf8(procedureText);
  // Starts as No, so a prompt that fails counts as a refusal and nothing is changed.
  int answer = prompts::No;
  step(p, [&] {
    answer = prompts::MsgBox(MediumOfferQuestion(), prompts::YesNo, "Intrinsic Attenuation and sound speed of medium not defined!");
  });
  if (answer != prompts::Yes) return;
  for (MainCtl box :
       {MainCtl::WEIGHT_G_M, MainCtl::Weight_P_M, MainCtl::VOLUME_M_M, MainCtl::Volume_P_M, MainCtl::Total_Weight,
        MainCtl::Total_Volume, MainCtl::WEIGHT_G_2, MainCtl::Weight_P_2, MainCtl::VOLUME_M_2, MainCtl::Volume_P_2})
    step(p, [&] { SetVisible(box, false); });
  step(p, [] { SetEnabled(MainCtl::phase_2, false); });
  step(p, [] { List(MainCtl::phase_2)->setCurrentIndex(0); });
  step(p, [] { cut(); });
  step(p, [] {
    // Must come before the titration hook, which works in the editor this one opens.
    if (dimensionHook()) dimensionHook()(kProtocolDimension);
  });
  step(p, [] {
    if (titrationHook()) titrationHook()(kTitrationSlot, kTypeTime, kOnePoint);
  });
  // Replaces the whole slot: the first field is None, the fourth is 1 and the others are empty.
  step(p, [] { ProtocolStrings(kTemperatureSlot) = QStringLiteral("None,,,1,,,,,,"); });
  step(p, [] { Beside().setAttenuationMeasured(true); });
  step(p, [] { clk::DoEvents(); });
  // Drops the earlier Yes, so a failing load prompt leaves Cancel and the run is not started.
  answer = prompts::Cancel;
  step(p, [&] {
    answer = prompts::MsgBox(" Load sample, press ok to Run, or Cancel to abort ", prompts::OKCancel,
                             "Measure attenuation and sound speed of medium");
  });
  if (answer == prompts::OK) step(p, [] { console::PressRun(); });
}

}  // namespace sample
