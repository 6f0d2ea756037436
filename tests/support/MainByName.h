#pragma once
// Tests name the main window's controls as an operator reads them.
#include <stdexcept>
#include <string>

#include "core/MainFace.h"

inline MainCtl Named(const QString& name) {
  if (const auto c = MainCtlNamed(name)) return *c;
  throw std::invalid_argument("no main-window control " + name.toStdString());
}
