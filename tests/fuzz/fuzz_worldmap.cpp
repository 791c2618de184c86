// The world-map reader: any file gives polylines of two or more vertices, each as many as its
// line has fields, or a conversion error; nothing else escapes.
#include <cmath>
#include <string>

#include "platform/core/exceptions.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/qt_harness.h"
#include "tests/support/bundle_fixture.h"

namespace {
TfrmMain* form = nullptr;
testsupport::BundleFixture* bundle = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  form = &HarnessWindow(argc, argv);
  bundle = new testsupport::BundleFixture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bundle->WriteResource("resources/wm.csv", InputText(data, size));
  TPolygonList polylines;
  try {
    form->ReadWorldMap(polylines);
  } catch (const EConvertError&) {
  }
  for (TPolygonArray* polyline : polylines) {
    FUZZ_CHECK(polyline->NumPoints >= 2);
    FUZZ_CHECK(static_cast<size_t>(polyline->NumPoints) == polyline->Points.size());
    for (const TPoint2D& p : polyline->Points) {
      FUZZ_CHECK(!std::isinf(p.X) && !std::isinf(p.Y));
    }
    delete polyline;
  }
  return 0;
}
