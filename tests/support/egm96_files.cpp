/*
 * Writes EGM96 coefficient files as text, one tab-separated "n m C S" line per coefficient, with
 * two zero columns added on egm96 lines, and puts both files into the bundle's resources folder.
 * Empty lists give empty files.
 */
#include "tests/support/egm96_files.h"

#include <charconv>
#include <filesystem>

namespace testsupport {

namespace {

std::string Number(double v) {
  char buf[64];
  // to_chars without a precision writes the shortest text that reads back as the same double; 64
  // bytes hold any double.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Text(const std::vector<CoefficientLine>& lines, const char* tail) {
  std::string text;
  for (const CoefficientLine& l : lines) {
    text += std::to_string(l.n) + "\t" + std::to_string(l.m) + "\t" + Number(l.c) + "\t" +
            Number(l.s) + tail + "\n";
  }
  return text;
}

}  // namespace

std::string CorrcoefText(const std::vector<CoefficientLine>& lines) { return Text(lines, ""); }

std::string Egm96Text(const std::vector<CoefficientLine>& lines) { return Text(lines, "\t0\t0"); }

void WriteEgm96Files(const BundleFixture& bundle, const std::vector<CoefficientLine>& corrections,
                     const std::vector<CoefficientLine>& potential) {
  bundle.WriteResource("geoids/corrcoef", CorrcoefText(corrections));
  bundle.WriteResource("geoids/egm96", Egm96Text(potential));
}

// Returns "" unless both files are present, so a caller can tell that the real data is missing.
std::string ProjectEgm96Folder() {
  const std::string folder = QUORVANE_PROJECT_DATA;
  if (!std::filesystem::is_regular_file(folder + "/egm96") ||
      !std::filesystem::is_regular_file(folder + "/corrcoef")) {
    return "";
  }
  return folder;
}

}  // namespace testsupport
