// The reports of the signal chain's sweeps as plain computations: the AGC response and
// relay test, the SAW filter, the frequency and time responses, the oscilloscope's points,
// settings and signal-time lines, and the simulated SAW filter's shape.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/NumberForms.h"
#include "sim/SimSweeps.h"
#include "sp/diagnostics/AgcResponse.h"
#include "sp/diagnostics/FrequencyResponse.h"
#include "sp/diagnostics/SawResponse.h"
#include "sp/diagnostics/ScopeCapture.h"
#include "sp/diagnostics/TimeResponse.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Thirteen readings at 3 MHz (Lo1 143), CG delay 113, attenuator numbers 1..13, the given
// levels (default -30), errors (default -1) and S/N (default 40).
struct AgcCase {
  std::map<int, double> level, attErr, snr, phase;
};
std::vector<PanelReading> AgcRows(const AgcCase& c) {
  std::vector<PanelReading> rows;
  for (int k = 1; k <= 13; ++k) {
    auto at = [k](const std::map<int, double>& m, double fallback) {
      const auto it = m.find(k);
      return it == m.end() ? fallback : it->second;
    };
    PanelReading r;
    r.seconds = k - 1;
    r.level = rt::Format(at(c.level, -30), "###.000");
    r.magnitude = "  .123456";
    r.phase = rt::Format(at(c.phase, 45), "###.000");
    r.snr = rt::Format(at(c.snr, 40), "###.000");
    r.agc = ".500";
    r.attErr = rt::Format(at(c.attErr, -1), "###.000");
    r.lo1 = "143";
    r.lo2 = "140.0";
    r.attNo = QString::number(k);
    r.cgDelay = "113";
    rows.push_back(r);
  }
  return rows;
}

// The drive words of schedules 1 and 4.
uint16_t Schedule1(int k) {
  static const uint16_t d[] = {0, 16, 32, 48, 52, 56, 60, 61, 62, 63, 127, 191, 255};
  return d[k - 1];
}
uint16_t Schedule4(int k) {
  static const uint16_t d[] = {254, 253, 251, 247, 239, 223, 191, 127, 255, 255, 255, 255, 255};
  return d[k - 1];
}

QString Line(const QString& text, const QString& start) {
  for (const QString& l : text.split('\n'))
    if (l.startsWith(start)) return l;
  return QStringLiteral("<none>");
}

TEST(AgcResponseReport, ScheduleFourHealthyGivesTheWholeText) {
  const AgcReport r = AgcResponseReport(AgcRows({}), kRelayScheduleIndex, Schedule4);
  QString expected = "Test\tTime\tFreq\tAttNo\tCGDelay\tLevel\tMagn\tPhase\tS/N\tAGC\tAttErr\n";
  for (int k = 1; k <= 9; ++k)
    expected += QStringLiteral("%1\t%2\t03.0\t%1\t113.\t-30.000\t0.12346\t45.000\t40.000\t0.500\t-1.000\n")
                    .arg(k)
                    .arg(k - 1);
  expected +=
      "\nRef AttNo\t\t\t9\nLevel, dbm\t\t-30.0\nLevel Variaton, db\t\t0.000\nPhase, deg\t\t45.0\n"
      "Phase Variation, deg\t0.00\nRef S/N, db\t\t40.0\nMin S/n, db\t\t\n\nAll attenuators test OK!";
  EXPECT_EQ(r.text, expected);
  EXPECT_TRUE(r.relayTest);
  EXPECT_FALSE(r.defect);
  EXPECT_EQ(r.reference, 9);
  EXPECT_EQ(r.windowCount, 13);
  EXPECT_EQ(r.relaySteps, std::vector<float>(9, 0.0f));
}

TEST(AgcResponseReport, ScheduleFourVerdicts) {
  struct Case {
    const char* what;
    AgcCase rows;
    QString tail;  // what follows the "Min S/n" line
    bool defect;
  };
  const QString k3Releases = "\nAttenuator K3 releases bad! Set Att# to 3 and Check for short to gnd on pin 5.";
  const Case cases[] = {
      {"L9 at -25 and -35 exactly: strict", {{{9, -25}, {1, -25}, {2, -25}, {3, -25}, {4, -25}, {5, -25}, {6, -25}, {7, -25}, {8, -25}}}, "\n\nAll attenuators test OK!", false},
      {"-35", {{{9, -35}, {1, -35}, {2, -35}, {3, -35}, {4, -35}, {5, -35}, {6, -35}, {7, -35}, {8, -35}}}, "\n\nAll attenuators test OK!", false},
      {"too high", {{{9, -24.5}, {1, -24.5}, {2, -24.5}, {3, -24.5}, {4, -24.5}, {5, -24.5}, {6, -24.5}, {7, -24.5}, {8, -24.5}}},
       "\nLevel at max attenuation too high. Check RF gain & 20 db pad\nAll attenuators test OK!", false},
      {"too low", {{{9, -36}, {1, -36}, {2, -36}, {3, -36}, {4, -36}, {5, -36}, {6, -36}, {7, -36}, {8, -36}}},
       "\nLevel at max attenuation too low. Check RF gain & 20 db pad\nAll attenuators test OK!", false},
      {"a difference of exactly 2 either way: strict", {{{4, -32}, {6, -28}}}, "\n\nAll attenuators test OK!", false},
      {"high, and K3 does not release", {{{9, -20}, {1, -20}, {2, -20}, {3, -28}, {4, -20}, {5, -20}, {6, -20}, {7, -20}, {8, -20}}},
       "\nLevel at max attenuation too high. Check RF gain & 20 db pad" + k3Releases, true},
      {"a strong pad: the level at k more than 2 dB above", {{{5, -27.5}}},
       "\n\nAttenuator K5 operates bad! Set Att# to 5 and Check for +5 volts on pin 3 and +0.5 V on pin 5.", true},
      {"two at once, in order", {{{2, -33}, {7, -27}}},
       "\n\nAttenuator K2 releases bad! Set Att# to 2 and Check for short to gnd on pin 5."
       "\nAttenuator K7 operates bad! Set Att# to 7 and Check for +5 volts on pin 3 and +0.5 V on pin 5.",
       true},
  };
  for (const Case& c : cases) {
    const AgcReport r = AgcResponseReport(AgcRows(c.rows), kRelayScheduleIndex, Schedule4);
    const int at = r.text.indexOf("Min S/n, db\t\t");
    ASSERT_GE(at, 0) << c.what;
    const QString tail = r.text.mid(r.text.indexOf('\n', at));
    EXPECT_EQ(tail, c.tail) << c.what;
    EXPECT_EQ(r.defect, c.defect) << c.what;
  }
}

TEST(AgcResponseReport, RelayStepsFollowTheLevels) {
  const AgcReport r = AgcResponseReport(AgcRows({{{9, -30}, {1, -31}, {2, -30.5}, {3, -30.5}}}), kRelayScheduleIndex,
                                        Schedule4);
  ASSERT_EQ(r.relaySteps.size(), 9u);
  EXPECT_FLOAT_EQ(r.relaySteps[0], 1.0f);  // L9 - L1
  EXPECT_FLOAT_EQ(r.relaySteps[1], 0.5f);  // L2 - L1
  EXPECT_FLOAT_EQ(r.relaySteps[2], 0.0f);
  EXPECT_FLOAT_EQ(r.relaySteps[3], 0.5f);
  EXPECT_FALSE(r.defect);
  // The statistics run over all thirteen against R = 9: |L9 - L(k)| summed is 2.
  EXPECT_EQ(Line(r.text, "Level Variaton"), "Level Variaton, db\t\t0.154");
}

TEST(AgcResponseReport, TheReferenceFollowsTheFirstPositiveError) {
  struct Case {
    const char* what;
    int schedule;  // list index
    AgcCase rows;
    int reference;
    int windowCount;
  };
  const Case cases[] = {
      {"schedule 1, errors at 5 and 8: 5, 6, 7 each against itself, then 8..10 against 7", 0, {{}, {{5, 1}, {8, 1}}}, 7, 6},
      {"schedule 2, no positive error", 1, {}, 9, 4},
      {"schedule 3, errors at 11 and 12: 9 and 10 against R = 9 first", 2, {{}, {{11, 1}, {12, 1}}}, 11, 5},
      {"schedule 1, an error at 4 only: each from 4 on against itself", 0, {{{4, -20}, {9, -25}}, {{4, 0.5}}}, 13, 10},
      {"schedule 4 keeps R = 9 whatever the errors", 3, {{}, {{2, 1}}}, 9, 13},
  };
  for (const Case& c : cases) {
    const AgcReport r = AgcResponseReport(AgcRows(c.rows), c.schedule, c.schedule == 3 ? Schedule4 : Schedule1);
    EXPECT_EQ(r.reference, c.reference) << c.what;
    EXPECT_EQ(r.windowCount, c.windowCount) << c.what;
    EXPECT_EQ(Line(r.text, "Ref AttNo"), "Ref AttNo\t\t\t" + QString::number(c.reference)) << c.what;
  }
  // Each number against itself: both variations 0, though the levels differ.
  const AgcReport self = AgcResponseReport(AgcRows({{{4, -20}, {9, -25}}, {{4, 0.5}}, {}, {{6, 100}}}), 0, Schedule1);
  EXPECT_EQ(Line(self.text, "Level Variaton"), "Level Variaton, db\t\t0.000");
  EXPECT_EQ(Line(self.text, "Phase Variation"), "Phase Variation, deg\t0.00");
}

TEST(AgcResponseReport, MinimumSignalToNoiseIsTheSmallestBelowTheReference) {
  struct Case {
    const char* what;
    std::map<int, double> snr;
    QString line;
  };
  const Case cases[] = {
      {"40, 35, 39, 41 at 9..12: the smallest, not the last", {{9, 40}, {10, 35}, {11, 39}, {12, 41}},
       "Min S/n, db\t\t35.0"},
      {"none below: nothing after the tabs", {{9, 40}, {10, 45}}, "Min S/n, db\t\t"},
      {"outside the window does not count", {{9, 40}, {13, 5}, {8, 5}}, "Min S/n, db\t\t"},
      {"a single figure keeps two digits", {{9, 40}, {12, 7.25}}, "Min S/n, db\t\t07.3"},
  };
  for (const Case& c : cases) {
    AgcCase rows;
    rows.snr = c.snr;
    EXPECT_EQ(Line(AgcResponseReport(AgcRows(rows), 1, Schedule1).text, "Min S/n"), c.line) << c.what;
  }
}

TEST(AgcResponseReport, PhaseVariationWrapsRoundTheCircle) {
  AgcCase rows;
  rows.phase = {{9, 170}, {10, -170}, {11, 175}, {12, 170}};
  // 0, 20, 5, 0 over four numbers.
  EXPECT_EQ(Line(AgcResponseReport(AgcRows(rows), 1, Schedule1).text, "Phase Variation"),
            "Phase Variation, deg\t6.25");
}

TEST(AgcResponseReport, WorkingRelaysSwitchAmongTheNumbersNearTheReference) {
  struct Case {
    const char* what;
    AgcCase rows;
    QString line;
  };
  const Case cases[] = {
      // R = 9: numbers 9..13 drive 62, 63, 127, 191, 255: K1, K7 and K8 switch among them.
      {"all within 2 dB", {}, "Working attenuators:\t178"},
      {"only 9 and 10 near", {{{11, -40}, {12, -40}, {13, -40}}}, "Working attenuators:\t1"},
      {"none above R near: nothing", {{{10, -40}, {11, -40}, {12, -40}, {13, -40}}}, "Working attenuators:\t"},
      {"R = 5 from errors at 5 and 6: numbers 5..13", {{{6, -40}, {7, -40}, {8, -40}}, {{5, 1}, {6, 1}}},
       "Working attenuators:\t12478"},
  };
  for (const Case& c : cases) {
    const AgcReport r = AgcResponseReport(AgcRows(c.rows), 0, Schedule1);
    EXPECT_FALSE(r.relayTest) << c.what;
    EXPECT_EQ(r.text.section(QChar(10), -1).toStdString(), c.line.toStdString()) << c.what;
  }
}

TEST(AgcResponseReport, LabelsThatAreNoNumberReadZero) {
  std::vector<PanelReading> rows = AgcRows({});
  rows[8].level = "Overflow";  // L9 reads 0: too high, and every other number 30 dB below it
  const AgcReport r = AgcResponseReport(rows, kRelayScheduleIndex, Schedule4);
  EXPECT_TRUE(r.text.contains("\nLevel at max attenuation too high. Check RF gain & 20 db pad\nAttenuator K1 releases"));
  EXPECT_FALSE(r.text.contains("too low"));
  EXPECT_EQ(r.text.count("releases bad!"), 8);
  EXPECT_TRUE(r.defect);
}

TEST(AgcResponseReport, BoxRules) {
  AgcReport relayOk, relayBad, agc;
  relayOk.relayTest = relayBad.relayTest = true;
  relayBad.defect = true;
  struct Case {
    const AgcReport* report;
    bool continuous, extra, shown;
  };
  const Case cases[] = {
      {&relayOk, false, false, true}, {&relayOk, false, true, true},  {&relayOk, true, false, false},
      {&relayBad, true, false, true}, {&relayBad, true, true, false}, {&relayBad, false, true, true},
      {&agc, true, true, true},       {&agc, false, false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AgcShowsBox(*c.report, c.continuous, c.extra), c.shown)
        << c.report->relayTest << c.report->defect << c.continuous << c.extra;
  EXPECT_EQ(RelayTestTitle("12/16/2026", "7:05:00 PM"), "Test for Defective Attenuators    12/16/2026   7:05:00 PM");
}

// ---- SAW filter ----

std::vector<PanelReading> SawRows(const std::vector<double>& levels) {
  static const char* const lo2[] = {"138.0", "138.3", "138.5", "139.0", "139.4", "139.5", "139.6",
                                    "139.7", "139.8", "139.9", "140.0", "140.1", "140.2", "140.3",
                                    "140.4", "140.5", "140.6", "141.0", "141.5", "141.7", "142.0"};
  std::vector<PanelReading> rows;
  for (int i = 0; i < 21; ++i) {
    PanelReading r;
    r.seconds = i / 2;
    r.lo2 = lo2[i];
    r.attNo = "9";
    r.cgDelay = "113";
    r.level = rt::Format(levels[size_t(i)], "###.000");
    r.magnitude = ".012345";
    r.phase = "-12.340";
    r.snr = "45.000";
    r.agc = ".450";
    r.attErr = "-3.000";
    rows.push_back(r);
  }
  return rows;
}

TEST(SawFilterReport, FiguresAndTheirFormats) {
  std::vector<double> levels(21, -30);
  SawReport flat = SawFilterReport(SawRows(levels));
  EXPECT_FLOAT_EQ(flat.rippleDb, 0);
  EXPECT_TRUE(flat.text.endsWith("\n\nData Analysis\n\nRejection Low, db\t\t0.0\nPassband ripple,db\t\t0.00\n"
                                 "Rejection Hi, db\t\t0.0"))
      << flat.text.right(120).toStdString();
  const QStringList lines = flat.text.split('\n');
  EXPECT_EQ(lines[0], "Test\tTime\tFoff\tAttNo\tCGDelay\tLevel\tMagn\tPhase\tS/N\tAGC\tAttErr");
  // The record is single precision: .45 is kept as 0.4499999881 and shows as 0.4.
  EXPECT_EQ(lines[1].toStdString(), "1\t0\t-02.0\t9\t113.\t-30.0\t0.01235\t-12.3\t45.0\t0.4\t-3.0");
  EXPECT_EQ(lines[12].section('\t', 2, 2), "00.1");
  EXPECT_EQ(lines[11].section('\t', 2, 2), "00.0");

  // Rejections against step 10 (offset -0.1), not step 11; ripple over steps 8..14.
  levels = std::vector<double>(21, -30);
  levels[0] = -60, levels[1] = -57, levels[2] = -54;     // mean -57
  levels[18] = -50, levels[19] = -52, levels[20] = -54;  // mean -52
  levels[9] = -29;
  levels[10] = -40;  // step 11 within the ripple band
  levels[7] = -29.5;
  const SawReport r = SawFilterReport(SawRows(levels));
  EXPECT_FLOAT_EQ(r.rejectionLowDb, -28);
  EXPECT_FLOAT_EQ(r.rejectionHighDb, -23);
  EXPECT_FLOAT_EQ(r.rippleDb, 11);
  EXPECT_TRUE(r.text.endsWith("Rejection Low, db\t\t-28.0\nPassband ripple,db\t\t11.00\nRejection Hi, db\t\t-23.0"));
}

TEST(SimSawFilter, PassesTheCentreAndRejectsTheSides) {
  EXPECT_DOUBLE_EQ(sim::SawFilterDb(0), 0);
  for (double x = -0.3; x <= 0.3001; x += 0.01) {
    EXPECT_LE(sim::SawFilterDb(x), 0) << x;
    EXPECT_GT(sim::SawFilterDb(x), -1) << x;
  }
  for (double x = 1.5; x <= 2.0001; x += 0.05) {
    EXPECT_LE(sim::SawFilterDb(x), -20) << x;
    EXPECT_LE(sim::SawFilterDb(-x), -20) << x;
  }
  // Falling from the pass band outwards.
  for (double x = 0.6; x < 2; x += 0.1) EXPECT_LT(sim::SawFilterDb(x + 0.1), sim::SawFilterDb(x)) << x;
}

// ---- Frequency response ----

TEST(FrequencyResponse, ThePromptAndTheAnswers) {
  const QString prompt = FrequencyRangePrompt();
  const QStringList labels = prompt.split('\n');
  ASSERT_EQ(labels.size(), 12);
  EXPECT_EQ(labels[1], "2  1-100 MHz, 21 log");
  EXPECT_EQ(labels[3], "4   1-100 MHz, 21 lin +.2 ");
  EXPECT_EQ(labels[11], "12   2.5-3.5 MHz, 101 lin");
  EXPECT_FALSE(prompt.endsWith('\n'));
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(FrequencyRangeChoice(QString::number(i)), i);
  for (const char* wrong : {"", " 1", "01", "1 ", "13", "0", "abc", "1.0"})
    EXPECT_FALSE(FrequencyRangeChoice(wrong).has_value()) << wrong;
}

TEST(FrequencyResponse, TheListsOfEachRange) {
  struct Case {
    int item;
    int count;
    const char* first;
    const char* last;
    double ratio;  // of neighbours, 0 for a linear list
    double step;
  };
  const Case cases[] = {
      {1, 18, "143.00", "240.00", 1.2291, 0},  {2, 21, "141.00", "240.00", 1.2589, 0},
      {3, 21, "141.00", "240.00", 0, 4.95},    {4, 21, "141.00", "240.00", 1.2589, 0},
      {5, 100, "141.00", "150.00", 1.0235, 0}, {6, 21, "160.00", "180.00", 0, 1},
      {7, 100, "141.00", "240.00", 1.0476, 0}, {8, 18, "141.00", "150.00", 1.1450, 0},
      {9, 17, "142.92", "143.08", 0, 0.01},    {10, 33, "142.84", "143.16", 0, 0.01},
      {11, 49, "142.76", "143.24", 0, 0.01},   {12, 101, "142.50", "143.50", 0, 0.01},
  };
  for (const Case& c : cases) {
    const rt::Array<float> f = FrequencyList(c.item);
    const QStringList lo1 = Lo1Entries(f);
    ASSERT_EQ(lo1.size(), c.count) << c.item;
    EXPECT_EQ(f.lbound(), 1);
    EXPECT_EQ(lo1.first(), c.first) << c.item;
    EXPECT_EQ(lo1.last(), c.last) << c.item;
    if (c.ratio > 0) EXPECT_NEAR(f(2) / f(1), c.ratio, 5e-4) << c.item;
    if (c.step > 0) EXPECT_NEAR(f(2) - f(1), c.step, 1e-4) << c.item;
  }
  const QStringList twelve = Lo1Entries(FrequencyList(12));
  EXPECT_EQ(twelve[1], "142.51");
  EXPECT_EQ(twelve[2], "142.52");
}

PanelReading FreqReading(const QString& lo1, const QString& level, const QString& magnitude,
                         const QString& phaseNoise = "1.2") {
  PanelReading r;
  r.seconds = 12;
  r.lo1 = lo1;
  r.level = level;
  r.magnitude = magnitude;
  r.phase = "123.400";
  r.snr = "45.700";
  r.agc = "1.234";
  r.attErr = ".050";
  r.cgDelay = "113";
  r.attNo = "9";
  r.phaseNoise = phaseNoise;
  return r;
}

TEST(FrequencyResponse, RowsTableSummaryAndFileLines) {
  const FrequencyRow row = FrequencyResponseRow(FreqReading("143.69", "-12.345", ".123456"), false);
  EXPECT_EQ(row.level, "-12.3450");
  EXPECT_EQ(row.magnitude, "00.123");
  EXPECT_EQ(row.phase, "123.4  ");
  EXPECT_EQ(row.snr, "45.7");
  EXPECT_EQ(rt::WriteLine(TestDataLines({row})[1]),
            "12,3.69,\"-12.3450\",\"00.123\",\"123.4  \",\"45.7\",\"1.234\",\".050\",\"113\",\"9\",\"1.2\"");
  EXPECT_EQ(rt::WriteLine(TestDataLines({})[0]),
            "\"Time\",\"Freq\",\"Level\",\"Magn\",\"Phase\",\"s/n\",\"AGC\",\"AttError\",\"CGdelay\",\"AttNo\","
            "\"PhaseNoise\"");
  // The efficiency in place of the level.
  EXPECT_EQ(FrequencyResponseRow(FreqReading("150.5", "-20.000", ".1"), true).level, "18.6000");
  EXPECT_EQ(FrequencyResponseRow(FreqReading("150.5", "-20.000", ".1"), false).level, "-20.0000");
  // The frequency through its 15-digit text: 142.92 less 140.
  const FrequencyRow f292 = FrequencyResponseRow(FreqReading("142.92", "-1", ".1"), false);
  EXPECT_EQ(rt::WriteLine(TestDataLines({f292})[1]).section(',', 1, 1), "2.91999999999999");

  const std::vector<FrequencyRow> rows = {
      FrequencyResponseRow(FreqReading("142.92", "-30.000", ".200000", "2.5"), false),
      FrequencyResponseRow(FreqReading("143.00", "-31.000", ".150000", "12.3"), false),
      FrequencyResponseRow(FreqReading("143.08", "-32.000", ".100000", "7.0"), false),
  };
  EXPECT_EQ(FrequencyResponseTable(rows),
            "Freq\tLevel\tMagn\tPhase\tS/N\tAGC\tAttErr\tPNoise\n"
            "02.9\t-30.000\t.20000\t123.40\t45.7\t1.234\t0.050\t2.5\n"
            "03.0\t-31.000\t.15000\t123.40\t45.7\t1.234\t0.050\t12.3\n"
            "03.1\t-32.000\t.10000\t123.40\t45.7\t1.234\t0.050\t7.0\n");
  // Level Var: 100 (0.2 - 0.1) / 0.2.
  EXPECT_EQ(FrequencyResponseSummary(rows), "\nPhaseNoise, %\t12.3\nLevel Var, %\t50.0\n\n\n\n");
  // No magnitude: no variation.
  EXPECT_EQ(FrequencyResponseSummary({FrequencyResponseRow(FreqReading("143", "-1", "0", "0"), false)}),
            "\nPhaseNoise, %\t.0\nLevel Var, %\t\n\n\n\n");
  // Equal magnitudes: no variation at all.
  EXPECT_EQ(FrequencyResponseSummary({rows[0], rows[0]}), "\nPhaseNoise, %\t2.5\nLevel Var, %\t.0\n\n\n\n");
}

// ---- Time response ----

TEST(TimeResponse, TwentySixLines) {
  std::vector<PanelReading> rows(25, FreqReading("150.5", "-12.345", ".123456"));
  for (int i = 0; i < 25; ++i) rows[size_t(i)].seconds = i / 5;
  const QString text = TimeResponseText(rows);
  const QStringList lines = text.split('\n');
  ASSERT_EQ(lines.size(), 27);  // 26 lines, each ended by its line feed
  EXPECT_EQ(lines[26], "");
  EXPECT_EQ(lines[0], "Test\tTime\tFreq\tAttNo\tCGDelay\tLevel\tMagn\tPhase\tS/N\tAGC\tAttErr");
  EXPECT_EQ(lines[1], "1\t0\t10.5\t9\t113.\t-12.345\t0.12346\t123.400\t45.700\t1.234\t0.050");
  EXPECT_EQ(lines[25].left(5), "25\t4\t");
  EXPECT_FALSE(text.contains('\r'));
}

// ---- Oscilloscope ----

TEST(ScopeCapture, PointsOfASweep) {
  const ScopeSettingsRecord defaults{3, 50, 100};
  EXPECT_EQ(ScopePointCount(defaults), 33);
  EXPECT_EQ(ScopePointDelay(defaults, 1), 50);
  EXPECT_EQ(ScopePointDelay(defaults, 33), 146);  // delay + 96: the remainder dropped
  EXPECT_EQ(ScopePointCount({10, 0, 100}), 10);
  EXPECT_EQ(ScopePointCount({0, 50, 100}), 0);
  EXPECT_EQ(ScopePointCount({-3, 50, 100}), 0);
  EXPECT_EQ(ScopePointCount({3, 50, 0}), 0);
  EXPECT_EQ(ScopePointCount({5, 50, 4}), 0);
}

TEST(ScopeCapture, SettingsTakenOrRefused) {
  struct Case {
    std::array<QString, 3> texts;
    std::optional<std::array<int16_t, 3>> taken;
    QString refusal;
  };
  const Case cases[] = {
      {{"3", "50", "100"}, std::array<int16_t, 3>{3, 50, 100}, {}},
      {{"2.5", "50.5", "101.5"}, std::array<int16_t, 3>{2, 50, 102}, {}},  // half to even
      {{" 4 ", "-20", "4"}, std::array<int16_t, 3>{4, -20, 4}, {}},
      {{"0", "50", "100"}, std::nullopt, "Resolution, 100 ns must be 1 or more"},
      {{"abc", "50", "100"}, std::nullopt, "Resolution, 100 ns must be 1 or more"},
      {{"-2", "50", "100"}, std::nullopt, "Resolution, 100 ns must be 1 or more"},
      {{"5", "50", "4"}, std::nullopt, "Display time, 100 ns must be at least the resolution"},
      {{"5", "50", ""}, std::nullopt, "Display time, 100 ns must be at least the resolution"},
      {{"3", "40000", "100"}, std::nullopt, "Delay, 100 ns must be a number from -32768 to 32767"},
      {{"3", "50", "32767.5"}, std::nullopt, "Display time, 100 ns must be a number from -32768 to 32767"},
      {{"3", "-32768", "32767"}, std::array<int16_t, 3>{3, -32768, 32767}, {}},
  };
  for (const Case& c : cases) {
    const ScopeSettingsChoice got = ReadScopeSettings(c.texts);
    EXPECT_EQ(got.refusal, c.refusal) << c.texts[0].toStdString() << " " << c.texts[2].toStdString();
    ASSERT_EQ(got.settings.has_value(), c.taken.has_value()) << c.texts[0].toStdString();
    if (c.taken) {
      EXPECT_EQ(got.settings->Resolution, (*c.taken)[0]);
      EXPECT_EQ(got.settings->Delay, (*c.taken)[1]);
      EXPECT_EQ(got.settings->DisplayTime, (*c.taken)[2]);
    }
  }
}

TEST(ScopeCapture, SignalTimeLinesTakeEveryOtherWrittenPoint) {
  auto text = [](const std::vector<QPointF>& points) {
    QStringList lines;
    for (const auto& items : SignalTimeLines(points)) lines << rt::WriteLine(items);
    return lines.join('|');
  };
  EXPECT_EQ(text({}), "\"time point\",\"Magnitude, V\"");
  // Four appended results: points 1 and 3; the empty slot after them is no point.
  EXPECT_EQ(text({{0, 0.25}, {1, 0.5}, {3, 0.125}, {4, 1.5}}), "\"time point\",\"Magnitude, V\"|0,.25|3,.125");
  EXPECT_EQ(text({{0, 0.25}, {1, 0.5}, {3, 0.125}}), "\"time point\",\"Magnitude, V\"|0,.25|3,.125");
}

}  // namespace
