// The EGM96 coefficient reader: any text as both coefficient files gives a model or a
// conversion error, never a write outside the coefficient arrays.
#include <memory>
#include <string>

#include "models/f477.h"
#include "platform/core/exceptions.h"
#include "platform/core/messages.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/bundle_fixture.h"

namespace {

// The reader reports input/output errors in a message box: here they are dropped.
class Quiet : public TMessageService {
 public:
  void ShowMessage(const std::string&) override {}
  TModalResult ErrorBox(const std::string&, const std::string&) override { return mrOk; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const testsupport::BundleFixture bundle;
  static Quiet quiet;
  SetMessageService(&quiet);
  const std::string text = InputText(data, size);
  bundle.WriteResource("geoids/corrcoef", text);
  bundle.WriteResource("geoids/egm96", text);
  try {
    auto model = std::make_unique<TEGM96Undulation>();
    FUZZ_CHECK(model->MaxDegree == 360);
  } catch (const EConvertError&) {
  }
  return 0;
}
