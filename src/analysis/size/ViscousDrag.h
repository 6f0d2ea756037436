#pragma once
// The hydrodynamic drag of one particle in its cell of the cell model: the particle's radius
// and the cell's, over the viscous penetration depth (the layer ratios x and z), give the
// complex drag normalised so that its real part carries the constant -1.
#include "analysis/size/TheoryVariables.h"

// sqrt(3.14159 f / nu) for f in MHz and nu in cm2/s: the layer ratios per micron over 0.1.
// 0 when it has no value.
double LayerScale(float f, float nu);

// calculation_layer_parameters for a class of diameter d (micron) at the scale `s`.
void LayerParameters(float d, float shell_coefficient, float shell_exponent, double s, TheoryVariables& t);

// calculation_viscous_drag from the layer ratios; the callers keep x, z and z - x within
// kLayerLimit. False, and re and im untouched, when the ratios give no value.
bool ViscousDrag(double x, double z, double& re, double& im);

// The class drag arrays at frequency f for classes 1..count: (0, 0) for an empty class,
// (-1.5, 0) beyond the layer limit, else (-drag_re, drag_im). Uses class_index as its loop
// index and the layer variables as the named procedures do.
void FillClassDrag(Theory& th, float f, int count);

// FillClassDrag, where `bothSigns` also sends shell ratios below -kLayerLimit to (-1.5, 0).
// `failed`, when given, counts the drags that had no value (each class then repeats the
// drag before it).
void FillClassDragWithin(Theory& th, float f, int count, bool bothSigns, int* failed = nullptr);
