/*
 * Fits a thin-plate spline through measured (rpm, MAP, value) samples and writes the result into
 * the 12x12 maps of the global EcuData. FitMapSpline first checks the samples with DefinesSurface,
 * then normalises them by the last axis breakpoints. SolveSpline builds an (n+3)-square system
 * that SolveLinearSystem solves in place. EvalSpline is then evaluated at each breakpoint pair,
 * and TruncToInt32 rounds the result. FitGasMap wraps the gas-map fit and manages its undo copy.
 */
#include "MapSpline.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "EcuData.h"

int32_t TruncToInt32(double v) {
  if (std::isnan(v)) return 0;
  // Values between the limits truncate toward zero, e.g. -2.7 gives -2.
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

double SplineDistance(double x1, double y1, double x2, double y2) {
  const double dx = x1 - x2;
  const double dy = y1 - y2;
  return std::sqrt(dx * dx + dy * dy);
}

double SplineKernel(double r) { return r >= 1e-15 ? r * r * std::log(r) : 0.0; }

double EvalSpline(double x, double y, std::span<const double> coefficients,
                  std::span<const SplinePoint> points) {
  const size_t n = points.size();
  // The affine part a0 + a1*x + a2*y uses the three coefficients after the n point weights.
  double v = coefficients[n + 1] * x + coefficients[n] + coefficients[n + 2] * y;
  for (size_t i = 0; i < n; ++i)
    v += coefficients[i] * SplineKernel(SplineDistance(x, y, points[i].x, points[i].y));
  return v;
}

bool SolveLinearSystem(int n, std::span<double> rows, std::span<double> rhs, std::span<double> solution) {
  const auto a = [&](int i, int j) -> double& { return rows[static_cast<size_t>(i) * n + j]; };
  for (int k = 0; k + 1 < n; ++k) {
    int pivot = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(a(i, k)) > std::fabs(a(pivot, k))) pivot = i;
    if (pivot != k) {
      for (int j = k; j < n; ++j) std::swap(a(k, j), a(pivot, j));
      std::swap(rhs[k], rhs[pivot]);
    }
    if (std::fabs(a(k, k)) < 1e-15) return false;
    for (int i = k + 1; i < n; ++i) {
      const double f = a(i, k) / a(k, k);
      // Entries below the diagonal are never zeroed, since back substitution reads only columns
      // right of the diagonal.
      for (int j = k + 1; j < n; ++j) a(i, j) -= f * a(k, j);
      rhs[i] -= f * rhs[k];
    }
  }
  // The elimination loop never tests the last pivot; n < 1 returns before a(n-1, n-1) would index
  // -1.
  if (n < 1 || std::fabs(a(n - 1, n - 1)) < 1e-15) return false;
  for (int i = n - 1; i >= 0; --i) {
    double sum = rhs[i];
    for (int j = i + 1; j < n; ++j) sum -= a(i, j) * solution[j];
    solution[i] = sum / a(i, i);
  }
  return true;
}

bool SolveSpline(std::span<const SplinePoint> points, std::span<const double> targets,
                 std::vector<double>& coefficients) {
  const int n = static_cast<int>(points.size());
  const int m = n + 3;
  std::vector<double> rows(static_cast<size_t>(m) * m, 0.0);
  std::vector<double> rhs(static_cast<size_t>(m), 0.0);
  const auto a = [&](int i, int j) -> double& { return rows[static_cast<size_t>(i) * m + j]; };
  // Layout: K (kernel values, zero on the diagonal) beside columns [1, x, y], their transpose
  // below, and a zero 3x3 corner. The zero right-hand side there forces the weights to sum to zero
  // and to be orthogonal to x and y. For n = 3, m = 6.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j)
      a(i, j) = SplineKernel(SplineDistance(points[i].x, points[i].y, points[j].x, points[j].y));
    a(i, n) = a(n, i) = 1.0;
    a(i, n + 1) = a(n + 1, i) = points[i].x;
    a(i, n + 2) = a(n + 2, i) = points[i].y;
    rhs[i] = targets[i];
  }
  coefficients.assign(static_cast<size_t>(m), 0.0);
  return SolveLinearSystem(m, rows, rhs, coefficients);
}

namespace {

// Whether the samples can define a surface: at least three points, no two at the same place and
// not all on one line. Checked exactly on the integers, so the answer never depends on rounding.
bool DefinesSurface(const std::vector<MapSample>& samples) {
  const size_t n = samples.size();
  if (n < 3) return false;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (samples[i].rpm == samples[j].rpm && samples[i].map == samples[j].map) return false;
  // Duplicates are already excluded, so points 0 and 1 give a nonzero direction. For (0,0), (1,1),
  // (2,2): dx = dy = 1 and 1*2 equals 1*2, so the points are collinear and the result is false.
  const int64_t dx = int64_t{samples[1].rpm} - samples[0].rpm;
  const int64_t dy = int64_t{samples[1].map} - samples[0].map;
  for (size_t k = 2; k < n; ++k)
    if (dx * (int64_t{samples[k].map} - samples[0].map) != dy * (int64_t{samples[k].rpm} - samples[0].rpm))
      return true;
  return false;
}

}  // namespace

bool FitMapSpline(const std::vector<MapSample>& samples, bool setPetrol, bool blend) {
  if (!EcuData || !DefinesSurface(samples)) return false;
  TEcuData& data = *EcuData;
  const double rpmTop = data.GetRifGiri(11);
  const double mapTop = data.GetRifMAP(11);
  if (rpmTop <= 0 || mapTop <= 0) return false;  // the axes cannot normalise the points
  std::vector<SplinePoint> points(samples.size());
  std::vector<double> targets(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    points[i] = {samples[i].rpm / rpmTop, samples[i].map / (mapTop * 1000)};
    targets[i] = samples[i].value;
  }
  std::vector<double> coefficients;
  if (!SolveSpline(points, targets, coefficients)) return false;
  // A system that passes the pivot test can still give inf or NaN; returning here keeps every map
  // untouched.
  for (double c : coefficients)
    if (!std::isfinite(c)) return false;

  for (int r = 0; r < 12; ++r) {
    for (int c = 0; c < 12; ++c) {
      const double y = data.GetRifMAP(r) / mapTop;
      const double x = data.GetRifGiri(c) / rpmTop;
      // Adding 0.5 before truncating rounds positive values to nearest, e.g. 1234.6 gives 1235.
      int32_t v = TruncToInt32(EvalSpline(x, y, coefficients, points) + 0.5);
      if (setPetrol) {
        data.SetMappaBenzina(r, c, v * 0.001);  // microseconds to milliseconds
        continue;
      }
      if (blend) {
        // v is a per-mille correction of the gas cell.
        data.SetZonaAdattativa(r, c, 5, v);
        const double g = data.GetMappa(r, c);
        // This makes v equal g*(v+1000), so t = g*(1 + v/1000); g = 2.0 and v = 50 give 2100, then
        // t = 2.1.
        v = TruncToInt32(g * v + g * 1000);
      }
      double t = v * 0.001;
      const double opening = data.GetTempoAperturaIniettore(1);
      if (t < opening) t = opening;
      data.SetMappa(r, c, t);
    }
  }
  return true;
}

bool FitGasMap(const std::vector<MapSample>& samples, bool blend) {
  if (!EcuData) return false;
  // A byte comparison of the whole map against a snapshot: a failed fit, or one that writes
  // identical values, keeps the undo copy.
  int32_t before[TEcuData::kMapSize][TEcuData::kMapSize];
  std::memcpy(before, EcuData->Mappa, sizeof before);
  const bool fitted = FitMapSpline(samples, false, blend);
  if (std::memcmp(before, EcuData->Mappa, sizeof before) != 0) EcuData->DropUndoMappa(false);
  return fitted;
}
