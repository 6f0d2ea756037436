#pragma once
// The temperature laws of a material row that the editor and the overlay models evaluate;
// coefficients and results are single precision.
#include <optional>

namespace materials {

// The editor's law about 25 °C: Co + C1 (T - 25) + C2 (T - 25)^2, evaluated in double and
// then held in single; none when the value is no finite single.
std::optional<float> QuadraticAbout25(float co, float c1, float c2, float t);

// The overlay models' law by code about the stored reference `tr`: 0 the constant Co, 1 the
// cubic Co + C1 x + C2/2 x^2 + C3/6 x^3 with x = T - tr, 2 the density of water. Any other
// code computes nothing and `previous` stands.
struct LawCoefficients {
  float co = 0, c1 = 0, c2 = 0, c3 = 0, tr = 25;
};
float OverlayLaw(int code, const LawCoefficients& c, float t, float previous);

// Density of water in g/cm3 at `t` °C.
double WaterDensityAt(double t);

}  // namespace materials
