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

// What the layer pass leaves at one frequency when none of its statements fails: each
// class's kind (0 empty, 1 beyond the layer limit, 2 a drag, unless all take one) and the
// last holding class's layer variables.
struct LayerPlan {
  bool all = false, any = false;
  float x = 0, z = 0, gap = 0;
  int taken = 0;
  std::array<unsigned char, 22> kind{};
};

// The class drags of frequencies 1..count, which depend on the frequency and the classes
// alone, computed at once a lane of them across the frequencies: each frequency's taken in
// its turn where the layer pass has no failing statement.
struct ClassDragSpectrum {
  static constexpr int kPacked = 448;  // 21 x 21 padded to whole lanes of 8
  int count = 0, classes = 0;
  bool bothSigns = false;
  std::array<bool, 22> given{}, allFine{};
  std::array<int16_t, 22> first{};
  std::array<LayerPlan, 22> plan;
  std::array<unsigned char, kPacked> which;
  alignas(64) std::array<double, kPacked> x, z, re, im;
  // The drags as the class arrays store them, and whether both of a pair store.
  alignas(64) std::array<float, kPacked> sre, sim;
  alignas(64) std::array<long long, kPacked> fine;
};
void ClassDragsAhead(const Theory& th, int count, int classes, bool bothSigns, ClassDragSpectrum& d);
// FillClassDragWithin(th, frequency[i], classes, bothSigns) at freq_index i, from what was computed.
void TakeClassDrags(Theory& th, const ClassDragSpectrum& d, int i);
