#pragma once
// The theoretical spectrum of the size analysis, term by term, in the reduced unit
// R = (alpha/f) c_m / (2 3.14159e6 phi), and what its per-class procedures hand each other.
// Arrays are indexed by frequency (1..21) or class (1..21), as the record's spectrum is.
#include <array>
#include <cstdint>

#include "analysis/materials/MaterialVariables.h"
#include "analysis/size/PsdModel.h"

struct TheoryVariables {
  int16_t freq_index = 0;

  std::array<float, 22> theory_attenuation{};
  std::array<float, 22> viscous_attenuation{};
  std::array<float, 22> intrinsic_attenuation{};
  std::array<float, 22> scattering_attenuation{};
  std::array<float, 22> thermal_attenuation{};
  std::array<float, 22> theory_sound_speed{};  // m/s

  // The current class at the current frequency.
  float particle_layer_ratio = 0;  // x: radius over the viscous depth
  float shell_layer_ratio = 0;     // z: cell radius over the viscous depth
  float shell_layer_gap = 0;       // z - x
  double drag_re = 0, drag_im = 0;

  // Per class at the current frequency: minus the real part and the imaginary part of the
  // drag; (-1.5, 0) beyond the layer limit, (0, 0) for an empty class.
  std::array<float, 22> class_drag_re{};
  std::array<float, 22> class_drag_im{};
  // The one size of the monodisperse model, the same pair.
  float mono_drag_re = 0, mono_drag_im = 0;

  float shell_exponent = 1;
  float shell_coefficient = 0;
  float hooke_coefficient = 0;
  float primary_size = 0;  // micron, of the primaries of an aggregate
  float aggregate_density = 0, aggregate_volume_fraction = 0;

  std::array<float, 101> scattering_table{};
};

// What one evaluation reads of the window, once.
struct TheoryOptions {
  bool addHooke = false;  // chkVirial(0) or (1) ticked: the Hooke coefficient joins the drag
  bool messages = false;  // mnuMessages ticked: a failed statement shows its procedure's box
};

// One evaluation's inputs and outputs. The monodisperse model substitutes aggregates into
// the phases for its own duration and may set a missing particle conductivity for good.
struct Theory {
  MaterialVariables& v;
  PsdModel& psd;
  TheoryVariables& t;
  const std::array<float, 22>& frequency;  // MHz
  TheoryOptions options{};
};

// Layer ratios beyond this are not given to the drag: its exponentials would overflow.
inline constexpr double kLayerLimit = 500;
