// The EGM96 model with the real coefficient files: construction (target: at most 150 ms) and
// one Compute per point over many points (target: at most 1 ms a point).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "bench/bench_bundle.h"
#include "models/f477.h"

namespace {

// A fixed seed gives every run the same points, with latitudes from -90 to 90 and longitudes from
// 0 to 360 degrees.
std::vector<std::pair<double, double>> Points(int count) {
  std::mt19937_64 random(20260101);
  std::uniform_real_distribution<double> lat(-90, 90), lon(0, 360);
  std::vector<std::pair<double, double>> points(count);
  for (auto& p : points) p = {lat(random), lon(random)};
  return points;
}

void BM_Create(benchmark::State& state) {
  // The bundle is made outside the timed loop, so only the model's construction is measured.
  BenchBundle bundle;
  if (!bundle.Error().empty()) {
    state.SkipWithError(bundle.Error().c_str());
    return;
  }
  for (auto _ : state) {
    std::unique_ptr<TEGM96Undulation> model(new TEGM96Undulation());
    // Reading one coefficient keeps the constructed object from being optimised away.
    benchmark::DoNotOptimize(model->CoefC[4]);
  }
}
BENCHMARK(BM_Create)->Unit(benchmark::kMillisecond);

void BM_Compute(benchmark::State& state) {
  BenchBundle bundle;
  if (!bundle.Error().empty()) {
    state.SkipWithError(bundle.Error().c_str());
    return;
  }
  std::unique_ptr<TEGM96Undulation> model(new TEGM96Undulation());
  const auto points = Points(10000);
  // The index wraps after the 10,000th point, so any number of iterations keeps cycling over the
  // same set.
  size_t i = 0;
  for (auto _ : state) {
    model->Latitude = points[i].first;
    model->Longitude = points[i].second;
    model->Compute();
    benchmark::DoNotOptimize(model->GeoidUndulation);
    if (++i == points.size()) i = 0;
  }
  // Items per second then read as Compute calls per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Compute)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
