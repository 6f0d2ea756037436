#include "state/calibration/HandOver.h"

#include <utility>

namespace {

ConstantsEditor*& InstalledEditor() {
  static ConstantsEditor* editor = nullptr;
  return editor;
}

}  // namespace

void HandOverConstants() {
  static NullConstantsEditor none;
  (InstalledEditor() ? *InstalledEditor() : none).handOverConstants();
}

ConstantsEditor* InstallConstantsEditor(ConstantsEditor* editor) { return std::exchange(InstalledEditor(), editor); }
