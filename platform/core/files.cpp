#include "platform/core/files.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <new>

#include "platform/core/exceptions.h"

void RaiseInOutError(int e, bool writing) {
  switch (e) {
    case ENOMEM:
      throw EOutOfMemory("Out of memory");
    case ENOENT:
    case ENOTDIR:
      throw EInOutError(2, "File not found");
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENXIO:  // a socket, or a device without its driver
    case ENODEV:
      throw EInOutError(5, "Access denied");
    case EMFILE:
    case ENFILE:
      throw EInOutError(4, "Too many open files");
    case ENAMETOOLONG:
      throw EInOutError(3, "File name too long");
    case ELOOP:
      throw EInOutError(3, "Too many levels of symbolic links");
    default:
      if (writing) throw EInOutError(101, "Disk write error");
      throw EInOutError(100, "Disk read error");
  }
}

namespace {

// Opens a file for reading only when it is a regular file: a device or a FIFO would never end
// (or never start), so it is refused at once like a folder, with EISDIR. Opening does not wait
// for a FIFO's writer. Returns the descriptor, or -1 with errno set.
int OpenRegularFile(const std::string& fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  int e = 0;
  if (fstat(fd, &st) != 0) {
    e = errno;
  } else if (!S_ISREG(st.st_mode)) {
    e = EISDIR;
  }
  if (e != 0) {
    ::close(fd);
    errno = e;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

TTextReader::TTextReader(const std::string& fileName) : buffer_(1 << 16) {
  const int fd = OpenRegularFile(fileName);
  if (fd < 0) RaiseInOutError(errno, false);
  file_ = ::fdopen(fd, "rb");
  if (!file_) {
    const int e = errno;
    ::close(fd);
    RaiseInOutError(e, false);
  }
}

TTextReader::~TTextReader() {
  if (file_) std::fclose(file_);
}

bool TTextReader::Fill() {
  if (pos_ < end_) return true;
  if (!file_) throw EInOutError(103, "File not open");
  pos_ = 0;
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  if (end_ == 0 && std::ferror(file_)) RaiseInOutError(EIO, false);
  if (atStart_) {
    // A UTF-8 byte-order mark (spreadsheets write one) starts the file, not its first line.
    atStart_ = false;
    if (HasByteOrderMark(buffer_.data(), end_)) pos_ = kByteOrderMarkSize;
    return Fill();
  }
  return end_ > 0;
}

bool TTextReader::Eof() { return !Fill(); }

size_t TTextReader::RestOfLineLength() {
  const off_t start = ::ftello(file_);
  if (start < 0) return 0;
  const int fd = ::fileno(file_);
  std::vector<char> chunk(1 << 16);
  size_t length = 0;
  for (;;) {
    const ssize_t r = ::pread(fd, chunk.data(), chunk.size(), start + static_cast<off_t>(length));
    if (r <= 0) return length;
    const char* b = chunk.data();
    const char* e = b + r;
    const char* p = b;
    while (p < e && *p != '\n' && *p != '\r') ++p;
    length += static_cast<size_t>(p - b);
    if (p < e) return length;
  }
}

void TTextReader::ReadLn(std::string& line) {
  line.clear();
  bool sized = false;
  while (Fill()) {
    const char* b = buffer_.data() + pos_;
    const char* e = buffer_.data() + end_;
    const char* p = b;
    while (p < e && *p != '\n' && *p != '\r') ++p;
    if (p == e && !sized) {
      // A line that runs past the buffer gets room for all of it at once: grown step by step,
      // its last step would hold the old and the new copy, up to three times the line.
      line.reserve(static_cast<size_t>(p - b) + RestOfLineLength());
      sized = true;
    }
    line.append(b, p);
    pos_ += p - b;
    if (p == e) continue;
    const char c = *p;
    ++pos_;
    if (c == '\r' && Fill() && buffer_[pos_] == '\n') ++pos_;
    return;
  }
}

void TTextReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

namespace {

// The temporary file's name: hidden, beside the target, named after it (cut so that the name
// stays within the file system's limit), with a suffix that no other writer uses. It is opened
// relative to the folder, so a target path near the system's limit does not push it past.
std::string TemporaryName(const std::string& name, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const unsigned long long stamp =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".%d-%llx-%x-%u", static_cast<int>(::getpid()),
                stamp & 0xffffffffULL, counter++, attempt);
  return "." + name.substr(0, 200) + suffix;
}

// Follows `path` through its links to the file they finally name, which need not exist yet: a
// link to a file still to be made names that file. Answers 0, or the errno value (ELOOP for a
// loop).
int FollowLinks(std::string& path) {
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    if (hops == 40) return ELOOP;  // the kernel's own limit
    // The size a link reports can be too small (the kernel's /proc links say 64, and a link can
    // change meanwhile): a link that fills the buffer is read again into a larger one.
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t n;
    while ((n = ::readlink(path.c_str(), link.data(), link.size())) >= 0 &&
           static_cast<size_t>(n) == link.size()) {
      link.resize(2 * link.size());
    }
    if (n < 0) return errno;
    link.resize(static_cast<size_t>(n));
    const size_t slash = path.find_last_of('/');
    if (link.empty() || link[0] == '/' || slash == std::string::npos) {
      path = link;
    } else {
      path = path.substr(0, slash + 1) + link;
    }
  }
}

}  // namespace

bool InPlaceWriteFits(long fileSystemType, unsigned long long freeBytes, unsigned long long size) {
  switch (fileSystemType) {
    case 0x9123683e:  // btrfs
    case 0x2fc12fc1:  // ZFS
    case 0xf2f52010:  // f2fs
    case 0xca451a4e:  // bcachefs
    case 0x58465342:  // XFS: a file may share its blocks with a copy
      return size <= freeBytes;
    default:
      return true;
  }
}

namespace {

// Frees what a reservation took past the end of a file still `oldSize` long: cutting a file to
// its own size frees the blocks past its end.
void GiveBack(int fd, off_t oldSize) { [[maybe_unused]] const int e = ::ftruncate(fd, oldSize); }

// Takes room for `size` bytes of new content in the file `fd`, now `oldSize` long, before a byte
// of it is overwritten, so that a full disk refuses while the old file is still whole. The file
// keeps its size meanwhile; a reservation that fails part-way (ext4 keeps what it got) gives
// the blocks past the old end back. Answers 0, or the errno value of the refusal.
int ReserveInPlace(int fd, off_t oldSize, off_t size) {
  // The file-size limit would stop the write part-way, or end the program: refused at once.
  rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(size) > limit.rlim_cur) {
    return EFBIG;
  }
  struct statfs fileSystem;
  struct statvfs space;
  if (::fstatfs(fd, &fileSystem) != 0 || ::fstatvfs(fd, &space) != 0) return errno;
  const unsigned long long freeBytes =
      static_cast<unsigned long long>(space.f_bavail) * space.f_frsize;
  if (!InPlaceWriteFits(static_cast<long>(fileSystem.f_type), freeBytes,
                        static_cast<unsigned long long>(size))) {
    return ENOSPC;
  }
  if (size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0) {
    const int e = errno;
    if (e == EOPNOTSUPP || e == ENOSYS) {
      // Nothing can be reserved here (ext3 without extents, NFS before 4.2): only free space for
      // all of the new content lets the write go on, as a full disk would stop it half-way.
      return static_cast<unsigned long long>(size) <= freeBytes ? 0 : ENOSPC;
    }
    GiveBack(fd, oldSize);
    return e;
  }
  return 0;
}

// Writes all of `size` bytes at `offset`. Answers 0 or the errno value; `written` tells how far
// it came.
int WriteAllAt(int fd, const char* p, size_t size, off_t offset, size_t& written) {
  written = 0;
  while (written < size) {
    const ssize_t r =
        ::pwrite(fd, p + written, size - written, offset + static_cast<off_t>(written));
    if (r < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    written += static_cast<size_t>(r);
  }
  return 0;
}

// Opens the file `name` in `folder` to be written in place, only when it is still the regular
// file `found` that the save found when it began: no link is followed, and a name that leads
// elsewhere now (another user swapped in a link, or another file) is refused with EACCES, so a
// save never writes a file it was not given. Answers the descriptor, or -1 with errno set.
int OpenInPlace(int folder, const std::string& name, const struct stat& found) {
  const int fd =
      ::openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) errno = EACCES;  // a symbolic link in the file's place
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == found.st_dev &&
      st.st_ino == found.st_ino) {
    return fd;
  }
  ::close(fd);
  errno = EACCES;
  return -1;
}

}  // namespace

TReplacementFile::~TReplacementFile() { Discard(); }

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void TReplacementFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty() && folder_ >= 0) ::unlinkat(folder_, temporary_.c_str(), 0);
  temporary_.clear();
  if (folder_ >= 0) ::close(folder_);
  folder_ = -1;
  pending_.clear();
  pending_.shrink_to_fit();
}

int TReplacementFile::Create(const std::string& target) {
  Discard();
  found_ = {};  // a file made meanwhile in the target's place is no file the save began with
  // A link is followed, so the file it names is replaced (or made) and the link stays.
  std::string path = target;
  if (const int e = FollowLinks(path); e != 0) return e;
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  name_ = slash == std::string::npos ? path : path.substr(slash + 1);
  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return errno;
  if (exists) {
    // Renaming over a folder, a device or a FIFO would destroy it; none of them is a file.
    if (!S_ISREG(st.st_mode)) return EACCES;
    // A file the user may not write is not replaced either.
    if (::access(path.c_str(), W_OK) != 0) return errno;
    found_ = st;
  }
  folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) return errno;
  int e = EEXIST;
  for (unsigned attempt = 0; attempt < 100 && e == EEXIST; ++attempt) {
    const std::string name = TemporaryName(name_, attempt);
    fd_ = ::openat(folder_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      temporary_ = name;
      e = 0;
    } else {
      e = errno;
    }
  }
  if (e != 0) {
    // A folder where no file may be made (no write permission, or immutable) still lets the
    // user write a file of it that exists: that file is written in place, at the commit.
    if (exists && (e == EACCES || e == EPERM)) {
      fd_ = OpenInPlace(folder_, name_, found_);
      if (fd_ >= 0) return 0;
      e = errno;
    }
    Discard();
    return e;
  }
  if (exists) {
    // The new file keeps the old one's permissions, and its owner where the system allows.
    [[maybe_unused]] const int ownerKept = ::fchown(fd_, st.st_uid, st.st_gid);
    ::fchmod(fd_, st.st_mode & 07777);
  }
  return 0;
}

int TReplacementFile::Write(const void* data, size_t size) {
  if (fd_ < 0) return EBADF;
  const char* p = static_cast<const char*>(data);
  if (InPlace()) {
    // Held until the commit: a writer that stops early leaves the old file as it was.
    try {
      pending_.append(p, size);
    } catch (const std::bad_alloc&) {
      return ENOMEM;
    }
    return 0;
  }
  return WriteAll(p, size);
}

int TReplacementFile::WriteAll(const char* p, size_t size) {
  while (size > 0) {
    const ssize_t r = ::write(fd_, p, size);
    if (r < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += r;
    size -= static_cast<size_t>(r);
  }
  return 0;
}

int TReplacementFile::WriteInPlace(int target, int source) {
  struct stat old;
  if (::fstat(target, &old) != 0) return errno;
  off_t size = static_cast<off_t>(pending_.size());
  struct stat content;
  if (source >= 0) {
    if (::fstat(source, &content) != 0) return errno;
    size = content.st_size;
  }
  if (const int e = ReserveInPlace(target, old.st_size, size); e != 0) return e;
  size_t written = 0;
  int e = 0;
  if (source < 0) {
    e = WriteAllAt(target, pending_.data(), pending_.size(), 0, written);
  } else {
    // Piece by piece: the content is never held in memory whole.
    std::vector<char> piece;
    try {
      piece.resize(1 << 16);
    } catch (const std::bad_alloc&) {
      e = ENOMEM;
    }
    while (e == 0 && static_cast<off_t>(written) < size) {
      const ssize_t r =
          ::pread(source, piece.data(), std::min(piece.size(), static_cast<size_t>(size) - written),
                  static_cast<off_t>(written));
      if (r <= 0) {
        if (r < 0 && errno == EINTR) continue;
        e = r < 0 ? errno : EIO;  // the temporary file is shorter than it was
        break;
      }
      size_t done = 0;
      e = WriteAllAt(target, piece.data(), static_cast<size_t>(r), static_cast<off_t>(written),
                     done);
      written += done;
    }
  }
  if (e != 0) {
    // Nothing overwritten yet: the reservation goes back, and the old file is as it was.
    if (written == 0) GiveBack(target, old.st_size);
    return e;
  }
  if (::ftruncate(target, size) != 0) return errno;
  return 0;
}

int TReplacementFile::Commit() {
  if (fd_ < 0) return EBADF;
  int e = 0;
  int copy = -1;
  if (InPlace()) {
    e = WriteInPlace(fd_, -1);
  } else {
    // A second handle reads the temporary file back where it may not be renamed over the target:
    // taken now, since the mode it was given may not let its writer open it for reading.
    copy = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  }
  // Data the disk has not taken yet may still fail to arrive: only a synced file replaces.
  if (e == 0 && ::fsync(fd_) != 0) e = errno;
  if (::close(fd_) != 0 && e == 0) e = errno;
  fd_ = -1;
  if (e == 0 && !InPlace()) {
    if (::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) == 0) {
      temporary_.clear();
    } else {
      e = errno;
      // A sticky folder (as /tmp) lets only the owner of a file, or of the folder, rename over
      // it: a user who may write the file writes it in place, from the temporary file.
      if (e == EPERM && copy >= 0) e = CommitInPlaceFrom(copy);
    }
  }
  if (copy >= 0) ::close(copy);
  Discard();
  return e;
}

int TReplacementFile::CommitInPlaceFrom(int source) {
  const int target = OpenInPlace(folder_, name_, found_);
  if (target < 0) return errno;
  // The temporary file stays until the target holds all of it, synced: a write stopped
  // half-way still leaves the new content on the disk. The commit removes it either way.
  int e = WriteInPlace(target, source);
  if (e == 0 && ::fsync(target) != 0) e = errno;
  if (::close(target) != 0 && e == 0) e = errno;
  return e;
}

TTextWriter::TTextWriter(const std::string& fileName) {
  const int e = file_.Create(fileName);
  // A file that cannot be created because its folder is missing says so.
  if (e == ENOENT) throw EInOutError(3, "Path not found");
  if (e != 0) RaiseInOutError(e, true);
}

void TTextWriter::Flush() {
  const int e = file_.Write(buffer_.data(), buffer_.size());
  buffer_.clear();
  if (e != 0) {
    open_ = false;
    RaiseInOutError(e, true);
  }
}

void TTextWriter::Write(const std::string& text) {
  if (!open_) throw EInOutError(103, "File not open");
  buffer_ += text;
  if (buffer_.size() >= (1 << 16)) Flush();
}

void TTextWriter::Close() {
  if (!open_) return;
  Flush();
  open_ = false;
  const int e = file_.Commit();
  if (e != 0) RaiseInOutError(e, true);
}

TFileStream::TFileStream(const std::string& fileName) {
  fd_ = OpenRegularFile(fileName);
  if (fd_ < 0) throw EFOpenError("Unable to open file \"" + fileName + "\"");
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t TFileStream::Size() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  int64_t done = 0;
  char* p = static_cast<char*>(buffer);
  while (done < count) {
    const ssize_t r = ::read(fd_, p + done, static_cast<size_t>(count - done));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw EReadError("Stream read error");
    }
    if (r == 0) break;
    done += r;
  }
  return done;
}

bool FileExists(const std::string& fileName) {
  struct stat st;
  return ::stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& dir) {
  if (dir.empty()) return false;
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = dir.find_last_of('/', dir.size() > 1 ? dir.size() - 2 : 0);
  if (slash != std::string::npos && slash > 0 && !ForceDirectories(dir.substr(0, slash))) {
    return false;
  }
  return ::mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST;
}
