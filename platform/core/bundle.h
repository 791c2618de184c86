// The application bundle: an executable at B/Contents/MacOS/x belongs to the bundle B; any other
// executable's bundle is the folder that holds it. Paths of any length are kept whole.
#pragma once

#include <string>

// The full path of the running executable.
std::string ExecutablePath();

// The bundle folder of an executable path, by the rule above (no trailing '/').
std::string BundlePathOf(const std::string& executablePath);

// The bundle folder of the running program.
std::string MainBundlePath();

// For tests only: makes the program believe it runs from `executablePath` (empty resets).
void SetExecutablePathForTesting(const std::string& executablePath);
