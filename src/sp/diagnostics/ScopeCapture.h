#pragma once
// The oscilloscope's arithmetic: the points of a sweep from its settings, the settings the
// set-up window may take, and the lines of the signal-time file.
#include <QPointF>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "platform/SeqFile.h"
#include "sp/SpState.h"

// n = display time \ resolution, none for a resolution of 0 or less.
int ScopePointCount(const ScopeSettingsRecord& s);
// The conversion-gate delay of point i (1..n).
int ScopePointDelay(const ScopeSettingsRecord& s, int i);

// The set-up window's three list texts as settings: each number rounded half to even. A
// value outside 16 bits, a resolution of 0 or less, or a display time below the resolution
// is refused with the message that names the setting; nothing is taken then.
struct ScopeSettingsChoice {
  std::optional<ScopeSettingsRecord> settings;
  QString refusal;
};
ScopeSettingsChoice ReadScopeSettings(const std::array<QString, 3>& texts);
// The lists' labels, index 0..2.
extern const std::array<const char*, 3> kScopeSettingLabels;

// "signal_time.csv": the header and every odd one (1, 3, 5, ...) of the time plot's
// written points, x the whole seconds and the value the magnitude.
std::vector<std::vector<rt::Item>> SignalTimeLines(const std::vector<QPointF>& written);
