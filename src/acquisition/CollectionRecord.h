#pragma once
// The collection record (RFRecord, its layout in state/acquisition/CollectionSlots.h): the raw statistics of
// one collection of pulses (slots 0..16, from the DSP), what the caller notes with it (-1,
// -2) and the processed results (-16..-3), in single precision, and its rendering as the
// text of the engineering message boxes.
#include <QString>

#include "state/acquisition/CollectionSlots.h"

// Appends the record's lines to `Text` (what it held stays in front). Lines end in a line
// feed alone; each failed line is reported and left out.
void MakeRFMsgString(const RFRecord& rf, QString& Text);

// Kept for the shared-state reset; the collection record itself is never shared.
void ResetAcquisitionState();
