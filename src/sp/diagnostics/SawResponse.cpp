/*
 * Works out the rejection on both sides of a pass band and the ripple within it, and sets them
 * below a tab-separated table of the steps. Each reading is first reduced to a single-precision
 * Record, and both the figures and the table are taken from these records. A step's position alone
 * decides which figure it enters; its offset frequency is only printed, so the rows must arrive in
 * step order.
 */
#include "sp/diagnostics/SawResponse.h"

#include <QStringList>
#include <algorithm>

#include "platform/NumberForms.h"

namespace {

// Steps 8 to 14 count as the pass band for the ripple. The reference step 10, from which both
// rejections are measured, lies inside it.
constexpr int kRippleFirst = 8, kRippleLast = 14;
constexpr int kReferenceStep = 10;

// One step's record, single precision as it is kept.
struct Record {
  // ToRecord fills these by position, and as all are floats, a changed order here would compile
  // and silently mix up the columns.
  float time, foff, attNo, cgDelay, level, magn, phase, snr, agc, attErr;
};

// The offset is the Lo2 number less 140, subtracted in double precision before the cast: "140.5"
// gives 0.5.
Record ToRecord(const PanelReading& r) {
  auto sng = [](double v) { return float(v); };
  return {sng(double(r.seconds)),  sng(rt::Val(r.lo2) - 140.0), sng(rt::Val(r.attNo)), sng(rt::Val(r.cgDelay)),
          sng(rt::Val(r.level)),   sng(rt::Val(r.magnitude)),   sng(rt::Val(r.phase)), sng(rt::Val(r.snr)),
          sng(rt::Val(r.agc)),     sng(rt::Val(r.attErr))};
}

}  // namespace

SawReport SawFilterReport(const std::vector<PanelReading>& rows) {
  // Slot 0 is unused so that indices equal step numbers. Steps without a row keep zeros, which are
  // printed and enter the figures; rows after the 21st are ignored.
  std::vector<Record> step(kSawSteps + 1, Record{});
  for (int i = 1; i <= kSawSteps && size_t(i) <= rows.size(); ++i) step[size_t(i)] = ToRecord(rows[size_t(i - 1)]);
  float highest = -200, lowest = 200;
  for (int i = kRippleFirst; i <= kRippleLast; ++i) {
    const float level = step[size_t(i)].level;
    if (level > highest) highest = level;
    if (level < lowest) lowest = level;
  }
  auto L = [&](int i) { return step[size_t(i)].level; };
  SawReport report;
  // The mean of the three outermost levels less the reference: -50, -48 and -46 against -3 give
  // -48 + 3 = -45, so a side that is damped shows a negative number.
  report.rejectionLowDb = (L(1) + L(2) + L(3)) / 3 - L(kReferenceStep);
  report.rejectionHighDb = (L(19) + L(20) + L(21)) / 3 - L(kReferenceStep);
  report.rippleDb = highest - lowest;

  QString& t = report.text;
  t = QStringLiteral("Test\tTime\tFoff\tAttNo\tCGDelay\tLevel\tMagn\tPhase\tS/N\tAGC\tAttErr\n");
  for (int i = 1; i <= kSawSteps; ++i) {
    const Record& r = step[size_t(i)];
    const QStringList fields = {rt::Format(i, "#0"),          rt::Format(r.time, "##0"),
                                rt::Format(r.foff, "#00.0"),  rt::Format(r.attNo, "#0"),
                                rt::Format(r.cgDelay, "###.#"), rt::Format(r.level, "###.0"),
                                rt::Format(r.magn, "##0.00000"), rt::Format(r.phase, "###.0"),
                                rt::Format(r.snr, "###.0"),   rt::Format(r.agc, "##0.0"),
                                rt::Format(r.attErr, "##0.0")};
    t += fields.join(u'\t') + u'\n';
  }
  t += QStringLiteral("\nData Analysis\n\n");
  t += QStringLiteral("Rejection Low, db\t\t") + rt::Format(report.rejectionLowDb, "##0.0") + u'\n';
  t += QStringLiteral("Passband ripple,db\t\t") + rt::Format(report.rippleDb, "#0.00") + u'\n';
  t += QStringLiteral("Rejection Hi, db\t\t") + rt::Format(report.rejectionHighDb, "##0.0");
  return report;
}
