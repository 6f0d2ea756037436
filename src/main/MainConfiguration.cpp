#include "main/MainConfiguration.h"

#include <utility>

#include "main/frmExpProt.h"

namespace {

MainConfiguration*& Installed() {
  static MainConfiguration* configuration = nullptr;
  return configuration;
}

class LoadedMainConfiguration final : public MainConfiguration {
 public:
  void configureForm() override { RunMainConfigureForm(); }
};

}  // namespace

MainConfiguration* InstallMainConfiguration(MainConfiguration* configuration) {
  // The pointer is not owned: the object must outlive its installation, and a caller can reinstall
  // the returned one afterwards.
  return std::exchange(Installed(), configuration);
}

MainConfiguration& InstalledMainConfiguration() {
  static NullMainConfiguration none;
  return Installed() ? *Installed() : none;
}

MainConfiguration& TheMainConfiguration() {
  static LoadedMainConfiguration configuration;
  return configuration;
}
