#include "state/calibration/HandOver.h"

namespace {

std::function<void()>& InstalledHandOver() {
  static std::function<void()> handOver;
  return handOver;
}

}  // namespace

void HandOverConstants() {
  if (InstalledHandOver()) InstalledHandOver()();
}

void SetConstantsHandOver(std::function<void()> handOver) { InstalledHandOver() = std::move(handOver); }
