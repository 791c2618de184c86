// The angle parser of the point boxes: a text the loose test admits converts to a finite angle
// or raises one of the parser's own errors; nothing else escapes and nothing is infinite.
#include <cmath>
#include <string>

#include "platform/core/exceptions.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/qt_harness.h"

namespace {
TfrmMain* form = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  form = &HarnessWindow(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = InputText(data, size);
  form->IsNumeric(text);
  if (!form->IsValidEntry(text)) return 0;
  try {
    FUZZ_CHECK(std::isfinite(form->ExtractAngleNumber(text)));
  } catch (const EConvertError&) {
  } catch (const Exception& e) {
    FUZZ_CHECK(e.Message() == "Invalid input angle.");
  }
  return 0;
}
