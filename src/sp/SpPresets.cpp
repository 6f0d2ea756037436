#include "sp/SpPresets.h"

#include "platform/NumberForms.h"
#include "sp/ApplyPoint.h"

const std::vector<SpPanelPreset>& SpPanelPresets() {
  static const std::vector<SpPanelPreset> presets = [] {
    std::vector<SpPanelPreset> p;
    // Multiplexer entries: 0 Reference, 1 Acoustic, 2 CVI, 5 Reverse (applied to the
    // receive field alone, so CVI then Reverse leaves 0x100C and Acoustic then Reverse 0x1024).
    SpPanelPreset cvi{SpPresetId::CviTransducer, "mnuTDSetupCVITrans", "Setup measurement of CVI transducer",
                      "143", "140", "800", "500", "25", "32", "256", "113", {2, 5}, "5"};
    SpPanelPreset ref{SpPresetId::ReferenceChannel, "mnuTDSetupRefChan", "Setup measurement of reference channel",
                      "170", "140", "800", "500", "25", "2", "256", "70", {0}, "11"};
    SpPanelPreset tx{SpPresetId::TransmitTransducer, "mnuTDSetupTransmTrans",
                     "Setup measurement of transmit transducer", "170", "140", "800", "500", "25", "32", "256", "113",
                     {1, 5}, "9"};
    SpPanelPreset standard{SpPresetId::StandardConditions, "mnuTDstandardconditions", "Standard test conditions",
                           "150", "140", "800", "500", "64", "2", "128", "70", {0}, {}};
    standard.attListIndex = 12;  // attenuator number 13
    standard.measures = false;
    p = {cvi, ref, tx, standard};
    return p;
  }();
  return presets;
}

const SpPanelPreset& SpPreset(SpPresetId id) { return SpPanelPresets().at(size_t(id)); }

QString SpPresetStatusText() { return QStringLiteral(" Setup for test of transmit transducer"); }

QString CorrectedCGDelayText(const QString& cgDelayText, const QString& gateErrorCaption) {
  return rt::Format(TextValue(cgDelayText) + TextValue(gateErrorCaption), QStringLiteral("#00"));
}
