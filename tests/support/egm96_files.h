// Writers of EGM96 coefficient files for tests, and the real files kept in the project.
#pragma once

#include <string>
#include <vector>

#include "tests/support/bundle_fixture.h"

namespace testsupport {

struct CoefficientLine {
  int n;
  int m;
  double c;
  double s;
};

// "n TAB m TAB C TAB S" lines, numbers written so that they read back exactly.
std::string CorrcoefText(const std::vector<CoefficientLine>& lines);
// The same with the two standard deviations (written as 0) that "egm96" lines carry.
std::string Egm96Text(const std::vector<CoefficientLine>& lines);

// Writes "geoids/corrcoef" and "geoids/egm96" into the bundle's resources folder.
void WriteEgm96Files(const BundleFixture& bundle, const std::vector<CoefficientLine>& corrections,
                     const std::vector<CoefficientLine>& potential);

// The project's folder of the real EGM96 files ("egm96" and "corrcoef"), or "" when either file
// is missing.
std::string ProjectEgm96Folder();

}  // namespace testsupport
