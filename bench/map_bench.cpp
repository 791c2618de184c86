// The world map's costs on a full-size 2.5' grid: the colour image, the work-bitmap rebuild with
// about 100,000 coastline vertices, and one paint of the map box at the home view.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QWindow>
#include <cmath>
#include <memory>
#include <random>

#include "app/main.h"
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

void BM_DrawGeoidSpectral(benchmark::State& state) {
  FullSizeMap& map = Map();
  for (auto _ : state) map.DrawSpectral();
  state.SetItemsProcessed(state.iterations() * int64_t(map.form->SpectralCols) *
                          map.form->SpectralRows);
}
BENCHMARK(BM_DrawGeoidSpectral)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RebuildWorkMap(benchmark::State& state) {
  FullSizeMap& map = Map();
  for (auto _ : state) map.form->RebuildWorkMap();
  state.counters["vertices"] = 100000;
}
BENCHMARK(BM_RebuildWorkMap)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
