/*
 * Keeps the one installed Dimension in a function-local static, built on first use and replaced
 * whole by Install.
 */
#include "devices/temperature/TemperatureDimension.h"

namespace tempdesign {

namespace {
Dimension& Stored() {
  static Dimension dimension;
  return dimension;
}
}  // namespace

void Install(Dimension dimension) { Stored() = std::move(dimension); }
const Dimension& Installed() { return Stored(); }

}  // namespace tempdesign
