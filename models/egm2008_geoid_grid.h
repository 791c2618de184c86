// The EGM2008 geoid grid: its file name, its geometry and the small routines that work on it
// (byte order, node lookup, node positions, the one-dimensional natural spline). The values and
// the two interpolations live in the concrete grid class.
//
// Geometry: node (i, j), row i counted from the south and column j from the west, stands at
// latitude SouthLat + i * LatStep and longitude WestLon + j * LonStep. BorderCells extra rows run
// on over each pole (mirrored onto the meridian 180 degrees away) and extra columns repeat the
// values across the 0/360 degree seam, so a window near a pole or the seam reads contiguous nodes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using TDoubleArray = std::vector<double>;
using TByteArray = std::vector<uint8_t>;

namespace egm2008 {

// pi/2 and 2 pi at extended precision: both lie just above their nearest doubles, so a latitude
// of exactly +-90 degrees converted in double precision is inside the range, and the double
// nearest 2 pi is not reduced.
inline constexpr long double kHalfPi = 1.570796326794896619231321691639751442L;
inline constexpr long double kTwoPi = 6.283185307179586476925286766559005768L;
// Degrees to radians, as the grid file's steps are converted.
inline constexpr long double kDegToRad = 3.141592653589793238462643383279502884L / 180;
// The spline window's width: MaxWindow must hold it, and the border must hold half of it.
inline constexpr int32_t kMaxWindow = 20;

// The longitude folded into 0..2 pi: while below 0 add 2 pi, then while above 2 pi subtract it,
// each step rounded to a double. Gives exactly that result for every finite longitude, in
// bounded time: runs of identical steps are taken at once, and a value so large that a step no
// longer changes it is reduced by the exact remainder. Not finite in, not finite out.
double FoldLongitude(double longitude);

// The plain step-by-step fold. Its time grows with the magnitude, and it never ends for values
// that a step no longer changes; the tests hold FoldLongitude against it.
double FoldLongitudeStepwise(double longitude);

}  // namespace egm2008

class TEGM2008GeoidGrid {
 public:
  // Names the grid file under the resources folder; MaxWindow 20, every geometry field 0.
  TEGM2008GeoidGrid();
  virtual ~TEGM2008GeoidGrid();

  TEGM2008GeoidGrid(const TEGM2008GeoidGrid&) = delete;
  TEGM2008GeoidGrid& operator=(const TEGM2008GeoidGrid&) = delete;

  // Spline window of `window` x `window` nodes around the point (radians in, metres out).
  // Status 0, or 1 with geoidHeight 0.
  virtual int32_t Velmor(int32_t window, double latitude, double longitude,
                         double& geoidHeight) = 0;
  // Bilinear between the four nodes around the point. Status 0, or 1 with geoidHeight 0.
  virtual int32_t Velmor(double latitude, double longitude, double& geoidHeight) = 0;

  // Reverses the bytes of each of `count` elements of `size` bytes, in place. Elements that do
  // not lie wholly inside the buffer, and sizes below 2, are left alone.
  void SwapBytes(TByteArray& buffer, uint32_t size, uint32_t count);
  // The node at or south-west of the point. Status 1 for a latitude outside the rows held, a
  // coordinate that is not finite, or a node index that does not fit.
  int32_t SWGridIndices(double latitude, double longitude, int32_t& row, int32_t& col) const;
  // The position a node stands for: border rows mirrored back over their pole onto the meridian
  // 180 degrees away, the column first brought into the grid. Status 1 for a row outside the grid.
  int32_t LoadGridCoords(int32_t row, int32_t col, double& latitude, double& longitude);

  // Second derivatives `r` of the natural cubic spline with unit spacing through the first n
  // values of `y`. Status 1 (r untouched) unless 3 <= n <= MaxWindow = 20 and both arrays hold n.
  int32_t InitSpline(int32_t n, const TDoubleArray& y, TDoubleArray& r) const;
  // The value at x (node steps from y[0]) of the spline that InitSpline set up; straight
  // tangents outside 0..n-1. Raises Exception when n < 3 or the arithmetic fails.
  double Spline(double x, const TDoubleArray& y, const TDoubleArray& r, int32_t n) const;

  int32_t MaxWindow;
  std::string FileName;
  int32_t BorderCells;
  int32_t RowCount;  // LatRows + 2 * BorderCells
  int32_t ColCount;  // LonSteps + 2 * BorderCells + 1: the 0 degree meridian is held twice
  int32_t LatRows;   // south pole to north pole, both included
  int32_t LonSteps;  // once around
  double SouthLat;   // radians, row 0
  double WestLon;    // radians, column 0
  double LatStep;    // radians
  double LonStep;    // radians

 protected:
  // InitSpline on `lanes` pairs of arrays side by side, unchecked: the same operations on each,
  // so that the divisions of independent splines overlap instead of waiting on each other.
  void InitSplines(int32_t n, int32_t lanes, const TDoubleArray* y, TDoubleArray* r) const;
};
