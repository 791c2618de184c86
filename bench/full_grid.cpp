/*
 * Creates the benchmarks' full-size grid file from a synthetic field, and skips the work when a
 * file of the expected size is already there.
 */
#include "bench/full_grid.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#ifndef QUORVANE_BENCH_DATA
#error "QUORVANE_BENCH_DATA names the folder for the generated grid"
#endif

namespace bench {

double GeoidLikeField(double latDeg, double lonDeg) {
  // At 0° latitude and 0° longitude every term is zero, so the field is 0 m there.
  const double lat = latDeg * M_PI / 180, lon = lonDeg * M_PI / 180;
  return 30 * std::sin(lat) * std::cos(2 * lon) - 20 * std::cos(lat) * std::sin(lon) +
         3 * std::sin(17 * lat) * std::cos(23 * lon);
}

std::string FullGridResources() { return std::string(QUORVANE_BENCH_DATA) + "/Resources/"; }

std::string FullGridPath() {
  return FullGridResources() + "geoids/Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted";
}

void EnsureFullGrid() {
  // A 28-byte header plus one 4-byte value per node. A missing file makes file_size fail and
  // return a size that never matches, so the grid is regenerated.
  const int64_t bytes = 28 + 4 * kFullGrid.RowCount() * kFullGrid.ColCount();
  std::error_code ec;
  if (static_cast<int64_t>(std::filesystem::file_size(FullGridPath(), ec)) == bytes) return;
  std::fprintf(stderr, "Generating %s ...\n", FullGridPath().c_str());
  // Writing under a .partial name and renaming it afterwards means the final name only appears
  // once the file is whole.
  const std::string partial = FullGridPath() + ".partial";
  testsupport::WriteGridFile(partial, kFullGrid, GeoidLikeField);
  std::filesystem::rename(partial, FullGridPath());
}

}  // namespace bench
