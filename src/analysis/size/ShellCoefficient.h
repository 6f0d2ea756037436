#pragma once
// The shell coefficient c of the cell model: each particle of radius r sits in a cell of
// radius r + c*r^D, and the cells of all classes together fill the dispersion.
#include "analysis/size/PsdModel.h"

// The real root of M3 c^3 + 3 M2 c^2 + 3 M1 c + (phi - 1) = 0 over the model's classes;
// 1 when the cubic has three real roots; `previous` when the root cannot be computed, and
// then `failed`, when given, is set. Leaves class_index one past the classes.
float ShellCoefficient(PsdModel& m, float shell_exponent, float volume_fraction, float previous,
                       bool* failed = nullptr);
