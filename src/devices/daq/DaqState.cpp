/*
 * Keeps the last library status and the nominal-pH switch for other code, and derives the board
 * family afresh from DaqRevision at each call.
 */
#include "devices/daq/DaqState.h"

#include "core/CoreState.h"

int16_t DaqLibraryStatus = 0;

namespace {
bool gNominalPh = false;
}  // namespace

void SetNominalPhReadings(bool on) { gNominalPh = on; }
bool NominalPhReadings() { return gNominalPh; }

QString DaqBoardKind() { return DaqRevision.left(1); }
bool DaqIsMeasurementComputing() { return DaqBoardKind() == QLatin1String("M"); }

void ResetDaqState() {
  DaqLibraryStatus = 0;
  gNominalPh = false;
}
