#pragma once
// The controls each file still names across its folder's frames, each to be asked of the
// frame's owner in values instead; the list only shrinks.
#include <QMap>
#include <QString>
#include <QStringList>

inline QMap<QString, QStringList> StillReachedAcross() {
  return {
      {"analysis/deconvolution.cpp", {"lblSystemSN"}},
      {"devices/daq/frmDAQ.cpp",
       {"cmdNewInfo", "lblChem2", "lblTemperature", "txtChem2", "txtConductivity", "txtTemperature"}},
      {"devices/temperature/FrmTempContr.cpp", {"OptProtocol", "lblTemperature", "txtTemperature"}},
      {"devices/temperature/FrmTempProt.cpp", {"CmbProtoName", "OptProtocol", "cmdRun", "fraExperiment"}},
      {"protocol/ExperimentDesign.cpp", {"cmdRun"}},
      {"protocol/FrmMeasProt.cpp", {"chkCollectingData"}},
      {"protocol/frmSet.cpp", {"chkCollectingData", "txtChem2", "txtTemperature"}},
      {"records/MeasurementRecord.cpp", {"TxtDC", "lblTimeExperimentStarted", "txtConductivity"}},
      {"records/ProcedureFiles.cpp", {"chkRunTA"}},
      {"records/frmExpProtPorousBody.cpp", {"txtConductivity", "txtTemperature"}},
      {"run/control/frmExpProtLiveReadings.cpp", {"fraExperiment", "fraSampleComposition"}},
      {"run/control/frmExpProtRunControls.cpp", {"fraExperiment"}},
      {"sample/MaterialSelection.cpp",
       {"FraApriori", "TxtDC", "chkAprioriSize", "cmdNewInfo", "fraExperiment", "fraSOP", "lblChem2",
        "lblConductivityx", "lblDC", "lblPorousA", "lblTemperature", "txtAprioriExtraSize",
        "txtAprioriMeanSize", "txtAprioriStDev", "txtChem2", "txtConductivity", "txtTemperature", "txtVoid"}},
      {"sample/MediumOffer.cpp", {"ChkAttenuation", "cmdRun"}},
      {"titration/controller/FrmTitContr.cpp",
       {"cmdPauseRestart", "lblChem2", "lblTimeExperimentStarted", "txtChem2"}},
      {"titration/controller/FrmTitContrFiles.cpp", {"lblTimeExperimentStarted", "txtTemperature"}},
      {"titration/protocol/FrmTitProt.cpp", {"chkRunTA", "cmdRun"}},
  };
}
