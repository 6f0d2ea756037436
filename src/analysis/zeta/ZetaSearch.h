#pragma once
// The zeta potential from the magnitude and phase of the CVI: the classic theory, the thin
// double layer with surface conduction, the thick double layer, the signs from the phase
// difference, and a size from the phase. The searches take the kernel as a call, so that the
// run keeps its window and the tests their own theory.
#include <array>
#include <functional>

// What turns |G| into a zeta potential and back.
struct CviMedium {
  double cvi = 0;  // CVI magnitude
  double phi = 0, rho_p = 0, rho_m = 0;  // volume fraction, g/cc
  double eta = 0;  // poise
  double eps_m = 0;
  double J = 0;  // sqrt(dispersion density * mixture sound speed)
};

double ZetaOf(const CviMedium& c, double g_abs);
double CviOf(const CviMedium& c, double zeta, double g_abs);

// The conducting search climbs in 0.1 mV steps from `start` while the misfit of the CVI the
// trial gives falls; `kernel(z)` evaluates G at trial zeta z and returns |G|. It ends at
// kMaxConductingZeta whatever the misfit. Returns the last trial that improved.
inline constexpr double kMaxConductingZeta = 1000;  // mV
double ConductingSearch(const CviMedium& c, double start, const std::function<double(double)>& kernel);

// The phase the size search aims at: cvi_phase - 180 in 180..225, cvi_phase in 0..45, else 0.
double TargetPhase(double cvi_phase);

// The size (micron) whose kernel phase `phaseAt(median)` first reaches theta: a coarse rise
// by 10 % from 0.01 micron, a fall back by 1 %, a fine rise by 0.1 % to 50 micron at most. 0
// when theta <= 0, or when the coarse rise passes kMaxPhaseSize without reaching theta.
inline constexpr double kMaxPhaseSize = 1000;  // micron
double SizeFromPhase(double theta, const std::function<double(float)>& phaseAt);

// The size for zeta handed on after the pass, and whether a second pass follows.
struct NextSize {
  float median = 0, dev = 0;
  bool secondPass = false;
};
NextSize SizeAfterPass(float a_phase, bool secondPass, float keepMedian, float keepDev);

// The five results made positive for a phase difference below 90 or above 270, negative
// within, then reversed for particles lighter than the medium; zeta_t (index 3) alone is
// clipped to -200..200. Order: zeta_S, zeta_c, zeta_0, zeta_t, sigma.
void ApplySigns(double d_phase, bool lighter, std::array<double, 5>& results);

// The thick double layer (kappa a < 3): surface charge, zeta and phase from the CVI, with
// the drag of the middle class at the CVI frequency (x its layer ratio).
struct ThickLayer {
  double sigma = 0, zeta = 0, phase = 0;
};
ThickLayer ThickLayerTheory(const CviMedium& c, double kappa_a, double median, double x, double drag_re,
                            double drag_im);

// The surface charge of the thin layer (10^-6 C/cm2) for zeta z_q.
double ThinSurfaceCharge(double kappa, double kappa_a, double eps_m, double z_q);
