/*
 * Tests where the settings object finds its resources folder and settings file, and that it writes
 * the file when freed. The resources folder comes from the executable's bundle and never from the
 * stored file. The file lives under XDG_CONFIG_HOME, or else under HOME's .config. EnvGuard lets a
 * test change environment variables and restores them when it goes out of scope; each test that
 * calls SetExecutablePathForTesting resets it to an empty path before it ends. The SettingsUnit
 * tests start a separate probe program through the shell, and RunProbe captures its exit status
 * and both output streams in files of a temporary folder.
 */
#include "models/appsettings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/bundle.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Sets or unsets environment variables for the life of the object.
class EnvGuard {
 public:
  // The old value is saved before every change, so setting one name twice saves two entries; a
  // null value unsets the variable rather than setting it empty.
  void Set(const char* name, const char* value) {
    Save(name);
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Restores in reverse order of saving, so the earliest saved entry, the value from before the
  // guard, is applied last and wins. Example: HOME is "/a", Set to "/b", then Set to "/c"; this
  // restores "/b", then "/a".
  ~EnvGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had) {
        setenv(it->name.c_str(), it->value.c_str(), 1);
      } else {
        unsetenv(it->name.c_str());
      }
    }
  }

 private:
  // Records whether the variable existed at all, since an unset variable and an empty one are
  // restored differently.
  void Save(const char* name) {
    const char* v = std::getenv(name);
    saved_.push_back({name, v != nullptr, v ? v : ""});
  }
  struct Saved {
    std::string name;
    bool had;
    std::string value;
  };
  std::vector<Saved> saved_;
};

struct ProbeRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the settings probe with the given environment prefix and arguments; captures its output.
ProbeRun RunProbe(const std::string& env, const TempDir& dir, const std::string& args = "") {
  // The environment prefix is a shell assignment that applies to the probe command only; stdout
  // and stderr go to out.txt and err.txt in the test's folder.
  const std::string cmd = env + " " + SETTINGS_PROBE_PATH + " " + args + " >" +
                          dir.File("out.txt") + " 2>" + dir.File("err.txt");
  const int rc = std::system(cmd.c_str());
  // std::system returns a wait status: a normal exit gives its exit code, and any other ending,
  // such as a signal, gives -1.
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadFile(dir.File("out.txt")),
          ReadFile(dir.File("err.txt"))};
}

TEST(TConfigurations, ExistsBeforeTheTestsRun) {
  ASSERT_NE(vConfigurations, nullptr);
  const std::string& r = vConfigurations->ResourcesPath;
  const std::string tail = "/Contents/Resources/";
  ASSERT_GE(r.size(), tail.size());
  EXPECT_EQ(r.substr(r.size() - tail.size()), tail);
  // The resources path is the bundle path followed by "/Contents/Resources/".
  EXPECT_EQ(r, MainBundlePath() + tail);
}

// A non-empty XDG_CONFIG_HOME wins, else HOME plus "/.config". A trailing slash on either never
// doubles, and with both empty the name is relative.
TEST(GetAppConfigFileName, FollowsXdgThenHome) {
  SetExecutablePathForTesting("/x/Quorvane.app/Contents/MacOS/quorvane");
  EnvGuard env;
  env.Set("XDG_CONFIG_HOME", nullptr);
  env.Set("HOME", "/home/surveyor");
  EXPECT_EQ(GetAppConfigFileName(), "/home/surveyor/.config/quorvane.cfg");
  env.Set("HOME", "/home/surveyor/");
  EXPECT_EQ(GetAppConfigFileName(), "/home/surveyor/.config/quorvane.cfg");
  env.Set("XDG_CONFIG_HOME", "");
  EXPECT_EQ(GetAppConfigFileName(), "/home/surveyor/.config/quorvane.cfg");
  env.Set("XDG_CONFIG_HOME", "/cfg");
  EXPECT_EQ(GetAppConfigFileName(), "/cfg/quorvane.cfg");
  env.Set("XDG_CONFIG_HOME", "/cfg/");
  EXPECT_EQ(GetAppConfigFileName(), "/cfg/quorvane.cfg");
  env.Set("XDG_CONFIG_HOME", nullptr);
  env.Set("HOME", "");
  EXPECT_EQ(GetAppConfigFileName(), ".config/quorvane.cfg");
  // The extension of the executable's name is dropped.
  SetExecutablePathForTesting("/usr/bin/velmor.bin");
  env.Set("XDG_CONFIG_HOME", "/cfg");
  EXPECT_EQ(GetAppConfigFileName(), "/cfg/velmor.cfg");
  SetExecutablePathForTesting("");
}

TEST(TConfigurations, WritesTheSettingsFileWhenFreed) {
  TempDir dir;
  SetExecutablePathForTesting(dir.Path() + "/B.app/Contents/MacOS/quorvane");
  EnvGuard env;
  env.Set("XDG_CONFIG_HOME", nullptr);
  env.Set("HOME", dir.Path().c_str());
  {
    TConfigurations c;
    // The file name is the config name with ".conf" appended.
    EXPECT_EQ(c.ConfigFileName, dir.Path() + "/.config/quorvane.cfg.conf");
    EXPECT_EQ(c.ResourcesPath, dir.Path() + "/B.app/Contents/Resources/");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/.config"));  // nothing written yet
  }
  SetExecutablePathForTesting("");
  EXPECT_EQ(ReadFile(dir.Path() + "/.config/quorvane.cfg.conf"),
            "[UNIX]\nResourcesPath=" + dir.Path() + "/B.app/Contents/Resources/\n");
}

TEST(TConfigurations, NeverReadsTheResourcesFolderFromTheFile) {
  TempDir dir;
  SetExecutablePathForTesting(dir.Path() + "/B.app/Contents/MacOS/quorvane");
  EnvGuard env;
  env.Set("XDG_CONFIG_HOME", dir.Path().c_str());
  WriteFile(dir.File("quorvane.cfg.conf"), "[Mine]\nk=v\n[UNIX]\nResourcesPath=/elsewhere/\n");
  {
    TConfigurations c;
    EXPECT_EQ(c.ResourcesPath, dir.Path() + "/B.app/Contents/Resources/");
  }
  SetExecutablePathForTesting("");
  // Other sections survive, while the stored ResourcesPath is overwritten with the derived one.
  EXPECT_EQ(ReadFile(dir.File("quorvane.cfg.conf")),
            "[Mine]\nk=v\n[UNIX]\nResourcesPath=" + dir.Path() + "/B.app/Contents/Resources/\n");
}

TEST(TConfigurations, DoubledSlashOpensTheSameFile) {
  TempDir dir;
  SetExecutablePathForTesting(dir.Path() + "/B.app/Contents/MacOS/quorvane");
  TConfigurations c;
  SetExecutablePathForTesting("");
  // ResourcesPath ends in a slash, so the read path below contains "//", which the file system
  // treats as one slash.
  WriteFile(c.ResourcesPath + "geoids/egm96", "2\t0\t1\t0\t0\t0\n");
  EXPECT_EQ(ReadFile(c.ResourcesPath + "/geoids/egm96"), "2\t0\t1\t0\t0\t0\n");
}

// Whether main returns or the program ends by a quick exit (Cancel in the error box, which runs
// no destructor), the settings file is written.
TEST(SettingsUnit, WritesTheFileAfterMainReturnsOrAQuickExit) {
  const struct {
    const char* args;
    int status;
  } cases[] = {{"", 0}, {"quick-exit", 3}};
  for (const auto& c : cases) {
    TempDir dir;
    const ProbeRun run = RunProbe("XDG_CONFIG_HOME=" + dir.File("cfg"), dir, c.args);
    EXPECT_EQ(run.status, c.status) << c.args;
    EXPECT_EQ(run.err, "") << c.args;
    const std::string file = dir.File("cfg") + "/settings_probe.cfg.conf";
    const std::string resources =
        std::filesystem::path(SETTINGS_PROBE_PATH).parent_path().string() + "/Contents/Resources/";
    EXPECT_EQ(run.out, file + "\n" + resources + "\n") << c.args;
    EXPECT_EQ(ReadFile(file), "[UNIX]\nResourcesPath=" + resources + "\n") << c.args;
  }
}

TEST(SettingsUnit, AnUnwritableFileCostsOneLineOnStandardError) {
  TempDir dir;
  // A plain file where the config folder should go makes creating that folder fail.
  WriteFile(dir.File("blocker"), "x");  // a file where the folder should be
  const ProbeRun run = RunProbe("XDG_CONFIG_HOME=" + dir.File("blocker"), dir);
  EXPECT_EQ(run.status, 0);
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_NE(run.err.find("settings file"), std::string::npos) << run.err;
}

TEST(SettingsUnit, AnUnreadableFileCostsOneLineAndTheProgramGoesOn) {
  TempDir dir;
  // A folder in the settings file's place cannot be read, not even by root.
  std::filesystem::create_directories(dir.File("cfg/settings_probe.cfg.conf"));
  const ProbeRun run = RunProbe("XDG_CONFIG_HOME=" + dir.File("cfg"), dir);
  EXPECT_EQ(run.status, 0);
  // One line at start (cannot read) and one at exit (cannot write).
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
}

}  // namespace
