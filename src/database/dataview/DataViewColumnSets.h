#pragma once
// What the Data View keeps while the program runs: the seven column lists of its column
// sets (0 the ticked built-in sets, 1 to 6 the custom sets), which the spreadsheet export
// also reads.
#include <QString>
#include <array>

namespace dataview {
extern std::array<QString, 7> CustomFormats;
}  // namespace dataview

void ResetDataViewOwners();
