#pragma once
// The host's result calls on any host: the component tables with the engine's routines and
// the record's inputs, and the cumulatives from the panel's View ticks, option and user
// boxes back into its boxes.
#include "analysis/engine/AnalysisEngine.h"
#include "analysis/results/ComponentTables.h"
#include "analysis/results/Cumulatives.h"

namespace analysis {

// The engine's routines as the result steps call them.
class EngineRoutines : public SizeRoutines {
 public:
  explicit EngineRoutines(AnalysisEngine& engine, AnalysisState& s) : engine_(engine), s_(s) {}
  void calculation_monodisperse() override;
  void calculation_psd_lognormal() override { engine_.calculation_psd_lognormal(); }
  void calculation_psd_bimodal() override { engine_.calculation_psd_bimodal(); }
  void fit_error_lognormal() override;
  void fit_error_bimodal() override;
  void calculation_sound_speed() override { engine_.calculation_sound_speed(); }

 private:
  AnalysisEngine& engine_;
  AnalysisState& s_;
};

// V7 of the current record, lblSSpeedExp, chkTripleMixture.
ComponentInputs ComponentInputsOf(AnalysisHost& host);
void WriteComponentsFiles(AnalysisHost& host, SizeRoutines& routines);

CumulativeInputs CumulativeInputsOf(const AnalysisPanel& panel);
void ShowCumulatives(AnalysisPanel& panel, const CumulativeOutputs& out);
void CalculationCumulatives(AnalysisHost& host);

}  // namespace analysis
