#pragma once
// The analysis run of the current record, or of the record set from it in batch mode, on
// whatever host shows it. One run at a time: a run asked for while one works is refused,
// and the record lists and the View menu stay locked until it ends, so no result lands in
// another record. Every way out of a run, an abort or a failure included, passes its
// closing steps, which enable the window again.
#include "analysis/engine/AnalysisHost.h"
#include "analysis/size/PatternStep.h"

#include <memory>

struct UnimodalResult;
struct UnimodalInput;
class SearchAhead;
class BimodalAhead;
struct BimodalInput;
struct SearchOptions;

namespace analysis {

class AnalysisEngine {
 public:
  explicit AnalysisEngine(AnalysisHost& host);
  virtual ~AnalysisEngine() = default;

  void a_main_program();
  void CommandPSD_Click() { a_main_program(); }
  bool running() const { return running_; }
  // The current record's spectrum read alone (the overlay's): the kept points into the
  // state, each attenuation label coloured by whether its point was kept.
  void read_spectrum() { read_experiment_spectrum(); }

  // Marks the shown size results stale (light grey) while a run works.
  void clear_psd_results();
  // The phases of the record at its temperature. False when the record names a medium or
  // a dispersed phase (or an extra phase) that "Materials" lacks: the operator has been
  // told which, and nothing of the record's was changed.
  bool read_material_properties();
  void calculation_data_field();

  // The distributions on the class grid and the cell's shell, from the state and the
  // window's boxes; the searches call these before each evaluation.
  void calculation_psd_lognormal();
  void calculation_psd_bimodal();
  void calculation_psd_triple();
  void calculation_shell_coefficient();

  // The theory at freq_index (and class_index for one size), with the window's options.
  // Each member reads the options anew; a search takes theory() once per evaluation and
  // calls the size module's functions on it, so its inner loop touches no control.
  TheoryOptions theory_options();
  Theory theory();
  void calculation_layer_parameters();
  void calculation_viscous_drag();
  void attenuation_visco_thermal();
  double depth_function_phase1(float radius, float frequency);
  double depth_function_phase2(float radius, float frequency);
  void scat_function();
  void attenuation_scattering();
  void attenuation_polydisperse();
  void attenuation_monodisperse();
  void calculation_sound_speed();
  void calculation_sound_speed_point();
  // The log-spaced CVI frequencies of the record; the zeta search itself reads one.
  void calculation_cvi_frequencies();

  // The size searches' evaluations and the unimodal search, on the run's variables; a start
  // of the general search takes what `ahead` computed when it is what the turn gives.
  void fit_error_lognormal();
  void fit_error_bimodal();
  void psd_log_search(SearchAhead* ahead = nullptr);
  // The four buttons that save fitted properties into the materials table, by index.
  void cmbSaveIntrinsicAttenuation_Click(int index);
  void save_material_properties();
  // The volume fraction from the measured sound speed; no option box runs it.
  void psd_vfr_sspeed();

  // The monodisperse scan; the results' component tables call it as well.
  void monodisperse_scan() { calculation_monodisperse(); }

 protected:
  // The size, zeta and rheology steps of the run.
  virtual void read_experiment_spectrum();
  // What read_experiment_spectrum reads of the record and the window (the points' marks
  // into PointFlag), for a search that reduces the same spectrum again and again.
  SpectrumInput experiment_spectrum_input();
  virtual void attenuation_intrinsic_fit();
  virtual void calculation_intrinsic_attenuation();
  virtual void psd_fractal();
  virtual void calculation_monodisperse();
  virtual void psd_search();
  virtual void psd_triple_mixture();
  virtual void read_cvi_experiment();
  virtual void zeta_calculation_conductivity();
  virtual void zeta_search();

  // The searches psd_search hands on to.
  virtual void psd_large();
  virtual void psd_log_scatter();
  virtual void psd_thexp();
  virtual void psd_log_thexp();
  virtual void psd_structure();
  virtual void psd_microviscosity();
  virtual void psd_log_structure();
  virtual void psd_vfr();
  virtual void psd_log_vfr();
  // `ahead`: the stages computed beside the general search's starts, or nullptr.
  virtual void psd_bi_select_start(BimodalAhead* ahead = nullptr);
  virtual void psd_bi_directions(BimodalAhead* ahead = nullptr);
  virtual void choose_best_psd();
  // The theory of a mixture of materials at freq_index, for the bimodal fitting error.
  virtual void attenuation_bimodal_mixture();
  // How a search reaches the window: the size boxes as read now, the event loop, the width,
  // the colours and the boxes it reports in.
  SearchHooks search_hooks();

  AnalysisHost& host_;
  AnalysisState& s_;
  AnalysisPanel& p_;

 private:
  struct ZetaPass;
  enum class RecordEnd { Next, Stop };
  void startSteps();
  RecordEnd recordSteps();
  void passSteps(RecordEnd& end);
  bool compositionCheck();
  void closingSteps();
  void lockNavigation(bool locked);
  bool queryMaterial(const QString& name);
  // The adapter of the searches that refine the unimodal result: the run's lognormal result
  // in, the search on the theory as the window's options stand, the result back.
  void unimodalSearch(const std::function<void(Theory& th, UnimodalResult& r)>& search);
  // psd_log_search's size boxes and limit, read of the window.
  UnimodalInput log_search_input();
  // The general search's starts and, when nothing before them changes what they start from,
  // its bimodal stages, set computing on the theory threads from the state and the window.
  std::unique_ptr<SearchAhead> searchAhead(const SearchOptions& o, bool silica);
  float evaluate(const QString& stem);
  // The stages of read_material_properties, over the record's three rows.
  struct MaterialRows {
    QString dispersedName, mediumName, extraName;
    std::optional<QSqlRecord> dispersed, medium, extra;
    bool extraNamed = false;  // an extra phase is named and taken
    // The Attenuation law's value; a read that fails leaves the phase before's.
    float attenuationFactor = 0;
  };
  bool readMaterialRows(MaterialRows& rows);
  void startMaterialValues();
  void readDispersedPhase(MaterialRows& rows);
  void readMedium(const MaterialRows& rows);
  void applyPorousParticles();
  void mixOnePhase(MaterialRows& rows);
  void mixExtraPhase(const MaterialRows& rows);
  void finishMaterialValues();

  bool running_ = false;
  // The bimodal stages' options, read of the window, with the window's hooks.
  BimodalInput bimodal_input();
  std::vector<std::pair<QString, bool>> lockedControls_;
};

}  // namespace analysis
