#pragma once
// "*AGC Response": the thirteen attenuator numbers' readings turned into the report, and,
// under schedule 4, the verdict on the relays K1..K8 and the level steps for GraRelay;
// under the other schedules the relays that switch among the numbers near the reference.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "sp/diagnostics/PanelReading.h"

inline constexpr int kAgcSteps = 13;
// cmbAttSchedule's list index of schedule 4, the relay test's.
inline constexpr int kRelayScheduleIndex = 3;

struct AgcReport {
  QString text;
  bool relayTest = false;  // schedule 4
  bool defect = false;     // a relay judged bad
  int reference = 9;       // R
  int windowCount = 0;
  // Schedule 4: the level step at attenuator numbers 1..9, for GraRelay's x = 1..9.
  std::vector<float> relaySteps;
};

// `rows` holds attenuator numbers 1..13 in order; `drive` gives AttenControl(k).Drive.
AgcReport AgcResponseReport(const std::vector<PanelReading>& rows, int scheduleIndex,
                            const std::function<uint16_t(int)>& drive);
// The result box's title under schedule 4, for the date and time given as text.
QString RelayTestTitle(const QString& date, const QString& time);
// Whether a pass shows its box: always, unless the passes run continuously, where a relay
// test shows one only for a defect and without the extra display.
bool AgcShowsBox(const AgcReport& report, bool continuous, bool extraDisplay);
