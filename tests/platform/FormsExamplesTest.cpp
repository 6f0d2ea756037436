// Worked examples of the number, text and date rules, as the windows, files and messages of
// the program use them. One table per rule; each row names what it stands for.
#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"
#include "platform/SeqFile.h"
#include "support/RaisedError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// ---- Format patterns ----

struct PatternCase {
  // Whole values in the table become doubles here, so Format is tested on doubles throughout.
  double value;
  // Passed to Format as it stands, with its leading blanks, literal words and sections.
  const char* pattern;
  const char* expected;
  // Printed when the row fails; several rows share a value or a pattern, and this text tells them
  // apart.
  const char* what;
};

// A 0 in a pattern is a digit that is always written, a # one that appears only when needed. Zero
// therefore gives "0.00" with "0.00", "." with "####.##" and nothing at all with "####". The point
// itself is written whenever the pattern has one, so 12 with "####.##" is "12.". Digits before the
// point are never cut: 1234.5 with "###.##" stays "1234.5". The sign stands before the padding, as
// in "-01.0" for -1 with "#00.0".
TEST(FormsExamples, FormatPatterns) {
  // Rounding works on the decimal digits: 4.005 is stored slightly below that value, yet "#0.00"
  // gives "4.01". Commas group by thousands and vanish when there is nothing to group, so 1 with
  // "###,###,###" is "1". A second section after the semicolon takes the negative numbers and
  // supplies their sign itself. After E+ the zeros set the least number of exponent digits: "E+00"
  // writes E-05 where "E+0" writes E-2. Other text, such as " Volts" or leading blanks, is copied.
  const PatternCase cases[] = {
      // optional digits before the point: no leading zero, the point always written
      {0.99713, "####.###", ".997", "density label of water at 25 C"},
      {2.5, "####.###", "2.5", "density label"},
      {1497.3, "####.", "1497.", "sound-speed label with its trailing point"},
      {78.5, "#00.0", "78.5", "dielectric constant label"},
      {2.3, "#00.0", "02.3", "dielectric constant label, two integer digits"},
      {64.4172, "0.00", "64.42", "weight percentage box"},
      {0, "0.00", "0.00", "weight percentage box, nothing computed"},
      {12, "####.##", "12.", "content box, whole value"},
      {0.5, "####.##", ".5", "content box, below one"},
      {0, "####.##", ".", "content box, zero"},
      {33.333, "####.##", "33.33", "content box, two decimals at most"},
      {20, "####.##", "20.", "content box after a recomputation"},
      {33.333, "###.##", "33.33", "shorter pattern, integer digits never cut"},
      {1234.5, "###.##", "1234.5", "shorter pattern, integer digits never cut"},
      {7, "#0.0##", "7.0", "weight box, whole value"},
      {0.12345, "#0.0##", "0.123", "weight box, three decimals at most"},
      {0.25, "#0.0##", "0.25", "weight box, optional third decimal"},
      {2.34567, "#0.0##", "2.346", "weight box, rounded"},
      {0, "#0.0##", "0.0", "weight box, empty"},
      {12.5, "#0.0##", "12.5", "weight box typed with a percent sign"},
      {60, "##0.##", "60.", "sixty with a trailing point"},
      {0.25, "##.##", ".25", "no required digit before the point"},
      {12, "##.##", "12.", "point written without decimals"},
      {0.15, "##.###", ".15", "pattern of the analysis texts"},
      {20, "##.###", "20.", "pattern of the analysis texts, whole value"},
      {7, "##.#", "7.", "mask with an optional tenth"},
      {0.5, "##.###", ".5", "mask below one"},
      {2, "###0", "2", "whole-number mask"},
      {113, "###.#", "113.", "picture with an optional tenth"},
      {0.5, "###.000", ".500", "picture with required decimals"},
      {0, "###.000", ".000", "output panel value of a record of zeros"},
      {0, "##0", "0", "attenuator number of a record of zeros"},
      {0, "###.0", ".0", "phase noise of a record of zeros"},
      {0, "##0.000000", "0.000000", "magnitude of a record of zeros"},
      {0, "#,###,##0", "0", "pulse count of a record of zeros"},
      {1600000, "#,###,##0", "1,600,000", "pulses collected"},
      {2480, "###,###,###", "2,480", "electroacoustic magnitude field"},
      {1, "###,###,###", "1", "electroacoustic magnitude raised to one"},
      {2500000, "###,###,000", "2,500,000", "data-view column of electroacoustic magnitudes"},
      {12, "###,###,000", "012", "data-view column, three digits at least"},
      {12.345, "##0.0", "12.3", "data-view temperature column"},
      {1.23456, "##0.000", "1.235", "data-view column without its own format"},
      {5.25, "#00.000", "05.250", "present gap label"},
      {0.7, "00.000", "00.700", "desired-gap list, largest entry"},
      {0.31, "00.000", "00.310", "desired-gap list, smallest entry"},
      {1, "00.000", "01.000", "gap-compliance list, first entry"},
      {31, "00.000", "31.000", "gap-compliance list, last entry"},
      {140.00, "000.000", "140.000", "second oscillator of the point's set-up"},
      {1.311, "000.000", "001.311", "plot data cell"},
      {12.6, "000.000", "012.600", "plot data cell"},
      {1234.5, "000.000", "1234.500", "plot data cell, longer integer part"},
      {-0.25, "000.000", "-000.250", "plot data cell, negative"},
      {0, "000.000", "000.000", "plot data cell of an empty error"},
      {10.5, "#00.0", "10.5", "frequency of first oscillator 150.5"},
      {1, "#00.0", "01.0", "frequency of first oscillator 141"},
      {-1, "#00.0", "-01.0", "frequency of first oscillator 139"},
      {30, "0000", "0030", "revision in the error-report title"},
      {7, "000", "007", "column number in a column list"},
      {0, "000", "000", "first column of a column list"},
      {0.125, "#0.000", "0.125", "three-decimal picture"},
      {7, "#0.0000", "7.0000", "reagent volume field"},
      {0.7, "0.000000", "0.700000", "gap in the gauge question"},
      {0, ".00000", ".00000", "smoothed derivative at the first reading"},
      {0, "0.0", "0.0", "fit error that is never computed"},
      {1.58, "####", "2", "impedance shown as a whole number"},
      {0, "####", "", "whole number, nothing for zero"},
      {0.0004, "###0.###", "0.", "speed error shown without decimals"},
      {1, "#", "1", "grid number in the grid table"},
      {0.1234, "+0.0000;-0.0000", "+0.1234", "residual, positive section"},
      {-0.1234, "+0.0000;-0.0000", "-0.1234", "residual, negative section"},
      {1003000, "0.000E+00", "1.003E+06", "conductivity picture"},
      {0.0001234, "0.000E+00", "1.234E-04", "conductivity picture, small value"},
      {0, " ##0.0", " 0.0", "phase noise line of the message text"},
      {5, "###00.0", "05.0", "stray capacitance label, two integer digits"},
      {7, "###000", "007", "whole number of three digits at least"},
      {12.5, "   0000.000", "   0012.500", "attenuation column of the fit message"},
      {1.234567, "0.0####", "1.23457", "theory attenuation, five decimals at most"},
      {1.5, "0.0####", "1.5", "theory attenuation, optional decimals dropped"},
      {0.0000004, "0.0#####", "0.0", "density below half a millionth"},
      {1600000, "####000", "1600000", "pulses required column"},
      {5, "####000", "005", "pulses required column, three digits at least"},
      {0, "#0.0000000", "0.0000000", "sine of a record of zeros"},
      {0.01, "0.000000000000", "0.010000000000", "conductivity rewritten with twelve decimals"},
      {0.1234567, "#.00000#", ".123457", "magnitude column of the frequency-response table"},
      {0.0123, "0.000E+0", "1.230E-2", "conductivity box, one-digit exponent"},
      {0.000012, "0.00E+00", "1.20E-05", "bias current"},
      {0.0123, "0.0000E+00", "1.2300E-02", "imaginary conductivity"},
      {-12.34, " ##0.0;-##0.0", "-12.3", "sensor level line, negative section"},
      {12.34, " ##0.0;-##0.0", " 12.3", "sensor level line, blank for the sign"},
      {70 - 3.40, "#00", "67", "conversion-gate delay after the alignment"},
      {70 + 2.60, "#00", "73", "conversion-gate delay after the alignment"},
      {5, "00.0", "05.0", "single initial point of a fixed temperature protocol"},
      {0.005 * 1000, "0.000", "5.000", "fixed gap in the grid table"},
      {3.0 + 2.0, "0.0", "5.0", "total weight percentage"},
      {2.0, "0.0", "2.0", "extra-phase weight percentage"},
      {1.0 * 100, "0.0", "100.0", "porosity box of an equal conductivity ratio"},
      {0.3 / 1.1 * 100, "0.0", "27.3", "porosity box"},
      {1, "0.0", "1.0", "pore size that stays at one"},
      {1497, "0.0", "1497.0", "sound speed of the medium alone"},
      {0.997, "0.000", "0.997", "density of the medium alone"},
      {35.5828, "0.00", "35.58", "medium weight percentage of a porous body"},
      {40 / 3.0, "0.0", "13.3", "average of a statistics field"},
      {25.04, "#0.0", "25.0", "sample temperature brought to one decimal"},
      {12.3456, "0.00", "12.35", "user size between 10 and 100"},
      {123.456, "0.0", "123.5", "user size of 100 or more"},
      {0.12345, "0.000", "0.123", "user size below 10"},
      {1 * 100.0, "0.00", "100.00", "weight percentage of a volume fraction of one"},
      {1, "0.000", "1.000", "weight fraction of a volume fraction of one"},
      {9.6, "#0", "10", "signal-to-noise threshold of the colour map"},
      {120 * 0.2, "#0.00 Volts", "24.00 Volts", "burette supply voltage"},
      {1, "#0.0000", "1.0000", "pH-stat set point"},
      {10000, "#0.0000", "10000.0000", "pH-stat set point"},
      {10000, "#0.000", "10000.000", "pH-ramp set point"},
      {45, "#0.000", "45.000", "volume maximum kept after a yes"},
      {4.005, "#0.00", "4.01", "buffer pH of phthalate at 25 C"},
      {10.012, "#0.00", "10.01", "buffer pH of carbonate at 25 C"},
      {7, "#0.00", "7.00", "buffer pH of phosphate at 25 C"},
      {0.1 * 1 * 1.06 / (1 - 0.9 * 1.06), "###.##", "2.3", "particle density from a density measurement"},
      {0.5, "0.00", "0.50", "porosity from the densities"},
      {2 * 10 / 8.686, "000.000", "002.303", "attenuation in nepers"},
      {2.75, "0.0000", "2.7500", "drag coefficient"},
      {8.6 + 20 / 2.0, "####.0000", "18.6000", "transducer efficiency level"},
      {-20, "####.0000", "-20.0000", "signal level column"},
      {-2.0, "#00.0", "-02.0", "second-oscillator offset"},
      {0.1, "#00.0", "00.1", "second-oscillator offset"},
      {1 + 2 + 4 + 8, "000", "015", "measurement kinds of a record"},
      {1, "000", "001", "measurement kinds, attenuation only"},
      {1 * 10 * 0.5 / (1 * 8 - 10 * (1 - 0.5)), "###.##", "1.67", "particle density from the pycnometer"},
      {1 * 10 * 0.3333 / (1 * 8 - 10 * (1 - 0.3333)), "###.##", "2.5", "particle density from the pycnometer"},
  };
  // The loop goes on after a failure, so one run shows every row that is wrong.
  for (const auto& c : cases)
    EXPECT_EQ(rt::Format(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
        << c.what << ": " << c.value << " with " << c.pattern;
}

// These lists are computed the way the program's boxes are filled, with some values held in single
// precision. Such a value differs from the decimal one after about seven digits, and the patterns
// have to round that difference away.
TEST(FormsExamples, FormatListsOfSinglePrecisionValues) {
  // stirrer speeds: 2 x 1.3^i, the factor in single precision, the product in double
  const char* const stir[] = {"2", "3", "3", "4", "6", "7", "10", "13", "16", "21"};
  // 2 * 1.3 = 2.6 and 2 * 1.69 = 3.38 both round to 3, so the list rightly holds 3 twice. The last
  // entry is 2 * 1.3^9 = 21.2, shown as 21.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(rt::Format(2 * std::pow(double(1.3f), i), "##0"), stir[i]) << "stirrer speed " << i;

  // transmit gate widths: powers of two
  const char* const widths[] = {"1", "2", "4", "8", "16", "32", "64", "128", "256"};
  // Powers of two are exact in binary, so there is nothing to round here; the row guards against
  // stray digits or a decimal point.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(rt::Format(std::pow(2.0, i), "####0"), widths[i]) << "gate width " << i;

  // reagent volumes: 0.1 x 2^i kept in single precision
  const char* const ml[] = {"0.1", "0.2", "0.4", "0.8", "1.6", "3.2", "6.4", "12.8", "25.6", "51.2", "102.4"};
  // The cast to float and back keeps the error of single precision: 0.1 becomes about
  // 0.1000000015. One decimal hides it for all eleven entries, up to 102.4.
  for (int i = 0; i <= 10; ++i)
    EXPECT_EQ(rt::Format(double(float(0.1 * std::pow(2.0, i))), "##0.0"), ml[i]) << "reagent volume " << i;

  // time points: 2^i in single precision
  for (int i = 0; i <= 18; ++i)
    EXPECT_EQ(rt::Format(double(float(std::pow(2.0, i))), "##0"), QString::number(1 << i)) << "time point " << i;

  // pH list from 1 to 13 in halves: "1.", "1.5", "2.", ... "13."
  for (int i = 0; i <= 24; ++i) {
    // Halves are exact in both precisions, so the cast below changes nothing. Odd i gives the
    // halves, even i the whole numbers: i = 1 is 1.5 and i = 24 is 13.
    const double ph = 1 + 0.5 * i;
    // A whole pH keeps its point, because "##.#" writes the point even when the optional digit
    // after it is dropped.
    const QString expected = i % 2 ? QString::number(int(ph)) + ".5" : QString::number(int(ph)) + ".";
    EXPECT_EQ(rt::Format(double(float(ph)), "##.#"), expected) << "pH list entry " << i;
  }

  // the evenly spaced volume list from 0 to 2 ml in 5 points
  const char* const volumes[] = {"0.000", "0.500", "1.000", "1.500", "2.000"};
  // The pattern demands three decimals, so the first entry is "0.000" and not an empty or
  // shortened text.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rt::Format(double(float(0.5 * i)), "#0.000"), volumes[i]) << "volume " << i;

  // content boxes after a conversion, all with "####.##"
  const struct {
    // Some rows are worked out in the table as the program would do it, from results already
    // rounded to two decimals: 100 - 16.67 - 12.5 = 70.83.
    double value;
    const char* expected;
  } content[] = {
      {6, "6."},       {20, "20."},     {110, "110."},   {10, "10."},     {70, "70."},     {5, "5."},
      {100, "100."},   {40, "40."},     {50, "50."},     {0, "."},        {15, "15."},     {85, "85."},
      {100.0 * 10 * 2 / 120, "16.67"}, {100 - 16.67 - 12.5, "70.83"},   {16.67 + 12.5, "29.17"},
  };
  // 100 * 10 * 2 / 120 = 16.667 is cut to two decimals by rounding, "16.67", while whole values
  // end in a bare point and zero is the point alone.
  for (const auto& c : content) EXPECT_EQ(rt::Format(c.value, "####.##"), c.expected) << "content box " << c.value;

  // measured frequencies, evenly spaced in the logarithm from 1 to 100 MHz in 18 points
  const char* const freqs[] = {"001.000", "001.311", "001.719", "002.254", "002.955", "003.875",
                               "005.080", "006.661", "008.733", "011.450", "015.013", "019.684",
                               "025.809", "033.839", "044.367", "058.171", "076.270", "100.000"};
  // ln(100) / 17 = 0.27089, so each frequency is 1.3111 times the one before: "001.000",
  // "001.311", "001.719". The step is kept in single precision, wrong by some 1e-8 at most; after
  // 17 steps this is still far below the third decimal, and the last entry comes out as "100.000".
  const float step = float((std::log(100.0) - std::log(1.0)) / 17);
  // k counts from 1 as in the list of the program, hence k - 1 steps and the index k - 1.
  for (int k = 1; k <= 18; ++k)
    EXPECT_EQ(rt::Format(std::exp(std::log(1.0) + (k - 1) * double(step)), "000.000"), freqs[k - 1]) << "frequency " << k;

  // desired gaps: (stop gap + (41 - k) x 0.01 mm) with a single-precision stop gap of 0.0003 m
  const float stop = 0.0003f;
  // k = 1 gives 41 - 1 = 40 steps of 0.01 mm above the stop gap: 0.3 + 0.4 = 0.7 mm. The line
  // below is k = 40 with one step, 0.31 mm. The factor 1000 turns metres into millimetres.
  EXPECT_EQ(rt::Format((double(stop) + 40 * 0.00001) * 1000, "00.000"), "00.700");
  EXPECT_EQ(rt::Format((double(stop) + 1 * 0.00001) * 1000, "00.000"), "00.310");
}

// ---- Number text out without a pattern ----

struct TextCase {
  // Holds a finished result: the conversions run while the table is being built. An error raised
  // in one row therefore ends the test before any row is compared. The hexadecimal and print tests
  // use the same struct.
  QString actual;
  const char* expected;
  const char* what;
};

// Str, StrInt and StrSng keep a place for the sign, so 5 is " 5" and -1 is "-1"; CStr and CStrSng
// write no such blank. Below one the Str family leaves out the zero before the point, as in "
// .15". The single-precision versions stop at the digits a float can hold, so 0.1f is " .1"
// without a tail of wrong digits.
TEST(FormsExamples, PlainNumberText) {
  // The blank for the sign adds to blanks in the message around it, hence the doubled ones in "Gap
  // 0" and in "version   5. 6.0030". The sweep frequency shows a binary remainder: 142.92 cannot
  // be stored exactly, and subtracting 140 moves the error into the 15 digits that CStr writes,
  // "2.91999999999999". Reading that text back and formatting it with "#00.0" gives "02.9" again.
  const TextCase cases[] = {
      {rt::StrSng(4.0f), " 4", "blank-signed form of four"},
      {rt::StrSng(0.15f), " .15", "blank-signed form below one"},
      {rt::StrSng(0.1f), " .1", "grid field of an old-style grid"},
      {rt::Str(5), " 5", "signed decimal form of a non-negative number"},
      {rt::Str(-1), "-1", "signed decimal form of a negative number"},
      {rt::StrInt(6), " 6", "next attenuator number"},
      {rt::StrInt(1), " 1", "first sound-speed frequency number"},
      {rt::StrInt(18), " 18", "last sound-speed frequency number"},
      {rt::StrInt(-2), "-2", "component status not installed"},
      {rt::StrInt(0), " 0", "component status unknown"},
      {rt::StrInt(3), " 3", "component status calibrated"},
      {rt::StrInt(12), " 12", "record count of a statistics selection"},
      {rt::StrInt(24000), " 24000", "syringe position"},
      {rt::StrInt(2), " 2", "grid count box"},
      {rt::Str(rt::Val("0.0125") * 1000), " 12.5", "Debye length in the report label"},
      {"Unexpected Software Error: version  " + rt::StrInt(5) + "." + rt::StrInt(6) + "." + rt::Format(30, "0000"),
       "Unexpected Software Error: version   5. 6.0030", "error-report title"},
      {" Too many constants in file IC.dat, " + rt::StrInt(185 - 180) + " excess constants were discarded",
       " Too many constants in file IC.dat,  5 excess constants were discarded", "constants file too long"},
      {"Gap " + rt::StrInt(0) + " is " + rt::Format(0.7, "0.000000"), "Gap  0 is 0.700000", "gauge question"},
      {rt::CStr(rt::Val("05")), "5", "typed number in its shortest text"},
      {rt::CStr(rt::Val("abc")), "0", "typed text that is no number"},
      {rt::CStrSng(24.0f), "24", "attenuation of a relay row"},
      {rt::CStrSng(8.5f), "8.5", "attenuation of a relay row"},
      {rt::CStr(-5), "-5", "unknown error code without leading blank"},
      {"SP board not responding at alternative address " + rt::StrInt(640) + " , either",
       "SP board not responding at alternative address  640 , either", "status text of a missing board"},
      {"SP does not " + rt::StrInt(0) + " in zr8kinit", "SP does not  0 in zr8kinit", "error-log text of a missing board"},
      {" Attn SRAM Address =" + rt::Hex16(18), " Attn SRAM Address =12", "last attenuator address box"},
      {rt::CStr(rt::Val("142.92") - 140), "2.91999999999999", "sweep frequency in its 15-digit text"},
      {rt::Format(rt::Val(rt::CStr(rt::Val("142.92") - 140)), "#00.0"), "02.9", "sweep frequency in the table"},
      {rt::CStr(rt::Val("150.5") - 140), "10.5", "frequency of first oscillator 150.5"},
      {rt::CStr(rt::Val("3.0")), "3", "typed sweep count"},
      {rt::CStr(24000 - 480), "23520", "syringe position after a dose"},
  };
  // Leading and trailing blanks count, since whole texts are compared.
  for (const auto& c : cases) EXPECT_EQ(c.actual, QString::fromUtf8(c.expected)) << c.what;
}

// ---- Number text in ----

struct ValCase {
  // Shared by the three tests that read numbers; each passes it to a different function.
  const char* text;
  // A double also for whole results, because the readers are compared as doubles.
  double expected;
  const char* what;
};

// Val reads from the left, skips leading blanks and stops at the first character that cannot
// belong to a number. It raises no error for these texts: one without a number at its start, or an
// empty one, gives 0. That is what lets list entries such as "3 - 10 wt% 5.0 u slurry" carry their
// number in front.
TEST(FormsExamples, LeadingNumber) {
  // A hexadecimal text of four digits is read as a signed 16-bit number: &H8020 is 32800, and
  // 32800 - 65536 = -32736, while &H200C stays 8204 because its top bit is clear. Reading ends at
  // the blank after it. A comma ends a number as well, so "1,600" is 1 and "1,5" is 1; text with
  // thousands separators has to go through CDblText instead. An exponent is part of the number.
  const ValCase cases[] = {
      {"&H8020 - Acoustic", -32736, "multiplexer entry of the acoustic channel"},
      {"&H2000 - Reference", 8192, "multiplexer entry of the reference channel"},
      {"&H1024 - Reverse", 4132, "multiplexer entry of the reverse path"},
      {"&H200C - CVI", 8204, "multiplexer entry of the electroacoustic channel"},
      {"1,600", 1, "the separator ends the number"},
      {" 7", 7, "leading blank"},
      {"Manual", 0, "text without a number"},
      {"150.5", 150.5, "first oscillator"},
      {"$$", 0, "text without a number"},
      {"1.50 - Water", 1.5, "simulated impedance list entry"},
      {"3 - 10 wt% 5.0 u slurry", 3, "simulated sample list entry"},
      {"0 - Air", 0, "simulated impedance list entry"},
      {"1 - ", 1, "simulated impedance list entry"},
      {"", 0, "empty box"},
      {"12.5 mm", 12.5, "field text with a unit"},
      {"1,5", 1, "decimal comma"},
      {"12.5$", 12.5, "weight box whose percent sign was replaced"},
      {" 576", 576, "mask stored after a leading blank"},
      {"1.000E+06", 1e6, "standard resistance text"},
      {"1.000E+07", 1e7, "standard resistance text"},
      {"1.000E+08", 1e8, "standard resistance text"},
      {"0.1 N NaOH", 0.1, "reagent name with its concentration"},
      {"1 n hcl", 1, "reagent name with its concentration"},
      {"22.0", 22, "temperature box at design"},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(rt::Val(QString::fromUtf8(c.text)), c.expected) << c.what;
  // The texts are exact powers of ten, so their quotient has to be a clean factor too.
  EXPECT_DOUBLE_EQ(rt::Val("1.000E+07") / rt::Val("1.000E+06"), 10) << "ratio of the standard texts";
  EXPECT_DOUBLE_EQ(rt::Val("1.000E+08") / rt::Val("1.000E+06"), 100) << "ratio of the standard texts";
}

// HexVal reads hexadecimal digits without the &H in front: "240" is 2 * 256 + 4 * 16 = 576.
TEST(FormsExamples, HexadecimalIn) {
  // Four digits are a signed 16-bit number here as well: 9000 is 36864 - 65536 = -28672 and F000
  // is 61440 - 65536 = -4096, but 1000 stays 4096.
  const ValCase cases[] = {
      {"240", 576, "base address setting"},
      {"280", 640, "alternative base address setting"},
      {"9000", -28672, "basis code of attenuator 9"},
      {"1000", 4096, "basis code of attenuator 1"},
      {"F000", -4096, "basis code of attenuator 15"},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(rt::HexVal(QString::fromUtf8(c.text)), c.expected) << c.what;
  // the basis code is built from the attenuator number in hexadecimal
  EXPECT_DOUBLE_EQ(rt::Val("&H" + rt::Hex16(9) + "000"), -28672);
  // "7000" is below 8000, so its top bit is clear and the result stays positive, unlike that for 9
  // just above.
  EXPECT_DOUBLE_EQ(rt::Val("&H" + rt::Hex16(7) + "000"), 28672);
  // With eight digits the sign is taken at 32 bits: FFFFF000 is 4096 below 2^32. The result equals
  // that of the four-digit F000.
  EXPECT_DOUBLE_EQ(rt::Val("&HFFFFF000"), -4096) << "mask of the basis code, eight digits";
}

// CDblText takes the text as a whole or not at all. Blanks around the number and thousands
// separators are allowed, but anything left over raises a type mismatch, where Val would quietly
// return what it had read.
TEST(FormsExamples, StrictConversion) {
  // The first row shows the difference best: "1,600" is 1600 here and 1 with Val.
  const ValCase cases[] = {
      {"1,600", 1600, "pulse count with a thousands separator"},
      {"1,600,000", 1600000, "pulses required label"},
      {"250", 250, "pulse count"},
      {" 25 ", 25, "temperature box with blanks around"},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(rt::CDblText(QString::fromUtf8(c.text)), c.expected) << c.what;
  // "25 C" would be 25 and the other two 0 with Val. An empty box is an error too, so a caller
  // that accepts one has to test for it before converting.
  for (const char* bad : {"", "25 C", "abc"})
    EXPECT_EQ(RaisedError([&] { rt::CDblText(QString::fromUtf8(bad)); }), rt::ErrTypeMismatch) << bad;
}

// ---- Whole numbers ----

struct RoundCase {
  // Often written as the calculation that leads to it, so that the rounding meets the same binary
  // value as in use.
  double value;
  int expected;
  const char* what;
};

// CInt rounds to the nearest whole number and sends an exact half to the even neighbour. Adding
// 0.5 and cutting off would turn 2.5 into 3 and 150.5 into 151, and those rows would fail.
TEST(FormsExamples, WholeNumbersHalfToEven) {
  // 250 / 100 = 2.5 goes down to 2 while 350 / 100 = 3.5 goes up to 4, and 50 / 100 = 0.5 goes to
  // 0. The chart heights are halves as well: 1005 / 2 = 502.5 gives 502 and 1007 / 2 = 503.5 gives
  // 504. The phases 180.125 and 180.375 are exact in binary, so 12.5 and 37.5 are true halves and
  // become 12 and 38. 7.6 is no half and simply goes to 8.
  const RoundCase cases[] = {
      {2.5, 2, "half goes down to the even neighbour"},
      {3.5, 4, "half goes up to the even neighbour"},
      {150.5, 150, "scroll value of the first oscillator"},
      {250 / 100.0, 2, "pulse count in hundreds"},
      {850 / 100.0, 8, "pulse count in hundreds"},
      {800 / 100.0, 8, "pulse count in hundreds"},
      {350 / 100.0, 4, "pulse count in hundreds"},
      {50 / 100.0, 0, "fifty pulses collect none"},
      {(180.125 - 180) * 100, 12, "reflection phase flags"},
      {(180.375 - 180) * 100, 38, "reflection phase flags"},
      {(0 - 180.0) * 100, -18000, "reflection phase flags of a zero phase"},
      {-0.5, 0, "colour map value"},
      {7.6, 8, "material type box"},
      {(2305 - 1300) / 2.0, 502, "chart height"},
      {(2307 - 1300) / 2.0, 504, "chart height"},
      {576.5, 576, "mask stored as 576.5"},
      {577.5, 578, "mask stored as 577.5"},
  };
  // The result is compared as an int, so the -0.5 row expects a plain 0 without a sign.
  for (const auto& c : cases) EXPECT_EQ(rt::CInt(c.value), c.expected) << c.what;
  // numbers read from texts, then rounded
  EXPECT_EQ(rt::CInt(rt::CDblText("1,600") / 100), 16) << "pulse count with a thousands separator";
  // A typed text passes through two rules, first the reading and then the rounding, so "2.5" ends
  // as 2 and "3.5" as 4.
  EXPECT_EQ(rt::CInt(rt::Val("2.5")), 2) << "repetitions box";
  EXPECT_EQ(rt::CInt(rt::Val("3.5")), 4) << "repetitions box";
  // Val gives 0 for letters, and rounding keeps it: a wrong entry becomes zero repetitions, not an
  // error.
  EXPECT_EQ(rt::CInt(rt::Val("abc")), 0) << "repetitions box with letters";
  EXPECT_EQ(rt::CInt(rt::Val(" 576")), 576) << "mask after a leading blank";
}

// ---- Hexadecimal out ----

TEST(FormsExamples, HexadecimalOut) {
  // The width matters for negative numbers only: -32768 is "8000" in 16 bits and "FFFF8000" in 32.
  // Positive numbers are written without leading zeros, so 18 is "12" and 0 is a single "0".
  // -32736 is 65536 - 32736 = 32800, that is "8020", the same code that Val reads back as -32736.
  const TextCase cases[] = {
      {rt::Hex16(576), "240", "base address setting"},
      {rt::Hex16(640), "280", "alternative base address setting"},
      {rt::Hex32(-32768), "FFFF8000", "test word of the memory test"},
      {rt::Hex16(-32768), "8000", "read-back word of the memory test"},
      {rt::Hex32(-2), "FFFFFFFE", "first test word of the walking-zero test"},
      {rt::Hex16(32767), "7FFF", "last test word of the walking-zero test"},
      {rt::Hex16(-32736), "8020", "multiplexer code of the point's set-up"},
      {rt::Hex32(-32736), "FFFF8020", "multiplexer change in the message text"},
      {rt::Hex16(18), "12", "last attenuator address of the memory test"},
      {rt::Hex16(-1), "FFFF", "attenuator read-back of -1"},
      {rt::Hex16(0), "0", "relay drive word 0"},
      {rt::Hex16(255), "FF", "relay drive word 255"},
      {rt::Hex16(128), "80", "opto rest-state word"},
  };
  // Compared as text, so the letters have to be capitals.
  for (const auto& c : cases) EXPECT_EQ(c.actual, QString::fromUtf8(c.expected)) << c.what;
  // relay drive words of schedule 1
  const int words[] = {0, 16, 32, 48, 52, 56, 60, 61, 62, 63, 127, 191, 255};
  // Belongs to the list of words above entry by entry; 52, for example, is 3 * 16 + 4 and so "34".
  const char* const hex[] = {"0", "10", "20", "30", "34", "38", "3C", "3D", "3E", "3F", "7F", "BF", "FF"};
  // The 13 is the length of both lists and has to change with them.
  for (int i = 0; i < 13; ++i) EXPECT_EQ(rt::Hex16(words[i]), hex[i]) << "drive word " << words[i];
}

// ---- Dates ----

TEST(FormsExamples, DatePatterns) {
  const struct {
    // Rows without seconds leave them at zero; their patterns do not print them.
    QDateTime when;
    // Upper and lower case mean the same, as "YYYYMMDD_HHmmss" shows. The letters mm are the month
    // unless they follow the hours, where they are the minutes: in "yymmddHhmm" the first pair
    // gives 03 for March and the second 05 for five past nine. Three m give the short month name
    // and four d the full weekday. AMPM switches the hours to twelve, so 16:05:07 becomes 04:05:07
    // PM.
    const char* pattern;
    const char* expected;
    const char* what;
  } cases[] = {
      {QDateTime(QDate(2012, 3, 14), QTime(9, 5)), "yymmddHhmm", "1203140905", "titration copy name"},
      {QDateTime(QDate(2026, 12, 14), QTime(16, 5)), "yymmdd", "261214", "conductivity series file, date"},
      {QDateTime(QDate(2026, 12, 14), QTime(16, 5)), "HHmm", "1605", "conductivity series file, time"},
      {QDateTime(QDate(2026, 12, 14), QTime(16, 5)), "yymmdd_Hhmm", "261214_1605", "time stamp of a backup"},
      {QDateTime(QDate(2026, 12, 14), QTime(16, 5)), "mm-dd-yy hh:mm", "12-14-26 16:05", "report heading"},
      {QDateTime(QDate(2026, 12, 14), QTime(16, 5, 7)), "YYYYMMDD_HHmmss", "20261214_160507", "database copy name"},
      {QDateTime(QDate(2026, 12, 14), QTime(16, 5, 7)), "YYMMDD_HHmm", "261214_1605", "spreadsheet copy name"},
      {QDateTime(QDate(2026, 12, 14), QTime(16, 5, 7)), "yy-mm-dd", "26-12-14", "test file date column"},
      {QDateTime(QDate(2026, 12, 14), QTime(16, 5, 7)), "hh:mm:ss", "16:05:07", "test file time column"},
      {QDateTime(QDate(2026, 12, 14), QTime(16, 5, 7)), "mm/dd/yyyy", "12/14/2026", "experiment date"},
      {QDateTime(QDate(2026, 12, 14), QTime(16, 5, 7)), "HH:mm", "16:05", "calibration caption"},
      {QDateTime(QDate(2026, 12, 14), QTime(16, 5, 7)), "dddd, mmm d yyyy", "Monday, Dec 14 2026", "start log date"},
      {QDateTime(QDate(2026, 12, 14), QTime(16, 5, 7)), "hh:mm:ss AMPM", "04:05:07 PM", "start log time"},
      {QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7)), "hh:mm:ss AMPM", "09:05:07 AM", "start log time, morning"},
  };
  // The names of days and months are expected in English whatever the language of the machine that
  // runs the test.
  for (const auto& c : cases)
    EXPECT_EQ(rt::FormatDate(c.when, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected)) << c.what;
}

TEST(FormsExamples, DateSerials) {
  const struct {
    // A date serial counts days from 30 December 1899, with the time of day as a fraction: noon
    // adds 12 / 24 = 0.5 and 18:00 adds 0.75.
    QDateTime when;
    const char* expected;  // serial formatted "#0.00"
    const char* what;
  } cases[] = {
      {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), "0.00", "the base day"},
      {QDateTime(QDate(2026, 12, 15), QTime(12, 0)), "46371.50", "measurement at noon"},
      {QDateTime(QDate(2026, 12, 15), QTime(18, 0)), "46371.75", "measurement in the evening"},
  };
  // Two decimals are enough to tell quarters of a day and keep the comparison free of binary
  // remainders.
  for (const auto& c : cases) EXPECT_EQ(rt::Format(rt::ToDateSerial(c.when), "#0.00"), c.expected) << c.what;
}

// ---- Sequential files ----

TEST(FormsExamples, WriteFormLines) {
  // The type of an item decides its form. Text goes in quotes even when it looks like a number, so
  // "113" and 113 differ in the file; numbers are bare; dates stand between # signs, without the
  // time when it is midnight; a null item is #NULL#. Commas part the items without blanks.
  const struct {
    // Numbers, texts, dates and null can be mixed in one row, since each is turned into an
    // rt::Item.
    std::vector<rt::Item> items;
    // Without a line end: WriteLine returns only the contents of the line, and no items give an
    // empty text.
    const char* expected;
    const char* what;
  } cases[] = {
      {{12, 3.69, "-12.3450", "00.123", "123.4  ", "45.7", "1.234", ".050", "113", "9", "1.2"},
       "12,3.69,\"-12.3450\",\"00.123\",\"123.4  \",\"45.7\",\"1.234\",\".050\",\"113\",\"9\",\"1.2\"",
       "frequency-response test row"},
      {{QDateTime(QDate(2026, 12, 15), QTime(10, 5, 0)), " 45.2", " 120", "-12.5", 22.5},
       "#2026-12-15 10:05:00#,\" 45.2\",\" 120\",\"-12.5\",22.5", "porosity report row"},
      {{QDateTime(QDate(2026, 12, 15), QTime(0, 0)), 1}, "#2026-12-15#,1", "date at midnight without its time"},
      {{"Sample Definition:", "water", "Solid", "", "", "", "", 99}, "\"Sample Definition:\",\"water\",\"Solid\",\"\",\"\",\"\",\"\",99",
       "procedure file, first line"},
      {{rt::Item::null(), 1}, "#NULL#,1", "field without a value"},
      {{}, "", "write statement without items"},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::WriteLine(c.items), QString::fromUtf8(c.expected)) << c.what;
}

TEST(FormsExamples, PrintFormLines) {
  // A fixed date and time, so that the length of the formatted date, and with it the column of the
  // time, is known.
  const QDateTime when(QDate(2026, 12, 14), QTime(16, 5, 7));
  // A number is written with a blank or a minus in front and a blank behind, a text just as it is.
  // zone() fills up to the next multiple of 14 columns: " 25 " takes 4 columns and 10 blanks
  // follow, then comes " 3 ". For the header, "size" is filled up with 10 blanks before "percent".
  // Numbers below one have no zero before the point, as in "-.0003 ".
  const TextCase cases[] = {
      {rt::PrintLine().item(25).zone().item(3).text(), " 25            3 ", "line of the line-graph file"},
      {rt::PrintLine().item(25.0).zone().item(3.0).text(), " 25            3 ", "line of the X-Y file"},
      {rt::PrintLine().item("size").zone().item("percent").text(), "size          percent", "cumulative file header"},
      {rt::PrintLine().item("percent").zone().item("diameter").text(), "percent       diameter", "percentile file"},
      {rt::PrintLine()
           .item(rt::FormatDate(when, "dddd, mmm d yyyy"))
           .zone()
           .item(rt::FormatDate(when, "hh:mm:ss AMPM"))
           .text(),
       "Monday, Dec 14 2026         04:05:07 PM", "start log line 2"},
      {rt::PrintLine().item(1.5f).text(), " 1.5 ", "line of the constants file"},
      {rt::PrintLine().item(-0.0003f).text(), "-.0003 ", "negative line of the constants file"},
      {rt::PrintLine().item(1.2e-5f).text(), " 1.2E-05 ", "small line of the constants file"},
  };
  // The blank at the end of a number is part of the expected text; a reader of such a file uses it
  // to find the end of the number.
  for (const auto& c : cases) EXPECT_EQ(c.actual, QString::fromUtf8(c.expected)) << c.what;
  // the date of the start log is longer than one zone and shorter than two: the time starts at column 29
  EXPECT_EQ(cases[4].actual.indexOf(QStringLiteral("04:05")), 28);
}

TEST(FormsExamples, InputReadsItemsAcrossLines) {
  // A separator right before the line end gives one empty item; the reader goes on across lines.
  rt::SeqReader r = rt::SeqReader::fromText(
      "\"Measurement Summary:\",2,1,5,\r\n\"Measurement Details for each Grid:\"\r\n\"a, b\",\"c\"\r\n");
  // Quotes are taken off, and the reader moves past the comma after them, ready for the next item
  // of whichever type is asked for.
  EXPECT_EQ(r.readText(), "Measurement Summary:");
  EXPECT_DOUBLE_EQ(r.readNumber(), 2);
  EXPECT_DOUBLE_EQ(r.readNumber(), 1);
  EXPECT_DOUBLE_EQ(r.readNumber(), 5);
  // The comma after 5 promises one more item, and the line ends before it comes. Without this read
  // the next heading would be taken for the closing item, and all later reads would be one item
  // off.
  EXPECT_EQ(r.readText(), "") << "the closing empty item";
  // The line end before this item has done the work of a separator and must not yield another
  // empty item.
  EXPECT_EQ(r.readText(), "Measurement Details for each Grid:");
  EXPECT_EQ(r.readText(), "a, b") << "a comma inside the quotes belongs to the item";
  EXPECT_EQ(r.readText(), "c");
  // The final line end does not count as one more item, so a loop that reads until eof() stops in
  // time.
  EXPECT_TRUE(r.eof());

  // The same items on one line or on three read the same.
  rt::SeqReader one = rt::SeqReader::fromText("\"water\",\"Solid\",12.5,\"\",0,1\r\n");
  rt::SeqReader three = rt::SeqReader::fromText("\"water\",\"Solid\"\r\n12.5,\"\"\r\n0,1\r\n");
  // Both readers have to go through the same calls with the same results: in the second text the
  // commas after "Solid" and after the empty item are replaced by line ends.
  for (rt::SeqReader* s : {&one, &three}) {
    EXPECT_EQ(s->readText(), "water");
    EXPECT_EQ(s->readText(), "Solid");
    EXPECT_DOUBLE_EQ(s->readNumber(), 12.5);
    // An empty pair of quotes is an item of its own, and not a gap to be skipped.
    EXPECT_EQ(s->readText(), "");
    EXPECT_DOUBLE_EQ(s->readNumber(), 0);
    EXPECT_DOUBLE_EQ(s->readNumber(), 1);
    EXPECT_TRUE(s->eof());
  }

  // Lines of the constants file: a number ends at a blank, a comma or the line end.
  rt::SeqReader ic = rt::SeqReader::fromText(" .0003 \r\n-1.5 \r\n 1.2E-05 \r\n 39 \r\n");
  // The lines are in the form that PrintLine writes, with a blank or minus in front and a blank
  // behind, so this also checks that such output can be read back, including ".0003" without its
  // zero and the exponent.
  for (double expected : {0.0003, -1.5, 1.2e-5, 39.0}) EXPECT_DOUBLE_EQ(ic.readNumber(), expected);
  // The blank and the line end after 39 hold no further item, so nothing is left to read.
  EXPECT_TRUE(ic.eof());
}

}  // namespace
