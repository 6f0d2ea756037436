/*
 * Defines the shared column lists and empties them on reset.
 */
#include "database/dataview/DataViewOwners.h"

namespace dataview {
std::array<QString, 7> CustomFormats;
}  // namespace dataview

void ResetDataViewOwners() { dataview::CustomFormats = {}; }
