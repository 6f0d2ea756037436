// The searches for large, strongly scattering and fractal particles on the run's variables,
// reporting in the window's boxes.
#include <QDir>

#include "analysis/engine/AnalysisEngine.h"
#include "analysis/size/FractalAnalysis.h"
#include "analysis/size/LargeParticleSearch.h"
#include "analysis/size/RunAbort.h"
#include "analysis/size/ScatterSearch.h"
#include "core/CoreState.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"

namespace analysis {

namespace {

bool Step(const std::function<void()>& statement) { return EngineStep(statement); }

}  // namespace

void AnalysisEngine::psd_log_scatter() {
  ScatterOptions o;
  Step([&] { o.automatic = p_.ticked("chkScatterAdjust", 0); });
  Step([&] { o.scatterOnly = p_.ticked("chkScatterAdjust", 1); });
  if (o.scatterOnly) {
    Step([&] { o.box_median = rt::CSng(p_.value("txtLogSize")); });
    Step([&] { o.box_dev = rt::CSng(p_.value("txtLogDev")); });
  }
  // The hooks read the size boxes before the theory reads its options.
  const SearchHooks io = search_hooks();
  unimodalSearch([&](Theory& th, UnimodalResult& r) { PsdLogScatter(th, s_, s_, io, o, r); });
}

void AnalysisEngine::psd_large() {
  LargeOptions o;
  Step([&] { o.automatic = p_.ticked("chkScatterAdjust", 0); });
  Step([&] { o.scatterOnly = p_.ticked("chkScatterAdjust", 1); });
  Step([&] { o.sound_speed = rt::CSng(p_.value("lblSSpeedExp")); });
  if (o.scatterOnly) {
    Step([&] { o.box_median = rt::CSng(p_.value("txtLogSize")); });
    Step([&] { o.box_dev = rt::CSng(p_.value("txtLogDev")); });
  }
  const SearchHooks io = search_hooks();
  unimodalSearch([&](Theory& th, UnimodalResult& r) { PsdLarge(th, s_, s_, io, o, r); });
}

void AnalysisEngine::psd_fractal() {
  MonoScanInput in;
  in.size_min = s_.size_min;
  in.size_max = s_.size_max;
  in.fractal_particles = s_.fractal_particles;
  Step([&] { in.path = QDir(gDataFolder).filePath(QStringLiteral("amono.dat")); });
  // 101 scans improve their best over and over within milliseconds: a turn every few
  // milliseconds of program time keeps the window alive without one at each improvement.
  constexpr qint64 kTurnEveryUs = 4000;
  qint64 lastTurn = 0;
  bool turned = false;
  in.yield = [&] {
    if (turned && clk::ElapsedUs() - lastTurn < kTurnEveryUs) return;
    Step([&] { host_.DoEvents(); });
    turned = true;
    lastTurn = clk::ElapsedUs();
  };
  const SearchHooks io = search_hooks();
  Theory th = theory();
  const MonoScanResult r = PsdFractal(th, s_, s_, in, io);
  s_.mono_dmin = r.mono_dmin;
  s_.mono_dmax = r.mono_dmax;
  s_.mono_grid_count = r.mono_grid_count;
  s_.mono_best_index = r.mono_best_index;
  s_.mono_size = r.mono_size;
  s_.mono_fit_error = r.mono_fit_error;
}

}  // namespace analysis
