#include "models/egm2008_geoid_grid.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "models/appsettings.h"
#include "platform/core/exceptions.h"

namespace egm2008 {

namespace {

// One step of the fold: the extended sum rounded to a double.
double StepUp(double v) { return static_cast<double>(v + kTwoPi); }
double StepDown(double v) { return static_cast<double>(v - kTwoPi); }

// Below this magnitude the fold takes its steps one by one (at most a few hundred).
constexpr double kRunFrom = 1024.0;

// One step, or far from the target a run of steps taken at once. Inside one binade every step
// lands on the same grid of doubles, and the extended sum rounds by the same amount whatever the
// value (its low bits are zero below that grid), so every step moves the value by the same d.
// The run stops short of the binade's lower edge, where the grid gets finer; the steps there are
// taken one by one on the next calls.
template <typename Step>
double Advance(double v, Step step) {
  const double a = step(v);
  if (std::fabs(v) < kRunFrom || a == v) return a;
  const double b = step(a);
  const double d = b - a;  // exact: a and b lie within a factor 2 of each other
  const double edge = std::ldexp(1.0, std::ilogb(v));
  // Every step of the run starts and ends this far above the edge, its exact sum too.
  const double margin = 2 * (static_cast<double>(kTwoPi) + std::fabs(d));
  const double room = std::fabs(b) - edge - margin;
  if (!(room > 0) || d == 0) return b;
  // n * d and b + n * d are multiples of the binade's spacing below 2^52 of them: exact.
  const double n = std::floor(room / std::fabs(d));
  return b + n * d;
}

// For a value that a step no longer changes, where the stepwise fold would never end.
double FoldByRemainder(double v) {
  long double r = std::fmod(static_cast<long double>(v), kTwoPi);
  if (r < 0) r += kTwoPi;
  return static_cast<double>(r);
}

}  // namespace

double FoldLongitude(double longitude) {
  double lon = longitude;
  while (lon < 0) {
    const double next = Advance(lon, StepUp);
    if (next == lon) return FoldByRemainder(lon);
    lon = next;
  }
  while (lon > kTwoPi) {
    const double next = Advance(lon, StepDown);
    if (next == lon) return FoldByRemainder(lon);
    lon = next;
  }
  return lon;
}

double FoldLongitudeStepwise(double longitude) {
  double lon = longitude;
  while (lon < 0) lon = StepUp(lon);
  while (lon > kTwoPi) lon = StepDown(lon);
  return lon;
}

}  // namespace egm2008

using egm2008::kHalfPi;
using egm2008::kMaxWindow;

namespace {

// Reverses the bytes of n 4-byte values in place, 32 (or 16) at a time where the processor can.
void SwapBytes32Plain(uint8_t* p, uint64_t begin, uint64_t n) {
  for (uint64_t e = begin; e < n; ++e) {
    uint32_t v;
    std::memcpy(&v, p + 4 * e, 4);
    v = __builtin_bswap32(v);
    std::memcpy(p + 4 * e, &v, 4);
  }
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void SwapBytes32Avx2(uint8_t* p, uint64_t n) {
  const __m256i reverse = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3,
                                           2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
  uint64_t e = 0;
  for (; e + 8 <= n; e += 8) {
    auto* q = reinterpret_cast<__m256i*>(p + 4 * e);
    _mm256_storeu_si256(q, _mm256_shuffle_epi8(_mm256_loadu_si256(q), reverse));
  }
  SwapBytes32Plain(p, e, n);
}

__attribute__((target("ssse3"))) void SwapBytes32Ssse3(uint8_t* p, uint64_t n) {
  const __m128i reverse = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
  uint64_t e = 0;
  for (; e + 4 <= n; e += 4) {
    auto* q = reinterpret_cast<__m128i*>(p + 4 * e);
    _mm_storeu_si128(q, _mm_shuffle_epi8(_mm_loadu_si128(q), reverse));
  }
  SwapBytes32Plain(p, e, n);
}
#endif

void SwapBytes32(uint8_t* p, uint64_t n) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (avx2) return SwapBytes32Avx2(p, n);
  if (ssse3) return SwapBytes32Ssse3(p, n);
#endif
  SwapBytes32Plain(p, 0, n);
}

const char kGridFile[] = "/geoids/Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted";
[[noreturn]] void SplineFailed() { throw Exception("Error: Egm2008GeoidGrid.spline"); }
}  // namespace

TEGM2008GeoidGrid::TEGM2008GeoidGrid()
    : MaxWindow(kMaxWindow),
      FileName(vConfigurations->ResourcesPath + kGridFile),
      BorderCells(0),
      RowCount(0),
      ColCount(0),
      LatRows(0),
      LonSteps(0),
      SouthLat(0),
      WestLon(0),
      LatStep(0),
      LonStep(0) {}

TEGM2008GeoidGrid::~TEGM2008GeoidGrid() = default;

void TEGM2008GeoidGrid::SwapBytes(TByteArray& buffer, uint32_t size, uint32_t count) {
  if (size < 2) return;
  const uint64_t whole = buffer.size() / size;
  const uint64_t n = count < whole ? count : whole;
  uint8_t* p = buffer.data();
  if (size == 4) {
    SwapBytes32(p, n);  // the loader's case, once per grid value
    return;
  }
  for (uint64_t e = 0; e < n; ++e) {
    uint8_t* q = p + e * size;
    for (uint32_t b = 0; b < size / 2; ++b) std::swap(q[b], q[size - 1 - b]);
  }
}

int32_t TEGM2008GeoidGrid::SWGridIndices(double latitude, double longitude, int32_t& row,
                                         int32_t& col) const {
  const double north = SouthLat + (RowCount - 1) * static_cast<long double>(LatStep);
  if (!(latitude >= SouthLat && latitude <= north)) return 1;
  if (!std::isfinite(longitude)) return 1;
  const double lon = egm2008::FoldLongitude(longitude);
  const long double qi = (latitude + kHalfPi) / LatStep;
  const long double qj = lon / static_cast<long double>(LonStep);
  // A zero step or a quotient past the integer range: no node.
  constexpr long double kMax = std::numeric_limits<int32_t>::max();
  if (!(std::fabs(qi) <= kMax && std::fabs(qj) <= kMax)) return 1;
  const int64_t i = BorderCells + static_cast<int64_t>(qi);  // whole parts, cut toward zero
  const int64_t j = BorderCells + static_cast<int64_t>(qj);
  if (i < 0 || i > kMax || j < 0 || j > kMax) return 1;
  row = static_cast<int32_t>(i);
  col = static_cast<int32_t>(j);
  return 0;
}

int32_t TEGM2008GeoidGrid::LoadGridCoords(int32_t row, int32_t col, double& latitude,
                                          double& longitude) {
  if (ColCount <= 0 || row < 0 || row >= RowCount) return 1;
  int64_t c = col % ColCount;
  if (c < 0) c += ColCount;
  const int64_t half = LonSteps / 2;
  const int64_t northRow = static_cast<int64_t>(RowCount) - BorderCells - 1;
  // A border row continues over its pole on the meridian 180 degrees away.
  const auto otherSide = [&] { c = c + half > ColCount - 1 ? c - half : c + half; };
  if (row < BorderCells) {
    latitude = -kHalfPi + (BorderCells - row) * static_cast<long double>(LatStep);
    otherSide();
  } else if (row > northRow) {
    latitude = kHalfPi - (row - northRow) * static_cast<long double>(LatStep);
    otherSide();
  } else {
    latitude = SouthLat + row * static_cast<long double>(LatStep);
  }
  longitude = WestLon + c * static_cast<long double>(LonStep);
  return 0;
}

int32_t TEGM2008GeoidGrid::InitSpline(int32_t n, const TDoubleArray& y, TDoubleArray& r) const {
  if (MaxWindow != kMaxWindow || n < 3 || n > MaxWindow) return 1;
  if (y.size() < static_cast<size_t>(n) || r.size() < static_cast<size_t>(n)) return 1;
  InitSplines(n, 1, &y, &r);
  return 0;
}

void TEGM2008GeoidGrid::InitSplines(int32_t n, int32_t lanes, const TDoubleArray* y,
                                    TDoubleArray* r) const {
  // 0-based here: y[0..n-1], r[0..n-1]. The elimination factors q depend on n alone.
  std::array<double, kMaxWindow> q;
  q[0] = 0;
  for (int32_t l = 0; l < lanes; ++l) r[l][0] = 0;
  for (int32_t k = 1; k < n - 1; ++k) {
    const double p = q[k - 1] / 2.0L + 2;
    q[k] = -0.5L / p;
    for (int32_t l = 0; l < lanes; ++l) {
      const TDoubleArray& yl = y[l];
      TDoubleArray& rl = r[l];
      rl[k] =
          (3 * ((yl[k + 1] - 2 * static_cast<long double>(yl[k])) + yl[k - 1]) - rl[k - 1] / 2.0L) /
          p;
    }
  }
  for (int32_t l = 0; l < lanes; ++l) r[l][n - 1] = 0;
  for (int32_t k = n - 2; k >= 1; --k) {
    for (int32_t l = 0; l < lanes; ++l) {
      r[l][k] = q[k] * static_cast<long double>(r[l][k + 1]) + r[l][k];
    }
  }
}

double TEGM2008GeoidGrid::Spline(double x, const TDoubleArray& y, const TDoubleArray& r,
                                 int32_t n) const {
  if (n < 3) throw Exception("Error: Egm2008GeoidGrid.spline: not enough points");
  if (y.size() < static_cast<size_t>(n) || r.size() < static_cast<size_t>(n) || std::isnan(x)) {
    SplineFailed();
  }
  long double value;
  if (!(x > 0)) {
    value = y[0] + x * ((y[1] - static_cast<long double>(y[0])) - r[1] / 6.0L);
  } else if (!(x < n - 1)) {
    value = y[n - 1] + (x - static_cast<long double>(n - 1)) *
                           ((y[n - 1] - static_cast<long double>(y[n - 2])) + r[n - 2] / 6.0L);
  } else {
    const int32_t j = static_cast<int32_t>(std::floor(x));
    const double t = x - j;
    const long double yj = y[j];
    const long double rj = r[j];
    const long double rj1 = r[j + 1];
    value = yj + t * ((((y[j + 1] - yj) - rj / 3) - rj1 / 6) + t * (rj / 2 + t * (rj1 - rj) / 6));
  }
  // Overflow or an invalid operation on the way.
  if (!std::isfinite(value)) SplineFailed();
  return static_cast<double>(value);
}
