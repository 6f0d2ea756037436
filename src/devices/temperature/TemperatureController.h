#pragma once
// The temperature controller's computation apart from its window: the protocol as the
// controller loads it, the walk from one set point to the next, the status test and the
// row of the temperature history file.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "platform/SeqFile.h"

// Fields 1..12 of a protocol text (index 0 unused) as the controller splits it; a character
// after the twelfth comma raises Subscript out of range (9) before anything is kept.
QStringList ControllerProtocolFields(const QString& text);

// A number field as the controller converts it: empty reads 0, any other text must be a
// number (Type mismatch, 13, otherwise); whole numbers round half to even into 16 bits.
float ProtocolSingle(const QString& field);
int16_t ProtocolInteger(const QString& field);

// The set-point list of a protocol: `points` values from min to max, spaced by ratios when
// the scale is "Log", else by equal steps; one value holds min.
std::vector<float> SetPointList(float min, float max, int points, const QString& scale);
// The list's text of one set point ("##.#").
QString SetPointText(float value);

// One move to the next set point. `point` is 1-based; `hiIndex` and `loIndex` are the list
// indexes of the ends. At an end the walk turns and counts a sweep when its direction led
// towards that end.
struct SetPointMove {
  int point = 1;
  int sweep = 1;
  QString direction;
  bool sweepChanged = false;
  bool done = false;  // the new point is the final one on the last sweep
};
SetPointMove NextSetPoint(int point, int sweep, const QString& direction, int hiIndex, int loIndex, int finalPoint,
                          int numSweeps);

// The sample is at its set point: the error within the tolerance and the last change within
// the drift, both inclusive.
bool AtSetPoint(float errorC, float changeC, float toleranceC, float driftC);

// The value-axis half range of the error plot: the first set-point step with two or more
// set points, else 5.
float ErrorPlotHalfRange(const std::vector<float>& setPoints);

// One row of "TempHist.csv", written in the write form.
std::vector<rt::Item> TemperatureHistoryRow(const QDateTime& when, const QString& stepsAtSetPoint,
                                            const QString& dutyCycle, const QString& temperature, float errorC);
inline const QString kTemperatureHistoryFile = QStringLiteral("TempHist.csv");
