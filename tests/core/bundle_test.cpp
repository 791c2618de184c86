/*
 * Tests for BundlePathOf: an executable inside a folder above Contents/MacOS maps to that folder,
 * and any other path maps to its own folder, with "/" for a root file and "." for a bare name.
 * MainBundlePath must follow a test override and return to the real path once the override is
 * cleared.
 */
#include "platform/core/bundle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BundlePathOf, AppBundleOrTheExecutablesFolder) {
  const struct {
    std::string exe;
    std::string bundle;
  } cases[] = {
      {"/Applications/Quorvane.app/Contents/MacOS/quorvane", "/Applications/Quorvane.app"},
      {"/opt/q/build/Quorvane.app/Contents/MacOS/quorvane", "/opt/q/build/Quorvane.app"},
      {"/usr/local/bin/quorvane", "/usr/local/bin"},
      {"/Contents/MacOS/x", "/Contents/MacOS"},  // no bundle folder above it
      {"/x/Contents/MacOSX/q", "/x/Contents/MacOSX"},
      {"/quorvane", "/"},
      {"quorvane", "."},
  };
  // "/Contents/MacOS/x" has no folder above Contents, and "MacOSX" is not "MacOS", so both fall
  // back to the executable's folder.
  for (const auto& c : cases) EXPECT_EQ(BundlePathOf(c.exe), c.bundle) << c.exe;
}

TEST(BundlePathOf, KeepsPathsOfAnyLength) {
  std::string deep = "/data";
  for (int i = 0; i < 40; ++i) deep += "/folder-with-a-long-name-" + std::to_string(i);
  ASSERT_GT(deep.size(), 1000u);
  EXPECT_EQ(BundlePathOf(deep + "/Q.app/Contents/MacOS/quorvane"), deep + "/Q.app");
}

TEST(MainBundlePath, FollowsTheTestEntryPoint) {
  // The real path is taken first, so the test can confirm that an empty override restores it.
  const std::string real = MainBundlePath();
  EXPECT_FALSE(real.empty());
  SetExecutablePathForTesting("/tmp/T.app/Contents/MacOS/quorvane");
  EXPECT_EQ(MainBundlePath(), "/tmp/T.app");
  SetExecutablePathForTesting("");
  EXPECT_EQ(MainBundlePath(), real);
}

}  // namespace
