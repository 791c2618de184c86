// Globe textures for the benchmarks: 4096 x 2048 JPEG pictures with the detail of real ones.
#pragma once

#include <string>

namespace bench {

// Writes the day and night pictures into `folder` (ending in '/') under the names the about
// window loads, unless both are there already.
void EnsureTextures(const std::string& folder);

}  // namespace bench
