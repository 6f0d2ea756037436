/*
 * Holds the protocol texts; reset redimensions the array to slots 0..6.
 */
#include "state/run/ProtocolStrings.h"

rt::Array<QString> ProtocolStrings(0, 6);

void ResetProtocolStringsState() { ProtocolStrings.redim(0, 6); }
