#pragma once
// The size distributions laid on the class grid of PsdModel: the log-normal (bounded by the
// size boxes when they cut it), the two-mode and the three-mode mixture. Each rebuilds the
// distribution from the model's parameters; a value that cannot be computed leaves its
// target as it was.
#include <optional>

#include "analysis/size/PsdModel.h"

// Widening a grid end for a bounded distribution gives up after this many steps of 1 %.
inline constexpr int kMaxWideningSteps = 2000;

// trial_median, trial_st_dev, class_count; the boxes' values (micron).
void PsdLognormal(PsdModel& m, float volume_fraction, float dmin_box, float dmax_box);

// bimodal_size1/2, bimodal_dev, bimodal_fraction2, class_count; mode 2 takes its own
// deviation when one is given.
void PsdBimodal(PsdModel& m, float volume_fraction, std::optional<float> mode2_dev = std::nullopt);

// The three modes' sizes, deviations and shares; sets class_count to 21.
void PsdTriple(PsdModel& m, float volume_fraction);

// 10^L as pow(10, L) gives it, exact once stored as a single (the grids' diameters).
double TenToThe(double L);

// The log-normal density per decade at log10 diameter L.
double LognormalDensity(double L, double median, double dev);
