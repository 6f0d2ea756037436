#pragma once
// The computation of the two-point temperature probe calibration: what each step shows,
// when a reading counts as constant, and the check of the new response and offset with its
// strict limits. Values in, values out; the window reads its boxes around them.
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace tempcal {

// One control the step shows or hides, enables or disables; index -1 for a single control.
struct ControlChange {
  const char* name;
  int index;
  std::optional<bool> shown;
  std::optional<bool> enabled;
};

// What "Next" puts on the window at steps 1 to 6; an empty optional leaves it as it is.
struct StepLayout {
  QString text;
  bool blackLetters = false;
  std::optional<bool> next, save, cancel;
  std::vector<ControlChange> others;
};
// Steps 1..6; nothing for any other step.
const StepLayout* StepLayoutOf(int step);

// The last three readings of the waits, index 0 the newest. A reading is constant when it
// differs by less than 0.1 C from the one three ticks before; the history moves on either way.
using History = std::array<double, 3>;
bool TemperatureSteady(History& history, double reading);

// The texts of the check.
extern const QString kCheckingText;
extern const QString kInputIncorrectText;
extern const QString kResponseOutText;
extern const QString kOffsetOutText;
extern const QString kSatisfactoryText;

// The new response from the two measured and the two thermometer readings, in double; the
// shown difference scales with 1 / response. Rejected (with its red text) when the
// thermometer readings are equal or the response is not strictly inside 0.7..1.3.
struct ResponseCheck {
  bool accepted = false;
  bool computed = false;  // false when the thermometer readings were equal
  double response = 0;
  QString text;           // the red rejection, empty when accepted
};
// True when a thermometer box begins with a number (blanks skipped, a sign, digits or a point
// and a digit); text without one would read as 0 C.
bool IsReading(const QString& text);

ResponseCheck CheckResponse(double oldResponse, double measuredHot, double measuredRoom, double actualHot,
                            double actualRoom);

// The new offset once the new response is in force: the old offset plus the shown
// temperature less the thermometer's, rejected when it is 10 or more in magnitude.
struct OffsetCheck {
  bool accepted = false;
  double offset = 0;
  QString text;  // the satisfactory text or the red rejection
};
OffsetCheck CheckOffset(double oldOffset, double shownRoom, double actualRoom);

}  // namespace tempcal
