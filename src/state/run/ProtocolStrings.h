#pragma once
// One protocol text per experiment dimension, slots 0..6 (the main window's OptProtocol
// index): 0 Measurement, 3 Chemistry I and 4 Protocol (titration protocols), 5 Temp.
// Each slot is replaced whole by whoever writes it.
#include <QString>

#include "platform/Array.h"

extern rt::Array<QString> ProtocolStrings;

// The measurement dimension's entry after every commit of the setup editor.
inline const QString kMeasurementProtocolEntry = QStringLiteral(",,,,,,");

void ResetProtocolStringsState();
