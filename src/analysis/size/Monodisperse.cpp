#include "analysis/size/Monodisperse.h"

#include "analysis/size/Intrinsic.h"
#include "analysis/size/Polydisperse.h"
#include "analysis/size/Round6.h"
#include "analysis/size/Scattering.h"
#include "analysis/size/ThermalTerm.h"
#include "analysis/size/TheoryNumbers.h"
#include "analysis/size/ViscousDrag.h"

using namespace theory;

void MonoDrag(Theory& th, float f) {
  TheoryVariables& t = th.t;
  const int c = th.psd.class_index;
  if (c < 0 || c > 1000) return;
  const float nu = th.v.medium_kinematic_viscosity;
  const double scale = RememberedAt<22>(t.freq_index, std::array<float, 2>{f, nu}, [&] { return LayerScale(f, nu); });
  LayerParameters(th.psd.class_diameter[size_t(c)], t.shell_coefficient, t.shell_exponent, scale, t);
  if (t.shell_layer_gap > kLayerLimit || t.particle_layer_ratio > kLayerLimit || t.shell_layer_ratio > kLayerLimit) {
    t.mono_drag_re = -1.5f;
    t.mono_drag_im = 0;
    return;
  }
  ViscousDrag(t.particle_layer_ratio, t.shell_layer_ratio, t.drag_re, t.drag_im);
  Store(t.mono_drag_re, -t.drag_re);
  Store(t.mono_drag_im, t.drag_im);
}

void AttenuationMonodisperse(Theory& th) {
  const int fi = th.t.freq_index, ci = th.psd.class_index;
  if (fi < 0 || fi > 21 || ci < 0 || ci > 1000) {
    if (th.options.messages) ShowFailure("attenuation_monodisperse");
    return;
  }
  MaterialVariables& v = th.v;
  TheoryVariables& t = th.t;
  const auto fail = [&] {
    if (th.options.messages) ShowFailure("attenuation_monodisperse");
  };
  const double f = th.frequency[size_t(fi)];
  const double d = th.psd.class_diameter[size_t(ci)];
  const double cm = v.medium_sound_speed;
  float& out = t.theory_attenuation[size_t(fi)];

  // Aggregates: their volume fraction and density stand in for the particles' meanwhile.
  const bool aggregates = 1 < v.fractal_dimension && v.fractal_dimension < 3;
  const float keptDensity = v.dispersion_density, keptParticleDensity = v.particle_density;
  if (aggregates) {
    v.saved_volume_fraction = v.volume_fraction;
    const double ratio = d / t.primary_size, Df = v.fractal_dimension;
    if (!Store(v.volume_fraction, std::pow(ratio, 3 - Df) * v.volume_fraction)) fail();
    if (!Store(v.particle_density,
               std::pow(ratio, Df - 3) * (double(v.particle_density) - v.medium_density) + v.medium_density))
      fail();
    if (!Store(v.dispersion_density,
               double(v.volume_fraction) * v.particle_density + (1 - double(v.volume_fraction)) * v.medium_density))
      fail();
  }
  const double phi = v.volume_fraction;

  // Viscous term, kept as it shows with "0.0####".
  {
    struct Ratios {
      float b = 0, dr = 0;
      int failed = 0;
    };
    const Ratios& ratios =
        Remembered(std::array<float, 3>{v.dispersion_density, v.particle_density, v.medium_density}, [&] {
          Ratios r;
          if (!Store(r.b, double(v.dispersion_density) / v.particle_density)) ++r.failed;
          if (!Store(r.dr, double(v.medium_density) / v.particle_density)) ++r.failed;
          return r;
        });
    for (int n = 0; n < ratios.failed; ++n) fail();
    const float b = ratios.b, dr = ratios.dr;
    const double re = 1 - double(t.mono_drag_re) * dr, im = double(t.mono_drag_im) * dr;
    const double D = re * re + im * im;
    double S1 = 0, S2 = 0, X = 0, Y = 0;
    if (D == 0) {
      fail();
    } else {
      S1 = phi * re / D;
      S2 = phi * dr * t.mono_drag_im / D;
    }
    if (!WavenumberSquare(b, S1, S2, X, Y)) fail();
    const double M = std::sqrt(X * X + Y * Y);
    if (M - X > 0) {
      const double scale = Remembered(std::array<float, 3>{v.medium_sound_speed, v.volume_fraction, v.mixture_sound_speed},
                                      [&] { return kNeperDb * cm / (phi * v.mixture_sound_speed * std::sqrt(2.0)); });
      const double V = R5(scale * std::sqrt(M - X));
      if (!Store(out, V)) fail();
    } else {
      out = 0;
    }
  }

  CalculationIntrinsicAttenuation(th);
  if (!Store(out, double(out) + t.intrinsic_attenuation[size_t(fi)])) fail();

  // Scattering, one dispersed phase only.
  {
    struct Prefactor {
      float L1 = 0;
      int failed = 0;
    };
    const std::array<float, 5> in = {v.medium_sound_speed, v.particle_density, v.medium_density,
                                     v.particle_sound_speed, float(v.mixture_kind)};
    const Prefactor& pre = Remembered(in, [&] {
      Prefactor p;
      float& L1 = p.L1;
      const double twoPi = 2 * kPi;
      if (!Store(L1, 1e12 * twoPi * twoPi * twoPi * twoPi / (4 * cm * cm * cm * cm))) ++p.failed;
      if (!Store(L1, 2 * 8.868 * double(L1) / 8)) ++p.failed;
      if (v.mixture_kind == 0) {
        const double rp = v.particle_density, rm = v.medium_density, cp = v.particle_sound_speed;
        const double bm = 1 / (cm * cm * rm), bp = 1 / (cp * cp * rp);
        const double contrast = (rp - rm) / (2 * rp + rm);
        const double G = std::isfinite(bm) && bm > 0 ? contrast * contrast + (1 - bp / bm) * (1 - bp / bm) / 3
                                                      : contrast * contrast + 1.0 / 3;
        if (!Store(L1, G * L1)) ++p.failed;
      }
      return p;
    });
    for (int n = 0; n < pre.failed; ++n) fail();
    const float L1 = pre.L1;
    float lambda = 0, s = 0;
    ScatFunction(t.scattering_table);
    t.scattering_attenuation[size_t(fi)] = 0;
    struct Wavelength {
      float lambda = 0;
      bool stored = false;
    };
    const Wavelength w = RememberedAt<22>(fi, std::array<double, 2>{f, v.mixture_sound_speed}, [&] {
      Wavelength l;
      l.stored = Store(l.lambda, (v.mixture_sound_speed / 100.0) / f);
      return l;
    });
    if (w.stored)
      lambda = w.lambda;
    else
      fail();
    if (v.mixture_kind == 0) {
      float ka = 0;
      if (!Store(ka, d * 3.14 / lambda)) fail();
      const double base = d * d * d * L1 * phi;
      double value;
      if (ka < 0.3)
        value = base;
      else if (ka >= 19)
        value = base * (9.0 / 7) * (1 / 3.149) * (6.283 / ka) / (double(ka) * ka * ka);
      else
        value = base * (9.0 / 7) * (1 / 3.149) * t.scattering_table[size_t(ScatteringIndex(ka))] /
                (double(ka) * ka * ka);
      if (!Store(s, value)) fail();
      float& sc = t.scattering_attenuation[size_t(fi)];
      if (!Store(sc, f * f * f * s)) fail();
      if (!Store(sc, cm * sc / (1e6 * 2 * kPi * phi))) fail();
      if (!Store(sc, double(sc) * v.scatter_coefficient)) fail();
      if (!Store(out, double(out) + sc)) fail();
    }
  }

  // Thermal term.
  {
    if (v.particle_thermal_conductivity == 0 && v.medium_thermal_conductivity > 0)
      v.particle_thermal_conductivity = v.medium_thermal_conductivity;
    float& th_ = t.thermal_attenuation[size_t(fi)];
    if (!(v.particle_thermal_conductivity > 0) || !(v.medium_thermal_conductivity > 0) ||
        !(v.medium_heat_capacity > 0)) {
      th_ = 0;
    } else {
      const float r = float(d / 2);
      // The phases' ratios per micron at this frequency, as DepthFunctionPhase1 takes them.
      struct Scales {
        double qp, qm, k;
      };
      const std::array<float, 7> in = {float(f),           v.particle_density,          v.particle_heat_capacity,
                                       v.medium_density,   v.medium_heat_capacity,      v.particle_thermal_conductivity,
                                       v.medium_thermal_conductivity};
      const Scales q = RememberedAt<22>(fi, in, [&] {
        Scales sc{ThermalScale(float(f), v.particle_density, v.particle_heat_capacity, v.particle_thermal_conductivity),
                  ThermalScale(float(f), v.medium_density, v.medium_heat_capacity, v.medium_thermal_conductivity), 0};
        Store(sc.k, v.medium_thermal_conductivity / double(v.particle_thermal_conductivity));
        return sc;
      });
      if (!Store(th_, phi / (double(r) * r) * DepthFunction(r * q.qp, r * q.qm, q.k))) fail();
      if (!Store(th_, double(th_) * ThermalPrefactor(v) / f)) fail();
      if (!Store(th_, cm * th_ / (1e6 * 2 * kPi * phi))) fail();
    }
    if (!Store(out, double(out) + th_)) fail();
  }

  if (aggregates) {
    if (!Store(out, double(out) * v.volume_fraction / v.saved_volume_fraction)) fail();
    t.aggregate_density = v.particle_density;
    t.aggregate_volume_fraction = v.volume_fraction;
    v.dispersion_density = keptDensity;
    v.particle_density = keptParticleDensity;
    v.volume_fraction = v.saved_volume_fraction;
  }
}
