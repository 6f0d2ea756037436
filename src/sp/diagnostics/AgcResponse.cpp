/*
 * Turns one pass of attenuator readings into a tab-separated table, mean level and phase
 * deviations from a reference number R, and a closing verdict. Numbers parses a reading into a
 * Row, TableText prints the rows, and AgcResponseReport works over the same 1-based row vector.
 * The relay test keeps R at 9 and judges rows by their level against row 9; other schedules search
 * for R and then compare the drive words of numbers whose level lies close to it. Text is appended
 * in display order, so moving a block moves its lines in the box.
 */
#include "sp/diagnostics/AgcResponse.h"

#include <cmath>
#include <optional>

#include "platform/NumberForms.h"

namespace {

constexpr QChar kTab = u'\t';
constexpr QChar kLf = u'\n';
constexpr int kRelayRows = 9;
constexpr int kRelays = 8;
constexpr double kRelayLimitDb = 2;
constexpr double kMaxAttHighDbm = -25;
constexpr double kMaxAttLowDbm = -35;

struct Row {
  double time, level, magn, phase, snr, agc, attErr, freq, cgDelay, attNo;
};

Row Numbers(const PanelReading& r) {
  return {double(r.seconds), rt::Val(r.level),  rt::Val(r.magnitude), rt::Val(r.phase),
          rt::Val(r.snr),    rt::Val(r.agc),    rt::Val(r.attErr),    FrequencyOfLo1(r.lo1),
          rt::Val(r.cgDelay), rt::Val(r.attNo)};
}

QString TableText(const std::vector<Row>& row, int rowCount) {
  QString text = QStringLiteral("Test\tTime\tFreq\tAttNo\tCGDelay\tLevel\tMagn\tPhase\tS/N\tAGC\tAttErr\n");
  for (int k = 1; k <= rowCount; ++k) {
    const Row& r = row[size_t(k)];
    const QString fields[] = {rt::Format(k, "#0"),          rt::Format(r.time, "##0"),    rt::Format(r.freq, "#00.0"),
                              rt::Format(r.attNo, "#0"),    rt::Format(r.cgDelay, "###.#"), rt::Format(r.level, "###.000"),
                              rt::Format(r.magn, "##0.00000"), rt::Format(r.phase, "###.000"), rt::Format(r.snr, "###.000"),
                              rt::Format(r.agc, "##0.000"), rt::Format(r.attErr, "##0.000")};
    QStringList line;
    for (const QString& f : fields) line << f;
    text += line.join(kTab) + kLf;
  }
  return text;
}

}  // namespace

// Takes 140 off the number in the text, so "200.5" gives 60.5. Printing the difference and reading
// it back leaves the value that its printed digits stand for.
double FrequencyOfLo1(const QString& lo1) { return rt::Val(rt::Str(rt::Val(lo1) - 140.0)); }

AgcReport AgcResponseReport(const std::vector<PanelReading>& readings, int scheduleIndex,
                            const std::function<uint16_t(int)>& drive) {
  AgcReport report;
  report.relayTest = scheduleIndex == kRelayScheduleIndex;
  // Row k is attenuator number k; row 0 stays empty.
  std::vector<Row> row(kAgcSteps + 1, Row{});
  // Missing readings leave zero rows, which still enter the table and the statistics; readings
  // past the thirteenth are ignored.
  for (int k = 1; k <= kAgcSteps && size_t(k) <= readings.size(); ++k) row[size_t(k)] = Numbers(readings[size_t(k - 1)]);
  auto L = [&](int k) { return row[size_t(k)].level; };
  auto P = [&](int k) { return row[size_t(k)].phase; };
  auto S = [&](int k) { return row[size_t(k)].snr; };

  report.text = TableText(row, report.relayTest ? kRelayRows : kAgcSteps);

  // R follows the first number with a positive attenuation error until the next one; each
  // number enters the statistics against the R in force when it is tested.
  int R = 9, positive = 0;
  const int width = report.relayTest ? kAgcSteps : 4;
  double levelSum = 0, phaseSum = 0;
  std::optional<double> minSnr;
  for (int k = 1; k <= kAgcSteps; ++k) {
    if (row[size_t(k)].attErr > 0) ++positive;
    // With positive errors first at 4 and next at 6, R is 4, then 5, and stays 5. Numbers 4 and 5
    // each count with a deviation of 0 from themselves, then 6, 7 and 8 count against 5, so
    // windowCount is 5. With no positive error R stays 9 and the window is 9 to 12.
    if (!report.relayTest && positive == 1) R = k;
    const int start = report.relayTest ? 1 : R;
    if (start <= k && k < start + width) {
      ++report.windowCount;
      levelSum += std::fabs(L(R) - L(k));
      double d = std::fabs(P(R) - P(k));
      // Takes the short way round the circle: phases 350 and 10 differ by 340, which becomes 20.
      if (d > 180) d = std::fabs(d - 360);
      phaseSum += d;
      // The smallest of the numbers below the reference's S/N, not merely the last of them.
      if (S(k) < S(R) && (!minSnr || S(k) < *minSnr)) minSnr = S(k);
    }
  }
  if (report.windowCount > 0) {
    levelSum /= report.windowCount;
    phaseSum /= report.windowCount;
  }
  report.reference = R;

  QString& t = report.text;
  t += kLf + QStringLiteral("Ref AttNo\t\t\t") + QString::number(R);
  t += kLf + QStringLiteral("Level, dbm\t\t") + rt::Format(L(R), "###.0");
  t += kLf + QStringLiteral("Level Variaton, db\t\t") + rt::Format(levelSum, "0.000");
  t += kLf + QStringLiteral("Phase, deg\t\t") + rt::Format(P(R), "###.0");
  t += kLf + QStringLiteral("Phase Variation, deg\t") + rt::Format(phaseSum, "##0.00");
  t += kLf + QStringLiteral("Ref S/N, db\t\t") + rt::Format(S(R), "#00.0");
  t += kLf + QStringLiteral("Min S/n, db\t\t") + (minSnr ? rt::Format(*minSnr, "#00.0") : QString());

  if (report.relayTest) {
    t += kLf;
    const double L9 = L(9);
    // A level of exactly -25 or -35 passes. These two messages leave defect unset; only the relay
    // verdicts below set it.
    if (L9 > kMaxAttHighDbm) t += QStringLiteral("Level at max attenuation too high. Check RF gain & 20 db pad");
    if (L9 < kMaxAttLowDbm) t += QStringLiteral("Level at max attenuation too low. Check RF gain & 20 db pad");
    for (int k = 1; k <= kRelayRows; ++k) {
      const double d = L9 - L(k);
      const QString n = QString::number(k);
      // With L9 at -30, a level of -27 gives d = -3 and "operates bad", while -33 gives 3 and
      // "releases bad". Exactly 2 dB either way passes, and row 9 compares with itself, so it gets
      // no verdict.
      if (d < -kRelayLimitDb) {
        t += kLf + QStringLiteral("Attenuator K") + n + QStringLiteral(" operates bad! Set Att# to ") + n +
             QStringLiteral(" and Check for +5 volts on pin 3 and +0.5 V on pin 5.");
        report.defect = true;
      }
      if (d > kRelayLimitDb) {
        t += kLf + QStringLiteral("Attenuator K") + n + QStringLiteral(" releases bad! Set Att# to ") + n +
             QStringLiteral(" and Check for short to gnd on pin 5.");
        report.defect = true;
      }
      // The first step is measured from row 9 to row 1, the others from the row before. Levels are
      // narrowed to float before the subtraction, not after.
      report.relaySteps.push_back(k == 1 ? float(L9) - float(L(1)) : float(L(k)) - float(L(k - 1)));
    }
    if (!report.defect) t += kLf + QStringLiteral("All attenuators test OK!");
    return report;
  }

  uint16_t andWord = 255, orWord = 0, toggle = 0;
  for (int k = R; k <= kAgcSteps; ++k) {
    // R differs from itself by 0, so toggle is set at least once. drive is called twice for a
    // number and must give the same word both times.
    if (std::fabs(L(R) - L(k)) < kRelayLimitDb) {
      andWord &= drive(k);
      orWord |= drive(k);
      toggle = uint16_t(andWord | uint16_t(~orWord));
    }
  }
  t += kLf + QStringLiteral("Working attenuators:") + kTab;
  // Leaves the bits that were seen both as 0 and as 1. Drive words 0x01 and 0x03 give AND 0x01 and
  // OR 0x03, so toggle is 0xFFFD, switching is 0x0002 and the digit 2 is printed.
  const uint16_t switching = uint16_t(~toggle);
  for (int j = 1; j <= kRelays; ++j)
    if (switching & (1u << (j - 1))) t += QString::number(j);
  return report;
}

QString RelayTestTitle(const QString& date, const QString& time) {
  return QStringLiteral("Test for Defective Attenuators    ") + date + QStringLiteral("   ") + time;
}

bool AgcShowsBox(const AgcReport& report, bool continuous, bool extraDisplay) {
  if (!continuous || !report.relayTest) return true;
  return report.defect && !extraDisplay;
}
