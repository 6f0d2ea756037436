#pragma once
// What the collection procedures keep per signal-processor window, and the pieces they
// share. Internal to the point measurement.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

class QAbstractButton;
class frmSignalProcessor;

// Values that live as long as the window (they survive from one press to the next).
struct CollectionWindowState {
  float LastAttErr = 0;         // attenuator error of the previous gain-search pass
  float LastPlottedLevel = 0;   // dBm, last point given to the continuous-test chart
  int32_t PassCount = 0;        // passes since a continuous test last stepped the attenuator
  QDateTime LastChartImageTime; // when the continuous-test chart was last written to "c_test"
};
CollectionWindowState& WindowState(frmSignalProcessor& w);

// One recording of a continuous-test pass in the continuous-test window's record (the
// point at the count: x the attenuator number, value the level), with its label, caption
// and page; more than ten minute boundaries after the last picture (or at the first
// recording) the record is written to "c_test" in the program folder.
void RecordContinuousPoint(float attNo, float levelDbm, const QDateTime& when, CollectionWindowState& state);

// A collect button while it works: caption "Wait!", italic, disabled; and back.
void SetBusy(QAbstractButton* button, bool busy, const QString& idleCaption);

// The gate-alignment follow-up of a point whose results stand in pc (GateAlign.cpp); it
// sets RepeatPoint in each of its steps that runs.
void RunPointFollowUp(frmSignalProcessor& w, bool& RepeatPoint);
