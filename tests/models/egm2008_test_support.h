// Grid fixtures shared by the EGM2008 tests: functions to fill grids from, a bundle holding one
// grid file, and a textbook natural spline to hold the window against.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "models/egm2008_full_grid.h"
#include "tests/support/bundle_fixture.h"
#include "tests/support/grid_writer.h"

namespace egm2008test {

using testsupport::GridFileOptions;
using testsupport::GridFunction;
using testsupport::GridHeader;

// Degrees to radians as a caller converts them, in double precision.
inline double Rad(double deg) { return deg * (M_PI / 180); }

// A value per node that shares nothing with its neighbours, so a window one node off reads
// something else entirely. Exact in single precision.
inline double Noise(double latDeg, double lonDeg) {
  uint64_t h = static_cast<uint64_t>(std::llround(latDeg * 1e6)) * 0x9E3779B97F4A7C15ull ^
               static_cast<uint64_t>(std::llround(lonDeg * 1e6)) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<double>(h % 65536) / 256.0 - 128.0;
}

// Linear in latitude and longitude; exact in single precision on whole-degree nodes.
inline double Linear(double latDeg, double lonDeg) { return 10 + 0.5 * latDeg + 0.25 * lonDeg; }

// Smooth over the whole sphere, poles and seam included: a polynomial in the unit vector.
inline double Smooth(double latDeg, double lonDeg) {
  const double x = std::cos(Rad(latDeg)) * std::cos(Rad(lonDeg));
  const double y = std::cos(Rad(latDeg)) * std::sin(Rad(lonDeg));
  const double z = std::sin(Rad(latDeg));
  return 20 + 6 * x - 4 * y + 5 * z + 3 * x * z - 2 * y * y + 4 * x * y;
}

// 2 degree steps, the fewest border cells the window needs.
inline const GridHeader kTwoDegrees{10, 91, 180, 2.0, 2.0};

inline const char kGridName[] = "/geoids/Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted";

// A bundle whose resources folder holds one grid file.
class GridBundle {
 public:
  std::string GridPath() const { return bundle_.ResourcesPath() + kGridName; }
  void Write(const GridHeader& h, const GridFunction& f, const GridFileOptions& options = {}) {
    testsupport::WriteGridFile(GridPath(), h, f, options);
  }
  void WriteBytes(const std::string& bytes) { bundle_.WriteResource(kGridName + 1, bytes); }

 private:
  testsupport::BundleFixture bundle_;
};

// The grid loaded from a file written with `h` and `f`; the bundle is gone afterwards.
inline std::unique_ptr<TEGM2008FullGrid> LoadedGrid(const GridHeader& h, const GridFunction& f) {
  GridBundle bundle;
  bundle.Write(h, f);
  return std::make_unique<TEGM2008FullGrid>();
}

// The natural cubic spline with unit spacing through y, at x (straight on outside the nodes):
// second derivatives from the full linear system by Gaussian elimination, then the textbook
// cubic between the two nodes around x.
inline double NaturalSpline(const std::vector<double>& y, double x) {
  const size_t n = y.size();
  std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
  a[0][0] = 1;
  a[n - 1][n - 1] = 1;
  for (size_t k = 1; k + 1 < n; ++k) {
    a[k][k - 1] = 1;
    a[k][k] = 4;
    a[k][k + 1] = 1;
    a[k][n] = 6 * (y[k + 1] - 2 * y[k] + y[k - 1]);
  }
  for (size_t c = 0; c < n; ++c) {
    size_t pivot = c;
    for (size_t r = c + 1; r < n; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    }
    std::swap(a[c], a[pivot]);
    for (size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const double m = a[r][c] / a[c][c];
      for (size_t k = c; k <= n; ++k) a[r][k] -= m * a[c][k];
    }
  }
  std::vector<double> m(n);
  for (size_t k = 0; k < n; ++k) m[k] = a[k][n] / a[k][k];
  const double last = static_cast<double>(n - 1);
  if (x <= 0) return y[0] + x * ((y[1] - y[0]) - (2 * m[0] + m[1]) / 6);
  if (x >= last)
    return y[n - 1] + (x - last) * ((y[n - 1] - y[n - 2]) + (m[n - 2] + 2 * m[n - 1]) / 6);
  const size_t j = static_cast<size_t>(std::floor(x));
  const double t = x - static_cast<double>(j);
  const double s = 1 - t;
  return s * y[j] + t * y[j + 1] + ((s * s * s - s) * m[j] + (t * t * t - t) * m[j + 1]) / 6;
}

}  // namespace egm2008test
