/*
 * Checks that TIniFile rewrites a settings file in place. Writing one key changes only that key's
 * line, adds a missing key at the end of its section or a missing section at the end of the file,
 * matches names in any case, and creates missing folders. Each test writes its starting text into
 * a fresh TempDir, calls WriteString, then compares the whole file with ReadFile, so the expected
 * strings fix the exact layout, including comments and blank lines. The failure cases run the
 * write in a child process under a file-size limit, or put the path under an ordinary file.
 */
#include "platform/core/inifile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "tests/support/process_limits.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(TIniFile, KeepsOtherSectionsAndKeys) {
  TempDir dir;
  const std::string path = dir.File("q.conf");
  WriteFile(path,
            "; a comment\n[Other]\nx=1\n\n[UNIX]\nKeep=yes\nResourcesPath=/old/\n[Last]\ny=2\n");
  // Only the one line changes: the comment, the blank line and the sections on either side stay
  // byte for byte.
  TIniFile ini(path);
  ini.WriteString("UNIX", "ResourcesPath", "/new/Contents/Resources/");
  EXPECT_EQ(
      ReadFile(path),
      "; a comment\n[Other]\nx=1\n\n[UNIX]\nKeep=yes\nResourcesPath=/new/Contents/Resources/\n"
      "[Last]\ny=2\n");
  // A new TIniFile on the same path reads the value back, so WriteString stored it in the file and
  // not only in the object.
  EXPECT_EQ(TIniFile(path).ReadString("UNIX", "ResourcesPath", ""), "/new/Contents/Resources/");
}

TEST(TIniFile, AddsAMissingKeyOrSection) {
  TempDir dir;
  const std::string path = dir.File("q.conf");
  WriteFile(path, "[UNIX]\nKeep=yes\n\n[Other]\nx=1\n");
  TIniFile(path).WriteString("UNIX", "ResourcesPath", "/r/");
  // The new key goes after the section's last key, before the blank line that separates it from
  // [Other].
  EXPECT_EQ(ReadFile(path), "[UNIX]\nKeep=yes\nResourcesPath=/r/\n\n[Other]\nx=1\n");

  WriteFile(path, "[Other]\nx=1\n");
  TIniFile(path).WriteString("UNIX", "ResourcesPath", "/r/");
  // With no [UNIX] section, a blank line and then the new section are appended at the end of the
  // file.
  EXPECT_EQ(ReadFile(path), "[Other]\nx=1\n\n[UNIX]\nResourcesPath=/r/\n");
}

TEST(TIniFile, MatchesSectionAndKeyNamesWhateverTheirCase) {
  TempDir dir;
  const std::string path = dir.File("q.conf");
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"[unix]\nresourcespath=/old/\n", "[unix]\nresourcespath=/r/\n"},
      {"[Unix]\nKeep=yes\n[Other]\nx=1\n", "[Unix]\nKeep=yes\nResourcesPath=/r/\n[Other]\nx=1\n"},
  };
  // The file keeps the case it had: [unix] and resourcespath are rewritten in place, not
  // duplicated, and the second case adds ResourcesPath under [Unix] rather than opening a new
  // [UNIX] section.
  for (const auto& c : cases) {
    WriteFile(path, c.before);
    TIniFile(path).WriteString("UNIX", "ResourcesPath", "/r/");
    EXPECT_EQ(ReadFile(path), c.after) << c.before;
    EXPECT_EQ(TIniFile(path).ReadString("UNIX", "RESOURCESPATH", ""), "/r/") << c.before;
  }
}

TEST(TIniFile, CreatesMissingFoldersAndWritesAtOnce) {
  TempDir dir;
  const std::string path = dir.File("deep/er/q.conf");
  // The folders deep/er do not exist yet. WriteString alone must create them and the file, because
  // ReadFile runs while ini is still alive.
  TIniFile ini(path);
  ini.WriteString("UNIX", "ResourcesPath", "/r/");
  EXPECT_EQ(ReadFile(path), "[UNIX]\nResourcesPath=/r/\n");
}

// A settings file that cannot be written whole (here the file-size limit, as a full disk) keeps
// every section it had.
TEST(TIniFile, AFailedWriteKeepsTheOldFileWhole) {
  TempDir dir;
  std::string old;
  for (int i = 0; i < 50; ++i)
    old += "[S" + std::to_string(i) + "]\nKey=" + std::string(60, 'v') + "\n";
  WriteFile(dir.File("q.conf"), old);
  // The old text is 3540 bytes (ten 70-byte sections plus forty 71-byte ones), which is under the
  // 4096 limit, but the 8000-character value pushes the new text past it. The child returns 0 only
  // if WriteString raises EFCreateError.
  const auto run = testsupport::RunInChild(
      [&] {
        TIniFile ini(dir.File("q.conf"));
        try {
          ini.WriteString("UNIX", "ResourcesPath", std::string(8000, 'r'));
        } catch (const EFCreateError&) {
          return 0;
        }
        return 1;
      },
      4096);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(ReadFile(dir.File("q.conf")) == old) << "the old file changed";
  // The folder holds q.conf alone afterwards, so the failed write leaves no second file beside it.
  EXPECT_EQ(testsupport::FolderNames(dir.Path()), std::vector<std::string>{"q.conf"});
}

TEST(TIniFile, ReportsAFileItCannotWrite) {
  TempDir dir;
  WriteFile(dir.File("blocker"), "x");
  // blocker is a plain file, so blocker/q.conf cannot be created, and WriteString must raise
  // EFCreateError.
  TIniFile ini(dir.File("blocker/q.conf"));
  EXPECT_THROW(ini.WriteString("UNIX", "ResourcesPath", "/r/"), EFCreateError);
}

}  // namespace
