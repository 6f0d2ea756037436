/*
 * Holds the step texts and the arithmetic of a two-point temperature calibration, without touching
 * a window. StepLayoutOf serves the instructions, TemperatureSteady judges the waits, and
 * CheckResponse followed by CheckOffset turns the readings into new constants with a verdict. The
 * functions keep no state between calls; the reading history belongs to the caller.
 */
#include "calibration/wizards/TempCalibration.h"

#include <cmath>

namespace tempcal {

const QString kCheckingText = QStringLiteral("Checking calibration, please wait.");
const QString kInputIncorrectText = QStringLiteral("Input data incorrect. Click on cancel and try calibration again");
const QString kResponseOutText = QStringLiteral(
    "Response of temperature probe is out of acceptable limits, either test data is incorrect or temperature probe "
    "is defective. Click on cancel and try calibration again");
const QString kOffsetOutText = QStringLiteral(
    "Offset of temperature probe is out of acceptable limits, either test data is incorrect or temperature probe "
    "is defective. Click on cancel and try calibration again");
const QString kSatisfactoryText = QStringLiteral(" Calibration was satisfactory, click on Save to save results");

// The table is built on the first call and lives until the program ends, so the returned pointer
// stays valid. Steps count from 1, the table from 0.
const StepLayout* StepLayoutOf(int step) {
  static const std::vector<StepLayout> steps = {
      {"Empty chamber. Fill chamber with hot water having measured temperature of 40 to 50 C. Make sure stirrer is "
       "on and working properly. Insert thermometer having 0.1 precision into sample. Make sure to immerse "
       "thermomemter to correct depth, typically 76 mm. Click on Next when ready.",
       true,
       true,
       false,
       true,
       {{"Label2", -1, false, {}}, {"TxtT", 1, false, {}}, {"TxtStd", 0, false, {}}, {"TxtStd", 1, false, {}}}},
      {"Please wait a moment till measured temperature is constant", false, false, {}, {}, {}},
      {"Please measure temperature of sample using lab thermometer. Record actual value for hot sample below. Click "
       "on Next when finished.",
       false,
       true,
       false,
       true,
       {{"TxtStd", 0, true, true}}},
      {"Empty chamber. Fill chamber with room temperature water (20-25C). Make sure stirrer is on and working "
       "properly. Insert thermometer having 0.1 precision into sample. Make sure to immerse thermomemter to correct "
       "depth, typically 76 mm. Click on Next when ready.",
       false,
       true,
       false,
       true,
       {{"Label2", -1, true, {}}, {"TxtT", 1, true, {}}, {"TxtStd", 0, {}, false}}},
      {"Please wait till measured tempeature is constant", false, false, {}, {}, {}},
      {"Please measure temperature of sample using lab thermometer. Record actual value for room temperature sample "
       "below. Click on Next when finished.",
       false,
       true,
       false,
       true,
       {{"TxtStd", 1, true, true}}},
  };
  if (step < 1 || step > int(steps.size())) return nullptr;
  return &steps[size_t(step - 1)];
}

bool TemperatureSteady(History& history, double reading) {
  // The comparison must come before the shift, which drops the oldest reading. With a history of
  // 40.02, 40.05, 40.12 a reading of 40.00 differs by 0.12 and is not steady; a second 40.00 is
  // compared with 40.05 and is.
  const bool steady = std::abs(reading - history[2]) < 0.1;
  history[2] = history[1];
  history[1] = history[0];
  history[0] = reading;
  return steady;
}

// Only the beginning counts: "-.5" and "21 C" pass, while "." and an empty text fail.
bool IsReading(const QString& text) {
  int i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
  if (i < text.size() && text[i] == u'.') ++i;
  return i < text.size() && text[i].isDigit();
}

ResponseCheck CheckResponse(double oldResponse, double measuredHot, double measuredRoom, double actualHot,
                            double actualRoom) {
  ResponseCheck c;
  const double dA = actualHot - actualRoom;
  // Written as a negated comparison so that a NaN difference is refused along with zero, before
  // the division.
  if (!(std::abs(dA) > 0)) {
    c.text = kInputIncorrectText;
    return c;
  }
  c.computed = true;
  // Multiplying by the old response undoes its scaling of the shown difference: 1.0 * (45 - 22) /
  // (44 - 21) leaves 1.0.
  c.response = oldResponse * (measuredHot - measuredRoom) / dA;
  c.accepted = c.response > 0.7 && c.response < 1.3;
  if (!c.accepted) c.text = kResponseOutText;
  return c;
}

OffsetCheck CheckOffset(double oldOffset, double shownRoom, double actualRoom) {
  // The limit applies to the whole new offset, not to its change: 1.5 + 22.4 - 21.9 gives 2.0 and
  // passes. Unlike CheckResponse, an accepted result carries a text as well.
  OffsetCheck c;
  c.offset = oldOffset + shownRoom - actualRoom;
  c.accepted = std::abs(c.offset) < 10;
  c.text = c.accepted ? kSatisfactoryText : kOffsetOutText;
  return c;
}

}  // namespace tempcal
