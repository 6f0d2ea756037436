#pragma once
// The error number of the runtime error that `f` raises; 0 when it raises none. Header-only,
// so the platform tests, which link no fixture, use it too.
#include <functional>

#include "platform/RuntimeError.h"

inline int RaisedError(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::RuntimeError& e) {
    return e.number();
  }
  return 0;
}
