#pragma once
// Module-level state of the data-acquisition board that other windows read.
#include <QString>
#include <cstdint>

// The status of the last Universal Library call, cut to 16 bits.
extern int16_t DaqLibraryStatus;

// The board family, from the first character of DaqRevision, case-sensitive: "M" a
// Measurement Computing board; any other text takes the National Instruments path.
QString DaqBoardKind();
bool DaqIsMeasurementComputing();

void ResetDaqState();
