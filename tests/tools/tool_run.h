// Runs a data-preparation program as the scripts do, and what a failed run must leave behind.
#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace testsupport {

struct ToolRun {
  int status;
  std::string err;  // what it wrote to standard error
};

ToolRun RunTool(const std::string& program, const std::vector<std::string>& args);

}  // namespace testsupport
