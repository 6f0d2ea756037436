/*
 * Formats the readings of the time-response sweep as one tab-separated table. The label texts are
 * turned back into numbers with Val and given a fixed pattern per column, while the frequency is
 * worked out from the Lo1 text.
 */
#include "sp/diagnostics/TimeResponse.h"

#include <QStringList>

#include "platform/NumberForms.h"

QString TimeResponseText(const std::vector<PanelReading>& rows) {
  QString text = QStringLiteral("Test\tTime\tFreq\tAttNo\tCGDelay\tLevel\tMagn\tPhase\tS/N\tAGC\tAttErr\n");
  int i = 0;
  for (const PanelReading& r : rows) {
    // These eleven fields must keep the order of the header's columns. ++i comes first, so the
    // first row is numbered 1.
    const QStringList fields = {rt::Format(++i, "#0"),
                                rt::Format(double(r.seconds), "##0"),
                                rt::Format(FrequencyOfLo1(r.lo1), "#00.0"),
                                rt::Format(rt::Val(r.attNo), "#0"),
                                rt::Format(rt::Val(r.cgDelay), "###.#"),
                                rt::Format(rt::Val(r.level), "###.000"),
                                rt::Format(rt::Val(r.magnitude), "##0.00000"),
                                rt::Format(rt::Val(r.phase), "###.000"),
                                rt::Format(rt::Val(r.snr), "###.000"),
                                rt::Format(rt::Val(r.agc), "##0.000"),
                                rt::Format(rt::Val(r.attErr), "##0.000")};
    text += fields.join(u'\t') + u'\n';
  }
  return text;
}
