#pragma once
// The row of the titration data file, items 0..50: the measurement record writer fills the
// items it takes from the stored measurement, the experiment loop the others, and the loop
// writes items 1..33.
#include <QString>

#include "platform/Array.h"

extern rt::Array<QString> TitDataRow;

void ResetTitDataRowState();
