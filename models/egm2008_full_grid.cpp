#include "models/egm2008_full_grid.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "platform/core/exceptions.h"
#include "platform/core/files.h"

using egm2008::kDegToRad;
using egm2008::kHalfPi;
using egm2008::kMaxWindow;

namespace {

constexpr int64_t kHeaderBytes = 28;
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// How far the span of the rows (the columns) may miss 180 (360) degrees, in steps: a file that
// writes its step with a few decimals still loads, and no node moves by a visible amount.
constexpr double kSpanTolerance = 1e-3;

bool Spans(int32_t steps, double stepDeg, double spanDeg) {
  return std::fabs(steps * static_cast<long double>(stepDeg) - spanDeg) <= kSpanTolerance * stepDeg;
}

bool InLatitudeRange(double latitude) { return latitude >= -kHalfPi && latitude <= kHalfPi; }

template <typename T>
bool ReadField(TFileStream& stream, TEGM2008GeoidGrid& grid, TByteArray& buffer, T& field) {
  static_assert(sizeof(T) == 4 || sizeof(T) == 8);
  buffer.assign(sizeof(T), 0);
  if (stream.Read(buffer.data(), sizeof(T)) != static_cast<int64_t>(sizeof(T))) return false;
  grid.SwapBytes(buffer, sizeof(T), 1);
  std::memcpy(&field, buffer.data(), sizeof(T));
  return true;
}

}  // namespace

TEGM2008FullGrid::TEGM2008FullGrid()
    : rowValues_(kMaxWindow, TDoubleArray(kMaxWindow)),
      rowCoefficients_(kMaxWindow, TDoubleArray(kMaxWindow)),
      rowResults_(kMaxWindow),
      coefficients_(kMaxWindow) {
  if (LoadGrid() != 0) throw Exception("Error: Egm2008GeoidGrid constructor failed.");
}

TEGM2008FullGrid::~TEGM2008FullGrid() { Grid.Clear(); }

int32_t TEGM2008FullGrid::LoadGrid() try {
  TFileStream stream(FileName);  // an open error leaves at once, naming the path
  if (!stream.HandleValid()) return 1;

  // The header: five big-endian fields, each read into a buffer of its own width.
  TByteArray field;
  double latStepDeg = 0;
  double lonStepDeg = 0;
  if (!ReadField(stream, *this, field, BorderCells) || !ReadField(stream, *this, field, LatRows) ||
      !ReadField(stream, *this, field, LonSteps) || !ReadField(stream, *this, field, latStepDeg) ||
      !ReadField(stream, *this, field, lonStepDeg)) {
    return 1;
  }
  LatStep = latStepDeg * kDegToRad;
  LonStep = lonStepDeg * kDegToRad;

  // Refuse a geometry that the window and the map cannot rely on, before anything is sized from
  // it: enough border for the 20-node window at the poles and the seam, rows from pole to pole,
  // columns once around.
  if (BorderCells < kMaxWindow / 2 || LatRows < 2 || LonSteps < 2) return 1;
  if (!(std::isfinite(latStepDeg) && latStepDeg > 0 && std::isfinite(lonStepDeg) &&
        lonStepDeg > 0)) {
    return 1;
  }
  if (!Spans(LatRows - 1, latStepDeg, 180) || !Spans(LonSteps, lonStepDeg, 360)) {
    return 1;
  }
  const int64_t rows = 2 * static_cast<int64_t>(BorderCells) + LatRows;
  const int64_t cols = 2 * static_cast<int64_t>(BorderCells) + LonSteps + 1;
  if (rows > kInt32Max || cols > kInt32Max) return 1;
  RowCount = static_cast<int32_t>(rows);
  ColCount = static_cast<int32_t>(cols);
  SouthLat = -kHalfPi - BorderCells * static_cast<long double>(LatStep);
  WestLon = 0 - BorderCells * static_cast<long double>(LonStep);

  // A file shorter than its header promises fails here, before the grid is allocated.
  const int64_t values = rows * cols;  // below 2^62
  const int64_t rowBytes = 4 * cols;
  if (values > (std::numeric_limits<int64_t>::max() - kHeaderBytes) / 4) return 1;
  if (stream.Size() < kHeaderBytes + 4 * values) return 1;

  // A grid past the memory fails like any grid that cannot be loaded.
  TByteArray row;
  Grid.Clear();  // a reload never holds two grids at once
  try {
    row.resize(static_cast<size_t>(rowBytes));
    Grid.SetLength(static_cast<size_t>(values));
  } catch (const std::bad_alloc&) {
    Grid.Clear();
    return 1;
  } catch (const EOutOfMemory&) {
    Grid.Clear();
    return 1;
  }
  if (Grid.Length() < static_cast<size_t>(values)) return 1;
  float* out = Grid.Data();
  for (int64_t r = 0; r < rows; ++r) {
    // The file may have shrunk since its size was taken.
    if (stream.Read(row.data(), rowBytes) != rowBytes) {
      Grid.Clear();
      return 1;
    }
    SwapBytes(row, 4, static_cast<uint32_t>(cols));
    std::memcpy(out + r * cols, row.data(), static_cast<size_t>(rowBytes));
  }
  return 0;
} catch (const EReadError&) {
  // A file that cannot be read to its end fails like one that is too short.
  Grid.Clear();
  return 1;
}

int32_t TEGM2008FullGrid::Velmor(int32_t window, double latitude, double longitude,
                                 double& geoidHeight) {
  geoidHeight = 0;
  try {
    if (MaxWindow != kMaxWindow) return 1;
    const int32_t w = window > MaxWindow ? MaxWindow : window;
    if (!InLatitudeRange(latitude) || !std::isfinite(longitude)) return 1;
    const double lon = egm2008::FoldLongitude(longitude);
    if (w < 3) return Velmor(latitude, lon, geoidHeight);

    // Fractional row and column of the point, in node steps from node (0, 0).
    const double ri = (latitude + kHalfPi) / LatStep + BorderCells;
    const double rj = (lon - 0.0L) / LonStep + BorderCells;
    if (!(std::fabs(ri) < kInt32Max && std::fabs(rj) < kInt32Max)) return 1;
    // An even window has as many nodes on either side of the point, an odd one is centred on
    // the nearest node.
    int64_t ilo, jlo;
    if (w % 2 == 0) {
      ilo = static_cast<int64_t>(ri) - w / 2 + 1;
      jlo = static_cast<int64_t>(rj) - w / 2 + 1;
    } else {
      ilo = static_cast<int64_t>(ri + 0.5L) - (w - 1) / 2;
      jlo = static_cast<int64_t>(rj + 0.5L) - (w - 1) / 2;
    }
    // The border keeps every window of a loaded grid inside it; never read past it anyway.
    if (ilo < 0 || ilo + w > RowCount || jlo < 0 || jlo + w > ColCount ||
        static_cast<uint64_t>(RowCount) * static_cast<uint64_t>(ColCount) > Grid.Length()) {
      return 1;
    }
    const double x = rj - static_cast<long double>(jlo);
    const double y = ri - static_cast<long double>(ilo);

    // A spline along each window row, south to north (all rows set up side by side), then one
    // across the row results.
    const float* grid = Grid.Data();
    // Ask for every row's nodes at once: the rows lie far apart, and waiting for them one after
    // the other would cost more than the splines.
    for (int32_t r = 0; r < w; ++r) {
      const float* node = grid + (RowCount - 1 - (ilo + r)) * static_cast<int64_t>(ColCount) + jlo;
      __builtin_prefetch(node);
      __builtin_prefetch(node + w / 2);
      __builtin_prefetch(node + w - 1);
    }
    for (int32_t r = 0; r < w; ++r) {
      const float* node = grid + (RowCount - 1 - (ilo + r)) * static_cast<int64_t>(ColCount) + jlo;
      TDoubleArray& values = rowValues_[r];
      for (int32_t c = 0; c < w; ++c) values[c] = node[c];
    }
    InitSplines(w, w, rowValues_.data(), rowCoefficients_.data());
    for (int32_t r = 0; r < w; ++r) {
      rowResults_[r] = Spline(x, rowValues_[r], rowCoefficients_[r], w);
    }
    if (InitSpline(w, rowResults_, coefficients_) != 0) return 1;
    geoidHeight = Spline(y, rowResults_, coefficients_, w);
    return 0;
  } catch (...) {
    geoidHeight = 0;
    return 1;
  }
}

int32_t TEGM2008FullGrid::Velmor(double latitude, double longitude, double& geoidHeight) {
  geoidHeight = 0;
  if (!InLatitudeRange(latitude) || !std::isfinite(longitude)) return 1;
  const double lon = egm2008::FoldLongitude(longitude);
  int32_t i, j;
  if (SWGridIndices(latitude, lon, i, j) != 0) return 1;
  if (i + 1 >= RowCount || j + 1 >= ColCount ||
      static_cast<uint64_t>(RowCount) * static_cast<uint64_t>(ColCount) > Grid.Length()) {
    return 1;
  }
  const float* south = Grid.Data() + (RowCount - 1 - i) * static_cast<int64_t>(ColCount) + j;
  const float* north = south - ColCount;
  const double f00 = south[0];
  const double f10 = south[1];
  const double f01 = north[0];
  const double f11 = north[1];
  const double x = (lon - (j * static_cast<long double>(LonStep) + WestLon)) / LonStep;
  const double y = (latitude - (i * static_cast<long double>(LatStep) + SouthLat)) / LatStep;
  const long double n = (x * (f10 - static_cast<long double>(f00)) + f00) +
                        y * (f01 - static_cast<long double>(f00)) +
                        (x * (((f11 + static_cast<long double>(f00)) - f10) - f01)) * y;
  // A grid value that is not a number gives no height, not a height of NaN.
  if (!std::isfinite(n)) return 1;
  geoidHeight = static_cast<double>(n);
  return 0;
}

int32_t TEGM2008FullGrid::Compute() {
  if (!UseBilinear) return Velmor(kMaxWindow, Latitude, Longitude, GeoidUndulation);
  return Velmor(Latitude, Longitude, GeoidUndulation);
}
