#include "database/dataview/DataViewHelp.h"

#include <array>

namespace dataview {

namespace {

struct Help {
  const char* heading;
  const char* code;  // the field shown, where the heading does not name it
  const char* sentence;
};

// Grid columns 1 to 130 by their place; the attenuation columns 69 to 89 follow one rule.
constexpr Help kHelp[] = {
    {},  // 0: none
    {},  // 1 to 3: word for word below
    {},
    {},
    {"xwt%", "", "Given weight fraction of the extra disperse phase, %."},
    {"Extra Dispersed Phase", "", "Material used for the extra disperse phase of this sample."},
    {"Medium", "", "Material used for the dispersion medium of this sample."},
    {"Mfr", "", "Manufacturer of this sample."},
    {"Trade", "", "Trade name of this sample."},
    {"ID", "", "Chemical name or identification of this sample."},
    {},  // 10 to 14: word for word below
    {},
    {},
    {},
    {},
    {"Temp", "", "Temperature of the sample during this measurement, deg C."},
    {"pH", "", "pH of the sample during this measurement."},
    {"K", "", "Conductivity of the sample during this measurement, S/m."},
    {},  // 18: word for word below
    {"CviPha", "[E1]", "Phase of the Colloid Vibration Current, degrees."},
    {"zp", "", "Zeta potential calculated with the Smoluchowski theory, mV."},
    {"zpMW", "[K15]", "Zeta potential corrected for the Maxwell-Wagner relaxation, mV."},
    {"zpDu", "[K2]", "Zeta potential corrected for the surface conductivity (Dukhin number), mV."},
    {"zpNaq", "[K14]", "Zeta potential calculated for a non-aqueous medium, mV."},
    {"zSize", "[K18]", "Particle size used for the zeta potential calculation, microns."},
    {"V1", "", "Sound speed in the sample, m/s."},
    {"PSM", "", "Median particle size of the log-normal distribution, microns."},
    {"PSW", "", "Standard deviation of the log-normal size distribution."},
    {"ErrLog", "", "Fitting error of the log-normal size distribution, %."},
    {"PSM_1", "", "Median size of the first mode of the bimodal distribution, microns."},
    {"PSM_2", "", "Median size of the second mode of the bimodal distribution, microns."},
    {"Psw_1", "", "Standard deviation of the first mode of the bimodal distribution."},
    {"Psw_2", "", "Standard deviation of the second mode of the bimodal distribution."},
    {"Cont_1", "", "Content of the first mode of the bimodal distribution, %."},
    {"Cont_2", "", "Content of the second mode of the bimodal distribution, %."},
    {"ErrBi", "", "Fitting error of the bimodal size distribution, %."},
    {"PSMBi", "", "Median particle size of the bimodal distribution, microns."},
    {"PSMN", "", "Mean particle size by number, microns."},
    {"PSMM", "", "Mean particle size by surface area, microns."},
    {"PSMW", "", "Mean particle size by weight, microns."},
    {"d10log", "[E5]", "Size below which 10 % of the log-normal distribution lies, microns."},
    {"d16log", "[E6]", "Size below which 16 % of the log-normal distribution lies, microns."},
    {"d50log", "[E7]", "Size below which 50 % of the log-normal distribution lies, microns."},
    {"d86log", "[E8]", "Size below which 86 % of the log-normal distribution lies, microns."},
    {"d90log", "[E9]", "Size below which 90 % of the log-normal distribution lies, microns."},
    {"d10bi", "[E10]", "Size below which 10 % of the bimodal distribution lies, microns."},
    {"d16bi", "[E11]", "Size below which 16 % of the bimodal distribution lies, microns."},
    {"d50bi", "[E12}", "Size below which 50 % of the bimodal distribution lies, microns."},
    {"d86bi", "[E13]", "Size below which 86 % of the bimodal distribution lies, microns."},
    {"d90bi", "[E14]", "Size below which 90 % of the bimodal distribution lies, microns."},
    {"FracDim", "[V10]", "Fractal dimension of the aggregates."},
    {"FracPri", "[V8]", "Size of the primary particles of the aggregates, microns."},
    {"FracDen", "[V9]", "Density of the aggregates, g/cm3."},
    {"%R_1", "[D15]", "Content of the first fraction of the shell model, %."},
    {"%R_2", "[D50]", "Content of the second fraction of the shell model, %."},
    {"d50_3", "[D85]", "Median size of the third fraction, microns."},
    {"w_3", "[SQR(D85/D16)]", "Width of the third fraction's distribution."},
    {"Err_3", "[Shell_2]", "Fitting error of the three-fraction model, %."},
    {"ScatC", "[E20]", "Scattering coefficient of the particles."},
    {"Vf", "[V20]", "Volume fraction of the dispersed phase, as fraction."},
    {"Hook", "[VN21]", "Hooke parameter of the particle network."},
    {"Vf_zp", "[V15]", "Volume fraction used for the zeta potential calculation, as fraction."},
    {"Vf_d50", "[V16]", "Median size of the volume fraction model, microns."},
    {"Vf_sd", "[V17]", "Standard deviation of the volume fraction model."},
    {"SS_log", "[V4]", "Specific surface area of the log-normal distribution, m2/g."},
    {"PV_log", "[V19]", "Pore volume of the log-normal distribution, cm3/g."},
    {"SS_bi", "[V5]", "Specific surface area of the bimodal distribution, m2/g."},
    {"Err_mo", "[ERR_MONO}", "Fitting error of the monomodal distribution, %."},
    {"Err_sb", "[Shell_1]", "Fitting error of the shell model, %."},
    // 69 to 89: attenuation
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    {"F_low", "", "Lowest frequency of the attenuation measurement, MHz."},
    {"F_high", "", "Highest frequency of the attenuation measurement, MHz."},
    {"N_exp", "", "Number of frequencies of the attenuation measurement."},
    {},  // 93: word for word below
    {"MWf", "[K11]", "Maxwell-Wagner relaxation frequency, MHz."},
    {"Du", "[K12]", "Dukhin number of the particles."},
    {"Ka", "[K5]", "Ratio of particle radius to Debye length."},
    {"Debye", "[K6]", "Debye length of the medium, nm."},
    {"a_zeta", "", "Particle radius used for the zeta potential, microns."},
    {"w_zeta", "[K3]", "Standard deviation of the size used for the zeta potential."},
    {"u", "[K7]", "Electrophoretic mobility of the particles, um*cm/(V*s)."},
    {"Cvi_f2", "[C2]", "Colloid Vibration Current at the second frequency."},
    {"Cvi_f3", "[C3]", "Colloid Vibration Current at the third frequency."},
    {"Cvi_f4", "[C4]", "Colloid Vibration Current at the fourth frequency."},
    {"Cvip", "[err_th_con]", "Colloid Vibration Current predicted by the theory."},
    {"CvipM", "[K16]", "Predicted Colloid Vibration Current with the Maxwell-Wagner correction."},
    {"CvipDu", "[K21]", "Predicted Colloid Vibration Current with the Dukhin number correction."},
    {"Cvipx", "[K4]", "Predicted Colloid Vibration Current, extended model."},
    {"Cvipf2", "[E2]", "Predicted Colloid Vibration Current at the second frequency."},
    {"Cvipf3", "[E3]", "Predicted Colloid Vibration Current at the third frequency."},
    {"Cvipf4", "[E4]", "Predicted Colloid Vibration Current at the fourth frequency."},
    {"CvipN", "[K20]", "Predicted Colloid Vibration Current for a non-aqueous medium."},
    {"Valen", "[E15]", "Valence of the ions in the medium."},
    {"Charge", "[K19]", "Surface charge density of the particles, uC/cm2."},
    {"D*", "[K13]", "Ion diffusion coefficient of the medium, m2/s."},
    {"Meq", "[E18]", "Milliequivalents of the titrant added."},
    {"Vol", "[E19]", "Volume of the titrant added, ml."},
    {},  // 117: word for word below
    {"Reag", "[E17]", "Reagent added in this titration step."},
    {},  // 119: word for word below
    {"F_min", "", "Lowest frequency used for the analysis, MHz."},
    {"F_max", "", "Highest frequency used for the analysis, MHz."},
    {"d_min", "[min_size]", "Smallest particle size of the analysis, microns."},
    {"d_max", "[max_size]", "Largest particle size of the analysis, microns."},
    {"dMinM", "[min_size_mix]", "Smallest particle size of the mixture's analysis, microns."},
    {"dMaxM", "[max_size_mix]", "Largest particle size of the mixture's analysis, microns."},
    {"Modulus", "[V11]", "Shear modulus of the particle network, Pa."},
    {"Compress", "[V12]", "Compressibility of the sample, 1/Pa."},
    {"BulkV", "[VN11]", "Bulk viscosity of the sample, Pa*s."},
    {"Lv_10M", "[VN12]", "Longitudinal viscosity at 10 MHz, Pa*s."},
    {"Lv_100", "[VN13]", "Longitudinal viscosity at 100 MHz, Pa*s."},
};
static_assert(std::size(kHelp) == 131);

QString Fixed(int col) {
  switch (col) {
    case 1: return QStringLiteral("Sample date for this sample");
    case 2: return QStringLiteral("wt%                Given Weight fraction of disperse phase(s) , %. Do not use for correcting existing record");
    case 3: return QStringLiteral("Dispersed Phase    Material used for disperse phase of this sample. Right click any record to display Material information.");
    case 10: return QStringLiteral("Experiment Date     Date and time at which this experiment was started.");
    case 11: return QStringLiteral("Titration Protocol  used for this experiment. Right click any record for details.");
    case 12: return QStringLiteral("Temperature protocol used for this experiment. Right click any record for details.");
    case 13: return QStringLiteral("Notes               related to this experiment. Left click to select desired row. Experiments with Notes marked with ! and will be displayed. Right click to add new note or modify existing Note.");
    case 14: return QStringLiteral("Measurement Date   Date and Time when this measurement started");
    case 18: return QStringLiteral("Cvi         [C1]   Measured Colloid Vibration Current for this measurement");
    case 93: return QStringLiteral("Err_exp        Frequency scale used for attenuation measurement, 0 - linear, 1 - log");
    case 117: return QStringLiteral("Wf      [Weight_Fraction]   Total weight fraction of disperse phase(s) , as fraction not %. Use when correcting existing record");
    case 119: return QStringLiteral("aStrat [E16]     Analysis Strategy");
    default: return {};
  }
}

QString Ordinal(int n) {
  const char* ending = n == 1 || n == 21 ? "st" : n == 2 ? "nd" : n == 3 ? "rd" : "th";
  return QString::number(n) + ending;
}

}  // namespace

QString ColumnHelp(int col) {
  if (col < 1 || col > 130) return {};
  if (QString fixed = Fixed(col); !fixed.isEmpty()) return fixed;
  if (col >= 69 && col <= 89) {
    const int n = col - 68;
    return ("A" + QString::number(n)).leftJustified(15) + "Attenuation at " + Ordinal(n) + " frequency, db/cm/MHz";
  }
  const Help& h = kHelp[col];
  // The sentences start in line: heading, code, then blanks up to the sentence's place.
  QString key = QString::fromLatin1(h.heading);
  if (*h.code) key = key.leftJustified(11) + ' ' + QString::fromLatin1(h.code);
  return key.leftJustified(18) + ' ' + QString::fromLatin1(h.sentence);
}

}  // namespace dataview
