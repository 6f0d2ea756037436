#pragma once
// Storing the instrument constants at the end of a gap calibration, as the constants
// editor's Save does: when every constant lies within its limits, "IC.dat" is written;
// otherwise nothing is written and the operator corrects and saves the constants in the
// editor.
#include <QString>
#include <functional>
#include <vector>

// The constants (index) that lie outside the limits of the constants table.
std::vector<int> ConstantsOutsideLimits();

enum class StoreOutcome { Written, OutsideLimits };
// Writes "IC.dat" when every constant is within its limits (raises as WriteICFile when the
// write fails); otherwise shows the constants editor through its hook, or, while there is
// none, tells the operator which constants are out of range.
StoreOutcome StoreInstrumentConstants();

// Shows the constants editor for the operator to correct and save by hand.
void SetConstantsEditorHook(std::function<void()> hook);

inline const QString kConstantsOutsideLimitsText = QStringLiteral(
    "The instrument constants were not saved, because these lie outside their limits: %1. Correct them in the "
    "instrument constants editor and save them there.");
