// Writes EGM2008 grid files: any header, the values taken from a function of the position each
// node stands for. Border rows run on over their pole, onto the meridian 180 degrees away;
// border columns repeat the values across the 0/360 degree seam.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace testsupport {

struct GridHeader {
  int32_t borderCells;
  int32_t latRows;
  int32_t lonSteps;
  double latStepDeg;
  double lonStepDeg;

  int64_t RowCount() const { return 2 * int64_t{borderCells} + latRows; }
  int64_t ColCount() const { return 2 * int64_t{borderCells} + lonSteps + 1; }
};

// The value at a point: latitude -90..90, longitude 0..360 (360 excluded), degrees.
using GridFunction = std::function<double(double latDeg, double lonDeg)>;

// The point that node (row i from the south, column j from the west) stands for, in degrees,
// with the longitude in 0..360 (360 excluded). Positions come from whole numbers of steps, so
// equal nodes give equal doubles.
void NodePosition(const GridHeader& h, int64_t i, int64_t j, double& latDeg, double& lonDeg);

// The 28 header bytes, big-endian.
std::string GridHeaderBytes(const GridHeader& h);

struct GridFileOptions {
  int64_t dropBytes = 0;  // cut this many bytes off the end of the rows
  std::string extra;      // then append these
};

// The header, then RowCount rows of ColCount big-endian floats, the northernmost row first,
// each value f at the node's position. Written row by row (a full-size grid is 150 MB).
void WriteGridFile(const std::string& path, const GridHeader& h, const GridFunction& f,
                   const GridFileOptions& options = {});

}  // namespace testsupport
