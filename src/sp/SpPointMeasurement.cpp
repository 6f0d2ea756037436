#include "sp/SpPointMeasurement.h"

#include <utility>

#include "sp/ApplyPoint.h"

namespace {

SpPointMeasurement*& Installed() {
  static SpPointMeasurement* measurement = nullptr;
  return measurement;
}

}  // namespace

PointSpec NullSpPointMeasurement::pointSpec() { return {}; }

SpPointMeasurement* InstallSpPointMeasurement(SpPointMeasurement* measurement) {
  return std::exchange(Installed(), measurement);
}

SpPointMeasurement& PointMeasurementAbove() {
  static NullSpPointMeasurement none;
  return Installed() ? *Installed() : none;
}
