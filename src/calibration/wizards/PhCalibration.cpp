/*
 * Supplies the pH of standard buffers at a given temperature and turns pairs of buffer and
 * measured pH into a probe calibration. Both jobs go through the same least-squares polynomial
 * fit: one over a buffer's temperature table, the other over the operator's rows, with pH counted
 * from 7. Tables are fixed, and each calculation uses its own arrays, so calls leave nothing
 * behind for one another.
 */
#include "calibration/wizards/PhCalibration.h"

#include <cmath>
#include <map>

#include "core/LsqFit.h"
#include "platform/NumberForms.h"

namespace phcal {

// Except for "Other", each entry must match a key in FindBufferTable letter for letter; an entry
// without a table gets pH 0 from BufferpH.
const QStringList& BufferEntries() {
  static const QStringList entries = {
      "pH 1.094 HCl",        "pH 1.679 Oxalate",   "pH 3.557 Tartrate", "pH 3.776 Citrate", "pH 4.005 Phthalate",
      "pH 4.650 Acetate",    "pH 6.865 Phosphate", "pH 7.000 Phosphate", "pH 7.413 Phosphate", "pH 7.699 Tris",
      "pH 9 Buffer",         "pH 9.180 Borate",    "pH 10.012 Carbonate", "pH 12.454 Ca(OH)2", "Other"};
  return entries;
}

// The pointer leads into a static map, so it stays valid after the call; null means the entry has
// no table. Within a table the two lists pair by position and must be equally long.
const BufferTable* FindBufferTable(const QString& entry) {
  static const std::vector<double> kEvery5 = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
  static const std::map<QString, BufferTable> tables = {
      {"pH 1.094 HCl", {kEvery5, {1.082, 1.085, 1.087, 1.089, 1.091, 1.094, 1.096, 1.098, 1.101, 1.103, 1.106}}},
      {"pH 1.679 Oxalate", {kEvery5, {1.666, 1.668, 1.670, 1.672, 1.675, 1.679, 1.683, 1.688, 1.694, 1.700, 1.707}}},
      {"pH 3.557 Tartrate", {{25, 30, 35, 40, 45, 50}, {3.557, 3.552, 3.549, 3.547, 3.547, 3.549}}},
      {"pH 3.776 Citrate", {kEvery5, {3.863, 3.840, 3.820, 3.803, 3.788, 3.776, 3.766, 3.759, 3.754, 3.750, 3.749}}},
      {"pH 4.005 Phthalate", {kEvery5, {4.000, 3.998, 3.997, 3.998, 4.001, 4.005, 4.011, 4.018, 4.027, 4.038, 4.050}}},
      {"pH 4.650 Acetate", {kEvery5, {4.667, 4.660, 4.655, 4.652, 4.650, 4.650, 4.652, 4.655, 4.659, 4.666, 4.673}}},
      {"pH 6.865 Phosphate", {kEvery5, {6.984, 6.951, 6.923, 6.900, 6.881, 6.865, 6.853, 6.844, 6.838, 6.834, 6.833}}},
      {"pH 7.000 Phosphate", {kEvery5, {7.118, 7.087, 7.059, 7.036, 7.016, 7.000, 6.987, 6.977, 6.970, 6.965, 6.964}}},
      {"pH 7.413 Phosphate", {kEvery5, {7.534, 7.500, 7.472, 7.448, 7.429, 7.413, 7.400, 7.389, 7.380, 7.373, 7.367}}},
      {"pH 7.699 Tris", {kEvery5, {8.471, 8.303, 8.142, 7.988, 7.840, 7.699, 7.563, 7.433, 7.307, 7.186, 7.070}}},
      {"pH 9 Buffer",
       {{0, 5, 10, 15, 20, 25, 30, 38, 40, 50, 60}, {9.27, 9.18, 9.13, 9.08, 9.04, 9.00, 8.96, 8.91, 8.90, 8.84, 8.79}}},
      {"pH 9.180 Borate", {kEvery5, {9.464, 9.395, 9.332, 9.276, 9.225, 9.180, 9.139, 9.102, 9.068, 9.038, 9.010}}},
      {"pH 10.012 Carbonate",
       {kEvery5, {10.317, 10.245, 10.179, 10.118, 10.062, 10.012, 9.966, 9.925, 9.889, 9.857, 9.828}}},
      {"pH 12.454 Ca(OH)2",
       {kEvery5, {13.424, 13.207, 13.003, 12.810, 12.627, 12.454, 12.289, 12.133, 11.984, 11.841, 11.705}}},
  };
  const auto it = tables.find(entry);
  return it == tables.end() ? nullptr : &it->second;
}

// The polynomial is evaluated at the temperature as given, with no limit to the table's range, so
// a value outside it is extrapolated.
float BufferpH(const QString& entry, float temperatureC) {
  const BufferTable* table = FindBufferTable(entry);
  if (!table) return 0;
  const int n = int(table->temperatureC.size());
  // Arrays of this use alone: the shared work arrays hold nothing from one use to the next.
  rt::Array<double> x(1, n), y(1, n), coef(1, 6);
  for (int i = 1; i <= n; ++i) {
    x(i) = table->temperatureC[size_t(i - 1)];
    y(i) = table->pH[size_t(i - 1)];
  }
  // Degree 5 needs six coefficients and at least six points; the tartrate table, starting at 25,
  // has just six.
  int16_t degree = 5;
  double sigma = 0;
  LsqPolyFit(int16_t(n), x, y, degree, sigma, coef);
  const double t = double(temperatureC);
  double value = 0;
  // Nested multiplication from the highest power down: coef(k) belongs to t^(k-1), so at 0 degrees
  // the result is coef(1).
  for (int k = 6; k >= 1; --k) value = value * t + coef(k);
  return float(value);
}

PhCalibration ComputeCalibration(const std::vector<PhRow>& rows) {
  PhCalibration r;
  rt::Array<double> x(1, int(std::max<size_t>(rows.size(), 1))), y(1, int(std::max<size_t>(rows.size(), 1)));
  int n = 0;
  for (const PhRow& row : rows) {
    // A row lacking either value is skipped and n does not advance, so the points stay contiguous
    // from 1.
    if (row.bufferpH.isEmpty() || row.measuredpH.isEmpty()) continue;
    ++n;
    // Buffer pH is the fitted y and measured pH the x, so the polynomial converts a reading into
    // true pH. Counting from 7 makes the constant term the correction at a reading of 7.
    y(n) = rt::Val(row.bufferpH) - 7;
    x(n) = rt::Val(row.measuredpH) - 7;
  }
  r.points = n;
  rt::Array<double> coef(1, 4);
  int16_t fitted = 3;
  double sigma = 0;
  LsqPolyFit(int16_t(n), x, y, fitted, sigma, coef);
  // The fit reports the degree as it stands for up to two points and when it makes no fit
  // (every x or every y 0), and the number of coefficients after a general fit.
  bool allX = true, allY = true;
  for (int i = 1; i <= n; ++i) {
    if (std::fabs(x(i)) > 1e-35) allX = false;
    if (std::fabs(y(i)) > 1e-35) allY = false;
  }
  if (n <= 0) r.degree = -1;
  else if (n == 1) r.degree = 0;
  else if (n == 2) r.degree = 1;
  else if (allX || allY) r.degree = std::min(3, n - 1);
  else r.degree = fitted - 1;
  const int d = r.degree;

  if (n == 1) {
    // One point gives only a shift: buffer 4.005 read as 4.105 yields -0.100.
    r.offset = float(y(1) - x(1));
    r.offsetText = rt::Format(double(r.offset), "#0.000");
  } else if (n >= 2) {
    r.offset = float(coef(1));
    r.offsetText = rt::Format(double(r.offset), "#0.000");
  }
  // Response is the inverse slope, measured change per true change: a slope of 1.25 gives 0.8. A
  // slope near zero would make it huge or undefined, so the response then keeps its initial value
  // and text.
  if (d >= 1 && std::fabs(coef(2)) > 0.0001) {
    r.response = float(1.0 / coef(2));
    r.responseText = rt::Format(double(r.response), "0.000");
  }
  if (d >= 2) {
    r.second = float(coef(3));
    r.secondText = rt::Format(double(r.second), "#0.0000");
  }
  if (d == 3) {
    r.third = float(coef(4));
    r.thirdText = rt::Format(double(r.third), "#0.0000");
  }
  // Each pair holds the buffer pH and the raw reading's error before correction: buffer 4.005 read
  // as 4.105 gives 4.005 and 0.100.
  for (int i = 1; i <= n; ++i) r.errors.emplace_back(y(i) + 7, x(i) - y(i));
  return r;
}

}  // namespace phcal
