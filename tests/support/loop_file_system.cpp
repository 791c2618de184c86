#include "tests/support/loop_file_system.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace {

// Runs a command; answers "" when it succeeds, else the command and what it printed. The system
// folders are searched too, where the mkfs tools lie, whatever the caller's PATH. The tools run
// without the libraries a sanitizer build preloads into the tests: their leak check would fail
// them.
std::string Run(const std::vector<std::string>& args, const std::string& log) {
  std::string command;
  for (const std::string& a : args) command += (command.empty() ? "" : " ") + ShellQuoted(a);
  const int status = std::system(("env -u LD_PRELOAD PATH=\"$PATH:/usr/sbin:/sbin\" " + command +
                                  " >" + ShellQuoted(log) + " 2>&1")
                                     .c_str());
  if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  std::string output;
  try {
    output = ReadFile(log);
  } catch (const std::exception&) {
  }
  return command + " failed: " + output;
}

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// Gives the new file `path` as much of its first `bytes` as the file system has room for, in
// steps that halve down to a sector, without writing data where the file system can reserve
// (elsewhere, as on ext3, zeros are written). Answers how much it got.
long long Allocate(const std::string& path, long long bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error(ErrnoText("cannot make " + path));
  const bool reserves = ::fallocate(fd, 0, 0, 512) == 0 || errno != EOPNOTSUPP;
  const std::vector<char> zeros(1 << 20);
  auto take = [&](long long offset, long long size) {
    if (reserves) return ::fallocate(fd, 0, offset, size) == 0;
    return ::pwrite(fd, zeros.data(), static_cast<size_t>(size), offset) == size;
  };
  long long end = 0;
  for (long long step = std::min<long long>(bytes, reserves ? bytes : 1 << 20); step >= 512;
       step /= 2) {
    while (end + step <= bytes && take(end, step)) end += step;
  }
  ::fsync(fd);
  ::close(fd);
  return end;
}

}  // namespace

LoopFileSystem::LoopFileSystem(const std::string& type, int megabytes) {
  const std::string image = dir_.File("image");
  const std::string log = dir_.File("log");
  mountPoint_ = dir_.File("mount");
  const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const bool sized = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(megabytes) << 20) == 0;
  if (fd >= 0) ::close(fd);
  if (!sized || ::mkdir(mountPoint_.c_str(), 0755) != 0) {
    throw std::runtime_error(ErrnoText("cannot make the image in " + dir_.Path()));
  }
  // ext3 and ext4 keep no blocks back for root here: the test, run as root, fills the disk as a
  // user would see it filled.
  const std::vector<std::string> options = type.starts_with("ext")
                                               ? std::vector<std::string>{"-q", "-F", "-m", "0"}
                                               : std::vector<std::string>{"-q", "-f"};
  std::vector<std::string> mkfs{"mkfs." + type};
  mkfs.insert(mkfs.end(), options.begin(), options.end());
  mkfs.push_back(image);
  if (std::string e = Run(mkfs, log); !e.empty()) throw std::runtime_error(e);
  if (std::string e = Run({"mount", "-o", "loop", image, mountPoint_}, log); !e.empty()) {
    throw std::runtime_error(e);
  }
  mounted_ = true;
}

LoopFileSystem::~LoopFileSystem() {
  if (!mounted_) return;
  // The folder with the image goes next: it must no longer lead into the file system.
  const std::string log = dir_.File("log");
  if (!Run({"umount", mountPoint_}, log).empty()) Run({"umount", "-l", mountPoint_}, log);
}

void LoopFileSystem::FillLeaving(long long bytes) const {
  const long long total = static_cast<long long>(Free().available) + (1LL << 20);
  if (bytes > 0 && Allocate(File(".spare"), bytes) < bytes) {
    throw std::runtime_error("cannot hold back " + std::to_string(bytes) + " bytes");
  }
  Allocate(File(".filler"), total);
  if (::unlink(File(".spare").c_str()) != 0 && errno != ENOENT) {
    throw std::runtime_error(ErrnoText("cannot remove the space held back"));
  }
}

FreeSpace LoopFileSystem::Free() const {
  const int fd = ::open(mountPoint_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct statvfs s;
  const bool known = fd >= 0 && ::syncfs(fd) == 0 && ::fstatvfs(fd, &s) == 0;
  if (fd >= 0) ::close(fd);
  if (!known) throw std::runtime_error(ErrnoText("cannot tell the free space of " + mountPoint_));
  return {s.f_bfree, s.f_bavail * s.f_frsize};
}

void SetImmutable(const std::string& path, bool immutable) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int flags = 0;
  if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    throw std::runtime_error(ErrnoText("cannot read the flags of " + path));
  }
  flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  const bool set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  if (!set) throw std::runtime_error(ErrnoText("cannot set the flags of " + path));
}

bool CopySharingBlocks(const std::string& source, const std::string& copy) {
  const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  const int to = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const bool shared = from >= 0 && to >= 0 && ::ioctl(to, FICLONE, from) == 0;
  if (from >= 0) ::close(from);
  if (to >= 0) ::close(to);
  return shared;
}

}  // namespace testsupport
