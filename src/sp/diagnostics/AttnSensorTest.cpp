/*
 * Steps single-bit words through SetSensorAttn, one guarded statement at a time, then replaces the
 * status line with a completion message.
 */
#include "sp/diagnostics/AttnSensorTest.h"

#include "core/ErrorReport.h"
#include "core/Services.h"
#include "sp/Attenuators.h"
#include "sp/SpState.h"

void AttnSensorTest() {
  const QString proc = QStringLiteral("AttnSensorTest");
  auto step = [&](const std::function<void()>& f) { Step(kSpObjectName, proc, f); };
  constexpr int16_t kWholeWord = -1;
  for (int i = 0; i <= 8; ++i) {
    step([&] { SetSensorAttn(int16_t(1 << i), kWholeWord); });
    step([] { WaitTicks(6); });
  }
  // The cast gives -32768, whose only set bit is bit 15; no wait follows this word.
  step([] { SetSensorAttn(int16_t(0x8000), kWholeWord); });
  step([] { ClearSpStatusLine(); });
  step([] { PrintSpStatusLine(QStringLiteral("   Test of Interface Mux now complete!")); });
}
