#include "main/MonitoringWiring.h"

#include "monitoring/frmzp.h"
#include "platform/NumberForms.h"
#include "run/frmSetAfterMeasurement.h"

namespace {

// Referring to the window loads it, hidden, when it is not loaded.
class MonitoringAdapter : public run::Monitoring {
 public:
  void Requery() override { ui::Forms::get<frmzp>().Requery(); }
  void RollOverAttenuation() override { ui::Forms::get<frmzp>().RollOverAttenuation(); }
};

}  // namespace

run::Monitoring& MonitoringSlot() {
  static MonitoringAdapter adapter;
  return adapter;
}
