// How far the demo grid (EGM96 resampled to 2.5') strays from the EGM96 synthesis it stands in
// for, measured at the centre of every 15' cell of the grid it was resampled from: there a
// bicubic resampling is furthest from its nodes.
// Usage: stand_in_grid [DEMO_DATA]   (the resources folder whose geoids/ holds the demo grid)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_bundle.h"
#include "models/appsettings.h"
#include "models/egm2008_full_grid.h"
#include "models/f477.h"
#include "platform/core/parallel.h"

#ifndef QUORVANE_DEMO_DATA
#error "QUORVANE_DEMO_DATA names the default demo resources folder"
#endif

namespace {

constexpr double kDegToRad = 0.017453292519943295;  // as the program converts its inputs
constexpr int kRows = 720, kCols = 1440;            // 15' cells
constexpr double kCell = 0.25;                      // degrees

struct Worst {
  double diff = -1;  // |grid - EGM96|, metres
  double lat = 0, lon = 0, grid = 0, egm96 = 0;
};

// One row of cells, so that the sums and the worst point do not depend on the thread count.
struct RowResult {
  double sumSquares = 0;
  Worst worst;
};

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string demo = argc > 1 ? argv[1] : QUORVANE_DEMO_DATA;
  const auto loadStart = std::chrono::steady_clock::now();

  BenchBundle bundle;
  if (!bundle.Error().empty()) {
    std::fprintf(stderr, "stand_in_grid: %s\n", bundle.Error().c_str());
    return 1;
  }
  // The synthesis keeps its work arrays in the object: one per thread. Built one after another,
  // as each constructor sets the process-wide decimal separator.
  const int workers = BulkWorkers();
  std::vector<std::unique_ptr<TEGM96Undulation>> egm96;
  for (int w = 0; w < workers; ++w) egm96.emplace_back(new TEGM96Undulation());

  // The grid is read only; each thread brings its own window workspace.
  vConfigurations->ResourcesPath = demo;
  std::unique_ptr<TEGM2008FullGrid> grid;
  try {
    grid = std::make_unique<TEGM2008FullGrid>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "stand_in_grid: %s\n", e.what());
    return 1;
  }
  grid->UseBilinear = false;
  std::vector<TEGM2008FullGrid::TWindowWorkspace> workspaces(static_cast<size_t>(workers));
  const double loadSeconds = Seconds(loadStart);

  const auto start = std::chrono::steady_clock::now();
  std::vector<RowResult> rows(kRows);
  ParallelFor(kRows, workers, [&](int row, int worker) {
    TEGM96Undulation& model = *egm96[static_cast<size_t>(worker)];
    TEGM2008FullGrid::TWindowWorkspace& workspace = workspaces[static_cast<size_t>(worker)];
    RowResult& r = rows[static_cast<size_t>(row)];
    const double lat = -90 + (row + 0.5) * kCell;
    for (int col = 0; col < kCols; ++col) {
      const double lon = (col + 0.5) * kCell;
      double n = 0;
      // What Compute gives with UseBilinear off, on this thread's workspace.
      if (grid->Velmor(workspace, egm2008::kMaxWindow, lat * kDegToRad, lon * kDegToRad, n) != 0)
        throw std::runtime_error("grid interpolation failed");
      model.Latitude = lat;
      model.Longitude = lon;
      model.Compute();
      const double d = n - model.GeoidUndulation;
      r.sumSquares += d * d;
      if (std::fabs(d) > r.worst.diff) r.worst = {std::fabs(d), lat, lon, n, model.GeoidUndulation};
    }
  });
  double sumSquares = 0;
  Worst worst;
  for (const RowResult& r : rows) {
    sumSquares += r.sumSquares;
    if (r.worst.diff > worst.diff) worst = r.worst;
  }
  const double seconds = Seconds(start);
  const long count = long{kRows} * kCols;

  std::printf("points: %ld (centres of the 15' cells, %d x %d)\n", count, kRows, kCols);
  std::printf("RMS difference: %.3f mm\n", std::sqrt(sumSquares / count) * 1000);
  std::printf("maximum |difference|: %.3f cm at (%.3f, %.3f): grid %.4f m, EGM96 %.4f m\n",
              worst.diff * 100, worst.lat, worst.lon, worst.grid, worst.egm96);

  // A steep place that a sample of 20,000 random points missed.
  const double checkLat = 10.63606, checkLon = -73.82091;
  grid->Latitude = checkLat * kDegToRad;
  grid->Longitude = checkLon * kDegToRad;
  grid->Compute();
  egm96[0]->Latitude = checkLat;
  egm96[0]->Longitude = checkLon;
  egm96[0]->Compute();
  std::printf("at (%.5f, %.5f): grid %.4f m, EGM96 %.4f m, difference %.3f cm\n", checkLat,
              checkLon, grid->GeoidUndulation, egm96[0]->GeoidUndulation,
              (grid->GeoidUndulation - egm96[0]->GeoidUndulation) * 100);
  std::printf("time: %.1f s on %d threads (loading %.1f s)\n", seconds, workers, loadSeconds);
  return 0;
}
