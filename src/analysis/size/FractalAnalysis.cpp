/*
 * Searches for the primary particle size by brute force: each trial size is put into
 * th.t.primary_size, a monodisperse scan is run on it, and the lowest error is remembered. The
 * winner is then put back and scanned again, because the loop leaves th on its last trial.
 */
#include "analysis/size/FractalAnalysis.h"

#include <cmath>

namespace {

// Inside the loop the size and aggregate fields belong to the latest trial, while the error and
// primary size are the best so far.
void ShowMono(const SearchHooks& io, const Theory& th, const MonoScanResult& r, float bestError, float d0) {
  io.Show({"txtSizeMono"}, r.mono_size, "0.0000");
  io.Show({"lblMonoErr"}, 100 * double(bestError), "0.000");
  io.Show({"txtVirial", 2}, d0, "0.0000");
  io.Show({"txtDensityFractal", 2}, d0, "0.0000");
  io.Show({"txtDensityFractal", 0}, th.t.aggregate_density, "0.0000");
  io.Show({"txtDensityFractal", 1}, th.t.aggregate_volume_fraction, "0.0000");
}

}  // namespace

MonoScanResult PsdFractal(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const MonoScanInput& in,
                          const SearchHooks& io) {
  constexpr int n = 100;
  float bestError = 1000, bestD0 = 0;
  // The step in decades, kept in single precision as the trials' spacing.
  float q = 0;
  const double lnMin = std::log(double(in.size_min));
  const double step = (std::log(double(in.size_max)) - lnMin) / ((n - 1) * std::log(10.0));
  // A limit of zero gives no finite step; all trials then keep the primary size found on entry.
  // Limits of 0.01 and 10 give 3 / 99, about 0.0303 decades.
  const bool spaced = std::isfinite(step);
  if (spaced) q = float(step);
  MonoScanResult r;
  for (int i = 1; i <= n; ++i) {
    if (spaced) {
      const double d0 = std::pow(10.0, lnMin / std::log(10.0) + double(q) * (i - 1));
      if (std::isfinite(d0)) th.t.primary_size = float(d0);
    }
    r = CalculationMonodisperse(th, sp, fit, in);
    // A tie keeps the smaller primary size.
    if (r.mono_fit_error < bestError) {
      bestError = r.mono_fit_error;
      bestD0 = th.t.primary_size;
    }
    io.Yield();
    ShowMono(io, th, r, bestError, bestD0);
    io.Yield();
  }
  th.t.primary_size = bestD0;
  r = CalculationMonodisperse(th, sp, fit, in);
  ShowMono(io, th, r, bestError, bestD0);
  return r;
}
