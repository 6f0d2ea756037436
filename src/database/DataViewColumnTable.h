#pragma once
// The Data View's columns, one row a column in grid order: what the grid, its View menu, its
// status bar, its editing and the workbook know of each. Everything that counts or places the
// columns goes by this table, so a column added here reaches the grid and the sheet alike.
#include <cstddef>
#include <iterator>

namespace dataview {

enum class Band { Samples = 0, Experiments = 1, Measurements = 2 };

enum class Kind {
  Text,
  Number,  // right-aligned; the workbook writes its numbers as number cells
  Date,    // stored "yyyy-MM-dd hh:mm:ss"; the workbook writes date cells
};

// The built-in View menu sets a Measurements column belongs to besides item 1, "All fields",
// which holds every one of them; the value is the menu item.
enum class ViewSet {
  None = 0,  // the Samples and Experiments bands: always shown
  Basic = 2,
  ParticleSize = 3,
  Attenuation = 4,
  ElectroAcoustic = 5,
  SampleModifications = 6,
  AnalysisParameters = 7,
  Rheology = 8,
};

inline constexpr int Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

struct ColumnRow {
  Band band;
  const char* heading;   // the band's heading: formats and the workbook go by it
  const char* field;     // table field; empty for the leading column
  const char* header;    // the text the heading pass writes over it; none: the heading stays
  Kind kind;
  const char* format;    // the cells' number format; none: as stored
  int widthTwips;        // Samples and Experiments: after a search; Measurements: when a set shows it
  ViewSet set;
  bool extraPhase;       // shown only while a sample of the search has an extra dispersed phase
  int color;             // grid background (R + 256 G + 65536 B); -1: the grid's own
  int sheetFill;         // workbook fill, 0xRRGGBB
  int sheetWidthChars;   // workbook width in characters; 0: the sheet's default
  int editLength;        // longest text an operator may correct the cell to; 0: not editable
  const char* help;      // the status bar's line when the column is clicked; empty: none
};

// clang-format off
inline constexpr ColumnRow kColumnTable[] = {
    // 0
    {Band::Samples, "", "", "  ", Kind::Text, nullptr, 200, ViewSet::None, false,
     -1, 0xFFFFCC, 0, 0,
     ""},
    // 1
    {Band::Samples, "Sample Date", "Sample Date", "      ", Kind::Date, nullptr, 0, ViewSet::None, false,
     Rgb(255, 255, 207), 0xFFFFCC, 15, 0,
     "Sample date for this sample"},
    // 2
    {Band::Samples, "wt%", "wtf", "wt%    ", Kind::Number, "#0.0", 500, ViewSet::None, false,
     Rgb(255, 255, 207), 0xFFFFCC, 5, 24,
     "wt%                Given Weight fraction of disperse phase(s) , %. Do not use for correcting existing record"},
    // 3
    {Band::Samples, "Dispersed Phase", "Dispersed Phase", "Disperse Phase      ",
     Kind::Text, nullptr, 1200, ViewSet::None, false,
     Rgb(255, 255, 207), 0xFFFFCC, 15, 50,
     "Dispersed Phase    Material used for disperse phase of this sample. Right click any record to "
     "display Material information."},
    // 4
    {Band::Samples, "xwt%", "wtf extra", "xwt% ", Kind::Number, "#0.0", 500, ViewSet::None, true,
     Rgb(255, 255, 207), 0xFFFFCC, 5, 24,
     "xwt%               Given weight fraction of the extra disperse phase, %."},
    // 5
    {Band::Samples, "Extra Dispersed Phase", "Extra Dispersed Phase", "Ext Disp Phase ",
     Kind::Text, nullptr, 600, ViewSet::None, true,
     Rgb(255, 255, 207), 0xFFFFCC, 0, 50,
     "Extra Dispersed Phase Material used for the extra disperse phase of this sample."},
    // 6
    {Band::Samples, "Medium", "Medium", "Medium      ", Kind::Text, nullptr, 1200, ViewSet::None, false,
     Rgb(255, 255, 207), 0xFFFFCC, 15, 50,
     "Medium             Material used for the dispersion medium of this sample."},
    // 7
    {Band::Samples, "Mfr", "Manufacturer", "Mfr ", Kind::Text, nullptr, 0, ViewSet::None, false,
     Rgb(255, 255, 207), 0xFFFFCC, 0, 0,
     "Mfr                Manufacturer of this sample."},
    // 8
    {Band::Samples, "Trade", "Trade Name", "Trade", Kind::Text, nullptr, 0, ViewSet::None, false,
     Rgb(255, 255, 207), 0xFFFFCC, 0, 0,
     "Trade              Trade name of this sample."},
    // 9
    {Band::Samples, "ID", "Chemical name", "ID    ", Kind::Text, nullptr, 2000, ViewSet::None, false,
     Rgb(255, 255, 207), 0xFFFFCC, 0, 24,
     "ID                 Chemical name or identification of this sample."},
    // 10
    {Band::Experiments, "Experiment Date", "Experiment Date", nullptr,
     Kind::Date, nullptr, 1900, ViewSet::None, false,
     Rgb(207, 255, 207), 0xCCFFCC, 15, 0,
     "Experiment Date     Date and time at which this experiment was started."},
    // 11
    {Band::Experiments, "Titr Prot", "Titration Protocol", nullptr, Kind::Text, nullptr, 400, ViewSet::None, false,
     Rgb(207, 255, 207), 0xCCFFCC, 0, 0,
     "Titration Protocol  used for this experiment. Right click any record for details."},
    // 12
    {Band::Experiments, "T Prot", "Experiment Text", nullptr, Kind::Text, nullptr, 400, ViewSet::None, false,
     Rgb(207, 255, 207), 0xCCFFCC, 0, 0,
     "Temperature protocol used for this experiment. Right click any record for details."},
    // 13
    {Band::Experiments, "N", "Notes", nullptr, Kind::Text, nullptr, 200, ViewSet::None, false,
     Rgb(207, 255, 207), 0xCCFFCC, 0, 0,
     "Notes               related to this experiment. Left click to select desired row. Experiments with "
     "Notes marked with ! and will be displayed. Right click to add new note or modify existing Note."},
    // 14
    {Band::Measurements, "Measurement Date", "Measurement Date", nullptr,
     Kind::Date, nullptr, 1700, ViewSet::Basic, false,
     Rgb(192, 223, 255), 0xCCCCFF, 20, 0,
     "Measurement Date   Date and Time when this measurement started"},
    // 15
    {Band::Measurements, "Temp", "Temp", nullptr, Kind::Number, "##0.0", 500, ViewSet::Basic, false,
     Rgb(192, 223, 255), 0xCCCCFF, 0, 0,
     "Temp               Temperature of the sample during this measurement, deg C."},
    // 16
    {Band::Measurements, "pH", "pH", nullptr, Kind::Number, "#0.0", 400, ViewSet::Basic, false,
     Rgb(192, 223, 255), 0xCCCCFF, 0, 0,
     "pH                 pH of the sample during this measurement."},
    // 17
    {Band::Measurements, "K1", "K1", nullptr, Kind::Number, "0.00E+00", 800, ViewSet::Basic, false,
     Rgb(192, 223, 255), 0xCCCCFF, 0, 0,
     "K                  Conductivity of the sample during this measurement, S/m."},
    // 18
    {Band::Measurements, "Cvi", "C1", nullptr, Kind::Number, "###,###,000", 900, ViewSet::Basic, false,
     Rgb(192, 223, 255), 0xCCCCFF, 0, 0,
     "Cvi         [C1]   Measured Colloid Vibration Current for this measurement"},
    // 19
    {Band::Measurements, "CviPha", "E1", nullptr, Kind::Number, "##0.00", 600, ViewSet::Basic, false,
     Rgb(192, 223, 255), 0xCCCCFF, 0, 0,
     "CviPha      [E1]   Phase of the Colloid Vibration Current, degrees."},
    // 20
    {Band::Measurements, "zp", "zp", nullptr, Kind::Number, "##0.0", 600, ViewSet::Basic, false,
     Rgb(192, 223, 255), 0xCCCCFF, 0, 0,
     "zp                 Zeta potential calculated with the Smoluchowski theory, mV."},
    // 21
    {Band::Measurements, "zpMW", "K15", nullptr, Kind::Number, "##0.000", 600, ViewSet::Basic, false,
     Rgb(192, 223, 255), 0xCCCCFF, 0, 0,
     "zpMW        [K15]  Zeta potential corrected for the Maxwell-Wagner relaxation, mV."},
    // 22
    {Band::Measurements, "zpDu", "K2", nullptr, Kind::Number, "##0.000", 600, ViewSet::Basic, false,
     Rgb(192, 223, 255), 0xCCCCFF, 0, 0,
     "zpDu        [K2]   Zeta potential corrected for the surface conductivity (Dukhin number), mV."},
    // 23
    {Band::Measurements, "zpNaq", "K14", nullptr, Kind::Number, "##0.000", 600, ViewSet::Basic, false,
     Rgb(192, 223, 255), 0xCCCCFF, 0, 0,
     "zpNaq       [K14]  Zeta potential calculated for a non-aqueous medium, mV."},
    // 24
    {Band::Measurements, "zSize", "K18", nullptr, Kind::Number, "##0.000", 600, ViewSet::Basic, false,
     Rgb(192, 223, 255), 0xCCCCFF, 0, 0,
     "zSize       [K18]  Particle size used for the zeta potential calculation, microns."},
    // 25
    {Band::Measurements, "V1", "V1", nullptr, Kind::Number, "#000.0", 600, ViewSet::Basic, false,
     Rgb(192, 223, 255), 0xCCCCFF, 0, 0,
     "V1                 Sound speed in the sample, m/s."},
    // 26
    {Band::Measurements, "PSM", "PSM", nullptr, Kind::Number, "##0.000", 600, ViewSet::Basic, false,
     Rgb(192, 223, 255), 0xCCCCFF, 0, 0,
     "PSM                Median particle size of the log-normal distribution, microns."},
    // 27
    {Band::Measurements, "PSW", "PSW", nullptr, Kind::Number, "##0.000", 600, ViewSet::Basic, false,
     Rgb(192, 223, 255), 0xCCCCFF, 0, 0,
     "PSW                Standard deviation of the log-normal size distribution."},
    // 28
    {Band::Measurements, "ErrLog", "ERR_LOG", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "ErrLog             Fitting error of the log-normal size distribution, %."},
    // 29
    {Band::Measurements, "PSM_1", "PSM_1", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "PSM_1              Median size of the first mode of the bimodal distribution, microns."},
    // 30
    {Band::Measurements, "PSM_2", "PSM_2", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "PSM_2              Median size of the second mode of the bimodal distribution, microns."},
    // 31
    {Band::Measurements, "Psw_1", "PSW_1", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "Psw_1              Standard deviation of the first mode of the bimodal distribution."},
    // 32
    {Band::Measurements, "Psw_2", "PSW_2", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "Psw_2              Standard deviation of the second mode of the bimodal distribution."},
    // 33
    {Band::Measurements, "Cont_1", "Cont_1", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "Cont_1             Content of the first mode of the bimodal distribution, %."},
    // 34
    {Band::Measurements, "Cont_2", "Cont_2", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "Cont_2             Content of the second mode of the bimodal distribution, %."},
    // 35
    {Band::Measurements, "ErrBi", "ERR_BI", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "ErrBi              Fitting error of the bimodal size distribution, %."},
    // 36
    {Band::Measurements, "PSMBi", "PSMBi", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "PSMBi              Median particle size of the bimodal distribution, microns."},
    // 37
    {Band::Measurements, "PSMN", "PSMN", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "PSMN               Mean particle size by number, microns."},
    // 38
    {Band::Measurements, "PSMM", "PSMM", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "PSMM               Mean particle size by surface area, microns."},
    // 39
    {Band::Measurements, "PSMW", "PSMW", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "PSMW               Mean particle size by weight, microns."},
    // 40
    {Band::Measurements, "d10log", "E5", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "d10log      [E5]   Size below which 10 % of the log-normal distribution lies, microns."},
    // 41
    {Band::Measurements, "d16log", "E6", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "d16log      [E6]   Size below which 16 % of the log-normal distribution lies, microns."},
    // 42
    {Band::Measurements, "d50log", "E7", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "d50log      [E7]   Size below which 50 % of the log-normal distribution lies, microns."},
    // 43
    {Band::Measurements, "d86log", "E8", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "d86log      [E8]   Size below which 86 % of the log-normal distribution lies, microns."},
    // 44
    {Band::Measurements, "d90log", "E9", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "d90log      [E9]   Size below which 90 % of the log-normal distribution lies, microns."},
    // 45
    {Band::Measurements, "d10bi", "E10", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "d10bi       [E10]  Size below which 10 % of the bimodal distribution lies, microns."},
    // 46
    {Band::Measurements, "d16bi", "E11", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "d16bi       [E11]  Size below which 16 % of the bimodal distribution lies, microns."},
    // 47
    {Band::Measurements, "d50bi", "E12", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "d50bi       [E12}  Size below which 50 % of the bimodal distribution lies, microns."},
    // 48
    {Band::Measurements, "d86bi", "E13", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "d86bi       [E13]  Size below which 86 % of the bimodal distribution lies, microns."},
    // 49
    {Band::Measurements, "d90bi", "E14", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "d90bi       [E14]  Size below which 90 % of the bimodal distribution lies, microns."},
    // 50
    {Band::Measurements, "FraDim", "V10", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "FracDim     [V10]  Fractal dimension of the aggregates."},
    // 51
    {Band::Measurements, "FraPri", "V8", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "FracPri     [V8]   Size of the primary particles of the aggregates, microns."},
    // 52
    {Band::Measurements, "FraDen", "V9", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "FracDen     [V9]   Density of the aggregates, g/cm3."},
    // 53
    {Band::Measurements, "%R_1", "D15", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "%R_1        [D15]  Content of the first fraction of the shell model, %."},
    // 54
    {Band::Measurements, "%R_2", "D50", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "%R_2        [D50]  Content of the second fraction of the shell model, %."},
    // 55
    {Band::Measurements, "d50_3", "D85", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "d50_3       [D85]  Median size of the third fraction, microns."},
    // 56
    {Band::Measurements, "w_3", "SQR(D85/D16)", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "w_3         [SQR(D85/D16)] Width of the third fraction's distribution."},
    // 57
    {Band::Measurements, "Err_3", "SHELL_2", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "Err_3       [Shell_2] Fitting error of the three-fraction model, %."},
    // 58
    {Band::Measurements, "ScatC", "E20", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "ScatC       [E20]  Scattering coefficient of the particles."},
    // 59
    {Band::Measurements, "Vf", "V20", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "Vf          [V20]  Volume fraction of the dispersed phase, as fraction."},
    // 60
    {Band::Measurements, "Hook", "VN21", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "Hook        [VN21] Hooke parameter of the particle network."},
    // 61
    {Band::Measurements, "Vf_zp", "V15", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "Vf_zp       [V15]  Volume fraction used for the zeta potential calculation, as fraction."},
    // 62
    {Band::Measurements, "Vf_d50", "V16", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "Vf_d50      [V16]  Median size of the volume fraction model, microns."},
    // 63
    {Band::Measurements, "Vf_stdv", "V17", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "Vf_sd       [V17]  Standard deviation of the volume fraction model."},
    // 64
    {Band::Measurements, "SS_log", "V4", nullptr, Kind::Number, "##0.000", 800, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "SS_log      [V4]   Specific surface area of the log-normal distribution, m2/g."},
    // 65
    {Band::Measurements, "PV_log", "V19", nullptr, Kind::Number, "##0.000", 800, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "PV_log      [V19]  Pore volume of the log-normal distribution, cm3/g."},
    // 66
    {Band::Measurements, "SS_bi", "V5", nullptr, Kind::Number, "##0.000", 800, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "SS_bi       [V5]   Specific surface area of the bimodal distribution, m2/g."},
    // 67
    {Band::Measurements, "Err_mon", "ERR_MONO", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "Err_mo      [ERR_MONO} Fitting error of the monomodal distribution, %."},
    // 68
    {Band::Measurements, "Err_sub", "SHELL_1", nullptr, Kind::Number, "##0.000", 600, ViewSet::ParticleSize, false,
     Rgb(239, 239, 239), 0xFFFFFF, 0, 0,
     "Err_sb      [Shell_1] Fitting error of the shell model, %."},
    // 69
    {Band::Measurements, "A1", "A1", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A1             Attenuation at 1st frequency, db/cm/MHz"},
    // 70
    {Band::Measurements, "A2", "A2", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A2             Attenuation at 2nd frequency, db/cm/MHz"},
    // 71
    {Band::Measurements, "A3", "A3", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A3             Attenuation at 3rd frequency, db/cm/MHz"},
    // 72
    {Band::Measurements, "A4", "A4", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A4             Attenuation at 4th frequency, db/cm/MHz"},
    // 73
    {Band::Measurements, "A5", "A5", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A5             Attenuation at 5th frequency, db/cm/MHz"},
    // 74
    {Band::Measurements, "A6", "A6", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A6             Attenuation at 6th frequency, db/cm/MHz"},
    // 75
    {Band::Measurements, "A7", "A7", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A7             Attenuation at 7th frequency, db/cm/MHz"},
    // 76
    {Band::Measurements, "A8", "A8", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A8             Attenuation at 8th frequency, db/cm/MHz"},
    // 77
    {Band::Measurements, "A9", "A9", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A9             Attenuation at 9th frequency, db/cm/MHz"},
    // 78
    {Band::Measurements, "A10", "A10", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A10            Attenuation at 10th frequency, db/cm/MHz"},
    // 79
    {Band::Measurements, "A11", "A11", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A11            Attenuation at 11th frequency, db/cm/MHz"},
    // 80
    {Band::Measurements, "A12", "A12", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A12            Attenuation at 12th frequency, db/cm/MHz"},
    // 81
    {Band::Measurements, "A13", "A13", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A13            Attenuation at 13th frequency, db/cm/MHz"},
    // 82
    {Band::Measurements, "A14", "A14", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A14            Attenuation at 14th frequency, db/cm/MHz"},
    // 83
    {Band::Measurements, "A15", "A15", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A15            Attenuation at 15th frequency, db/cm/MHz"},
    // 84
    {Band::Measurements, "A16", "A16", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A16            Attenuation at 16th frequency, db/cm/MHz"},
    // 85
    {Band::Measurements, "A17", "A17", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A17            Attenuation at 17th frequency, db/cm/MHz"},
    // 86
    {Band::Measurements, "A18", "A18", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A18            Attenuation at 18th frequency, db/cm/MHz"},
    // 87
    {Band::Measurements, "A19", "A19", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A19            Attenuation at 19th frequency, db/cm/MHz"},
    // 88
    {Band::Measurements, "A20", "A20", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A20            Attenuation at 20th frequency, db/cm/MHz"},
    // 89
    {Band::Measurements, "A21", "A21", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "A21            Attenuation at 21st frequency, db/cm/MHz"},
    // 90
    {Band::Measurements, "F_low", "F_low", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "F_low              Lowest frequency of the attenuation measurement, MHz."},
    // 91
    {Band::Measurements, "F_high", "F_high", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "F_high             Highest frequency of the attenuation measurement, MHz."},
    // 92
    {Band::Measurements, "N_exp", "N_exp", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "N_exp              Number of frequencies of the attenuation measurement."},
    // 93
    {Band::Measurements, "Err_exp", "ERR_EXP", nullptr, Kind::Number, "##0.000", 600, ViewSet::Attenuation, false,
     Rgb(220, 220, 220), 0xFFFFFF, 0, 0,
     "Err_exp        Frequency scale used for attenuation measurement, 0 - linear, 1 - log"},
    // 94
    {Band::Measurements, "MWf", "K11", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "MWf         [K11]  Maxwell-Wagner relaxation frequency, MHz."},
    // 95
    {Band::Measurements, "Du", "K12", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "Du          [K12]  Dukhin number of the particles."},
    // 96
    {Band::Measurements, "kA", "K5", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "Ka          [K5]   Ratio of particle radius to Debye length."},
    // 97
    {Band::Measurements, "Debye", "K6", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "Debye       [K6]   Debye length of the medium, nm."},
    // 98
    {Band::Measurements, "a_zeta", "a_zeta", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "a_zeta             Particle radius used for the zeta potential, microns."},
    // 99
    {Band::Measurements, "w_zeta", "K3", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "w_zeta      [K3]   Standard deviation of the size used for the zeta potential."},
    // 100
    {Band::Measurements, "u", "K7", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "u           [K7]   Electrophoretic mobility of the particles, um*cm/(V*s)."},
    // 101
    {Band::Measurements, "Cvi_f2", "C2", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "Cvi_f2      [C2]   Colloid Vibration Current at the second frequency."},
    // 102
    {Band::Measurements, "Cvi_f3", "C3", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "Cvi_f3      [C3]   Colloid Vibration Current at the third frequency."},
    // 103
    {Band::Measurements, "Cvi_f4", "C4", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "Cvi_f4      [C4]   Colloid Vibration Current at the fourth frequency."},
    // 104
    {Band::Measurements, "Cvip", "err_th_con", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "Cvip        [err_th_con] Colloid Vibration Current predicted by the theory."},
    // 105
    {Band::Measurements, "CvipM", "K16", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "CvipM       [K16]  Predicted Colloid Vibration Current with the Maxwell-Wagner correction."},
    // 106
    {Band::Measurements, "CvipDu", "K21", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "CvipDu      [K21]  Predicted Colloid Vibration Current with the Dukhin number correction."},
    // 107
    {Band::Measurements, "Cvipx", "K4", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "Cvipx       [K4]   Predicted Colloid Vibration Current, extended model."},
    // 108
    {Band::Measurements, "Cvipf2", "E2", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "Cvipf2      [E2]   Predicted Colloid Vibration Current at the second frequency."},
    // 109
    {Band::Measurements, "Cvipf3", "E3", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "Cvipf3      [E3]   Predicted Colloid Vibration Current at the third frequency."},
    // 110
    {Band::Measurements, "Cvipf4", "E4", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "Cvipf4      [E4]   Predicted Colloid Vibration Current at the fourth frequency."},
    // 111
    {Band::Measurements, "CvipN", "K20", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "CvipN       [K20]  Predicted Colloid Vibration Current for a non-aqueous medium."},
    // 112
    {Band::Measurements, "Valen", "E15", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "Valen       [E15]  Valence of the ions in the medium."},
    // 113
    {Band::Measurements, "Charge", "K19", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "Charge      [K19]  Surface charge density of the particles, uC/cm2."},
    // 114
    {Band::Measurements, "D*", "K13", nullptr, Kind::Number, "##0.000", 600, ViewSet::ElectroAcoustic, false,
     Rgb(255, 207, 207), 0xFF8080, 0, 0,
     "D*          [K13]  Ion diffusion coefficient of the medium, m2/s."},
    // 115
    {Band::Measurements, "Meq", "E18", nullptr, Kind::Number, "##0.000", 600, ViewSet::SampleModifications, false,
     Rgb(255, 255, 207), 0xFFFFCC, 0, 0,
     "Meq         [E18]  Milliequivalents of the titrant added."},
    // 116
    {Band::Measurements, "Vol", "E19", nullptr, Kind::Number, "##0.00", 600, ViewSet::SampleModifications, false,
     Rgb(255, 255, 207), 0xFFFFCC, 0, 0,
     "Vol         [E19]  Volume of the titrant added, ml."},
    // 117
    {Band::Measurements, "WFR", "Weight_Fraction", nullptr,
     Kind::Number, "##0.000", 600, ViewSet::SampleModifications, false,
     Rgb(255, 255, 207), 0xFFFFCC, 0, 24,
     "Wf      [Weight_Fraction]   Total weight fraction of disperse phase(s) , as fraction not %. Use "
     "when correcting existing record"},
    // 118
    {Band::Measurements, "Reag", "E17", nullptr, Kind::Number, "##0.000", 600, ViewSet::SampleModifications, false,
     Rgb(255, 255, 207), 0xFFFFCC, 0, 0,
     "Reag        [E17]  Reagent added in this titration step."},
    // 119
    {Band::Measurements, "aStrat", "E16", nullptr, Kind::Number, "##0.000", 600, ViewSet::AnalysisParameters, false,
     Rgb(207, 239, 207), 0xCCFFCC, 0, 0,
     "aStrat [E16]     Analysis Strategy"},
    // 120
    {Band::Measurements, "F_min", "F_min", nullptr, Kind::Number, "##0.000", 600, ViewSet::AnalysisParameters, false,
     Rgb(207, 239, 207), 0xCCFFCC, 0, 0,
     "F_min              Lowest frequency used for the analysis, MHz."},
    // 121
    {Band::Measurements, "F_max", "F_max", nullptr, Kind::Number, "##0.000", 600, ViewSet::AnalysisParameters, false,
     Rgb(207, 239, 207), 0xCCFFCC, 0, 0,
     "F_max              Highest frequency used for the analysis, MHz."},
    // 122
    {Band::Measurements, "d_min", "min_size", nullptr,
     Kind::Number, "##0.000", 600, ViewSet::AnalysisParameters, false,
     Rgb(207, 239, 207), 0xCCFFCC, 0, 0,
     "d_min       [min_size] Smallest particle size of the analysis, microns."},
    // 123
    {Band::Measurements, "d_max", "max_size", nullptr,
     Kind::Number, "###0.0", 600, ViewSet::AnalysisParameters, false,
     Rgb(207, 239, 207), 0xCCFFCC, 0, 0,
     "d_max       [max_size] Largest particle size of the analysis, microns."},
    // 124
    {Band::Measurements, "dMinM", "min_size_mix", nullptr,
     Kind::Number, "##0.000", 600, ViewSet::AnalysisParameters, false,
     Rgb(207, 239, 207), 0xCCFFCC, 0, 0,
     "dMinM       [min_size_mix] Smallest particle size of the mixture's analysis, microns."},
    // 125
    {Band::Measurements, "dMaxM", "max_size_mix", nullptr,
     Kind::Number, "##0.000", 600, ViewSet::AnalysisParameters, false,
     Rgb(207, 239, 207), 0xCCFFCC, 0, 0,
     "dMaxM       [max_size_mix] Largest particle size of the mixture's analysis, microns."},
    // 126
    {Band::Measurements, "Modulus", "V11", nullptr, Kind::Number, "##0.000", 800, ViewSet::Rheology, false,
     Rgb(239, 239, 239), 0xEFEFEF, 0, 0,
     "Modulus     [V11]  Shear modulus of the particle network, Pa."},
    // 127
    {Band::Measurements, "Compress", "V12", nullptr, Kind::Number, "0.00E+00", 800, ViewSet::Rheology, false,
     Rgb(239, 239, 239), 0xEFEFEF, 0, 0,
     "Compress    [V12]  Compressibility of the sample, 1/Pa."},
    // 128
    {Band::Measurements, "BulkVisd", "VN11", nullptr, Kind::Number, "0.00E+00", 800, ViewSet::Rheology, false,
     Rgb(239, 239, 239), 0xEFEFEF, 0, 0,
     "BulkV       [VN11] Bulk viscosity of the sample, Pa*s."},
    // 129
    {Band::Measurements, "Lv_10M", "VN12", nullptr, Kind::Number, "0.00E+00", 800, ViewSet::Rheology, false,
     Rgb(239, 239, 239), 0xEFEFEF, 0, 0,
     "Lv_10M      [VN12] Longitudinal viscosity at 10 MHz, Pa*s."},
    // 130
    {Band::Measurements, "Lv_100", "VN13", nullptr, Kind::Number, "0.00E+00", 800, ViewSet::Rheology, false,
     Rgb(239, 239, 239), 0xEFEFEF, 0, 0,
     "Lv_100      [VN13] Longitudinal viscosity at 100 MHz, Pa*s."},
};
// clang-format on

inline constexpr int kColumns = int(std::size(kColumnTable));

constexpr int FirstColumnOf(Band band) {
  for (int c = 0; c < kColumns; ++c)
    if (kColumnTable[c].band == band) return c;
  return kColumns;
}
inline constexpr int kFirstExperimentColumn = FirstColumnOf(Band::Experiments);
inline constexpr int kFirstMeasurementColumn = FirstColumnOf(Band::Measurements);
inline constexpr int kMeasurementColumns = kColumns - kFirstMeasurementColumn;

// The bands follow one another, the grid's leading column holds no data, the heading pass
// writes over the Samples band alone, and only the Measurements columns belong to a set of
// the View menu.
constexpr bool TableHoldsTogether() {
  for (int c = 0; c < kColumns; ++c) {
    const ColumnRow& row = kColumnTable[c];
    if (c > 0 && int(row.band) < int(kColumnTable[c - 1].band)) return false;
    if ((row.band == Band::Measurements) != (row.set != ViewSet::None)) return false;
    if ((row.band == Band::Samples) != (row.header != nullptr)) return false;
    if (!row.heading || !row.field || !row.help) return false;
  }
  return kColumns > 0 && *kColumnTable[0].field == '\0' && *kColumnTable[0].heading == '\0';
}
static_assert(TableHoldsTogether());

}  // namespace dataview
