#pragma once
// The temperature law of a material row that the editor checks its coefficients by; the
// overlay models evaluate theirs with plots::LawValue. Coefficients and results are single
// precision.
#include <optional>

namespace materials {

// The editor's law about 25 °C: Co + C1 (T - 25) + C2 (T - 25)^2, evaluated in double and
// then held in single; none when the value is no finite single.
std::optional<float> QuadraticAbout25(float co, float c1, float c2, float t);

}  // namespace materials
