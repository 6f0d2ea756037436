/*
 * Holds one shared row of 51 strings, redimensioned on reset.
 */
#include "state/run/TitDataRow.h"

rt::Array<QString> TitDataRow(0, 50);

void ResetTitDataRowState() { TitDataRow.redim(0, 50); }
