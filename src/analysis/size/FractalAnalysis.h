#pragma once
// psd_fractal: particles of a structure dimension between 1 and 3 are aggregates of primary
// particles. 100 primary sizes, log-spaced from dmin to dmax, each get a monodisperse scan of
// aggregate sizes; the primary size whose scan fits best wins and is scanned once more.
#include "analysis/size/MonodisperseScan.h"
#include "analysis/size/PatternStep.h"

// `in` carries the size boxes (dmin, dmax), the fractal flag, the scan's file and yield.
// Leaves th.t.primary_size at the best trial (0 when no scan's error is below 1000; what it
// was when the sizes give no logarithm) and returns the final scan.
MonoScanResult PsdFractal(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const MonoScanInput& in,
                          const SearchHooks& io);
