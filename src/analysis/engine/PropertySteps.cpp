// The property searches the dispatcher hands on to (thermal expansion, structure,
// microviscosity, volume fraction) on the run's variables, reporting in the window's boxes.
#include <memory>

#include "analysis/engine/AnalysisEngine.h"
#include "analysis/size/RunAbort.h"
#include "analysis/size/StructureSearch.h"
#include "analysis/size/ThermalExpansionSearch.h"
#include "analysis/size/VolumeFractionSearch.h"
#include "platform/NumberForms.h"

namespace analysis {

namespace {

bool Step(const std::function<void()>& statement) { return EngineStep(statement); }

// The size boxes are read once, at the start of a search.
SearchHooks Hooks(AnalysisHost& host, AnalysisPanel& p) {
  SearchHooks io;
  Step([&] { io.dmin_box = rt::CSng(p.value("txtDmin")); });
  Step([&] { io.dmax_box = rt::CSng(p.value("txtDmax")); });
  io.yield = [&host] { Step([&] { host.DoEvents(); }); };
  io.widen = [&p](int width) { Step([&] { p.ctl("deconvolution").width = width; }); };
  io.colour = [&p](const std::vector<ResultBox>& boxes, bool busy) {
    for (const ResultBox& b : boxes)
      Step([&] {
        PanelControl& c = p.ctl(b.name, b.index);
        c.backColor = busy ? kSearchBusyBack : kSearchDoneBack;
        c.foreColor = busy ? kSearchBusyFore : kSearchDoneFore;
      });
  };
  io.show = [&p](ResultBox b, double value, const char* format) {
    Step([&] { p.setText(b.name, rt::Format(value, format), b.index); });
  };
  return io;
}

// The volume-fraction searches reduce the record's spectrum again for every fraction they
// try. The labels and the points' marks do not change while a search runs, so they are read
// once (`in`, and the marks it left in PointFlag); each reduction starts from the marks as
// read, as a fresh read would.
std::function<void()> Rereader(AnalysisState& s, const SpectrumInput& in) {
  auto input = std::make_shared<SpectrumInput>(in);
  auto flags = std::make_shared<std::array<float, 22>>(s.PointFlag);
  return [&s, input, flags] {
    Step([&] {
      input->medium_sound_speed = s.medium_sound_speed;
      input->volume_fraction = s.volume_fraction;
      s.PointFlag = *flags;
      ReadExperimentSpectrum(*input, s);
    });
  };
}

}  // namespace

SearchHooks AnalysisEngine::search_hooks() { return Hooks(host_, p_); }

void AnalysisEngine::psd_thexp() {
  Theory th = theory();
  PsdThexp(th, s_, s_, Hooks(host_, p_));
}

void AnalysisEngine::unimodalSearch(const std::function<void(Theory& th, UnimodalResult& r)>& search) {
  UnimodalResult r{s_.lognormal_median, s_.lognormal_st_dev, s_.lognormal_fit_error, s_.reported_shell};
  Theory th = theory();
  search(th, r);
  s_.lognormal_median = r.lognormal_median;
  s_.lognormal_st_dev = r.lognormal_st_dev;
  s_.lognormal_fit_error = r.lognormal_fit_error;
}

void AnalysisEngine::psd_log_thexp() {
  unimodalSearch([&](Theory& th, UnimodalResult& r) { PsdLogThexp(th, s_, s_, Hooks(host_, p_), r); });
}

void AnalysisEngine::psd_structure() {
  Theory th = theory();
  PsdStructure(th, s_, s_, Hooks(host_, p_));
}

void AnalysisEngine::psd_microviscosity() {
  Theory th = theory();
  s_.microviscosity = PsdMicroviscosity(th, s_, s_, Hooks(host_, p_));
}

void AnalysisEngine::psd_log_structure() {
  unimodalSearch([&](Theory& th, UnimodalResult& r) { PsdLogStructure(th, s_, s_, Hooks(host_, p_), r); });
}

void AnalysisEngine::psd_vfr() {
  Theory th = theory();
  PsdVfr(th, s_, s_, Hooks(host_, p_), Rereader(s_, experiment_spectrum_input()));
}

void AnalysisEngine::psd_log_vfr() {
  unimodalSearch([&](Theory& th, UnimodalResult& r) {
    PsdLogVfr(th, s_, s_, Hooks(host_, p_), Rereader(s_, experiment_spectrum_input()), r);
  });
}

void AnalysisEngine::psd_vfr_sspeed() {
  SearchHooks io = Hooks(host_, p_);
  PsdVfrSspeed(s_, s_, s_.sspeed_measured_corrected, io);
}

}  // namespace analysis
