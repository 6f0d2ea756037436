#pragma once
// The phase speed of sound in the dispersion at each frequency of the spectrum, from the
// same class drag arrays and density ratios the viscous attenuation takes.
#include "analysis/size/TheoryVariables.h"

// calculation_sound_speed_point: theory_sound_speed(freq_index), m/s, from the class drag
// arrays of classes 1..21; leaves class_index at 22.
void CalculationSoundSpeedPoint(Theory& th);

// calculation_sound_speed: frequencies 1..count, each with its class drag arrays of classes
// 1..21; leaves freq_index at count + 1 and class_index at 22.
void CalculationSoundSpeed(Theory& th, int count);
