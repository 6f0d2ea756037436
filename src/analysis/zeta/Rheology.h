#pragma once
// The longitudinal rheology of a liquid without particles, from its attenuation spectrum
// (dB/cm/MHz) and its measured sound speed: the cubic fit of the intrinsic attenuation in
// log10 f, the longitudinal and bulk viscosity, M' and the compressibility, the loss modulus
// on request, and the Newtonian test over the spectrum from the last frequency below 12 MHz.
// The viscosity formulas hold for a spectrum whose highest frequency is 100 MHz.
//
// Each step that fails (a missing field, a zero divisor, a value out of range) is passed
// over without a message: what it would have set keeps what it held.
#include <QSqlRecord>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/materials/MaterialVariables.h"
#include "platform/SeqFile.h"

// What the fit leaves for the saves of fitted properties, from record to record.
struct RheologyVariables {
  double measured_sound_speed = 0;  // m/s
  double viscosity_estimate = 0;    // cP
  // 1..4 the intrinsic attenuation law Ao..A3, 5..7 its scale Co, C1, C2; 0 unused.
  std::array<double, 8> intrinsic_fit_coef{};
  std::array<double, 22> longitudinal_viscosity{};  // cP, or M'' (1e5 Pa) in mode 2
  int16_t rheology_plot_mode = 0;  // 0 attenuation, 1 longitudinal viscosity, 2 M''
  // The liquid's row the fit selected: the save of its intrinsic attenuation writes there,
  // whatever row another save selected since.
  std::optional<QSqlRecord> liquid_row;
};

namespace rheology {

inline const QString kNewtonian = QStringLiteral("Longitudinal rheology. Newtonian fluid");
inline const QString kNonNewtonian = QStringLiteral("Longitudinal rheology. Non-Newtonian fluid");

// The longitudinal viscosity test wins over the M'' units.
int16_t PlotMode(bool newtonianTest, bool rheologyUnits);
// The last index whose frequency lies below 12 MHz; 1 when none does.
int16_t NewtonianStart(const std::array<float, 22>& f, int16_t N);
// The longitudinal viscosity (cP) of attenuation v (dB/cm/MHz) at f_i, in the order of
// operations the stored results were made with.
double LongitudinalViscosity(double v, double f_i, double f_N, double c, double rho);
// The bulk viscosity (cP) from the attenuation at the highest frequency.
double BulkViscosity(double a_N, double rho, double c, double eta_s);
double ViscosityEstimate(double a_N);
// M'' (1e5 Pa) of attenuation v; y is x itself for the measured series, v for the fits.
double LossModulus(double v, double c, double rho, bool measured);
// The points of k..N with a positive viscosity that lie beyond the tolerance P.
int16_t PointsBeyond(const std::array<double, 22>& eta, const std::array<float, 22>& eta_newt, float P, int16_t k,
                     int16_t N);
inline const QString& Caption(int16_t beyond) { return beyond <= 2 ? kNewtonian : kNonNewtonian; }

struct Input {
  int16_t freq_count = 0;
  std::array<float, 22> frequency{};        // MHz, ascending
  std::array<float, 22> exp_attenuation{};  // dB/cm/MHz
  bool newtonianTest = false, rheologyUnits = false;
  QString soundSpeedCaption;  // lblSSpeedExp
  QString temperatureCaption;  // lblTemp
  const QSqlRecord* liquid = nullptr;  // the liquid's Materials row; none: its reads fail
  int16_t rheologyOption = 0;  // the "Rheology option" entry of the component status
};

// The captions the fit writes; they hold the shown ones on entry.
struct Captions {
  QString frame;  // frmRheology
  std::array<QString, 4> intrinsicFit;
  std::array<QString, 8> gprime;
  std::array<QString, 3> attFitError;
};

// The series drawn and reported, indexes 1..N.
struct Curves {
  int16_t k = 1;           // start of the Newtonian fit range
  int16_t plotStart = 1;   // first point drawn
  std::array<float, 22> a_fit{}, a_newt{}, eta_fit{}, eta_newt{};
  float eta_s = 0;  // cP
  QString axisTitle;
  // The three drawn series (measured, Newtonian, non-Newtonian) by the plot mode.
  std::vector<double> series(int set, int16_t mode, const RheologyVariables& r, const Input& in) const;
};

// The whole fit. `m` carries the property coefficients, the sample temperature, the
// dispersion density and medium_viscosity (here in cP) between records, as the other
// analyses do. Step 24's record update and the report are the caller's.
void Fit(const Input& in, MaterialVariables& m, RheologyVariables& r, Captions& shown, Curves& curves);

// The rheology rows of "report.csv".
struct Report {
  QString frameCaption;
  QString dispersedPhase, medium, measurementDate, sampleId;  // lblDispersedPhase, Label52, txtMeasurementDate, Label55
  double weightFraction = 0;                                  // 0..1
  QString temperature, pH, porosity;                          // lblTemp, lblPH, txtVirial(1)
  float eta_s = 0;
  QString bulkViscosity, highViscosity;                // lblGprime(3), lblGprime(5)
  QString soundSpeed, modulus, compressibility;        // lblSSpeedExp, lblGprime(0), lblGprime(2)
  QString zeta, sizeZeta, conductivity, debye, ka;     // lblZeta, txtSizeZeta, txtConductivity, lblKAPA, lblKA
  std::vector<float> frequency;
  std::vector<rt::Item> experiment;  // a(i) in mode 0, the longitudinal viscosity (or M'') otherwise
  std::vector<float> newtonian, nonNewtonian;  // a_newt(i), a_fit(i)
};
// The experiment, Newtonian and non-Newtonian columns of the fit just made.
void FillReportColumns(const Input& in, const RheologyVariables& r, const Curves& curves, Report& report);
// Rewrites the file in the write form; raises when it cannot be written.
void WriteReport(const QString& path, const Report& report);

}  // namespace rheology
