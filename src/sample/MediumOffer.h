#pragma once
// The offer to measure the medium alone when its intrinsic attenuation and sound speed
// are not defined: asked after the dispersed phase's weight percentage is validated.
// The experiment design owns the dimension options and the titration-protocol editor,
// and it sits above the sample definition; it hands them in through two hooks.
#include <QString>
#include <cstdint>
#include <functional>

namespace sample {

// What a double-click on OptProtocol(index) does: selects the experiment dimension and
// opens its editor (for 4 the experiment-protocol editor of protocol slot 4).
using OptProtocolDblClickHook = std::function<void(int16_t index)>;
void SetOptProtocolDblClickHook(OptProtocolDblClickHook hook);

// In the titration-protocol editor open on protocol slot `slot`: chooses entry `typeIndex`
// of cmbType and `pointsIndex` of CmbPoints and presses cmdOK, which stores the slot.
using TitrationEditorHook = std::function<void(int slot, int typeIndex, int pointsIndex)>;
void SetTitrationEditorHook(TitrationEditorHook hook);

// The question of the offer: nine lines joined by CR LF, none after the last.
QString MediumOfferQuestion();

// True when the question is due: the medium is no prototype, attenuation is measured, the
// medium's attenuation is undefined and no calibration drives the window.
bool MediumQuestionDue();
// The question and, on Yes, the set-up of a medium measurement; OK at its last question
// presses cmdRun. Each step is reported with `procedure` when it fails.
void OfferMediumMeasurement(const char* procedure);

// The sample definition reduced to the medium alone, the dispersed phase's boxes and values
// hidden and its list held; each statement goes through `step`, which reports a failing one.
void ReduceSampleToMedium(const std::function<bool(const std::function<void()>&)>& step);

// Both hooks back to doing nothing.
void ResetMediumOfferState();

}  // namespace sample
