// EGM2008 grid: loading the full 2.5' grid (against reading the same file from the page cache),
// the peak memory of a load, and the window and bilinear interpolations over random points.
//
// The full-size grid file (150 MB) is generated once into the build folder and reused.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/full_grid.h"
#include "models/appsettings.h"
#include "models/egm2008_full_grid.h"
#include "tests/support/grid_writer.h"

namespace {

using bench::kFullGrid;
const std::string kResources = bench::FullGridResources();
const std::string kGridPath = bench::FullGridPath();

int64_t FileBytes() { return 28 + 4 * kFullGrid.RowCount() * kFullGrid.ColCount(); }

// Reads the whole file once so that every run below reads it from the page cache.
void WarmPageCache() {
  std::ifstream in(kGridPath, std::ios::binary);
  std::vector<char> chunk(1 << 20);
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
  }
}

long StatusKiB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == key) {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return -1;
}

TEGM2008FullGrid& SharedGrid() {
  static TEGM2008FullGrid* grid = new TEGM2008FullGrid();
  return *grid;
}

struct Points {
  std::vector<double> lat, lon;
};

// Random points in a latitude and longitude range (radians).
Points MakePoints(double south, double north, double west, double east) {
  Points p;
  std::mt19937_64 random(2008);
  std::uniform_real_distribution<double> lat(south, north), lon(west, east);
  for (int n = 0; n < (1 << 20); ++n) {
    p.lat.push_back(lat(random));
    p.lon.push_back(lon(random));
  }
  return p;
}

// Over the whole globe, longitudes from -180 to 360 degrees so that some need a fold: nearly
// every point reads nodes that are in no cache.
const Points& GlobePoints() {
  static const Points points = MakePoints(-M_PI / 2, M_PI / 2, -M_PI, 2 * M_PI);
  return points;
}

// Within one square degree, as under the mouse on a zoomed map: the nodes stay in the cache.
const Points& AreaPoints() {
  static const Points points = MakePoints(0.8, 0.8 + M_PI / 180, 0.1, 0.1 + M_PI / 180);
  return points;
}

// The least of the repetitions' times: the run least disturbed by whatever else the machine does.
double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Peak resident memory while a grid is built from nothing, against the grid plus one row.
void BM_LoadGridPeakMemory(benchmark::State& state) {
  for (auto _ : state) {
    { std::ofstream("/proc/self/clear_refs") << "5"; }  // the peak starts again from here
    const long before = StatusKiB("VmRSS:");
    auto grid = std::make_unique<TEGM2008FullGrid>();
    const long peak = StatusKiB("VmHWM:");
    const double gridKiB = 4.0 * grid->RowCount * grid->ColCount / 1024;
    const double rowKiB = 4.0 * grid->ColCount / 1024;
    state.counters["peak_MiB"] = (peak - before) / 1024.0;
    state.counters["grid_plus_row_MiB"] = (gridKiB + rowKiB) / 1024;
    state.counters["peak_over_grid_plus_row"] = (peak - before) / (gridKiB + rowKiB);
  }
}
BENCHMARK(BM_LoadGridPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The reference: the whole file read into fresh memory with one read call.
void BM_ReadFileFromPageCache(benchmark::State& state) {
  const int64_t bytes = FileBytes();
  for (auto _ : state) {
    std::unique_ptr<char[]> buffer(new char[bytes]);
    const int fd = ::open(kGridPath.c_str(), O_RDONLY);
    int64_t done = 0;
    while (done < bytes) {
      const ssize_t r = ::read(fd, buffer.get() + done, bytes - done);
      if (r <= 0) break;
      done += r;
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer.get());
    if (done != bytes) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ReadFileFromPageCache)
    ->ComputeStatistics("min", Least)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

void BM_LoadGrid(benchmark::State& state) {
  TEGM2008FullGrid& grid = SharedGrid();
  for (auto _ : state) {
    if (grid.LoadGrid() != 0) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(grid.Grid.Data());
  }
  state.SetBytesProcessed(state.iterations() * FileBytes());
}
BENCHMARK(BM_LoadGrid)->ComputeStatistics("min", Least)->Unit(benchmark::kMillisecond)->MinTime(2);

void ComputeOverPoints(benchmark::State& state, const Points& points, bool useBilinear) {
  TEGM2008FullGrid& grid = SharedGrid();
  const size_t count = points.lat.size();
  grid.UseBilinear = useBilinear;
  size_t n = 0;
  for (auto _ : state) {
    grid.Latitude = points.lat[n];
    grid.Longitude = points.lon[n];
    benchmark::DoNotOptimize(grid.Compute());
    benchmark::DoNotOptimize(grid.GeoidUndulation);
    if (++n == count) n = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_WindowCompute(benchmark::State& state) { ComputeOverPoints(state, GlobePoints(), false); }
BENCHMARK(BM_WindowCompute)->ComputeStatistics("min", Least)->Unit(benchmark::kNanosecond);

void BM_BilinearCompute(benchmark::State& state) { ComputeOverPoints(state, GlobePoints(), true); }
BENCHMARK(BM_BilinearCompute)->ComputeStatistics("min", Least)->Unit(benchmark::kNanosecond);

void BM_WindowComputeInOneArea(benchmark::State& state) {
  ComputeOverPoints(state, AreaPoints(), false);
}
BENCHMARK(BM_WindowComputeInOneArea)->ComputeStatistics("min", Least)->Unit(benchmark::kNanosecond);

void BM_BilinearComputeInOneArea(benchmark::State& state) {
  ComputeOverPoints(state, AreaPoints(), true);
}
BENCHMARK(BM_BilinearComputeInOneArea)
    ->ComputeStatistics("min", Least)
    ->Unit(benchmark::kNanosecond);

// The four nodes around each globe point read with nothing else: double-precision indices, no
// checks, no fold, no weights. What any bilinear read of these points costs at least here.
void BM_FourNodesAtGlobePoints(benchmark::State& state) {
  const TEGM2008FullGrid& grid = SharedGrid();
  const Points& points = GlobePoints();
  const size_t count = points.lat.size();
  const float* values = grid.Grid.Data();
  size_t n = 0;
  for (auto _ : state) {
    const double lon = points.lon[n] < 0 ? points.lon[n] + 2 * M_PI : points.lon[n];
    const int64_t i = static_cast<int64_t>((points.lat[n] + M_PI / 2) / grid.LatStep) + 10;
    const int64_t j = static_cast<int64_t>(lon / grid.LonStep) + 10;
    const float* south = values + (grid.RowCount - 1 - i) * int64_t{grid.ColCount} + j;
    const float* north = south - grid.ColCount;
    benchmark::DoNotOptimize(south[0] + south[1] + north[0] + north[1]);
    if (++n == count) n = 0;
  }
}
BENCHMARK(BM_FourNodesAtGlobePoints)->ComputeStatistics("min", Least)->Unit(benchmark::kNanosecond);

// One dependent read of a random grid value after another: the memory's latency, the floor of
// any interpolation at points spread over the globe.
void BM_RandomGridRead(benchmark::State& state) {
  const TFloatArray& values = SharedGrid().Grid;
  const size_t count = values.Length();
  std::mt19937_64 random(7);
  std::vector<size_t> index(1 << 20);
  for (size_t& i : index) i = random() % count;
  size_t n = 0;
  float sum = 0;
  for (auto _ : state) {
    // The next index depends on the value just read, so the reads cannot overlap.
    sum += values[(index[n] + (sum > 1e30f)) % count];
    if (++n == index.size()) n = 0;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RandomGridRead)->ComputeStatistics("min", Least)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  // The grid is read from the build folder, and the settings file goes there too.
  vConfigurations->ResourcesPath = kResources;
  vConfigurations->ConfigFileName = std::string(QUORVANE_BENCH_DATA) + "/bench.conf";
  bench::EnsureFullGrid();
  WarmPageCache();
  GlobePoints();
  AreaPoints();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
