#include "platform/core/files.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/falloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "tests/support/loop_file_system.h"
#include "tests/support/process_limits.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::AllSpecialFiles;
using testsupport::MakeSpecialFile;
using testsupport::SpecialFile;
using testsupport::TempDir;
using testsupport::WriteFile;
using Lines = std::vector<std::string>;

Lines ReadAll(const std::string& path) {
  TTextReader reader(path);
  Lines lines;
  std::string line;
  while (!reader.Eof()) {
    reader.ReadLn(line);
    lines.push_back(line);
  }
  reader.Close();
  return lines;
}

// Saves `text` as `path`; answers "saved", or the message the save was refused with.
std::string Save(const std::string& path, const std::string& text) {
  try {
    TTextWriter writer(path);
    writer.Write(text);
    writer.Close();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "saved";
}

TEST(TTextReader, ReadsEveryKindOfLineEnd) {
  const struct {
    const char* name;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"LF", "a\nb\n", {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"lone CR", "a\rb\r", {"a", "b"}},
      {"mixed", "a\rb\r\nc\nd", {"a", "b", "c", "d"}},
      {"last line without end", "a\nlast", {"a", "last"}},
      {"empty lines", "\n\r\n\r", {"", "", ""}},
      {"CR CR is two lines", "a\r\rb", {"a", "", "b"}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"empty file", "", {}},
      {"binary bytes", std::string("\0\x01\xff\n", 4), {std::string("\0\x01\xff", 3)}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    WriteFile(dir.File("f.txt"), c.bytes);
    EXPECT_EQ(ReadAll(dir.File("f.txt")), c.lines) << c.name;
  }
}

// A spreadsheet's "CSV UTF-8" begins with a byte-order mark: it is no data, and is skipped only
// as the file's first three bytes.
TEST(TTextReader, SkipsAByteOrderMarkAtTheStartOnly) {
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    const char* name;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"before the first line", bom + "12.5,100.25\n1,2\n", {"12.5,100.25", "1,2"}},
      {"alone", bom, {}},
      {"before an empty line", bom + "\r\nx", {"", "x"}},
      {"before a line longer than the buffer",
       bom + std::string(70000, 'x'),
       {std::string(70000, 'x')}},
      {"twice: the second is data", bom + bom + "x", {bom + "x"}},
      {"further on", "x\n" + bom + "y", {"x", bom + "y"}},
      {"cut short", "\xEF\xBB" + std::string("x"), {"\xEF\xBBx"}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    WriteFile(dir.File("f.txt"), c.bytes);
    EXPECT_TRUE(ReadAll(dir.File("f.txt")) == c.lines) << c.name;
  }
}

TEST(TTextReader, ReadsLinesLongerThanItsBuffer) {
  TempDir dir;
  const std::string longLine(200000, 'x');
  // The CR LF pair straddles the reader's buffer boundary.
  const std::string first(65535, 'y');
  WriteFile(dir.File("f.txt"), first + "\r\n" + longLine + "\rz");
  EXPECT_EQ(ReadAll(dir.File("f.txt")), (Lines{first, longLine, "z"}));
}

TEST(TTextReader, MissingFileRaisesFileNotFound) {
  TempDir dir;
  try {
    TTextReader reader(dir.File("missing.txt"));
    FAIL() << "opened a missing file";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "File not found");
    EXPECT_STREQ(e.ClassName(), "EInOutError");
    EXPECT_EQ(e.ErrorCode, 2);
  }
  EXPECT_THROW(TTextReader reader(dir.Path()), EInOutError);  // a folder is no text file
}

// Devices, FIFOs and sockets never end (or never start): both readers refuse them at once, a
// FIFO also while a writer holds it open.
TEST(TTextReader, OnlyRegularFilesAreRead) {
  TempDir dir;
  for (const SpecialFile kind : AllSpecialFiles()) {
    const std::string path = dir.File("special" + std::to_string(static_cast<int>(kind)));
    MakeSpecialFile(path, kind);
    const int writer = kind == SpecialFile::Fifo ? ::open(path.c_str(), O_RDWR) : -1;
    try {
      TTextReader reader(path);
      ADD_FAILURE() << Name(kind) << " was opened";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Message(), "Access denied") << Name(kind);
      EXPECT_EQ(e.ErrorCode, 5) << Name(kind);
    }
    try {
      TFileStream stream(path);
      ADD_FAILURE() << Name(kind) << " was opened";
    } catch (const EFOpenError& e) {
      EXPECT_EQ(e.Message(), "Unable to open file \"" + path + "\"") << Name(kind);
    }
    if (writer >= 0) ::close(writer);
  }
  // Without a writer, opening a FIFO would wait for one.
  MakeSpecialFile(dir.File("lonely-fifo"), SpecialFile::Fifo);
  EXPECT_THROW(TTextReader reader(dir.File("lonely-fifo")), EInOutError);
  EXPECT_THROW(TFileStream stream(dir.File("lonely-fifo")), EFOpenError);
}

TEST(TTextWriter, WritesAndReportsFolderErrors) {
  TempDir dir;
  {
    TTextWriter writer(dir.File("out.txt"));
    writer.Write("a,b\n");
    writer.Write("c\td\n");
    writer.Close();
  }
  EXPECT_EQ(testsupport::ReadFile(dir.File("out.txt")), "a,b\nc\td\n");
  try {
    TTextWriter writer(dir.File("no/such/folder/out.txt"));
    FAIL() << "created a file in a missing folder";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "Path not found");
  }
  EXPECT_THROW(TTextWriter writer(dir.Path()), EInOutError);
}

// A write that fails part-way (here the file-size limit, as a full disk) leaves the old file
// byte for byte and no temporary file behind.
TEST(TTextWriter, AFailedWriteKeepsTheOldFileWhole) {
  TempDir dir;
  std::string old;
  for (int i = 0; i < 100; ++i) old += "old result " + std::to_string(i) + "\n";
  WriteFile(dir.File("out.txt"), old);
  const auto run = testsupport::RunInChild(
      [&] {
        try {
          TTextWriter writer(dir.File("out.txt"));
          for (int i = 0; i < 10000; ++i) writer.Write("a new line that does not fit\n");
          writer.Close();
        } catch (const EInOutError& e) {
          return e.Message() == "Disk write error" && e.ErrorCode == 101 ? 0 : 2;
        }
        return 1;
      },
      16384);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(testsupport::ReadFile(dir.File("out.txt")) == old) << "the old file changed";
  EXPECT_EQ(testsupport::FolderNames(dir.Path()), Lines{"out.txt"});
  // A writer that goes without Close leaves the old file too.
  {
    TTextWriter writer(dir.File("out.txt"));
    writer.Write("unfinished\n");
  }
  EXPECT_TRUE(testsupport::ReadFile(dir.File("out.txt")) == old) << "the old file changed";
  EXPECT_EQ(testsupport::FolderNames(dir.Path()), Lines{"out.txt"});
}

TEST(TTextWriter, AWholeFileReplacesTheOldOneAndKeepsItsPermissionsAndLinks) {
  TempDir dir;
  WriteFile(dir.File("out.txt"), "old\n");
  std::filesystem::permissions(dir.File("out.txt"), std::filesystem::perms(0640));
  std::filesystem::create_symlink("out.txt", dir.File("link.txt"));
  TTextWriter writer(dir.File("link.txt"));
  writer.Write("new\n");
  writer.Close();
  EXPECT_EQ(testsupport::ReadFile(dir.File("out.txt")), "new\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.txt")));
  EXPECT_EQ(std::filesystem::status(dir.File("out.txt")).permissions(),
            std::filesystem::perms(0640));
  EXPECT_EQ(testsupport::FolderNames(dir.Path()), (Lines{"link.txt", "out.txt"}));
}

// A folder, FIFO or socket in the target's place is never replaced, nor written (a FIFO without
// a reader would wait for ever).
TEST(TTextWriter, OnlyARegularFileIsReplaced) {
  TempDir dir;
  for (const SpecialFile kind : {SpecialFile::Fifo, SpecialFile::Socket}) {
    const std::string path = dir.File("special" + std::to_string(static_cast<int>(kind)));
    MakeSpecialFile(path, kind);
    try {
      TTextWriter writer(path);
      ADD_FAILURE() << Name(kind) << " was opened";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Message(), "Access denied") << Name(kind);
    }
    EXPECT_FALSE(std::filesystem::is_regular_file(path)) << Name(kind);
  }
  // A file the user may not write (root, who may write any, gives root up for this). The child
  // sees the file, so the refusal is the read-only file's own.
  WriteFile(dir.File("read-only.txt"), "keep\n");
  std::filesystem::permissions(dir.File("read-only.txt"), std::filesystem::perms(0444));
  std::filesystem::permissions(dir.Path(), std::filesystem::perms(0777));
  const auto run = testsupport::RunInChildWithoutRoot([&] {
    if (!testsupport::ChildSees(dir.File("read-only.txt"))) return testsupport::kChildFailed;
    try {
      TTextWriter writer(dir.File("read-only.txt"));
    } catch (const EInOutError& e) {
      return e.Message() == "Access denied" ? 0 : 2;
    }
    return 1;
  });
  EXPECT_EQ(run.status, 0) << run.failure;
  EXPECT_EQ(testsupport::ReadFile(dir.File("read-only.txt")), "keep\n");
}

// A link whose file does not exist yet makes that file, through a chain of links too, and
// stays a link; a loop of links is refused.
TEST(TTextWriter, ALinkToAFileNotMadeYetMakesThatFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("results"));
  std::filesystem::create_symlink("results/new.txt", dir.File("link.txt"));
  std::filesystem::create_symlink(dir.File("link.txt"), dir.File("chain.txt"));
  TTextWriter writer(dir.File("chain.txt"));
  writer.Write("new\n");
  writer.Close();
  EXPECT_EQ(testsupport::ReadFile(dir.File("results/new.txt")), "new\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.txt")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("chain.txt")));
  EXPECT_EQ(testsupport::FolderNames(dir.File("results")), Lines{"new.txt"});

  std::filesystem::create_symlink("loop-b", dir.File("loop-a"));
  std::filesystem::create_symlink("loop-a", dir.File("loop-b"));
  try {
    TTextWriter loop(dir.File("loop-a"));
    ADD_FAILURE() << "a loop of links was opened";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "Too many levels of symbolic links");
  }
  EXPECT_EQ(testsupport::FolderNames(dir.Path()),
            (Lines{"chain.txt", "link.txt", "loop-a", "loop-b", "results"}));
}

// A full disk refuses a save written in place before it touches the old file, which keeps its
// bytes and its size, and the disk its free space. On ext4 a reservation that runs out of room
// keeps what it got; ext3 reserves nothing at all; on btrfs every overwrite takes new blocks,
// and on XFS so does one of a file that shares its blocks with a copy. Each on its own small
// disk, as root (a folder made immutable lets no file be made in it, not even by root).
TEST(TTextWriter, AFullDiskRefusesASaveInPlaceAndKeepsTheOldFileAndTheFreeSpace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to mount small disks through a loop device";
  const struct {
    const char* type;
    int megabytes;  // about the smallest each mkfs makes
    size_t oldSize, newSize;
    long long freeLeft;
    bool sharedWithACopy;
  } cases[] = {
      // A larger file than the room left: the reservation runs out part-way.
      {"ext4", 16, 1120, 64 << 10, 8 << 10, false},
      // Without extents there is no fallocate: a larger file than the room left.
      {"ext3", 16, 4096, 32 << 10, 8 << 10, false},
      // A smaller one, on blocks shared with a copy: nothing to reserve, yet the overwrite
      // takes new blocks.
      {"btrfs", 128, 256 << 10, 200 << 10, 64 << 10, true},
      {"xfs", 300, 256 << 10, 200 << 10, 64 << 10, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<testsupport::LoopFileSystem> disk;
    try {
      disk = std::make_unique<testsupport::LoopFileSystem>(c.type, c.megabytes);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "no " << c.type << " disk: " << e.what();
      continue;
    }
    if (std::string(c.type) == "ext3") {
      const int fd = ::open(disk->File("probe").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      const int answer = fd >= 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, 4096) != 0 ? errno : 0;
      if (fd >= 0) ::close(fd);
      ::unlink(disk->File("probe").c_str());
      if (answer != EOPNOTSUPP) {
        ADD_FAILURE() << "fallocate on ext3 answered " << (answer ? std::strerror(answer) : "done")
                      << ", not EOPNOTSUPP: this disk does not show a file system without it";
        continue;
      }
    }
    std::string old;
    while (old.size() < c.oldSize) old += "earlier results," + std::to_string(old.size()) + "\n";
    old.resize(c.oldSize);
    const std::string folder = disk->File("results");
    std::filesystem::create_directory(folder);
    if (c.sharedWithACopy) {
      WriteFile(disk->File("copy.csv"), old);
      ASSERT_TRUE(testsupport::CopySharingBlocks(disk->File("copy.csv"), folder + "/out.csv"));
    } else {
      WriteFile(folder + "/out.csv", old);
    }
    testsupport::SetImmutable(folder, true);
    disk->FillLeaving(c.freeLeft);
    const testsupport::FreeSpace before = disk->Free();
    EXPECT_EQ(Save(folder + "/out.csv", std::string(c.newSize, 'n')), "Disk write error");
    const std::string now = testsupport::ReadFile(folder + "/out.csv");
    EXPECT_EQ(now.size(), old.size());
    EXPECT_TRUE(now == old) << "the old content changed";
    const testsupport::FreeSpace after = disk->Free();
    EXPECT_EQ(after.blocks, before.blocks) << "free blocks";
    EXPECT_EQ(after.available, before.available) << "free bytes";
  }
}

// Where overwriting a file's blocks takes new ones, reserving room does not make room for
// writing it over in place: there the free space must hold the whole new content, to the byte.
// Elsewhere the reservation alone decides, also on a full disk.
TEST(InPlaceWriteFits, CopyOnWriteFileSystemsNeedFreeSpaceForTheWholeContent) {
  const struct {
    const char* name;
    long type;
    unsigned long long freeBytes, size;
    bool fits;
  } cases[] = {
      {"btrfs with room to spare", 0x9123683e, 1 << 20, 4096, true},
      {"btrfs with exactly the room", 0x9123683e, 4096, 4096, true},
      {"btrfs a byte short", 0x9123683e, 4095, 4096, false},
      {"btrfs full, an empty file", 0x9123683e, 0, 0, true},
      {"ZFS", 0x2fc12fc1, 4095, 4096, false},
      {"f2fs", 0xf2f52010, 4095, 4096, false},
      {"bcachefs", 0xca451a4e, 4095, 4096, false},
      {"XFS", 0x58465342, 4095, 4096, false},
      {"XFS with room", 0x58465342, 4096, 4096, true},
      {"ext4 full", 0xef53, 0, 4096, true},
      {"tmpfs full", 0x01021994, 0, 4096, true},
      {"NFS full", 0x6969, 0, 4096, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InPlaceWriteFits(c.type, c.freeBytes, c.size), c.fits) << c.name;
  }
}

// The kernel's links under /proc report a size of 64 whatever they hold: Save as onto
// /dev/stdout, with standard output a file whose path is longer, replaces that file.
TEST(TTextWriter, ALinkLongerThanItsReportedSizeIsFollowed) {
  TempDir dir;
  const std::string name = std::string(200, 'r') + ".csv";
  WriteFile(dir.File(name), "old\n");
  const auto run = testsupport::RunInChild([&] {
    const int fd = ::open(dir.File(name).c_str(), O_WRONLY);
    if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) {
      return testsupport::ChildFailure("standard output is not the file");
    }
    const std::string message = Save("/dev/stdout", "new\n");
    return message == "saved" ? 0 : testsupport::ChildFailure(message);
  });
  EXPECT_EQ(run.status, 0) << run.failure;
  EXPECT_EQ(testsupport::ReadFile(dir.File(name)), "new\n");
  EXPECT_EQ(testsupport::FolderNames(dir.Path()), Lines{name});
}

// "out.txt" holding `content` in the folder `folder` of `dir`, which has the mode `folderMode`:
// a file everyone may write, in a folder everyone may search. Answers the file's path.
std::string FileAnyoneMayWrite(const TempDir& dir, const std::string& folder,
                               const std::string& content, std::filesystem::perms folderMode) {
  const std::string path = dir.File(folder) + "/out.txt";
  WriteFile(path, content);
  std::filesystem::permissions(path, std::filesystem::perms(0666));
  std::filesystem::permissions(dir.Path(), std::filesystem::perms(0755));
  std::filesystem::permissions(dir.File(folder), folderMode);
  return path;
}

// In a folder where no file may be made, a file that may be written is written in place; a
// new file is refused there. Space for the new content is taken before the old is overwritten,
// so a full disk (here the file-size limit) still keeps the old file.
TEST(TTextWriter, AFolderWhereNoFileMayBeMadeHasItsFilesWrittenInPlace) {
  TempDir dir;
  const std::string locked = dir.File("locked");
  const std::string old = "an old result that is longer than the new one\n";
  FileAnyoneMayWrite(dir, "locked", old, std::filesystem::perms(0555));
  auto save = [&](const std::string& name, const std::string& text) {
    return Save(locked + "/" + name, text);
  };
  const auto full = testsupport::RunInChildWithoutRoot(
      [&] { return save("out.txt", std::string(8192, 'x')) == "Disk write error" ? 0 : 1; }, 4096);
  const std::string fullContent = testsupport::ReadFile(locked + "/out.txt");
  const auto run = testsupport::RunInChildWithoutRoot([&] {
    if (!testsupport::ChildSees(locked + "/out.txt")) return testsupport::kChildFailed;
    if (save("out.txt", "new\n") != "saved") return 1;
    return save("new.txt", "new\n") == "Access denied" ? 0 : 2;
  });
  std::filesystem::permissions(locked, std::filesystem::perms(0755));
  EXPECT_EQ(full.status, 0) << full.failure;
  EXPECT_TRUE(fullContent == old) << "the old file changed on a full disk";
  EXPECT_EQ(run.status, 0) << run.failure;
  EXPECT_EQ(testsupport::ReadFile(locked + "/out.txt"), "new\n");
  EXPECT_EQ(testsupport::FolderNames(locked), Lines{"out.txt"});
}

// In a sticky folder (as /tmp) a file that the user may write but does not own may not be
// renamed over: it is written in place instead, and the temporary file goes.
TEST(TTextWriter, AnotherUsersFileInAStickyFolderIsWrittenInPlace) {
  TempDir dir;
  const std::string shared = dir.File("shared");
  FileAnyoneMayWrite(dir, "shared", "an older and longer result of another user\n",
                     std::filesystem::perms(01777));
  const auto run = testsupport::RunInChildWithoutRoot([&] {
    if (!testsupport::ChildSees(shared + "/out.txt")) return testsupport::kChildFailed;
    const std::string message = Save(shared + "/out.txt", "new\n");
    return message == "saved" ? 0 : testsupport::ChildFailure(message);
  });
  EXPECT_EQ(run.status, 0) << run.failure;
  EXPECT_EQ(testsupport::ReadFile(shared + "/out.txt"), "new\n");
  struct stat st;
  ASSERT_EQ(::stat((shared + "/out.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, ::geteuid()) << "the file was replaced, not written";
  EXPECT_EQ(testsupport::FolderNames(shared), Lines{"out.txt"});
}

// In a child of root: acts as the user `uid` (and the group of that number) from now on, with
// the way back to root kept, so that one process plays several users in turn.
bool ActAs(uid_t uid) {
  return ::setresuid(static_cast<uid_t>(-1), 0, static_cast<uid_t>(-1)) == 0 &&
         ::setresgid(uid, uid, 0) == 0 && ::setresuid(uid, uid, 0) == 0;
}

// Users A and C save in the sticky folder of user B, who lets everyone write B's out.csv. While
// A's save onto out.csv runs, B puts a link in its place: a symbolic one to a file of A's, or a
// hard one to a file of C's that anyone may write. A may not rename over the link, and the file
// it leads to is not the one the save began with: neither is written, the save is refused and
// leaves nothing beside. The folder belongs to B, so the kernel's own guard against following
// such links (fs.protected_symlinks) lets A follow B's link: the save must refuse by itself.
TEST(TTextWriter, ASaveInAStickyFolderWritesOnlyTheFileItBeganWith) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as three users in turn";
  constexpr uid_t kA = 65534, kB = 65533, kC = 65532;
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "a symbolic link to A's file" : "a hard link to C's file");
    TempDir dir;
    std::filesystem::permissions(dir.Path(), std::filesystem::perms(0755));
    auto owned = [](const std::string& path, uid_t user, const std::string& content, int mode) {
      if (content.empty()) {
        std::filesystem::create_directory(path);
      } else {
        WriteFile(path, content);
      }
      ASSERT_EQ(::chown(path.c_str(), user, user), 0) << path;
      ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(mode)), 0) << path;
    };
    const std::string shared = dir.File("shared"), out = shared + "/out.csv";
    const std::string mine = dir.File("a") + "/mine.csv", theirs = dir.File("c") + "/theirs.csv";
    owned(shared, kB, "", 01777);
    owned(out, kB, "B's results\n", 0666);
    owned(dir.File("a"), kA, "", 0755);
    owned(mine, kA, "A's own results\n", 0644);
    owned(dir.File("c"), kC, "", 0755);
    owned(theirs, kC, "C's results\n", 0666);
    const auto run = testsupport::RunInChild([&] {
      if (::setgroups(0, nullptr) != 0 || !ActAs(kA)) {
        return testsupport::ChildFailure("the child could not act as A");
      }
      std::string message = "saved";
      try {
        TTextWriter writer(out);
        writer.Write("A's new results\n");
        const bool swapped = ActAs(kB) && ::unlink(out.c_str()) == 0 &&
                             (symbolic ? ::symlink(mine.c_str(), out.c_str())
                                       : ::link(theirs.c_str(), out.c_str())) == 0;
        if (!swapped || !ActAs(kA)) return testsupport::ChildFailure("B could not swap out.csv");
        writer.Close();
      } catch (const EInOutError& e) {
        message = e.Message();
      }
      return message == "Access denied" ? 0 : testsupport::ChildFailure("the save: " + message);
    });
    EXPECT_EQ(run.status, 0) << run.failure;
    EXPECT_EQ(testsupport::ReadFile(mine), "A's own results\n");
    EXPECT_EQ(testsupport::ReadFile(theirs), "C's results\n");
    EXPECT_EQ(testsupport::FolderNames(shared), Lines{"out.csv"});
  }
}

// Under a file-size limit (ulimit -f) a save that would pass it is refused as on a full disk,
// and the program goes on: the signal that would end it is ignored, as the program does first.
// The old file stays, and nothing is left beside it, whether the save makes a new file and
// renames it or, in a folder where no file may be made, writes in place.
TEST(TTextWriter, AFileSizeLimitRefusesASaveAndTheProgramGoesOn) {
  for (const auto folderMode : {std::filesystem::perms(0777), std::filesystem::perms(0555)}) {
    SCOPED_TRACE(folderMode == std::filesystem::perms(0777) ? "renamed" : "in place");
    TempDir dir;
    const std::string path = FileAnyoneMayWrite(dir, "results", "old\n", folderMode);
    const auto run = testsupport::RunInChildWithoutRoot([&] {
      if (!testsupport::ChildSees(path)) return testsupport::kChildFailed;
      IgnoreFileSizeSignal();
      const rlimit limit{4096, 4096};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return testsupport::ChildFailure("no limit");
      const std::string message = Save(path, std::string(8192, 'x'));
      return message == "Disk write error" ? 0 : testsupport::ChildFailure(message);
    });
    std::filesystem::permissions(dir.File("results"), std::filesystem::perms(0755));
    EXPECT_EQ(run.status, 0) << run.failure << " (-1: the child was ended by a signal)";
    EXPECT_EQ(testsupport::ReadFile(path), "old\n");
    EXPECT_EQ(testsupport::FolderNames(dir.File("results")), Lines{"out.txt"});
  }
}

#if !QUORVANE_UNDER_ASAN
// Written in place, the new content is held until the commit: running out of memory meanwhile
// is reported as such, not as a disk error, and the old file stays.
TEST(TTextWriter, RunningOutOfMemoryForAFileWrittenInPlaceSaysSo) {
  TempDir dir;
  const std::string locked = dir.File("locked");
  FileAnyoneMayWrite(dir, "locked", "old\n", std::filesystem::perms(0555));
  const auto run = testsupport::RunInChildWithoutRoot([&] {
    if (!testsupport::ChildSees(locked + "/out.txt")) return testsupport::kChildFailed;
    const std::string line(1 << 20, 'x');
    testsupport::LimitAddressSpaceGrowth(64 << 20);
    try {
      TTextWriter writer(locked + "/out.txt");
      for (int i = 0; i < 256; ++i) writer.Write(line);
      writer.Close();
    } catch (const Exception& e) {
      if (std::string(e.ClassName()) == "EOutOfMemory" && e.Message() == "Out of memory") return 0;
      return testsupport::ChildFailure(e.ClassName() + ("/" + e.Message()));
    }
    return 1;
  });
  std::filesystem::permissions(locked, std::filesystem::perms(0755));
  EXPECT_EQ(run.status, 0) << run.failure;
  EXPECT_EQ(testsupport::ReadFile(locked + "/out.txt"), "old\n");
  EXPECT_EQ(testsupport::FolderNames(locked), Lines{"out.txt"});
}
#endif

// A target whose path is within a few bytes of the system's limit saves; past the limit the
// message says why.
TEST(TTextWriter, PathsUpToTheSystemsLimitSave) {
  TempDir dir;
  for (const size_t length : {4080, 4090, 4095}) {
    std::string path = dir.File(std::to_string(length));
    while (path.size() + 1 + 255 < length) path += "/" + std::string(200, 'd');
    std::filesystem::create_directories(path);
    path += "/" + std::string(length - path.size() - 1, 'f');
    ASSERT_EQ(path.size(), length);
    try {
      TTextWriter writer(path);
      writer.Write("saved\n");
      writer.Close();
    } catch (const EInOutError& e) {
      ADD_FAILURE() << length << ": " << e.Message();
    }
    EXPECT_EQ(testsupport::ReadFile(path), "saved\n") << length;
  }
  for (const std::string& path :
       {dir.File(std::string(4096, 'p')), dir.File(std::string(256, 'n'))}) {
    try {
      TTextWriter writer(path);
      ADD_FAILURE() << path.size() << " bytes were opened";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Message(), "File name too long") << path.size();
    }
  }
}

TEST(TFileStream, ReadsBytesAndNamesAMissingFile) {
  TempDir dir;
  WriteFile(dir.File("g.bin"), "abcdef");
  TFileStream stream(dir.File("g.bin"));
  EXPECT_TRUE(stream.HandleValid());
  EXPECT_EQ(stream.Size(), 6);
  char buf[4];
  EXPECT_EQ(stream.Read(buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  EXPECT_EQ(stream.Read(buf, 4), 2);  // short at the end
  EXPECT_EQ(stream.Read(buf, 4), 0);

  const std::string missing = dir.File("none.bin");
  try {
    TFileStream s(missing);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Unable to open file \"" + missing + "\"");
    EXPECT_STREQ(e.ClassName(), "EFOpenError");
  }
}

TEST(ForceDirectories, CreatesEveryMissingFolder) {
  TempDir dir;
  EXPECT_TRUE(ForceDirectories(dir.File("a/b/c")));
  EXPECT_TRUE(ForceDirectories(dir.File("a/b/c/")));
  WriteFile(dir.File("file"), "x");
  EXPECT_FALSE(ForceDirectories(dir.File("file/sub")));
  EXPECT_TRUE(FileExists(dir.File("file")));
  EXPECT_FALSE(FileExists(dir.File("a")));
}

}  // namespace
