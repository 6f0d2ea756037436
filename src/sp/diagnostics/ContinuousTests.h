#pragma once
// "Ref Chan Continuous Test" and "Signal Processor + RF Continuous Test": toggles that set
// the switches and the panel, reset the continuous-test window's record and press "Collect
// pulses", whose passes then measure, record and step the attenuator until stopped.
#include <QDateTime>
#include <QString>

class frmSignalProcessor;

void mnuTRefChanContinuous_Click(frmSignalProcessor& window);
void mnuTSPContinuous_Click(frmSignalProcessor& window);
void WireContinuousTests(frmSignalProcessor& window);

// "<prefix> - Started: " with the date, two blanks and the time.
QString ContinuousStartCaption(const QString& prefix, const QDateTime& when);
// The caption after a recording: its first 62 characters, "       Last Point: ", the date,
// two blanks and the time.
QString ContinuousLastPointCaption(const QString& caption, const QDateTime& when);
