#pragma once
// The controls each file still names across its folder's frames, each to be asked of the
// frame's owner in values instead; the list only shrinks.
#include <QMap>
#include <QString>
#include <QStringList>

inline QMap<QString, QStringList> StillReachedAcross() {
  return {
      {"analysis/deconvolution.cpp", {"lblSystemSN"}},
      {"devices/temperature/FrmTempContr.cpp", {"OptProtocol"}},
      {"devices/temperature/FrmTempProt.cpp", {"CmbProtoName", "OptProtocol", "cmdRun", "fraExperiment"}},
      {"protocol/ExperimentDesign.cpp", {"cmdRun"}},
      {"protocol/FrmMeasProt.cpp", {"chkCollectingData"}},
      {"protocol/frmSet.cpp", {"chkCollectingData"}},
      {"records/MeasurementRecord.cpp", {"lblTimeExperimentStarted"}},
      {"records/ProcedureFiles.cpp", {"chkRunTA"}},
      {"run/control/frmExpProtLiveReadings.cpp", {"fraExperiment", "fraSampleComposition"}},
      {"run/control/frmExpProtRunControls.cpp", {"fraExperiment"}},
      {"sample/MaterialSelection.cpp",
       {"FraApriori", "TxtDC", "chkAprioriSize", "cmdNewInfo", "fraExperiment", "fraSOP", "lblChem2",
        "lblConductivityx", "lblDC", "lblPorousA", "lblTemperature", "txtAprioriExtraSize",
        "txtAprioriMeanSize", "txtAprioriStDev", "txtChem2", "txtConductivity", "txtTemperature", "txtVoid"}},
      {"sample/MediumOffer.cpp", {"ChkAttenuation", "cmdRun"}},
      {"titration/controller/FrmTitContr.cpp", {"cmdPauseRestart", "lblTimeExperimentStarted"}},
      {"titration/controller/FrmTitContrFiles.cpp", {"lblTimeExperimentStarted"}},
      {"titration/protocol/FrmTitProt.cpp", {"chkRunTA", "cmdRun"}},
  };
}
