/*
 * Puts a file that is not a regular file at a path, first removing whatever is there. The file is
 * a FIFO, a symlink to /dev/zero, or a Unix socket file. The socket is bound under a short
 * relative name, with its folder as the working directory, and then renamed into place.
 * AllSpecialFiles and Name let tests loop over the kinds and label each one.
 */
#include "tests/support/special_files.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace testsupport {

void MakeSpecialFile(const std::string& path, SpecialFile kind) {
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  // Clears the path, since mkfifo, create_symlink and rename would not replace a file already
  // there.
  std::filesystem::remove(p);
  switch (kind) {
    case SpecialFile::Fifo:
      if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path);
      return;
    case SpecialFile::CharacterDevice:
      std::filesystem::create_symlink("/dev/zero", p);
      return;
    case SpecialFile::Socket: {
      // Bound under a short name (socket addresses hold about 100 bytes), then moved. The
      // socket file stays after the socket is closed; nobody listens on it.
      std::string shortName = p.parent_path().string() + "/sXXXXXX";
      // mkstemp only picks an unused name. The file it makes is removed at once, because bind
      // fails on a path that exists.
      const int placeholder = ::mkstemp(shortName.data());
      if (placeholder < 0) throw std::runtime_error("mkstemp " + shortName);
      ::close(placeholder);
      ::unlink(shortName.c_str());
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string cwd = std::filesystem::current_path();
      // The working directory belongs to the whole process, so other threads see the change until
      // it is restored.
      std::filesystem::current_path(p.parent_path());
      const std::string local = std::filesystem::path(shortName).filename();
      // Copies the terminating NUL as well, and the short relative name fits easily in sun_path.
      std::memcpy(address.sun_path, local.c_str(), local.size() + 1);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      const bool bound =
          fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      if (fd >= 0) ::close(fd);
      std::filesystem::current_path(cwd);
      if (!bound) throw std::runtime_error("bind " + shortName);
      // The rename keeps the same inode, so the long path names the bound socket.
      std::filesystem::rename(shortName, p);
      return;
    }
  }
}

std::vector<SpecialFile> AllSpecialFiles() {
  return {SpecialFile::Fifo, SpecialFile::CharacterDevice, SpecialFile::Socket};
}

const char* Name(SpecialFile kind) {
  switch (kind) {
    case SpecialFile::Fifo:
      return "FIFO";
    case SpecialFile::CharacterDevice:
      return "/dev/zero";
    case SpecialFile::Socket:
      return "socket";
  }
  // Reached only for a value outside the three kinds, which gets an empty name.
  return "";
}

}  // namespace testsupport
