// The full-size 2.5-minute EGM2008-format grid that the benchmarks load: generated once into
// the build folder (150 MB; never committed), with a geoid-like synthetic field.
#pragma once

#include <string>

#include "tests/support/grid_writer.h"

namespace bench {

inline const testsupport::GridHeader kFullGrid{10, 4321, 8640, 1.0 / 24, 1.0 / 24};

// A few tens of metres of long waves with some short ones on top.
double GeoidLikeField(double latDeg, double lonDeg);

// The resources folder (ending in '/') whose geoids/ holds the generated grid.
std::string FullGridResources();
// Generates the grid file unless it is already there, whole.
void EnsureFullGrid();
std::string FullGridPath();

}  // namespace bench
