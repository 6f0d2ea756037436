/*
 * Computes densities, thermal expansion and porosity from density measurements in four modes.
 * PycnometerModeOf picks the mode from the material type, pyncnometer_setup says which boxes that
 * mode uses, and pyncnometer reads them, checks them and calculates. The checks run in a fixed
 * order and the first failure ends the calculation with its message. The functions share no state:
 * the results come back as texts for the caller to put into the frame boxes and the property
 * boxes.
 */
#include "database/materials/Pycnometer.h"

#include <cmath>
#include <limits>

#include "platform/NumberForms.h"

namespace materials {

namespace {

const char* const kTemperature = "Temperature  T1 must be less than T2. Both T must be in range 10 - 90 degrees C";
const char* const kWeightFraction = "weight fraction must be specified in % and is in the range from 0.1 to 80";
const char* const kLiquidExpansion =
    "th.expansion coefficient of liquid must be in range from 1 to 20 in units 10E-4 1/C. You should verify input "
    "parameters.";
const char* const kNoSolution = "There is no positive solutions for density. You should verify input parameters.";
const char* const kLiquidDensity =
    "density of liquid must be specified in g/cm.cu and is in the range from 0.5 to 20. ";

// A number too large for a float becomes the largest float of its sign, and NaN becomes the
// positive one, so the range checks below refuse it and no infinity enters the formulas.
float Input(const QString& text) {
  const double v = rt::Val(text);
  if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
    return v < 0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
  return float(v);
}

bool DensityInRange(float v) { return v >= 0.5f && v <= 20; }
// T1 must be strictly below T2, which keeps the divisor T2 - T1 in the expansion formulas above
// zero.
bool TemperaturesOk(float t1, float t2) { return 10 <= t1 && t1 < t2 && t2 <= 90; }
bool WeightFractionOk(float w) { return w >= 0.1f && w <= 80; }

// The particle density of the mixture rule; none when no positive solution exists.
std::optional<double> ParticleDensity(double w, float liquid, float dispersion) {
  // Volumes add up: 1/dispersion = w/particle + (1 - w)/liquid, solved for the particle. The test
  // keeps the denominator positive. With w = 0.1, liquid 1 and dispersion 1.05 the result is 0.105
  // / 0.055, about 1.91.
  if (!(liquid > float((1 - w) * dispersion))) return std::nullopt;
  return w * liquid * dispersion / (liquid - (1 - w) * dispersion);
}

std::optional<float> Single(double v) {
  if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max())) return std::nullopt;
  return float(v);
}

// The result carries only the message; with no boxes or properties set, the caller's texts stay as
// they are unless the failing branch adds some.
PycnometerResult Fail(const char* message) {
  PycnometerResult r;
  r.message = QString::fromUtf8(message);
  return r;
}

}  // namespace

std::optional<int> PycnometerModeOf(int type) {
  switch (type) {
    case 1:
    case 2:
      return 1;
    case 3:
    case 6:
      return 2;
    case 4:
    case 5:
      return 0;
    case 7:
      return 3;
    default:
      return std::nullopt;
  }
}

std::optional<PycnometerLayout> pyncnometer_setup(int mode) {
  // Boxes not listed in show stay hidden, and those not listed in texts keep what the operator
  // typed. In modes 0 to 2 the red boxes are the ones the calculation fills; in mode 3 the red box
  // 4 is an input and the result goes to a property box.
  PycnometerLayout l;
  auto show = [&l](std::initializer_list<int> boxes) {
    for (int b : boxes) l.visible[size_t(b)] = true;
  };
  switch (mode) {
    case 0:
      l.caption = "Th.exp. from density at 2 T";
      show({0, 1, 2, 3, 8});
      l.red[8] = true;
      l.texts = {{8, " "}};
      break;
    case 1:
      l.caption = "Particle density from dispersion density";
      show({2, 4, 6, 10});
      l.red[4] = true;
      l.texts = {{4, " "}, {8, "2.5"}};
      break;
    case 2:
      l.caption = "Particle th.exp and density from dispersion density at two T";
      show({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
      l.red[4] = l.red[5] = l.red[9] = true;
      l.texts = {{4, " "}, {5, " "}, {9, " "}, {8, "2.5"}};
      break;
    case 3:
      l.caption = "Porosity from the particle density";
      show({2, 4});
      l.red[4] = true;
      l.texts = {{2, "1"}, {4, "1.8"}};
      break;
    default:
      return std::nullopt;
  }
  return l;
}

PycnometerResult pyncnometer(int mode, const std::array<QString, 11>& boxes, const QString& densityText) {
  auto in = [&boxes](int k) { return Input(boxes[size_t(k)]); };
  PycnometerResult r;
  switch (mode) {
    case 0: {
      const float t1 = in(0), t2 = in(1), rho1 = in(2), rho2 = in(3);
      if (!TemperaturesOk(t1, t2)) return Fail(kTemperature);
      if (!DensityInRange(rho1) || !DensityInRange(rho2) || !(rho1 >= rho2))
        return Fail(
            "density of liquid must be specified in g/cm.cu and is in the range from 0.5 to 20, density at T1 must be "
            "more than density at T2");
      // Expansion in units of 1E-4 per degree. Densities 1 and 0.99 at 20 and 30 degrees give
      // 0.0101 * 10000 / 10, about 10.1, and the density slope stored below is -0.001000.
      const auto beta = Single((double(rho1) / rho2 - 1) * 10000 / (double(t2) - t1));
      if (!beta || !(*beta >= 1 && *beta <= 20)) {
        r = Fail(kLiquidExpansion);
        // The failed result is shown as 0 in the frame, while the material's own properties are
        // left alone.
        r.boxes[8] = "0";
        return r;
      }
      r.boxes[8] = rt::Format(*beta, "0.0");
      r.properties["txtThermalExpansion"] = r.boxes[8];
      r.properties["txtV1(0)"] = rt::Format((double(rho2) - rho1) / (double(t2) - t1), "0.000000");
      return r;
    }
    case 1: {
      const float liquid = in(2), dispersion = in(6), percent = in(10);
      if (!DensityInRange(liquid) || !DensityInRange(dispersion)) return Fail(kLiquidDensity);
      if (!WeightFractionOk(percent)) return Fail(kWeightFraction);
      // The box holds percent and the mixture rule needs a fraction, so 10 becomes 0.1.
      const auto particle = ParticleDensity(double(percent) / 100, liquid, dispersion);
      if (!particle) return Fail(kNoSolution);
      r.boxes[4] = rt::Format(*particle, "###.##");
      r.properties["txtDensity"] = r.boxes[4];
      return r;
    }
    case 2: {
      const float t1 = in(0), t2 = in(1), liquid1 = in(2), dispersion1 = in(6), dispersion2 = in(7);
      const float percent = in(10), betaLiquid = in(8);
      if (!DensityInRange(liquid1) || !DensityInRange(dispersion1) || !DensityInRange(dispersion2))
        return Fail(kLiquidDensity);
      if (!WeightFractionOk(percent)) return Fail(kWeightFraction);
      if (!(betaLiquid >= 1 && betaLiquid <= 20)) {
        r = Fail(kLiquidExpansion);
        r.boxes[8] = "0";
        return r;
      }
      if (!TemperaturesOk(t1, t2)) return Fail(kTemperature);
      // The liquid's density at T2 is derived, not measured: density 1 with expansion 2.5 over 10
      // degrees gives 1 / 1.0025, about 0.9975.
      const auto liquid2 = Single(liquid1 / ((double(t2) - t1) * betaLiquid * 0.0001 + 1));
      const double w = double(percent) / 100;
      const auto p1 = ParticleDensity(w, liquid1, dispersion1);
      // Each temperature has its own liquid and dispersion density but the same weight fraction,
      // as heating does not change the masses.
      const auto p2 = liquid2 ? ParticleDensity(w, *liquid2, dispersion2) : std::nullopt;
      if (!p1 || !p2) return Fail(kNoSolution);
      // The same relation as in mode 0, now applied to the two particle densities. It uses the
      // unrounded values, not the box texts.
      const auto beta = Single((*p1 / *p2 - 1) * 10000 / (double(t2) - t1));
      if (!beta || *beta < 0) {
        r = Fail("th.expansion coefficient must be positive. You should verify input parameters.");
        r.boxes[9] = "0";
        return r;
      }
      r.boxes[4] = rt::Format(*p1, "###.###");
      r.boxes[5] = rt::Format(*p2, "###.###");
      r.properties["txtDensity"] = r.boxes[4];
      r.boxes[9] = rt::Format(*beta, "0.0");
      r.properties["txtThermalExpansion"] = r.boxes[9];
      r.properties["txtV1(0)"] = rt::Format((*p2 - *p1) / (double(t2) - t1), "0.000000");
      return r;
    }
    case 3: {
      // The solid's density comes from the material's density box, not from the frame.
      const float liquid = in(2), solid = Input(densityText), particle = in(4);
      if (!DensityInRange(liquid))
        return Fail("density of liquid must be specified in g/cm.cu and is in the range from 0.5 to 20");
      if (!DensityInRange(solid) || !DensityInRange(particle))
        return Fail(
            "density of particle and density of solid must be specified in g/cm.cu and is in the range from 0.5 to "
            "20");
      // Equal densities leave the porosity undefined: the order is refused as well.
      if (!(liquid <= particle && particle <= solid) || liquid == solid)
        return Fail("density of particle must be less then density of solid, and more then density of liquid");
      // The share of the span between liquid and solid that the particle falls short of the solid.
      // Liquid 1, particle 1.8 and solid 2.2 give 1 - 0.8 / 1.2, about 0.33. The order checked
      // above keeps it within 0 to 1.
      const auto phi = Single(1 - (double(particle) - liquid) / (double(solid) - liquid));
      if (!phi) return Fail("density of particle must be less then density of solid, and more then density of liquid");
      // The snapshot gets the full single value, the property box below only two decimals.
      r.porosity = *phi;
      r.properties["txtFractalNumber"] = rt::Format(*phi, "0.00");
      return r;
    }
    default:
      // An unknown mode gives an empty result without a message, so the caller changes nothing.
      return r;
  }
}

}  // namespace materials
