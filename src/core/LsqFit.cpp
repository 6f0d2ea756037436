#include "core/LsqFit.h"

#include <cmath>
#include <set>
#include <vector>

rt::Array<double> FitX;
rt::Array<double> FitY;

void ResetFitState() {
  FitX.erase();
  FitY.erase();
}

void LsqPolyFit(int16_t n, const rt::Array<double>& X, const rt::Array<double>& Y, int16_t& degree, double& sigma,
                rt::Array<double>& coef) {
  if (n < 1) {
    degree = -1;
    sigma = 0;
    return;
  }
  if (n == 1) {
    degree = 0;
    sigma = 0;
    coef(1) = Y(1);
    return;
  }
  if (n == 2) {
    if (degree >= 1) degree = 1;
    sigma = 0;
    if (X(2) != X(1) && degree > 0) {
      coef(2) = (Y(2) - Y(1)) / (X(2) - X(1));
      coef(1) = Y(1) - X(1) * coef(2);
    } else {
      coef(1) = (Y(1) + Y(2)) / 2;
    }
    return;
  }
  if (degree == 0) {
    float sum = 0;  // kept in single precision, as callers' stored results expect
    for (int j = 1; j <= n; ++j) sum = float(double(sum) + Y(j));
    coef(1) = double(sum) / n;
    return;
  }
  if (degree > n - 1) degree = int16_t(n - 1);
  // Fewer distinct x values than coefficients leave the higher polynomials collapsed to
  // rounding noise; their coefficients would be huge and meaningless, so the degree stops
  // where the points still determine it.
  if (degree > 0) {
    // Only whether there are degree + 1 distinct values matters: they are counted that far,
    // told apart as a set of them would tell them, and nothing is allocated for a low degree.
    const int wanted = degree + 1;
    int distinct = 0;
    if (wanted <= 16) {
      double seen[16];
      for (int j = 1; j <= n && distinct < wanted; ++j) {
        const double x = X(j);
        bool known = false;
        for (int i = 0; i < distinct && !known; ++i) known = !(x < seen[i]) && !(seen[i] < x);
        if (!known) seen[distinct++] = x;
      }
    } else {
      std::set<double> values;
      for (int j = 1; j <= n; ++j) values.insert(X(j));
      distinct = int(values.size());
    }
    if (degree > distinct - 1) degree = int16_t(distinct - 1);
  }
  bool allYZero = true, allXZero = true;
  for (int j = 1; j <= n; ++j) {
    if (std::fabs(Y(j)) > 1e-35) allYZero = false;
    if (std::fabs(X(j)) > 1e-35) allXZero = false;
  }
  if (allYZero || allXZero) return;
  if (degree < 0) rt::Raise(rt::ErrSubscript);

  const int m = degree + 1;
  if (coef.ubound() < m) rt::Raise(rt::ErrSubscript);
  // Every X(j) and Y(j) was read above, so they are there: the loops take them as rows.
  // Each sum still adds its terms in order; loops over the same points run as one.
  const double* x = &X(1);
  const double* y = &Y(1);
  thread_local std::vector<double> p, pprev, fit, ccur, cprev, a;  // kept: no allocation once grown
  p.assign(size_t(n), 0.0);
  pprev.assign(size_t(n), 0.0);
  fit.assign(size_t(n), 0.0);
  ccur.assign(size_t(m) + 1, 0.0);
  cprev.assign(size_t(m) + 1, 0.0);
  a.assign(size_t(m) + 1, 0.0);

  double s = std::sqrt(double(n));
  double alpha = 0, c = 0;
  for (int j = 0; j < n; ++j) p[j] = 1.0 / s;
  for (int j = 0; j < n; ++j) {
    alpha += x[j] * p[j] * p[j];
    c += y[j] * p[j];
  }
  ccur[1] = 1.0 / s;
  a[1] = ccur[1] * c;
  double S = 0;  // the squared residuals of the fit so far
  for (int j = 0; j < n; ++j) {
    fit[j] += p[j] * c;
    S += (fit[j] - y[j]) * (fit[j] - y[j]);
  }
  if (m == 1) {
    coef(1) = a[1];
    sigma = std::sqrt(S / (n - 1));
  }

  for (int k = 2; k <= m; ++k) {
    const double sprev = s;
    const double al = alpha;
    double norm = 0;
    for (int j = 0; j < n; ++j) {
      const double t = p[j];
      p[j] = (x[j] - al) * p[j] - pprev[j] * sprev;
      pprev[j] = t;
      norm += p[j] * p[j];
    }
    s = std::sqrt(norm);
    alpha = 0;
    c = 0;
    if (s > 1e-20) {
      for (int j = 0; j < n; ++j) {
        p[j] /= s;
        alpha += x[j] * p[j] * p[j];
        c += y[j] * p[j];
      }
    } else {
      for (int j = 0; j < n; ++j) {
        alpha += x[j] * p[j] * p[j];
        c += y[j] * p[j];
      }
    }
    for (int i = k; i >= 0; --i) {
      if (i > m) continue;
      const double t = ccur[i];
      const double v = (i >= 2 ? ccur[i - 1] : 0.0) - ccur[i] * al - cprev[i] * sprev;
      if (s > 1e-20) ccur[i] = v / s;
      cprev[i] = t;
    }
    S = 0;
    for (int j = 0; j < n; ++j) {
      fit[j] += p[j] * c;
      S += (fit[j] - y[j]) * (fit[j] - y[j]);
    }
    for (int i = 1; i <= m; ++i) {
      a[i] += ccur[i] * c;
      coef(i) = a[i];
    }
    sigma = std::sqrt(S / (n - 1));
  }
  degree = int16_t(m);
}
