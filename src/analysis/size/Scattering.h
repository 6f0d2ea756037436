#pragma once
// The sound the particles scatter out of the beam: a long-wave law below ka = 0.3, a table
// of the scattering function up to ka = 19 and a large-particle law above, scaled by the
// dispersed phase's scatter coefficient. Computed for one dispersed phase only.
#include <functional>

#include "analysis/size/TheoryVariables.h"

inline constexpr int kScatteringEntries = 65;

// scat_function: entries 1..65 of the table.
void ScatFunction(std::array<float, 101>& table);

// The table entry of 0.3 <= ka < 19 by the text rule (ka to one decimal through "0.0"
// below 5, else Int(ka) + 45, then one more when 10 ka - index > 0.5), and the same fast.
int ScatteringIndexText(float ka);
int ScatteringIndex(float ka);

// The contrast factor of the long-wave law times the scattering prefactor, for one
// dispersed phase (mixture kind 0).
double ScatteringContrast(double rhoP, double rhoM, double cP, double cM);

// attenuation_scattering: scattering_attenuation(freq_index) from classes 1..class_count;
// leaves class_index at class_count + 1. A failed statement shows the "Prediction Error"
// box: Abort ends the analysis run (RunAborted), Retry goes on with the next statement,
// Ignore leaves with what the term holds then.
void AttenuationScattering(Theory& th);

// The scattering of one dispersed phase at frequencies 1..count of the classes on the grid,
// the frequencies side by side: given[k] where each statement of AttenuationScattering at
// freq_index k would store, value[k] then the term it leaves. False when none is given.
bool ScatteringSpectrum(const Theory& th, int count, std::array<float, 22>& value, std::array<bool, 22>& given);
// What AttenuationScattering leaves at freq_index when its statements gave `value`;
// `tableHeld` when the scattering table already holds what it copies.
void TakeScattering(Theory& th, float value, bool tableHeld = false);

// A failed statement's error number to the caller's own box: true goes on with the next
// statement, false leaves with what the term holds then.
using ScatteringFailure = std::function<bool(int code)>;

// The same with the caller's table (entries 1..kScatteringEntries of `table` are copied into
// scattering_table) and the caller's box.
void AttenuationScattering(Theory& th, const float* table, const ScatteringFailure& failed);
