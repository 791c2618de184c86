// Reads "lat lon" lines (degrees) from standard input and writes the EGM96 geoid height of each
// point, one a line, like GeographicLib's `Gravity -H`: the two can be timed on the same points.
#include <cstdio>
#include <memory>

#include "bench/bench_bundle.h"
#include "models/f477.h"

int main() {
  BenchBundle bundle;
  if (!bundle.Error().empty()) {
    std::fprintf(stderr, "egm96_heights: %s\n", bundle.Error().c_str());
    return 1;
  }
  std::unique_ptr<TEGM96Undulation> model(new TEGM96Undulation());
  double lat, lon;
  while (std::scanf("%lf %lf", &lat, &lon) == 2) {
    model->Latitude = lat;
    model->Longitude = lon;
    model->Compute();
    std::printf("%.8f\n", model->GeoidUndulation);
  }
  return 0;
}
