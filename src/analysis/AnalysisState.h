#pragma once
// What the analysis keeps for the other subsystems.
#include <QString>

// The analysis protocol in force, as text; each new measurement row stores it.
extern QString MyAnalysisString;

// The built-in analysis protocol: 45 comma-separated fields, the first two a single blank.
// Its window ends at 100 MHz, the spectrum reader's own top, so a grid's 100 MHz point is
// analysed; the record's F_high narrows it further.
inline const QString kBuiltInAnalysisString = QStringLiteral(
    " , ,False,1,3,5,10,50,75,90,95,99,0,0,0,0,3,100,0.001,1000,0.5,0.1,0.5,2,0.1,0.2,0,0,0,0,0,0,0,0,0,0,True,True,"
    "False,False,False,False,False,0,3");
// The start-up sets it to the built-in protocol.
extern QString DefaultAnalysisString;

void ResetAnalysisState();
