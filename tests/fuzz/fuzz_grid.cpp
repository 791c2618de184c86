// The EGM2008 grid loader: any file gives a grid whose geometry holds together, or the
// constructor's own error; a grid that loads interpolates without touching memory it does not
// own.
#include <cmath>
#include <memory>
#include <string>

#include "models/egm2008_full_grid.h"
#include "platform/core/exceptions.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/bundle_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const testsupport::BundleFixture bundle;
  bundle.WriteResource("geoids/Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted",
                       InputText(data, size));
  std::unique_ptr<TEGM2008FullGrid> grid;
  try {
    grid = std::make_unique<TEGM2008FullGrid>();
  } catch (const Exception& e) {
    FUZZ_CHECK(e.Message() == "Error: Egm2008GeoidGrid constructor failed.");
    return 0;
  }
  FUZZ_CHECK(grid->BorderCells >= 10 && grid->LatRows >= 2 && grid->LonSteps >= 2);
  FUZZ_CHECK(grid->Grid.Length() ==
             static_cast<size_t>(grid->RowCount) * static_cast<size_t>(grid->ColCount));
  for (const bool bilinear : {false, true}) {
    for (const double lat : {-1.5707963267948966, -0.3, 0.0, 0.7, 1.5707963267948966}) {
      for (const double lon : {-0.1, 0.0, 3.0, 6.283185307179586}) {
        grid->UseBilinear = bilinear;
        grid->Latitude = lat;
        grid->Longitude = lon;
        if (grid->Compute() != 0) FUZZ_CHECK(grid->GeoidUndulation == 0);
      }
    }
  }
  return 0;
}
