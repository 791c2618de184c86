// The world map's costs on a full-size 2.5' grid: the colour image (by table on every core and
// on one thread, against the formula for every node), the work-bitmap rebuild with about 100,000
// coastline vertices at the zoom buttons' scales (every core and one thread), and one paint of
// the map box at the home view. BM_RainbowTableEveryValue checks the colour table against the
// formula for every value of the map's range instead of timing anything.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QWindow>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "app/main.h"
#include "app/spectralibrary.h"
#include "platform/core/parallel.h"
#include "platform/lcl/application.h"

namespace {

constexpr int kLonSteps = 8640, kLatRows = 4321, kBorder = 10;

// A main window with a synthetic full-size grid, its three bitmaps and coastlines.
struct FullSizeMap {
  FullSizeMap() : form(std::make_unique<TfrmMain>()) {
    form->OnShow = nullptr;
    form->SpectralCols = kLonSteps + 2 * kBorder + 1;
    form->SpectralRows = kLatRows + 2 * kBorder;
    form->MapWidth = kLonSteps;
    form->MapHeight = kLatRows;
    form->MapAspect = static_cast<float>(form->SpectralRows) / form->SpectralCols;
    // Smooth heights over the whole colour range, like a geoid.
    values.SetLength(size_t(form->SpectralCols) * form->SpectralRows);
    for (int r = 0; r < form->SpectralRows; ++r)
      for (int c = 0; c < form->SpectralCols; ++c)
        values[size_t(r) * form->SpectralCols + c] =
            static_cast<float>(-10 + 90 * std::sin(c * 0.0011) * std::cos(r * 0.0017));
    form->GeoidValues = values;
    work.SetSize(kLonSteps, kLatRows);
    clean.SetSize(kLonSteps, kLatRows);
    form->SpectralBmp = &spectral;
    form->WorkMapBmp = &work;
    form->CleanMapBmp = &clean;
    form->WorldMapPolygons = &coastlines;
    form->InitialMap();
  }
  ~FullSizeMap() {
    for (TPolygonArray* p : coastlines) delete p;
    form->SpectralBmp = form->WorkMapBmp = form->CleanMapBmp = nullptr;
    form->WorldMapPolygons = nullptr;
  }

  void DrawSpectral() {
    form->DrawGeoidSpectral(&spectral, 0, -108, 87, values, form->SpectralRows, 0,
                            form->SpectralCols);
  }

  // 500 random-walk coastlines of 200 vertices each, steps of about a third of a degree.
  void MakeCoastlines() {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> start(0, 1), step(-0.35f, 0.35f);
    for (int i = 0; i < 500; ++i) {
      auto* p = new TPolygonArray;
      float lon = start(rng) * 360, lat = start(rng) * 160 - 80;
      for (int j = 0; j < 200; ++j) {
        p->Points.push_back(Point2D(lon, lat));
        lon += step(rng);
        lat = std::clamp(lat + step(rng), -89.f, 89.f);
      }
      p->NumPoints = static_cast<int32_t>(p->Points.size());
      coastlines.push_back(p);
    }
  }

  void ShowForm() {
    form->Show();
    for (int i = 0; i < 200 && !(form->windowHandle() && form->windowHandle()->isExposed()); ++i)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  std::unique_ptr<TfrmMain> form;
  TFloatArray values;
  TBitmap spectral, work, clean;
  TPolygonList coastlines;
};

FullSizeMap& Map() {
  static FullSizeMap* map = [] {
    auto* m = new FullSizeMap;
    m->DrawSpectral();
    m->MakeCoastlines();
    m->form->RebuildWorkMap();
    m->form->CrossVisible = true;
    m->ShowForm();
    return m;
  }();
  return *map;
}

// Every core (argument 0) or one thread (argument 1).
void SetWorkers(const benchmark::State& state) { SetBulkWorkersForTesting(state.range(0)); }

void BM_DrawGeoidSpectral(benchmark::State& state) {
  FullSizeMap& map = Map();
  SetWorkers(state);
  for (auto _ : state) map.DrawSpectral();
  SetBulkWorkersForTesting(0);
  state.SetItemsProcessed(state.iterations() * int64_t(map.form->SpectralCols) *
                          map.form->SpectralRows);
}
BENCHMARK(BM_DrawGeoidSpectral)
    ->ArgName("one_thread")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The reference: every node by the formula (RainbowColor of its place on the ramp), the rows
// spread over every core, into the same bitmap.
void BM_ColourByFormula(benchmark::State& state) {
  FullSizeMap& map = Map();
  const int rows = map.form->SpectralRows, cols = map.form->SpectralCols;
  const float* values = map.values.Data();
  for (auto _ : state) {
    ParallelFor(rows, [&](int y) {
      uint8_t* row = map.spectral.ScanLine(y);
      for (int x = 0; x < cols; ++x) {
        const double v = (values[size_t(y) * cols + x] - -108.0) / (87.0 - -108.0);
        RainbowColor(v, row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      }
    });
  }
  state.SetItemsProcessed(state.iterations() * int64_t(cols) * rows);
}
BENCHMARK(BM_ColourByFormula)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Not a timing: the colour table against the formula for every single-precision value from
// -129 to 129 m (2.2e9 of them; half a minute on eight cores). Run it by name.
void BM_RainbowTableEveryValue(benchmark::State& state) {
  const TRainbowTable table(-108, 87);
  auto key = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
  };
  const uint64_t first = key(-129.0f), last = key(129.0f);
  std::atomic<int64_t> differ{0};
  for (auto _ : state) {
    constexpr int kParts = 4096;
    ParallelFor(kParts, [&](int part) {
      int64_t local = 0;
      const uint64_t begin = first + (last - first) * part / kParts;
      const uint64_t end = first + (last - first) * (part + 1) / kParts;
      for (uint64_t k = begin; k < end; ++k) {
        const uint32_t u = (k & 0x80000000u) ? (k & 0x7FFFFFFFu) : ~static_cast<uint32_t>(k);
        float v;
        std::memcpy(&v, &u, 4);
        uint8_t r, g, b;
        table.Color(v, r, g, b);
        const uint32_t byTable = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
        if (byTable != table.FormulaColor(v)) ++local;
      }
      differ += local;
    });
  }
  state.counters["values"] = static_cast<double>(last - first);
  state.counters["differing"] = static_cast<double>(differ.load());
}
BENCHMARK(BM_RainbowTableEveryValue)->Iterations(1)->Unit(benchmark::kSecond);

// The rebuild of the zoom buttons at their scales: home, then each Zoom In doubling it.
void BM_RebuildWorkMap(benchmark::State& state) {
  FullSizeMap& map = Map();
  const double home = map.form->InitialParams.ScaleX;
  map.form->ViewParams.ScaleX = home * state.range(1);
  SetWorkers(state);
  for (auto _ : state) map.form->RebuildWorkMap();
  SetBulkWorkersForTesting(0);
  map.form->ViewParams.ScaleX = home;
  state.counters["px_per_deg"] = home * state.range(1);
}
BENCHMARK(BM_RebuildWorkMap)
    ->ArgNames({"one_thread", "scale"})
    ->ArgsProduct({{0, 1}, {1, 2, 4, 8, 16, 32}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The cross moves between two points at every paint, as after a Compute.
void MoveCross(TfrmMain& form, bool odd) {
  form.OldCrossPt = form.CrossPt;
  form.CrossPt = odd ? form.LogToScreen(151.2f, -33.9f) : form.LogToScreen(2.35f, 48.85f);
}

void BM_PaintHandlerHomeView(benchmark::State& state) {
  FullSizeMap& map = Map();
  bool odd = false;
  for (auto _ : state) {
    MoveCross(*map.form, odd = !odd);
    map.form->imgGeoidPaint(map.form->imggeoid);
  }
}
BENCHMARK(BM_PaintHandlerHomeView)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The whole synchronous repaint: the handler and the box brought to the window.
void BM_RefreshHomeView(benchmark::State& state) {
  FullSizeMap& map = Map();
  bool odd = false;
  for (auto _ : state) {
    MoveCross(*map.form, odd = !odd);
    map.form->imggeoid->Refresh();
  }
}
BENCHMARK(BM_RefreshHomeView)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
