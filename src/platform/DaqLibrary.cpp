/*
 * Keeps one shared pointer for each board interface and hands out references to what it holds: the
 * absent library until an Install call replaces it, and the absent one again when null is
 * installed.
 */
#include "platform/DaqLibrary.h"

#include <QString>

#include "platform/RuntimeError.h"

namespace daq {

void AbsentDaqTools::Invoke(int, int16_t, int16_t, int16_t, int32_t) {
  // What the toolkit raises for a late-bound call on a control whose component is missing.
  rt::Raise(429, QStringLiteral("ActiveX component can't create object"));
}

namespace {
template <class T, class Absent>
std::shared_ptr<T>& slot() {
  // Built at the first call, so it is ready however early it is asked for. A reference taken from
  // it may not outlive the next install.
  static std::shared_ptr<T> s = std::make_shared<Absent>();
  return s;
}
}  // namespace

UniversalLibrary& Ul() { return *slot<UniversalLibrary, AbsentUniversalLibrary>(); }
NiDaq& Ni() { return *slot<NiDaq, AbsentNiDaq>(); }
DaqTools& Tools() { return *slot<DaqTools, AbsentDaqTools>(); }

void InstallUniversalLibrary(std::shared_ptr<UniversalLibrary> library) {
  slot<UniversalLibrary, AbsentUniversalLibrary>() =
      library ? std::move(library) : std::make_shared<AbsentUniversalLibrary>();
}
void InstallNiDaq(std::shared_ptr<NiDaq> library) {
  slot<NiDaq, AbsentNiDaq>() = library ? std::move(library) : std::make_shared<AbsentNiDaq>();
}
void InstallDaqTools(std::shared_ptr<DaqTools> tools) {
  slot<DaqTools, AbsentDaqTools>() = tools ? std::move(tools) : std::make_shared<AbsentDaqTools>();
}

}  // namespace daq
