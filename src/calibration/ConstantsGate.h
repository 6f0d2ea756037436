#pragma once
// The one way a calibration saves the constants it computed. The rows it changes pass the
// constants editor's own limit check (the table's limits, single precision) and must be
// finite numbers; only then is "IC.dat" written whole, from a copy of IC with the new rows,
// and only a file written whole puts them into IC. A refusal or a failed write leaves IC and
// the file as they were, so the constants in memory are always those on disk.
#include <QString>
#include <cmath>
#include <limits>
#include <vector>

namespace icgate {

// A constant a calibration would set. A value computed from a step that failed is NaN.
struct Change {
  int index = 0;
  double value = 0;
};

inline constexpr double kFailed = std::numeric_limits<double>::quiet_NaN();

// The operator's message for the first change the check refuses (naming the constant, its
// value and its limits); empty when every change passes.
QString Refusal(const std::vector<Change>& changes);

enum class Outcome { Saved, Refused, NotWritten };
// Checks the changes (a refusal shows its message, titled `title`), writes "IC.dat" whole
// and then puts the changes into IC. A failed write is reported with the window's name and
// `procedure`, step text "IC.dat".
Outcome Save(const std::vector<Change>& changes, const QString& window, const QString& procedure,
             const QString& title = {});

// Shows the refusal of `changes`, if any, titled `title`; true when they pass.
bool Check(const std::vector<Change>& changes, const QString& title = {});

}  // namespace icgate
