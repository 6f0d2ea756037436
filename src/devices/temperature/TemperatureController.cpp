/*
 * Splits a protocol text into fields, converts them to numbers, and builds the list of set points.
 * While a protocol runs, NextSetPoint decides the following point and sweep from the present ones,
 * and AtSetPoint tests a sample against the tolerance and drift. The functions keep no state, so
 * the caller holds the point, sweep and direction between calls.
 */
#include "devices/temperature/TemperatureController.h"

#include <cmath>

#include "core/NumericHelpers.h"
#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"

namespace {
constexpr int kControllerFields = 12;
}

QStringList ControllerProtocolFields(const QString& text) {
  QStringList fields(kControllerFields + 1);
  int field = 1;
  for (QChar c : text) {
    if (c == QLatin1Char(',')) {
      ++field;
      continue;
    }
    // The check stands after the comma branch, so a twelfth comma that ends the text passes and
    // only a character behind it raises.
    if (field > kControllerFields)
      rt::Raise(rt::ErrSubscript,
                QStringLiteral("The temperature protocol has more than %1 fields").arg(kControllerFields));
    fields[field] += c;
  }
  return fields;
}

float ProtocolSingle(const QString& field) { return field.isEmpty() ? 0.0f : rt::CSng(rt::CDblText(field)); }

int16_t ProtocolInteger(const QString& field) { return field.isEmpty() ? int16_t(0) : rt::CInt(rt::CDblText(field)); }

std::vector<float> SetPointList(float min, float max, int points, const QString& scale) {
  rt::Array<float> values;
  RedimSpacedArray(min, max, points, scale, values);
  std::vector<float> list;
  for (int i = 1; i <= points; ++i) list.push_back(values(i));
  return list;
}

QString SetPointText(float value) { return rt::Format(value, "##.#"); }

// The turn is decided before the step, so the move already uses the new direction. With three
// points, hiIndex 2 and loIndex 0, point 3 going "Incr" turns to "Decr", adds a sweep and moves to
// 2; point 1 going "Decr" turns and also moves to 2.
SetPointMove NextSetPoint(int point, int sweep, const QString& direction, int hiIndex, int loIndex, int finalPoint,
                          int numSweeps) {
  SetPointMove m{point, sweep, direction, false, false};
  if (point > hiIndex && direction == QLatin1String("Incr")) {
    m.direction = QStringLiteral("Decr");
    m.sweepChanged = true;
  } else if (point <= loIndex + 1 && direction == QLatin1String("Decr")) {
    m.direction = QStringLiteral("Incr");
    m.sweepChanged = true;
  }
  if (m.sweepChanged) ++m.sweep;
  m.point += m.direction == QLatin1String("Decr") ? -1 : 1;
  // Tests the point and sweep after the move, not the ones passed in.
  m.done = m.point == finalPoint && m.sweep >= numSweeps;
  return m;
}

bool AtSetPoint(float errorC, float changeC, float toleranceC, float driftC) {
  return std::fabs(errorC) <= toleranceC && std::fabs(changeC) <= driftC;
}

float ErrorPlotHalfRange(const std::vector<float>& setPoints) {
  return setPoints.size() >= 2 ? std::fabs(setPoints[1] - setPoints[0]) : 5.0f;
}

std::vector<rt::Item> TemperatureHistoryRow(const QDateTime& when, const QString& steps, const QString& duty,
                                            const QString& temperature, float errorC) {
  return {rt::Item(when), rt::Item(steps), rt::Item(duty), rt::Item(temperature),
          rt::Item(rt::Format(errorC, "#0.000"))};
}
