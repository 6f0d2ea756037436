/*
 * Works out which gate delays a sweep visits, checks the texts its settings come from, and picks
 * the points for the signal-time file. Settings that ReadScopeSettings accepts give at least one
 * point; ScopePointCount still checks for itself, since it takes any record.
 */
#include "sp/diagnostics/ScopeCapture.h"

#include <cstdint>
#include <limits>

#include "platform/NumberForms.h"

// The order is shared with the texts and with the values in ReadScopeSettings: 0 resolution, 1
// delay, 2 display time.
const std::array<const char*, 3> kScopeSettingLabels = {"Resolution, 100 ns", "Delay, 100 ns",
                                                        "Display time, 100 ns"};

int ScopePointCount(const ScopeSettingsRecord& s) {
  if (s.Resolution <= 0 || s.DisplayTime <= 0) return 0;
  // The division drops the remainder: a display time of 1000 at a resolution of 300 gives 3
  // points.
  return s.DisplayTime / s.Resolution;
}

// Point 1 lies on the delay itself: with delay 50 and resolution 10, point 3 is at 70.
int ScopePointDelay(const ScopeSettingsRecord& s, int i) { return s.Delay + (i - 1) * s.Resolution; }

ScopeSettingsChoice ReadScopeSettings(const std::array<QString, 3>& texts) {
  ScopeSettingsChoice choice;
  std::array<int16_t, 3> v{};
  for (size_t k = 0; k < texts.size(); ++k) {
    // Rounding comes before the range test, so 32767.4 passes as 32767 and 32767.6 is refused. The
    // test is made on the double because casting a value that does not fit is undefined.
    const double rounded = rt::RoundHalfEven(rt::Val(texts[k]));
    if (rounded < std::numeric_limits<int16_t>::min() || rounded > std::numeric_limits<int16_t>::max()) {
      choice.refusal = QStringLiteral("%1 must be a number from -32768 to 32767").arg(kScopeSettingLabels[k]);
      return choice;
    }
    v[k] = int16_t(rounded);
  }
  if (v[0] <= 0) {
    choice.refusal = QStringLiteral("%1 must be 1 or more").arg(kScopeSettingLabels[0]);
    return choice;
  }
  if (v[2] < v[0]) {
    choice.refusal = QStringLiteral("%1 must be at least the resolution").arg(kScopeSettingLabels[2]);
    return choice;
  }
  choice.settings = ScopeSettingsRecord{v[0], v[1], v[2]};
  return choice;
}

std::vector<std::vector<rt::Item>> SignalTimeLines(const std::vector<QPointF>& written) {
  std::vector<std::vector<rt::Item>> lines;
  lines.push_back({"time point", "Magnitude, V"});
  for (size_t i = 0; i < written.size(); i += 2) lines.push_back({rt::Item(written[i].x()), rt::Item(written[i].y())});
  return lines;
}
