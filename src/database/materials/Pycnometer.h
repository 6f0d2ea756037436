#pragma once
// The pycnometer calculator: densities, thermal expansions and porosities from density
// measurements, by a mode that follows the material type. Plain values: the window hands in
// the eleven box texts and the density box, and applies what comes back.
#include <QMap>
#include <QString>
#include <array>
#include <optional>

namespace materials {

// The mode of a type (1, 2: 1; 3, 6: 2; 4, 5: 0; 7: 3); none for any other type, which
// leaves the mode as it was.
std::optional<int> PycnometerModeOf(int type);

struct PycnometerLayout {
  QString caption;
  std::array<bool, 11> visible{};
  std::array<bool, 11> red{};
  QMap<int, QString> texts;  // box index to the text it is set to
};
// The layout of a mode; none outside 0..3.
std::optional<PycnometerLayout> pyncnometer_setup(int mode);

struct PycnometerResult {
  std::optional<QString> message;  // the first failed check
  QMap<int, QString> boxes;        // frame boxes to set
  // Property boxes to set: "txtDensity", "txtV1(0)", "txtThermalExpansion", "txtFractalNumber".
  QMap<QString, QString> properties;
  std::optional<float> porosity;  // mode 3: the snapshot's porosity
};
// `boxes` are the texts of txtPyncnometer(0..10); `densityText` is the material's density box.
PycnometerResult pyncnometer(int mode, const std::array<QString, 11>& boxes, const QString& densityText);

}  // namespace materials
