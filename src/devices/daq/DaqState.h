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

// While on, the reading shows the pH probe's nominal pH (response 1, no offset, no curvature)
// whatever IC(43..46) hold: the pH calibration reads the bare probe while the calibration in
// force stays in IC for every other reader and writer.
void SetNominalPhReadings(bool on);
bool NominalPhReadings();

void ResetDaqState();
