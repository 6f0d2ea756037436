#pragma once
// The phases of the sample at its temperature, in the units of the theory (cm, g, s), and
// the dispersion they make up. They describe the record analysed last.
#include <QString>
#include <cstdint>

struct MaterialVariables {
  float sample_temperature = 0;  // C
  float weight_fraction = 0;     // all dispersed phases, 0..1
  float reference_temperature = 25;

  // The temperature coefficients of the property whose stem is in property_name.
  QString property_name;
  float property_co = 0, property_c1 = 0, property_c2 = 0, property_c3 = 0;

  float medium_sound_speed = 0, particle_sound_speed = 0, extra_sound_speed = 0;  // cm/s
  float medium_density = 0, particle_density = 0, extra_density = 0;              // g/cc
  float medium_thermal_conductivity = 0, particle_thermal_conductivity = 0, extra_thermal_conductivity = 0;
  float medium_heat_capacity = 0, particle_heat_capacity = 0, extra_heat_capacity = 0;
  float medium_thermal_expansion = 0, particle_thermal_expansion = 0, extra_thermal_expansion = 0;
  float medium_permittivity = 0, particle_permittivity = 0;
  float medium_viscosity = 0;            // P
  float medium_kinematic_viscosity = 0;  // cm2/s
  float medium_intrinsic_a0 = 0, medium_intrinsic_a1 = 0, medium_intrinsic_a2 = 0, medium_intrinsic_a3 = 0;
  float particle_intrinsic_a0 = 0, particle_intrinsic_a1 = 0, particle_intrinsic_a2 = 0, particle_intrinsic_a3 = 0;
  float scatter_coefficient = 1, extra_scatter_coefficient = 1;
  float fractal_dimension = 3;  // for porous particles, their porosity

  int16_t MaterialRank = 0;
  int16_t emulsion_flag = 0;
  int16_t scatter_fitted_flag = 0;
  int16_t thexp_fitted_flag = 0;
  int16_t particle_standard = 0;
  int16_t medium_standard = 0;
  int16_t mixture_kind = 0;  // 0 one dispersed phase, 1 with the extra phase, 2 triple mixture

  float volume_fraction = 0;
  float dispersion_density = 0;    // g/cc
  float mixture_bulk_modulus = 0;  // dyn/cm2
  float mixture_sound_speed = 0;   // cm/s
  float wood_sound_speed = 0;
  float saved_volume_fraction = 0;
  float particle1_density = 0;
  float porosity = 0;
  float skeleton_density = 0;
};
